// The Prismshift filter's per-channel arithmetic on small tiles: the kernel's weights and figures,
// the lateral correction's worked rows and columns, the margin a tile needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "Plugins/Prismshift/Source/ChannelShift.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

using testkit::Tile;

namespace {

using prismshift::Frame;

TEST(ChannelShift, SharpenWeights) {
  struct Case { int32_t amount, scale, w1, w2; } cases[] = {
      {0, 1, 105, 101}, {81, 1, 85, 81}, {100, 1, 80, 76}, {400, 1, 6, 2}, {405, 1, 5, 1},
      {400, 4, 80, 76},  // a preview reduced by 4
      {413, 1, 5, 1},    {100000, 1, 5, 1}, // past 405 the divisor would reach 0: the quotient is held
      {-50, 1, 105, 101},
  };
  for (const Case& c : cases) {
    const prismshift::SharpenWeights w = prismshift::WeightsFor(c.amount, c.scale);
    EXPECT_EQ(w.w1, c.w1) << c.amount << "/" << c.scale;
    EXPECT_EQ(w.w2, c.w2) << c.amount << "/" << c.scale;
  }
}

// A pixel `centre` whose four neighbours are all `around`, sharpened by `amount`.
int32_t SharpenedMiddle(int32_t centre, int32_t around, int32_t amount, bool eightBit = true) {
  return prismshift::SharpenPixel(centre, {around, around, around, around}, prismshift::WeightsFor(amount, 1),
                                  eightBit ? 255 : 32768);
}

TEST(ChannelShift, SharpeningFigures) {
  EXPECT_EQ(SharpenedMiddle(120, 100, 400), 125) << "160 lowered to 1.25 x the largest neighbour";
  EXPECT_EQ(SharpenedMiddle(100, 120, 400), 96) << "60 raised to 0.8 x the smallest neighbour";
  EXPECT_EQ(SharpenedMiddle(120, 100, 81), 120);
  EXPECT_EQ(SharpenedMiddle(30000, 32768, 405, false), 26214) << "16 bits: no overflow of C x w1";
  EXPECT_EQ(SharpenedMiddle(77, 77, 405), 77) << "a flat area stays";
}

TEST(ChannelShift, SharpeningTakesTheRowAboveAsSharpened) {
  // A column of 100, 140, 100: the middle row's upper neighbour is the first row as sharpened, and
  // a rectangle's own first row uses itself for the missing neighbour.
  Tile t(1, 3, 3, true);
  t.Set(0, 0, 0, 100), t.Set(0, 1, 0, 140), t.Set(0, 2, 0, 100);
  const prismshift::SharpenWeights w = prismshift::WeightsFor(400, 1);
  prismshift::SharpenChannel(t.View(), Frame{1, 3, 0, 1, 0, 3}, 0, w, 255);
  const int32_t first = prismshift::SharpenPixel(100, {100, 140, 100, 100}, w, 255);
  EXPECT_EQ(t.Get(0, 0, 0), first);
  EXPECT_EQ(t.Get(0, 1, 0), prismshift::SharpenPixel(140, {first, 100, 140, 140}, w, 255));
}

TEST(ChannelShift, EnlargingTakesTheContentInsideTheBorder) {
  // +100 on a 200 x 200 picture: on the centre row column 0 takes column 1, column 199 takes
  // 0.01 of column 199 and 0.99 of column 198.
  Tile src(200, 200, 3, true);
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 200; ++x) src.Set(x, y, 0, x);
  Tile dst = src;
  const Frame f{200, 200, 0, 200, 0, 200};
  prismshift::WorkArray work(f);
  prismshift::ShiftChannel(src.View(), dst.View(), work, f, 0, 100, 1, 255);
  EXPECT_EQ(dst.Get(0, 100, 0), 1);
  EXPECT_EQ(dst.Get(199, 100, 0), int32_t(0.01 * 199 + 0.99 * 198));
  EXPECT_EQ(dst.Get(100, 100, 0), 100) << "the centre column keeps its own value";
  for (int32_t x = 0; x < 200; ++x) EXPECT_EQ(dst.Get(x, 57, 1), src.Get(x, 57, 1)) << "other channels stay";
}

TEST(ChannelShift, ShrinkingAtThePicturesTopMeansRowsZeroAndOne) {
  Tile src(10, 200, 3, true);
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 10; ++x) src.Set(x, y, 2, y % 2 ? 51 : 200);
  Tile dst = src;
  const Frame f{10, 200, 0, 10, 0, 200};
  prismshift::WorkArray work(f);
  prismshift::ShiftChannel(src.View(), dst.View(), work, f, 2, -50, 1, 255);
  EXPECT_EQ(dst.Get(5, 0, 2), (200 + 51) / 2);
}

TEST(ChannelShift, ShrinkingAtThePicturesTopMovesThePairAtWholePixelsToo) {
  // Rows hold 10 x their index; the centre column keeps its vertical result. Whenever the far
  // sample would lie above row 0 the pair becomes rows 1 and 0, a whole-pixel shift included,
  // where the near sample alone (row 1) is taken.
  Tile src(10, 200, 3, true);
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 10; ++x) src.Set(x, y, 0, std::min(y * 10, 250));
  struct Case { int32_t amount, row, expected; } cases[] = {
      {-100, 0, 10},                            // d = 1: rows -1 and -2 become 1 and 0
      {-200, 0, 10}, {-300, 0, 10},             // d = 2, 3
      {-250, 0, 5},                             // d = 2.5: half of row 1, half of row 0
      {-50, 0, 5},                              // d = 0.5
      {-100, 1, int32_t(0.01 * 10 + 0.99 * 0)}, // d = 0.99 on row 1: rows 1 and 0 as they are
      {-300, 2, int32_t(0.06 * 10 + 0.94 * 0)}, // d = 2.94: rows 0 and -1 become 1 and 0
      {-100, 150, int32_t(250)},                // below the centre nothing moves up
  };
  for (const Case& c : cases) {
    Tile dst = src;
    const Frame f{10, 200, 0, 10, 0, 200};
    prismshift::WorkArray work(f);
    prismshift::ShiftChannel(src.View(), dst.View(), work, f, 0, c.amount, 1, 255);
    EXPECT_EQ(dst.Get(5, c.row, 0), c.expected) << c.amount << " row " << c.row;
  }
}

TEST(ChannelShift, TheMarginCoversTheShiftAndTheKernel) {
  struct Case { int32_t amount; bool sharpening; int64_t reach; } cases[] = {
      {0, false, 0}, {0, true, 1}, {100, false, 1}, {301, false, 4}, {-400, true, 5}, {990, true, 11},
  };
  for (const Case& c : cases) EXPECT_EQ(prismshift::ReachOf(c.amount, c.sharpening), c.reach) << c.amount;
}

} // namespace

