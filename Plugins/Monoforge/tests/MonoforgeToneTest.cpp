// The grey conversion's arithmetic: tone steps, sensitivities, the colour filter, hues and zones,
// on the worked figures.
#include <gtest/gtest.h>

#include <cmath>

#include "PluginsCommon/Tonal/TonalPasses.h"

#include "Plugins/Monoforge/Source/MonoforgeTone.h"

using namespace monoforge;

namespace {

// The factors of untouched controls on the 255 scale, the no-change baseline for the tests below.
ToneFactors Neutral8() { return ToneFactors(ToneControls{}, 1.0, false); }

// Offsets of -20, 10, -20 and 20 are added to sliders 1 to 4. Of the sliders, the first two count
// only a third when positive: 90 gives 30 + 0 = 30 and 30 - 20 = 10. A negative value counts in
// full, so -90 gives -90 and -90 - 20 = -110.
TEST(MonoforgeTone, SensitivitiesFromTheSliders) {
  struct Case {
    const char* what;
    int32_t sliders[7];
    double sens[7];
  } cases[] = {
      {"all sliders 0 keep the built-in offsets", {0, 0, 0, 0, 0, 0, 0}, {0, -20, 10, -20, 20, 0, 0}},
      {"positive magenta and blue act at a third", {90, 90, 0, 0, 0, 0, 0}, {30, 10, 10, -20, 20, 0, 0}},
      {"negative ones act whole", {-90, -90, 5, 5, 5, 5, 5}, {-90, -110, 15, -15, 25, 5, 5}},
  };
  for (const Case& c : cases) {
    double sens[7];
    AdjustedSensitivities(c.sliders, sens);
    for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(sens[i], c.sens[i]) << c.what << " " << i;
  }
}

// The hue is an integer on a circular scale whose start lies between blue (999) and magenta (146).
// Both chroma values are truncated before the hue is taken, and the expected integers belong to
// that order of steps.
TEST(MonoforgeTone, HuesOfPureColours) {
  struct Case {
    const char* what;
    int r, g, b, hue;
  } cases[] = {{"red", 255, 0, 0, 308},   {"orange", 255, 128, 0, 396}, {"yellow", 255, 255, 0, 487},
               {"green", 0, 255, 0, 658}, {"cyan", 0, 255, 255, 820},   {"blue", 0, 0, 255, 999},
               {"magenta", 255, 0, 255, 146}};
  for (const Case& c : cases)
    EXPECT_EQ(SensitivityHue(std::trunc(ColourCb(c.r, c.g, c.b)), std::trunc(ColourCr(c.r, c.g, c.b))), c.hue)
        << c.what;
}

// The fractions 0.7 and -0.7 keep both arguments off the integers, so the lookup's own rounding is
// exercised for both signs of each axis. ASSERT stops at the first mismatch instead of reporting
// up to 241 x 241 of them.
TEST(MonoforgeTone, LookedUpHuesMatchTheArcTangent) {
  for (int b = -120; b <= 120; ++b)
    for (int r = -120; r <= 120; ++r) ASSERT_EQ(SensitivityHue(b + 0.7, r - 0.7), tonal::HueOnCircle(b + 0.7, r - 0.7)) << b << " " << r;
}

TEST(MonoforgeTone, ColourFilterWeighsAndTints) {
  double sens[7] = {0, -20, 10, -20, -40, 0, -30};
  // The call returns the filter and also edits sens in place, so the three checks that follow read
  // the changed array: only the yellow entry, -40 before, has moved.
  const ColourFilter yellowToRed = MakeColourFilter(768, 100, 1.0, sens);
  EXPECT_DOUBLE_EQ(sens[kYellow], 0) << "d = 255 at 768 lifts a negative yellow to 0";
  EXPECT_DOUBLE_EQ(sens[kRed], -30) << "d = 0 for red";
  EXPECT_DOUBLE_EQ(sens[kGreen], -20) << "green is not between yellow and red";
  EXPECT_DOUBLE_EQ(yellowToRed.color[0], 255);
  EXPECT_DOUBLE_EQ(yellowToRed.color[1], 255);
  EXPECT_DOUBLE_EQ(yellowToRed.color[2], 0);

  double plain[7] = {};
  const ColourFilter none = MakeColourFilter(768, 0, 1.0, plain);
  for (double c : none.color) EXPECT_DOUBLE_EQ(c, 255) << "strength 0 is white";
  // The weights 76, 150 and 29 add up to 255, so a neutral grey keeps its value. Here the sum is
  // 31650 / 255, about 124.1.
  EXPECT_DOUBLE_EQ(BaseGrey(200, 100, 50, none, 255), (76 * 200 + 150 * 100 + 29 * 50) / 255.0);

  const ColourFilter blue = MakeColourFilter(0, 100, 1.0, plain);
  // The result is the blue value itself, so the weight 29 has to cancel out; without that the grey
  // would be 29 x 50 / 255, about 5.7.
  EXPECT_NEAR(BaseGrey(200, 100, 50, blue, 255), 50, 1e-9) << "a pure blue filter passes only blue";

  // 767 would give red 256: limited to 255, so the swatch stays in range.
  const ColourFilter top = MakeColourFilter(767, 100, 1.0, plain);
  EXPECT_DOUBLE_EQ(top.color[0], 255);
  uint16_t swatch[3];
  FilterSwatch(top, swatch);
  // Full scale for the swatch is 32768, not 65535, so a component of 255 becomes 32768.
  EXPECT_EQ(swatch[0], 32768);
  EXPECT_EQ(swatch[1], 32768);
  EXPECT_EQ(swatch[2], 0);
  FilterSwatch(ColourFilter{}, swatch);
  EXPECT_EQ(swatch[0], 32768) << "no filter: white";

  // A position off the scale is black: the base grey falls back to the luminance, never 0/0.
  const ColourFilter off = MakeColourFilter(5000, 100, 1.0, plain);
  EXPECT_DOUBLE_EQ(off.luminance, 0);
  EXPECT_DOUBLE_EQ(BaseGrey(10, 20, 30, off, 255), (76 * 10 + 150 * 20 + 29 * 30) / 255.0);
}

// Each block sets the control under test and reads one derived factor. Exposure -100 gives -100 x
// 80 / 133 = -60.15.
TEST(MonoforgeTone, ToneFactorFigures) {
  ToneControls t;
  t.exposure = -100;
  EXPECT_NEAR(ToneFactors(t, 1.0, false).e, -60.15, 0.001) << "negative exposure acts at 80/133";
  // The neutral grade is 20. The figures below it move by 2 for each unit, so 10 gives -20 and 0
  // gives -40; above it they move by 7, so 50 gives 30 x 7 = 210.
  struct Grade {
    int32_t multigrade, mPrime;
  } grades[] = {{20, 0}, {10, -20}, {50, 210}, {0, -40}};
  for (const Grade& g : grades) {
    t.multigrade = g.multigrade;
    EXPECT_EQ(ToneFactors(t, 1.0, false).mPrime, g.mPrime) << g.multigrade;
  }
  // Resetting the controls drops the exposure and grade set above, so the next factor depends on
  // balance alone.
  t = {};
  t.balance = 40;
  EXPECT_NEAR(ToneFactors(t, 1.0, false).beta, -0.4, 1e-12);
  t = {};
  t.grayInclude = 0;
  t.blackLevel = 50;
  const ToneFactors noInclusion(t, 1.0, false);
  EXPECT_DOUBLE_EQ(BlackLevelStep(0, noInclusion), 0) << "grey inclusion 0 never gives 0 x inf";
}

// With neutral factors each chain of three steps must return its input. The samples include both
// ends of the scale as well as 63.75 and 127.5, a quarter and a half of 255.
TEST(MonoforgeTone, StepsLeaveNeutralValuesAndHoldTheirEnds) {
  const ToneFactors f = Neutral8();
  for (double v : {0.0, 1.0, 63.75, 100.0, 127.5, 200.0, 255.0}) {
    EXPECT_DOUBLE_EQ(MultigradeStep(ExposureStep(ContrastStep(v, f), f), f), v) << v;
    EXPECT_DOUBLE_EQ(BalanceStep(HighlightStep(ShadowPixelStep(v, f), f), f), v) << v;
  }
  ToneControls t;
  t.highlight = 60;
  const ToneFactors high(t, 1.0, false);
  EXPECT_NEAR(HighlightStep(255, high), 255, 1e-9) << "M stays M";
  t = {};
  t.shadow = 60;
  const ToneFactors shadow(t, 1.0, false);
  // The expected value is 63.75 + 25.5 = 89.25.
  EXPECT_NEAR(ShadowZoneStep(63.75, shadow), 63.75 + 255 * 60 / 600.0, 1e-9) << "the lower piece at M/4";
}

// Centre 100 and spread 20 give a zone from 80 to 120 with quarter points at 90 and 110. The grey
// rises by 10 at the middle and by 5 at the lower quarter point.
TEST(MonoforgeTone, ZoneAroundItsCentre) {
  const ZoneShape a(100, 20, 255, 0, 50, 0);
  EXPECT_DOUBLE_EQ(a.lo, 80);
  EXPECT_DOUBLE_EQ(a.hi, 120);
  EXPECT_DOUBLE_EQ(a.q1, 90);
  EXPECT_DOUBLE_EQ(a.mid, 100);
  EXPECT_DOUBLE_EQ(a.q3, 110);
  EXPECT_DOUBLE_EQ(a.Apply(100), 110);
  EXPECT_DOUBLE_EQ(a.Apply(90), 95);
  EXPECT_FALSE(a.Contains(79.9));
  EXPECT_FALSE(a.Contains(120.1));

  // The upper end would be 270 and is cut to 255 while the lower one stays at 230, so halfway
  // between them is 242.5.
  const ZoneShape top(250, 20, 255, 0, 0, 0);
  EXPECT_DOUBLE_EQ(top.hi, 255);
  EXPECT_LT(top.mid, 250) << "hi limited to M moves the middle below the centre";

  // Spread 0: lo = hi = the centre, and the zone leaves the grey alone instead of 0/0.
  const ZoneShape flat(100, 0, 255, 50, 50, 50);
  EXPECT_TRUE(flat.Contains(100));
  EXPECT_DOUBLE_EQ(flat.Apply(100), 100);
}

TEST(MonoforgeTone, ZoneConversionOrder) {
  const double sens[7] = {0, -20, 10, -20, 20, 0, 0};
  ToneControls t;
  t.blackpoint = 20;
  const ToneFactors f(t, 1.0, false);
  const Pick grey{128, 128, 128, 0};
  EXPECT_DOUBLE_EQ(ZoneConversion(Zone::A, grey, f, {}, sens, false, false, true), 128) << "A skips the black point";
  EXPECT_DOUBLE_EQ(ZoneConversion(Zone::C, grey, f, {}, sens, false, false, true), 128);
  // 127 is 255 - 128, the distance to white, so a black point of 20 lowers this grey by about 9.96
  // to 118.04.
  EXPECT_DOUBLE_EQ(ZoneConversion(Zone::B, grey, f, {}, sens, false, false, true), 128 - 127 * 20 / 255.0);
  const ToneFactors plain = Neutral8();
  const Pick yellow{255, 255, 0, 0};
  const double luma = (76 + 150) * 255 / 255.0;
  // The last argument switches the sensitivities on. A pure yellow then ends above its luminance
  // of 226, while the neutral grey above stayed at 128 with the same flag set.
  EXPECT_GT(ZoneConversion(Zone::A, yellow, plain, {}, sens, false, false, true), luma) << "the +20 yellow";
  EXPECT_DOUBLE_EQ(ZoneConversion(Zone::A, yellow, plain, {}, sens, false, false, false), luma);
}

} // namespace
