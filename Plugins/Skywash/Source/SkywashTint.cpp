/*
 * Computes the tint of single pixels in luma and colour differences. The constructor turns the
 * slots into factors and the two colours into chroma once, so the per-pixel calls only do
 * arithmetic. Weight must come first, as its result is the t that Apply uses to scale the added
 * chroma. Both depend on the same Depth, so samples, luma and chroma have to be on that run's
 * scale.
 */
#include "Plugins/Skywash/Source/SkywashTint.h"

#include <algorithm>
#include <cmath>

#include "Plugins/Skywash/Source/SkywashParameters.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

namespace skywash {

// The luma factors add up to 0.99609375 and each chroma row to about 0, so a grey has no chroma:
// 255 white gives Y = 254.004.
Ycc YccOf(double R, double G, double B) {
  return {0.296875 * R + 0.5859375 * G + 0.11328125 * B, -0.1330532213 * R - 0.2591036415 * G + 0.3921568627 * B,
          0.3921568627 * R - 0.3267973856 * G - 0.0653594771 * B};
}

Depth DepthOf(bool eightBit) {
  if (eightBit) return {255.0, 1 / 255.0, 5, 60.0, 127.5, 200.0, 127, 1.0};
  const double f = double(128.50197f);
  // 95 steps, not 96: the 16-bit dither is a little narrower than 5 x the depth scale.
  return {32768.0, 1 / 32768.0, 95, 60 * f, 16384.0, 200 * f, 16384, f};
}

namespace {

// Only the chroma is kept, so a white or grey tint colour adds nothing; factor lifts the 8-bit
// components to the run's range.
void ChromaOf(int32_t packed, double factor, double& U, double& V) {
  const Ycc c = YccOf((packed & 0xFF) * factor, ((packed >> 8) & 0xFF) * factor, ((packed >> 16) & 0xFF) * factor);
  U = c.Cb;
  V = c.Cr;
}

} // namespace

Tint::Tint(const int32_t* slots, bool eightBit)
    : d_(DepthOf(eightBit)),
      // The opposite sign of the other graduated filters: a higher midpoint moves the gradient back.
      midpointShift_((-slots[slot::midpoint] - 40) * 0.005), contrast_(slots[slot::contrast] / 100.0),
      highlights_(slots[slot::highlights] / 100.0), lights_(slots[slot::lights] / 100.0),
      midtones_(slots[slot::midtones] / 100.0), darks_(slots[slot::darks] / 100.0),
      blacks_(slots[slot::blacks] / 100.0), saturated_(slots[slot::saturatedSli] / 100.0),
      unsaturated_(slots[slot::unsaturatedS] / 100.0), photographic_(slots[slot::photographic] != 0),
      useOne_(slots[slot::useColorOne] != 0), useTwo_(slots[slot::useColorTwo] != 0) {
  ChromaOf(slots[slot::colourOne], d_.colourFactor, U1_, V1_);
  ChromaOf(slots[slot::colourTwo], d_.colourFactor, U2_, V2_);
}

// Interpolates linearly between five sliders, set at 0, the three anchors and the maximum. In 8
// bits, Y = 30 with blacks 0.5 and darks -0.4 gives (30 x 0.5 - 30 x 0.4) / 60 = 0.05.
double Tint::Zone(double Y) const {
  if (Y <= d_.darkAnchor) return ((d_.darkAnchor - Y) * blacks_ + Y * darks_) / d_.darkAnchor;
  // Divided by 127 - 60 in 8-bit runs, not 67.5: kept as the filter has always weighted it.
  if (Y <= d_.middleAnchor)
    return ((d_.middleAnchor - Y) * darks_ + (Y - d_.darkAnchor) * midtones_) / (d_.middleLevel - d_.darkAnchor);
  if (Y <= d_.lightAnchor)
    return ((d_.lightAnchor - Y) * midtones_ + (Y - d_.middleAnchor) * lights_) / (d_.lightAnchor - d_.middleAnchor);
  return ((d_.maxValue - Y) * lights_ + (Y - d_.lightAnchor) * highlights_) / (d_.maxValue - d_.lightAnchor);
}

double Tint::Weight(double p, double Y, int32_t r) const {
  double t = (p * d_.maxValue + 0.05 * r) * d_.inverseMax + midpointShift_;
  // Contrast stretches around 0.5: at 100 %, 0.75 becomes 1. The zone is added afterwards, so
  // contrast does not scale it.
  t = t + (t - 0.5) * contrast_;
  t = t + Zone(Y);
  return std::clamp(t, 0.0, 1.0);
}

std::array<int32_t, 3> Tint::Apply(double R, double G, double B, const Ycc& c, double t) const {
  // Pure 8-bit red has Cr = 100, so m = 1 and only the saturated slider counts; a grey has m = 0.
  const double m = std::max(std::fabs(c.Cr), std::fabs(c.Cb)) / (100 * d_.colourFactor);
  // Not limited to 1: a slider at 150 % pushes the result past the tinted pixel, away from the
  // source.
  const double w = (1 - m) * unsaturated_ + m * saturated_;
  const double light = photographic_ ? c.Y * d_.inverseMax : 1.0;
  double Cb = c.Cb, Cr = c.Cr;
  if (useOne_) {
    const double p = t * light;
    Cb += U1_ * p;
    Cr += V1_ * p;
  }
  if (useTwo_) {
    const double q = std::max(0.0, 0.5 - t) * light;
    Cb += U2_ * q;
    Cr += V2_ * q;
  }
  // Untinted 8-bit red at w = 1 gives 75.7 + 1.8 x 100 = 255.7, and green and blue just below 0,
  // so the limiting in StoreRounded is needed.
  const double out[3] = {(c.Y + 1.8 * Cr) * w + R * (1 - w), (c.Y - 0.4453846154 * Cb - 0.92 * Cr) * w + G * (1 - w),
                         (c.Y + 2.2687179487 * Cb) * w + B * (1 - w)};
  return {tonal::StoreRounded(out[0], d_.maxValue), tonal::StoreRounded(out[1], d_.maxValue),
          tonal::StoreRounded(out[2], d_.maxValue)};
}

} // namespace skywash
