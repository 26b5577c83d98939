/*
 * Turns the parameters into control slots and runs the blur, fade and tone stages on tiles or
 * bands. SetupTileData must come first, since later calls read the sample range, preview scale and
 * slots it stores. PlanOf then derives the columns, planes and radius for a call. TransformTile
 * blurs and finishes a whole rectangle, while BandRows and BandColumns divide the same work among
 * transformers. The blur works in place, so the destination must already hold the source's pixels
 * on entry.
 */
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

// For the modes listed here the tone stage weighs and blends the first plane alone.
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
  // Deep samples run from 0 to 32768, not to 65535, and the clamps of the blur use this limit.
  sData.maxValue = eightBit ? 255 : 32768;
  // The spread is divided by this scale, so it is held to at least 1; the apply pass blurs at full
  // size.
  sData.previewScale = isPreview ? std::max(GetScaleFactor(), 1) : 1;
  sData.greyLike = GreyLikeMode(imageMode);
  SetupControlArray(params);
}

void PSoftness::OnFilterStart(int, int, int, int, int, bool) { rst(tonal::FilterStartSeed()); }

// Everything a call derives before touching a pixel.
struct PSoftness::Plan {
  SoftnessCall call;
  int srcRowBytes, dstRowBytes;
  bool skip;        // a preview without its pixel stages
  int32_t split;    // the split preview's mode, 1 in the apply pass
  int32_t xm;       // the split's middle column
  int32_t nBlur, g; // the planes blurred, faded
  int32_t radius;
  softness::Span span;
};

// Depends only on the call, the slots and the shared tile data, so every part of a band arrives at
// the same radius and span.
PSoftness::Plan PSoftness::PlanOf(const SoftnessCall& call, int srcRowBytes, int dstRowBytes) const {
  const int32_t* slots = ctl_array;
  Plan plan{};
  plan.call = call;
  plan.srcRowBytes = srcRowBytes, plan.dstRowBytes = dstRowBytes;
  const int32_t x0 = call.left, x1 = call.right, y0 = call.top, y1 = call.bottom;
  const int32_t previewMode = slots[slot::previewMode];
  // An empty rectangle is caught here, as is a preview that is switched off or not live.
  plan.skip = x1 <= x0 || y1 <= y0 || call.planes <= 0 ||
              (isPreview && (previewMode == 0 || slots[slot::liveUpdate] == 0));
  plan.split = isPreview ? previewMode : 1;
  plan.xm = tonal::SplitMid(x0, x1);
  // Mode 2 works on the right part and mode 3 on the left, both in place. Mode 4 shows the left
  // part's result on the right: with columns 0 to 100 split at 50, it reads 0 to 49 and writes 51
  // to 100.
  int32_t xs = x0, n = x1 - x0, ds = x0;
  if (plan.split == 2) xs = ds = plan.xm, n = x1 - plan.xm;
  if (plan.split == 3) n = plan.xm - x0;
  if (plan.split == 4) n = plan.xm - x0, ds = x0 + (x1 - plan.xm);
  const int32_t planes = call.planes;
  // A layer's transparency is never blurred; a floating selection's is, but not faded.
  const int32_t nBlur = filtercase::IsLayer(filterCase) ? planes - 1 : planes;
  const int32_t g = filtercase::ColourPlanes(planes, filterCase);
  plan.nBlur = nBlur, plan.g = g;
  // The rectangle's size can limit the radius: spread 40 at scale 2 asks for 20, but a rectangle
  // 30 wide allows 15.
  plan.radius = softness::BlurRadius(slots[slot::spread], isPreview ? sData.previewScale : 1, x1 - x0, y1 - y0);
  // The span counts columns from the rectangle's left edge, because the sample pointers start
  // there.
  plan.span = softness::Span{x1 - x0, y1 - y0, xs - x0, ds - x0, n};
  return plan;
}

void PSoftness::TransformTile(int width, int height, int planes, int left, int right, int top, int bottom,
                              uint8_t* src, uint8_t* dst, int srcRowBytes, int dstRowBytes) {
  // The call's own row bytes stay 0 because the two strides travel in the plan, where Transform
  // and Finish read them.
  const Plan plan = PlanOf({width, height, planes, left, right, top, bottom, src, dst, 0}, srcRowBytes, dstRowBytes);
  if (plan.skip) return;
  if (is8bit) Transform<uint8_t>(plan);
  else Transform<uint16_t>(plan);
}

namespace {

// The planes of a call's samples from plane p on, the blur's view of them.
template <class T>
softness::Samples<T> PlanesOf(uint8_t* base, int rowBytes, int planes, int32_t p) {
  // Only the base moves to plane p; the stride stays the full pixel, so the next sample is the
  // same plane of the next pixel.
  return {base + p * int32_t(sizeof(T)), rowBytes, planes};
}

} // namespace

template <class T>
void PSoftness::Transform(const Plan& plan) {
  const SoftnessCall& call = plan.call;
  const int32_t steps = 4 * call.planes;
  // The apply pass, which never cancels, blurs the planes together; the preview one at a time, with
  // its progress.
  const int32_t together = isPreview ? 1 : plan.nBlur;
  // With no plane to blur the step would be 0, but the loop then never starts.
  for (int32_t p = 0; p < plan.nBlur; p += together) {
    int32_t stage = 4 * p;
    // The callback is asked once per row and after each run, far more than four times, so the
    // count is capped. Plane 1 reports 5, 6, 7 and then stays at 8.
    auto cancelled = [&] { return updateProgress(std::min(++stage, 4 * p + 4), steps); };
    const softness::Samples<T> d = PlanesOf<T>(call.dst, plan.dstRowBytes, call.planes, p);
    const softness::Samples<const T> s = PlanesOf<const T>(call.src, plan.srcRowBytes, call.planes, p);
    if (softness::BlurPlanes(d, s, together, plan.span, plan.radius, ctl_array[slot::effect], sData.maxValue,
                             columnScratch, cancelled))
      break;
  }
  Finish<T>(plan, 0, plan.span.n, call.top, call.bottom);
}

// Writes only its own rows of the destination; the source is not needed until the mix in
// BandColumns.
void PSoftness::BandRows(const SoftnessCall& call, int32_t first, int32_t last) {
  const Plan plan = PlanOf(call, call.rowBytes, call.rowBytes);
  if (plan.skip || plan.nBlur <= 0) return;
  auto never = [] { return false; };
  if (is8bit)
    softness::BlurRows(PlanesOf<uint8_t>(call.dst, call.rowBytes, call.planes, 0), plan.nBlur, plan.span, plan.radius,
                       sData.maxValue, first, last, never);
  else
    softness::BlurRows(PlanesOf<uint16_t>(call.dst, call.rowBytes, call.planes, 0), plan.nBlur, plan.span,
                       plan.radius, sData.maxValue, first, last, never);
}

void PSoftness::BandColumns(const SoftnessCall& call, int32_t first, int32_t last, int32_t ownTop, int32_t ownBottom) {
  const Plan plan = PlanOf(call, call.rowBytes, call.rowBytes);
  // Having no plane to blur does not return here, unlike in BandRows, because Finish still has to
  // run.
  if (plan.skip) return;
  // One body serves both sample depths; T cannot be deduced from arguments, hence the explicit
  // operator calls below.
  auto columns = [&]<class T>() {
    if (plan.nBlur > 0)
      softness::BlurColumns(PlanesOf<T>(call.dst, call.rowBytes, call.planes, 0),
                            PlanesOf<const T>(call.src, call.rowBytes, call.planes, 0), plan.nBlur,
                            softness::ColumnsOf(plan.span, first, last), plan.radius, ctl_array[slot::effect],
                            sData.maxValue, columnScratch, [] { return false; });
    Finish<T>(plan, first, last, ownTop, ownBottom);
  };
  if (is8bit) columns.template operator()<uint8_t>();
  else columns.template operator()<uint16_t>();
}

// The stages after the blur, on the processed columns [first, last) (counted among the span's n)
// of rows [top, bottom): the fade and the direction display, the tone stage, the dividing column.
template <class T>
void PSoftness::Finish(const Plan& plan, int32_t first, int32_t last, int32_t top, int32_t bottom) {
  const int32_t* slots = ctl_array;
  const SoftnessCall& call = plan.call;
  const int32_t x0 = call.left, x1 = call.right, y0 = call.top, y1 = call.bottom;
  const int32_t planes = call.planes, W = call.width, H = call.height;
  const int32_t xs = x0 + plan.span.xs, ds = x0 + plan.span.ds, g = plan.g;
  // A band divided into many parts can leave some without columns.
  if (last <= first || bottom <= top) return;
  // The buffers hold `planes` interleaved samples per pixel (the preview's do not record a size).
  const ptrdiff_t pixelBytes = ptrdiff_t(planes) * ptrdiff_t(sizeof(T));
  const int32_t maxValue = sizeof(T) == 1 ? 255 : 32768;
  auto view = [&](uint8_t* base, int rowBytes) {
    tonal::TileView v;
    v.origin = base, v.originX = x0, v.originY = y0, v.rowBytes = rowBytes;
    v.bytesPerPixel = int32_t(pixelBytes), v.is8Bit = sizeof(T) == 1;
    v.bounds = {y0, x0, y1, x1};
    return v;
  };
  const tonal::TileView srcView = view(call.src, plan.srcRowBytes), dstView = view(call.dst, plan.dstRowBytes);
  // A zero side would leave the ramp's divisor 0: no fade without an area to lay it over.
  if (slots[slot::useGraduated] != 0 && g > 0 && W > 0 && H > 0) {
    const int32_t angle = tonal::GradientAngle(slots[slot::direction]);
    // The ramp is laid over the call's full width and height rather than the tile, so neighbouring
    // bands continue the same gradient.
    const tonal::Gradient gradient = tonal::MidpointGradient(angle, W, H, slots[slot::midpoint], slots[slot::contrast],
                                                             tonal::PhotoWeight::None);
    tonal::TransformerRandom random(*this);
    // The third column value is the distance from a source column to its destination, which is 0
    // except in split mode 4.
    tonal::ApplyGradient(gradient, tonal::DepthFactsFor(sizeof(T) == 1 ? 1.0 : tonal::kSixteenBitScale), srcView,
                         dstView, {xs + first, xs + last, ds - xs}, top, bottom, g, random);
    if (isPreview && slots[slot::showDirection] != 0)
      tonal::DrawDirectionLine(dstView, angle, x0, x1, y0, y1, g, tonal::LineStyle::Solid, maxValue);
  }

  const int32_t L = slots[slot::lights], M = slots[slot::midtones], D = slots[slot::darks];
  // With all three weights at 100 the blend would return each destination sample unchanged, so the
  // loop is skipped.
  if (L < 100 || M < 100 || D < 100) {
    // Grey, or too few samples for a luminance: the first plane alone.
    const bool grey = sData.greyLike || planes < 3;
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t i = first; i < last; ++i) {
        const uint8_t* sp = srcView.Pixel(xs + i, y);
        uint8_t* dp = dstView.Pixel(ds + i, y);
        auto sample = [&](const uint8_t* px, int32_t c) { return tonal::TileView::ReadSample(px, c, sizeof(T) == 1); };
        // The factors add up to 255, so white keeps its full value; at 32768 the sum is 8355840,
        // well within 32 bits.
        const int32_t v = grey ? sample(sp, 0)
                               : int32_t((76 * sample(sp, 0) + 150 * sample(sp, 1) + 29 * sample(sp, 2)) / 255.0);
        // The weight follows the source's tone, not the blurred one, so blurring cannot shift a
        // pixel into another tone range.
        const double w = softness::ToneWeight(L, M, D, v, maxValue);
        for (int32_t c = 0; c < (grey ? 1 : 3); ++c)
          tonal::TileView::WriteSample(dp, c, sizeof(T) == 1, softness::ToneBlend(sample(dp, c), sample(sp, c), w, maxValue));
      }
  }

  // Drawn last, so that no earlier stage can blend over the line.
  if (isPreview && (plan.split == 2 || plan.split == 3 || plan.split == 4))
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t c = 0; c < g; ++c) dstView.Set(plan.xm, y, c, 0);
}
