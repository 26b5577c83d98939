/*
 * Checks the filter at three depths. The pixel tests build tile data from a slot array and call
 * NewTransparency directly, comparing exact opacities. The plug-in tests run the whole filter on
 * generated documents, with settings arriving through a descriptor or the registry, and then
 * inspect the document or the record the run kept. The last test asks the scripting hook which
 * keys it leaves out for a given record.
 */
#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <tuple>

#include "Host/Document.h"
#include "Host/Registry.h"
#include "Plugins/Contract/BundleRows.h"
#include "Plugins/TestKit/PluginRun.h"
#include "Plugins/Transparency/Source/PTransparency.h"
#include "Plugins/Transparency/Source/TransparencyParameters.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

using qlhost::Document;
using testkit::Key;
using testkit::Settings;

// Slots as the defaults fill them, with the given changes.
std::array<int32_t, 256> Slots(std::initializer_list<std::pair<int, int32_t>> changes) {
  // Slots not named here stay zero, which leaves the other mode flags, the colour windows and the
  // disable switch off. Changes are applied last and so override the defaults.
  std::array<int32_t, 256> s{};
  s[slot::transparency] = 75, s[slot::lights] = 1, s[slot::darkLimit] = 64, s[slot::lightLimit] = 192;
  s[slot::target] = 128, s[slot::softness] = 50, s[slot::spread] = 10;
  for (auto [k, v] : changes) s[size_t(k)] = v;
  return s;
}

constexpr FilterColor kBlack{0, 0, 0, 0}, kWhite{255, 255, 255, 0};

// Runs one grey pixel through the pixel function. The result is an opacity, despite the function's
// name: 0 is fully transparent, and fully opaque is 255 at 8 bits or 32768 at 16 bits.
int32_t Opacity(int mode, const std::array<int32_t, 256>& s, int32_t grey, const FilterColor& fore = kBlack) {
  const TransparencyTileData d = PTransparency::MakeTileData(mode, 4, s.data(), fore, kWhite);
  const int32_t colour[3] = {grey, grey, grey};
  return NewTransparency(d, s.data(), colour);
}

TEST(TransparencyPixel, BrightnessModesAndRanges) {
  struct Case {
    const char* what;
    std::array<int32_t, 256> slots;
    int32_t Y, expected;
  };
  // Lights has to be cleared as well, because the first mode flag set wins and lights comes first.
  const auto midtones = Slots({{slot::lights, 0}, {slot::midtones, 1}});
  const auto darksLights = Slots({{slot::lights, 0}, {slot::darksLights, 1}});
  // Lights takes off 75 percent of the brightness: 255 - 96 = 159 at grey 128, and 63 at white. In
  // midtones, softness 50 puts the full effect between 96 and 160, halfway from each limit to the
  // target 128; grey 80 is halfway up the ramp from 64 to 96, so half the effect applies and 159
  // remains. Darks and lights is the reverse, untouched from 96 to 160 and at full effect outside
  // the limits.
  const Case cases[] = {
      {"lights white", Slots({}), 255, 63},   {"lights black", Slots({}), 0, 255},
      {"lights grey", Slots({}), 128, 159},   {"midtones 80", midtones, 80, 159},
      {"midtones 96", midtones, 96, 63},      {"midtones 160", midtones, 160, 63},
      {"midtones 63", midtones, 63, 255},     {"midtones 193", midtones, 193, 255},
      {"midtones 176", midtones, 176, 159},   {"darkslights 96", darksLights, 96, 255},
      {"darkslights 160", darksLights, 160, 255}, {"darkslights 63", darksLights, 63, 63},
      {"darkslights 193", darksLights, 193, 63},
      {"full transparency", Slots({{slot::transparency, 100}}), 255, 0},
      {"disabled", Slots({{slot::disable, 1}}), 255, 255},
      // No mode flag (an unknown enumerator): no weight, fully opaque.
      {"no mode", Slots({{slot::lights, 0}}), 255, 255},
  };
  for (const Case& c : cases) EXPECT_EQ(Opacity(plugInModeRGBColor, c.slots, c.Y), c.expected) << c.what;
  // Full brightness at 75 percent leaves a quarter of 32768, which is 8192.
  EXPECT_EQ(Opacity(plugInModeRGB48, Slots({}), 32768), 8192);
  EXPECT_EQ(Opacity(plugInModeGray16, Slots({}), 32768), 8192) << "every 16-bit mode is on the 16-bit scale";
  EXPECT_EQ(Opacity(plugInModeRGB48, Slots({{slot::disable, 1}}), 100), 32768);
}

TEST(TransparencyPixel, ForegroundWindow) {
  // With transparency at 0 the brightness weight takes nothing away, so only the colour window can
  // lower the opacity.
  const auto s = Slots({{slot::transparency, 0}, {slot::foreground, 1}});
  const FilterColor fore{200, 100, 0, 0};
  const TransparencyTileData d = PTransparency::MakeTileData(plugInModeRGBColor, 4, s.data(), fore, kWhite);
  // Spread 10 of 110 gives a window 10 * 255 / 110 = 23 wide. It is not centred: the part below
  // the colour grows with the colour, 200 * 23 / 255 = 18 for red, so red runs from 182 to 205
  // while the zero channel runs from 0 to 23.
  EXPECT_EQ(d.foreLow, (std::array<int32_t, 3>{182, 91, 0}));
  EXPECT_EQ(d.foreHigh, (std::array<int32_t, 3>{205, 114, 23}));
  // The outside colour misses the window by one step in red alone, so all three channels have to
  // lie inside for a pixel to vanish.
  const int32_t inside[3] = {185, 95, 0}, outside[3] = {181, 95, 0};
  EXPECT_EQ(NewTransparency(d, s.data(), inside), 0);
  EXPECT_EQ(NewTransparency(d, s.data(), outside), 255);
}

class TransparencyPlugin : public testkit::PluginFixture {
 protected:
  TransparencyPlugin() : PluginFixture("Transparency") {}
};

TEST_F(TransparencyPlugin, FlatImagesAreRefused) {
  for (const bool selected : {false, true}) { // filter cases 1 and 2
    // No transparency is added, which is what makes the document flat. The refusal must also leave
    // its pixels as they were.
    Document doc = qlhost::MakeDocument(plugInModeRGBColor, 8, 8, 100);
    if (selected) doc.AddSelection(255);
    const Document original = doc;
    EXPECT_EQ(Run(doc, Options()), userCanceledErr) << selected;
    EXPECT_EQ(doc, original) << selected;
  }
}

TEST_F(TransparencyPlugin, EveryLayoutItAcceptsKeepsItsColoursAndSetsItsTransparency) {
  for (const int16_t mode : kAcceptedModes) {
    Document doc = testkit::Pattern(mode, 40, 30, true);
    const Document original = doc;
    ASSERT_EQ(Run(doc, Options(Settings({{"TrPC", 100}}))), noErr) << mode;
    // The filter may write to the transparency plane only; every colour plane has to stay
    // identical.
    for (size_t c = 0; c < doc.channels.size(); ++c) EXPECT_EQ(doc.channels[c].plane, original.channels[c].plane) << mode;
    EXPECT_NE(doc.transparency->plane, original.transparency->plane) << mode;
    // Pixels that were fully transparent stay so; a white pixel at 100 percent becomes so too.
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 40; ++x)
        if (original.transparency->plane.Get(x, y) == 0) {
          ASSERT_EQ(doc.transparency->plane.Get(x, y), 0);
        }
  }
}

TEST_F(TransparencyPlugin, OneResultForAnyThreadCountAndTileSize) {
  for (const int16_t mode : {int16_t(plugInModeRGBColor), int16_t(plugInModeGray16), int16_t(plugInModeLab48)}) {
    // Darks and lights together with a foreground window sends the pixels through both the range
    // weighting and the colour test.
    qlhost::Descriptor d = Settings({{"TrPC", 60}, {"Sprd", 40}});
    d.PutEnumerated(Key("TMod"), Key("ShMt"), Key("ShM4"));
    d.PutBoolean(Key("MFor"), true);
    // The odd width and height leave partial tiles at the edges for any even tile size.
    ExpectSameForEveryLayout(testkit::Pattern(mode, 301, 177, true), d);
  }
}

TEST_F(TransparencyPlugin, TheEnumeratedModeSetsOnlyTheFlags) {
  Document doc = testkit::Pattern(plugInModeRGBColor, 10, 10, true);
  qlhost::Descriptor d;
  d.PutEnumerated(Key("TMod"), Key("ShMt"), Key("ShM3"));
  ASSERT_EQ(Run(doc, Options(d)), noErr);
  Parameters p = Kept<Parameters>();
  EXPECT_EQ(p.lights, 0);
  EXPECT_EQ(p.midtones, 1);
  EXPECT_EQ(p.darks + p.darksLights, 0);
  // The index keeps its default, because the enumerated key fills the flags only.
  EXPECT_EQ(p.transparencyMode, 0);
  qlhost::Descriptor unknown;
  // An enumerator outside the known four has to clear every flag, the default lights included; the
  // pixel function then leaves the image opaque.
  unknown.PutEnumerated(Key("TMod"), Key("ShMt"), Key("ShM9"));
  ASSERT_EQ(Run(doc, Options(unknown)), noErr);
  p = Kept<Parameters>();
  EXPECT_EQ(p.lights + p.darks + p.midtones + p.darksLights, 0);
}

// The registry keeps the mode as its index only: a repeat in a new host runs the stored mode, as
// the dialog run that stored it did.
TEST_F(TransparencyPlugin, ARepeatRunsTheModeTheRegistryHolds) {
  const auto rows = contract::LoadRows("Transparency");
  for (int32_t mode = 0; mode < 4; ++mode) {
    const contract::Setting stored[] = {{"TMod", mode}};
    // The entry must be in the registry before the new host starts, and the run then gets no
    // descriptor, so the mode can only come from here.
    ASSERT_TRUE(qlhost::Registry(registryDir_).Register(kPluginIdentity.registryKey,
                                                        contract::RegistryEntryOf(rows, {std::begin(stored), std::end(stored)}),
                                                        true));
    StartHost();
    Document doc = testkit::Pattern(plugInModeRGBColor, 10, 10, true);
    ASSERT_EQ(Run(doc, Options()), noErr) << mode;
    const Parameters p = Kept<Parameters>();
    EXPECT_EQ(p.transparencyMode, mode);
    EXPECT_EQ(std::tuple(p.lights, p.darks, p.midtones, p.darksLights),
              std::tuple(int32_t(mode == 0), Boolean(mode == 1), Boolean(mode == 2), Boolean(mode == 3)))
        << mode;
  }
}

TEST(TransparencyHooks, RangeKeysAreRecordedOnlyForTheRangeModes) {
  Parameters p{};
  InitParameters(&p);
  // Values outside 0 to 3 count as modes without a range, so their range keys are left out too.
  for (int mode : {0, 1, 4, -1}) {
    p.transparencyMode = mode;
    EXPECT_TRUE(IgnoreScriptParameter(Key("Targ"), &p)) << mode;
  }
  for (int mode : {2, 3}) {
    p.transparencyMode = mode;
    EXPECT_FALSE(IgnoreScriptParameter(Key("Targ"), &p)) << mode;
  }
  // The spread matters only to the colour windows, so its key is left out while neither window is
  // on, whatever the mode; turning on the background alone brings it back.
  EXPECT_TRUE(IgnoreScriptParameter(Key("Sprd"), &p));
  p.background = 1;
  EXPECT_FALSE(IgnoreScriptParameter(Key("Sprd"), &p));
}

} // namespace
