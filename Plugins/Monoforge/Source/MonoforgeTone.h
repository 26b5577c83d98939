// The grey conversion's arithmetic without the tiles around it: the tone steps, the colour filter,
// the seven colour sensitivities on the 1024-step hue circle, and the zone centres. All on a real
// grey v in 0..M, M = 255 k.
#pragma once

#include <cstdint>

namespace monoforge {

// The tone controls as the control slots hold them.
struct ToneControls {
  int32_t contrast = 0, contrastLights = 0, exposure = 0, multigrade = 20, shadow = 0, highlight = 0, balance = 0,
          blackLevel = 0, grayInclude = 92, blackpoint = 0;
};

// The factors of the tone steps at one depth. The transform forms them with k rounded to single
// precision and the grey inclusion and black point as single-precision products (`singleK`).
struct ToneFactors {
  ToneFactors(const ToneControls& controls, double k, bool singleK);

  double k, M, half, quarter;
  double c, lc;
  double e, e1, e4, e0;
  int32_t mPrime;
  double mg;
  double sh, sa, sb;
  double hl;
  double beta;
  bool balanceOn;
  double bl, gi, fb;
  double bp;

  bool ContrastActive() const { return c != 0 || lc != 0; }
};

// The tone steps, inline: the pixel loop runs them all for every pixel. `lightsOnResult`: the
// lights' test is made on what the darks' part left (zones B and C), instead of only when the
// darks' part did not apply.
inline double ContrastStep(double v, const ToneFactors& f, bool lightsOnResult = false) {
  if (!f.ContrastActive()) return v;
  const bool darks = v < f.half && f.c != 0;
  if (darks) v -= f.c * v * (f.half - v) / f.half;
  if ((!darks || lightsOnResult) && v > f.half && f.lc != 0) v += (f.M - v) * f.lc * (v - f.half) / f.half;
  return v;
}

inline double ExposureStep(double v, const ToneFactors& f) {
  if (f.e > 0) {
    const double u = (f.M - v) * v;
    return v + f.e1 * u - f.e4 * u;
  }
  if (f.e < 0) return v * f.e0 + (f.M - v) * v * f.e1 + v;
  return v;
}

inline double BlackLevelStep(double v, const ToneFactors& f) {
  if (f.bl == 0 || v > f.gi) return v;
  return v + (f.gi - v) * v * f.fb;
}

inline double MultigradeStep(double v, const ToneFactors& f) {
  if (f.mPrime > 0) return v <= f.half ? v - (f.half - v) * v * f.mg : v + (f.M - v) * (v - f.half) * f.mg;
  if (f.mPrime < 0)
    return v <= f.half ? v - (f.half - v) * (f.half - v) * f.mg : v + (v - f.half) * (f.M - v) * f.mg;
  return v;
}

inline double ShadowZoneStep(double v, const ToneFactors& f) {
  if (f.sh == 0 || v > f.half) return v;
  return v <= f.quarter ? v + f.quarter * v * f.sb : v + (f.half - v) * v * f.sa;
}

inline double ShadowPixelStep(double v, const ToneFactors& f) {
  if (f.sh == 0 || v >= f.quarter) return v;
  return v + (f.quarter - v) * v * f.sh / (f.quarter * 100);
}

inline double HighlightStep(double v, const ToneFactors& f) {
  if (f.hl == 0 || v <= f.half) return v;
  const double eighth = f.M / 8, start = 7 * f.M / 8;
  if (v < start) return v - eighth * f.hl * (v - f.half) / (37.5 * f.M);
  return (v - start) * f.hl * eighth / (12.5 * f.M) + eighth * f.hl / -100 + v;
}

inline double BalanceStep(double v, const ToneFactors& f) {
  return v < f.half ? v - f.beta * v : v - (f.M - v) * f.beta;
}

inline double BlackPointStep(double v, const ToneFactors& f) {
  if (f.bp == 0) return v;
  return v - (f.M - v) * f.bp / f.M;
}

// ---- Sensitivities and the colour filter ----------------------------------------------------------

enum Sens { kMagenta, kBlue, kCyan, kGreen, kYellow, kOrange, kRed };

// The sliders as the step uses them: positive magenta and blue at a third, the built-in offsets of
// blue, cyan, green and yellow added.
void AdjustedSensitivities(const int32_t (&sliders)[7], double (&sens)[7]);

struct ColourFilter {
  double color[3] = {0, 0, 0}; // mixed with white by the strength, 0..255; black without a filter
  double strength = 0;         // percent
  double luminance = 0;        // LF at the depth
  bool on = false;
};

// The filter at scale position `pos` and strength percent, weighting the negative sensitivities of
// the two colours the position lies between.
ColourFilter MakeColourFilter(int32_t pos, int32_t strength, double k, double (&sens)[7]);

// The swatch colour of the filter in the host's 16-bit range, white without a filter.
void FilterSwatch(const ColourFilter& filter, uint16_t (&rgb)[3]);

// The base grey of r, g, b (0..M): the plain luminance, or with the filter its weighted average
// mixed with the luminance by the strength.
inline double BaseGrey(double r, double g, double b, const ColourFilter& filter, double M) {
  const double luma = (76 * r + 150 * g + 29 * b) / 255;
  if (!filter.on || !(filter.luminance > 0)) return luma;
  const double* c = filter.color;
  const double weighted = (c[0] * r / 255 * 76 + c[1] * g / 255 * 150 + c[2] * b / 255 * 29) / 255 * M;
  return weighted / filter.luminance * filter.strength / 100 + (100 - filter.strength) * luma / 100;
}


// Hue 0..1023 and chroma w of the colour differences Cb, Cr.
int32_t SensitivityHue(double Cb, double Cr);
namespace tone_detail {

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

inline double Push(double x, double v, double M) {
  if (x < 0) return x * v;
  if (x > 0) return (M - v) * x;
  return 0;
}

} // namespace tone_detail

inline double PushedBySensitivities(double v, int32_t hue, double w, const double (&sens)[7], double M) {
  int32_t lower = 0;
  for (const tone_detail::HueSegment& s : tone_detail::kHueSegments) {
    if (hue <= s.upper) {
      v += tone_detail::Push(sens[s.first], v, M) * (s.upper - hue) * w / s.divisor;
      v += tone_detail::Push(sens[s.second], v, M) * (hue - lower) * w / s.divisor;
      return v;
    }
    lower = s.upper;
  }
  return v;
}


// The colour differences of a colour in the depth's range.
inline double ColourCb(double r, double g, double b) { return (280 * b - 185 * g - 95 * r) / 714; }
inline double ColourCr(double r, double g, double b) { return (60 * r - 50 * g - 10 * b) / 153; }

// ---- Zones ----------------------------------------------------------------------------------------

enum class Zone { A, B, C };

struct Pick {
  int32_t r, g, b, a;
};

// The grey a zone's centre sits on: the conversion of the pick, in the zone's own step order, with
// the sensitivity step when `withSensitivities` (and a colour image). Not yet truncated.
double ZoneConversion(Zone zone, const Pick& pick, const ToneFactors& f, const ColourFilter& filter,
                      const double (&sens)[7], bool singleChannel, bool cmyk, bool withSensitivities);

// A zone's range and shaping around its centre c, spread already at the depth.
struct ZoneShape {
  ZoneShape(int32_t centre, int32_t spread, double M, int32_t contrast, int32_t brightness, int32_t balance);

  bool Contains(double v) const { return v >= lo && v <= hi; }
  double Apply(double v) const;

  double lo, hi, r, hr, q1, mid, q3, bA, dB, cA;
  bool balanceOn;
};

} // namespace monoforge
