#include "Plugins/Softness/Source/PSoftness.h"

#include <algorithm>

#include "Plugins/Softness/Source/SoftnessParameters.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/ProxyZoom.h"
#include "PluginsCommon/TilePixels.h"
#include "PluginsCommon/Tonal/FilterSeed.h"
#include "PluginsCommon/Tonal/TonalPasses.h"
#include "PluginsCommon/Tonal/TransformerRandom.h"

SoftnessTileData PSoftness::sData;

namespace {

int32_t PackNoColour(const RGBColor&) { return 0; }

bool GreyLikeMode(int imageMode) {
  switch (imageMode) {
    case 1: case 8: case 9: case 10: case 12: case 15: return true;
    default: return false;
  }
}

} // namespace

void PSoftness::SetupControlArray(const Parameters* params) {
  FillRowSlots(kParameterRows, *params, ctl_array, PackNoColour);
  ctl_array[slot::alwaysZero] = 0;
}

void PSoftness::SetupTileData(int imageMode, const Parameters* params, int planes) {
  bool eightBit = true;
  int bytes = 0;
  float scale = 1;
  GetImageStuff(imageMode, eightBit, bytes, scale);
  UpdatePixelSizeForAlphaChannel(eightBit, planes, bytes);
  sData.is8bit = eightBit;
  sData.bytesPerPixel = bytes;
  sData.maxValue = eightBit ? 255 : 32768;
  sData.previewScale = isPreview ? std::max(GetScaleFactor(), 1) : 1;
  sData.greyLike = GreyLikeMode(imageMode);
  SetupControlArray(params);
}

void PSoftness::OnFilterStart(int, int, int, int, int, bool) { rst(tonal::FilterStartSeed()); }

void PSoftness::TransformTile(int width, int height, int planes, int left, int right, int top, int bottom,
                              uint8_t* src, uint8_t* dst, int srcRowBytes, int dstRowBytes) {
  if (is8bit) Transform<uint8_t>(width, height, planes, left, right, top, bottom, src, dst, srcRowBytes, dstRowBytes);
  else Transform<uint16_t>(width, height, planes, left, right, top, bottom, src, dst, srcRowBytes, dstRowBytes);
}

template <class T>
void PSoftness::Transform(int W, int H, int planes, int x0, int x1, int y0, int y1, uint8_t* src, uint8_t* dst,
                          int srcRowBytes, int dstRowBytes) {
  const int32_t* slots = ctl_array;
  if (x1 <= x0 || y1 <= y0 || planes <= 0) return;
  const int32_t previewMode = slots[slot::previewMode];
  if (isPreview && (previewMode == 0 || slots[slot::liveUpdate] == 0)) return;
  const int32_t split = isPreview ? previewMode : 1;

  // The buffers hold `planes` interleaved samples per pixel (the preview's do not record a size).
  const int32_t sampleBytes = int32_t(sizeof(T));
  const ptrdiff_t pixelBytes = ptrdiff_t(planes) * sampleBytes;
  const int32_t maxValue = sizeof(T) == 1 ? 255 : 32768;
  const int32_t xm = tonal::SplitMid(x0, x1);
  int32_t xs = x0, n = x1 - x0, ds = x0;
  if (split == 2) xs = ds = xm, n = x1 - xm;
  if (split == 3) n = xm - x0;
  if (split == 4) n = xm - x0, ds = x0 + (x1 - xm);

  // A layer's transparency is never blurred; a floating selection's is, but not faded.
  const int32_t nBlur = filtercase::IsLayer(filterCase) ? planes - 1 : planes;
  const int32_t g = filtercase::ColourPlanes(planes, filterCase);
  const int32_t radius = softness::BlurRadius(slots[slot::spread], isPreview ? sData.previewScale : 1, x1 - x0, y1 - y0);
  const softness::Span span{x1 - x0, y1 - y0, xs - x0, ds - x0, n};
  const int32_t steps = 4 * planes;
  // The apply pass, which never cancels, blurs the planes together; the preview one at a time, with
  // its progress.
  const int32_t together = isPreview ? 1 : nBlur;
  for (int32_t p = 0; p < nBlur; p += together) {
    int32_t stage = 4 * p;
    auto cancelled = [&] { return updateProgress(std::min(++stage, 4 * p + 4), steps); };
    const softness::Samples<T> d{dst + p * sampleBytes, dstRowBytes, planes};
    const softness::Samples<const T> s{src + p * sampleBytes, srcRowBytes, planes};
    if (softness::BlurPlanes(d, s, together, span, radius, slots[slot::effect], maxValue, columnScratch, cancelled))
      break;
  }

  auto view = [&](uint8_t* base, int rowBytes) {
    tonal::TileView v;
    v.origin = base, v.originX = x0, v.originY = y0, v.rowBytes = rowBytes;
    v.bytesPerPixel = int32_t(pixelBytes), v.is8Bit = sizeof(T) == 1;
    v.bounds = {y0, x0, y1, x1};
    return v;
  };
  const tonal::TileView srcView = view(src, srcRowBytes), dstView = view(dst, dstRowBytes);
  // A zero side would leave the ramp's divisor 0: no fade without an area to lay it over.
  if (slots[slot::useGraduated] != 0 && g > 0 && W > 0 && H > 0) {
    const int32_t angle = tonal::GradientAngle(slots[slot::direction]);
    const tonal::Gradient gradient = tonal::MidpointGradient(angle, W, H, slots[slot::midpoint], slots[slot::contrast],
                                                             tonal::PhotoWeight::None);
    tonal::TransformerRandom random(*this);
    tonal::ApplyGradient(gradient, tonal::DepthFactsFor(sizeof(T) == 1 ? 1.0 : tonal::kSixteenBitScale), srcView,
                         dstView, {xs, xs + n, ds - xs}, y0, y1, g, random);
    if (isPreview && slots[slot::showDirection] != 0)
      tonal::DrawDirectionLine(dstView, angle, x0, x1, y0, y1, g, tonal::LineStyle::Solid, maxValue);
  }

  const int32_t L = slots[slot::lights], M = slots[slot::midtones], D = slots[slot::darks];
  if (L < 100 || M < 100 || D < 100) {
    // Grey, or too few samples for a luminance: the first plane alone.
    const bool grey = sData.greyLike || planes < 3;
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t i = 0; i < n; ++i) {
        const uint8_t* sp = srcView.Pixel(xs + i, y);
        uint8_t* dp = dstView.Pixel(ds + i, y);
        auto sample = [&](const uint8_t* px, int32_t c) { return tonal::TileView::ReadSample(px, c, sizeof(T) == 1); };
        const int32_t v = grey ? sample(sp, 0)
                               : int32_t((76 * sample(sp, 0) + 150 * sample(sp, 1) + 29 * sample(sp, 2)) / 255.0);
        const double w = softness::ToneWeight(L, M, D, v, maxValue);
        for (int32_t c = 0; c < (grey ? 1 : 3); ++c)
          tonal::TileView::WriteSample(dp, c, sizeof(T) == 1, softness::ToneBlend(sample(dp, c), sample(sp, c), w, maxValue));
      }
  }

  if (isPreview && (split == 2 || split == 3 || split == 4))
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t c = 0; c < g; ++c) dstView.Set(xm, y, c, 0);
}
