/*
 * Tests the reduced-size scan of an image that gathers statistics before filtering. The
 * ScanRequest tests check the rectangle and sampling rate written to the filter record. The Scan
 * tests replace the host's advanceState with a stub and the factory with one that builds Scanner,
 * then follow the calls from InitImageStats through ScanImage to ScanDone. Failures come from
 * advanceAnswer, a global that the fixture resets for each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineTestHost.h"
#include "EngineTestSupport.h"
#include "PluginsCommon/MScanSupport.h"
#include "PluginsCommon/tests/support/TestPlugin.h"

using namespace enginetest;

// Kept outside the anonymous namespace because the hooks that Scanner overrides take a pointer to
// this global type.
struct ImageStatistics {
  int inits = 0, dones = 0;
  int width = 0, height = 0, planes = 0, rowBytes = 0, mode = 0;
  const void* data = nullptr;
};

namespace {

class Scanner : public MScanTileTransformer {
public:
  explicit Scanner(bool isPreview) : MScanTileTransformer(isPreview, 1, 1) {}
  void InitImageStats(ImageStatistics* s) override { ++s->inits; }
  // The whole struct is replaced, so both counters are carried over; otherwise a scan would wipe
  // the init count made before it.
  void ScanImage(int width, int height, int planes, void* data, int rowBytes, int mode,
                 ImageStatistics* s) override {
    *s = {s->inits, s->dones, width, height, planes, rowBytes, mode, data};
  }
  void ScanDone(ImageStatistics* s) override { ++s->dones; }
};

std::vector<uint8_t> scanData(16);
OSErr advanceAnswer = 0;
// The callback takes no arguments and so finds the record through TestHost::current. It fills in
// the data pointer even when it answers with an error, which lets a test show that the data is
// then ignored.
OSErr AdvanceState() {
  FilterRecord& r = TestHost::current->record;
  r.inData = scanData.data();
  r.inRowBytes = 48;
  return advanceAnswer;
}

} // namespace

TEST(ScanRequest, SamplesTheWholeFilterRectangleAtMost300PixelsASide) {
  struct Case {
    int32_t height, width;
    // For 1000 x 600 the longer side gives 1000 * 100 / 300 = 333 percent, hence 300 x 180
    // samples. For 301 the percentage truncates to 100, so 301 rows are kept at rate 1.
    int32_t inBottom, inRight;
    Fixed rate;
  };
  // percent 100, 100, 333 and 250; the rate is the same factor as 16.16.
  for (const Case c : {Case{300, 200, 300, 200, 0x10000}, Case{301, 10, 301, 10, 0x10000},
                       Case{1000, 600, 300, 180, (333 * 0x10000 + 50) / 100},
                       Case{750, 750, 300, 300, 0x28000}}) {
    TestHost host(c.width, c.height, 8, plugInModeRGBColor, 3, false);
    host.record.haveMask = 1;
    MScanSupport::SetupFilterRecordForScan();
    const FilterRecord& r = host.record;
    EXPECT_EQ(r.inRect.top, 0);
    EXPECT_EQ(r.inRect.bottom, c.inBottom) << c.height << "x" << c.width;
    EXPECT_EQ(r.inRect.right, c.inRight) << c.height << "x" << c.width;
    EXPECT_EQ(r.inputRate, c.rate) << c.height << "x" << c.width;
    EXPECT_EQ(r.maskRate, c.rate);
    EXPECT_EQ(r.maskRect.bottom, c.inBottom);
    EXPECT_EQ(r.inputPadding, 255);
    EXPECT_EQ(r.inLoPlane, 0);
    EXPECT_EQ(r.inHiPlane, 2);
    EXPECT_EQ(r.outRect.bottom, 0);
    // The sampled rows reach the far edge of the filter rectangle.
    EXPECT_GE(int64_t(c.inBottom) * r.inputRate / 0x10000, c.height - 1);
  }
}

TEST(ScanRequest, AnEmptySideDoesNotDivideByZero) {
  TestHost host(1, 1, 8, plugInModeRGBColor, 3, false);
  // Rect lists top, left, bottom, right, so this one is 0 high and 900 wide. The wide side alone
  // sets the factor, 900 / 300 = 3.
  host.record.filterRect = Rect{0, 0, 0, 900};
  MScanSupport::SetupFilterRecordForScan();
  EXPECT_EQ(host.record.inRect.right, 300);
  EXPECT_EQ(host.record.inputRate, 3 * 0x10000);
}

TEST(ScanRequest, OffsetRectanglesAreReducedCoordinateByCoordinate) {
  TestHost host(2000, 2000, 8, plugInModeRGBColor, 3, false);
  // The factor is 2.5 and applies to each coordinate, not just to the size: 1000 becomes 400 and
  // 1750 becomes 700.
  host.record.filterRect = Rect{1000, 500, 1750, 1250}; // 750 x 750
  MScanSupport::SetupFilterRecordForScan();
  EXPECT_EQ(host.record.inRect.top, 400);
  EXPECT_EQ(host.record.inRect.left, 200);
  EXPECT_EQ(host.record.inRect.bottom, 700);
  EXPECT_EQ(host.record.inRect.right, 500);
}

class Scan : public ::testing::Test {
protected:
  // The host member is constructed before this body runs, so its record can be changed here.
  Scan() {
    host.record.advanceState = AdvanceState;
    advanceAnswer = 0;
    testplugin::state().buildTileTransformer = [](bool isPreview) -> MTileTransformer* {
      return new Scanner(isPreview);
    };
  }
  TestHost host{200, 100, 8, plugInModeRGBColor, 3, false};
  ImageStatistics stats;
};

TEST_F(Scan, HandsTheSampledImageToTheHooks) {
  // DoScan is not handed a manager; the Scanner it reaches was built for this one, which therefore
  // has to stay alive during the call.
  MTilesManager preview(true);
  DoScan(&stats, true);
  EXPECT_EQ(stats.inits, 1);
  EXPECT_EQ(stats.dones, 1);
  EXPECT_EQ(stats.width, 200);
  EXPECT_EQ(stats.height, 100);
  EXPECT_EQ(stats.planes, 3);
  EXPECT_EQ(stats.rowBytes, 48);
  EXPECT_EQ(stats.mode, plugInModeRGBColor);
  EXPECT_EQ(stats.data, scanData.data());
}

TEST_F(Scan, AFailingAdvanceStateSkipsTheScanAndKeepsItsCode) {
  advanceAnswer = -30900;
  MTilesManager preview(true);
  DoScan(&stats, true);
  // InitImageStats runs before the host is asked for data, so it counts even when the scan fails;
  // the zero width shows that ScanImage never ran.
  EXPECT_EQ(stats.inits, 1);
  EXPECT_EQ(stats.dones, 0);
  EXPECT_EQ(stats.width, 0);
  EXPECT_EQ(host.result, -30900);
}

TEST_F(Scan, ATransformerThatDoesNotScanIsLeftAlone) {
  // The factory is swapped before the manager exists, because the manager builds its transformers
  // from it.
  testplugin::state().buildTileTransformer = [](bool isPreview) {
    return new MTileTransformer(isPreview, 1, 1);
  };
  MScanTilesManager apply(false, &stats);
  EXPECT_EQ(apply.SetupForApply(), 0);
  DoScan(&stats, true);
  EXPECT_EQ(stats.inits, 0);
}

TEST_F(Scan, TheApplySetUpScansWithTheFirstTransformer) {
  MScanTilesManager apply(false, &stats);
  EXPECT_EQ(apply.SetupForApply(), 0);
  EXPECT_EQ(stats.dones, 1);
  advanceAnswer = -128;
  EXPECT_EQ(apply.SetupForApply(), 0); // the failure stays in the result word
  EXPECT_EQ(host.result, -128);
}

TEST_F(Scan, TheDialogGetsTheStatistics) {
  glue.Clear();
  MScanTilesManager preview(true, &stats);
  glue.dialogAnswer = true;
  EXPECT_TRUE(preview.DoUI());
  EXPECT_EQ(glue.dialogStatistics, &stats);
  // glue outlives this test while stats does not, so the recorded state is cleared again.
  glue.Clear();
}
