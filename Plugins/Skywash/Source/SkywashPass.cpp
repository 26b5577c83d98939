/*
 * Tints one tile along the gradient and, in preview runs, draws the overlays and the histogram
 * over the result. TransformSkywashTile turns the slots into one Tint, which TintPixels then
 * applies at the image's sample width. For each pixel, luma, a dither draw and the gradient
 * position give a weight, and the weight gives three output samples. The random generator lives in
 * the shared context, so the order in which pixels are visited decides which draw each one gets.
 */
#include "Plugins/Skywash/Source/SkywashPass.h"

#include "Plugins/Skywash/Source/SkywashTint.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/Tonal/ColourForms.h"
#include "PluginsCommon/Tonal/ColourSteps.h"
#include "PluginsCommon/Tonal/Overlays.h"
#include "PluginsCommon/Tonal/TonalPasses.h"

using tonal::ColumnSpan;
using tonal::TileCall;
using tonal::TransformerContext;

void FillSkywashSlots(const Parameters& p, int32_t* slots) {
  // Each colour slot holds one packed integer, which the tint reads back with red in the lowest
  // byte.
  FillRowSlots(kParameterRows, p, slots, tonal::PackColorClamped);
}

SkywashTileData MakeSkywashTileData(int32_t imageMode, const Parameters& params, const int32_t*, bool eightBit,
                                    int32_t bytesPerPixel, double depthScale) {
  // The slots take no part here; their unnamed parameter keeps the signature that PassFunctions is
  // instantiated with.
  return tonal::TileFactsOf(imageMode, params, eightBit, bytesPerPixel, depthScale);
}

namespace {

template <class Sample>
void TintPixels(const TileCall& call, ColumnSpan columns, int32_t angle, bool copyFourth, const skywash::Tint& tint,
                TransformerContext& context) {
  // May be null, hence the test after each row.
  tonal::RowProgress* progress = tonal::PreviewProgress(context);
  for (int32_t y = call.top; y < call.bottom; ++y) {
    const uint8_t* o = call.src.Pixel(columns.first, y);
    // Source and destination columns can differ: a split preview may draw the left half on the
    // right.
    uint8_t* q = call.dst.Pixel(columns.DestinationFirst(), y);
    for (int32_t x = columns.first; x < columns.last; ++x) {
      const double R = tonal::LoadSample<Sample>(o, 0), G = tonal::LoadSample<Sample>(o, 1),
                   B = tonal::LoadSample<Sample>(o, 2);
      const skywash::Ycc c = skywash::YccOf(R, G, B);
      const int32_t r = tint.Dither(context.random.Next());
      // The position is taken from the source column, so a half drawn elsewhere keeps its own part
      // of the gradient.
      const double p = tonal::GradientPosition(angle, x, y, call.width, call.height);
      const auto v = tint.Apply(R, G, B, c, tint.Weight(p, c.Y, r));
      for (int32_t k = 0; k < 3; ++k) tonal::SaveSample<Sample>(q, k, v[size_t(k)]);
      if (copyFourth) tonal::SaveSample<Sample>(q, 3, tonal::LoadSample<Sample>(o, 3));
      o += call.src.bytesPerPixel;
      q += call.dst.bytesPerPixel;
    }
    if (progress) progress->RowDone(y, call.bottom);
  }
}

} // namespace

void TransformSkywashTile(const SkywashTileData& data, const int32_t* slots, const TileCall& call,
                          TransformerContext& context) {
  // Fewer than three planes carry no colour to tint: such a run is left as it came.
  if (call.planes < 3) return;
  const int32_t previewMode = slots[slot::previewMode];
  const int32_t angle = tonal::GradientAngle(tonal::WrapDirection(slots[slot::direction]));
  const ColumnSpan columns = tonal::ProcessedColumns(context.isPreview, previewMode, call.left, call.right);
  const bool processes = !tonal::PreviewShowsSourceOnly(context.isPreview, previewMode, slots[slot::liveUpdate]);

  if (processes) {
    const skywash::Tint tint(slots, data.is8Bit);
    // In this mode the fourth CMYK plane must travel with its three colours when columns are drawn
    // elsewhere; otherwise the loop leaves that plane unwritten.
    const bool copyFourth = data.isCMYK && context.isPreview && previewMode == 4 && call.planes >= 4;
    if (data.is8Bit)
      TintPixels<uint8_t>(call, columns, angle, copyFourth, tint, context);
    else
      TintPixels<uint16_t>(call, columns, angle, copyFourth, tint, context);
  }
  if (!context.isPreview) return;

  // The marker inverts the lightness only in Lab, and never a layer's transparency; the direction
  // line takes the divider's planes when the divider is drawn.
  const int32_t markerChannels =
      filtercase::IsLayer(context.filterCase) ? call.planes - 1 : (data.isLab ? 1 : call.planes);
  // The first argument can be a plain true because final runs have already returned.
  const bool divider = tonal::PreviewHasDivider(true, previewMode);
  tonal::OverlaySettings overlays;
  overlays.previewMode = previewMode;
  overlays.showDirection = slots[slot::showdirectio] != 0;
  overlays.angle = angle;
  overlays.lineStyle = tonal::LineStyle::AntiAliased;
  overlays.dropperChannels = markerChannels;
  overlays.markerArms = tonal::MarkerArms::Clamped;
  static constexpr tonal::Overlay kAfterTint[] = {tonal::Overlay::Dropper, tonal::Overlay::SplitDivider,
                                                  tonal::Overlay::DirectionLine};
  const int32_t channels = divider ? tonal::ColourChannels(call.planes, context.filterCase) : markerChannels;
  // A preview that shows only the source gets no overlays, but the histogram below is still drawn.
  if (processes) tonal::ApplyOverlays(kAfterTint, overlays, data, call, context, columns, channels);

  tonal::ColourFraming histogram;
  histogram.previewMode = previewMode;
  histogram.histogramChannel = slots[slot::histogramChannel];
  histogram.histogramScale = slots[slot::histogramScale];
  histogram.histogramCtl = kSkywashHistogramCtl;
  tonal::ShowColourHistogram(histogram, data, call, context, columns);
}
