/*
 * Derives the line runs' coefficients from a blur size by way of radius and q; B is 1 - (b1 + b2 +
 * b3), so a constant line keeps its level.
 */
#include "PluginsCommon/RecursiveGaussian.h"

namespace recursive_gaussian {

int32_t RadiusOf(int32_t blurSize, int32_t scaleFactor) { return blurSize / (scaleFactor > 0 ? scaleFactor : 1); }

double QOfRadius(int32_t r) {
  if (r <= 0) return 0;
  // r = 5 gives 5 / 20 = 0.25.
  if (r <= 5) return double(r) / (100.0 / double(r));
  if (r <= 19) return double(r) / 20.0;
  return double(r - 10) / 10.0;
}

Coefficients SharpnessCoefficients(double q) {
  const double b0 = 2.44413 * q + 1.57825 + 1.4281 * q * q + 0.422205 * q * q * q;
  Coefficients c;
  c.b1 = (2.44413 * q + 2.85619 * q * q + 1.26661 * q * q * q) / b0;
  c.b2 = -(1.4281 * q * q + 1.26661 * q * q * q) / b0;
  c.b3 = 0.422205 * q * q * q / b0;
  c.B = 1 - (c.b1 + c.b2 + c.b3);
  return c;
}

} // namespace recursive_gaussian
