/*
 * Turns the settings record into control slots and uses them to filter one tile at a time. The
 * slots must be filled first, because both the tone table's settings and the tile work read from
 * them. Within a tile the order is fixed: TonePass writes the corrected pixels, the optional
 * gradient then works on source and destination together, and a preview finally gets its alerts
 * and overlays. The tone table arrives by pointer in the tile data, and a null or wrongly sized
 * one skips the correction alone.
 */
#include "Plugins/Tonefold/Source/TonefoldPass.h"

#include <algorithm>

#include "PluginsCommon/Tonal/Overlays.h"
#include "PluginsCommon/Tonal/TonalPasses.h"

using tonal::ColumnSpan;
using tonal::DepthFacts;
using tonal::TileCall;
using tonal::TransformerContext;

void FillTonefoldSlots(const Parameters& p, int32_t* slots) {
  FillRowSlots(kParameterRows, p, slots, tonal::PackColor);
}

// The values fill ToneSettings by position, so they must follow the order in which its fields are
// declared. All are int32_t, and two swapped entries would compile without complaint.
tonefold::ToneSettings ToneSettingsOf(const int32_t* slots) {
  return {slots[slot::shadowExposure], slots[slot::underexposure], slots[slot::highlightExposure],
          slots[slot::overexposure], slots[slot::offset], slots[slot::blackpoint], slots[slot::shadowDepth],
          slots[slot::shadowThreshold]};
}

TonefoldTileData MakeTonefoldTileData(int32_t imageMode, const Parameters& params, const int32_t*, bool eightBit,
                                      int32_t bytesPerPixel, double depthScale) {
  return tonal::TileDataOf<TonefoldTileData>(imageMode, params, eightBit, bytesPerPixel, depthScale);
}

namespace {

// Corrects the pixels of one tile call. It keeps references to the tile data, table, call and
// context, so it must not outlive the call that made it.
class TonePass {
 public:
  // data.table is dereferenced here, so the caller has to rule out null first. blackOffset_ uses
  // the same quarter scale as the curve's own offset: 100 at a depth scale of 1 gives 25 levels.
  TonePass(const TonefoldTileData& data, const int32_t* slots, const TileCall& call, TransformerContext& context,
           ColumnSpan columns)
      : data_(data), table_(*data.table), call_(call), context_(context), columns_(columns),
        depth_(tonal::DepthFactsFor(data.depthScale)), effect_(slots[slot::effect] / 100.0),
        mix_(slots[slot::saturation]), blackOffset_(slots[slot::offset] * 0.25 * data.depthScale),
        dither_{5, slots[slot::antiPosterize] / 100.0, slots[slot::antiPosterize] != 0},
        // Colour needs three samples: one- and two-plane tiles take the one-channel path.
        singleChannel_(data.isGreyLike || call.planes < 3) {}

  template <class Sample>
  void Run() {
    tonal::RowProgress* progress = tonal::PreviewProgress(context_);
    for (int32_t y = call_.top; y < call_.bottom; ++y) {
      // Source and destination have separate first columns and pixel sizes, so each pointer
      // advances by its own step.
      const uint8_t* o = call_.src.Pixel(columns_.first, y);
      uint8_t* q = call_.dst.Pixel(columns_.DestinationFirst(), y);
      for (int32_t x = columns_.first; x < columns_.last; ++x) {
        if (singleChannel_)
          OneChannel<Sample>(o, q);
        else
          Colour<Sample>(o, q);
        o += call_.src.bytesPerPixel;
        q += call_.dst.bytesPerPixel;
      }
      if (progress) progress->RowDone(y, call_.bottom);
    }
  }

 private:
  // The luminance is cut, not rounded, to an index: 199.21875 reads entry 199. The dither is added
  // after the lookup, and one draw serves the whole pixel, so the three colour channels share the
  // same noise.
  double NewLuminance(double y) { return table_.Lookup(int32_t(y)) + dither_.Draw(context_.random); }
  // Effect 100 gives exactly 1.0 and returns the corrected value untouched. At effect 25, a
  // corrected 200 over a source of 100 gives 50 + 75 = 125.
  double Mix(double corrected, double source) const {
    return effect_ == 1.0 ? corrected : corrected * effect_ + source * (1 - effect_);
  }

  template <class Sample>
  void Colour(const uint8_t* o, uint8_t* q) {
    const double R = tonal::LoadSample<Sample>(o, 0), G = tonal::LoadSample<Sample>(o, 1),
                 B = tonal::LoadSample<Sample>(o, 2);
    const tonefold::Rgb c = tonefold::RebuildColour(R, G, B, NewLuminance(tonefold::ToneLuminance(R, G, B)), mix_);
    tonal::SaveSample<Sample>(q, 0, tonal::StoreRounded(Mix(c.r, R), depth_.top));
    tonal::SaveSample<Sample>(q, 1, tonal::StoreRounded(Mix(c.g, G), depth_.top));
    tonal::SaveSample<Sample>(q, 2, tonal::StoreRounded(Mix(c.b, B), depth_.top));
    if (data_.isCMYK && call_.planes >= 4) {
      double k = table_.Lookup(tonal::LoadSample<Sample>(o, 3));
      if (blackOffset_ != 0) k = int32_t(k + blackOffset_);
      // The offset can carry the value below 0 or past the top, which an unsigned sample cannot
      // hold: 10 - 25 = -15 is stored as 0.
      tonal::SaveSample<Sample>(q, 3, std::clamp(int32_t(k), 0, depth_.maxValue));
    }
  }

  // Lab comes this way too, because its flag counts as grey-like: sample 0 goes through the table
  // directly, and samples 1 and 2 are moved by the saturation alone.
  template <class Sample>
  void OneChannel(const uint8_t* o, uint8_t* q) {
    const double v = tonal::LoadSample<Sample>(o, 0);
    tonal::SaveSample<Sample>(q, 0, tonal::StoreRounded(Mix(NewLuminance(v), v), depth_.top));
    if (!data_.isLab || call_.planes < 3) return;
    for (int32_t c = 1; c <= 2; ++c) {
      const double ab = tonefold::LabSaturation(tonal::LoadSample<Sample>(o, c), mix_, depth_.top);
      // LabSaturation never returns a negative, so adding 0.5 and cutting rounds to the nearest
      // level: 203.6 becomes 204.
      tonal::SaveSample<Sample>(q, c, int32_t(ab + 0.5));
    }
  }

  const TonefoldTileData& data_;
  const tonefold::ToneTable& table_;
  const TileCall& call_;
  TransformerContext& context_;
  ColumnSpan columns_;
  DepthFacts depth_;
  double effect_;
  tonefold::SaturationMix mix_;
  double blackOffset_;
  tonal::DitherNoise dither_;
  bool singleChannel_;
};

} // namespace

void TransformTonefoldTile(const TonefoldTileData& data, const int32_t* slots, const TileCall& call,
                           TransformerContext& context) {
  const auto [depth, sourceOnly, columns, channels, angle] = tonal::GraduatedTileFrameOf(
      data.depthScale, slots[slot::previewMode], slots[slot::liveUpdate], slots[slot::gradDirection], call, context);

  // A table made for the other depth must not be used. Lookup would stay within bounds, but a
  // 256-entry table would squeeze a 16-bit image into levels 0 to 255.
  if (!sourceOnly && data.table && data.table->Size() == size_t(depth.maxValue) + 1) {
    TonePass pass(data, slots, call, context, columns);
    if (data.is8Bit)
      pass.Run<uint8_t>();
    else
      pass.Run<uint16_t>();
  }
  // With the correction skipped the destination holds the source, and these steps still run.
  if (slots[slot::useGraduated]) {
    const tonal::Gradient gradient = tonal::MidpointGradient(
        angle, call.width, call.height, slots[slot::gradMidpoint], slots[slot::gradContrast],
        slots[slot::photoMode] ? tonal::PhotoWeight::Shadows : tonal::PhotoWeight::None);
    tonal::ApplyGradient(gradient, depth, call.src, call.dst, columns, call.top, call.bottom, channels, context.random);
  }
  // A final render ends here, so no alert, line or histogram can reach the saved image.
  if (!context.isPreview) return;

  static constexpr tonal::Overlay kOverlays[] = {tonal::Overlay::ClipAlerts, tonal::Overlay::DirectionLine,
                                                 tonal::Overlay::SplitDivider, tonal::Overlay::Histogram,
                                                 tonal::Overlay::Dropper};
  tonal::OverlaySettings overlays;
  overlays.previewMode = slots[slot::previewMode];
  // The direction line belongs to the gradient, so its own switch counts only while the gradient
  // is on.
  overlays.showDirection = slots[slot::useGraduated] && slots[slot::showDirection];
  overlays.angle = angle;
  overlays.lineStyle = tonal::LineStyle::AntiAliased;
  // Clipped blacks show white, clipped whites black.
  overlays.alerts = tonal::MakeClipAlerts(slots[slot::blackAlert], slots[slot::whiteAlert], 0xFFFFFF, 0, depth.scale);
  overlays.alerts.edges = tonal::AlertEdges::Strict;
  // The same test as TonePass's singleChannel_; the two should change together.
  overlays.greyAlerts = data.isGreyLike || call.planes < 3;
  overlays.dropperChannels = slots[slot::useGraduated] ? channels : call.planes;
  overlays.histogramChannel = slots[slot::histogramChannel];
  overlays.histogramScale = slots[slot::histogramScale];
  overlays.luminanceDivisor = 255;
  overlays.histogramCtl = kTonefoldHistogramCtl;
  tonal::ApplyOverlays(kOverlays, overlays, data, call, context, columns, channels);
}
