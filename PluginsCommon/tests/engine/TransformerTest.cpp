/*
 * Exercises the transformer base class against a fake host: its random generator, progress
 * polling, pixel size, processor count and the lifetime of its scratch array. Tests that build a
 * transformer first create a TestHost, whose counters of live buffers, acquires and releases show
 * whether everything taken was given back. The glue recorder collects progress reports and abort
 * polls and also supplies the abort answer, so the test using it clears it at both ends.
 */
#include <gtest/gtest.h>

#include <memory>

#include "EngineTestHost.h"
#include "EngineTestSupport.h"
#include "PluginsCommon/MTileTransformer.h"
#include "Platform/MP/MP.h"

using namespace enginetest;

TEST(RandInternal, FollowsTheLinearCongruentialSequence) {
  TestHost host(8, 8, 8, plugInModeRGBColor, 3, false);
  MTileTransformer t(false, 1, 1);
  t.ResetRandomSeed(1);
  // From state 1 the step gives 1 * 1103515245 + 12345 = 1103527590, and bits 16 to 30 of that are
  // the answer, 16838.
  EXPECT_EQ(t.Rand_Internal(), 16838);
  EXPECT_EQ(t.randomSeed, 1103527590u);
  for (int i = 0; i < 1000; ++i) {
    const int v = t.Rand_Internal();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
  }
}

TEST(RandInternal, AdvancedStateEqualsTakingTheDraws) {
  for (uint32_t seed : {0u, 1u, 7u, 0xFFFFFFFFu, 2463534242u}) {
    uint32_t state = seed;
    uint64_t taken = 0;
    // The counts must ascend: state only moves forward, so 1000 after 64 takes just the 936 draws
    // still lacking.
    for (uint64_t n : {0ull, 1ull, 2ull, 3ull, 64ull, 1000ull, 12345ull, 262144ull}) {
      for (; taken < n; ++taken) MTileTransformer::NextRandom(state);
      EXPECT_EQ(MTileTransformer::AdvancedState(seed, n), state) << seed << " + " << n;
    }
  }
  // The period is 2^32: past it the state comes back.
  EXPECT_EQ(MTileTransformer::AdvancedState(99u, 1ull << 32), 99u);
  EXPECT_EQ(MTileTransformer::AdvancedState(99u, (1ull << 32) + 5), MTileTransformer::AdvancedState(99u, 5));
}

TEST(UpdateProgress, OnlyEveryTwentiethPreviewRowReportsAndPolls) {
  TestHost host(8, 8, 8, plugInModeRGBColor, 3, false);
  glue.Clear();
  MTileTransformer preview(true, 1, 1);
  MTileTransformer apply(false, 1, 1);

  EXPECT_FALSE(preview.updateProgress(19, 100));
  EXPECT_FALSE(apply.updateProgress(0, 100));
  EXPECT_FALSE(apply.updateProgress(40, 100));
  EXPECT_TRUE(glue.progress.empty());
  EXPECT_EQ(glue.aborts, 0);

  EXPECT_FALSE(preview.updateProgress(0, 100));
  // Set after the poll at row 0, so that row answers false and row 40 answers true.
  glue.abortAnswer = true;
  EXPECT_TRUE(preview.updateProgress(40, 100));
  EXPECT_EQ(glue.progress, (std::vector<std::pair<int32_t, int32_t>>{{0, 100}, {40, 100}}));
  EXPECT_EQ(glue.aborts, 2);
  glue.Clear();
}

TEST(Abort, ThrowsTheCancelCode) {
  try {
    MTileTransformer::abort();
  } catch (int code) {
    EXPECT_EQ(code, 999);
  }
}

TEST(UpdatePixelSizeForAlphaChannel, RaisesToThePlanesButNeverLowers) {
  struct Case {
    bool eightBit;
    int planes, before, after;
  };
  // The floor is planes times bytes per channel: 4 planes of 16 bits raise 6 to 8, while 3 planes
  // of 16 bits need 6 and leave 8 alone.
  for (const Case c : {Case{false, 4, 6, 8}, Case{true, 3, 4, 4}, Case{true, 4, 3, 4},
                       Case{false, 3, 8, 8}}) {
    int bytes = c.before;
    MTileTransformer::UpdatePixelSizeForAlphaChannel(c.eightBit, c.planes, bytes);
    EXPECT_EQ(bytes, c.after);
  }
}

TEST(ProcessorCount, PreviewTransformersCountOne) {
  TestHost host(8, 8, 8, plugInModeRGBColor, 3, false);
  MTileTransformer preview(true, 1, 1);
  EXPECT_EQ(preview.countProcessors(), 1);
  MPSetProcessorCount(5);
  MTileTransformer apply(false, 1, 1);
  EXPECT_EQ(apply.countProcessors(), 5);
  MPSetProcessorCount(0);
}

TEST(PutGetArray, SharedArrayBelongsToItsFirstHolder) {
  TestHost host(8, 8, 8, plugInModeRGBColor, 3, false);
  auto first = std::make_unique<MTileTransformer>(false, 1, 1);
  auto second = std::make_unique<MTileTransformer>(false, 1, 1);
  ASSERT_NE(first->array, nullptr);
  EXPECT_EQ(first->array, second->array);
  EXPECT_TRUE(first->ownArray);
  EXPECT_FALSE(second->ownArray);
  EXPECT_EQ(first->array[4095], 0);
  EXPECT_EQ(host.liveBuffers, 1);
  // The owner frees the array although second still holds its address, so the first holder must
  // outlive every use of the array.
  first.reset();
  EXPECT_EQ(MPutGetSupport::sArray, nullptr);
  EXPECT_EQ(host.liveBuffers, 0);
  second.reset(); // frees nothing
  EXPECT_EQ(host.liveBuffers, 0);
  EXPECT_EQ(host.acquires, host.releases);
}

TEST(PutGetArray, UnsharedArraysAreOwnAndAFailedOneThrowsMinus108) {
  TestHost host(8, 8, 8, plugInModeRGBColor, 3, false);
  {
    MTileTransformer a(false, 0, 1), b(false, 0, 1);
    EXPECT_NE(a.array, b.array);
    EXPECT_EQ(host.liveBuffers, 2);
  }
  // The limit equals the allocations made so far, so the very next one fails.
  host.faults.allocationsBeforeFailure = host.allocations;
  try {
    MTileTransformer failing(false, 0, 1);
    FAIL() << "built without its array";
  } catch (int code) {
    EXPECT_EQ(code, -108);
  }
  // A throwing constructor gets no destructor call for its object, yet the acquired suites must
  // still be released.
  EXPECT_EQ(host.acquires, host.releases);
}
