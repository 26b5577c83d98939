// The per-pixel formulas of the Sharpness filter: the edge threshold, the halo limits, the method
// values, the tone-zone weight and the hue of a colour-difference pair.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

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

// How a method sharpens a pixel of local range R: v = (k + 1) v0 - k b, or with `linear`
// v = v0 (1 + t) - b t. It depends on R and the edge test alone.
struct Amount {
  bool linear;
  int32_t k;
  double t;
};
Amount AmountFor(const MethodSettings& m, int32_t R, bool isEdge);

// The method stage of one pixel with blurred value b, the amount from amountOf(R, isEdge).
template <class AmountOf>
inline Sharpened SharpenWith(const MethodSettings& m, const Neighbourhood& n, int32_t b, const AmountOf& amountOf) {
  const int32_t mn = std::min({n.v0, n.l, n.u, n.r, n.d});
  const int32_t mx = std::max({n.v0, n.l, n.u, n.r, n.d});
  const int32_t R = mx - mn;
  if (R < m.hardLimit) return {false, false, n.v0};
  const bool isEdge = m.edgeThreshold < 20 * n.v0 - 5 * (n.l + n.r + n.u + n.d);
  const Amount a = amountOf(R, isEdge);
  const int32_t v0 = n.v0;
  int32_t v = a.linear ? int32_t(v0 * (1 + a.t) - b * a.t) : (a.k + 1) * v0 - a.k * b;
  v = std::max(v, mn - m.halo.black);
  v = std::min(v, mx + m.halo.white);
  return {true, isEdge, v};
}

// Methods 0..3 on one pixel with blurred value b.
Sharpened SharpenPixel(const MethodSettings& m, const Neighbourhood& n, int32_t b);

// The amounts of every local range of a pass, both kinds of pixel, worked out once: the method
// stage then costs a look-up per pixel instead of its divisions, with the same results.
class AmountTable {
public:
  explicit AmountTable(const MethodSettings& m);
  // Made for these settings.
  bool IsFor(const MethodSettings& m) const;
  Sharpened Sharpen(const Neighbourhood& n, int32_t b) const {
    if (amounts_.empty()) return SharpenPixel(m_, n, b);
    const size_t ranges = amounts_.size() / 2;
    return SharpenWith(m_, n, b, [&](int32_t R, bool isEdge) {
      // Samples beyond the depth's maximum (none in a host image) take the formulas.
      return size_t(R) < ranges ? amounts_[(isEdge ? ranges : 0) + size_t(R)] : AmountFor(m_, R, isEdge);
    });
  }

private:
  MethodSettings m_;
  std::vector<Amount> amounts_;
};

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
