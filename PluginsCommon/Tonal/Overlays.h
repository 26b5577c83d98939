// What the preview draws over the processed tile, step by step in the order a filter lists them:
// direction line, clipping alerts, split divider, dropper marker with its read-out, histogram.
#pragma once

#include <cstdint>
#include <span>

#include "PluginsCommon/Tonal/PixelReadout.h"
#include "PluginsCommon/Tonal/TonalPasses.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"

namespace tonal {

enum class Overlay {
  DirectionLine,   // the graduated effect's direction, when shown
  ClipAlerts,      // the alert colours over the processed columns
  SplitDivider,    // the split preview's dividing column
  Dropper,         // the picked point's read-out and its cross
  Histogram,       // of the processed columns (from the middle in preview mode 4)
  ResultHistogram, // of the whole area, its last five bitmap columns blank
};

// The settings the overlays read, from a filter's control slots.
struct OverlaySettings {
  int32_t previewMode = 0;
  bool showDirection = false; // graduated effect on and its direction shown
  int32_t angle = 0;          // GradientAngle
  LineStyle lineStyle = LineStyle::Solid;
  ClipAlerts alerts{};
  bool greyAlerts = false;    // ShowClipAlerts's one-channel form
  int32_t dropperChannels = 0;
  int32_t histogramChannel = 0;
  int32_t histogramScale = 0;
  int32_t luminanceDivisor = 255; // HistogramRequest::luminanceDivisor
  bool luminance601 = false;      // HistogramRequest::luminance601
  int32_t histogramCtl = 0;       // the pane's control number
  HistogramValue histogramValue = HistogramValue::ByChoice;
  bool histogramByFourth = false; // HistogramRequest::weighByFourth
  MarkerArms markerArms = MarkerArms::Cut;
  ReadoutMeasure readoutMeasure = ReadoutMeasure::Luminance;
  LuminanceChange pickedChange = LuminanceChange::FromExact; // how the dropper's read-out forms dL
};

// The overlays of `order`, one after the other; the dropper stores its read-out in the context.
// `channels` is what the line and the divider paint.
void ApplyOverlays(std::span<const Overlay> order, const OverlaySettings& settings, const TileFacts& facts,
                   const TileCall& call, TransformerContext& context, ColumnSpan columns, int32_t channels);

} // namespace tonal
