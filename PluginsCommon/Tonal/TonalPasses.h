// The tile steps that frame the main pass of the tonal filters: split preview, colour-range
// weight, graduated effect, direction line, clipping alerts, split divider, dropper marker and
// histogram pane. Each step is a free function over TileViews; a filter runs the ones it needs in
// its own order and passes what differs between filters through the small records below.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

#include "PluginsCommon/Tonal/TonalTypes.h"

namespace tonal {

// ---- Split preview ------------------------------------------------------------------------------

// Processed source columns [first, last); the result of column x goes to column x + shift.
struct ColumnSpan {
  int32_t first;
  int32_t last;
  int32_t shift;
  int32_t DestinationFirst() const { return first + shift; }
  int32_t DestinationLast() const { return last + shift; }
};

inline int32_t SplitMid(int32_t left, int32_t right) { return left + (right - left) / 2; }

// Preview modes: 0 nothing, 1 whole, 2 right half, 3 left half, 4 left half shown on the right.
// The apply pass always processes left to right.
ColumnSpan ProcessedColumns(bool isPreview, int32_t previewMode, int32_t left, int32_t right);
bool PreviewShowsSourceOnly(bool isPreview, int32_t previewMode, bool liveUpdate);
bool PreviewHasDivider(bool isPreview, int32_t previewMode);

// Column mid of rows top..bottom-1 gets 0 in its first `channels` samples.
void DrawSplitDivider(const TileView& dst, int32_t mid, int32_t top, int32_t bottom, int32_t channels);

// ---- Colour range -------------------------------------------------------------------------------

// Position on the hue circle of a colour-range slider value 0..255 (128 is red; the hue runs
// backwards as the value grows), wrapped into 0..maxValue.
int32_t HueSliderPosition(int32_t sliderValue, double s, int32_t maxValue);

// Hue of (R, G, B) as a position 0..M; 0 for greys.
double HuePosition(double R, double G, double B, double M);

// How wide the edge ramps of a range wrapping through position 0 are.
enum class WrapRamp {
  ByEndPositions, // Brightness: chosen from where the two ends lie
  RangeWidth,     // always 0.005 x softness x (to - from)
};

struct HueRange {
  int32_t from;     // F, hue position 0..M
  int32_t to;       // T
  int32_t softness; // percent
  DepthFacts depth;
  WrapRamp wrapRamp = WrapRamp::ByEndPositions;
};

struct RangeWeight {
  bool inside;
  double weight; // 0..1; an inside pixel of weight 0 keeps its source value
};

RangeWeight ColorRangeWeight(const HueRange& range, double huePosition);

// ---- Dither noise --------------------------------------------------------------------------------

// The anti-posterize noise: each draw r gives (r mod (2 halfWidth + 1) - halfWidth) x step. Off, it
// draws nothing, so the generator advances only where the noise is used.
struct DitherNoise {
  int32_t halfWidth = 0;
  double step = 0;
  bool on = false;
  double Draw(RandomSource& random) const { return on ? (random.Next() % (2 * halfWidth + 1) - halfWidth) * step : 0.0; }
};

// ---- The 1024-step hue circle ---------------------------------------------------------------------

// Hue 0..1023 of the colour differences (U, V), each truncated first: 0 on +U (towards blue), 256
// on +V (towards red), 512 on -U, 768 on -V.
int32_t HueOnCircle(double U, double V);

// A range on a scale 0..top with soft edges; from above to wraps through 0 (both ends then lie
// outside). Inside from..low the weight rises, inside high..to it falls.
struct SoftRange {
  double from = 0;
  double to = 0;
  double low = 0;
  double high = 0;
};

// The edges of a range of the given softness (percent) on the scale 0..top.
SoftRange MakeSoftRange(double from, double to, int32_t softness, double top);

RangeWeight SoftRangeWeight(const SoftRange& range, double value);

// A hue range on the circle with its soft edges; from above to wraps through 0.
struct HueCircleRange {
  int32_t from = 0;
  int32_t to = 1023;
  double low = 0;     // inside from..low (or below low when wrapped) the weight rises
  double high = 1023; // inside high..to the weight falls
};

// The edges of a range of the given softness (percent).
HueCircleRange MakeHueCircleRange(int32_t from, int32_t to, int32_t softness);

RangeWeight HueCircleWeight(const HueCircleRange& range, int32_t hue);

// A weight scaled down by chroma (the larger of |U| and |V|) below the threshold, so that greys get
// nothing and weak colours part of the correction.
inline double ChromaScaledWeight(double k, double U, double V, double threshold) {
  const double c = std::max(U < 0 ? -U : U, V < 0 ? -V : V);
  return c < threshold ? k * c / threshold : k;
}

// ---- Graduated effect -----------------------------------------------------------------------------

// a = 180 - direction, degrees. Directions are clamped to -180..180 first, so a stays in 0..360
// and every sector's divisor is positive.
int32_t GradientAngle(int32_t gradDirection);

// A direction from a script or a file brought onto the circle -180..180 the slider shows.
int32_t WrapDirection(int32_t degrees);

// Position 0..1 of pixel (x, y) of a W x H area along the direction a (eight 45-degree sectors).
double GradientPosition(int32_t a, int32_t x, int32_t y, int32_t W, int32_t H);

// How photo mode bends the weight by the source value o.
enum class PhotoWeight {
  None,
  ByTone,     // Brightness: (M - o)/M for o <= Mh, else o/M
  Shadows,    // (M - o)/M for every o
  Highlights, // o/M for every o
};

struct Gradient {
  int32_t angle;           // GradientAngle
  int32_t width, height;   // W and H of the TransformTile call
  double midpointShift;    // Brightness: (gradMidpoint + 40) x 0.005
  double contrast;         // gradContrast / 100
  PhotoWeight photo;
  int32_t jitterHalfWidth; // J: each draw r gives the jitter (r mod (2J + 1)) - J
  double jitterStep = 0.05; // one jitter unit in levels
};

// The gradient of the filters whose midpoint moves in steps of 0.005 with a jitter of 5, from the
// dialog's midpoint (-100..100) and contrast (percent).
inline Gradient MidpointGradient(int32_t angle, int32_t width, int32_t height, int32_t midpoint, int32_t contrast,
                                 PhotoWeight photo) {
  return {angle, width, height, (midpoint + 40) * 0.005, contrast / 100.0, photo, 5};
}

// Weight t of the processed value for a pixel at position p with source value o and draw r.
double GradientWeight(const Gradient& gradient, const DepthFacts& depth, double p, int32_t o, int32_t r);

// Fades the destination of the processed columns towards the source along the gradient, one
// draw per channel value, rows top to bottom, columns left to right, channels 0..channels-1.
// `rowDone` hears of each finished row.
void ApplyGradient(const Gradient& gradient, const DepthFacts& depth, const TileView& src, const TileView& dst,
                   ColumnSpan columns, int32_t top, int32_t bottom, int32_t channels, RandomSource& random,
                   const std::function<void(int32_t row)>& rowDone = {});

// Solid: every pixel of the line gets 1. AntiAliased: its ends and straight or 45-degree lines get
// 1, other slopes darken the two pixels beside the ideal line by their share of it.
enum class LineStyle { Solid, AntiAliased };

// The preview's line from the area's centre towards its edge along a.
void DrawDirectionLine(const TileView& dst, int32_t angle, int32_t left, int32_t right, int32_t top,
                       int32_t bottom, int32_t channels, LineStyle style = LineStyle::Solid, int32_t maxValue = 255);

// ---- Clipping alerts ------------------------------------------------------------------------------

// An 8-bit colour component of a packed colour at working depth, through the host's 16-bit scale.
int32_t AlertComponentAtDepth(int32_t component8, double s);

// Where the alerts begin, as each filter's own rule gives it; s is one level, M the maximum.
enum class AlertEdges {
  TopStepInGrey, // black below s, white above M - s; a one-channel sample is white from M - s on
  Strict,        // black below s, white above M - s, in both forms
  Inclusive,     // black from s down, white from M - s up, in both forms
};

struct ClipAlerts {
  bool blacks = false;
  bool whites = false;
  std::array<int32_t, 3> blacksColor{}; // at working depth
  std::array<int32_t, 3> whitesColor{};
  AlertEdges edges = AlertEdges::TopStepInGrey;
  bool truncatedLuminance = false; // the colour form compares the luminance's integer part
};

// packed = red + 256 green + 65536 blue, 8-bit components.
ClipAlerts MakeClipAlerts(bool blacks, bool whites, int32_t packedBlacks, int32_t packedWhites, double s);

// greyForm: channel 0 against the colours' integer averages; otherwise the luminance
// (76 R + 150 G + 29 B) / 255 of the first three channels against the colours. Edges: `alerts.edges`.
void ShowClipAlerts(const ClipAlerts& alerts, bool greyForm, const DepthFacts& depth, const TileView& dst,
                    int32_t firstColumn, int32_t lastColumn, int32_t top, int32_t bottom);

// ---- Dropper marker -----------------------------------------------------------------------------

struct PickedPoint {
  int32_t x;
  int32_t y;
};

// The picked image point in the coordinates of a preview reduced by `scale`, clamped into the area.
PickedPoint PickedPointInArea(int32_t dropperX, int32_t dropperY, int32_t dropperShown, int32_t scale,
                              int32_t left, int32_t right, int32_t top, int32_t bottom);

// Inverts (maxValue - v) the 14 pixels of each arm of the cross around the point, arms cut at the
// area and at the buffer; the picked pixel itself is left alone.
void DrawDropperMarker(const TileView& dst, PickedPoint point, int32_t left, int32_t right, int32_t top,
                       int32_t bottom, int32_t channels, int32_t maxValue);

// The colour filters' cross: each arm offset is clamped into the area instead, the row arm first,
// so near an edge a pixel may be inverted more than once (twice: back as it was).
void DrawClampedDropperMarker(const TileView& dst, PickedPoint point, int32_t left, int32_t right, int32_t top,
                              int32_t bottom, int32_t channels, int32_t maxValue);

enum class MarkerArms { Cut, Clamped };

// ---- Histogram pane -----------------------------------------------------------------------------

// What a filter with a measure of its own counts in a single black-barred histogram; ByChoice: the
// popup's choice of channels.
enum class HistogramValue {
  ByChoice,
  FirstChannel,  // channel 0
  Luminance,     // (150 G + 76 R + 29 B) / 255
  ChannelMean,   // (R + G + B) / 3
};

struct HistogramRequest {
  ImageKind kind;
  int32_t channelChoice;          // histogramChannel: 0 all three, 1 luminance or first ink, 2..4
  int32_t scale;                  // histogramScale; its magnitude divides the largest count
  int32_t luminanceDivisor = 255; // RGB choice 1: (76 R + 150 G + 29 B) / divisor
  int32_t ctl;                    // the pane's control number, passed on to the glue
  bool luminance601 = false;      // RGB choice 1 instead: 0.299 R + 0.587 G + 0.114 B, truncated
  HistogramValue value = HistogramValue::ByChoice;
  bool weighByFourth = false; // the measure times channel 3 / M (CMYK), truncated
};

// Rescaled counts 0..150 (the bar height) per bin, for one channel or three.
struct HistogramBars {
  bool threeChannel = false;
  std::array<std::array<int32_t, 256>, 3> height{};
};

// Counts the destination's columns [firstColumn, lastColumn) of rows top..bottom-1.
HistogramBars CountHistogram(const HistogramRequest& request, const TileView& dst, int32_t firstColumn,
                             int32_t lastColumn, int32_t top, int32_t bottom);

// Draws the bars into a width x height bitmap through the pane.
void DrawHistogram(const HistogramRequest& request, const HistogramBars& bars, PreviewPane& pane, int32_t width,
                   int32_t height);

// Counts and draws into the pane's bitmap; nothing without a bitmap (no dialog).
void ShowHistogram(const HistogramRequest& request, const TileView& dst, int32_t firstColumn, int32_t lastColumn,
                   int32_t top, int32_t bottom, PreviewPane& pane);

} // namespace tonal
