/*
 * Turns the magnification index and the scroll offsets in gData into preview geometry, then into
 * pixels the host can draw. A zoom step rescales the offsets and MagnificationChanged brings them
 * back within limits; one of the CalcScalingRects functions then sets the buffer size and the
 * rectangles to read, and after the transform ZoomInProxy and SetupPixelMapForDrawing produce the
 * display. Later steps read the offset limits and proxy size left in gData by earlier ones, so
 * they must run in that order. Both directions share one set of rules through Axis.
 */
#include "PluginsCommon/ProxyZoom.h"

#include <algorithm>
#include <cstring>

#include "PluginsCommon/Data.h"
#include "PluginsCommon/MBufferSupport.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/RectUtils.h"

// Powers of two are exact in float, so the truncated reciprocals and ratios taken from this table
// come out as whole numbers: 1 / (1/8) is exactly 8.
const float Presets[kPresetCount] = {1.0f / 16, 1.0f / 8, 1.0f / 4, 1.0f / 2, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f};

namespace {

constexpr int32_t kMaxMagIndex = kPresetCount - 1;
constexpr int32_t kMaxConvertCount = 32767; // the colour-space conversion's 16-bit count

float PresetAt(int32_t index) { return Presets[std::clamp(index, 0, kMaxMagIndex)]; }

// The integer part of the magnification: 0 below 1:1.
int32_t Magnifier() { return static_cast<int32_t>(gData->magnification); }

// The reduction below 1:1; 1 otherwise. Held to the table's range so no division sees 0.
int32_t Reducer() {
  const float mag = std::clamp(gData->magnification, Presets[0], Presets[kMaxMagIndex]);
  return mag < 1.0f ? static_cast<int32_t>(1.0f / mag) : 1;
}

// Expects a value of 0 or more, which DragLimits ensures by returning early when the image is
// smaller than the view. 75 with m = 4 gives 76.
int32_t RoundUpToMultiple(int32_t value, int32_t m) { return (value + m - 1) / m * m; }

// Integer division truncates toward 0, which already rounds a negative value up: 5 / 4 becomes 2
// and -5 / 4 becomes -1.
int32_t CeilDiv(int32_t value, int32_t m) { return value >= 0 ? (value + m - 1) / m : value / m; }

// A rectangle of the given size centred in `in`, each half taken separately.
Rect CentredIn(int32_t height, int32_t width, const Rect& in) {
  // Halving separately can differ by one from halving the difference: size 3 in 6 starts at 3 - 1
  // = 2, while (6 - 3) / 2 is 1.
  const int32_t top = in.top + RectHeight(in) / 2 - height / 2;
  const int32_t left = in.left + RectWidth(in) / 2 - width / 2;
  return Rect{top, left, top + height, left + width};
}

// One direction of the preview geometry, so that every rule is written once for both.
struct Axis {
  int32_t lo, hi;  // the filter rectangle's edges along this direction
  int32_t view;    // the view's size
  int32_t map;     // mapRect's size
  int32_t proxy;   // proxyWidth or proxyHeight
  // References into gData, so a function taking a const Axis still changes the shared offset. The
  // sizes above are copies, so build a new Axis after changing a rectangle or the proxy size.
  int32_t& offset;
  int32_t& offsetMin;
  int32_t& offsetMax;

  int32_t Size() const { return hi - lo; }
  int32_t Centre() const { return lo + Size() / 2; }
};

Axis Horizontal() {
  const Rect& f = gFilterRecord->filterRect;
  Data& d = *gData;
  return Axis{f.left, f.right, RectWidth(d.viewRect), RectWidth(d.mapRect), d.proxyWidth,
              d.hOffset, d.hOffsetMin, d.hOffsetMax};
}

Axis Vertical() {
  const Rect& f = gFilterRecord->filterRect;
  Data& d = *gData;
  return Axis{f.top, f.bottom, RectHeight(d.viewRect), RectHeight(d.mapRect), d.proxyHeight,
              d.vOffset, d.vOffsetMin, d.vOffsetMax};
}

// At hi the image's leading edge meets the view's, at lo the trailing edge does; a larger offset
// moves the image right or down.
void DragLimits(const Axis& a, int32_t& lo, int32_t& hi) {
  const int32_t m = Magnifier();
  if (m >= 1) {
    const int32_t scaled = a.Size() * m;
    if (scaled < a.view) {
      lo = hi = 0;
      return;
    }
    // Rounding up matches the origin in ImagePosition. Size 100 at 4:1 in a view of 250: 200 - 125
    // = 75 becomes hi = 76, and lo = 76 - 150 = -74.
    hi = RoundUpToMultiple(scaled / 2 - a.view / 2, m);
    lo = hi - (scaled - a.view);
    return;
  }
  const int32_t r = Reducer();
  const int32_t reduced = a.Size() / r;
  const bool fits = reduced < a.view;
  const int32_t half = fits ? reduced / 2 : a.view / 2;
  const int32_t span = fits ? 0 : reduced - a.view;
  // For an image that fits, less than one reduced pixel remains, so both limits are 0: size 111
  // with r = 4 gives 55 - 13 * 4 = 3, and 3 / 4 = 0.
  hi = (a.Size() / 2 - half * r) / r;
  lo = hi - span;
}

// Centres an image no larger than the buffer; otherwise pulls an offset that would uncover space
// beyond an edge back to that edge. Size 100 at 4:1 with a buffer of 250 turns 90 into 200 - 125 =
// 75, and -90 into -75. The position of the filter rectangle cancels out.
void ValidateAxis(const Axis& a) {
  const int32_t m = Magnifier();
  const int32_t r = Reducer();
  const int32_t scaled = m >= 1 ? a.Size() * m : a.Size() / r;
  if (scaled <= a.proxy) a.offset = 0;
  if (a.offset == 0) return;
  const int32_t half = a.proxy / 2;
  if (m >= 1) {
    const int32_t centre = m * a.Centre();
    if (a.offset + half + centre - m * a.hi > 0)
      a.offset = centre - half - m * a.lo;
    else if (centre - half - m * a.lo + a.offset < 0)
      a.offset = m * a.lo + half - centre;
  } else {
    const int32_t centre = a.Centre() / r;
    if (half + a.offset + centre - a.hi / r > 0)
      a.offset = centre - half - a.lo / r;
    else if (centre - half - a.lo / r + a.offset < 0)
      a.offset = a.lo / r + half - centre;
  }
}

// If the limits were ever reversed, offsetMin would win; std::clamp would be undefined in that
// case.
void ClampOffset(const Axis& a) { a.offset = std::max(std::min(a.offset, a.offsetMax), a.offsetMin); }

bool MoveWithin(const Axis& a, int32_t delta, int32_t lo, int32_t hi) {
  if (delta == 0) return false;
  // The sum is taken in 64 bits so that a large delta reaches the limit instead of overflowing.
  // With offset 70 and hi 76, a delta of 20 stops at 76, and a second one reports no movement.
  const int64_t moved = std::max<int64_t>(std::min<int64_t>(int64_t(a.offset) + delta, hi), lo);
  if (moved == a.offset) return false;
  a.offset = static_cast<int32_t>(moved);
  return true;
}

// Subtracts the scroll offset and the centred image's origin from the point, then divides by the
// magnification. Size 100 at 4:1 in a map of 250 has origin -75, rounded to -76; at offset 76,
// point 10 gives c = 10, hence pixel 2 with remainder 2. Below 1:1 the remainder is c itself.
// Nothing limits the result to the image, so callers must expect positions outside it.
int32_t ImagePosition(int32_t p, const Axis& a, int32_t* remainder) {
  const double mag = gData->magnification;
  const int32_t m = Magnifier();
  int32_t origin = (a.map - static_cast<int32_t>(mag * a.Size())) / 2;
  if (m > 0) { // away from 0, to a whole magnified pixel
    const int32_t q = origin % m;
    if (q > 0) origin += m - q;
    else if (q < 0) origin -= m + q;
  }
  const int32_t c = p - a.offset - origin;
  if (remainder) *remainder = m > 0 ? c % m : c;
  return static_cast<int32_t>(c / mag);
}

// Measures how far the view has scrolled from the image's leading edge. With equal view and buffer
// sizes the halves cancel, so offsetMax 76 and offset 0 give 76; an image smaller than the view
// comes out negative and is raised to 0.
int32_t FirstVisible(const Axis& a) {
  const int32_t scaled = a.Size() * Magnifier();
  const int32_t half = scaled < a.proxy ? scaled / 2 : a.proxy / 2;
  return std::max(0, a.offsetMax - a.offset - a.view / 2 + half);
}

void SetProxySize(int32_t width, int32_t height, int32_t rowPixels) {
  Data& d = *gData;
  d.proxyWidth = width;
  d.proxyHeight = height;
  // Negative counts are raised to 0 first, since converting them to size_t would give enormous
  // sizes.
  d.proxyRowBytes = static_cast<int32_t>(
      MBufferSupport::AlignedRowBytes(size_t(std::max(d.bytesPerPixel, 0)), size_t(std::max(rowPixels, 0))));
  d.displayRowBytes = d.is16Bit ? d.proxyRowBytes / 2 : d.proxyRowBytes;
}

// The enlarged block along one direction, in buffer pixels, both ends inclusive.
struct Span {
  int32_t first, last;
};

// Widens the block by the neighbours a scroll of part of a pixel may bring into view, keeps it on
// the image's pixels, and moves it so that it starts at the first visible display pixel.
void FitBlock(Span& block, const Axis& a, int32_t imageLo, int32_t imageHi, int32_t shift,
              int32_t firstVisible, int32_t m) {
  // At offsetMax the image's leading edge is already in view, so nothing is added before it; at
  // offsetMin the block runs to the image's end.
  if (a.offset < a.offsetMax) block.first -= 1;
  if (a.offset > a.offsetMin) block.last += 2;
  else block.last = imageHi;
  block.first = std::max(block.first, imageLo);
  if ((block.first + 1 + shift) * m < firstVisible) {
    // Picks the pixel that holds or ends at firstVisible and keeps the block's length. With m = 4,
    // shift 0 and firstVisible 74, a first of 15 becomes 19 - 1 = 18, which covers 72 to 75, and
    // last moves by 3 too.
    const int32_t first = CeilDiv(firstVisible, m) - 1 - shift;
    block.last += first - block.first;
    block.first = first;
  }
  // Clipped after the move, which may have pushed the end past the image. The block can end up
  // empty, which ZoomInProxy checks before copying.
  block.last = std::min(block.last, imageHi);
}

// Each line is widened once and then copied m - 1 times, so every source pixel becomes an m by m
// square. The block's first pixel lands at the start of the display buffer, wherever it lay in the
// source; zoomRect records its place. The caller must pass a non-empty block and existing buffers.
void Replicate(const Span& rows, const Span& cols, int32_t m) {
  const Data& d = *gData;
  const ptrdiff_t rowBytes = d.proxyRowBytes;
  const size_t pixelBytes = size_t(d.bytesPerPixel);
  const int32_t count = cols.last - cols.first + 1;
  const size_t lineBytes = size_t(count) * size_t(m) * pixelBytes;
  const uint8_t* from = d.proxyBuffer2 + ptrdiff_t(rows.first) * rowBytes + ptrdiff_t(cols.first) * ptrdiff_t(pixelBytes);
  for (int32_t i = 0; i <= rows.last - rows.first; ++i) {
    uint8_t* line = d.displayBuffer + ptrdiff_t(i) * m * rowBytes;
    const uint8_t* source = from + ptrdiff_t(i) * rowBytes;
    uint8_t* out = line;
    for (int32_t j = 0; j < count; ++j, source += pixelBytes)
      for (int32_t k = 0; k < m; ++k, out += pixelBytes) std::memcpy(out, source, pixelBytes);
    for (int32_t k = 1; k < m; ++k) std::memcpy(line + k * rowBytes, line, lineBytes);
  }
}

// Does nothing when the host offers no property suite or no setter, so scrolling doesn't depend on
// it.
void SetWatchSuspension(intptr_t on) {
  PropertyProcs* procs = gFilterRecord->propertyProcs;
  if (procs && procs->setPropertyProc)
    procs->setPropertyProc(gFilterRecord->hostSig, propWatchSuspension, 0, on, nullptr);
}

// In place, front to back: source rows are proxyRowBytes apart and destination rows
// displayRowBytes (half of it) apart, so the whole block is one contiguous stream of values.
void ConvertDisplayTo8Bit(uint8_t* base, int32_t rows) {
  const Data& d = *gData;
  if (!colorSpaceProcs || !colorSpaceProcs->Convert16to8) return;
  const int64_t total = int64_t(rows) * d.displayRowBytes;
  const uint16_t* in = reinterpret_cast<const uint16_t*>(base);
  // The write position `done` never passes the read position, 2 * done bytes in, so no unread
  // chunk is overwritten. 100000 values take three full calls and one of 1699.
  for (int64_t done = 0; done < total; done += kMaxConvertCount) {
    const auto count = static_cast<int16_t>(std::min<int64_t>(kMaxConvertCount, total - done));
    colorSpaceProcs->Convert16to8(in + done, base + done, count);
  }
}

} // namespace

// The offsets scale with the image so that the same point stays centred, but they aren't limited
// here. Zooming out truncates: 41 becomes 20 and returns as 40.
uint8_t SetMagnification(int32_t index) {
  Data& d = *gData;
  const int32_t old = std::clamp(d.magIndex, 0, kMaxMagIndex);
  const uint8_t status = index <= 0 ? 1 : index >= kMaxMagIndex ? 2 : 0;
  d.magIndex = std::clamp(index, 0, kMaxMagIndex);
  d.magnification = Presets[d.magIndex];
  // The comparison uses the requested index, the ratio the clamped one.
  if (old > index) {
    // Clamping keeps the ratio at 1 or more, so the divisions below can't see 0: a request for -1
    // from index 0 gives 1 and leaves the offsets alone.
    const auto k = static_cast<int32_t>(Presets[old] / Presets[d.magIndex]);
    d.hOffset /= k;
    d.vOffset /= k;
  } else if (old < index) {
    const auto k = static_cast<int32_t>(Presets[d.magIndex] / Presets[old]);
    d.hOffset *= k;
    d.vOffset *= k;
  }
  return status;
}

float GetMagnification() { return PresetAt(gData->magIndex); }

int32_t GetMagnificationNumber() { return gData->magIndex; }

int32_t GetScaleFactor() { return Reducer(); }

// Both sides must be strictly smaller than the view. A 1000 by 800 filter rectangle in a 300 by
// 300 view fails at 1:1 and 1/2 and fits at 1/4 as 250 by 200, so min is 2. Index 0 is the
// fallback and isn't tested.
void GetSliderMinMax(int32_t& min, int32_t& max) {
  max = kMaxMagIndex;
  const Rect& f = gFilterRecord->filterRect;
  const int32_t fw = RectWidth(f), fh = RectHeight(f);
  const int32_t vw = RectWidth(gData->viewRect), vh = RectHeight(gData->viewRect);
  min = 0;
  for (int32_t index = kDefaultMagIndex, reduction = 1; index >= 1; --index, reduction *= 2) {
    if (fw / reduction < vw && fh / reduction < vh) {
      min = index;
      return;
    }
  }
}

// The limits must be stored before ClampOffset, which reads them from gData. The proxy size is the
// one already there, as this doesn't recompute it.
void MagnificationChanged() {
  Data& d = *gData;
  ValidateProxyBounds();
  GetDragMinMax(d.hOffsetMin, d.vOffsetMin, d.hOffsetMax, d.vOffsetMax);
  ClampOffset(Horizontal());
  ClampOffset(Vertical());
}

void ValidateProxyBounds() {
  ValidateAxis(Horizontal());
  ValidateAxis(Vertical());
}

void GetDragMinMax(int32_t& hMin, int32_t& vMin, int32_t& hMax, int32_t& vMax) {
  DragLimits(Horizontal(), hMin, hMax);
  DragLimits(Vertical(), vMin, vMax);
}

bool AdjustProxyImage(int32_t dh, int32_t dv) {
  int32_t hMin, vMin, hMax, vMax;
  GetDragMinMax(hMin, vMin, hMax, vMax);
  // Both directions move before the test, so a diagonal drag that is stopped at one edge still
  // slides along the other, and the buffers are refilled once.
  const bool movedH = MoveWithin(Horizontal(), dh, hMin, hMax);
  const bool movedV = MoveWithin(Vertical(), dv, vMin, vMax);
  if (!movedH && !movedV) return false;
  UpdateProxyBufferNoTransform();
  return true;
}

void StartDrag() { SetWatchSuspension(1); }
// No nesting count is kept: one call ends the suspension however many StartDrag calls came before.
void EndDrag() { SetWatchSuspension(0); }

int32_t GetProxyX(int32_t x, int32_t* remainder) { return ImagePosition(x, Horizontal(), remainder); }
int32_t GetProxyY(int32_t y, int32_t* remainder) { return ImagePosition(y, Vertical(), remainder); }

Point GetProxyXY(Point p, int32_t* hRemainder, int32_t* vRemainder) {
  auto saturate = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
  Point image;
  image.h = saturate(GetProxyX(p.h, hRemainder));
  image.v = saturate(GetProxyY(p.v, vRemainder));
  return image;
}

void GetColRow(int32_t& row, int32_t& col) {
  row = FirstVisible(Vertical());
  col = FirstVisible(Horizontal());
}

void GetColRow(int32_t* row, int32_t* col) { GetColRow(*row, *col); }

// Reads a whole view's worth of document pixels at any magnification, although only about 1/m of
// them show; ZoomInProxy picks the visible part.
void CalcScalingRectsMaximize(Rect& src, Rect& dst) {
  Data& d = *gData;
  const Rect& f = gFilterRecord->filterRect;
  const int32_t m = std::max(1, Magnifier());
  const int32_t fw = RectWidth(f), fh = RectHeight(f);
  const int32_t vw = RectWidth(d.viewRect), vh = RectHeight(d.viewRect);
  const int32_t cy = f.top + fh / 2, cx = f.left + fw / 2;

  src.top = cy - std::min(fh / 2, vh / 2);
  src.left = cx - std::min(fw / 2, vw / 2);
  src.bottom = src.top + std::min(fh, vh);
  src.right = src.left + std::min(fw, vw);
  // Only whole document pixels can be read, so offset 10 at 4:1 moves the rectangle by 2.
  // Scrolling may carry it outside the filter rectangle.
  OffsetRect(src, -(d.hOffset / m), -(d.vOffset / m));

  // Must come before the rectangles below, which use the new proxy size. The row is wider than the
  // view because the enlarged block can overhang it.
  SetProxySize(vw, vh, vw + kProxyMargin);
  d.imageRect = Rect{0, 0, std::min(fh * m, d.proxyHeight), std::min(fw * m, d.proxyWidth)};
  d.sourceRect = CentredIn(std::min(fh, d.proxyHeight), std::min(fw, d.proxyWidth), d.viewRect);
  dst = d.sourceRect;
  d.mapRect = Rect{0, 0, vh, vw};
  // Added to a buffer column, this gives the document column.
  d.colShift = src.left - dst.left;
  d.rowShift = src.top - dst.top;
}

void CalcScalingRectsMinimize(Rect& src, Rect& dst) {
  Data& d = *gData;
  const Rect& f = gFilterRecord->filterRect;
  const int32_t r = Reducer();
  const int32_t fw = RectWidth(f), fh = RectHeight(f);
  const int32_t vw = RectWidth(d.viewRect), vh = RectHeight(d.viewRect);
  const int32_t cy = f.top + fh / 2, cx = f.left + fw / 2;

  // The buffer's worth of document pixels (r times its size) around the visible centre.
  const int32_t height = std::min(fh / r, vh) * r, width = std::min(fw / r, vw) * r;
  src = Rect{cy - height / 2, cx - width / 2, cy - height / 2 + height, cx - width / 2 + width};
  // Offsets are in reduced pixels here, hence the factor r.
  OffsetRect(src, -(r * d.hOffset), -(r * d.vOffset));
  // Moved rather than cut at the document's origin, so the size and with it the scale stay the
  // same: -6..994 becomes 0..1000.
  if (src.left < 0) OffsetRect(src, -src.left, 0);
  if (src.top < 0) OffsetRect(src, 0, -src.top);

  SetProxySize(vw, vh, vw);
  d.imageRect = Rect{0, 0, std::min(fh / r, d.proxyHeight), std::min(fw / r, d.proxyWidth)};
  d.sourceRect = d.imageRect;
  dst = CentredIn(RectHeight(d.imageRect), RectWidth(d.imageRect), d.viewRect);
  d.colShift = (src.left - dst.left) / r;
  d.rowShift = (src.top - dst.top) / r;
}

// Expects the pair of rectangles from CalcScalingRectsMaximize and the current drag limits. Below
// 1:1 it leaves zoomRect and the display buffer untouched.
void ZoomInProxy(Rect src, Rect dst) {
  Data& d = *gData;
  const int32_t m = Magnifier();
  if (m < 1) return;
  const Rect& f = gFilterRecord->filterRect;
  const int32_t vw = RectWidth(d.viewRect), vh = RectHeight(d.viewRect);
  const int32_t dcol = src.left - dst.left, drow = src.top - dst.top;
  // Both ends count, so a width of 250 at 4:1 starts as 94..156, 63 pixels or 252 display pixels,
  // slightly more than the view.
  Span cols{vw / 2 - (vw / m) / 2, vw / 2 + (vw / m) / 2};
  Span rows{vh / 2 - (vh / m) / 2, vh / 2 + (vh / m) / 2};

  if (m > 1) {
    // Scrolling can move src past the filter rectangle, and pixels out there must not be enlarged
    // as image.
    Rect image; // the filter rectangle's part of the buffer, in buffer coordinates
    SectRect(src, f, image);
    OffsetRect(image, dst.left - src.left, dst.top - src.top);
    int32_t row0, col0;
    GetColRow(row0, col0);
    // GetColRow counts from the filter rectangle; adding m * f.left puts the value in the
    // magnified document coordinates FitBlock compares with.
    FitBlock(cols, Horizontal(), image.left, image.right, dcol, col0 + m * f.left, m);
    FitBlock(rows, Vertical(), image.top, image.bottom, drow, row0 + m * f.top, m);
  }

  // Set even when nothing is copied. The + 1 turns the inclusive last pixel into an exclusive
  // edge.
  d.zoomRect = Rect{(rows.first + drow) * m, (cols.first + dcol) * m, (rows.last + 1 + drow) * m,
                    (cols.last + 1 + dcol) * m};
  if (rows.first > rows.last || cols.first > cols.last || !d.displayBuffer || !d.proxyBuffer2) return;
  Replicate(rows, cols, m);
}

// The map keeps a pointer to `mask` when there is transparency, so the caller must keep both alive
// until drawing is done.
void SetupPixelMapForDrawing(PSPixelMap& map, PSPixelMask& mask, Rect bounds) {
  Data& d = *gData;
  const int32_t m = Magnifier();
  uint8_t* base = m >= 1 ? d.displayBuffer : d.proxyBuffer1;

  map = PSPixelMap{};
  map.version = 1;
  map.bounds = VRect{bounds.top, bounds.left, bounds.bottom, bounds.right};
  map.imageMode = d.displayMode;
  map.rowBytes = d.displayRowBytes;
  map.colBytes = d.displayColBytes;
  map.planeBytes = d.displayPlaneBytes;
  map.baseAddr = base;

  if (d.hasTransparency) {
    mask = PSPixelMask{};
    mask.maskData = base ? base + d.displayColBytes - 1 : nullptr; // the last plane
    mask.rowBytes = d.displayRowBytes;
    mask.colBytes = d.displayColBytes;
    mask.maskDescription = kSimplePSMask;
    map.masks = &mask;
    // The checkerboard moves with the image, also by part of a magnified pixel.
    map.maskPhaseRow = m >= 1 ? d.vOffset % m - d.vOffset : -d.vOffset;
    // Offset 10 at 4:1 gives 2 - 10 = -8, a whole number of magnified pixels.
    map.maskPhaseCol = m >= 1 ? d.hOffset % m - d.hOffset : -d.hOffset;
  }

  // The flag prevents a second pass, which would read 8-bit values as 16-bit ones and ruin the
  // picture; a refill with 16-bit data has to clear it. The m extra rows cover the part of the
  // block below the view.
  if (d.is16Bit && !d.displayConverted && base) {
    ConvertDisplayTo8Bit(base, d.proxyHeight + m);
    d.displayConverted = 1;
  }
}

void SetupPixelMapForDrawing(PSPixelMap* map, PSPixelMask* mask, Rect bounds) {
  SetupPixelMapForDrawing(*map, *mask, bounds);
}
