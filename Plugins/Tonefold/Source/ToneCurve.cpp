#include "Plugins/Tonefold/Source/ToneCurve.h"

#include <algorithm>
#include <cmath>

namespace tonefold {

namespace {

// The curve's own value of pi; the figures depend on it.
constexpr double kPi = 3.1415926536;

// The constants of one table, from the settings and the depth.
struct Curve {
  Curve(const ToneSettings& t, bool is8bit) {
    const double s = is8bit ? 1.0 : double(128.50197f);
    M = 255.0 * s;
    W = 200.0 * s;
    A = t.shadowExposure / 5.0;
    Dsh = Spread(t.underexposure);
    H = t.highlightExposure / 10.0;
    Dhi = Spread(t.overexposure);
    Off = t.offset * 0.25 * s;
    T = t.shadowThreshold * s;
    Dd = (100.0 - 0.5 * t.shadowDepth) / 100.0;
    B = t.blackpoint * s;
    top = is8bit ? 255 : 32768;
  }

  static double Spread(int32_t exposure) {
    return 1.0 + 100.0 * (1.0 + std::cos(kPi + 0.5 * kPi * (100.0 - 0.9 * exposure) / 100.0));
  }
  double R(double v, double D) const { return 0.01 * 255 / (v / W + D); }
  // A negative z (a negative exposure) would raise a negative base to a fractional power.
  double F(double z) const {
    z = std::max(z, 0.0);
    return std::log(1.0 + z) / std::log(8.0 * std::pow(z / M, kExponent) + 2.0);
  }
  double G(double v) const { return 1.0 + std::sin(kPi + kPi * v / (2.0 * M)); }

  double Entry(int32_t i) const {
    const double x = i;
    double y = x;
    if (A != 0) y = x + F(A * x / M) * R(x, Dsh) * M * G(x);
    if (H != 0) {
      // A lift past the top would leave a negative distance for the pull.
      y = std::clamp(y, 0.0, M);
      const double d = M - y;
      y = M - (d + G(d) * M * R(d, Dhi) * F(H * d / M));
    }
    if (Off != 0) y += Off;
    // A threshold of 0 holds no tones below it.
    if (Dd != 0 && T > 0 && y < T) y = (y - (T - y) * y / T) * (1.0 - Dd) + Dd * y;
    // A black point at or past the top has no range left to stretch.
    if (B != 0 && M - B > 0) y = y - (M - y) * B / (M - B);
    if (!(y >= 0)) return 0;
    return y > M ? top : int32_t(y);
  }

  static inline const double kExponent = std::log(0.9) / std::log(0.5);
  double M, W, A, Dsh, H, Dhi, Off, T, Dd, B;
  int32_t top;
};

} // namespace

int32_t ToneEntry(const ToneSettings& settings, bool is8bit, int32_t level) { return Curve(settings, is8bit).Entry(level); }

bool ToneTable::Update(const ToneSettings& settings, bool is8bit) {
  if (!entries_.empty() && settings == settings_ && is8bit == is8bit_) return false;
  const Curve curve(settings, is8bit);
  std::vector<uint16_t> entries(size_t(curve.top) + 1);
  for (size_t i = 0; i < entries.size(); ++i) entries[i] = uint16_t(curve.Entry(int32_t(i)));
  entries_ = std::move(entries);
  settings_ = settings;
  is8bit_ = is8bit;
  return true;
}

Rgb RebuildColour(double r, double g, double b, double newLuminance, const SaturationMix& mix) {
  const double y = ToneLuminance(r, g, b);
  const double cb = -0.1330532213 * r - 0.2591036415 * g + 0.3921568627 * b;
  const double cr = 0.3921568627 * r - 0.3267973856 * g - 0.0653594771 * b;
  // A black pixel has no ratios: its channels stand in for them.
  const double rr = y > 0 ? r / y : r, gr = y > 0 ? g / y : g, br = y > 0 ? b / y : b;
  const double scaled = newLuminance * mix.ratioShare, k = mix.differenceShare;
  return {rr * scaled + k * (newLuminance + 1.8 * cr), gr * scaled + k * (newLuminance - 0.4453846154 * cb - 0.92 * cr),
          br * scaled + k * (newLuminance + 2.2687179487 * cb)};
}

double LabSaturation(double v, const SaturationMix& mix, double maxLevel) {
  // The encoding's neutral (128 at 8 bits, 16384 at 16), which a grey's a and b sit on.
  const double mid = std::ceil(0.5 * maxLevel);
  double out;
  if (mix.labAmount >= 1.0) {
    // Away from the middle by a share of the distance from it, as the pull below comes nearer: a
    // push by the distance to the ends would move a neutral a or b and tint every grey.
    const double up = mix.labAmount - 1.0;
    out = v < mid ? v - 0.05 * up * (mid - v) : v + 0.05 * up * (v - mid);
  } else {
    const double down = 1.0 - mix.labAmount;
    out = v < mid ? v + 0.05 * down * (mid - v) : v - 0.05 * down * (v - mid);
  }
  // Saturations past 200 would carry the sample out of range.
  return std::clamp(out, 0.0, maxLevel);
}

} // namespace tonefold
