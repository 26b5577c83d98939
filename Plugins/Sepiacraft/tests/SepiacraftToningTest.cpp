// The toning of single pixels: the grey, the curves, the tint and the pigment weight.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "Plugins/Sepiacraft/Source/SepiacraftPass.h"
#include "Plugins/Sepiacraft/Source/SepiacraftToning.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

namespace {

using Rgb = std::array<int32_t, 3>;

// Takes the parameters through the control slots and the filter colour into a Toning, then tones
// one pixel. `set` changes the defaults before the slots are filled; a change made later would
// have no effect. With 16 bits the maximum is 32768 and the scale 32768 / 255, about 128.5.
Rgb Toned(std::function<void(Parameters&)> set, Rgb in, bool eightBit = true) {
  Parameters p = testkit::Defaults<Parameters>();
  set(p);
  int32_t slots[256] = {};
  FillSepiacraftSlots(p, slots);
  sepiacraft::FilterColour filter;
  GetColorFromSwatch(p.Color, p.AddFilter, p.Strength, filter.red, filter.green, filter.blue);
  const double scale = eightBit ? 1.0 : 32768.0 / 255;
  const sepiacraft::Toning toning(slots, eightBit ? 255 : 32768, scale, p.AddFilter, filter, false);
  return toning.Tone(in[0], in[1], in[2]);
}

const auto kDefaults = [](Parameters&) {};

// Without a filter, white has the luma 255 x 255/256 = 254.004 and gives 254, while the white
// filter keeps it at 255. For (200, 100, 50) the luma is 31650 / 256 = 123.6, which ends as 124.
TEST(SepiacraftToning, EightBitFigures) {
  struct Case { const char* what; std::function<void(Parameters&)> set; Rgb in, out; } cases[] = {
      {"defaults: white", kDefaults, {255, 255, 255}, {254, 254, 254}},
      {"defaults: neutral luma", kDefaults, {200, 100, 50}, {124, 124, 124}},
      {"white filter", [](Parameters& p) { p.AddFilter = 1, p.Strength = 0; }, {255, 255, 255}, {255, 255, 255}},
      {"cyan-red 20: grey", [](Parameters& p) { p.CYARED = 20; }, {128, 128, 128}, {148, 128, 128}},
      {"cyan-red 20: white", [](Parameters& p) { p.CYARED = 20; }, {255, 255, 255}, {255, 254, 254}},
      {"pigment -100", [](Parameters& p) { p.CYARED = 20, p.PIGWEI = -100; }, {128, 128, 128}, {143, 128, 128}},
      {"grade 0 lifts black", [](Parameters& p) { p.multigrade = 0; }, {0, 0, 0}, {51, 51, 51}},
      {"grade 5 drops dark grey", [](Parameters& p) { p.multigrade = 50; }, {20, 20, 20}, {0, 0, 0}},
      {"picked grey adds nothing", [](Parameters& p) { p.UseColorPick = 1, p.ClrP = {16448, 16448, 16448}; },
       {128, 128, 128}, {128, 128, 128}},
  };
  for (const auto& c : cases) EXPECT_EQ(Toned(c.set, c.in), c.out) << c.what;
}

TEST(SepiacraftToning, SixteenBitMidpointShiftRuns) {
  // The shift is about 1/255, which nearly undoes the luma's factor of 255/256: 8000 falls to
  // 7968.75 and returns to 8000.
  const double shift = 64.251953125 / 16384;
  for (int32_t g : {1000, 8000, 16000}) {
    // A grey pixel g has luma g x 255/256; the expected value follows the midpoint step on it.
    const double luma = g * 255.0 / 256;
    const int32_t expected = int32_t(luma * (1 + shift) + 0.5);
    EXPECT_EQ(Toned(kDefaults, {g, g, g}, false)[0], expected) << g;
  }
}

// The pure blue filter has a luma of 29, the lowest on the scale, as blue has the smallest weight.
TEST(SepiacraftToning, StrongFilterNeverDividesByZero) {
  // Blue at a strength past 100 would drive the filter's luma to zero; the range stops at 100.
  const Rgb out = Toned([](Parameters& p) { p.AddFilter = 1, p.Color = 1024, p.Strength = 100; }, {0, 0, 255});
  for (int32_t v : out) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 255);
  }
}

} // namespace
