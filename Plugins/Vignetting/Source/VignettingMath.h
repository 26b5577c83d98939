// The Vignetting filter's radial arithmetic: the centre weight of a distance from the filter
// rectangle's centre, the corner factor beyond the corner start, and the edge and centre steps on
// one sample. Everything in double precision.
#pragma once

#include <cstdint>

namespace vignetting {

// The settings of one pass as the control slots hold them, in percent.
struct RadialSettings {
  int32_t radius = 50, extreme = 0, spread = 0, contrast = 0, diffusion = 50;
  int32_t corners = 50, cornerSize = 40;
  int32_t raiseEdges = 0, lowerEdges = 0, brightenEdges = 0, darkenEdges = 0;
  int32_t raiseCentre = 0, lowerCentre = 0, brightenCentre = 0, darkenCentre = 0;
};

class Radial {
 public:
  // A filter rectangle of width x height; Lab measures from the half-diagonal itself and has no
  // corner term.
  Radial(const RadialSettings& s, int32_t width, int32_t height, double maxValue, bool lab);

  // No radius to measure against (a one-pixel rectangle): every pixel is kept.
  bool Keeps() const { return !(workingRadius_ > 0); }
  double CentreX() const { return cx_; }
  double CentreY() const { return cy_; }
  // The dither of one draw r (0..32767): up to D ten-thousandths either way.
  double Dither(int32_t r) const { return double(int64_t(r) % (2 * int64_t(D_) + 1) - D_) * 0.0001; }
  // The centre weight w: about 1 at the centre, 0 at the working radius, negative beyond.
  double CentreWeight(double dist, double n) const;
  // Whether the corner step acts at this distance, and its factor there.
  bool InCorner(double dist) const { return hasCorner_ && dist > cornerStart_ + 1; }
  double CornerFactor(double dist, double n) const;
  // One sample through the steps; `darken` says whether the two darken steps act on it.
  double Correct(double v, double w, bool corner, double f, bool darken) const;

 private:
  double M_;
  double cx_, cy_;
  double workingRadius_;
  double cornerStrength_, cornerWidth_, cornerStart_;
  bool hasCorner_;
  int32_t D_;
  double s_, c_;
  double aRE_, aLC_, aLE_, aRC_, aBE_, aDC_, aDE_, aBC_;
};

} // namespace vignetting
