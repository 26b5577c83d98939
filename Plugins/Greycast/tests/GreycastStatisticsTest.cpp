// The colour-balance scan on small blocks: its bands, thresholds and empty cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Plugins/Greycast/Source/GreycastStatistics.h"
#include "Platform/HostAPI/HostAPI.h"

namespace {

struct Figures {
  int32_t k3, k4, k5, k6, k7, k8, k9, x8;
  friend bool operator==(const Figures&, const Figures&) = default;
};

Figures FiguresOf(const ImageStatistics& s) { return {s.k3, s.k4, s.k5, s.k6, s.k7, s.k8, s.k9, s.x8}; }

std::ostream& operator<<(std::ostream& os, const Figures& f) {
  return os << "k3 " << f.k3 << " k4 " << f.k4 << " k5 " << f.k5 << " k6 " << f.k6 << " k7 " << f.k7 << " k8 "
            << f.k8 << " k9 " << f.k9 << " x8 " << f.x8;
}

// Pixels of `samples` samples each, 8 or 16 bits, one row per entry of `rows`.
struct Block {
  Block(int32_t samples, bool sixteen, std::vector<std::vector<int32_t>> rows)
      : width(int32_t(rows[0].size()) / samples), height(int32_t(rows.size())),
        rowBytes(width * samples * (sixteen ? 2 : 1)) {
    bytes.resize(size_t(rowBytes) * height);
    for (int32_t y = 0; y < height; ++y)
      for (size_t i = 0; i < rows[y].size(); ++i) {
        if (sixteen) {
          const uint16_t v = uint16_t(rows[y][i]);
          std::memcpy(bytes.data() + y * rowBytes + 2 * i, &v, 2);
        } else {
          bytes[y * rowBytes + i] = uint8_t(rows[y][i]);
        }
      }
  }
  Figures Scan(int32_t mode) const {
    ImageStatistics s;
    greycast::ScanColourBalance(width, height, bytes.data(), rowBytes, mode, s);
    return FiguresOf(s);
  }
  int32_t width, height, rowBytes;
  std::vector<uint8_t> bytes;
};

TEST(GreycastStatistics, WorkedFigures) {
  // A bright bluish pixel (luminance 200.7 at most), a midtone and a dark one.
  const std::vector<std::vector<int32_t>> mixed = {{190, 200, 230, 92, 86, 70, 10, 10, 10}};
  struct Case {
    const char* what;
    int32_t mode, samples;
    bool sixteen;
    std::vector<std::vector<int32_t>> rows;
    Figures expected;
  } cases[] = {
      // Every sample lies above T = 115: no cast anywhere, the midtone band (54, 61) is empty.
      {"uniform 128", plugInModeRGBColor, 3, false, {{128, 128, 128, 128, 128, 128}, {128, 128, 128, 128, 128, 128}},
       {57, 0, 0, 0, 0, 0, 0, 128}},
      // x8 200, T 180, k3 90, band 85 < Y < 95: the second pixel (Y 87.3) alone is a midtone.
      {"mixed", plugInModeRGBColor, 3, false, mixed,
       {90, int32_t(greycast::CbOf(92, 86, 70)), int32_t(greycast::CrOf(92, 86, 70)),
        int32_t(greycast::CbOf(292 / 3.0, 296 / 3.0, 310 / 3.0)), int32_t(greycast::CrOf(292 / 3.0, 296 / 3.0, 310 / 3.0)),
        int32_t(greycast::CbOf(190, 200, 230)), int32_t(greycast::CrOf(190, 200, 230)), 200}},
      // CMYK is measured on C, M and Y as they are stored; K is skipped.
      {"cmyk", plugInModeCMYKColor, 4, false, {{190, 200, 230, 255, 92, 86, 70, 0, 10, 10, 10, 99}},
       {90, int32_t(greycast::CbOf(92, 86, 70)), int32_t(greycast::CrOf(92, 86, 70)),
        int32_t(greycast::CbOf(292 / 3.0, 296 / 3.0, 310 / 3.0)), int32_t(greycast::CrOf(292 / 3.0, 296 / 3.0, 310 / 3.0)),
        int32_t(greycast::CbOf(190, 200, 230)), int32_t(greycast::CrOf(190, 200, 230)), 200}},
      // A 16-bit red cast over a flat white: x8 = the white's luminance.
      {"16-bit", plugInModeRGB48, 3, true, {{32768, 32768, 32768, 32768, 0, 0}},
       {14745, 0, 0, int32_t(greycast::CbOf(32768, 16384, 16384)), int32_t(greycast::CrOf(32768, 16384, 16384)), 0, 0,
        32768}},
      // All black: x8 0, so nothing is brighter than T = 0 and every band is empty.
      {"black", plugInModeRGBColor, 3, false, {{0, 0, 0, 0, 0, 0}}, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Block(c.samples, c.sixteen, c.rows).Scan(c.mode), c.expected) << c.what;
}

TEST(GreycastStatistics, ThresholdsAreStrict) {
  // A grey (200, 200, 200) sets x8 = 200: T = 180, midtone band 85 < Y < 95. Beside it one blue
  // pixel of luminance exactly at, or one level inside, a bound: it moves the bright (k8) or the
  // midtone (k4) figure only when it counts there.
  struct Case {
    int32_t r, g, b; // luminance (76 r + 150 g + 29 b) / 255
    bool bright, midtone;
  } cases[] = {
      {134, 189, 254, false, false}, // 180 = T
      {135, 190, 255, true, false},  // 181
      {27, 85, 237, false, false},   // 85 = L
      {28, 86, 238, false, true},    // 86
      {37, 95, 247, false, false},   // 95 = U
  };
  for (const Case& c : cases) {
    const Figures f = Block(3, false, {{200, 200, 200, c.r, c.g, c.b}}).Scan(plugInModeRGBColor);
    EXPECT_EQ(f.x8, 200);
    EXPECT_EQ(f.k3, 90);
    EXPECT_EQ(f.k8 != 0, c.bright) << c.r << " " << c.g << " " << c.b;
    EXPECT_EQ(f.k4 != 0, c.midtone) << c.r << " " << c.g << " " << c.b;
  }
}

TEST(GreycastStatistics, EmptyBlocksAndUnreadableModesGiveZeros) {
  const Block block(3, false, {{50, 90, 200}});
  ImageStatistics s;
  s.k6 = 7;
  s.scandone = true;
  greycast::ScanColourBalance(block.width, 0, block.bytes.data(), block.rowBytes, plugInModeRGBColor, s);
  EXPECT_EQ(FiguresOf(s), (Figures{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(s.scandone) << "the scan itself leaves the flag to its hooks";
  EXPECT_EQ(block.Scan(plugInModeLabColor), (Figures{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(GreycastStatistics, GreySamplesAreReadInsideTheirRow) {
  // Rows of one-sample pixels, each exactly as long as its pixels: a read of the two samples after
  // the last one would leave the block (the sanitizer reports it); grey samples have no cast.
  for (const bool sixteen : {false, true}) {
    const std::vector<std::vector<int32_t>> rows = {{10, 200, 90}, {30, 255, 0}};
    const Block block(1, sixteen, rows);
    std::vector<uint8_t> exact(block.bytes);
    ImageStatistics s;
    greycast::ScanColourBalance(block.width, block.height, exact.data(), block.rowBytes,
                                sixteen ? plugInModeGray16 : plugInModeGrayScale, s);
    EXPECT_EQ(s.x8, 255) << sixteen;
    EXPECT_EQ(s.k6, 0);
    EXPECT_EQ(s.k7, 0);
  }
}

} // namespace
