// The Haloclear bundle run by the real host library: the detail test reads each band's own first
// row and column, so the output depends on the tile and band layout within a bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Host/Document.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

// Measured on the photo between 1 and 16 threads and tiles of 256 and 1000: a pixel beside a band
// edge may be taken as fringe in one layout and not in another (measured 102, 0.6 % of the samples).
constexpr int32_t kLargestLayoutDifference = 128;
constexpr double kLayoutShare = 0.01;

using qlhost::Document;
using testkit::Settings;

class HaloclearPlugin : public testkit::PluginFixture {
 protected:
  HaloclearPlugin() : PluginFixture("Haloclear") {}
};

// How far apart two documents of one shape are: the largest sample difference and the share of
// samples that differ at all.
struct Apart {
  int32_t largest = 0;
  double share = 0;
};

Apart Compare(const Document& a, const Document& b) {
  Apart apart;
  int64_t differing = 0, samples = 0;
  for (size_t ch = 0; ch < a.channels.size(); ++ch)
    for (int32_t y = 0; y < a.height; ++y)
      for (int32_t x = 0; x < a.width; ++x, ++samples) {
        const int32_t d = std::abs(int32_t(a.channels[ch].plane.Get(x, y)) - b.channels[ch].plane.Get(x, y));
        apart.largest = std::max(apart.largest, d);
        differing += d != 0;
      }
  apart.share = double(differing) / double(samples);
  return apart;
}

TEST_F(HaloclearPlugin, LayoutMovesTheResultOnlyAtBandEdgesAndWithinABound) {
  const Document photo = testkit::SamplePhoto("chelsea.png");
  const qlhost::Descriptor settings = Settings({{"DtF1", 235}, {"FrF1", 0}, {"ToF1", 60}, {"DtF2", 235}});
  auto run = [&](int threads, int tile) { return RunLaidOut(photo, settings, threads, tile, tile); };
  const Document reference = run(1, 1000);
  Apart worst;
  for (int threads : {1, 16})
    for (int tile : {256, 1000}) {
      const Apart apart = Compare(run(threads, tile), reference);
      worst.largest = std::max(worst.largest, apart.largest);
      worst.share = std::max(worst.share, apart.share);
    }
  std::printf("largest layout difference %d, share of samples %.5f\n", worst.largest, worst.share);
  EXPECT_LE(worst.largest, kLargestLayoutDifference);
  EXPECT_LE(worst.share, kLayoutShare) << "only pixels beside a band's first row or column may differ";
}

} // namespace
