// The tone-compression table and the colour rebuild around the new luminance.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Plugins/Tonefold/Source/ToneCurve.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

namespace {

using tonefold::ToneSettings;
using tonefold::ToneTable;

// Underexposure, overexposure and threshold keep their defaults because they have no effect here.
// The first two are used only with a non-zero exposure, and shadow depth 0 makes Dd 1, which gives
// the threshold's darkened tone a weight of 0.
ToneSettings AllToneOff() {
  ToneSettings s;
  s.shadowExposure = 0;
  s.highlightExposure = 0;
  s.offset = 0;
  s.blackpoint = 0;
  s.shadowDepth = 0;
  return s;
}

// Widens the 16-bit entries to int32_t so that they compare with plain integer lists. The range
// must lie inside the table, which is why callers assert the size first.
std::vector<int32_t> Slice(const ToneTable& t, size_t from, size_t count) {
  return {t.Entries().begin() + ptrdiff_t(from), t.Entries().begin() + ptrdiff_t(from + count)};
}

TEST(ToneTable, DefaultCurveAtBothDepths) {
  ToneTable t;
  t.Update(ToneSettings{}, true);
  ASSERT_EQ(t.Size(), 256u);
  // Entry 1 shows the lift at work: the default shadow exposure adds about 2.27 to level 1, and
  // 3.27 is cut to 3.
  EXPECT_EQ(Slice(t, 0, 8), (std::vector<int32_t>{0, 3, 6, 9, 11, 14, 16, 19}));
  // The lift's factor G falls to 0 at the top level, so the brightest entries come back unchanged.
  EXPECT_EQ(Slice(t, 248, 8), (std::vector<int32_t>{248, 249, 250, 251, 252, 253, 254, 255}));

  t.Update(ToneSettings{}, false);
  ASSERT_EQ(t.Size(), 32769u);
  EXPECT_EQ(Slice(t, 0, 8), (std::vector<int32_t>{0, 4, 9, 13, 17, 22, 26, 30}));
  EXPECT_EQ(Slice(t, 32765, 4), (std::vector<int32_t>{32765, 32766, 32767, 32768}));
}

TEST(ToneTable, ToneSettingsOffGiveTheIdentity) {
  for (bool is8bit : {true, false}) {
    ToneTable t;
    t.Update(AllToneOff(), is8bit);
    // Exact equality can be asked for because each stage is either skipped at 0 or, for the shadow
    // depth, adds a term weighted by 0.
    for (size_t i = 0; i < t.Size(); ++i) ASSERT_EQ(t.Entries()[i], i) << (is8bit ? "8-bit" : "16-bit");
  }
}

TEST(ToneTable, OffsetShiftsEveryTone) {
  ToneSettings down = AllToneOff();
  down.offset = -100; // threshold stays at 92, depth 0 leaves it idle
  ToneTable t;
  t.Update(down, true);
  // An offset of -100 moves tones by -25 levels, so level 25 lands exactly on 0 and lower ones are
  // held there.
  for (size_t i = 0; i <= 25; ++i) EXPECT_EQ(t.Entries()[i], 0) << i;
  EXPECT_EQ(t.Entries()[26], 1);
  EXPECT_EQ(t.Entries()[255], 230);

  ToneSettings up = AllToneOff();
  up.offset = 100;
  t.Update(up, true);
  EXPECT_EQ(t.Entries()[0], 25);
  for (size_t i = 230; i <= 255; ++i) EXPECT_EQ(t.Entries()[i], 255) << i;
}

// Settings whose formulas divide by zero or take a fractional power of a negative number:
// every entry stays a level of the image and the curve never falls from black to a NaN's 0 mid-way.
TEST(ToneTable, SettingsAtTheFormulasLimitsStayInRange) {
  // Several of these values lie outside the slider ranges, such as black points of 255 and 400
  // against a maximum of 254, so the curve itself has to cope with them. A negative exposure is
  // held at z = 0, where F is 0 and nothing is lifted.
  struct Case {
    const char* what;
    ToneSettings settings;
  } cases[] = {
      {"threshold 0 with the offset pushing tones below it", [] { ToneSettings s = AllToneOff(); s.shadowThreshold = 0; s.shadowDepth = 100; s.offset = -100; return s; }()},
      {"black point at the top", [] { ToneSettings s = AllToneOff(); s.blackpoint = 255; return s; }()},
      {"black point past the top", [] { ToneSettings s = AllToneOff(); s.blackpoint = 400; return s; }()},
      {"negative shadow exposure", [] { ToneSettings s; s.shadowExposure = -50; return s; }()},
      {"negative highlight exposure", [] { ToneSettings s; s.highlightExposure = -50; return s; }()},
      {"a lift past the top before the pull", [] { ToneSettings s; s.shadowExposure = 200; s.underexposure = 100; s.highlightExposure = 50; return s; }()},
  };
  for (const Case& c : cases)
    for (bool is8bit : {true, false}) {
      ToneTable t;
      t.Update(c.settings, is8bit);
      const int32_t top = is8bit ? 255 : 32768;
      // The entries are unsigned, so only the upper bound needs a check; a result of -1 would be
      // stored as 65535 and fail it.
      for (size_t i = 0; i < t.Size(); ++i) ASSERT_LE(t.Entries()[i], top) << c.what << " entry " << i;
    }

  // The pull after an over-lift keeps the top at the top instead of turning it to 0.
  ToneSettings lifted;
  lifted.shadowExposure = 200;
  lifted.underexposure = 100;
  lifted.highlightExposure = 50;
  // The lift cannot lower the tone, so level 255 is clamped to 255. Its distance from the top is
  // then 0, and so is the pull.
  EXPECT_EQ(tonefold::ToneEntry(lifted, true, 255), 255);
  EXPECT_GT(tonefold::ToneEntry(lifted, true, 128), 128);
}

TEST(ToneTable, RebuildsOnlyWhenSettingsChange) {
  ToneTable t;
  // A new table already holds default settings and the 8-bit flag, so these arguments match its
  // state. Only the check for empty entries makes this first call compute.
  EXPECT_TRUE(t.Update(ToneSettings{}, true));
  EXPECT_FALSE(t.Update(ToneSettings{}, true));
  // The depth alone forces a rebuild, even with equal settings.
  EXPECT_TRUE(t.Update(ToneSettings{}, false));
  ToneSettings other;
  other.offset = 1;
  EXPECT_TRUE(t.Update(other, false));
  EXPECT_FALSE(t.Update(other, false));
}

TEST(ToneTable, LookupHoldsInputsPastTheTop) {
  ToneTable t;
  t.Update(AllToneOff(), false);
  EXPECT_EQ(t.Lookup(32768), 32768);
  EXPECT_EQ(t.Lookup(65535), 32768);
  EXPECT_EQ(t.Lookup(-3), 0);
}

TEST(TonePixel, SaturationBlendsRatiosAndDifferences) {
  struct Case {
    int32_t saturation;
    // A grey has practically no colour differences, so saturation 0 gives 199 itself. Saturation
    // 200 uses only the ratios, 199 * 200 / 199.21875 = 199.78, which rounds to 200. Saturation
    // 100 averages the two to 199.39.
    int32_t expected;
  } cases[] = {{0, 199}, {100, 199}, {200, 200}};
  // Identity table, no dither: grey 200 has luminance 199.21875 and reads entry 199.
  const double y = tonefold::ToneLuminance(200, 200, 200);
  ASSERT_EQ(int32_t(y), 199);
  for (const Case& c : cases) {
    const tonefold::Rgb out = tonefold::RebuildColour(200, 200, 200, 199, tonefold::SaturationMix(c.saturation));
    EXPECT_EQ(tonal::StoreRounded(out.r, 255), c.expected) << "saturation " << c.saturation;
    EXPECT_EQ(tonal::StoreRounded(out.g, 255), c.expected) << "saturation " << c.saturation;
    EXPECT_EQ(tonal::StoreRounded(out.b, 255), c.expected) << "saturation " << c.saturation;
  }
  // Black has no ratios: at saturation 100 each channel is half the new luminance.
  const tonefold::Rgb black = tonefold::RebuildColour(0, 0, 0, 25, tonefold::SaturationMix(100));
  EXPECT_DOUBLE_EQ(black.r, 12.5);
  EXPECT_DOUBLE_EQ(black.b, 12.5);
}

TEST(TonePixel, LabSaturationMovesAAndB) {
  struct Case {
    int32_t saturation;
    double value, maxLevel;
    // Neutral 128 must not move at any saturation. At 200, a sample of 200 moves out by 0.05 * 72
    // = 3.6 and rounds to 204. The extreme settings test the clamp: at 2200, 40 would reach -52.4,
    // and at -4000, 250 would reach -0.1.
    int32_t expected;
  } cases[] = {{200, 128, 255, 128}, {200, 200, 255, 204}, {0, 128, 255, 128}, {100, 128, 255, 128}, {100, 40, 255, 40},
               {2200, 40, 255, 0}, {2200, 200, 255, 255}, {-4000, 250, 255, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(tonal::StoreRounded(tonefold::LabSaturation(c.value, tonefold::SaturationMix(c.saturation), c.maxLevel), 255),
              c.expected)
        << "saturation " << c.saturation << " value " << c.value;
}

} // namespace
