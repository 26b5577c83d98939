/*
 * Turns dialog settings into limits scaled to the image depth and works out the amount, tone-zone
 * weight and hue for single pixels. MethodSettingsFor gathers the limits once per pass, AmountFor
 * converts a local range into a sharpening amount, and AmountTable stores those amounts so that
 * pixels need only a look-up. Most results are cut to whole numbers by casts, so the order of the
 * arithmetic affects the output.
 */
#include "Plugins/Sharpness/Source/SharpenMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sharpness {

int32_t EdgeThreshold(int32_t edgeDetection, float scale) {
  // Integer steps at scale 1: edgeDetection 80 gives t = 53, the sine gives 163, and halving gives
  // 81. A higher setting means a lower threshold, down to 3 at 100.
  const int32_t t = ((101 - edgeDetection) * 255) / 100;
  const float angle = float(double(t) * std::numbers::pi / 512);
  int32_t v = int32_t(std::sin(angle) * 512.0f);
  v = std::clamp(v, -512, 511);
  return int32_t(double(v) * double(scale) * 0.5);
}

HaloLimits HaloLimitsFor(int32_t method, int32_t fixEdges, int32_t fixBlackEdges, float scale) {
  const double s = scale;
  // This method gets much tighter limits: a fix of 80 allows 3 levels of overshoot at scale 1,
  // where the others allow 20. At 100 both forms allow none.
  if (method == ContrastDamped)
    return {int32_t((70 - (fixEdges * 7) / 10) * s * 0.25), int32_t((70 - (fixBlackEdges * 7) / 10) * s * 0.25)};
  return {int32_t((100 - fixEdges) * s), int32_t((100 - fixBlackEdges) * s)};
}

MethodSettings MethodSettingsFor(int32_t method, int32_t sharpenSurface, int32_t sharpenEdge, int32_t fixEdges,
                                 int32_t fixBlackEdges, int32_t edgeDetection, int32_t softThreshold,
                                 int32_t hardThreshold, Depth depth) {
  MethodSettings m;
  m.method = method;
  m.surface = sharpenSurface / 100.0;
  m.edge = sharpenEdge / 100.0;
  const double s = depth.scale;
  // Blur-only shows the blur itself: no threshold applies.
  const bool thresholds = method != BlurOnly;
  m.hardLimit = thresholds ? int32_t(hardThreshold * s) : 0;
  // The soft limit sits on top of the hard one: 10 and 20 give a ramp from 10 to 30. The cap keeps
  // it within the depth, so 200 and 100 end at 255.
  m.softLimit = thresholds ? std::min(depth.maxValue, m.hardLimit + int32_t(softThreshold * s)) : 0;
  m.edgeThreshold = EdgeThreshold(edgeDetection, depth.scale);
  m.halo = HaloLimitsFor(method, fixEdges, fixBlackEdges, depth.scale);
  m.depth = depth;
  return m;
}

Amount AmountFor(const MethodSettings& m, int32_t R, bool isEdge) {
  const double X = isEdge ? m.edge : m.surface;
  const int32_t M = m.depth.maxValue;
  const int32_t Hf = m.depth.half;
  const int32_t T = m.softLimit;
  // Also guards the divisions by T: a range is not negative, so with T = 0 soft is false and T is
  // never a divisor.
  const bool soft = R < T;
  switch (m.method) {
    case ContrastDamped:
      if (soft) {
        const int32_t k1 = int32_t(R * X / T);
        return {false, k1 - (k1 * R) / M, 0};
      }
      // The amount falls as contrast rises and is cut to a whole number: with X = 2 and M = 255 it
      // is 2 at R = 0, 1 at R = 51 and 0 at R = 128.
      return {false, int32_t(X - R * X / M), 0};
    case MidContrastPeak: {
      const int32_t a = R < Hf ? R : M - R;
      // f runs from half of X at either end of the range to about X in the middle: with X = 2, k
      // is 1 at R = 0 and 2 at R = 127.
      const double f = (a * X / Hf + X) * 0.5;
      return {false, soft ? int32_t(R * f / T) : int32_t(f), 0};
    }
    case ConstantAmount:
      return soft ? Amount{false, int32_t(R * X / T), 0} : Amount{true, 0, X};
    case ContrastProportional: {
      // Edges divide by the full range and surfaces by half of it, so equal strengths act about
      // twice as hard on surfaces: X = 2 and R = 51 give 0.4 and 0.8 at 8 bits.
      const double t = isEdge ? X * R / M : X * R / Hf;
      return soft ? Amount{false, int32_t(t * R / T), 0} : Amount{true, 0, t};
    }
    default: return {false, 0, 0};
  }
}

Sharpened SharpenPixel(const MethodSettings& m, const Neighbourhood& n, int32_t b) {
  if (m.method < ContrastDamped || m.method > ContrastProportional) return {false, false, n.v0};
  return SharpenWith(m, n, b, [&](int32_t R, bool isEdge) { return AmountFor(m, R, isEdge); });
}

// Surface amounts fill the first half and edge amounts the second: at 8 bits, R = 10 is found at
// 10 and at 266. For BlurOnly or an unknown method the table stays empty, which sends Sharpen to
// SharpenPixel, and the pixel comes back unchanged.
AmountTable::AmountTable(const MethodSettings& m) : m_(m) {
  if (m.method < ContrastDamped || m.method > ContrastProportional || m.depth.maxValue < 0) return;
  const size_t ranges = size_t(m.depth.maxValue) + 1;
  amounts_.resize(2 * ranges);
  for (int32_t R = 0; R <= m.depth.maxValue; ++R)
    for (const bool isEdge : {false, true}) amounts_[(isEdge ? ranges : 0) + size_t(R)] = AmountFor(m, R, isEdge);
}

// Hard limit, edge threshold and halo do not affect the stored amounts, but Sharpen takes them
// from m_, so they must match too. A new MethodSettings field has to be added here.
bool AmountTable::IsFor(const MethodSettings& m) const {
  return m.method == m_.method && m.surface == m_.surface && m.edge == m_.edge && m.hardLimit == m_.hardLimit &&
         m.softLimit == m_.softLimit && m.edgeThreshold == m_.edgeThreshold && m.halo.white == m_.halo.white &&
         m.halo.black == m_.halo.black && m.depth.scale == m_.depth.scale && m.depth.maxValue == m_.depth.maxValue &&
         m.depth.half == m_.depth.half;
}

// Blends linearly between weights anchored at 0, 51, half, 204 and the maximum, so there is no
// jump at a zone border. At 8 bits, L = 25.5 with blacks 0.5 and darks 1 gives 0.75.
double ZoneWeight(const ZoneWeights& z, double L, const Depth& depth) {
  const double s = depth.scale;
  const double A51 = 51 * s, A204 = 204 * s;
  const double Hf = depth.half, M = depth.maxValue;
  if (L < A51) return (A51 - L) * z.blacks / A51 + L * z.darks / A51;
  if (int32_t(L) < depth.half) return (Hf - L) * z.darks / (Hf - A51) + (L - A51) * z.midtones / (Hf - A51);
  if (L < A204) return (A204 - L) * z.midtones / (A204 - Hf) + (L - Hf) * z.lights / (A204 - Hf);
  return (M - L) * z.lights / (M - A204) + (L - A204) * z.highlights / (M - A204);
}

int32_t HueOf(int32_t Cb, int32_t Cr) {
  int32_t h;
  // The axes are handled apart to avoid dividing by zero; a grey pixel, with both differences 0,
  // gets hue 0.
  if (Cr == 0) {
    h = Cb < 0 ? 512 : 0;
  } else if (Cb == 0) {
    h = Cr > 0 ? 256 : 768;
  } else {
    // The arctangent covers only half a turn, so the signs pick the quadrant: (10, 10) gives 128,
    // (-10, 10) gives 384, (-10, -10) gives 640 and (10, -10) gives 896.
    const int32_t q = int32_t(double(std::atan(float(Cr) / float(Cb))) / std::numbers::pi * 512);
    if (Cb > 0) h = q;
    else if (Cr > 0) h = q + 512;
    else h = std::max(q - 512, -511);
  }
  return h < 0 ? h + 1024 : h;
}

} // namespace sharpness
