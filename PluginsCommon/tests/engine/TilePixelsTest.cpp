/*
 * Checks reads and writes of single samples through ClampedTile in 8-bit and 16-bit form. Fixture
 * fills a small tile with values that reveal their position, so a wrong address shows as a wrong
 * number. Reads outside the tile take the nearest edge pixel, whereas writes outside it are
 * dropped.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "PluginsCommon/TilePixels.h"

namespace {

// A 3 x 2 tile of two-channel pixels at document (10, 20), in a buffer with padded rows.
struct Fixture {
  // The bounds are inclusive, 10 to 12 by 20 to 21. A row uses 6 or 12 of its 16 bytes, and the
  // rest is padding.
  explicit Fixture(bool eightBit) : bytes(eightBit ? 1 : 2), data(size_t(2) * 16, 0) {
    tile.base = data.data();
    tile.top = 20;
    tile.left = 10;
    tile.bottom = 21;
    tile.right = 12;
    tile.rowBytes = 16;
    tile.bytesPerPixel = 2 * bytes;
    tile.is8Bit = eightBit;
    for (int y = 20; y <= 21; ++y)
      for (int x = 10; x <= 12; ++x) {
        tile.Write(x, y, 0, 10 * (x - 10) + (y - 20));
        tile.Write(x, y, 1, 100 + x);
      }
  }
  int bytes;
  std::vector<uint8_t> data;
  ClampedTile tile;
};

TEST(ClampedTile, ReadsClampIntoTheTileOnBothAxes) {
  for (bool eightBit : {true, false}) {
    Fixture f(eightBit);
    struct Case {
      int x, y, expected;
    };
    // (99, 21) clamps to (12, 21), which holds 10 * 2 + 1 = 21.
    for (const Case c : {Case{11, 21, 11}, Case{-5, 20, 0}, Case{99, 21, 21}, Case{12, -1000, 20},
                         Case{10, 400, 1}, Case{9, 19, 0}}) {
      EXPECT_EQ(f.tile.Read(c.x, c.y, 0), c.expected) << c.x << "," << c.y;
    }
    EXPECT_EQ(f.tile.Read(13, 20, 1), 112);
  }
}

TEST(ClampedTile, WritesTruncateCapAndSkipOutsidePixels) {
  for (bool eightBit : {true, false}) {
    Fixture f(eightBit);
    const int maxValue = eightBit ? 255 : 32768;
    struct Case {
      double value;
      int expected;
    };
    for (const Case c : {Case{7.9, 7}, Case{-0.5, 0}, Case{-300, 0}, Case{254.99, 254},
                         Case{maxValue + 0.5, maxValue}, Case{1e30, maxValue},
                         Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
      f.tile.Write(11, 20, 0, c.value);
      EXPECT_EQ(f.tile.Read(11, 20, 0), c.expected) << c.value;
    }
    // 70000 does not fit 16 bits and would wrap to 4464 if it were not capped first.
    for (int value : {-1, maxValue + 1, 70000}) {
      f.tile.Write(12, 21, 1, value);
      EXPECT_EQ(f.tile.Read(12, 21, 1), value < 0 ? 0 : maxValue) << value;
    }
    // The whole buffer is compared, because a stray write at x = 13 would land in the row padding,
    // where Read cannot see it.
    const std::vector<uint8_t> before = f.data;
    for (auto [x, y] : {std::pair{9, 20}, {13, 20}, {10, 19}, {10, 22}}) f.tile.Write(x, y, 0, 5);
    EXPECT_EQ(f.data, before) << "a write outside the tile reached the buffer";
  }
}

} // namespace
