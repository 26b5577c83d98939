// The Skywash tint of one pixel: its position along the gradient, moved by midpoint, contrast and
// tone zones, adds colour one's chroma (full where the position is 1) and colour two's (half at 0,
// none from the middle on) to the pixel's own, its luma kept; the saturation weight blends the
// tinted pixel with the untinted one.
#pragma once

#include <array>
#include <cstdint>

namespace skywash {

// The luma and colour differences of (R, G, B); not an exact pair with Rgb(): a grey v returns as
// 0.99609375 v.
struct Ycc {
  double Y, Cb, Cr;
};
Ycc YccOf(double R, double G, double B);

// The depth constants of a run.
struct Depth {
  double maxValue;
  double inverseMax;
  int32_t ditherRange;
  double darkAnchor, middleAnchor, lightAnchor;
  int32_t middleLevel;
  double colourFactor;
};
Depth DepthOf(bool eightBit);

class Tint {
 public:
  Tint(const int32_t* slots, bool eightBit);

  const Depth& depth() const { return d_; }
  // The weight t 0..1 of a pixel at gradient position p (0..1) with luma Y and dither draw r.
  double Weight(double p, double Y, int32_t r) const;
  // The dither step of a generator draw.
  int32_t Dither(int32_t draw) const { return draw % (2 * d_.ditherRange + 1) - d_.ditherRange; }
  // The output samples of (R, G, B) at weight t, limited to 0..maxValue.
  std::array<int32_t, 3> Apply(double R, double G, double B, const Ycc& c, double t) const;

 private:
  double Zone(double Y) const;

  Depth d_;
  double midpointShift_, contrast_;
  double highlights_, lights_, midtones_, darks_, blacks_;
  double saturated_, unsaturated_;
  bool photographic_, useOne_, useTwo_;
  double U1_, V1_, U2_, V2_;
};

} // namespace skywash
