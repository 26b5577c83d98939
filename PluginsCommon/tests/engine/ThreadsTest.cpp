/*
 * Tests how a tile is split into bands over worker threads and how failures travel back to the
 * caller. The manager builds one transformer per worker; threads run the first bands and the
 * calling thread runs the last one. The recorded bands show who got which rows. Other tests drive
 * a single MTileThread directly, or make the manager's construction fail and check that nothing
 * stays behind. The processor count is global, so the fixtures set it and put it back to 0.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "EngineTestHost.h"
#include "EngineTestSupport.h"
#include "PluginsCommon/MThread.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/tests/support/TestPlugin.h"

using namespace enginetest;

using Bands = std::vector<std::pair<int, int>>;

TEST(WorkerCount, BandsOfAtLeastTenRowsOnePerProcessor) {
  struct Case {
    int tileHeight, processors, workers;
  };
  // The count is rows / 10, limited by the processors and never below 1: 256 rows allow 25
  // workers, 64 rows allow 6, and 5 or 0 rows still give 1.
  for (const Case c : {Case{256, 4, 4}, Case{256, 8, 8}, Case{256, 32, 25}, Case{64, 8, 6},
                       Case{5, 4, 1}, Case{256, 1, 1}, Case{0, 8, 1}})
    EXPECT_EQ(MTilesManager::WorkerCount(c.tileHeight, c.processors), c.workers)
        << c.tileHeight << " rows, " << c.processors << " processors";
}

namespace {

// Opens the manager's inherited thread list, worker count and semaphore to the tests.
class ProbeManager : public MTilesManager {
public:
  explicit ProbeManager(bool isPreview) : MTilesManager(isPreview) {}
  std::vector<std::unique_ptr<MTileThread>>& Threads() { return threads; }
  int32_t Workers() const { return workerCount; }
  bool HasDoneSemaphore() const { return doneSemaphore != nullptr; }
};

// An apply manager of W workers over a small RGB image, its buffers set up.
class Workers : public ::testing::Test {
protected:
  void Build(int processors) {
    // The processor count and the factory must be in place before the manager is made, since its
    // worker count and transformers depend on them.
    MPSetProcessorCount(processors);
    UsePatternTransformers();
    manager = std::make_unique<ProbeManager>(false);
    // A failed ASSERT leaves only Build, not the test that called it.
    ASSERT_EQ(manager->SetupForApply(), 0);
    // A row is 8 pixels of 3 one-byte planes, hence 24 bytes.
    for (auto* t : made) t->UpdateBuffers(0, 0, 256, 8, 24, 24, 8);
  }
  void Transform(int top, int bottom) {
    manager->TransformTileForApply(8, 256, 3, 0, 8, top, bottom, MBufferSupport::sSharedsrc_image,
                                   MBufferSupport::sShareddest_image, 24, 24);
  }
  Bands BandsOf(size_t i) const { return made[i]->bands; }
  ~Workers() override {
    // The manager goes first, so its threads have ended before the processor count changes.
    manager.reset();
    MPSetProcessorCount(0);
  }

  TestHost host{8, 256, 8, plugInModeRGBColor, 3, false};
  std::unique_ptr<ProbeManager> manager;
};

} // namespace

TEST_F(Workers, OneProcessorMeansNoThreadsAndNoSemaphore) {
  Build(1);
  EXPECT_EQ(manager->Workers(), 1);
  EXPECT_TRUE(manager->Threads().empty());
  EXPECT_FALSE(manager->HasDoneSemaphore());
  Transform(0, 256);
  EXPECT_EQ(BandsOf(0), (Bands{{0, 256}}));
}

TEST_F(Workers, FiveRowsInFourBandsGiveTheCallerTheRemainder) {
  Build(4);
  ASSERT_EQ(manager->Workers(), 4);
  // 5 / 4 gives one row per band, and the row left over goes to the last band, 103 to 105.
  Transform(100, 105);
  EXPECT_EQ(BandsOf(0), (Bands{{100, 101}}));
  EXPECT_EQ(BandsOf(1), (Bands{{101, 102}}));
  EXPECT_EQ(BandsOf(2), (Bands{{102, 103}}));
  EXPECT_EQ(BandsOf(3), (Bands{{103, 105}}));
}

TEST_F(Workers, EmptyBandsStillSignalDone) {
  Build(4);
  // 2 / 4 is 0, so three bands are empty at row 7. TransformTile still records them, and Transform
  // returns only if these workers report back as well.
  Transform(7, 9); // two rows for four bands: the workers get none
  EXPECT_EQ(BandsOf(0), (Bands{{7, 7}}));
  EXPECT_EQ(BandsOf(2), (Bands{{7, 7}}));
  EXPECT_EQ(BandsOf(3), (Bands{{7, 9}}));
  Transform(9, 9);
  EXPECT_EQ(BandsOf(3).back(), std::make_pair(9, 9));
}

TEST_F(Workers, AThrowingBandFailsTheTileAfterEveryBandHasFinished) {
  Build(4);
  struct Case {
    size_t thrower;
    std::function<void()> fail;
    int code;
  };
  // An int keeps its value as the error code, while the standard exceptions here turn into -108.
  const Case cases[] = {
      {0, [] { throw std::runtime_error("worker"); }, -108},
      {2, [] { throw int(-4096); }, -4096},
      {3, [] { throw std::bad_alloc(); }, -108}, // the calling thread's own band
  };
  for (const Case& c : cases) {
    // The hook runs inside TransformTile, on a worker thread for indexes 0 and 2, so the failure
    // has to cross to the caller.
    made[c.thrower]->beforeTile = [&c](PatternTransformer&) { c.fail(); };
    try {
      Transform(0, 256);
      ADD_FAILURE() << "the failure was lost";
    } catch (int code) {
      EXPECT_EQ(code, c.code);
    }
    // Each band has 256 / 4 = 64 rows, the failing one included, as it is recorded before the
    // hook. Reading the lists here relies on Transform having waited for the other workers before
    // it threw.
    for (auto* t : made) EXPECT_EQ(t->bands.back().second - t->bands.back().first, 64);
    made[c.thrower]->beforeTile = nullptr;
    Transform(0, 256); // the workers are still there for the next tile
  }
}

TEST_F(Workers, CleanupEndsAndJoinsWorkersThatNeverWorked) {
  Build(6);
  // Six workers need five threads because the caller does the last band itself.
  ASSERT_EQ(manager->Threads().size(), 5u);
  manager->Cleanup();
  for (auto& thread : manager->Threads()) EXPECT_EQ(thread->exitStatus, 0);
  manager->Cleanup(); // twice is harmless
}

TEST(TileThread, DeletingALiveThreadStopsAndJoinsIt) {
  TestHost host(8, 8, 8, plugInModeRGBColor, 3, false);
  // Declared before the threads so that it outlives both of them.
  MSemaphore done(0, 0);
  PatternTransformer transformer(false);
  { MTileThread neverRun(&transformer, &done, false); }
  {
    MTileThread running(&transformer, &done, false);
    // Started but never given a job, so the destructor has to wake a waiting thread.
    running.Run();
  }
  EXPECT_EQ(done.TryAcquire(0), kMPTimeoutErr); // no job ran
}

TEST(TileThread, TemporaryBufferJobsRunTheFourteenArgumentForm) {
  TestHost host(8, 8, 8, plugInModeRGBColor, 3, false);
  struct Recorder : MTileTransformer {
    Recorder() : MTileTransformer(false, 1, 1) {}
    void TransformTile(int, int, int, int, int, int top, int bottom, uint8_t*, uint8_t*,
                       uint8_t* t1, uint8_t* t2, int, int, int tRowBytes) override {
      // The difference t1 - t2 is 48 - 16 = 32; swapped pointers would give -32.
      seen = {top, bottom, int(t1 - t2), tRowBytes};
    }
    std::vector<int> seen;
  } transformer;
  MSemaphore done(0, 0);
  MTileThread thread(&transformer, &done, true);
  thread.Run();
  uint8_t scratch[64];
  thread.DoWorkTBuffers(8, 8, 3, 0, 8, 2, 6, scratch, scratch, scratch + 48, scratch + 16, 24, 24, 32);
  // Waiting for the signal comes first, because the worker writes seen.
  ASSERT_EQ(done.TryAcquire(kDurationForever), kMPNoErr);
  EXPECT_EQ(transformer.seen, (std::vector<int>{2, 6, 32, 32}));
}

class FailingConstruction : public ::testing::Test {
protected:
  FailingConstruction() { MPSetProcessorCount(4); }
  ~FailingConstruction() override { MPSetProcessorCount(0); }
  TestHost host{8, 256, 8, plugInModeRGBColor, 3, false};
};

TEST_F(FailingConstruction, AMissingSuiteStopsTheWorkersAlreadyRunning) {
  UsePatternTransformers();
  host.faults.noChannelPorts = true;
  // C++ runs no destructor for an object whose constructor threw, so the constructor itself has to
  // stop its threads, free buffers and clear sInstance.
  EXPECT_THROW(MTilesManager manager(false), int);
  EXPECT_EQ(host.result, -30900);
  EXPECT_EQ(MTilesManager::sInstance, nullptr);
  EXPECT_EQ(host.liveBuffers, 0);
}

TEST_F(FailingConstruction, AThrowingOnFilterStartAnswersMinus108) {
  struct Refuses : MTileTransformer {
    Refuses() : MTileTransformer(false, 1, 1) {}
    void OnFilterStart(int, int, int, int, int, bool) override { throw std::runtime_error("no"); }
  };
  testplugin::state().buildTileTransformer = [](bool) { return new Refuses; };
  EXPECT_ANY_THROW(MTilesManager manager(false));
  EXPECT_EQ(host.result, -108);
  EXPECT_EQ(MTilesManager::sInstance, nullptr);
}

TEST_F(FailingConstruction, AFactoryThatThrowsHalfWayReleasesWhatWasBuilt) {
  int calls = 0;
  testplugin::state().buildTileTransformer = [&calls](bool) -> MTileTransformer* {
    // Two transformers exist when the third call throws, so there is something to release. The
    // exception reaches the caller with its type unchanged.
    if (++calls == 3) throw std::bad_alloc();
    return new PatternTransformer(false);
  };
  EXPECT_THROW(MTilesManager manager(false), std::bad_alloc);
  EXPECT_EQ(MTilesManager::sInstance, nullptr);
  EXPECT_EQ(host.liveBuffers, 0);
}
