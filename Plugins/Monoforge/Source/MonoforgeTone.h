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

// `lightsOnResult`: the lights' test is made on what the darks' part left (zones B and C), instead
// of only when the darks' part did not apply.
double ContrastStep(double v, const ToneFactors& f, bool lightsOnResult = false);
double ExposureStep(double v, const ToneFactors& f);
double BlackLevelStep(double v, const ToneFactors& f);
double MultigradeStep(double v, const ToneFactors& f);
double ShadowZoneStep(double v, const ToneFactors& f);
double ShadowPixelStep(double v, const ToneFactors& f);
double HighlightStep(double v, const ToneFactors& f);
double BalanceStep(double v, const ToneFactors& f);
double BlackPointStep(double v, const ToneFactors& f);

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
double BaseGrey(double r, double g, double b, const ColourFilter& filter, double M);

// Hue 0..1023 and chroma w of the colour differences Cb, Cr.
int32_t SensitivityHue(double Cb, double Cr);
double PushedBySensitivities(double v, int32_t hue, double w, const double (&sens)[7], double M);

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
