// The preview's statistics scan, run in-process against the host library: it covers the whole
// image, not only the area the preview shows first, and the apply pass leaves it alone.
#include <gtest/gtest.h>

#include <vector>

#include "Host/Document.h"
#include "Host/HostContext.h"
#include "Host/PluginSession.h"
#include "PluginsCommon/Data.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/PluginEntry.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "Plugins/Levels/Source/PLevels.h"

namespace {

// A 64 x 64 RGB image: red 100 everywhere but a band of rows 40..49, which runs from 20 to 230.
qlhost::Document BandedImage(int16_t mode) {
  qlhost::Document doc = qlhost::MakeDocument(mode, 64, 64, 0);
  // 16-bit samples are the 8-bit figures times 128, so red 100 becomes 12800 and the expected
  // limits scale by the same whole number.
  const int32_t scale = mode == plugInModeRGB48 ? 128 : 1;
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      // The band lies below rows 0 to 15, the only ones the preview pass is handed, so 20 and 230
      // can be found only by reading the rest of the image. Each value fills 32 x 10 = 320 pixels.
      const bool band = y >= 40 && y < 50;
      doc.Set(0, x, y, uint16_t((band ? (x < 32 ? 20 : 230) : 100) * scale));
      doc.Set(1, x, y, uint16_t(50 * scale));
      doc.Set(2, x, y, uint16_t(60 * scale));
    }
  return doc;
}

// Drives the pass without the dialog. A test calls Bind first, which sets up the session and the
// globals, then FirstPreviewPass, and reads the results from the static members of PLevels.
class LevelsPreviewScan : public ::testing::Test {
 protected:
  void Bind(qlhost::Document& doc, const qlhost::RunOptions& options = {}) {
    session_.Begin(doc, options);
    ASSERT_EQ(session_.CallSelector(filterSelectorPrepare), noErr); // the host's memory offer
    // Must precede InitParameters, which takes the image fields from this record.
    gFilterRecord = &session_.Record();
    gResult = &result_;
    InitParameters(&params_);
  }
  void TearDown() override {
    // The record belongs to the session, so the global lets go of it before the session ends.
    gFilterRecord = nullptr;
    session_.End(false);
  }

  // The first preview pass over the visible area rows 0..15, columns 0..15, read from `doc`.
  void FirstPreviewPass(const qlhost::Document& doc) {
    qlhost::ActiveHostScope host(&session_.Host()); // as during the start selector
    MTilesManager manager(true);
    const bool eightBit = doc.depth == 8;
    // Rows are packed without padding: 48 bytes at 8 bits, 96 at 16.
    const int32_t bytes = eightBit ? 1 : 2, rowBytes = 16 * 3 * bytes;
    std::vector<uint8_t> src(size_t(rowBytes) * 16), dst;
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x)
        for (int32_t c = 0; c < 3; ++c)
          tonal::TileView::WriteSample(src.data() + y * rowBytes + x * 3 * bytes, c, eightBit, doc.Get(size_t(c), x, y));
    // The output starts as a copy of the source, in a buffer of its own and the same size.
    dst = src;
    MTileTransformer& transformer = *manager.ProxyTileTransformer();
    Data data{};
    InitData(&data);
    data.is16Bit = eightBit ? 0 : 1;
    // Points at a local, so it is cleared again before this function returns.
    gData = &data;
    transformer.UpdateBuffersForProxy(src.data(), dst.data(), 0, 0, 16, 16, rowBytes);
    manager.SetGlobals(1, 1, 3);
    manager.SetupTileData(doc.imageMode, &params_, 3);
    // The tile covers 16 x 16 pixels, but the size passed is the full 64 x 64 of the image.
    transformer.TransformTile(64, 64, 3, 0, 16, 0, 16, src.data(), dst.data(), rowBytes, rowBytes);
    gData = nullptr;
  }

  qlhost::PluginSession session_{PluginMain, "Levels in-process"};
  int16_t result_ = 0;
  Parameters params_{};
};

TEST_F(LevelsPreviewScan, StatisticsCoverTheWholeImage) {
  for (int16_t mode : {plugInModeRGBColor, plugInModeRGB48}) {
    qlhost::Document doc = BandedImage(mode);
    Bind(doc);
    FirstPreviewPass(doc);
    const int32_t scale = mode == plugInModeRGB48 ? 128 : 1;
    // A finished scan clears the flag; the failure test below finds it still set.
    EXPECT_FALSE(PLevels::scanImage);
    EXPECT_EQ(PLevels::maxValInt, scale == 1 ? 255 : 32768);
    // The visible area alone would give 99 and 101.
    EXPECT_EQ(PLevels::statistics.lower[0][0], 20 * scale - 1) << "mode " << mode;
    // The limits lie one step outside the outermost counted values: red 20 to 230 gives 19 and 231
    // at 8 bits, 2559 and 29441 at 16.
    EXPECT_EQ(PLevels::statistics.upper[0][0], 230 * scale + 1) << "mode " << mode;
    EXPECT_EQ(PLevels::statistics.lower[3][1], 50 * scale - 1) << "mode " << mode;
    // Ends the session here because the next round of the loop begins it again with the other
    // depth.
    session_.End(false);
  }
}

TEST_F(LevelsPreviewScan, TheApplyPassKeepsTheDialogsStatistics) {
  qlhost::Document doc = BandedImage(plugInModeRGBColor);
  Bind(doc);
  FirstPreviewPass(doc);
  // A copy, since the statistics are static and a new scan would overwrite them in place.
  const levels::AutoLevelStatistics before = PLevels::statistics;
  {
    qlhost::ActiveHostScope host(&session_.Host());
    // Creating the apply manager is the whole step under test: it must neither ask for a new scan
    // nor reset the figures the dialog gathered.
    MTilesManager apply(false);
    EXPECT_FALSE(PLevels::scanImage);
  }
  EXPECT_EQ(PLevels::statistics.lower, before.lower);
  EXPECT_EQ(PLevels::statistics.upper, before.upper);
}

// The first pass leaves known statistics behind, and the second, on another image, loses its
// table. The pass must still return, report the failure and leave the old figures standing.
TEST_F(LevelsPreviewScan, WithoutItsTableThePreviewRunsOnAndTheStatisticsStay) {
  qlhost::Document doc = BandedImage(plugInModeRGBColor);
  Bind(doc);
  FirstPreviewPass(doc);
  const levels::AutoLevelStatistics before = PLevels::statistics;
  session_.End(false);

  qlhost::Document other = qlhost::MakeDocument(plugInModeRGBColor, 64, 64, 7);
  qlhost::RunOptions options;
  options.faults.failBufferAfter = 2; // the transformer's own two blocks, then the table fails
  Bind(other, options);
  ::testing::internal::CaptureStderr();
  FirstPreviewPass(other);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Couldn't create lookup table. Try relaunching Photoshop."),
            std::string::npos);
  // Still set, because the scan never ran to its end.
  EXPECT_TRUE(PLevels::scanImage);
  EXPECT_EQ(PLevels::statistics.lower, before.lower);
}

} // namespace
