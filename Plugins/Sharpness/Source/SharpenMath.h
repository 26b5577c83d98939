// The per-pixel formulas of the Sharpness filter: the edge threshold, the halo limits, the method
// values, the tone-zone weight and the hue of a colour-difference pair.
#pragma once

#include <cstdint>

namespace sharpness {

// Indexes of the `method` field.
enum Method : int32_t { ContrastDamped = 0, MidContrastPeak = 1, ConstantAmount = 2, ContrastProportional = 3, BlurOnly = 4 };

// The depth of a pass: scale s (1 or the single-precision 16-bit scale), maximum M, half value Hf.
struct Depth {
  float scale;
  int32_t maxValue;
  int32_t half;
};

// Te from edgeDetection 0..100.
int32_t EdgeThreshold(int32_t edgeDetection, float scale);

struct HaloLimits {
  int32_t white; // Kw: how far above the local maximum a result may go
  int32_t black; // Kb: how far below the local minimum
};
HaloLimits HaloLimitsFor(int32_t method, int32_t fixEdges, int32_t fixBlackEdges, float scale);

// What the method stage needs besides the pixel.
struct MethodSettings {
  int32_t method;
  double surface; // S
  double edge;    // E
  int32_t hardLimit; // H
  int32_t softLimit; // T
  int32_t edgeThreshold; // Te
  HaloLimits halo;
  Depth depth;
};

MethodSettings MethodSettingsFor(int32_t method, int32_t sharpenSurface, int32_t sharpenEdge, int32_t fixEdges,
                                 int32_t fixBlackEdges, int32_t edgeDetection, int32_t softThreshold,
                                 int32_t hardThreshold, Depth depth);

struct Neighbourhood {
  int32_t v0, l, r, u, d;
};

struct Sharpened {
  bool sharpened; // false: the local range is below the hard limit
  bool isEdge;
  int32_t value;  // halo-limited; v0 when not sharpened
};

// Methods 0..3 on one pixel with blurred value b.
Sharpened SharpenPixel(const MethodSettings& m, const Neighbourhood& n, int32_t b);

// The weight of the five tone zones at unblurred luminance L (weights as fractions).
struct ZoneWeights {
  double highlights, lights, midtones, darks, blacks;
  bool Active() const { return highlights < 1 || lights < 1 || midtones < 1 || darks < 1 || blacks < 1; }
};
double ZoneWeight(const ZoneWeights& z, double L, const Depth& depth);

// Hue 0..1023 of integer colour differences (a quarter turn is 256).
int32_t HueOf(int32_t Cb, int32_t Cr);

// from <= to: inside from..to; from > to: the range wraps through 0.
inline bool HueInRange(int32_t hue, int32_t from, int32_t to) {
  return from <= to ? (hue >= from && hue <= to) : (hue <= to || hue >= from);
}

} // namespace sharpness
