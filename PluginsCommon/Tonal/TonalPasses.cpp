/*
 * Surrounds a tonal filter's own pass over a tile: it picks the columns to process, weighs pixels
 * by hue or by position along a gradient, and paints preview aids and a histogram. No state is
 * kept here between calls; it lies in the pixels, the random generator and the pane that the
 * caller passes in. The weight functions only compute, while the drawing steps change the
 * destination in place, so each step sees what earlier ones left. ApplyGradient therefore needs
 * the processed pixels already in the destination, and CountHistogram counts any markers or alert
 * colours painted before it.
 */
#include "PluginsCommon/Tonal/TonalPasses.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "PluginsCommon/Geometry.h"

namespace tonal {

// ---- Split preview ------------------------------------------------------------------------------

ColumnSpan ProcessedColumns(bool isPreview, int32_t previewMode, int32_t left, int32_t right) {
  // Mode 4 shifts by right - mid, not by mid - left, so that the copy ends exactly at right. For
  // columns 0..100 (right = 101) mid is 50, and source columns 0..49 go to 51..100, leaving column
  // 50 free; with an even width the copy starts on column mid itself.
  if (!isPreview) return {left, right, 0};
  const int32_t mid = SplitMid(left, right);
  switch (previewMode) {
    case 2: return {mid, right, 0};
    case 3: return {left, mid, 0};
    case 4: return {left, mid, right - mid};
    default: return {left, right, 0};
  }
}

bool PreviewShowsSourceOnly(bool isPreview, int32_t previewMode, bool liveUpdate) {
  // The apply pass never takes this route, whatever the mode or the live-update switch say.
  return isPreview && (previewMode == 0 || !liveUpdate);
}

bool PreviewHasDivider(bool isPreview, int32_t previewMode) {
  return isPreview && previewMode >= 2 && previewMode <= 4;
}

void DrawSplitDivider(const TileView& dst, int32_t mid, int32_t top, int32_t bottom, int32_t channels) {
  for (int32_t y = top; y < bottom; ++y) {
    // The split column may lie outside the buffer this view holds, and then nothing is drawn for
    // the row.
    if (!dst.Contains(mid, y)) continue;
    for (int32_t c = 0; c < channels; ++c) dst.Set(mid, y, c, 0);
  }
}

// ---- Colour range -------------------------------------------------------------------------------

int32_t HueSliderPosition(int32_t sliderValue, double s, int32_t maxValue) {
  // The product is truncated towards zero and a negative result moves up by maxValue, not maxValue
  // + 1. With s = 1 and maxValue = 255, slider 0 gives 128 and slider 255 gives -127 + 255 = 128,
  // so both ends of the slider meet at one position.
  const int32_t position = int32_t((128 - std::clamp(sliderValue, 0, 255)) * s);
  return position < 0 ? position + maxValue : position;
}

// Finds the sixth of the circle from the largest component, then the place within it from the
// other two. Magenta (255, 0, 255) with M = 255 takes the red branch, gives -1, then -1/6, wraps
// to 5/6 and ends at 212.5. M must not be 0.
double HuePosition(double R, double G, double B, double M) {
  const double r = R / M, g = G / M, b = B / M;
  const double mx = std::max({r, g, b});
  const double mn = std::min({r, g, b});
  // Without this exit a grey would divide by zero below. Greys therefore share position 0 with
  // pure red.
  if (mx == mn) return 0;
  double h;
  if (r == mx)
    h = (g - b) / (mx - mn);
  else if (g == mx)
    h = (b - r) / (mx - mn) + 2;
  else
    h = (r - g) / (mx - mn) + 4;
  h = h / 6;
  if (h < 0) h += 1;
  return h * M;
}

namespace {

// Weight of an inside point `sinceStart` past the rising end and `untilEnd` before the falling
// one; where the ramps overlap the falling one holds. A ramp of width 0 is a hard edge.
double EdgeWeight(double sinceStart, double untilEnd, double e) {
  // For distances of 0 or more, a ramp width of 0 fails both tests, so the divisions are reached
  // only with a positive e. With e = 20, a point 5 before the falling end weighs 0.25.
  if (untilEnd < e) return untilEnd / e;
  if (sinceStart < e) return sinceStart / e;
  return 1.0;
}

double WrappedRampWidth(const HueRange& range, double D) {
  const double F = range.from, T = range.to, M = range.depth.top, Mh = range.depth.half;
  const double unit = 0.005 * range.softness;
  double e = unit * D;
  if (range.wrapRamp == WrapRamp::RangeWidth) return e;
  if (F >= Mh && T < M) e = unit * D;
  if (F <= Mh && T <= Mh) e = unit * D;
  if (0 <= F && F <= 128 * range.depth.scale && 128 * range.depth.scale <= T) e = unit * (M - D);
  return e;
}

} // namespace

RangeWeight ColorRangeWeight(const HueRange& range, double hp) {
  const double F = range.from, T = range.to, M = range.depth.top;
  // Slider values run against the hue, so from > to is the plain case: the range is the single
  // stretch T..F. At softness 100 each ramp takes half of it and the two meet in the middle.
  if (F > T) {
    if (hp < T || hp > F) return {false, 0};
    const double e = 0.005 * range.softness * (F - T);
    return {true, EdgeWeight(hp - T, F - hp, e)};
  }
  // In the wrapped case the stretch strictly between F and T is outside and both ends are inside.
  // If F equals T nothing is left out and the whole circle counts.
  if (hp > F && hp < T) return {false, 0};
  // Distances are measured onwards from F, so the gap covers 0..D and the kept part D..M. With M =
  // 255, F = 100 and T = 200, position 50 becomes -50 + 255 = 205, which is 105 past the start and
  // 50 before the end; position 210 becomes 110, only 10 past the start.
  const double D = T - F;
  double d = hp - F;
  // The end F itself is the far end of the circle, where the falling ramp reaches 0.
  if (d <= 0) d += M;
  return {true, EdgeWeight(d - D, M - d, WrappedRampWidth(range, D))};
}

// ---- The 1024-step hue circle ---------------------------------------------------------------------

int32_t HueOnCircle(double U, double V) {
  // Truncation turns differences smaller than 1 in size into 0 before the angle is taken. Negative
  // angles move up one full turn, so -256 becomes 768.
  const int32_t hue = c2d(int32_t(U), int32_t(V));
  return hue < 0 ? hue + 1024 : hue;
}

SoftRange MakeSoftRange(double from, double to, int32_t softness, double top) {
  SoftRange r{from, to, 0, 0};
  // Each soft edge covers softness percent of half the range, so at 100 low and high meet in the
  // middle; softness must stay within 0..100 to keep them in order. From 200 to 600 at softness
  // 50, w / 100 is 100, which gives low 300 and high 500.
  if (from <= to) {
    const double w = (to - from) * 0.5 * softness;
    r.low = from + w / 100;
    r.high = to - w / 100;
  } else {
    // A wrapped range has two separate pieces, 0..to and from..top, and each ramp is a share of
    // its own piece. From 900 to 100 at softness 50 with top 1023 gives low 50 and high 961.5;
    // full weight then lies below 50 and above 961.5.
    r.low = to - double(softness) * to / 100;
    r.high = from + softness * (top - from) / 100;
  }
  return r;
}

RangeWeight SoftRangeWeight(const SoftRange& r, double v) {
  // The full-weight test comes before the divisions, here and in the unwrapped case. A ramp is
  // reached only by a value strictly between its two ends, so its divisor cannot be 0 even at
  // softness 0, where the ends coincide. With to = 100 and low = 50, the value 75 weighs 25 / 50 =
  // 0.5.
  if (r.to < r.from) {
    if (v >= r.to && v <= r.from) return {false, 0};
    if (v <= r.low || v >= r.high) return {true, 1};
    if (v < r.to) return {true, (r.to - v) / (r.to - r.low)};
    return {true, (v - r.from) / (r.high - r.from)};
  }
  if (v < r.from || v > r.to) return {false, 0};
  if (v >= r.low && v <= r.high) return {true, 1};
  if (v > r.high) return {true, (r.to - v) / (r.to - r.high)};
  return {true, (v - r.from) / (r.low - r.from)};
}

HueCircleRange MakeHueCircleRange(int32_t from, int32_t to, int32_t softness) {
  // The top is 1023, the last hue step, not the 1024 of a full turn, so at softness 100 the upper
  // ramp of a wrapped range reaches full weight on the last hue.
  const SoftRange r = MakeSoftRange(from, to, softness, 1023.0);
  return {from, to, r.low, r.high};
}

RangeWeight HueCircleWeight(const HueCircleRange& r, int32_t hue) {
  return SoftRangeWeight({double(r.from), double(r.to), r.low, r.high}, hue);
}

// ---- Graduated effect -----------------------------------------------------------------------------

int32_t GradientAngle(int32_t gradDirection) { return 180 - std::clamp(gradDirection, -180, 180); }

int32_t WrapDirection(int32_t degrees) {
  // Both -180 and 180 pass unchanged although they point the same way, so a stored end value keeps
  // its sign.
  if (degrees >= -180 && degrees <= 180) return degrees;
  // The sum is taken in 64 bits so that adding 180 cannot overflow. The remainder can be negative
  // and gets a turn added: 270 becomes 90 and then -90, while -270 becomes -90, then 270, then 90.
  const int32_t turned = int32_t((int64_t(degrees) + 180) % 360);
  return (turned < 0 ? turned + 360 : turned) - 180;
}

double GradientPosition(int32_t a, int32_t x, int32_t y, int32_t W, int32_t H) {
  const double X = x, Y = y, w = W, h = H;
  // Sectors that run leftwards or upwards use the distance from the far edge. These distances are
  // 1..W and 1..H for pixels inside the area, whereas X and Y start at 0, so opposite directions
  // are mirrored with an offset of one pixel.
  const double Xr = w - X, Yr = h - Y; // x' and y'
  // In each sector one axis has full weight and the other a share that changes with the angle. The
  // divisor is the same sum taken at the far corner, which brings the result to 0..1. At 45
  // degrees in a 100 x 100 area, pixel (25, 75) gives (25 + 75) / 200 = 0.5. Neighbouring sectors
  // agree where they meet, so turning the angle causes no jump; W and H must be positive.
  if (a < 46) return (X * a / 45 + Y) / (w * a / 45 + h);
  if (a <= 90) return (X + Y * (90 - a) / 45) / (h * (90 - a) / 45 + w);
  if (a <= 135) return (X + Yr * (a - 90) / 45) / (h * (a - 90) / 45 + w);
  if (a <= 180) return (X * (180 - a) / 45 + Yr) / (w * (180 - a) / 45 + h);
  if (a <= 225) return (Xr * (a - 180) / 45 + Yr) / (w * (a - 180) / 45 + h);
  if (a <= 270) return (Xr + Yr * (270 - a) / 45) / (h * (270 - a) / 45 + w);
  if (a <= 315) return (Xr + Y * (a - 270) / 45) / (h * (a - 270) / 45 + w);
  return (Xr * (360 - a) / 45 + Y) / (w * (360 - a) / 45 + h);
}

double GradientWeight(const Gradient& gradient, const DepthFacts& depth, double p, int32_t o, int32_t r) {
  const double M = depth.top;
  const int32_t J = gradient.jitterHalfWidth;
  // A non-negative r gives a jitter of -J..J: with J = 5, r = 13 gives 13 % 11 - 5 = -3.
  const int32_t jitter = r % (2 * J + 1) - J;
  // The jitter is counted in levels, so it is added before the division by M. With jitter -3, step
  // 0.05, p = 0.5, M = 255 and a shift of 0.2, t is (-0.15 + 127.5) / 255 + 0.2, about 0.6994.
  double t = (jitter * gradient.jitterStep + p * M) / M + gradient.midpointShift;
  switch (gradient.photo) {
    case PhotoWeight::None: break;
    // ByTone weakens the midtones most and leaves both black and white at full weight: for M =
    // 255, a source value of 64 scales t by about 0.75 and 200 by about 0.78.
    case PhotoWeight::ByTone: t = o <= depth.half ? t * (M - o) / M : t * o / M; break;
    case PhotoWeight::Shadows: t = t * (M - o) / M; break;
    case PhotoWeight::Highlights: t = t * o / M; break;
  }
  const double c = gradient.contrast;
  // The distance from 0.5 is multiplied by 1 + c: at c = 1 a weight of 0.6 becomes 0.7, and at c =
  // -1 every weight becomes 0.5. This comes after the photo scaling, so the pivot applies to the
  // already scaled weight.
  t = t >= 0.5 ? t + (t - 0.5) * c : t - (0.5 - t) * c;
  // Shift, jitter and contrast can each push t out of range, and the blend would then overshoot
  // both of the values it mixes.
  return std::clamp(t, 0.0, 1.0);
}

// Blends in place, so running it twice over the same destination fades the result twice. The
// position comes from the source column x, not the shifted one, so a left half shown on the right
// keeps the gradient it has on the left. Rows and columns must lie within both buffers, since
// pixels are fetched without a bounds test.
void ApplyGradient(const Gradient& gradient, const DepthFacts& depth, const TileView& src, const TileView& dst,
                   ColumnSpan columns, int32_t top, int32_t bottom, int32_t channels, RandomSource& random,
                   const std::function<void(int32_t row)>& rowDone) {
  // An angle outside the eight sectors leaves the destination untouched, draws nothing from the
  // generator and reports no rows.
  if (gradient.angle < 0 || gradient.angle > 360) return;
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = columns.first; x < columns.last; ++x) {
      const double p = GradientPosition(gradient.angle, x, y, gradient.width, gradient.height);
      const uint8_t* o = src.Pixel(x, y);
      uint8_t* q = dst.Pixel(x + columns.shift, y);
      for (int32_t c = 0; c < channels; ++c) {
        const int32_t source = TileView::ReadSample(o, c, src.is8Bit);
        const int32_t processed = TileView::ReadSample(q, c, dst.is8Bit);
        // The draw is made for each channel value even when the jitter width is 0. The generator
        // thus advances by the same amount for a given area, and changing the loop order would
        // give different noise.
        const double t = GradientWeight(gradient, depth, p, source, random.Next());
        // A weight of 1 keeps the processed value and 0 restores the source: processed 200 and
        // source 100 at t = 0.25 give 125.
        TileView::WriteSample(q, c, dst.is8Bit, StoreRounded(processed * t + source * (1 - t), depth.top));
      }
    }
    if (rowDone) rowDone(y);
  }
}

namespace {

// Rounds a coordinate to the nearest pixel inside [lo, hi]; a value that is not a number (a
// degenerate slope) falls back to `fallback`.
int32_t PixelInto(double v, int32_t lo, int32_t hi, int32_t fallback) {
  // A NaN would pass through the clamp and reach the integer conversion, which is undefined for
  // it. Infinities need no such test: clamping while still in double puts them on an edge before
  // converting.
  if (std::isnan(v)) return fallback;
  return int32_t(std::clamp(std::floor(v + 0.5), double(lo), double(hi)));
}

void SetLinePixel(const TileView& dst, int32_t x, int32_t y, int32_t channels) {
  if (!dst.Contains(x, y)) return;
  for (int32_t c = 0; c < channels; ++c) dst.Set(x, y, c, 1);
}

} // namespace

namespace {

// Darkens a pixel of the anti-aliased line by w/255 of its value, staying visible (+1).
void ShadeLinePixel(const TileView& dst, int32_t x, int32_t y, int32_t channels, int32_t w, int32_t maxValue) {
  // The weight w is the share of the old value that is kept, not the share removed: 200 with w =
  // 64 becomes 50 + 1 = 51, and w = 0 gives 1.
  if (!dst.Contains(x, y)) return;
  for (int32_t c = 0; c < channels; ++c) dst.Set(x, y, c, std::clamp(dst.Get(x, y, c) * w / 255 + 1, 0, maxValue));
}

// The segment from (x0, y0) to (x1, y1), drawn with the row increasing. Its ends, and every pixel
// of a straight or 45-degree segment, get 1.
void DrawSegment(const TileView& dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t channels,
                 LineStyle style, int32_t maxValue) {
  // Swapping the ends makes dy zero or more, so the accumulator below only counts up; a leftward
  // slope is carried by xStep alone.
  if (y1 < y0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const int32_t dx = std::abs(x1 - x0), dy = y1 - y0, xStep = x1 < x0 ? -1 : 1;
  if (style == LineStyle::Solid || dx == 0 || dy == 0 || dx == dy) {
    // One step per pixel of the longer axis leaves no holes. Floor of the value plus 0.5 rounds
    // alike for negative offsets, where a plain integer conversion would pull towards the start.
    // Equal ends give 0 steps and a single pixel.
    const int32_t steps = std::max(dx, dy);
    for (int32_t i = 0; i <= steps; ++i) {
      const double f = steps == 0 ? 0 : double(i) / steps;
      SetLinePixel(dst, x0 + int32_t(std::floor((x1 - x0) * f + 0.5)), y0 + int32_t(std::floor((y1 - y0) * f + 0.5)),
                   channels);
    }
    return;
  }
  SetLinePixel(dst, x0, y0, channels);
  SetLinePixel(dst, x1, y1, channels);
  // Wu's line: a 16.16 accumulator along the major axis, its bits 8 to 15 the weight.
  const bool rowsMajor = dy > dx;
  const int32_t major = rowsMajor ? dy : dx, minor = rowsMajor ? dx : dy;
  // Equal extents were handled above, so minor < major and the increment is below one whole pixel.
  // For minor 3 and major 10 it is 19660; at i = 4 the accumulator is 78640, so whole = 1 and w =
  // 51. The pixel at offset 1 keeps 51/255 and the one at offset 2 keeps 204/255, so the pixel
  // nearer the ideal 1.2 turns darker.
  const int32_t increment = int32_t((int64_t(minor) << 16) / major);
  int32_t accumulator = 0;
  for (int32_t i = 1; i < major; ++i) {
    accumulator += increment;
    const int32_t whole = accumulator >> 16, w = (accumulator >> 8) & 255;
    if (rowsMajor) {
      const int32_t x = x0 + whole * xStep, y = y0 + i;
      ShadeLinePixel(dst, x, y, channels, w, maxValue);
      ShadeLinePixel(dst, x + xStep, y, channels, 255 - w, maxValue);
    } else {
      const int32_t x = x0 + i * xStep, y = y0 + whole;
      ShadeLinePixel(dst, x, y, channels, w, maxValue);
      ShadeLinePixel(dst, x, y + 1, channels, 255 - w, maxValue);
    }
  }
}

} // namespace

void DrawDirectionLine(const TileView& dst, int32_t a, int32_t left, int32_t right, int32_t top, int32_t bottom,
                       int32_t channels, LineStyle style, int32_t maxValue) {
  // An empty area has no last row or column, and the clamps below need their lower bound not above
  // their upper one.
  if (right <= left || bottom <= top) return;
  // The same halving as in ProcessedColumns, so the line starts on the column where the preview is
  // split.
  const int32_t cx = SplitMid(left, right);
  const int32_t cy = top + (bottom - top) / 2;
  const int32_t lastColumn = right - 1, lastRow = bottom - 1;
  // Straight up, down, left and right are drawn as such: there the slope is a rounding of 0 or
  // of infinity (about -8.2e15 at 180 degrees), and the intercept loses the centre's row.
  if (a % 90 == 0) {
    // Quarter turns 0, 1, 2 and 3 point down, right, up and left, the ways in which
    // GradientPosition grows at those angles; 360 counts as 0. The centre lies inside the area, so
    // these ends need no clamping.
    const int32_t turn = (a / 90) % 4;
    const int32_t endX = turn == 1 ? lastColumn : turn == 3 ? left : cx;
    const int32_t endY = turn == 0 ? lastRow : turn == 2 ? top : cy;
    DrawSegment(dst, cx, cy, endX, endY, channels, style, maxValue);
    return;
  }
  const double tangent = std::tan(a * std::numbers::pi / 180);
  // Angles are measured from straight down, so the slope in rows per column is the reciprocal of
  // the tangent, and the line is y = m * x + b through the centre.
  double m = tangent == 0 ? std::numeric_limits<double>::infinity() : 1 / tangent;
  if (std::fabs(m) < 0.00001) m = 0;
  const double b = cy - cx * m;
  // Slopes from which a row or a column end cannot be found: the centre's column or row instead.
  const bool rowEndAtCentreColumn = m == 0 || m > 10000000;
  const bool columnEndAtCentreRow = m < -10000000;

  double ex, ey;
  // The angle picks the edge to aim for, and the other coordinate follows from the line. In a 101
  // x 101 area at 30 degrees, m is about 1.732 and b about -36.6; the last row, 100, is met at
  // column 78.87, rounded to 79.
  if (a < 45 || a >= 315) {
    ey = lastRow;
    ex = rowEndAtCentreColumn ? cx : std::floor((lastRow - b) / m + 0.5);
  } else if (a < 135) {
    ex = lastColumn;
    ey = columnEndAtCentreRow ? cy : std::floor(lastColumn * m + b + 0.5);
  } else if (a < 225) {
    ey = top;
    ex = rowEndAtCentreColumn ? cx : std::floor((top - b) / m + 0.5);
  } else {
    ex = left;
    ey = columnEndAtCentreRow ? cy : std::floor(left * m + b + 0.5);
  }
  // An end beyond the area moves back onto its edge along the same line.
  int32_t endX = PixelInto(ex, left, lastColumn, cx);
  int32_t endY = PixelInto(ey, top, lastRow, cy);
  // Clamping one coordinate alone would bend the line, so the other is worked out again. In an
  // area 41 wide and 101 high at 30 degrees, the last row would be met at column 49; the end moves
  // to column 40, and its row becomes 85 instead of 100.
  if (endX != ex && !columnEndAtCentreRow && std::isfinite(m)) endY = PixelInto(endX * m + b, top, lastRow, cy);
  if (endY != ey && m != 0 && std::isfinite(m)) endX = PixelInto((endY - b) / m, left, lastColumn, cx);

  DrawSegment(dst, cx, cy, endX, endY, channels, style, maxValue);
}

// ---- Clipping alerts ------------------------------------------------------------------------------

int32_t AlertComponentAtDepth(int32_t component8, double s) {
  const float hostScale = 128.50197f;
  // Both conversions round to nearest, and the 16-bit scale is much finer than the 8-bit one, so
  // the component comes back as it was: 128 goes to 16448 and back to 128. Only the final product
  // with s truncates.
  const int32_t host = int32_t(float(component8) * hostScale + 0.5f);
  const int32_t back = int32_t(float(host) / hostScale + 0.5f);
  return int32_t(back * s);
}

ClipAlerts MakeClipAlerts(bool blacks, bool whites, int32_t packedBlacks, int32_t packedWhites, double s) {
  ClipAlerts alerts;
  alerts.blacks = blacks;
  alerts.whites = whites;
  // Red sits in the lowest byte, then green, then blue. The edge rule and the luminance truncation
  // keep their defaults here, so a filter that needs others sets them on the returned record.
  for (int32_t c = 0; c < 3; ++c) {
    alerts.blacksColor[c] = AlertComponentAtDepth((packedBlacks >> (8 * c)) & 0xFF, s);
    alerts.whitesColor[c] = AlertComponentAtDepth((packedWhites >> (8 * c)) & 0xFF, s);
  }
  return alerts;
}

namespace {

int32_t Average(const std::array<int32_t, 3>& color) { return (color[0] + color[1] + color[2]) / 3; }

void PaintColor(uint8_t* pixel, bool eightBit, const std::array<int32_t, 3>& color) {
  for (int32_t c = 0; c < 3; ++c) TileView::WriteSample(pixel, c, eightBit, color[c]);
}

bool BelowBlack(AlertEdges edges, double v, double s) { return edges == AlertEdges::Inclusive ? v <= s : v < s; }

// With s = 1 and M = 255 the limit passed in is 254. Under TopStepInGrey a grey sample of 254 is
// flagged, while a colour pixel needs a luminance above 254.
bool AboveWhite(AlertEdges edges, bool greyForm, double v, double top) {
  const bool inclusive = edges == AlertEdges::Inclusive || (edges == AlertEdges::TopStepInGrey && greyForm);
  return inclusive ? v >= top : v > top;
}

} // namespace

void ShowClipAlerts(const ClipAlerts& alerts, bool greyForm, const DepthFacts& depth, const TileView& dst,
                    int32_t firstColumn, int32_t lastColumn, int32_t top, int32_t bottom) {
  if (!alerts.blacks && !alerts.whites) return;
  const double s = depth.scale, M = depth.top;
  // A one-channel sample cannot show a colour, so it gets the mean of the three components,
  // truncated.
  const int32_t blacksValue = Average(alerts.blacksColor), whitesValue = Average(alerts.whitesColor);
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = firstColumn; x < lastColumn; ++x) {
      uint8_t* pixel = dst.Pixel(x, y);
      if (greyForm) {
        const int32_t v = TileView::ReadSample(pixel, 0, dst.is8Bit);
        if (alerts.blacks && BelowBlack(alerts.edges, v, s))
          TileView::WriteSample(pixel, 0, dst.is8Bit, blacksValue);
        else if (alerts.whites && AboveWhite(alerts.edges, true, v, M - s))
          TileView::WriteSample(pixel, 0, dst.is8Bit, whitesValue);
        continue;
      }
      const int32_t R = TileView::ReadSample(pixel, 0, dst.is8Bit);
      const int32_t G = TileView::ReadSample(pixel, 1, dst.is8Bit);
      const int32_t B = TileView::ReadSample(pixel, 2, dst.is8Bit);
      // The weights add up to 255, so an equal R, G and B gives exactly that value. The division
      // is done in floating point and keeps the fraction that the edge tests compare.
      double Y = (76 * R + 150 * G + 29 * B) / 255.0;
      // Truncation matters near white: (255, 255, 249) has a luminance of about 254.3, which
      // exceeds a limit of 254 until it is cut to 254.
      if (alerts.truncatedLuminance) Y = std::trunc(Y);
      if (alerts.blacks && BelowBlack(alerts.edges, Y, s))
        PaintColor(pixel, dst.is8Bit, alerts.blacksColor);
      else if (alerts.whites && AboveWhite(alerts.edges, false, Y, M - s))
        PaintColor(pixel, dst.is8Bit, alerts.whitesColor);
    }
  }
}

// ---- Dropper marker -----------------------------------------------------------------------------

PickedPoint PickedPointInArea(int32_t dropperX, int32_t dropperY, int32_t dropperShown, int32_t scale,
                              int32_t left, int32_t right, int32_t top, int32_t bottom) {
  // A scale of 0 or less counts as 1, which avoids a division by zero. The products are taken in
  // 64 bits; with dropperShown = 1 and scale 4, column 1000 becomes 250.
  const int64_t f = std::max(scale, 1);
  const int64_t x = int64_t(dropperShown) * dropperX / f;
  const int64_t y = int64_t(dropperShown) * dropperY / f;
  // The inner maximum keeps the clamp's bounds in order when the area is empty; the point then
  // falls on left and top.
  return {int32_t(std::clamp<int64_t>(x, left, std::max(left, right - 1))),
          int32_t(std::clamp<int64_t>(y, top, std::max(top, bottom - 1)))};
}

void DrawDropperMarker(const TileView& dst, PickedPoint point, int32_t left, int32_t right, int32_t top,
                       int32_t bottom, int32_t channels, int32_t maxValue) {
  // Each pixel is visited once, so for values within 0..maxValue a second run with the same point
  // restores the picture. Values above maxValue become 0 instead of negative.
  const auto invert = [&](int32_t x, int32_t y) {
    if (x < left || x >= right || y < top || y >= bottom || !dst.Contains(x, y)) return;
    for (int32_t c = 0; c < channels; ++c) dst.Set(x, y, c, std::max(0, maxValue - dst.Get(x, y, c)));
  };
  for (int32_t d = 1; d <= 7; ++d) {
    invert(point.x - d, point.y);
    invert(point.x + d, point.y);
    invert(point.x, point.y - d);
    invert(point.x, point.y + d);
  }
}

void DrawClampedDropperMarker(const TileView& dst, PickedPoint point, int32_t left, int32_t right, int32_t top,
                              int32_t bottom, int32_t channels, int32_t maxValue) {
  if (right <= left || bottom <= top) return;
  const auto invert = [&](int32_t x, int32_t y) {
    if (!dst.Contains(x, y)) return;
    for (int32_t c = 0; c < channels; ++c) dst.Set(x, y, c, std::clamp(maxValue - dst.Get(x, y, c), 0, maxValue));
  };
  // Offsets that pass the edge all land on the edge pixel, and an even number of inversions
  // cancels out. With the point 2 columns from left, offsets -7..-2 hit the first column six times
  // and leave it as it was; with the point on left itself, seven hits invert it.
  for (int32_t o = -7; o <= 7; ++o)
    if (o != 0) invert(std::clamp(point.x + o, left, right - 1), point.y);
  for (int32_t o = -7; o <= 7; ++o)
    if (o != 0) invert(point.x, std::clamp(point.y + o, top, bottom - 1));
}

// ---- Histogram pane -----------------------------------------------------------------------------

namespace {

using Counts = std::array<int64_t, 256>;

constexpr int32_t kBarHeight = 150;
constexpr RGBColor kBackground{140, 140, 140};

// At 16 bits the maximum is 32768, so the shift by 15 maps it to bin 255, and 16384 falls to 127.
// The limit keeps larger samples inside the count table.
int32_t ToBin(int32_t v, bool eightBit) { return std::min(255, eightBit ? v : (v * 255) >> 15); }

bool IsThreeChannel(const HistogramRequest& request) {
  return request.value == HistogramValue::ByChoice && request.channelChoice <= 0 && request.kind != ImageKind::Grey && request.kind != ImageKind::Lab;
}

// The popup's choices run 0..4; any other stored value is read as the nearest of them.
int32_t Choice(const HistogramRequest& request) { return std::clamp(request.channelChoice, 0, 4); }

// What a one-channel histogram counts: a channel index, or -1 for the RGB luminance, or -2 for nothing.
int32_t CountedChannel(const HistogramRequest& request) {
  // Valid once the three-channel case has been ruled out: choice 0 would otherwise give RGB
  // channel -2 and make CMYK look like the luminance case. RGB choices 2..4 become channels 0..2,
  // CMYK choices 1..4 become inks 0..3, and Grey and Lab count channel 0 for every choice.
  switch (request.kind) {
    case ImageKind::Grey:
    case ImageKind::Lab: return 0;
    case ImageKind::RGB: return Choice(request) == 1 ? -1 : Choice(request) - 2;
    case ImageKind::CMYK: return Choice(request) - 1;
    case ImageKind::Other: return -2;
  }
  return -2;
}

template <class BinOf>
void CountBins(Counts& counts, const TileView& dst, int32_t firstColumn, int32_t lastColumn, int32_t top,
               int32_t bottom, BinOf binOf) {
  // Neither the pixel position nor the bin is checked here, so callers pass an area inside the
  // buffer and a function that returns 0..255.
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = firstColumn; x < lastColumn; ++x) ++counts[binOf(dst.Pixel(x, y))];
}

// count x 150 / (K / z), all 0 when K / z is 0. Bars taller than the pane are cut just above it:
// only their comparison with the row thresholds (at most 150) matters.
void Rescale(const Counts& counts, int64_t K, int64_t z, std::array<int32_t, 256>& height) {
  // A larger z makes the bars taller. With K = 1000 and z = 4 the divisor is 250, so a count of
  // 200 gives 120 and a count of 300 is cut from 180 to 151. An empty area, or K below z, gives a
  // flat histogram.
  const int64_t divisor = K / z;
  for (size_t i = 0; i < counts.size(); ++i)
    height[i] = divisor == 0 ? 0 : int32_t(std::min<int64_t>(counts[i] * kBarHeight / divisor, kBarHeight + 1));
}

int64_t Largest(const Counts& counts) { return *std::max_element(counts.begin(), counts.end()); }

// A one-channel bar's colour; false where the kind draws no bar.
bool BarColor(ImageKind kind, int32_t choice, RGBColor& color) {
  // Both tables are indexed by the clamped choice. Entry 0 is looked up for the three-channel view
  // as well, where DrawHistogram does not use the colour.
  static constexpr RGBColor kRGB[] = {{0, 0, 0}, {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {0, 0, 128}};
  static constexpr RGBColor kCMYK[] = {{0, 0, 0}, {0, 128, 200}, {128, 0, 128}, {200, 200, 0}, {0, 0, 0}};
  switch (kind) {
    case ImageKind::RGB: color = kRGB[choice]; return true;
    case ImageKind::CMYK: color = kCMYK[choice]; return true;
    case ImageKind::Grey:
    case ImageKind::Lab: color = {0, 0, 0}; return choice <= 1;
    case ImageKind::Other: return false;
  }
  return false;
}

RGBColor ThreeChannelColor(bool cmyk, bool c0, bool c1, bool c2) {
  if (!c0 && !c1 && !c2) return kBackground;
  if (!cmyk) return {uint16_t(c0 ? 255 : 0), uint16_t(c1 ? 255 : 0), uint16_t(c2 ? 255 : 0)};
  static constexpr RGBColor kInks[8] = {
      kBackground,    {0, 255, 255}, {255, 0, 255}, {50, 50, 255}, // -, C, M, CM
      {255, 255, 0},  {128, 255, 0}, {255, 128, 0}, {50, 50, 50},  // Y, CY, MY, CMY
  };
  // Each ink present sets one bit of the index, so the first and third together give 5, the CY
  // entry.
  return kInks[(c0 ? 1 : 0) | (c1 ? 2 : 0) | (c2 ? 4 : 0)];
}

} // namespace

HistogramBars CountHistogram(const HistogramRequest& request, const TileView& dst, int32_t firstColumn,
                             int32_t lastColumn, int32_t top, int32_t bottom) {
  HistogramBars bars;
  bars.threeChannel = IsThreeChannel(request);
  // Widening before taking the magnitude keeps the lowest 32-bit value valid, and a scale of 0
  // counts as 1 because Rescale divides by it.
  const int64_t z = std::max<int64_t>(1, std::llabs(int64_t(request.scale)));
  const bool eightBit = dst.is8Bit;
  if (bars.threeChannel) {
    int64_t K = 0;
    for (int32_t c = 0; c < 3; ++c) {
      Counts counts{};
      CountBins(counts, dst, firstColumn, lastColumn, top, bottom,
                [&](const uint8_t* p) { return ToBin(TileView::ReadSample(p, c, eightBit), eightBit); });
      // K is a running maximum, so a channel is scaled by the largest count among itself and the
      // channels before it. Largest counts of 100, 400 and 200 give K values of 100, 400 and 400,
      // so the channel order affects the heights.
      K = std::max(K, Largest(counts));
      Rescale(counts, K, z, bars.height[c]);
    }
    return bars;
  }
  if (request.value != HistogramValue::ByChoice) {
    Counts counts{};
    // Only pixels the buffer holds are read.
    const int32_t x0 = std::max(firstColumn, dst.bounds.left), x1 = std::min(lastColumn, dst.bounds.right);
    const int32_t y0 = std::max(top, dst.bounds.top), y1 = std::min(bottom, dst.bounds.bottom);
    const int32_t M = eightBit ? 255 : 32768;
    // The measure is formed at full depth and only then put into a bin. Luminance and ChannelMean
    // read three channels and the weighting reads a fourth, so the pixels must have them. At 8
    // bits a measure of 200 with a fourth sample of 128 counts as 200 * 128 / 255 = 100.
    CountBins(counts, dst, x0, x1, y0, y1, [&](const uint8_t* p) {
      const auto at = [&](int32_t c) { return TileView::ReadSample(p, c, eightBit); };
      int32_t v = at(0);
      if (request.value == HistogramValue::Luminance) v = (150 * at(1) + 76 * at(0) + 29 * at(2)) / 255;
      else if (request.value == HistogramValue::ChannelMean) v = (at(0) + at(1) + at(2)) / 3;
      if (request.weighByFourth) v = int32_t(int64_t(v) * at(3) / M);
      return std::clamp(ToBin(v, eightBit), 0, 255);
    });
    Rescale(counts, Largest(counts), z, bars.height[0]);
    return bars;
  }
  const int32_t channel = CountedChannel(request);
  // Every height is still 0 here, so drawing shows only background.
  if (channel == -2) return bars;
  Counts counts{};
  if (channel == -1 && request.luminance601) {
    CountBins(counts, dst, firstColumn, lastColumn, top, bottom, [&](const uint8_t* p) {
      const double Y = 0.299 * TileView::ReadSample(p, 0, eightBit) + 0.587 * TileView::ReadSample(p, 1, eightBit) +
                       0.114 * TileView::ReadSample(p, 2, eightBit);
      return ToBin(int32_t(Y), eightBit);
    });
  } else if (channel == -1) {
    // Unlike the 0.299/0.587/0.114 form, this one puts the channels into bins first and weighs
    // them afterwards. A divisor below 255 can push the result past the last bin, hence the limit;
    // 256 puts white in bin 254.
    const int32_t divisor = std::max(1, request.luminanceDivisor);
    CountBins(counts, dst, firstColumn, lastColumn, top, bottom, [&](const uint8_t* p) {
      const int32_t R = ToBin(TileView::ReadSample(p, 0, eightBit), eightBit);
      const int32_t G = ToBin(TileView::ReadSample(p, 1, eightBit), eightBit);
      const int32_t B = ToBin(TileView::ReadSample(p, 2, eightBit), eightBit);
      return std::min(255, (150 * G + 76 * R + 29 * B) / divisor);
    });
  } else {
    CountBins(counts, dst, firstColumn, lastColumn, top, bottom,
              [&](const uint8_t* p) { return ToBin(TileView::ReadSample(p, channel, eightBit), eightBit); });
  }
  Rescale(counts, Largest(counts), z, bars.height[0]);
  return bars;
}

void DrawHistogram(const HistogramRequest& request, const HistogramBars& bars, PreviewPane& pane, int32_t width,
                   int32_t height) {
  const bool cmyk = request.kind == ImageKind::CMYK;
  RGBColor bar;
  // A filter with its own measure has black bars whatever the image kind. When BarColor returns
  // false the colour may be unset, so it is read only behind hasBar.
  const bool hasBar = request.value == HistogramValue::ByChoice ? BarColor(request.kind, Choice(request), bar)
                                                                : (bar = RGBColor{0, 0, 0}, true);
  pane.StartHistogram(request.ctl);
  for (int32_t px = 0; px < width; ++px) {
    // A bitmap 257 or more pixels wide would otherwise reach bin 256.
    const size_t i = size_t(std::min<int64_t>(255, int64_t(px) * 257 / width));
    for (int32_t py = 0; py < height; ++py) {
      // The threshold falls from 150 in the top row towards 0 at the bottom, and a bar must exceed
      // it. Only a bar cut to 151 by Rescale therefore reaches the top row; one of exactly 150
      // stops below it.
      const int32_t u = kBarHeight * (height - py) / height;
      if (bars.threeChannel) {
        pane.SetHistogramPixel(px, py, ThreeChannelColor(cmyk, bars.height[0][i] > u, bars.height[1][i] > u,
                                                         bars.height[2][i] > u));
      } else if (bars.height[0][i] <= u) {
        pane.SetHistogramPixel(px, py, kBackground);
      } else if (hasBar) {
        pane.SetHistogramPixel(px, py, bar);
      }
    }
  }
  pane.EndHistogram(request.ctl);
}

void ShowHistogram(const HistogramRequest& request, const TileView& dst, int32_t firstColumn, int32_t lastColumn,
                   int32_t top, int32_t bottom, PreviewPane& pane) {
  const int32_t width = pane.HistogramWidth(request.ctl);
  const int32_t height = pane.HistogramHeight(request.ctl);
  // Checked before counting, which saves the pass over the tile when there is no bitmap and keeps
  // zero sizes away from the divisions in DrawHistogram.
  if (width <= 0 || height <= 0) return;
  DrawHistogram(request, CountHistogram(request, dst, firstColumn, lastColumn, top, bottom), pane, width, height);
}

} // namespace tonal
