/*
 * Brightens an image towards one side and darkens it towards the other, one tile per call.
 * Settings reach the pixel code as control slots, which both pixel passes read when they are
 * built. RelightPass computes pixels from the source and writes the destination; WeightsAndAlerts
 * then reads both and mixes them by tonal zone, so it has to come second. A preview call goes on
 * to draw the overlays over the finished pixels. The passes live for one call, while the random
 * generator and the progress come from the caller's context.
 */
#include "Plugins/Illumination/Source/IlluminationPass.h"

#include <algorithm>
#include <span>

#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/Tonal/Overlays.h"
#include "PluginsCommon/Tonal/TonalPasses.h"

using tonal::ColumnSpan;
using tonal::DepthFacts;
using tonal::TileCall;
using tonal::TransformerContext;

// The direction is written after the rows, which would otherwise put the raw value back into its
// slot: 270 has to arrive as -90.
void FillIlluminationSlots(const Parameters& p, int32_t* slots) {
  FillRowSlots(kParameterRows, p, slots, tonal::PackColor);
  slots[slot::direction] = tonal::WrapDirection(p.direction);
}

// The slots go unused here, because the passes read them on each call.
IlluminationTileData MakeIlluminationTileData(int32_t imageMode, const Parameters& params, const int32_t*,
                                              bool eightBit, int32_t bytesPerPixel, double depthScale) {
  IlluminationTileData d =
      tonal::TileDataOf<IlluminationTileData>(imageMode, params, eightBit, bytesPerPixel, depthScale);
  return d;
}

namespace {

// The planes of one call: what is relit, and where a layer's transparency lies.
struct Planes {
  int32_t colour;
  int32_t transparency; // -1: none
};

// A layer's last plane is its transparency and is not relit: an RGB layer of 4 planes gives colour
// 3 and transparency 3, and flat CMYK gives 4 and -1. In Lab only plane 0 is relit, so a Lab layer
// gives 1 and 3.
Planes PlanesOf(const IlluminationTileData& data, int32_t planes, int32_t filterCase) {
  const bool layer = filtercase::IsLayer(filterCase);
  const int32_t colour = layer ? planes - 1 : planes;
  return {data.isLab ? std::min(1, colour) : colour, layer ? planes - 1 : -1};
}

class RelightPass {
 public:
  // Percentages become fractions, except that raising the exposure reaches 3, so its default of 50
  // gives 1.5. With `transparency` on, the raise-brightness amount drives the fade through a_ and
  // bUp_ stays 0, so it never does both.
  RelightPass(const IlluminationTileData& data, const int32_t* slots, const TileCall& call,
              TransformerContext& context, ColumnSpan columns, Planes planes)
      : call_(call), context_(context), columns_(columns), planes_(planes),
        depth_(tonal::DepthFactsFor(data.depthScale)), M_(depth_.top),
        amplitude_(data.is8Bit ? 2 : 48), angle_(tonal::GradientAngle(slots[slot::direction])),
        c_(slots[slot::contrast] / 100.0), eUp_(slots[slot::raiseExposure] * 3 / 100.0),
        eDown_(slots[slot::reduceExposure] / 100.0),
        bUp_(slots[slot::transparency] ? 0.0 : slots[slot::raiseBrightness] / 100.0),
        bDown_(slots[slot::reduceBrightness] / 100.0), a_(slots[slot::raiseBrightness] / 100.0),
        fades_(slots[slot::transparency] && a_ != 0 && planes.transparency >= 0) {}

  template <class Sample>
  void Run() {
    // The weight is drawn once per pixel and shared by its planes, so the dither does not tint a
    // colour.
    tonal::ForEachPixelAt(
        call_, columns_, [&](const uint8_t* o, uint8_t* q, int32_t x, int32_t y) { Pixel<Sample>(o, q, Weight(x, y)); },
        [&, progress = tonal::PreviewProgress(context_)](int32_t y) {
          if (progress) progress->RowDone(y, call_.bottom);
        });
  }

  // The relighting weight of pixel (x, y): about 0 on the far side to about c on the lit one,
  // dithered by n / M.
  double Weight(int32_t x, int32_t y) {
    // For draws of 0 or more this gives -2..2 at 8 bits and -48..48 at 16. The weight can
    // therefore pass 0 or 1 slightly: at the far end with n = -2 it is -2 / 255.
    const int32_t n = context_.random.Next() % (2 * amplitude_ + 1) - amplitude_;
    const double p = tonal::GradientPosition(angle_, x, y, call_.width, call_.height);
    return (n + p * M_ * c_) * (1 / M_);
  }

  // The four steps on one sample, each skipped when its amount is 0.
  double Relight(double v, double t) const {
    // Each step works on the result of the one before, so their order matters. The exposure steps
    // scale with v * (M - v) and leave pure black and white alone; the brightness steps move those
    // ends too. With v = 128, t = 0.5 and the default amounts 1.5 and 0.5, the first step adds
    // 63.75 * 0.75 and gives 175.8, and the second takes off 13.65 and gives 162.2.
    if (eUp_ != 0) v = v + (M_ - v) * v * (1 / M_) * t * eUp_;
    if (eDown_ != 0) v = v - (1 - t) * v * (M_ - v) * (1 / M_) * eDown_;
    if (bUp_ != 0) v = v + (M_ - v) * t * bUp_;
    if (bDown_ != 0) v = v - (1 - t) * v * bDown_;
    return v;
  }

  // The layer's transparency towards the lit side: opaque up to t = 1 - 1 / (4 (1 - a)), then
  // falling to 0 at t = 1.
  double Opacity(double t) const { return (1 - t) * M_ * (1 - a_) * 4.0; }

 private:
  template <class Sample>
  void Pixel(const uint8_t* o, uint8_t* q, double t) {
    for (int32_t c = 0; c < planes_.colour; ++c)
      tonal::SaveSample<Sample>(q, c, tonal::StoreRounded(Relight(tonal::LoadSample<Sample>(o, c), t), M_));
    // The fade replaces the plane's value and does not read the layer's own transparency. With a =
    // 0.5 and t = 0.75 it stores 0.25 * 0.5 * 4 = half of M.
    if (fades_) tonal::SaveSample<Sample>(q, planes_.transparency, tonal::StoreRounded(Opacity(t), M_));
  }

  const TileCall& call_;
  TransformerContext& context_;
  ColumnSpan columns_;
  Planes planes_;
  // Members are initialised in this order: M_ reads depth_, and fades_ reads a_.
  DepthFacts depth_;
  double M_;
  int32_t amplitude_;
  int32_t angle_;
  double c_, eUp_, eDown_, bUp_, bDown_, a_;
  bool fades_;
};

// The zone weights mixed with the source, and in the preview the clipping alerts on the mix, in
// one pass over the relit pixels.
class WeightsAndAlerts {
 public:
  WeightsAndAlerts(const IlluminationTileData& data, const int32_t* slots, const TileCall& call,
                   TransformerContext& context, ColumnSpan columns, int32_t colourPlanes)
      : call_(call), columns_(columns), depth_(tonal::DepthFactsFor(data.depthScale)), M_(depth_.top),
        half_(data.is8Bit ? 128.0 : 16384.0), lights_(slots[slot::lights]), midtones_(slots[slot::midtones]),
        darks_(slots[slot::darks]), weighted_(lights_ < 100 || midtones_ < 100 || darks_ < 100),
        alerts_(tonal::MakeClipAlerts(context.isPreview && slots[slot::blacksAlert],
                                      context.isPreview && slots[slot::whitesAlert], slots[slot::blacksAlertColor],
                                      slots[slot::whitesAlertColor], data.depthScale)),
        oneChannel_(data.isGreyLike || colourPlanes < 3) {}

  // With the three weights at 100 the mix would return the relit value, so the second pass can be
  // skipped unless an alert is on.
  bool Active() const { return weighted_ || alerts_.blacks || alerts_.whites; }

  template <class Sample>
  void Run() {
    tonal::ForEachPixel(call_, columns_, [&](const uint8_t* o, uint8_t* q) {
      if (oneChannel_)
        OneChannel<Sample>(o, q);
      else
        Colour<Sample>(o, q);
    });
  }

 private:
  // A percentage that runs from darks at 0 through midtones at half_ to lights at M. With darks 0
  // and midtones 100, Y = 64 at 8 bits gives 50. The upper part is also divided by 128 though it
  // spans 127, so Y = 128 with lights 0 gives 99.2.
  double Weight(double Y) const {
    if (Y < half_) return Y * (midtones_ - darks_) * (1 / half_) + darks_;
    return (M_ - Y) * (midtones_ - lights_) * (1 / half_) + lights_;
  }
  double Mix(double relit, double source, double w) const { return (relit * w + source * (100 - w)) * 0.01; }
  template <class Sample>
  void Store(uint8_t* q, int32_t c, double v) const {
    tonal::SaveSample<Sample>(q, c, tonal::StoreRounded(v, M_));
  }

  template <class Sample>
  void Colour(const uint8_t* o, uint8_t* q) const {
    double v[3], s[3];
    for (int32_t c = 0; c < 3; ++c) {
      s[c] = tonal::LoadSample<Sample>(o, c);
      v[c] = tonal::LoadSample<Sample>(q, c);
    }
    if (weighted_) {
      // The zone comes from the source's luma, not the relit one, so relighting a pixel does not
      // move it into another zone.
      const double w = Weight(0.296875 * s[0] + 0.5859375 * s[1] + 0.11328125 * s[2]);
      for (int32_t c = 0; c < 3; ++c) v[c] = Mix(v[c], s[c], w);
    }
    // The factors add up to 255, so white gives L = M. At 8 bits {0, 1, 0} has L = 0.59 and counts
    // as clipped black, while {0, 2, 0} with 1.18 does not.
    const double L = (76 * v[0] + 150 * v[1] + 29 * v[2]) / 255.0;
    if (alerts_.blacks && L < depth_.scale)
      for (int32_t c = 0; c < 3; ++c) v[c] = alerts_.blacksColor[size_t(c)];
    else if (alerts_.whites && L > M_ - depth_.scale)
      for (int32_t c = 0; c < 3; ++c) v[c] = alerts_.whitesColor[size_t(c)];
    for (int32_t c = 0; c < 3; ++c) Store<Sample>(q, c, v[c]);
  }

  template <class Sample>
  void OneChannel(const uint8_t* o, uint8_t* q) const {
    const double s = tonal::LoadSample<Sample>(o, 0);
    double v = tonal::LoadSample<Sample>(q, 0);
    if (weighted_) v = Mix(v, s, Weight(s));
    if (alerts_.blacks && v < depth_.scale)
      v = Grey(alerts_.blacksColor);
    else if (alerts_.whites && v > M_ - depth_.scale)
      v = Grey(alerts_.whitesColor);
    Store<Sample>(q, 0, v);
  }
  // One plane cannot show a colour, so the alert becomes its mean: {255, 255, 0} gives 170.
  static int32_t Grey(const std::array<int32_t, 3>& color) { return (color[0] + color[1] + color[2]) / 3; }

  const TileCall& call_;
  ColumnSpan columns_;
  DepthFacts depth_;
  double M_, half_;
  double lights_, midtones_, darks_;
  bool weighted_;
  tonal::ClipAlerts alerts_;
  bool oneChannel_;
};

template <class Pass>
void RunAtDepth(Pass& pass, bool eightBit) {
  if (eightBit)
    pass.template Run<uint8_t>();
  else
    pass.template Run<uint16_t>();
}

} // namespace

void TransformIlluminationTile(const IlluminationTileData& data, const int32_t* slots, const TileCall& call,
                               TransformerContext& context) {
  const bool sourceOnly =
      tonal::PreviewShowsSourceOnly(context.isPreview, slots[slot::previewMode], slots[slot::liveUpdate]);
  const ColumnSpan columns =
      tonal::ProcessedColumns(context.isPreview, slots[slot::previewMode], call.left, call.right);
  const Planes planes = PlanesOf(data, call.planes, context.filterCase);

  if (!sourceOnly) {
    RelightPass relight(data, slots, call, context, columns, planes);
    RunAtDepth(relight, data.is8Bit);
    WeightsAndAlerts weights(data, slots, call, context, columns, planes.colour);
    if (weights.Active()) RunAtDepth(weights, data.is8Bit);
  }
  // Overlays belong to the preview; a call that writes the image ends here.
  if (!context.isPreview) return;

  // Nothing processed: straight to the histogram, without the divider.
  const bool divider = !sourceOnly && tonal::PreviewHasDivider(true, slots[slot::previewMode]);
  tonal::OverlaySettings overlays;
  overlays.previewMode = slots[slot::previewMode];
  overlays.showDirection = !sourceOnly && slots[slot::showDirection];
  overlays.angle = tonal::GradientAngle(slots[slot::direction]);
  overlays.lineStyle = tonal::LineStyle::AntiAliased;
  overlays.dropperChannels = tonal::ColourChannels(call.planes, context.filterCase);
  overlays.histogramChannel = slots[slot::histogramChannel];
  overlays.histogramScale = slots[slot::histogramScale];
  overlays.luminanceDivisor = 256;
  overlays.histogramCtl = kIlluminationHistogramCtl;
  // The line paints the relit planes, or with a divider the divider's.
  const int32_t channels = divider ? tonal::ColourChannels(call.planes, context.filterCase) : planes.colour;
  // The order counts: a source-only preview skips the first two entries by position, which leaves
  // the histogram and the dropper.
  static constexpr tonal::Overlay kOverlays[] = {tonal::Overlay::SplitDivider, tonal::Overlay::DirectionLine,
                                                 tonal::Overlay::Histogram, tonal::Overlay::Dropper};
  const std::span<const tonal::Overlay> order(kOverlays);
  tonal::ApplyOverlays(sourceOnly ? order.subspan(2) : order, overlays, data, call, context, columns, channels);
}
