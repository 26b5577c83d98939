/*
 * Piecewise-linear gain over the luminance: the constructor scales the anchors to the pass's depth
 * once, then At finds the segment holding Y and blends the two zones at its ends.
 */
#include "PluginsCommon/Tonal/ZoneGain.h"

namespace tonal {

FiveZoneGain::FiveZoneGain(const ZoneAmounts& amounts, const DepthFacts& depth)
    : amounts_(amounts), M_(depth.top), Mh_(depth.half), dark_(60 * depth.scale), middle_(depth.top / 2),
      light_(200 * depth.scale) {}

double FiveZoneGain::At(double Y) const {
  const ZoneAmounts& z = amounts_;
  // In 8-bit, Y = 30 adds half of blacks and half of darks.
  if (Y <= dark_) return z.base + z.blacks * (dark_ - Y) / dark_ + z.darks * Y / dark_;
  // Mh - 60 s, not M / 2 - 60 s: 67 rather than 67.5 in 8-bit images.
  if (Y <= middle_) return z.base + z.darks * (middle_ - Y) / (Mh_ - dark_) + z.midtones * (Y - dark_) / (Mh_ - dark_);
  if (Y <= light_)
    return z.base + z.midtones * (light_ - Y) / (light_ - middle_) + z.lights * (Y - middle_) / (light_ - middle_);
  return z.base + z.lights * (M_ - Y) / (M_ - light_) + z.whites * (Y - light_) / (M_ - light_);
}

} // namespace tonal
