/*
 * Computes a new transparency sample for each pixel from its brightness and from its closeness to
 * the host's two colours. SetupTileData runs first: it fills the control slots, then derives
 * limits and colour windows in sample units into the static sData. TransformTile reads both for
 * every tile, passes each pixel that is not fully transparent to NewTransparency, and writes the
 * result after the copied colour samples. BrightnessWeight supplies the share of the transparency
 * amount that a brightness receives.
 */
#include "Plugins/Transparency/Source/PTransparency.h"

#include <algorithm>

#include "Plugins/Transparency/Source/TransparencyParameters.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/ImageMode.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/Tonal/TonalPasses.h"

TransparencyTileData PTransparency::sData;

void PTransparency::SetupControlArray(const Parameters* params) {
  FillRowSlots(kParameterRows, *params, ctl_array, tonal::PackColor);
}

namespace {

// The window of channel value c (8-bit) at depth f: c - c s/110 up to c + (255 - c) s/110.
void Window(int32_t c, int32_t spread, double f, int32_t& low, int32_t& high) {
  // The reach on each side is a share of the room there, so the window stays within 0..255 for
  // spreads up to 110. With c 200 and spread 11 it is 180..205; spread 0 leaves a single value.
  low = int32_t((c - (c * spread) / 110) * f);
  high = int32_t((c + ((255 - c) * spread) / 110) * f);
}

} // namespace

TransparencyTileData PTransparency::MakeTileData(int imageMode, int planes, const int32_t* slots,
                                                 const FilterColor& fore, const FilterColor& back) {
  TransparencyTileData d;
  bool eightBit = true;
  int bytes = 0;
  double scale = 1;
  GetImageStuff(imageMode, eightBit, bytes, scale);
  d.is8bit = eightBit;
  // Every plane but the transparency is colour; a pass without the transparency plane has none.
  d.colourPlanes = std::max(planes - 1, 0);
  // Slots and host colours are on the 0..255 scale, so 16-bit limits are stretched to 0..32768:
  // 128 becomes 16448.
  const double f = eightBit ? 1.0 : 32768.0 / 255.0;
  d.maxValue = eightBit ? 255 : 32768;
  const auto range = [&](int32_t kind) {
    d.rangeKind = kind;
    const int32_t lo = int32_t(slots[slot::darkLimit] * f), hi = int32_t(slots[slot::lightLimit] * f);
    const int32_t t = int32_t(slots[slot::target] * f);
    d.rangeLow = lo;
    d.rangeHigh = hi;
    // Softness moves the inner edges from the limits (0) to the target (100). Limits 0 and 255
    // with target 128 and softness 50 give softLow 64 and softHigh 192.
    d.softHigh = hi - ((hi - t) * slots[slot::softness]) / 100;
    d.softLow = lo + ((t - lo) * slots[slot::softness]) / 100;
  };
  // The first flag set wins, in this order. Lights and Darks ignore the limit sliders and use the
  // whole scale.
  if (slots[slot::lights]) d.rangeKind = 2, d.rangeLow = 0, d.rangeHigh = d.maxValue;
  else if (slots[slot::darks]) d.rangeKind = 1, d.rangeLow = 0, d.rangeHigh = d.maxValue;
  else if (slots[slot::midtones]) range(3);
  else if (slots[slot::darksLights]) range(4);
  else d.rangeKind = 0;

  const int32_t spread = slots[slot::spread];
  // The host's colours come in the image's colour space; a grey image's has its one component first.
  const bool grey = d.colourPlanes < 3;
  for (size_t i = 0; i < 3; ++i) {
    Window(fore[grey ? 0 : i], spread, f, d.foreLow[i], d.foreHigh[i]);
    Window(back[grey ? 0 : i], spread, f, d.backLow[i], d.backHigh[i]);
  }
  return d;
}

void PTransparency::SetupTileData(int imageMode, const Parameters* params, int planes) {
  // The slots must be filled first, because MakeTileData reads them from ctl_array.
  SetupControlArray(params);
  sData = MakeTileData(imageMode, planes, ctl_array, gFilterRecord->foreColor, gFilterRecord->backColor);
}

float BrightnessWeight(const TransparencyTileData& d, int32_t Y) {
  const int32_t lo = d.rangeLow, hi = d.rangeHigh, A = d.softLow, B = d.softHigh;
  int32_t w = 0; // no mode: no weight, every pixel becomes fully opaque
  switch (d.rangeKind) {
    case 1: w = hi != lo ? (hi - Y) * 10000 / (hi - lo) : 0; break;
    case 2: w = hi != lo ? (Y - lo) * 10000 / (hi - lo) : 0; break;
    case 3:
    case 4: {
      const bool inverse = d.rangeKind == 4;
      // The conditions keep both divisors above zero: a ramp is entered only if it has width. With
      // edges 0, 64, 192 and 255, brightness 32 weighs 5000 and 224 weighs 4920; DarksLights turns
      // these into 5000 and 5080.
      if (lo <= Y && Y < A) w = (Y - lo) * 10000 / (A - lo);
      if (B < Y && Y <= hi) w = (hi - Y) * 10000 / (hi - B);
      if (A <= Y && Y <= B) w = 10000;
      if (Y < lo || Y > hi) w = 0;
      if (inverse) w = 10000 - w;
      break;
    }
    default: break;
  }
  return float(w);
}

int32_t NewTransparency(const TransparencyTileData& d, const int32_t* slots, const int32_t* colour) {
  const bool grey = d.colourPlanes < 3;
  const int32_t Y = grey ? colour[0] : (299 * colour[0] + 587 * colour[1] + 114 * colour[2]) / 1000;
  int32_t a = d.maxValue;
  if (!slots[slot::disable]) {
    const float w = BrightnessWeight(d, Y);
    // Float, because 32768 * 100 * 10000 does not fit in 32 bits. In 8-bit, transparency 50 at
    // full weight gives 255 - 127.5, cut to 127.
    const float amount = float(d.maxValue * slots[slot::transparency]);
    a = int32_t(amount * w / -1000000.0f + float(d.maxValue));
  }
  const auto inside = [&](const std::array<int32_t, 3>& low, const std::array<int32_t, 3>& high) {
    for (int i = 0; i < (grey ? 1 : 3); ++i)
      if (colour[i] < low[size_t(i)] || colour[i] > high[size_t(i)]) return false;
    return true;
  };
  // The windows come last and override the brightness result, even when the disable slot has
  // switched that part off. Both bounds are inclusive, and every channel compared must lie inside.
  if (slots[slot::foreground] && inside(d.foreLow, d.foreHigh)) a = 0;
  if (slots[slot::background] && inside(d.backLow, d.backHigh)) a = 0;
  return std::clamp(a, 0, d.maxValue);
}

void PTransparency::TransformTile(int, int height, int planes, int x0, int x1, int y0, int y1, uint8_t* src,
                                  uint8_t* dst, int srcRowBytes, int dstRowBytes) {
  const TransparencyTileData d = sData;
  const int32_t* slots = ctl_array;
  const int32_t mode = isPreview ? slots[slot::previewMode] : 0;
  if (tonal::PreviewShowsSourceOnly(isPreview, mode, slots[slot::liveUpdate] != 0)) return;
  // Without a transparency plane (or a colour one) there is nothing to set.
  if (d.colourPlanes < 1 || (d.colourPlanes != 1 && d.colourPlanes < 3)) return;
  const int32_t bytesPerSample = d.is8bit ? 1 : 2;
  const int32_t pixelBytes = planes * bytesPerSample;
  const int32_t alpha = d.colourPlanes;
  const tonal::ColumnSpan span = tonal::ProcessedColumns(isPreview, mode, x0, x1);
  for (int32_t y = y0; y < y1; ++y) {
    const uint8_t* srcRow = src + ptrdiff_t(y - y0) * srcRowBytes;
    uint8_t* dstRow = dst + ptrdiff_t(y - y0) * dstRowBytes;
    for (int32_t x = span.first; x < span.last; ++x) {
      const uint8_t* p = srcRow + ptrdiff_t(x - x0) * pixelBytes;
      // A skipped pixel is not written at all, so the destination keeps what it already held
      // there.
      if (tonal::TileView::ReadSample(p, alpha, d.is8bit) == 0) continue;
      int32_t colour[3] = {0, 0, 0};
      for (int32_t c = 0; c < std::min(alpha, 3); ++c) colour[c] = tonal::TileView::ReadSample(p, c, d.is8bit);
      const int32_t a = NewTransparency(d, slots, colour);
      // The read position uses x and the write position adds span.shift, so colour has to be
      // copied along with the transparency. The copy is clamped: a 16-bit sample of 40000 is
      // written as 32768.
      uint8_t* q = dstRow + ptrdiff_t(x + span.shift - x0) * pixelBytes;
      for (int32_t c = 0; c < alpha; ++c)
        tonal::TileView::WriteSample(q, c, d.is8bit, std::clamp(tonal::TileView::ReadSample(p, c, d.is8bit), 0, d.maxValue));
      tonal::TileView::WriteSample(q, alpha, d.is8bit, a);
    }
    if (updateProgress(y - y0, height)) abort();
  }
  // Drawn after all rows so that no processed pixel covers it: one column of zeros, at the middle
  // in mode 3 and just left of it otherwise.
  if (isPreview && tonal::PreviewHasDivider(isPreview, mode)) {
    const int32_t mid = tonal::SplitMid(x0, x1);
    const int32_t column = mode == 3 ? mid : mid - 1;
    for (int32_t y = y0; y < y1; ++y) {
      uint8_t* q = dst + ptrdiff_t(y - y0) * dstRowBytes + ptrdiff_t(column - x0) * pixelBytes;
      const int32_t count = filtercase::ColourPlanes(planes, filterCase);
      for (int32_t c = 0; c < count; ++c) tonal::TileView::WriteSample(q, c, d.is8bit, 0);
    }
  }
}
