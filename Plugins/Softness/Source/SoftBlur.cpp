/*
 * Supplies the arithmetic around the blur: its radius and coefficients beforehand, the tone weight
 * and blend afterwards.
 */
#include "Plugins/Softness/Source/SoftBlur.h"

namespace softness {

int32_t BlurRadius(int32_t spread, int32_t previewScale, int32_t width, int32_t height) {
  int32_t r = std::max(spread, 0) / std::max(previewScale, 1);
  r = std::min({r, width / 2, height / 2});
  return std::max(r, 0);
}

Coefficients CoefficientsFor(int32_t radius) {
  return radius <= 0 ? Coefficients{} : recursive_gaussian::SharpnessCoefficients(double(radius));
}

double ToneWeight(double lights, double midtones, double darks, int32_t v, int32_t maxValue) {
  const int32_t half = int32_t(0.5 * maxValue);
  const double k = 2.0 / maxValue;
  // With darks 0, midtones 100 and maximum 255, a value of 64 weighs about 50.2.
  return v < half ? darks + (midtones - darks) * v * k : lights + (midtones - lights) * (maxValue - v) * k;
}

int32_t ToneBlend(int32_t d, int32_t s, double w, int32_t maxValue) {
  const double out = (d * w + s * (100 - w)) * 0.01 + 0.5;
  // The negated test also turns NaN into 0.
  if (!(out > 0)) return 0;
  return out >= maxValue ? maxValue : int32_t(out);
}

} // namespace softness
