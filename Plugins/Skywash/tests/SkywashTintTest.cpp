// The tint's weight along the gradient and its colour model on single pixels.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "Plugins/Skywash/Source/SkywashPass.h"
#include "Plugins/Skywash/Source/SkywashTint.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

namespace {

// Starts from the default parameters, lets set change some, and turns them into slots for the
// tint. The array is static, so a pointer to it stays valid after the return, and each call
// refills that same array.
skywash::Tint TintOf(std::function<void(Parameters&)> set, bool eightBit = true) {
  Parameters p = testkit::Defaults<Parameters>();
  set(p);
  static int32_t slots[256];
  FillSkywashSlots(p, slots);
  return skywash::Tint(slots, eightBit);
}

const auto kDefaults = [](Parameters&) {};

TEST(SkywashTint, WeightAlongTheGradient) {
  // At the defaults, 1 and 0.7 lie on a line of slope 1.25 (0.375 over 0.3), which would give
  // -0.375 at 0; the expected 0 shows the weight held from below.
  struct Case { const char* what; std::function<void(Parameters&)> set; double p, t; } cases[] = {
      {"defaults at 1", kDefaults, 1.0, 0.875},
      {"defaults at 0.7", kDefaults, 0.7, 0.5},
      {"defaults at 0", kDefaults, 0.0, 0.0},
      {"midpoint -40 keeps the position", [](Parameters& p) { p.midpoint = -40, p.contrast = 0; }, 0.3, 0.3},
      // A higher midpoint moves the gradient back (the sign opposite the other graduated filters).
      {"midpoint +10", [](Parameters& p) { p.midpoint = 10, p.contrast = 0; }, 0.6, 0.35},
  };
  for (const auto& c : cases) EXPECT_NEAR(TintOf(c.set).Weight(c.p, 0, 0), c.t, 1e-12) << c.what;
}

TEST(SkywashTint, ZonesAndTheirSegments) {
  // Position 0 has no gradient weight at these settings, so what Weight returns comes from the
  // tone zone alone.
  const auto tint = TintOf([](Parameters& p) { p.midpoint = -40, p.contrast = 0, p.midtones = 100; });
  // Just below 127.5 the second segment divides by 67 (127 - 60): 67.5/67 of the midtones amount.
  EXPECT_EQ(tint.Weight(0, 127.5, 0), 1.0); // 67.5/67, limited
  // Half the amount stays under the limit of 1, so the quotient itself shows: about 0.5037.
  EXPECT_NEAR(TintOf([](Parameters& p) { p.midpoint = -40, p.contrast = 0, p.midtones = 50; }).Weight(0, 127.5, 0),
              0.5 * 67.5 / 67, 1e-12);
  EXPECT_NEAR(TintOf([](Parameters& p) { p.midpoint = -40, p.contrast = 0, p.blacks = 40; }).Weight(0, 0, 0), 0.4,
              1e-12);
}

TEST(SkywashTint, DepthConstants) {
  EXPECT_EQ(skywash::DepthOf(true).ditherRange, 5);
  EXPECT_EQ(skywash::DepthOf(false).ditherRange, 95);
  EXPECT_DOUBLE_EQ(skywash::DepthOf(false).darkAnchor, 7710.118103027344);
  EXPECT_DOUBLE_EQ(skywash::DepthOf(false).lightAnchor, 25700.393676757812);
  const auto tint = TintOf(kDefaults, false);
  // Arguments 0 and 190, twice the range, land on its two ends.
  EXPECT_EQ(tint.Dither(0), -95);
  EXPECT_EQ(tint.Dither(190), 95);
}

TEST(SkywashTint, ColourModelWithBothColoursOff) {
  const auto tint = TintOf([](Parameters& p) { p.useColorOne = 0; });
  // White gives 255 * 0.99609375 = 254.004, hence 254, while 100 gives 99.61 and rounds back to
  // 100.
  struct Case { std::array<int32_t, 3> in, out; } cases[] = {
      {{255, 255, 255}, {254, 254, 254}}, // a grey comes back as 0.99609375 of itself
      {{255, 0, 0}, {255, 0, 0}},
      {{100, 100, 100}, {100, 100, 100}},
  };
  for (const auto& c : cases) {
    const skywash::Ycc y = skywash::YccOf(c.in[0], c.in[1], c.in[2]);
    EXPECT_EQ(tint.Apply(c.in[0], c.in[1], c.in[2], y, 0.5), c.out) << c.in[0] << "," << c.in[1];
  }
}

TEST(SkywashTint, SixteenBitGreyComesBackAsMostOfItself) {
  const auto tint = TintOf([](Parameters& p) { p.useColorOne = 0; }, false);
  for (int32_t v : {1024, 16384, 32768}) {
    const skywash::Ycc y = skywash::YccOf(v, v, v);
    // Adding 0.5 before truncating rounds to nearest: 1024 gives 1020 and 32768 gives 32640. The
    // check below still allows a difference of 1.
    const int32_t back = int32_t(0.99609375 * v + 0.5);
    for (int32_t c : tint.Apply(v, v, v, y, 0.5)) EXPECT_NEAR(c, back, 1) << v;
  }
}

TEST(SkywashTint, PhotographicBlackTakesNoChroma) {
  const auto tint = TintOf([](Parameters& p) {
    p.CL03 = {32768, 0, 0};
    p.useColorTwo = 1;
    p.CL04 = {0, 0, 32768};
  });
  const skywash::Ycc black = skywash::YccOf(0, 0, 0);
  // Both ends of the weight are tried, so neither of the two opposite colours may tint black.
  for (double t : {0.0, 1.0}) EXPECT_EQ(tint.Apply(0, 0, 0, black, t), (std::array<int32_t, 3>{0, 0, 0})) << t;
  // Mid grey at full weight turns towards red.
  const skywash::Ycc grey = skywash::YccOf(128, 128, 128);
  // Only the direction is checked, red up and blue down, not exact values.
  const auto red = tint.Apply(128, 128, 128, grey, 1.0);
  EXPECT_GT(red[0], 128);
  EXPECT_LT(red[2], 128);
}

} // namespace
