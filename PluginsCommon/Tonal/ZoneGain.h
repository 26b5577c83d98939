// The gain of the five tonal zones: a base amount plus each zone's own, linear in the luminance
// between the anchors 0, 60 s, M / 2, 200 s and M.
#pragma once

#include "PluginsCommon/Tonal/TonalTypes.h"

namespace tonal {

struct ZoneAmounts {
  double base;
  double blacks;
  double darks;
  double midtones;
  double lights;
  double whites;
};

class FiveZoneGain {
 public:
  FiveZoneGain(const ZoneAmounts& amounts, const DepthFacts& depth);

  double base() const { return amounts_.base; }
  double At(double Y) const;

 private:
  ZoneAmounts amounts_;
  double M_, Mh_;
  double dark_, middle_, light_; // the inner anchors: 60 s, M / 2, 200 s
};

// The three-zone weight in percent: a tent over the brightness v with Darks at black, Midtones
// at the middle and Lights at white. `half` is the integer middle (127 or 16384).
struct ThreeZoneWeight {
  ThreeZoneWeight(double lights, double midtones, double darks, const DepthFacts& depth)
      : lights(lights), midtones(midtones), darks(darks), M(depth.top), half(depth.half), twoOverM(2 / depth.top) {}

  bool Active() const { return lights < 100 || midtones < 100 || darks < 100; }
  double At(double v) const {
    if (int32_t(v) >= half) return (M - v) * (midtones - lights) * twoOverM + lights;
    return v * (midtones - darks) * twoOverM + darks;
  }

  double lights, midtones, darks;
  double M;
  int32_t half;
  double twoOverM;
};

} // namespace tonal
