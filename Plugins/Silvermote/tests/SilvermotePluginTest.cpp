// The Silvermote bundle run by the real host library: the strips of the apply pass, their progress
// and cancel, the seed, the settings of a grain that is off, and a run that gets no memory.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Host/Document.h"
#include "Plugins/Silvermote/Source/MSilvermoteManager.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using qlhost::Document;
using testkit::Settings;

class SilvermotePlugin : public testkit::PluginFixture {
protected:
  SilvermotePlugin() : PluginFixture("Silvermote") {}

  qlhost::RunOptions Seeded(const qlhost::Descriptor& settings, uint32_t seed = 7) const {
    qlhost::RunOptions options = Options(settings);
    options.seed = seed;
    return options;
  }
};

TEST_F(SilvermotePlugin, StripsOfAHundredRowsFromTheRectanglesTop) {
  EXPECT_EQ(MSilvermoteManager::StripCount(0), 0);
  EXPECT_EQ(MSilvermoteManager::StripCount(100), 1);
  EXPECT_EQ(MSilvermoteManager::StripCount(101), 2);
  EXPECT_EQ(MSilvermoteManager::StripCount(250), 3);
  const Rect selection{10, 5, 260, 55};
  struct Case {
    int32_t k;
    Rect strip;
  } cases[] = {{0, {10, 5, 110, 55}}, {1, {110, 5, 210, 55}}, {2, {210, 5, 260, 55}}};
  for (const Case& c : cases) {
    const Rect r = MSilvermoteManager::StripOf(c.k, selection);
    EXPECT_EQ(r.top, c.strip.top) << c.k;
    EXPECT_EQ(r.bottom, c.strip.bottom) << c.k;
    EXPECT_EQ(r.left, c.strip.left) << c.k;
    EXPECT_EQ(r.right, c.strip.right) << c.k;
  }
}

TEST_F(SilvermotePlugin, ProgressCountsStripsAndACancelKeepsTheStripsWritten) {
  const Document original = testkit::Pattern(plugInModeRGBColor, 60, 250, false);
  Document doc = original;
  qlhost::RunOptions options = Seeded(Settings({}));
  std::vector<std::pair<int32_t, int32_t>> progress;
  options.progress = [&](int32_t done, int32_t total) { progress.emplace_back(done, total); };
  ASSERT_EQ(Run(doc, options), noErr);
  EXPECT_EQ(progress, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {2, 3}, {3, 3}}));

  // The cancel asked for during the second strip takes effect once it is written.
  Document cancelled = original;
  options = Seeded(Settings({}));
  options.faults.abortAfterTiles = 1;
  EXPECT_EQ(Run(cancelled, options), userCanceledErr);
  for (int32_t y = 0; y < 250; ++y) {
    bool same = true;
    for (int32_t x = 0; x < 60; ++x)
      for (int32_t c = 0; c < 3; ++c) same &= cancelled.Get(size_t(c), x, y) == (y < 200 ? doc : original).Get(size_t(c), x, y);
    ASSERT_TRUE(same) << "row " << y;
  }
}

TEST_F(SilvermotePlugin, OneSeedRepeatsTheGrainAndAnotherChangesIt) {
  const Document original = testkit::Pattern(plugInModeRGB48, 90, 130, true);
  Document a = original, b = original, other = original;
  ASSERT_EQ(Run(a, Seeded(Settings({}), 7)), noErr);
  ASSERT_EQ(Run(b, Seeded(Settings({}), 7)), noErr);
  ASSERT_EQ(Run(other, Seeded(Settings({}), 8)), noErr);
  EXPECT_EQ(qlhost::FirstDifference(a, b), "");
  EXPECT_NE(qlhost::FirstDifference(a, other), "");
  EXPECT_NE(qlhost::FirstDifference(a, original), "");
}

TEST_F(SilvermotePlugin, EveryThreadCountGivesTheGrainOfOne) {
  // Wide enough for fields cut into several chunks, strips made while the one before is moved, a
  // short last strip; a grain softened and one not, a layer, both depths.
  qlhost::Descriptor unsoftened = Settings({{"P004", 100}, {"P008", 60}, {"P011", 100}});
  struct Case {
    int16_t mode;
    bool layer;
    int32_t width;
    bool soft;
  } cases[] = {
      {plugInModeRGBColor, false, 1100, true}, {plugInModeRGB48, true, 777, true},
      {plugInModeCMYKColor, true, 1030, false}, {plugInModeGrayScale, false, 1500, true},
  };
  for (const Case& c : cases) {
    const Document original = testkit::Pattern(c.mode, c.width, 330, c.layer);
    for (const uint32_t seed : {7u, 90210u}) {
      Document one = original;
      qlhost::RunOptions options = Seeded(c.soft ? Settings({}) : unsoftened, seed);
      options.threads = 1;
      ASSERT_EQ(Run(one, options), noErr);
      for (const int threads : {2, 5, 8}) {
        Document many = original;
        options.threads = threads;
        ASSERT_EQ(Run(many, options), noErr);
        EXPECT_EQ(qlhost::FirstDifference(one, many), "")
            << "mode " << c.mode << " width " << c.width << " seed " << seed << " threads " << threads;
      }
    }
  }
}

TEST_F(SilvermotePlugin, TheSettingsOfAGrainThatIsOffChangeNothing) {
  // Had the grain run, its draws and its values would show in the output.
  struct Case {
    const char* what;
    int16_t mode;
    std::vector<std::pair<const char*, int32_t>> a, b;
  } cases[] = {
      {"colour off", plugInModeRGBColor, {{"P021", 0}, {"P008", 10}, {"P009", 20}}, {{"P021", 0}, {"P008", 90}, {"P009", 300}}},
      {"luminance off", plugInModeLabColor, {{"P020", 0}, {"P001", 10}, {"P004", 0}}, {{"P020", 0}, {"P001", 90}, {"P004", 100}}},
      {"grey image", plugInModeGray16, {{"P008", 10}, {"P010", 0}}, {{"P008", 100}, {"P010", 100}}},
  };
  for (const Case& c : cases) {
    auto run = [&](const std::vector<std::pair<const char*, int32_t>>& settings) {
      Document doc = testkit::Pattern(c.mode, 70, 120, false);
      qlhost::Descriptor d;
      for (const auto& [key, value] : settings) {
        if (std::string(key) >= "P015") d.PutBoolean(testkit::Key(key), value != 0);
        else d.PutInteger(testkit::Key(key), value);
      }
      EXPECT_EQ(Run(doc, Seeded(d)), noErr) << c.what;
      return doc;
    };
    EXPECT_EQ(qlhost::FirstDifference(run(c.a), run(c.b)), "") << c.what;
  }
}

TEST_F(SilvermotePlugin, TheRangesEndsRunWithoutOverflowAndValuesBeyondThemAreClamped) {
  // Every amount at the top of its range, where k x b, (lights - 100) x 128, weight x v and the
  // contrast pull are largest; the sanitizer run reports any product that leaves 32 bits.
  const qlhost::Descriptor top = Settings({{"P001", 100}, {"P002", 999}, {"P003", 0}, {"P004", 0}, {"P005", 200},
                                           {"P006", 0}, {"P007", 200}, {"P008", 100}, {"P009", 999}, {"P010", 0},
                                           {"P011", 0}, {"P012", 200}, {"P013", 200}, {"P014", 0}});
  const qlhost::Descriptor beyond =
      Settings({{"P001", 100000}, {"P002", 1 << 30}, {"P003", -5000}, {"P004", -1}, {"P005", 70000},
                {"P006", -9}, {"P007", 1 << 20}, {"P008", 5000}, {"P009", 100000}, {"P010", -100},
                {"P011", -100}, {"P012", 1 << 29}, {"P013", 300}, {"P014", -300}});
  const qlhost::Descriptor bottom = Settings({{"P001", 0}, {"P002", 0}, {"P003", 100}, {"P004", 100}, {"P005", 0},
                                              {"P006", 0}, {"P007", 0}, {"P008", 0}, {"P009", 0}, {"P010", 100},
                                              {"P011", 100}, {"P012", 0}, {"P013", 0}, {"P014", 0}});
  for (int16_t mode : {plugInModeRGB48, plugInModeCMYK64, plugInModeLabColor, plugInModeGrayScale}) {
    const Document original = testkit::Pattern(mode, 50, 120, true);
    Document atTop = original, clamped = original, atBottom = original;
    ASSERT_EQ(Run(atTop, Seeded(top)), noErr) << mode;
    ASSERT_EQ(Run(clamped, Seeded(beyond)), noErr) << mode;
    ASSERT_EQ(Run(atBottom, Seeded(bottom)), noErr) << mode;
    EXPECT_EQ(qlhost::FirstDifference(atTop, clamped), "") << mode;
    // RGB goes through the luminance model even unmoved, which is not exact.
    if (mode != plugInModeRGB48) {
      EXPECT_EQ(qlhost::FirstDifference(atBottom, original), "") << mode << ": no intensity moves nothing";
    }
  }
}

TEST_F(SilvermotePlugin, NoMemoryEndsTheRunWithMinus108AndTheNextRunWorks) {
  const Document original = testkit::Pattern(plugInModeRGBColor, 40, 130, false);
  int failing = 0;
  for (int n = 0;; ++n) {
    Document doc = original;
    qlhost::RunOptions options = Seeded(Settings({}));
    options.faults.failBufferAfter = n;
    ::testing::internal::CaptureStderr();
    const int16_t result = Run(doc, options);
    ::testing::internal::GetCapturedStderr();
    if (result == noErr) break;
    ++failing;
    EXPECT_EQ(result, memFullErr) << "after " << n << " buffers";
    EXPECT_EQ(qlhost::FirstDifference(doc, original), "") << "after " << n << " buffers";
    ASSERT_LT(n, 20);
  }
  // The array table, the two fields and the strip buffers at least.
  EXPECT_GE(failing, 4);
}

} // namespace
