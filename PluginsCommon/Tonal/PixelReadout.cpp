/*
 * Turns one pixel's processed and unprocessed samples into twelve numbers and writes them as pane
 * texts. ReadPixel fetches the samples, ComputeReadout fills the slots for the image kind, and
 * WriteReadout maps the slots to text ids. The picked point's values are returned so that the
 * caller can keep them and pass them back as the fallback when the pointer is outside the area.
 * Computing and writing must use the same kind and measure, because the slots do not record what
 * they hold.
 */
#include "PluginsCommon/Tonal/PixelReadout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace tonal {

namespace {

// The weights add up to just under 1, so a white pixel gives about 99.998, which one decimal shows
// as 100.0.
double LuminancePercent(const std::array<int32_t, 4>& p, double M) {
  return (0.298034668 * p[0] + 0.5882263184 * p[1] + 0.1137237549 * p[2]) * 100 / M;
}

// Ink runs against the sample: v = M is 0 percent and v = 0 is 100 percent.
double InkPercent(int32_t v, double M) { return 100 * (M - v) / M; }

// The larger of the two weighted colour differences from the luma Y, in 8-bit steps.
double SaturationMeasure(const std::array<int32_t, 4>& p, double Y, double M) {
  // Scales differences at any depth to 8-bit steps; with M = 255 it is 1. Pure 8-bit red has Y
  // near 76, so the red term is about 100.1, the blue term about 33.6, and the measure is 100.1.
  const double k = M / 255;
  return std::max(std::fabs(0.5594249112 * (p[0] - Y)), std::fabs(0.4426149692 * (p[2] - Y))) / k;
}

double MeasureLuma(const std::array<int32_t, 4>& p) {
  return 0.298034668 * p[0] + 0.5882263184 * p[1] + 0.1137237549 * p[2];
}

// The saturation measure of the processed pixel, and its change.
std::pair<double, double> Saturations(const PixelSamples& px, double M, LuminanceChange change) {
  double Yo = MeasureLuma(px.unprocessed);
  // Only the unprocessed luma is truncated; the processed pixel's measure stays exact in both
  // forms.
  if (change == LuminanceChange::FromTruncated) Yo = int32_t(Yo);
  const double Sp = SaturationMeasure(px.processed, MeasureLuma(px.processed), M);
  return {Sp, Sp - SaturationMeasure(px.unprocessed, Yo, M)};
}

// Rounds to float precision and widens again, which can change the last digit shown when a value
// lies near a rounding boundary.
double ThroughSingle(double v) { return double(float(v)); }

ReadoutValues RGBReadout(const PixelSamples& px, double M, LuminanceChange change) {
  const auto& P = px.processed;
  const auto& O = px.unprocessed;
  const double Lp = LuminancePercent(P, M);
  double Lo = LuminancePercent(O, M);
  // With 50.4 before and 52.0 after, the truncated form yields a change of 2.0 and the exact form
  // 1.6.
  if (change == LuminanceChange::FromTruncated) Lo = int32_t(Lo);
  const double c = InkPercent(P[0], M), m = InkPercent(P[1], M), y = InkPercent(P[2], M);
  // The ink common to all three becomes K and is taken out of each. At M = 255 the pixel (204,
  // 153, 102) has inks 20, 40 and 60, so K is 20 and C, M, Y become 0, 20, 40.
  const double k = std::min({c, m, y});
  return {double(P[0]), double(P[1]), double(P[2]), ThroughSingle(Lp), c - k, m - k, y - k, k,
          (P[0] - O[0]) * 100 / M, (P[1] - O[1]) * 100 / M, (P[2] - O[2]) * 100 / M, ThroughSingle(Lp - Lo)};
}

// The changes are differences of ink, not of samples: at M = 255 a sample going from 204 to 153
// raises its ink from 20 to 40, a change of +20. K comes from the fourth sample, so nothing is
// taken out of the other three.
ReadoutValues CMYKReadout(const PixelSamples& px, double M) {
  const auto& P = px.processed;
  const auto& O = px.unprocessed;
  return {double(P[0]),
          double(P[1]),
          double(P[2]),
          LuminancePercent(P, M),
          InkPercent(P[0], M),
          InkPercent(P[1], M),
          InkPercent(P[2], M),
          InkPercent(P[3], M),
          InkPercent(P[0], M) - InkPercent(O[0], M),
          InkPercent(P[1], M) - InkPercent(O[1], M),
          InkPercent(P[2], M) - InkPercent(O[2], M),
          InkPercent(P[3], M) - InkPercent(O[3], M)};
}

void Text(PreviewPane& pane, int32_t id, const char* format, double value) {
  char text[1024] = {};
  std::snprintf(text, sizeof text, format, value);
  pane.SetText(id, text);
}

// The cast drops the fraction toward zero, so 39.9 reads 39. It also makes the argument match the
// %d these formats use.
void IntText(PreviewPane& pane, int32_t id, const char* format, double value) {
  char text[1024] = {};
  std::snprintf(text, sizeof text, format, int32_t(value));
  pane.SetText(id, text);
}

void WriteColourReadout(const ReadoutValues& v, bool cmyk, PreviewPane& pane, ReadoutMeasure measure) {
  const bool saturation = measure == ReadoutMeasure::Saturation;
  IntText(pane, 200, "R: %d", v[0]);
  IntText(pane, 201, "G: %d", v[1]);
  IntText(pane, 202, "B: %d", v[2]);
  // Slot 3 goes to id 207, after the inks' ids 203 to 206, so ids and slots do not run in step
  // here.
  Text(pane, 207, saturation ? "S: %.1f %%" : "L: %.1f %%", v[3]);
  IntText(pane, 203, "C: %d %%", v[4]);
  IntText(pane, 204, "M: %d %%", v[5]);
  IntText(pane, 205, "Y: %d %%", v[6]);
  IntText(pane, 206, "K: %d %%", v[7]);
  Text(pane, 210, cmyk ? "dC: %.1f %%" : "dR: %.1f %%", v[8]);
  Text(pane, 211, cmyk ? "dM: %.1f %%" : "dG: %.1f %%", v[9]);
  Text(pane, 212, cmyk ? "dY: %.1f %%" : "dB: %.1f %%", v[10]);
  // CMYK is tested first because its slot 11 holds the K change under either measure.
  Text(pane, 213, cmyk ? "dK: %.1f %%" : saturation ? "dS: %.1f %%" : "dL: %.1f %%", v[11]);
}

} // namespace

// M is the divisor for the percentages and must not be zero. Slots a kind does not fill stay zero.
ReadoutValues ComputeReadout(ImageKind kind, const PixelSamples& pixel, double M, LuminanceChange change,
                             ReadoutMeasure measure) {
  ReadoutValues v{};
  const int32_t P0 = pixel.processed[0], O0 = pixel.unprocessed[0];
  const bool saturation = measure == ReadoutMeasure::Saturation;
  switch (kind) {
    case ImageKind::RGB:
      v = RGBReadout(pixel, M, change);
      if (saturation) {
        const auto [S, dS] = Saturations(pixel, M, change);
        v[3] = ThroughSingle(S);
        v[11] = change == LuminanceChange::FromTruncated ? ThroughSingle(dS) : dS;
      }
      return v;
    case ImageKind::CMYK:
      v = CMYKReadout(pixel, M);
      // Only the measure itself is taken; its change has no slot, as slot 11 already carries dK.
      if (saturation) v[3] = ThroughSingle(Saturations(pixel, M, change).first);
      return v;
    case ImageKind::Lab:
      v[0] = P0 * 100 / M;
      v[8] = P0 * 100 / M - O0 * 100 / M;
      return v;
    case ImageKind::Grey:
      v[0] = P0;
      v[8] = P0 - O0;
      return v;
    case ImageKind::Other: return v;
  }
  return v;
}

void WriteReadout(ImageKind kind, const ReadoutValues& v, PreviewPane& pane, ReadoutMeasure measure) {
  switch (kind) {
    case ImageKind::RGB: WriteColourReadout(v, false, pane, measure); return;
    case ImageKind::CMYK: WriteColourReadout(v, true, pane, measure); return;
    case ImageKind::Lab:
      Text(pane, 200, "L: %.1f", v[0]);
      // Lab fills just the first line of each group, so the neighbouring texts are blanked to
      // remove what they showed before.
      pane.SetText(201, "");
      pane.SetText(202, "");
      Text(pane, 210, "dL: %.1f", v[8]);
      pane.SetText(211, "");
      pane.SetText(212, "");
      return;
    case ImageKind::Grey:
      IntText(pane, 200, "K: %d", v[0]);
      IntText(pane, 210, "dK: %d", v[8]);
      return;
    case ImageKind::Other: return;
  }
}

PixelSamples ReadPixel(const TileView& src, const TileView& dst, int32_t x, int32_t y, int32_t channels) {
  // The inner max keeps the upper limit from falling below the lower one when the bounds are
  // empty, which std::clamp does not allow. The source is read at the same clamped position, so it
  // has to cover the destination's bounds.
  const int32_t cx = std::clamp(x, dst.bounds.left, std::max(dst.bounds.left, dst.bounds.right - 1));
  const int32_t cy = std::clamp(y, dst.bounds.top, std::max(dst.bounds.top, dst.bounds.bottom - 1));
  PixelSamples samples;
  // Channels past the fourth are ignored, and those the image lacks stay zero in both arrays.
  for (int32_t c = 0; c < std::min(channels, 4); ++c) {
    samples.processed[c] = dst.Get(cx, cy, c);
    samples.unprocessed[c] = src.Get(cx, cy, c);
  }
  return samples;
}

void ShowPointerReadout(ImageKind kind, double M, const TileView& src, const TileView& dst, int32_t channels,
                        int32_t left, int32_t right, int32_t top, int32_t bottom, const ReadoutValues& stored,
                        PreviewPane& pane, ReadoutMeasure measure) {
  const int32_t x = pane.PointerX();
  const int32_t y = pane.PointerY();
  pane.SetCrosshairCursor();
  // The right and bottom edges are exclusive, so an empty area always falls through to the stored
  // values.
  if (x >= left && x < right && y >= top && y < bottom) {
    const PixelSamples pixel = ReadPixel(src, dst, x, y, channels);
    WriteReadout(kind, ComputeReadout(kind, pixel, M, LuminanceChange::FromTruncated, measure), pane, measure);
  } else {
    WriteReadout(kind, stored, pane, measure);
  }
}

ReadoutValues ShowPickedReadout(ImageKind kind, double M, const TileView& src, const TileView& dst, int32_t channels,
                                PickedPoint point, PreviewPane& pane, ReadoutMeasure measure,
                                LuminanceChange change) {
  // The default change form is the exact one, so the same pixel can show a different dL here than
  // under the pointer.
  const ReadoutValues values = ComputeReadout(kind, ReadPixel(src, dst, point.x, point.y, channels), M, change, measure);
  WriteReadout(kind, values, pane, measure);
  return values;
}

} // namespace tonal
