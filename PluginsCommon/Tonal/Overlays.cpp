/*
 * Draws a filter's chosen overlays into the destination tile and the preview pane. ApplyOverlays
 * derives the depth facts, the split column and one histogram request up front, then walks the
 * caller's list and hands each entry to its drawing step. The steps share the destination buffer,
 * so the list order decides which pixels a later step reads or covers.
 */
#include "PluginsCommon/Tonal/Overlays.h"

#include <algorithm>

namespace tonal {

namespace {

void ShowDropper(const OverlaySettings& settings, const TileFacts& facts, const TileCall& call,
                 TransformerContext& context, const DepthFacts& depth) {
  if (facts.dropper.set != 1) return;
  const PickedPoint point = PickedPointInArea(facts.dropper.x, facts.dropper.y, facts.dropper.shown, context.scale,
                                              call.left, call.right, call.top, call.bottom);
  // The read-out samples the destination before the marker is painted into it; the other order
  // could report the cross's own colour instead of the picked pixel.
  context.readout = ShowPickedReadout(KindOf(facts), depth.top, call.src, call.dst, call.planes, point, context.pane,
                                      settings.readoutMeasure, settings.pickedChange);
  const auto marker = settings.markerArms == MarkerArms::Clamped ? DrawClampedDropperMarker : DrawDropperMarker;
  marker(call.dst, point, call.left, call.right, call.top, call.bottom, settings.dropperChannels, depth.maxValue);
}

void ShowResultHistogram(const HistogramRequest& request, const TileCall& call, PreviewPane& pane) {
  const int32_t width = pane.HistogramWidth(request.ctl);
  const int32_t height = pane.HistogramHeight(request.ctl);
  // A pane without a drawable histogram area skips the counting pass too.
  if (width <= 0 || height <= 0) return;
  const HistogramBars bars = CountHistogram(request, call.dst, call.left, call.right, call.top, call.bottom);
  // Five columns are held back on the right: a width of 100 draws 95, and a width of 3 draws 0
  // rather than a negative count.
  DrawHistogram(request, bars, pane, std::max(0, width - 5), height);
}

} // namespace

void ApplyOverlays(std::span<const Overlay> order, const OverlaySettings& settings, const TileFacts& facts,
                   const TileCall& call, TransformerContext& context, ColumnSpan columns, int32_t channels) {
  const DepthFacts depth = DepthFactsFor(facts.depthScale);
  const int32_t mid = SplitMid(call.left, call.right);
  const HistogramRequest histogram{KindOf(facts), settings.histogramChannel, settings.histogramScale,
                                   settings.luminanceDivisor, settings.histogramCtl, settings.luminance601,
                                   settings.histogramValue, settings.histogramByFourth};
  // An empty list draws nothing, and an overlay listed twice is drawn twice. A histogram listed
  // after a step that paints the tile counts the painted pixels as well.
  for (const Overlay overlay : order) {
    switch (overlay) {
      case Overlay::DirectionLine:
        if (settings.showDirection)
          DrawDirectionLine(call.dst, settings.angle, call.left, call.right, call.top, call.bottom, channels,
                            settings.lineStyle, depth.maxValue);
        break;
      case Overlay::ClipAlerts:
        ShowClipAlerts(settings.alerts, settings.greyAlerts, depth, call.dst, columns.DestinationFirst(),
                       columns.DestinationLast(), call.top, call.bottom);
        break;
      case Overlay::SplitDivider:
        if (PreviewHasDivider(true, settings.previewMode))
          DrawSplitDivider(call.dst, mid, call.top, call.bottom, channels);
        break;
      case Overlay::Dropper: ShowDropper(settings, facts, call, context, depth); break;
      case Overlay::Histogram:
        // In mode 4 counting starts at the split column, leaving out the columns to its left.
        ShowHistogram(histogram, call.dst, settings.previewMode == 4 ? mid : columns.first, columns.DestinationLast(),
                      call.top, call.bottom, context.pane);
        break;
      case Overlay::ResultHistogram: ShowResultHistogram(histogram, call, context.pane); break;
    }
  }
}

} // namespace tonal
