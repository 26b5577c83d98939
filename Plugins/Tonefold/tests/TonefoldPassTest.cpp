// One TransformTile call of Tonefold on small tiles, with the table its settings make.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Plugins/TestKit/ClipAlertEdges.h"
#include "Plugins/TestKit/PassRunner.h"
#include "Plugins/Tonefold/Source/TonefoldPass.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

using testkit::Tile;

namespace {

struct Runner : testkit::PassRunner<Parameters, TonefoldPassFunctions> {
  Runner() {
    prepare = [this](TonefoldTileData& data, const Tile& src) {
      if (!withTable) return;
      table.Update(ToneSettingsOf(slots), src.eightBit);
      data.table = &table;
    };
  }
  // All tone settings off: the identity table.
  void ToneOff() {
    params.shadowExposure = params.highlightExposure = params.offset = params.blackpoint = params.shadowDepth = 0;
  }
  tonefold::ToneTable table;
  bool withTable = true;
};

TEST(TonefoldPass, SaturationOnAGreyPixel) {
  struct Case { int32_t saturation, out; } cases[] = {{0, 199}, {100, 199}, {200, 200}};
  for (const Case& c : cases) {
    Runner run;
    run.ToneOff();
    run.params.saturation = c.saturation;
    EXPECT_EQ(run.Pixel({200, 200, 200}), (std::vector<int32_t>(3, c.out))) << "saturation " << c.saturation;
  }
}

// A and b move by saturation away from the middle or towards it, in proportion to their distance
// from it: a neutral one stays whatever the saturation.
TEST(TonefoldPass, LabMovesAAndBBySaturation) {
  struct Case { int32_t saturation, in, out; } cases[] = {
      {200, 128, 128}, {0, 128, 128}, {100, 128, 128}, {2200, 128, 128},
      {200, 200, 204}, {200, 40, 36},  {0, 200, 196},   {2200, 200, 255}};
  for (const Case& c : cases) {
    Runner run;
    run.mode = plugInModeLabColor;
    run.ToneOff();
    run.params.saturation = c.saturation;
    EXPECT_EQ(run.Pixel({90, c.in, c.in}), (std::vector<int32_t>{90, c.out, c.out}))
        << "saturation " << c.saturation << " at " << c.in;
  }
  Runner low;
  low.mode = plugInModeLabColor;
  low.params.saturation = 2200; // -0.05 v before the clamp
  EXPECT_EQ(low.Pixel({90, 40, 40})[1], 0);
}

TEST(TonefoldPass, EffectZeroKeepsColourButStillMapsBlack) {
  Runner run;
  run.mode = plugInModeCMYKColor;
  run.params.effect = 0;
  run.params.offset = 40; // table[0] = 10, Koff = 10
  const std::vector<int32_t> out = run.Pixel({30, 60, 90, 0});
  EXPECT_EQ(std::vector<int32_t>(out.begin(), out.begin() + 3), (std::vector<int32_t>{30, 60, 90}));
  EXPECT_EQ(out[3], run.table.Lookup(0) + 10);

  for (const testkit::ModeCase& m : testkit::kTonalModes) {
    if (m.mode == plugInModeCMYKColor || m.mode == plugInModeCMYK64 || m.mode == plugInModeLabColor ||
        m.mode == plugInModeLab48)
      continue;
    Tile src(13, 5, m.planes, m.eightBit);
    src.FillPattern(src.MaxValue());
    Runner same;
    same.mode = m.mode;
    same.params.effect = 0;
    EXPECT_EQ(same.Run(src).bytes, src.bytes) << "mode " << m.mode;
  }
}

TEST(TonefoldPass, ToneSettingsOffLeaveGreyUnchanged) {
  for (bool eightBit : {true, false})
    for (int32_t planes : {1, 2}) { // grey, and grey with its alpha
      Tile src(17, 4, planes, eightBit);
      src.FillPattern(src.MaxValue());
      Runner run;
      run.mode = eightBit ? plugInModeGrayScale : plugInModeGray16;
      run.filterCase = planes == 2 ? filterCaseEditableTransparencyNoSelection : filterCaseFlatImageNoSelection;
      run.ToneOff();
      EXPECT_EQ(run.Run(src).bytes, src.bytes) << "8-bit " << eightBit << " planes " << planes;
    }
}

TEST(TonefoldPass, SixteenBitSamplesPastTheTopKeepTheTopEntry) {
  Tile src(1, 1, 1, false);
  src.Set(0, 0, 0, 40000);
  Runner run;
  run.mode = plugInModeGray16;
  run.ToneOff();
  EXPECT_EQ(run.Run(src).Get(0, 0, 0), 32768); // a checked read past the end would give 0
}

TEST(TonefoldPass, MissingTableLeavesTheImage) {
  Tile src(9, 3, 3, true);
  src.FillPattern(255);
  Runner run;
  run.withTable = false;
  EXPECT_EQ(run.Run(src).bytes, src.bytes);
}

TEST(TonefoldPass, AlertsShowEvenWithoutCorrection) {
  Tile src(4, 1, 3, true);
  src.Fill({0, 0, 0});
  src.Set(3, 0, 0, 120);
  Runner run;
  run.preview = true;
  run.params.previewMode = 0;
  const Tile dst = run.Run(src);
  EXPECT_EQ(dst.Get(0, 0, 0), 255); // clipped black painted white
  EXPECT_EQ(dst.Get(0, 0, 2), 255);
  EXPECT_EQ(dst.Get(3, 0, 0), 120); // not clipped, not corrected
}

TEST(TonefoldPass, DitherDrawsOnlyWhenOn) {
  Tile src(6, 2, 3, true);
  src.FillPattern(255);
  Runner off;
  off.Run(src);
  EXPECT_EQ(off.random.draws, 0);
  Runner on;
  on.params.antiPosterize = 100;
  on.Run(src);
  EXPECT_EQ(on.random.draws, 12);
}

// Below one level and above the top less one, in both forms; effect 0 leaves the samples.
TEST(TonefoldPass, ClipAlertEdges) {
  testkit::ExpectClipAlertEdges<Runner>(testkit::kStrictAlerts, [](Runner& run) {
    run.params.effect = 0;
    run.params.blackAlert = run.params.whiteAlert = 1;
  });
}

} // namespace
