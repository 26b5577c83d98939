/*
 * Weighs pixels by brightness, hue and tonal zone, and finishes a colour filter's tile. The band
 * builders turn dialog values into weights that a pixel loop can query; the zone passes then mix
 * the filtered destination back towards the source. FrameColourTile has to follow them, because
 * its preview overlays belong on finished pixels. Tile, columns and context arrive as arguments,
 * and nothing is kept here between calls.
 */
#include "PluginsCommon/Tonal/ColourSteps.h"

#include <algorithm>

namespace tonal {

// Limits 50 and 200 with target 100 and softness 50 give full weight from 75 to 150; at softness
// 100 both ramps meet at the target.
BrightnessBand SoftBrightnessBand(double dark, double light, double target, double softnessPercent) {
  return {dark, dark + (target - dark) * softnessPercent / 100, light - (light - target) * softnessPercent / 100,
          light};
}

namespace {

// A ramp that the band has no room for counts as reached.
double Ramp(double along, double width) { return width > 0 ? along / width : 1.0; }

} // namespace

RangeWeight HueBand::At(double h) const {
  const double F = from, T = to;
  if (F > T) {
    if (h < T || h > F) return {false, 0};
    // The plain band. From 200 to 100 with soft 0.25, r is 25: the weight is 1 from 125 to 175,
    // and hue 190 gets 10 / 25 = 0.4.
    const double r = (F - T) * soft;
    if (h >= T + r && h <= F - r) return {true, 1};
    if (h > F - r) return {true, Ramp(F - h, r)};
    return {true, Ramp(h - T, r)};
  }
  if (F == T) return {true, 1};
  if (h < T && h >= F) return {false, 0};
  // Measures the hue from F around the circle, so the gap is 0..D and the band D..M without a
  // break at 0. With F 50, T 150, M 255 and soft 0.25, hue 40 becomes 245 and gets (255 - 245) /
  // 25 = 0.4.
  double hs = h - F;
  if (hs < 0) hs += M;
  const double D = T - F, r = D * soft;
  if (hs >= D + r && hs <= M - r) return {true, 1};
  if (hs > M - r) return {true, Ramp(M - hs, r)};
  return {true, Ramp(hs - D, r)};
}

double HueSliderPositionAt(int32_t sliderValue, double k) {
  // Slider 128 gives 0, 129 gives 254 k after the wrap, and both 0 and 255 give 128 k.
  const double position = (128 - std::clamp(sliderValue, 0, 255)) * k;
  return position < 0 ? position + 255 * k : position;
}

HueBand SliderHueBand(int32_t fromSlider, int32_t toSlider, int32_t softness, double k) {
  // Dividing by 200 makes each ramp half the ends' distance at softness 100, where the two ramps
  // of a plain band meet in the middle.
  return {HueSliderPositionAt(fromSlider, k), HueSliderPositionAt(toSlider, k), softness / 200.0, 255 * k};
}

// Only an amount below 100 makes the weight active; with all five at 100 or more ApplyFiveZones
// returns without touching a pixel.
FiveZoneWeight::FiveZoneWeight(int32_t highlights, int32_t lights, int32_t midtones, int32_t darks, int32_t blacks,
                               const DepthFacts& depth)
    : wH(highlights / 100.0), wL(lights / 100.0), wM(midtones / 100.0), wD(darks / 100.0), wB(blacks / 100.0),
      k(depth.scale), half(depth.half), M(depth.top),
      active(highlights < 100 || lights < 100 || midtones < 100 || darks < 100 || blacks < 100) {}

// Neighbouring segments share the amount at their common point, so the weight has no jumps. With k
// 1, Blacks 0 and Darks 100, luma 30 gives 0.5.
double FiveZoneWeight::At(double Y) const {
  const double dark = 60 * k, light = 225 * k;
  if (Y <= dark) return ((dark - Y) * wB + Y * wD) / dark;
  if (Y <= half) return ((half - Y) * wD + (Y - dark) * wM) / (half - dark);
  if (Y <= light) return ((light - Y) * wM + (Y - half) * wL) / (light - half);
  return ((M - Y) * wL + (Y - light) * wH) / (M - light);
}

namespace {

// blend(z-or-t of the source pixel, source sample, destination sample) for planes 0..2 of each
// processed pixel, the weight formed once per pixel from the source's luma.
template <class Weight, class Blend>
void BlendZones(const TileCall& call, ColumnSpan columns, double lumaDivisor, Weight weight, Blend blend) {
  const bool eightBit = call.src.is8Bit;
  ForEachPixel(call, columns, [&](const uint8_t* o, uint8_t* q) {
    const int32_t R = TileView::ReadSample(o, 0, eightBit), G = TileView::ReadSample(o, 1, eightBit),
                  B = TileView::ReadSample(o, 2, eightBit);
    // The three factors add up to 255, so 8-bit white comes to 255 with divisor 255 but to about
    // 254 with 256.
    const auto w = weight((76.0 * R + 150.0 * G + 29.0 * B) / lumaDivisor);
    const int32_t source[3] = {R, G, B};
    for (int32_t c = 0; c < 3; ++c)
      TileView::WriteSample(q, c, eightBit, blend(w, source[c], TileView::ReadSample(q, c, eightBit)));
  });
}

} // namespace

void ApplyFiveZones(const FiveZoneWeight& zones, const TileCall& call, ColumnSpan columns, const DepthFacts& depth) {
  if (!zones.Active()) return;
  BlendZones(
      call, columns, 256, [&](double Y) { return zones.At(Y); },
      [&](double z, int32_t s, int32_t d) { return StoreRounded(s * (1 - z) + d * z, depth.top); });
}

void ApplyThreeZones(const ThreeZonePercent& zones, const TileCall& call, ColumnSpan columns,
                     const DepthFacts& depth) {
  if (!zones.Active()) return;
  BlendZones(
      call, columns, 255, [&](double Y) { return zones.At(Y); },
      [&](int32_t t, int32_t s, int32_t d) {
        // t 25, source 100 and destination 200 give 125.
        return StoreRounded((double(t) * d + (100.0 - t) * s) * 0.01, depth.top);
      });
}

// The members of `at` are indices and must lie within slots; the dither width and histogramCtl
// come in as values instead.
ColourFraming FramingFromSlots(const int32_t* slots, const FramingSlots& at, int32_t ditherHalfWidth,
                               int32_t histogramCtl, ReadoutMeasure measure) {
  ColourFraming f;
  f.previewMode = slots[at.previewMode];
  f.graduated = slots[at.graduated] != 0;
  f.direction = slots[at.direction];
  f.midpoint = slots[at.midpoint];
  f.contrast = slots[at.contrast];
  f.photographic = slots[at.photographic] != 0;
  f.showDirection = slots[at.showDirection] != 0;
  f.ditherHalfWidth = ditherHalfWidth;
  f.histogramChannel = slots[at.histogramChannel];
  f.histogramScale = slots[at.histogramScale];
  f.histogramCtl = histogramCtl;
  f.readoutMeasure = measure;
  return f;
}

void FrameColourTile(const ColourFraming& framing, const TileFacts& facts, const TileCall& call,
                     TransformerContext& context, ColumnSpan columns) {
  const DepthFacts depth = DepthFactsFor(facts.depthScale);
  const int32_t channels = ColourChannels(call.planes, context.filterCase);
  const int32_t angle = GradientAngle(WrapDirection(framing.direction));
  if (framing.graduated) {
    // Runs in both passes and ahead of the overlays, so that the effect works on the picture and
    // not on the marks drawn over it.
    Gradient gradient = MidpointGradient(angle, call.width, call.height, framing.midpoint, framing.contrast,
                                         framing.photographic ? PhotoWeight::Shadows : PhotoWeight::None);
    gradient.jitterHalfWidth = framing.ditherHalfWidth;
    ApplyGradient(gradient, depth, call.src, call.dst, columns, call.top, call.bottom, channels, context.random);
  }
  // The final pass ends here, which keeps the overlays out of the rendered picture.
  if (!context.isPreview) return;
  static constexpr Overlay kOrder[] = {Overlay::DirectionLine, Overlay::Dropper, Overlay::SplitDivider};
  OverlaySettings overlays;
  overlays.previewMode = framing.previewMode;
  overlays.showDirection = framing.graduated && framing.showDirection;
  overlays.angle = angle;
  overlays.lineStyle = LineStyle::AntiAliased;
  overlays.dropperChannels = channels;
  overlays.markerArms = MarkerArms::Clamped;
  overlays.readoutMeasure = framing.readoutMeasure;
  ApplyOverlays(kOrder, overlays, facts, call, context, columns, channels);
}

void ShowColourHistogram(const ColourFraming& framing, const TileFacts& facts, const TileCall& call,
                         TransformerContext& context, ColumnSpan columns) {
  if (!context.isPreview) return;
  static constexpr Overlay kHistogram[] = {Overlay::Histogram};
  OverlaySettings overlays;
  overlays.previewMode = framing.previewMode;
  overlays.histogramChannel = framing.histogramChannel;
  overlays.histogramScale = framing.histogramScale;
  overlays.luminanceDivisor = 256;
  overlays.histogramCtl = framing.histogramCtl;
  ApplyOverlays(kHistogram, overlays, facts, call, context, columns, 0);
}

void WriteReadoutSlots(const TileFacts& facts, const ReadoutValues& readout, int32_t* slots) {
  // Other image kinds leave the slots as they were; the fourth value goes to 207, not 203.
  if (!facts.isRGB && !facts.isCMYK) return;
  for (int c = 0; c < 3; ++c) slots[200 + c] = TruncatedInt(readout[size_t(c)]);
  slots[207] = TruncatedInt(readout[3]);
}

} // namespace tonal
