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

} // namespace tonal
