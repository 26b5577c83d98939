// The per-plug-in build switches of the apply set-up: without workers (QL_ENGINE_NO_WORKERS) and
// with temporary buffers for the workers (QL_ENGINE_TBUFFERS).
#include <gtest/gtest.h>

#include "EngineTestHost.h"
#include "EngineTestSupport.h"
#include "PluginsCommon/MTilesManager.h"

using namespace enginetest;

namespace {

// The host member is built before the constructor body runs, and building it resets the test
// plug-in. The pattern factories therefore have to be set in the body, or that reset would come
// after them.
class Variant : public ::testing::Test {
protected:
  Variant() {
    MPSetProcessorCount(8);
    UsePatternTransformers();
  }
  // A count of 0 removes the override, so later tests see the machine's own number of processors.
  ~Variant() override { MPSetProcessorCount(0); }
  TestHost host{64, 300, 8, plugInModeRGBColor, 3, false};
};

} // namespace

#if QL_ENGINE_NO_WORKERS
TEST_F(Variant, OneTransformerOnTheCallingThreadWhateverTheProcessors) {
  {
    MTilesManager manager(false);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->processorCount, 1);
  }
  std::vector<std::pair<int, int>> bands; // the transformers are gone after the pass
  UsePatternTransformers([&bands](PatternTransformer& t) {
    t.beforeTile = [&bands](PatternTransformer& self) { bands.push_back(self.bands.back()); };
  });
  DoFilter();
  EXPECT_EQ(host.result, 0);
  EXPECT_EQ(made.size(), 1u);
  // 300 rows in tiles 256 high give one full band and a remainder of 44 rows; the 64 columns fit
  // into a single tile.
  EXPECT_EQ(bands, (std::vector<std::pair<int, int>>{{0, 256}, {256, 300}}));
}
#endif

#if QL_ENGINE_TBUFFERS
TEST_F(Variant, TheSetUpGivesEveryTransformerTheTemporaryBuffers) {
  MTilesManager manager(false);
  ASSERT_EQ(made.size(), 8u);
  ASSERT_EQ(manager.SetupForApply(), 0);
  EXPECT_TRUE(MBufferSupport::b_usesTBuffers);
  for (PatternTransformer* t : made) {
    EXPECT_NE(t->buf1_image, nullptr);
    // Eight transformers come from the eight processors, and all of them point at one shared
    // temporary buffer.
    EXPECT_EQ(t->buf1_image, MBufferSupport::sSharedbuf1_image);
    EXPECT_EQ(t->processorCount, 8);
  }
  MBufferSupport::b_usesTBuffers = false;
}
#endif
