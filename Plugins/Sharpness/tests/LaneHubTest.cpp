// The lanes a band's transformers share: every element of every stage is run once, whoever runs
// it, and a lane that fails reaches the transformer that handed it out without leaving anyone
// waiting.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Plugins/Sharpness/Source/LaneHub.h"

namespace {

// `owners` transformers each run `stages` stages of `count` elements in `lanes` lanes; the
// others of `transformers` only help.
void RunBand(int transformers, int owners, int stages, int lanes, std::vector<std::vector<std::atomic<int>>>& seen) {
  LaneHub hub(transformers);
  std::vector<std::thread> threads;
  for (int t = 0; t < transformers; ++t)
    threads.emplace_back([&, t] {
      if (t < owners)
        for (int s = 0; s < stages; ++s)
          hub.Run(lanes, int32_t(seen[size_t(t)].size()), 3, [&](int32_t begin, int32_t end) {
            for (int32_t i = begin; i < end; ++i) ++seen[size_t(t)][size_t(i)];
          });
      hub.Done();
      hub.Help();
    });
  for (std::thread& thread : threads) thread.join();
}

TEST(LaneHub, EveryElementOfEveryStageRunsOnceWhoeverRunsIt) {
  struct Case {
    int transformers, owners, stages, lanes, count;
  };
  const Case cases[] = {{8, 3, 4, 8, 1000}, {16, 1, 3, 16, 37}, {3, 3, 2, 3, 5}, {5, 2, 3, 40, 2}, {1, 1, 2, 4, 100}};
  for (const Case& c : cases) {
    std::vector<std::vector<std::atomic<int>>> seen;
    for (int t = 0; t < c.owners; ++t) seen.emplace_back(size_t(c.count));
    RunBand(c.transformers, c.owners, c.stages, c.lanes, seen);
    for (int t = 0; t < c.owners; ++t)
      for (int i = 0; i < c.count; ++i)
        ASSERT_EQ(seen[size_t(t)][size_t(i)].load(), c.stages)
            << c.transformers << " transformers, owner " << t << ", element " << i;
  }
}

TEST(LaneHub, AFailingLaneReachesItsOwnerAndNobodyWaitsForever) {
  LaneHub hub(4);
  std::atomic<int> failures{0}, ran{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      if (t == 0) {
        try {
          hub.Run(8, 80, 1, [&](int32_t begin, int32_t) {
            ++ran;
            if (begin == 40) throw std::runtime_error("lane failed");
          });
        } catch (const std::runtime_error&) {
          ++failures;
        }
      }
      hub.Done();
      hub.Help();
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 1);
  EXPECT_EQ(ran.load(), 8) << "the other lanes still ran";
}

} // namespace
