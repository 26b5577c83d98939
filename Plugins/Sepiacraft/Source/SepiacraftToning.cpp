/*
 * Computes the toned colour of a single pixel. The constructor turns the slots into constants
 * scaled to the sample depth, and the const methods only read them. Tone first gets a grey from
 * Grey, adds a tint to each channel, weights that tint by tone, and finally blends the result back
 * towards the grey by the pigment weight. Neutral settings leave flags or factors at values that
 * skip their step.
 */
#include "Plugins/Sepiacraft/Source/SepiacraftToning.h"

#include "Plugins/Sepiacraft/Source/SepiacraftParameters.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

namespace sepiacraft {

Toning::Toning(const int32_t* slots, double maxValue, double scale, bool addFilter, FilterColour filter,
               bool isCMYK)
    : M_(maxValue), H_(0.5 * maxValue), Q_(0.75 * maxValue), T_(maxValue / 10), filter_(filter),
      filterLuma_(filter.Luma()), isCMYK_(isCMYK) {
  const double s = double(float(scale));
  const int32_t v = slots[slot::multigrade];
  // Grade 2.0 (20) gives k = 0 and no curve. The upper side is steeper: 50 gives 210, while 0
  // gives -40.
  const int32_t k = v >= 20 ? 7 * (v - 20) : 2 * v - 40;
  f_ = 2.0 * k / (100 * M_);
  lowGrade_ = k < 0;
  m_ = slots[slot::MIDPOI] * s;
  // 128 x the 16-bit scale is never 128: the 16-bit midpoint shift always runs.
  midpoint_ = m_ != 128.0;
  a_ = slots[slot::CONTRA] / -100.0;
  w_ = slots[slot::CONTRA1] / 100.0;

  const int32_t tint[3] = {slots[slot::CYARED], slots[slot::MAGGRE], slots[slot::YELBLU]};
  if (slots[slot::UseColorPick]) {
    const int32_t packed = slots[slot::ClrP];
    const int32_t p[3] = {packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF};
    const int32_t mean = (p[0] + p[1] + p[2]) / 3;
    const int32_t A = slots[slot::ApplyColorPi];
    // Only the picked colour's deviation from its own mean counts, so a grey pick shifts nothing.
    // (200, 150, 100) at 50 percent adds 25, 0 and -25 before scaling.
    for (int i = 0; i < 3; ++i) offset_[size_t(i)] = ((p[i] - mean) * A / 100.0 + tint[i]) * s;
  } else {
    for (int i = 0; i < 3; ++i) offset_[size_t(i)] = tint[i] * s;
  }

  Lt_ = slots[slot::Lights];
  Md_ = slots[slot::Midtones];
  Dk_ = slots[slot::Darks];
  zones_ = Lt_ != 100 || Md_ != 100 || Dk_ != 100;
  b_ = 1 - slots[slot::Blacks] / 100.0;
  if (b_ < 0) b_ *= 3;
  h_ = 1 - slots[slot::Highlights] / 100.0;

  const int32_t pw = slots[slot::PIGWEI];
  // The pivot P_ runs from near black at -100 to M_ at 100. It divides in Tone, so it is kept at 1
  // or more.
  if (pw < 0) {
    P_ = H_ + pw * H_ / 101;
    if (P_ < 1.0) P_ = 1.0;
  } else {
    P_ = H_ + pw * (M_ - H_) / 100;
  }
  // A filter colour without light (not reachable within the strength's range) falls back to
  // the plain luma rather than dividing by zero.
  addFilter_ = addFilter && filterLuma_ > 0;
}

double Toning::Grey(double R, double G, double B) const {
  double g;
  if (addFilter_)
    g = ((R * filter_.red / 255) * 76 + (G * filter_.green / 255) * 150 + (B * filter_.blue / 255) * 29) / M_ * M_ /
        filterLuma_;
  else
    g = 0.296875 * R + 0.5859375 * G + 0.11328125 * B;

  // Mid-grey and white stay fixed under either curve. Low grades also lift black: grade 0 turns 0
  // into 51 when M_ is 255.
  if (f_ != 0) {
    if (!lowGrade_)
      g = g > H_ ? g + (M_ - g) * (g - H_) * f_ : g - (H_ - g) * g * f_;
    else
      g = g > H_ ? g + (g - H_) * (M_ - g) * f_ : g - (H_ - g) * (H_ - g) * f_;
  }
  // Moves mid-grey H_ to m_ and leaves 0 and M_ in place; both halves meet at m_.
  if (midpoint_) g = g < H_ ? g - (H_ - m_) * g / H_ : g - (M_ - g) * (H_ - m_) / H_;
  if (a_ != 0) g = g - a_ * g * (M_ - g) / Q_;
  if (w_ != 0) g = g + (M_ - g) * w_ * g / Q_;
  return g;
}

std::array<int32_t, 3> Toning::Tone(double R, double G, double B) const {
  const double g = Grey(R, G, B);
  std::array<double, 3> e = offset_;
  if (zones_) {
    // The weight runs linearly from Darks at black through Midtones at H_ to Lights at white.
    const double z = g < H_ ? ((Md_ - Dk_) * g / H_ + Dk_) * 0.01 : ((M_ - g) * (Md_ - Lt_) / H_ + Lt_) * 0.01;
    for (double& x : e) x *= z;
  }
  std::array<double, 3> out{g + e[0], g + e[1], g + e[2]};

  if (g < T_) {
    if (b_ != 0) {
      // Fades in from T_ down to black, where Blacks at 0 takes away the whole unweighted tint and
      // 200 adds three times it.
      const double u = (T_ - g) * b_ / T_;
      for (size_t i = 0; i < 3; ++i) out[i] -= offset_[i] * u;
    }
  } else if (g > 204.0 && h_ != 0) {
    const double u = (g - 204) * h_ / (M_ - 204);
    const std::array<double, 3>& by = h_ > 0 ? e : offset_;
    for (size_t i = 0; i < 3; ++i) out[i] -= by[i] * u;
  }

  // S is the percentage of toned colour kept: 50 at black, 100 at P_, then falling towards white.
  // The grey supplies the rest.
  const double S = g < P_ ? 100 * g / P_ + (P_ - g) * 50 / P_ : (2 * M_ - g) * 100 / (2 * M_ - P_);
  const double G0 = (100 - S) * g;
  if (isCMYK_) out[0] *= 0.85;

  std::array<int32_t, 3> v{};
  for (size_t i = 0; i < 3; ++i) {
    const double x = out[i] > M_ ? M_ : out[i] < 0 ? 0 : out[i];
    v[i] = tonal::StoreRounded((x * S + G0) * 0.01, M_);
  }
  return v;
}

} // namespace sepiacraft
