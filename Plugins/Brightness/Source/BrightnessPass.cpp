/*
 * Turns the settings into control slots, derives the image facts of a pass, and brightens one tile
 * at a time. The slots must be filled before MakeTileData, which reads the hue range from them,
 * and the tile call then reads both. For each pixel the main pass takes a luminance, gets a gain
 * in -1..1 for it and moves the channels that fraction of the way to the top value or to zero. The
 * graduated effect follows on the result, and in the preview the overlays come last.
 */
#include "Plugins/Brightness/Source/BrightnessPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PluginsCommon/Tonal/Overlays.h"
#include "PluginsCommon/Tonal/ZoneGain.h"

using tonal::ColumnSpan;
using tonal::TileCall;
using tonal::TransformerContext;
using tonal::DepthFacts;
using tonal::PackColor;
using tonal::TileView;

void FillControlSlots(const Parameters& p, int32_t* slots) { FillRowSlots(kParameterRows, p, slots, PackColor); }

// The hue ends are filled in just when the range is on and the image has hues; RangedColour, which
// reads them, is chosen under the range switch too.
TileData MakeTileData(int32_t imageMode, const Parameters& params, const int32_t* slots, bool eightBit,
                      int32_t bytesPerPixel, double depthScale) {
  auto d = tonal::TileDataOf<TileData>(imageMode, params, eightBit, bytesPerPixel, depthScale);
  const RGBColor& mask = params.maskColor;
  const uint16_t host[3] = {mask.red, mask.green, mask.blue};
  // Kept at the depth of the samples, so that OutsideRange can store the mask without converting
  // it per pixel.
  for (int c = 0; c < 3; ++c) d.maskColor[c] = eightBit ? tonal::HostTo8Bit(host[c]) : host[c];
  if (slots[slot::useColorRange] && !d.IsGreyOrDuotone()) {
    d.rangeFrom = tonal::HueSliderPosition(slots[slot::fromColor], depthScale, d.maxValue);
    d.rangeTo = tonal::HueSliderPosition(slots[slot::toColor], depthScale, d.maxValue);
  }
  return d;
}

namespace {

// The five tonal zones' gain of the sliders, with the anti-posterize noise; set up once per call.
tonal::ZoneAmounts ZoneAmountsOf(const int32_t* slots) {
  tonal::ZoneAmounts z{};
  // Slider 40 gives 0.36 and the full 100 gives 0.9, short of the gain of 1 that would move every
  // channel to the top value.
  z.base = slots[slot::brightness] * 9.0 / 10 / 100;
  z.whites = slots[slot::whites] / 100.0;
  // The zones are lopsided: whites run from -0.25 to 1 and blacks from -1 to 0.25, while lights
  // run from -0.25 to 0.4 and darks from -0.4 to 0.25.
  if (z.whites < 0) z.whites *= 0.25;
  z.lights = slots[slot::lights] / 100.0;
  z.lights *= z.lights < 0 ? 0.25 : 0.4;
  z.midtones = slots[slot::midtones] / 100.0 * 0.33;
  z.darks = slots[slot::darks] / 100.0;
  z.darks *= z.darks <= 0 ? 0.4 : 0.25;
  z.blacks = slots[slot::blacks] / 100.0;
  if (z.blacks > 0) z.blacks *= 0.25;
  return z;
}

// Calling it advances the caller's random source when noise is on, although the operator is const,
// so results then depend on the order in which pixels are visited.
class ZoneGain {
 public:
  ZoneGain(const int32_t* slots, const DepthFacts& depth, tonal::RandomSource& random)
      : random_(random), zones_(ZoneAmountsOf(slots), depth), noiseOn_(slots[slot::antiPosterize] != 0),
        amplitude_(slots[slot::antiPosterize] / 10000.0) {}

  double base() const { return zones_.base(); }

  // The gain for luminance Y, with one draw of noise when anti-posterize is on.
  double operator()(double Y) const {
    double g = zones_.At(Y);
    // At slider 100 the amplitude is 0.01, so a remainder of 300 adds 150 * 0.01 / 1000 = 0.0015
    // to the gain.
    if (noiseOn_) g += (random_.Next() % 301 - 150) * amplitude_ / 1000;
    // The bound keeps a channel within 0..M when it is moved by g; BlackResult relies on it.
    return std::clamp(g, -1.0, 1.0);
  }

 private:
  tonal::RandomSource& random_;
  tonal::FiveZoneGain zones_;
  bool noiseOn_;
  double amplitude_;
};

struct PassSetup {
  DepthFacts depth;
  double k;   // colour keep; above 1 when preservation and |brightness| are both large
  double off; // offset at working depth
};

// The weights are 76, 150 and 29 over 256 and add up to 255/256, so a neutral 255 has a luminance
// of about 254.
double Luminance(double R, double G, double B) { return 0.296875 * R + 0.5859375 * G + 0.11328125 * B; }

// Moves c by the gain, then scales its distance from the luminance target Yp by k: 0 gives grey, 1
// leaves the moved value, more adds saturation. With M = 255, c = 100, g = 0.36, Yp = 143 and k =
// 1.2, moved is 155.8 and the result 158.36 before the offset. It can leave 0..M, so callers must
// bound it.
double ChannelResult(double c, double g, double Yp, const PassSetup& ps) {
  const double M = ps.depth.top;
  const double moved = g >= 0 ? c + (M - c) * g : c + c * g;
  return moved * ps.k + Yp * (1 - ps.k) + ps.off;
}

// The black plate follows the gain alone: no colour keep, no offset.
int32_t BlackResult(int32_t K, double g, double M) {
  // With g in -1..1 and K not negative, Kp cannot drop below 0, so the upper bound is enough.
  const double Kp = g >= 0 ? K + (M - K) * g : K + K * g;
  return int32_t(std::min(Kp, M) + 0.5);
}

// Keeps references to the caller's data, call and context, so it must not outlive the tile call
// that builds it.
class MainPass {
 public:
  MainPass(const TileData& data, const int32_t* slots, const TileCall& call, TransformerContext& context,
           ColumnSpan columns)
      : data_(data), slots_(slots), call_(call), context_(context), columns_(columns),
        setup_{tonal::DepthFactsFor(data.depthScale),
               (slots[slot::preserveColors] + std::abs(double(slots[slot::brightness]))) / 100.0,
               slots[slot::offset] * data.depthScale},
        gain_(slots, setup_.depth, context.random) {}

  template <class Sample>
  void Run() {
    // Tested first, so a colour range left on has no effect on grey or Lab images.
    if (data_.isGreyLike)
      Rows([this](const uint8_t* o, uint8_t* q) { Lightness<Sample>(o, q); });
    else if (slots_[slot::useColorRange])
      Rows([this](const uint8_t* o, uint8_t* q) { RangedColour<Sample>(o, q); });
    else
      Rows([this](const uint8_t* o, uint8_t* q) { Colour<Sample>(o, q); });
  }

 private:
  template <class PixelStep>
  void Rows(PixelStep step) {
    tonal::ForEachPixel(call_, columns_, step, tonal::PreviewProgress(context_));
  }

  // Grey and duotone: the one channel. Lab: the lightness, a kept exactly, b left alone.
  template <class Sample>
  void Lightness(const uint8_t* o, uint8_t* q) {
    const double M = setup_.depth.top;
    const double Y = tonal::LoadSample<Sample>(o, 0);
    const double g = gain_(Y);
    const double Yp = g >= 0 ? Y + (M - Y) * g : Y + Y * g;
    tonal::SaveSample<Sample>(q, 0, tonal::StoreRounded(Yp + setup_.off, M));
    if (data_.isLab) tonal::SaveSample<Sample>(q, 1, tonal::LoadSample<Sample>(o, 1));
  }

  template <class Sample>
  void Colour(const uint8_t* o, uint8_t* q) {
    const double M = setup_.depth.top;
    const int32_t R = tonal::LoadSample<Sample>(o, 0), G = tonal::LoadSample<Sample>(o, 1), B = tonal::LoadSample<Sample>(o, 2);
    const double Y = Luminance(R, G, B);
    const double g = gain_(Y);
    const double Yp = g >= 0 ? Y + (M - Y) * g : Y + Y * g;
    tonal::SaveSample<Sample>(q, 0, tonal::StoreRounded(ChannelResult(R, g, Yp, setup_), M));
    tonal::SaveSample<Sample>(q, 1, tonal::StoreRounded(ChannelResult(G, g, Yp, setup_), M));
    tonal::SaveSample<Sample>(q, 2, tonal::StoreRounded(ChannelResult(B, g, Yp, setup_), M));
    if (data_.isCMYK) tonal::SaveSample<Sample>(q, 3, BlackResult(tonal::LoadSample<Sample>(o, 3), g, M));
  }

  template <class Sample>
  void RangedColour(const uint8_t* o, uint8_t* q) {
    const double M = setup_.depth.top;
    const int32_t c[3] = {tonal::LoadSample<Sample>(o, 0), tonal::LoadSample<Sample>(o, 1), tonal::LoadSample<Sample>(o, 2)};
    const tonal::HueRange range{data_.rangeFrom, data_.rangeTo, slots_[slot::softness], setup_.depth};
    const tonal::RangeWeight w = tonal::ColorRangeWeight(range, tonal::HuePosition(c[0], c[1], c[2], M));
    // Left before the gain is asked for, so these pixels use up no random draw.
    if (!w.inside) {
      OutsideRange<Sample>(o, q);
      return;
    }
    const double Y = Luminance(c[0], c[1], c[2]);
    const double g = gain_(Y);
    const double g0 = gain_.base();
    // The luminance target follows the base gain here, not the zone gain.
    const double Yp = g >= 0 ? Y + (M - Y) * g0 : Y + 0.01 * g0 * Y;
    for (int ch = 0; ch < 3; ++ch) {
      // Bounded before the blend, or an overshoot would leak through: 300 at weight 0.5 over c =
      // 100 would give 200 instead of 177.5.
      const double p = std::clamp(ChannelResult(c[ch], g, Yp, setup_), 0.0, M);
      const double out = c[ch] * (1 - w.weight) + p * w.weight + 0.5;
      // The half for rounding is already in out, so with M = 255 a blend of 254.5 is stored as
      // maxValue.
      tonal::SaveSample<Sample>(q, ch, out <= 0 ? 0 : out >= M ? data_.maxValue : int32_t(out));
    }
    if (data_.isCMYK) tonal::SaveSample<Sample>(q, 3, BlackResult(tonal::LoadSample<Sample>(o, 3), g, M));
  }

  // The mask is a preview aid; the applied image gets the source pixel back, with all its planes.
  template <class Sample>
  void OutsideRange(const uint8_t* o, uint8_t* q) {
    if (!(slots_[slot::maskOutOfRange] && context_.isPreview)) {
      std::memcpy(q, o, size_t(call_.planes) * sizeof(Sample));
      return;
    }
    for (int ch = 0; ch < 3; ++ch) tonal::SaveSample<Sample>(q, ch, data_.maskColor[ch]);
    if (call_.planes == 4) tonal::SaveSample<Sample>(q, 3, data_.maxValue);
  }

  const TileData& data_;
  const int32_t* slots_;
  const TileCall& call_;
  TransformerContext& context_;
  ColumnSpan columns_;
  // Must stay declared before gain_, which is built from setup_.depth: members are initialised in
  // declaration order.
  PassSetup setup_;
  ZoneGain gain_;
};

// Has to follow the main pass, since the gradient is given the source together with the processed
// destination. Overlays are drawn after it, so the effect does not alter them.
void FramingSteps(const TileData& data, const int32_t* slots, const TileCall& call, TransformerContext& context,
                  ColumnSpan columns) {
  const DepthFacts depth = tonal::DepthFactsFor(data.depthScale);
  const int32_t n = tonal::ColourChannels(call.planes, context.filterCase);
  const int32_t angle = tonal::GradientAngle(slots[slot::gradDirection]);

  if (slots[slot::useGraduated]) {
    const tonal::Gradient gradient = tonal::MidpointGradient(
        angle, call.width, call.height, slots[slot::gradMidpoint], slots[slot::gradContrast],
        slots[slot::photoMode] ? tonal::PhotoWeight::ByTone : tonal::PhotoWeight::None);
    tonal::ApplyGradient(gradient, depth, call.src, call.dst, columns, call.top, call.bottom, n, context.random);
  }
  if (!context.isPreview) return;
  static constexpr tonal::Overlay kOverlays[] = {tonal::Overlay::DirectionLine, tonal::Overlay::ClipAlerts,
                                                 tonal::Overlay::SplitDivider, tonal::Overlay::Dropper,
                                                 tonal::Overlay::Histogram};
  tonal::OverlaySettings overlays;
  overlays.previewMode = slots[slot::previewMode];
  // showDirection defaults to on, so the effect's own switch must be tested as well.
  overlays.showDirection = slots[slot::useGraduated] && slots[slot::showDirection];
  overlays.angle = angle;
  overlays.alerts = tonal::MakeClipAlerts(slots[slot::blacksAlert], slots[slot::whitesAlert],
                                          slots[slot::blacksAlertColor], slots[slot::whitesAlertColor], depth.scale);
  overlays.greyAlerts = data.IsGreyOrDuotone();
  overlays.dropperChannels = n;
  overlays.histogramChannel = slots[slot::histogramChannel];
  overlays.histogramScale = slots[slot::histogramScale];
  overlays.luminanceDivisor = 255;
  overlays.histogramCtl = ctlHistogram;
  tonal::ApplyOverlays(kOverlays, overlays, data, call, context, columns, n);
}

} // namespace

void TransformBrightnessTile(const TileData& data, const int32_t* slots, const TileCall& call,
                             TransformerContext& context) {
  // Returns before any pixel or random draw is touched.
  if (tonal::PreviewShowsSourceOnly(context.isPreview, slots[slot::previewMode], slots[slot::liveUpdate])) return;
  const ColumnSpan columns = tonal::ProcessedColumns(context.isPreview, slots[slot::previewMode], call.left, call.right);
  MainPass pass(data, slots, call, context, columns);
  if (data.is8Bit)
    pass.Run<uint8_t>();
  else
    pass.Run<uint16_t>();
  FramingSteps(data, slots, call, context, columns);
}
