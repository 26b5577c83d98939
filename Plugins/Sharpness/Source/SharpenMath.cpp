#include "Plugins/Sharpness/Source/SharpenMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sharpness {

int32_t EdgeThreshold(int32_t edgeDetection, float scale) {
  const int32_t t = ((101 - edgeDetection) * 255) / 100;
  const float angle = float(double(t) * std::numbers::pi / 512);
  int32_t v = int32_t(std::sin(angle) * 512.0f);
  v = std::clamp(v, -512, 511);
  return int32_t(double(v) * double(scale) * 0.5);
}

HaloLimits HaloLimitsFor(int32_t method, int32_t fixEdges, int32_t fixBlackEdges, float scale) {
  const double s = scale;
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
  m.softLimit = thresholds ? std::min(depth.maxValue, m.hardLimit + int32_t(softThreshold * s)) : 0;
  m.edgeThreshold = EdgeThreshold(edgeDetection, depth.scale);
  m.halo = HaloLimitsFor(method, fixEdges, fixBlackEdges, depth.scale);
  m.depth = depth;
  return m;
}

Sharpened SharpenPixel(const MethodSettings& m, const Neighbourhood& n, int32_t b) {
  const int32_t mn = std::min({n.v0, n.l, n.u, n.r, n.d});
  const int32_t mx = std::max({n.v0, n.l, n.u, n.r, n.d});
  const int32_t R = mx - mn;
  if (R < m.hardLimit) return {false, false, n.v0};
  const bool isEdge = m.edgeThreshold < 20 * n.v0 - 5 * (n.l + n.r + n.u + n.d);
  const double X = isEdge ? m.edge : m.surface;
  const int32_t M = m.depth.maxValue;
  const int32_t Hf = m.depth.half;
  const int32_t T = m.softLimit;
  const bool soft = R < T;
  const int32_t v0 = n.v0;
  int32_t v = v0;
  auto multiple = [&](int32_t k) { return (k + 1) * v0 - k * b; };
  switch (m.method) {
    case ContrastDamped:
      if (soft) {
        const int32_t k1 = int32_t(R * X / T);
        v = multiple(k1 - (k1 * R) / M);
      } else {
        v = multiple(int32_t(X - R * X / M));
      }
      break;
    case MidContrastPeak: {
      const int32_t a = R < Hf ? R : M - R;
      const double f = (a * X / Hf + X) * 0.5;
      v = multiple(soft ? int32_t(R * f / T) : int32_t(f));
      break;
    }
    case ConstantAmount:
      v = soft ? multiple(int32_t(R * X / T)) : int32_t(v0 * (1 + X) - b * X);
      break;
    case ContrastProportional: {
      const double t = isEdge ? X * R / M : X * R / Hf;
      v = soft ? multiple(int32_t(t * R / T)) : int32_t(v0 * (1 + t) - b * t);
      break;
    }
    default: return {false, false, v0};
  }
  v = std::max(v, mn - m.halo.black);
  v = std::min(v, mx + m.halo.white);
  return {true, isEdge, v};
}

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
  if (Cr == 0) {
    h = Cb < 0 ? 512 : 0;
  } else if (Cb == 0) {
    h = Cr > 0 ? 256 : 768;
  } else {
    const int32_t q = int32_t(double(std::atan(float(Cr) / float(Cb))) / std::numbers::pi * 512);
    if (Cb > 0) h = q;
    else if (Cr > 0) h = q + 512;
    else h = std::max(q - 512, -511);
  }
  return h < 0 ? h + 1024 : h;
}

} // namespace sharpness
