/*
 * Turns percent settings into factors once, then weighs and corrects single samples with them. A
 * caller checks Keeps before CentreWeight and InCorner before CornerFactor, since both divide by
 * lengths that can be zero. The weights then go into Correct, which does not clamp its result.
 */
#include "Plugins/Vignetting/Source/VignettingMath.h"

#include <cmath>

namespace vignetting {

namespace {

constexpr double kQuarterTurn = 1.5707963268;

} // namespace

Radial::Radial(const RadialSettings& s, int32_t width, int32_t height, double maxValue, bool lab) : M_(maxValue) {
  const int32_t cx = width / 2, cy = height / 2;
  cx_ = cx;
  cy_ = cy;
  const double R = double(int64_t(std::sqrt(double(cx) * cx + double(cy) * cy)));
  // A divisor of 0 or less has no working radius: the pixels are kept.
  const double divisor = double(s.extreme) + 100 - s.radius + 100;
  // At radius 50 and extreme 0 the divisor is 150, so a half-diagonal of 250 gives a working
  // radius of 166.7.
  workingRadius_ = lab ? R : divisor > 0 ? R * 100 / divisor : 0;
  cornerStrength_ = s.corners / 100.0;
  cornerWidth_ = s.cornerSize * R / 150;
  cornerStart_ = R - cornerWidth_;
  hasCorner_ = !lab && cornerStrength_ > 0 && cornerWidth_ > 0;
  D_ = s.diffusion * ((s.darkenCentre >= 1 || s.darkenEdges > 0) ? 2 : 1);
  // Dither takes a draw modulo 2D + 1; with D at 0 that is 1 and the dither is 0.
  if (D_ < 0) D_ = 0;
  s_ = (s.spread + 100) / 200.0;
  c_ = s.contrast / 100.0;
  aRE_ = s.raiseEdges / 200.0;
  aLC_ = s.lowerCentre / 100.0;
  aLE_ = s.lowerEdges / 100.0;
  aRC_ = s.raiseCentre / 100.0;
  aBE_ = s.brightenEdges / 200.0;
  aDC_ = s.darkenCentre * 3 / 500.0;
  aDE_ = s.darkenEdges / 100.0;
  aBC_ = s.brightenCentre / 200.0;
}

// At half the working radius with spread 0, t is the mean of 0.5 and 0.707, about 0.604; contrast
// 100 cubes it to 0.22.
double Radial::CentreWeight(double dist, double n) const {
  const double d = dist / workingRadius_;
  const double t = (1 - d + n) * (1 - s_) + (std::cos(d * kQuarterTurn) + n) * s_;
  return (1 - c_) * t + c_ * t * t * t;
}

// At the half-diagonal the cosine is 0, so the factor reaches half the strength: 0.25 for corners
// at 50.
double Radial::CornerFactor(double dist, double n) const {
  return (1 - std::cos((dist - cornerStart_) * kQuarterTurn / cornerWidth_)) / 2 * cornerStrength_ + n;
}

// Each step works on the previous one's output, so their order changes the result.
double Radial::Correct(double v, double w, bool corner, double f, bool darken) const {
  const double M = M_;
  if (aLC_ != 0) v = v * (1 - aLC_) + aLC_ * v * (1 - (M - v) * w / M);
  if (aLE_ != 0) v = v * (1 - aLE_) + aLE_ * v * ((1 - w) * v / M + w);
  if (aRE_ != 0) v = v * (1 - aRE_) + aRE_ * (v + (M - v) * (1 - w) * v / M);
  if (aRC_ != 0) v = v * (1 - aRC_) + aRC_ * (v + (M - v) * w * v / M);
  // The headroom is ten times M, so bright samples can pass M: 255 at f 0.25 becomes about 298.
  if (corner) v = v * (1 - f) + f * (v + (10 * M - v) * (1 - f) * v / (10 * M));
  if (darken && aDC_ != 0) v = v * (1 - aDC_) + aDC_ * (1 - w) * v;
  if (darken && aDE_ != 0) v = v * (1 - aDE_) + aDE_ * w * v;
  if (aBE_ != 0) v = v * (1 - aBE_) + aBE_ * ((M - v) * (1 - w) + v);
  if (aBC_ != 0) v = v * (1 - aBC_) + aBC_ * ((M - v) * w + v);
  return v;
}

} // namespace vignetting
