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
  mPrime = t.multigrade >= 20 ? 7 * (t.multigrade - 20) : 2 * t.multigrade - 40;
  mg = 2.0 * mPrime / (100 * M);
  sh = t.shadow;
  sa = sh / ((half - quarter) * 300);
  sb = sh * 8 / (300 * M);
  hl = -t.highlight;
  beta = (half - (t.balance + 100) * M / 200) / half;
  balanceOn = t.balance != 0;
  bl = -t.blackLevel;
  gi = singleK ? double(float(t.grayInclude) * float(k)) : t.grayInclude * k;
  // A grey inclusion of 0 would make the factor infinite, and 0 x inf on a black pixel.
  fb = gi > 0 ? bl / (100 * gi) : 0;
  bp = singleK ? double(float(t.blackpoint) * float(k)) : t.blackpoint * k;
}

double ContrastStep(double v, const ToneFactors& f, bool lightsOnResult) {
  if (!f.ContrastActive()) return v;
  const bool darks = v < f.half && f.c != 0;
  if (darks) v -= f.c * v * (f.half - v) / f.half;
  if ((!darks || lightsOnResult) && v > f.half && f.lc != 0) v += (f.M - v) * f.lc * (v - f.half) / f.half;
  return v;
}

double ExposureStep(double v, const ToneFactors& f) {
  if (f.e > 0) {
    const double u = (f.M - v) * v;
    return v + f.e1 * u - f.e4 * u;
  }
  if (f.e < 0) return v * f.e0 + (f.M - v) * v * f.e1 + v;
  return v;
}

double BlackLevelStep(double v, const ToneFactors& f) {
  if (f.bl == 0 || v > f.gi) return v;
  return v + (f.gi - v) * v * f.fb;
}

double MultigradeStep(double v, const ToneFactors& f) {
  if (f.mPrime > 0) return v <= f.half ? v - (f.half - v) * v * f.mg : v + (f.M - v) * (v - f.half) * f.mg;
  if (f.mPrime < 0)
    return v <= f.half ? v - (f.half - v) * (f.half - v) * f.mg : v + (v - f.half) * (f.M - v) * f.mg;
  return v;
}

double ShadowZoneStep(double v, const ToneFactors& f) {
  if (f.sh == 0 || v > f.half) return v;
  return v <= f.quarter ? v + f.quarter * v * f.sb : v + (f.half - v) * v * f.sa;
}

double ShadowPixelStep(double v, const ToneFactors& f) {
  if (f.sh == 0 || v >= f.quarter) return v;
  return v + (f.quarter - v) * v * f.sh / (f.quarter * 100);
}

double HighlightStep(double v, const ToneFactors& f) {
  if (f.hl == 0 || v <= f.half) return v;
  const double eighth = f.M / 8, start = 7 * f.M / 8;
  if (v < start) return v - eighth * f.hl * (v - f.half) / (37.5 * f.M);
  return (v - start) * f.hl * eighth / (12.5 * f.M) + eighth * f.hl / -100 + v;
}

double BalanceStep(double v, const ToneFactors& f) {
  return v < f.half ? v - f.beta * v : v - (f.M - v) * f.beta;
}

double BlackPointStep(double v, const ToneFactors& f) {
  if (f.bp == 0) return v;
  return v - (f.M - v) * f.bp / f.M;
}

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

double BaseGrey(double r, double g, double b, const ColourFilter& filter, double M) {
  const double luma = (76 * r + 150 * g + 29 * b) / 255;
  if (!filter.on || !(filter.luminance > 0)) return luma;
  const double* c = filter.color;
  const double weighted = (c[0] * r / 255 * 76 + c[1] * g / 255 * 150 + c[2] * b / 255 * 29) / 255 * M;
  return weighted / filter.luminance * filter.strength / 100 + (100 - filter.strength) * luma / 100;
}

int32_t SensitivityHue(double Cb, double Cr) { return tonal::HueOnCircle(Cb, Cr); }

namespace {

struct HueSegment {
  int32_t upper;
  int first, second;
  double divisor;
};

// Upper bounds of the segments; each starts above the previous bound (the first at 0).
constexpr HueSegment kHueSegments[] = {
    {200, kBlue, kMagenta, 2000000},   {341, kMagenta, kRed, 1400000},   {426, kRed, kOrange, 850000},
    {512, kOrange, kYellow, 860000},   {683, kYellow, kGreen, 1700000},  {853, kGreen, kCyan, 1700000},
    {1023, kCyan, kBlue, 1700000},
};

double Push(double x, double v, double M) {
  if (x < 0) return x * v;
  if (x > 0) return (M - v) * x;
  return 0;
}

} // namespace

double PushedBySensitivities(double v, int32_t hue, double w, const double (&sens)[7], double M) {
  int32_t lower = 0;
  for (const HueSegment& s : kHueSegments) {
    if (hue <= s.upper) {
      v += Push(sens[s.first], v, M) * (s.upper - hue) * w / s.divisor;
      v += Push(sens[s.second], v, M) * (hue - lower) * w / s.divisor;
      return v;
    }
    lower = s.upper;
  }
  return v;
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
    v = PushedBySensitivities(v, SensitivityHue(Cb, Cr), std::max(std::fabs(Cb), std::fabs(Cr)) / f.k, sens, f.M);
  }
  return v;
}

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
