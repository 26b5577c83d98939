/*
 * Prepares the factors the header's inline tone steps work with, and converts a zone's pick to the
 * grey at its centre. Slider values become step factors and adjusted sensitivities; the colour
 * filter then weakens some of those sensitivities in place, so AdjustedSensitivities has to run
 * before MakeColourFilter. ZoneConversion chains the steps on one pick, and ZoneShape bends greys
 * inside the range around a centre. The one shared state is the hue table, built on first use and
 * read-only afterwards.
 */
#include "Plugins/Monoforge/Source/MonoforgeTone.h"

#include <algorithm>
#include <cmath>

#include "PluginsCommon/Tonal/ColourSteps.h"
#include "PluginsCommon/Tonal/TonalPasses.h"

namespace monoforge {

ToneFactors::ToneFactors(const ToneControls& t, double kIn, bool singleK) {
  k = singleK ? double(float(kIn)) : kIn;
  M = 255 * k;
  half = M / 2;
  quarter = M / 4;
  c = t.contrast / -100.0;
  lc = t.contrastLights / 100.0;
  e = t.exposure <= 0 ? t.exposure * 80.0 / 133.0 : double(t.exposure);
  e1 = e / (100 * M);
  e4 = e / (400 * M);
  e0 = e / (4 * M);
  // 20 is neutral, and both slopes meet there at 0: 30 gives 70, 10 gives -20. The sign picks the
  // curve in MultigradeStep.
  mPrime = t.multigrade >= 20 ? 7 * (t.multigrade - 20) : 2 * t.multigrade - 40;
  mg = 2.0 * mPrime / (100 * M);
  sh = t.shadow;
  sa = sh / ((half - quarter) * 300);
  sb = sh * 8 / (300 * M);
  hl = -t.highlight;
  // Works out to -balance / 100: a balance of 50 gives -0.5, and 0 gives 0, which leaves v as it
  // is.
  beta = (half - (t.balance + 100) * M / 200) / half;
  balanceOn = t.balance != 0;
  bl = -t.blackLevel;
  gi = singleK ? double(float(t.grayInclude) * float(k)) : t.grayInclude * k;
  // A grey inclusion of 0 would make the factor infinite, and 0 x inf on a black pixel.
  fb = gi > 0 ? bl / (100 * gi) : 0;
  bp = singleK ? double(float(t.blackpoint) * float(k)) : t.blackpoint * k;
}

// Sliders at 0 are not neutral: blue and green get -20, cyan 10, yellow 20. A blue slider of 30
// gives 30 / 3 - 20 = -10.
void AdjustedSensitivities(const int32_t (&s)[7], double (&sens)[7]) {
  const auto third = [](int32_t x) { return x > 0 ? x / 3.0 : double(x); };
  sens[kMagenta] = third(s[kMagenta]);
  sens[kBlue] = third(s[kBlue]) - 20;
  sens[kCyan] = s[kCyan] + 10.0;
  sens[kGreen] = s[kGreen] - 20.0;
  sens[kYellow] = s[kYellow] + 20.0;
  sens[kOrange] = s[kOrange];
  sens[kRed] = s[kRed];
}

namespace {

struct FilterSegment {
  double color[3];
  int first, second;
  double dFirst, dSecond;
};

// The two distances sum to 255 in every segment, sharing one full weight between the neighbouring
// colours. Position 300 gives colour {0, 255, 211}, cyan weighted 211 and green 44. Outside
// -255..1279 the indices are -1, which weigh skips.
FilterSegment SegmentAt(int32_t pos) {
  const double p = pos;
  if (pos >= -255 && pos < 0) return {{-p, 0, 255}, kMagenta, kBlue, -p, p + 255};
  if (pos >= 0 && pos < 256) return {{0, p, 255}, kBlue, kCyan, 255 - p, p};
  if (pos >= 256 && pos < 512) return {{0, 255, 511 - p}, kCyan, kGreen, 511 - p, p - 256};
  // pos - 511 would reach 256 at 767: limited to the channel's top.
  if (pos >= 512 && pos < 768) return {{std::min(p - 511, 255.0), 255, 0}, kGreen, kYellow, 767 - p, p - 512};
  if (pos >= 768 && pos < 1024) return {{255, 1023 - p, 0}, kYellow, kRed, 1023 - p, p - 768};
  if (pos >= 1024 && pos < 1280) return {{255, 0, p - 1024}, kRed, kMagenta, 1279 - p, p - 1024};
  return {{0, 0, 0}, -1, -1, 0, 0};
}

} // namespace

ColourFilter MakeColourFilter(int32_t pos, int32_t strength, double k, double (&sens)[7]) {
  ColourFilter f;
  f.on = true;
  f.strength = std::clamp(strength, 0, 100);
  const double S = f.strength;
  const FilterSegment seg = SegmentAt(pos);
  const auto weigh = [&](int which, double d) {
    if (which < 0) return;
    double& x = sens[which];
    // Scales x by 1 - S * d / 25500: -20 at distance 255 becomes -10 at strength 50 and 0 at
    // strength 100.
    if (x < 0) x = x + (x * S / 100 * d) / -255;
  };
  weigh(seg.first, seg.dFirst);
  weigh(seg.second, seg.dSecond);
  for (int c = 0; c < 3; ++c) f.color[c] = (100 - S) * 255 / 100 + seg.color[c] * S / 100;
  f.luminance = (76 * f.color[0] + 150 * f.color[1] + 29 * f.color[2]) * k / 255;
  return f;
}

void FilterSwatch(const ColourFilter& filter, uint16_t (&rgb)[3]) {
  for (int c = 0; c < 3; ++c) {
    if (!filter.on) {
      rgb[c] = 32768;
      continue;
    }
    const double v = double(float(std::trunc(filter.color[c])) * 128.50197f) + 0.5;
    rgb[c] = uint16_t(std::clamp(v, 0.0, 32768.0));
  }
}

namespace {

// The hue depends only on the truncated differences, which stay within +-100 in 8-bit images: those
// are looked up, the arc tangent taken once for each.
constexpr int32_t kHueReach = 100;

struct HueTable {
  int16_t hue[2 * kHueReach + 1][2 * kHueReach + 1];
  HueTable() {
    for (int32_t b = -kHueReach; b <= kHueReach; ++b)
      for (int32_t r = -kHueReach; r <= kHueReach; ++r)
        hue[b + kHueReach][r + kHueReach] = int16_t(tonal::HueOnCircle(b, r));
  }
};

} // namespace

int32_t SensitivityHue(double Cb, double Cr) {
  static const HueTable table;
  const int32_t b = tonal::TruncatedInt(Cb), r = tonal::TruncatedInt(Cr);
  if (b < -kHueReach || b > kHueReach || r < -kHueReach || r > kHueReach) return tonal::HueOnCircle(b, r);
  return table.hue[b + kHueReach][r + kHueReach];
}

double ZoneConversion(Zone zone, const Pick& p, const ToneFactors& f, const ColourFilter& filter,
                      const double (&sens)[7], bool singleChannel, bool cmyk, bool withSensitivities) {
  double v = singleChannel ? double(p.r) : BaseGrey(p.r, p.g, p.b, filter, f.M);
  if (cmyk) v = v * p.a / f.M;
  if (zone == Zone::B) v = BlackPointStep(v, f);
  v = ContrastStep(v, f, zone != Zone::A);
  v = ExposureStep(v, f);
  v = BlackLevelStep(v, f);
  v = MultigradeStep(v, f);
  v = ShadowZoneStep(v, f);
  v = HighlightStep(v, f);
  v = BalanceStep(v, f);
  if (!singleChannel && withSensitivities) {
    const double Cb = tonal::TruncatedInt(ColourCb(p.r, p.g, p.b));
    const double Cr = tonal::TruncatedInt(ColourCr(p.r, p.g, p.b));
    // Dividing by k brings the chroma to the 8-bit scale, which the fixed divisors of the hue
    // segments expect at every depth.
    v = PushedBySensitivities(v, SensitivityHue(Cb, Cr), std::max(std::fabs(Cb), std::fabs(Cr)) / f.k, sens, f.M);
  }
  return v;
}

// Centre 128 and spread 60 give lo 68, q1 98, mid 128, q3 158, hi 188. Clipping moves the middle
// off the centre: centre 20 gives 0..80 with mid 40.
ZoneShape::ZoneShape(int32_t c, int32_t sp, double M, int32_t contrast, int32_t brightness, int32_t balance) {
  lo = std::max(0.0, double(c) - sp);
  hi = std::min(M, double(c) + sp);
  r = hi - lo;
  hr = r / 2;
  q1 = lo + r / 4;
  mid = lo + hr;
  q3 = lo + 3 * r / 4;
  bA = brightness * hr / 100;
  dB = mid - (hr * balance / 300 + mid);
  cA = contrast;
  balanceOn = balance != 0;
}

double ZoneShape::Apply(double v) const {
  // A zone of no width (spread 0, or a centre outside 0..M) has no middle to shape around.
  if (!(r > 0)) return v;
  // The shift is full at mid and falls to 0 at lo and hi, so the zone joins the greys around it
  // without a jump. The later steps read the shifted v.
  if (balanceOn) v = v >= mid ? v - (hi - v) * dB / (hi - mid) : v - (v - lo) * dB / (mid - lo);
  if (cA != 0) {
    if (v < q1) v += (v - lo) * (v - lo) / (q1 - lo) * cA / -200;
    else if (v < mid) v += (mid - v) * (mid - v) / (mid - q1) * cA / -200;
    else if (v < q3) v += (v - mid) * (v - mid) / (q3 - mid) * cA / 200;
    else v += (hi - v) * (hi - v) / (hi - q3) * cA / 200;
  }
  if (bA != 0) v = v >= mid ? v + (hi - v) * bA / hr : v + (v - lo) * bA / hr;
  return v;
}

} // namespace monoforge
