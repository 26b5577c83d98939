// One TransformTile call of the Equalizer on small tiles, with a table put in place of the scan's.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "Plugins/Equalizer/Source/EqualizerPass.h"
#include "Plugins/TestKit/PassRunner.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

using testkit::Tile;

namespace {

// The pass with a table in place of the scan's: the identity unless a test sets entries.
struct Runner : testkit::PassRunner<Parameters, EqualizerPassFunctions> {
  Runner() {
    // The hook captures this runner and lends the pass a pointer into its vector, so the table
    // must not be resized or destroyed while the pass runs.
    prepare = [this](EqualizerTileData& data, const Tile& src) {
      // The identity is made on first use, when the sample depth is known: 256 levels, or 0..32768
      // at 16 bits. It then stays, so one runner should not serve both depths.
      if (table.empty()) {
        table.resize(src.eightBit ? 256 : 32769);
        std::iota(table.begin(), table.end(), 0u);
      }
      data.table = table.data();
      data.tableEntries = table.size();
    };
  }
  // A default copy would duplicate a hook that still captures the other runner and reads its
  // table. Delegating builds a fresh hook; only the parameters and table carry over, while mode,
  // preview and filter case return to their defaults.
  Runner(const Runner& other) : Runner() {
    params = other.params;
    table = other.table;
  }
  std::vector<uint32_t> table;
};

// The colour rows look up the luminance and add one correction to all three channels: 0.299 x 200
// + 0.587 x 100 + 0.114 x 50 = 124.2 reads entry 124, and 160 - 124 = 36 gives 236, 136, 86.
// Amount 50 adds 18.
TEST(EqualizerPass, WorkedFigures) {
  struct Case {
    int mode;
    std::vector<int32_t> in;
    size_t index;
    uint32_t entry;
    int32_t amount;
    std::vector<int32_t> out;
  } cases[] = {
      {plugInModeRGBColor, {200, 100, 50}, 124, 160, 100, {236, 136, 86}},
      {plugInModeRGBColor, {200, 100, 50}, 124, 160, 50, {218, 118, 68}},
      {plugInModeGrayScale, {100}, 100, 150, 100, {150}},
      {plugInModeGrayScale, {100}, 100, 150, 50, {125}},
      {plugInModeCMYKColor, {200, 100, 50, 77}, 124, 160, 100, {236, 136, 86, 77}}, // K kept
      {plugInModeLabColor, {100, 20, 230}, 100, 150, 100, {150, 20, 230}},          // a and b kept
  };
  for (const Case& c : cases) {
    Runner run;
    run.mode = c.mode;
    run.params.amount = c.amount;
    // Setting an entry makes the table non-empty, which turns off the hook's own fill, so the
    // identity is written here. A lookup at any other level then changes nothing and fails the
    // case.
    run.table.resize(256);
    std::iota(run.table.begin(), run.table.end(), 0u);
    run.table[c.index] = c.entry;
    EXPECT_EQ(run.Pixel(c.in), c.out)
        << "mode " << c.mode << " amount " << c.amount;
  }
}

TEST(EqualizerPass, AmountZeroLeavesEveryModeUnchanged) {
  for (const testkit::ModeCase& m : testkit::kTonalModes)
    for (int alpha = 0; alpha <= 1; ++alpha) {
      Tile src(19, 7, m.planes + alpha, m.eightBit);
      src.FillPattern(src.MaxValue());
      Runner run;
      run.mode = m.mode;
      run.filterCase = alpha ? filterCaseEditableTransparencyNoSelection : filterCaseFlatImageNoSelection;
      run.params.amount = 0;
      run.table.assign(m.eightBit ? 256 : 32769, 0); // would blacken everything at any amount
      EXPECT_EQ(run.Run(src).bytes, src.bytes) << "mode " << m.mode << " alpha " << alpha;
    }
}

TEST(EqualizerPass, SplitPreviewModeFour) {
  // An odd width fixes the rounding of the middle: 101 / 2 = 50 is the black divider, with 50
  // source columns before it and 50 processed ones after. The flat fill makes it irrelevant which
  // source column a processed one shows.
  Tile src(101, 2, 3, true);
  src.Fill({90, 90, 90});
  Runner run;
  run.preview = true;
  run.params.previewMode = 4;
  run.table.assign(256, 200);
  const Tile dst = run.Run(src);
  for (int32_t x = 0; x < 50; ++x) EXPECT_EQ(dst.Get(x, 0, 0), 90) << x;
  EXPECT_EQ(dst.Get(50, 0, 0), 0);
  EXPECT_EQ(dst.Get(50, 1, 2), 0);
  for (int32_t x = 51; x < 101; ++x) EXPECT_EQ(dst.Get(x, 1, 1), 200) << x;
}

TEST(EqualizerPass, FollowSaturationWeighsByChroma) {
  Runner run;
  run.params.followSaturation = 1;
  run.table.assign(256, 160); // no channel reaches a clamp
  EXPECT_EQ(run.Pixel({120, 120, 120}), (std::vector<int32_t>{120, 120, 120})); // neutral: weight 0
  // V = 0.5594 (R - Y) = 16.5 and U = 0.4426 (B - Y) smaller: half of the correction.
  const double y = 120, r = y + 16.5 / 0.5594249112;
  const double g = (y - 0.299 * r - 0.114 * y) / 0.587;
  Runner half = run;
  const std::vector<int32_t> px{int32_t(r + 0.5), int32_t(g + 0.5), int32_t(y)};
  const std::vector<int32_t> out = half.Pixel({px[0], px[1], px[2]});
  Runner full = run;
  full.params.followSaturation = 0;
  const std::vector<int32_t> all = full.Pixel({px[0], px[1], px[2]});
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[c], (all[c] + px[c]) / 2.0, 1.5) << c;
}

TEST(EqualizerPass, HueRangeCopiesOutsidePixelsWithoutDrawing) {
  Runner run;
  run.params.useColorRange = 1;
  run.params.fromColor = 100; // around red (256) only
  run.params.toColor = 400;
  run.params.antiPosterize = 50;
  run.table.assign(256, 0);
  EXPECT_EQ(run.Pixel({20, 40, 200}), (std::vector<int32_t>{20, 40, 200})); // blue: hue near 0
  // A skipped pixel must not advance the random sequence. The single draw counted further down
  // also shows that the three channels share one noise value.
  EXPECT_EQ(run.random.draws, 0);
  EXPECT_NE(run.Pixel({200, 40, 20}), (std::vector<int32_t>{200, 40, 20}));
  EXPECT_EQ(run.random.draws, 1);
}

TEST(EqualizerPass, ZoneWeights) {
  Runner run;
  run.params.darks = 0;
  run.table.assign(256, 255);
  // Level 127 already takes the whole correction, while 0 takes the darks weight of 0 and stays
  // black. Level 126 comes to 253.48 and is stored as 253.
  EXPECT_EQ(run.Pixel({127}), (std::vector<int32_t>{255}));
  EXPECT_EQ(run.Pixel({0}), (std::vector<int32_t>{0}));
  // 126 gets w = 98.8: 126 + 0.988 x 129.
  EXPECT_EQ(run.Pixel({126}), (std::vector<int32_t>{int32_t(126 + (255 - 126) * 98.8235 / 100 + 0.5)}));

  // A weight past 100 from a script leaves the mix in range instead of wrapping the sample.
  Runner wild;
  // At a weight of 300 the correction of 5 would become 15, and 250 + 15 = 265 would wrap to 9 in
  // a byte.
  wild.params.lights = 300;
  wild.table.assign(256, 255);
  EXPECT_EQ(wild.Pixel({250}), (std::vector<int32_t>{255}));
  EXPECT_EQ(wild.Pixel({250, 250, 250}), (std::vector<int32_t>{255, 255, 255}));
}

// Limiting the index alone would not be enough: adding the last entry's correction, 32000 - 32768
// = -768, to an unlimited 65535 would give 64767 instead of 32000.
TEST(EqualizerPass, SixteenBitSamplesPastTheTopReadTheLastEntry) {
  Tile src(2, 1, 1, false);
  src.Set(0, 0, 0, 65535);
  src.Set(1, 0, 0, 32768);
  Runner run;
  run.mode = plugInModeGray16;
  run.table.assign(32769, 100);
  run.table[32768] = 32000;
  const Tile dst = run.Run(src);
  EXPECT_EQ(dst.Get(0, 0, 0), 32000);
  EXPECT_EQ(dst.Get(1, 0, 0), 32000);
}

TEST(EqualizerPass, MissingTableLeavesTheImage) {
  Tile src(5, 3, 3, true);
  src.FillPattern(255);
  // The destination starts as a copy of the source, so the test holds when the pass writes
  // nothing. Runner is bypassed because its hook would supply a table.
  Tile dst = src;
  Parameters p = testkit::Defaults<Parameters>();
  int32_t slots[256] = {};
  FillEqualizerSlots(p, slots);
  const EqualizerTileData data = MakeEqualizerTileData(plugInModeRGBColor, p, slots, true, 3, 1.0);
  testkit::RecordingPane pane;
  testkit::CountingRandom random;
  testkit::CountingProgress progress;
  tonal::ReadoutValues readout{};
  tonal::TransformerContext context{false, 1, 1, random, pane, progress, readout};
  TransformEqualizerTile(data, slots, {5, 3, 3, 0, 5, 0, 3, src.View(), dst.View()}, context);
  EXPECT_EQ(dst.bytes, src.bytes);
}

TEST(EqualizerPass, DefaultsRecordHasGreyFlagsFromTheMode) {
  Parameters p = testkit::Defaults<Parameters>();
  // The mode fields must be set before the slots are filled: Lab counts as grey-like, and for it
  // both colour options reach the slots as 0 although the record holds 1.
  SetImageModeFields(&p, plugInModeLabColor);
  EXPECT_TRUE(p.isGreyLike);
  EXPECT_TRUE(p.isLab);
  p.useColorRange = 1;
  p.followSaturation = 1;
  int32_t slots[256] = {};
  FillEqualizerSlots(p, slots);
  EXPECT_EQ(slots[slot::useColorRange], 0);
  EXPECT_EQ(slots[slot::followSaturation], 0);
}

} // namespace
