// The steps the colour filters (Saturation, Huemend and the ones built on them) run around their
// own pixel maths: the brightness band and the hue band a pixel is weighed by, the tonal zones that
// fade the result back towards the source, and the framing of the tile after the pixel loop
// (graduated effect, direction line, dropper, split line, histogram). What differs between the
// filters (zone form, dither width, the read-out's measure, slot numbers) comes in as settings.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "PluginsCommon/Tonal/Overlays.h"
#include "PluginsCommon/Tonal/TonalPasses.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

namespace tonal {

// A double as an int32 by truncation, limited first: NaN gives 0, values beyond the int32 range
// its ends, so scripted extremes never reach an undefined conversion.
inline int32_t TruncatedInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

// ---- HSL -------------------------------------------------------------------------------------------

// Hue (0..1, 0 red, 1/3 green), saturation and lightness of r, g, b, each nominally 0..1; a grey has
// hue and saturation 0. Values pushed beyond 0..1 are taken as they are, except that a saturation
// whose divisor vanishes (lightness 1 or 0 with a spread) is 0.
struct Hsl {
  double h, s, l;
};

// Inline, as RgbOf below (the standard conversion back, each channel 0..1 for in-range input): the
// colour filters run both for every pixel.
inline Hsl HslOf(double r, double g, double b) {
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double l = (mx + mn) / 2;
  if (mx == mn) return {0, 0, l};
  const double d = mx - mn;
  const double divisor = l < 0.5 ? mx + mn : 2 - mx - mn;
  double h;
  if (r == mx)
    h = (g - b) / d;
  else if (g == mx)
    h = 2 + (b - r) / d;
  else
    h = 4 + (r - g) / d;
  h /= 6;
  if (h < 0) h += 1;
  return {h, divisor != 0 ? d / divisor : 0, l};
}

namespace hsl_detail {

inline double HslChannel(double p, double q, double t) {
  if (t < 0) t += 1;
  else if (t > 1) t -= 1;
  if (6 * t < 1) return p + (q - p) * 6 * t;
  if (2 * t < 1) return q;
  if (3 * t < 2) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

} // namespace hsl_detail

inline void RgbOf(const Hsl& hsl, double (&rgb)[3]) {
  using hsl_detail::HslChannel;
  if (hsl.s == 0) {
    rgb[0] = rgb[1] = rgb[2] = hsl.l;
    return;
  }
  const double l = hsl.l, s = hsl.s;
  const double q = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  const double p = 2 * l - q;
  rgb[0] = HslChannel(p, q, hsl.h + 1.0 / 3);
  rgb[1] = HslChannel(p, q, hsl.h);
  rgb[2] = HslChannel(p, q, hsl.h - 1.0 / 3);
}

// ---- Brightness band ------------------------------------------------------------------------------

// Full weight from `lo` to `hi`, ramps down to the limits `dark` and `light`, nothing outside. A ramp
// of no width (target on a limit, softness 0) is a hard edge: the limit itself has full weight.
struct BrightnessBand {
  double dark = 0, lo = 0, hi = 0, light = 0;

  RangeWeight At(double Y) const {
    if (Y < dark || Y > light) return {false, 0};
    if (Y < lo) return {true, (Y - dark) / (lo - dark)};
    if (Y <= hi) return {true, 1};
    return {true, (light - Y) / (light - hi)};
  }
};

// The band from the dialog's limits and target (working depth) and a softness in percent: the
// ramps take that share of the way from each limit to the target.
BrightnessBand SoftBrightnessBand(double dark, double light, double target, double softnessPercent);

// ---- Hue band ---------------------------------------------------------------------------------------

// A band of hue positions 0..M between the ends `from` (F) and `to` (T), each a slider value's
// position. F > T: the band T..F; F <= T: it wraps through 0 (hues at or above T, or below F);
// F = T: every hue. `soft` is the ramps' share of T - F (F - T for the plain band).
struct HueBand {
  double from = 0, to = 0, soft = 0, M = 255;

  RangeWeight At(double h) const;
};

// The band of two hue sliders (0..255, 128 red, running backwards) at depth scale k, softness in
// percent: ramps of softness / 200 of the ends' distance.
HueBand SliderHueBand(int32_t fromSlider, int32_t toSlider, int32_t softness, double k);

// The position of a hue slider value on the hue circle 0..255 k: (128 - v) k, wrapped once.
double HueSliderPositionAt(int32_t sliderValue, double k);

// ---- Tonal zones ------------------------------------------------------------------------------------

// The five-zone weight: Blacks at 0, Darks at 60 k, Midtones at the integer middle, Lights at 225 k,
// Highlights at M, linear between; percent amounts.
struct FiveZoneWeight {
  FiveZoneWeight(int32_t highlights, int32_t lights, int32_t midtones, int32_t darks, int32_t blacks,
                 const DepthFacts& depth);

  bool Active() const { return active; }
  double At(double Y) const;

  double wH, wL, wM, wD, wB;
  double k, half, M;
  bool active;
};

// The three-zone weight in whole percent: Darks at black through Midtones at the integer middle to
// Lights at white.
struct ThreeZonePercent {
  ThreeZonePercent(int32_t lights, int32_t midtones, int32_t darks, const DepthFacts& depth)
      : lights(lights), midtones(midtones), darks(darks), M(depth.top), half(depth.half) {}

  bool Active() const { return lights <= 99 || midtones <= 99 || darks <= 99; }
  int32_t At(double Y) const {
    if (Y < half) return TruncatedInt(darks + Y * (midtones - darks) / half);
    return TruncatedInt(lights + (M - Y) * (midtones - lights) / half);
  }

  int32_t lights, midtones, darks;
  double M;
  int32_t half;
};

// Planes 0..2 of the processed columns' destination faded back towards the source by the five-zone
// weight of the source luma (76 R + 150 G + 29 B) / 256: src (1 - z) + dst z, rounded and limited.
void ApplyFiveZones(const FiveZoneWeight& zones, const TileCall& call, ColumnSpan columns, const DepthFacts& depth);

// The same by the three-zone percent t of the luma (76 R + 150 G + 29 B) / 255: (t dst + (100 - t)
// src) / 100, rounded and limited.
void ApplyThreeZones(const ThreeZonePercent& zones, const TileCall& call, ColumnSpan columns,
                     const DepthFacts& depth);

// ---- The framing after the pixel loop ----------------------------------------------------------------

// What the framing steps read, from a filter's control slots.
struct ColourFraming {
  int32_t previewMode = 1;
  bool graduated = false;
  int32_t direction = 0; // degrees, wrapped onto -180..180 by the steps
  int32_t midpoint = 0;
  int32_t contrast = 0;
  bool photographic = false;
  bool showDirection = false;
  int32_t ditherHalfWidth = 5; // the graduated dither: (r mod (2n + 1) - n) / 20
  int32_t histogramChannel = 0;
  int32_t histogramScale = 1;
  int32_t histogramCtl = 0;
  ReadoutMeasure readoutMeasure = ReadoutMeasure::Luminance;
};

// Where a filter's control slots hold what the framing reads.
struct FramingSlots {
  int32_t previewMode, graduated, direction, midpoint, contrast, photographic, showDirection, histogramChannel,
      histogramScale;
};

ColourFraming FramingFromSlots(const int32_t* slots, const FramingSlots& at, int32_t ditherHalfWidth,
                               int32_t histogramCtl, ReadoutMeasure measure = ReadoutMeasure::Luminance);

// After the pixel loop (and the zones) of a call that processed: the graduated effect (both passes),
// then in the preview the direction line, the dropper's read-out and marker and the split line.
void FrameColourTile(const ColourFraming& framing, const TileFacts& facts, const TileCall& call,
                     TransformerContext& context, ColumnSpan columns);

// The preview's histogram, last in every preview call (also one that shows the source only).
void ShowColourHistogram(const ColourFraming& framing, const TileFacts& facts, const TileCall& call,
                         TransformerContext& context, ColumnSpan columns);

// The dropper's read-out of a colour image also into the control slots 200-202 and 207, truncated.
void WriteReadoutSlots(const TileFacts& facts, const ReadoutValues& readout, int32_t* slots);

} // namespace tonal
