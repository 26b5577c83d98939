/*
 * Turns the settings into control slots and per-pass facts, then renders one tile from them. The
 * filter colour is worked out once with the tile data; the other toning controls reach the tile
 * through the slots. Each tile call builds a Toning from both, runs it over the processed columns
 * at 8 or 16 bits, and then applies the graduated effect. Preview overlays are split around that
 * effect, so the order of the steps decides what each overlay sees.
 */
#include "Plugins/Sepiacraft/Source/SepiacraftPass.h"

#include "PluginsCommon/Tonal/ColourForms.h"
#include "PluginsCommon/Tonal/Overlays.h"
#include "PluginsCommon/Tonal/TonalPasses.h"

using tonal::ColumnSpan;
using tonal::DepthFacts;
using tonal::TileCall;
using tonal::TransformerContext;

// ClrP goes into its slot as one packed integer, which Toning takes apart again, low byte first.
void FillSepiacraftSlots(const Parameters& p, int32_t* slots) {
  FillRowSlots(kParameterRows, p, slots, tonal::PackColorClamped);
}

// Color and Strength have no slot, so the filter colour has to be taken from the record here and
// travel with the tile data. With the filter off it is white.
SepiacraftTileData MakeSepiacraftTileData(int32_t imageMode, const Parameters& params, const int32_t*,
                                          bool eightBit, int32_t bytesPerPixel, double depthScale) {
  auto d = tonal::TileDataOf<SepiacraftTileData>(imageMode, params, eightBit, bytesPerPixel, depthScale);
  d.addFilter = params.AddFilter != 0;
  GetColorFromSwatch(params.Color, d.addFilter, params.Strength, d.filter.red, d.filter.green, d.filter.blue);
  return d;
}

namespace {

template <class Sample>
void Tone(const TileCall& call, ColumnSpan columns, const sepiacraft::Toning& toning, tonal::RowProgress* progress) {
  // A fourth plane is not toned, but it is still copied, or the destination would keep whatever it
  // held there.
  const bool copyFourth = call.planes == 4;
  tonal::ForEachPixel(
      call, columns,
      [&](const uint8_t* o, uint8_t* q) {
        const auto v = toning.Tone(tonal::LoadSample<Sample>(o, 0), tonal::LoadSample<Sample>(o, 1),
                                   tonal::LoadSample<Sample>(o, 2));
        for (int32_t c = 0; c < 3; ++c) tonal::SaveSample<Sample>(q, c, v[size_t(c)]);
        if (copyFourth) tonal::SaveSample<Sample>(q, 3, tonal::LoadSample<Sample>(o, 3));
      },
      progress);
}

} // namespace

void TransformSepiacraftTile(const SepiacraftTileData& data, const int32_t* slots, const TileCall& call,
                             TransformerContext& context) {
  // Fewer than three planes carry no colour to tone: such a run is left as it came.
  if (call.planes < 3) return;
  if (tonal::PreviewShowsSourceOnly(context.isPreview, slots[slot::previewMode], slots[slot::liveUpdate])) return;
  const DepthFacts depth = tonal::DepthFactsFor(data.depthScale);
  const ColumnSpan columns =
      tonal::ProcessedColumns(context.isPreview, slots[slot::previewMode], call.left, call.right);
  const int32_t channels = tonal::ColourChannels(call.planes, context.filterCase);
  const int32_t angle = tonal::GradientAngle(tonal::WrapDirection(slots[slot::Direction]));
  const bool graduated = slots[slot::GraduatedEff] != 0;

  // Built once per call, so the slots are read and scaled here and not again for each pixel.
  const sepiacraft::Toning toning(slots, depth.top, data.depthScale, data.addFilter, data.filter, data.isCMYK);
  // The sample type sets the width of each load and store, so it has to agree with the tile's
  // depth.
  if (data.is8Bit)
    Tone<uint8_t>(call, columns, toning, tonal::PreviewProgress(context));
  else
    Tone<uint16_t>(call, columns, toning, tonal::PreviewProgress(context));

  tonal::OverlaySettings overlays;
  overlays.previewMode = slots[slot::previewMode];
  // The direction line appears only while the effect it belongs to is running.
  overlays.showDirection = graduated && slots[slot::ShowDirectio];
  overlays.angle = angle;
  overlays.lineStyle = tonal::LineStyle::AntiAliased;
  overlays.dropperChannels = call.planes;
  overlays.markerArms = tonal::MarkerArms::Clamped;
  overlays.histogramChannel = 0;
  overlays.histogramScale = slots[slot::HistogramZoom];
  overlays.histogramCtl = kSepiacraftHistogramCtl;
  // The dropper reads the toned pixel, before the graduated effect fades it.
  static constexpr tonal::Overlay kBeforeGradient[] = {tonal::Overlay::Dropper};
  static constexpr tonal::Overlay kAfterGradient[] = {tonal::Overlay::DirectionLine, tonal::Overlay::SplitDivider,
                                                      tonal::Overlay::Histogram};
  if (context.isPreview) tonal::ApplyOverlays(kBeforeGradient, overlays, data, call, context, columns, channels);

  // The midpoint slider's -100..100 becomes -0.3..0.7, with 0 at 0.2; the default contrast of 25
  // becomes 5.
  if (graduated) {
    // Contrast / 5: the effect's transition is five times as steep as the slider reads in percent.
    const tonal::Gradient gradient{angle,
                                   call.width,
                                   call.height,
                                   (slots[slot::Midpoint] + 40) * 0.005,
                                   slots[slot::Contrast] / 5.0,
                                   slots[slot::Photomode] ? tonal::PhotoWeight::Shadows : tonal::PhotoWeight::None,
                                   5};
    tonal::ApplyGradient(gradient, depth, call.src, call.dst, columns, call.top, call.bottom, channels, context.random);
  }
  // Drawn last, so that the graduated effect does not fade the line, the divider or the histogram.
  if (context.isPreview) tonal::ApplyOverlays(kAfterGradient, overlays, data, call, context, columns, channels);
}
