// The edge tests, painting and clean-ups of the Contourink pass on small tiles, with the worked
// figures of its thresholds and colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Plugins/Contourink/Source/ContourDrawing.h"
#include "Plugins/Contourink/Source/ContourinkParameters.h"
#include "Plugins/Contourink/Source/ContourinkTilesManager.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/ColourForms.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

namespace {

using namespace contourink;
using testkit::Tile;

constexpr float kSixteen = 128.50197f;

TEST(ContourFigures, ThresholdsColoursAndLineWidths) {
  int32_t slots[256] = {};
  ContourFacts sixteen;
  sixteen.scale = kSixteen;
  slots[slot::Thrh] = 220;
  slots[slot::NFlt] = 20;
  const Thresholds t16 = ThresholdsOf(sixteen, slots);
  EXPECT_EQ(t16.T, 4497);
  EXPECT_EQ(t16.N, 2570);
  EXPECT_EQ(t16.g, 221);
  const Thresholds t8 = ThresholdsOf(ContourFacts{}, slots);
  EXPECT_EQ(t8.T, 35);
  EXPECT_EQ(t8.N, 20);
  // A record written around the clamp still gives thresholds inside the 8-bit levels.
  slots[slot::Thrh] = -7000;
  slots[slot::NFlt] = 1 << 30;
  EXPECT_EQ(ThresholdsOf(sixteen, slots).T, int32_t(255 * kSixteen));
  EXPECT_EQ(ThresholdsOf(sixteen, slots).N, int32_t(255 * kSixteen));

  // Colour words: 1 -> 128 (the hooks' conversion gives 129), 128 -> 16448, 255 -> 32768.
  const Colour c = ColourOf(1 + 128 * 256 + 255 * 65536, kSixteen);
  EXPECT_EQ(c.r, 128);
  EXPECT_EQ(c.g, 16448);
  EXPECT_EQ(c.b, 32768);
  EXPECT_EQ(ColourOf(0x030201, 1.0f).r, 1);

  struct WidthCase {
    int32_t width, reduction, expected;
  } widths[] = {{10, 4, 2}, {10, 16, 1}, {10, 1, 10}, {3, 2, 1}, {1, 8, 1}, {0, 1, 1}, {-5, 1, 1},
                 {1 << 30, 1, kMaxWidth}, {1 << 30, 2, kMaxWidth / 2}};
  for (const WidthCase& w : widths)
    EXPECT_EQ(FactsOf(plugInModeRGBColor, w.width, false, w.reduction).lineWidth, w.expected) << w.width << "/" << w.reduction;
  EXPECT_EQ(FactsOf(plugInModeRGB48, 1, false, 1).maxValue, 32768);
  EXPECT_EQ(FactsOf(plugInModeGrayScale, 1, false, 1).maxValue, 255);
}

// One call of the pass over a whole tile, with its two maps.
struct Draw {
  Parameters p = testkit::Defaults<Parameters>();
  int32_t mode = plugInModeRGBColor;
  int32_t filterCase = filterCaseFlatImageNoSelection;
  bool preview = false;
  bool transparent = false;
  int32_t left = 0, right = -1; // -1: the tile's width

  Tile Run(const Tile& src) {
    Tile dst = src, map(src.width, src.height, src.planes, src.eightBit), second = map;
    int32_t slots[256] = {};
    FillRowSlots(kParameterRows, p, slots, tonal::PackColorClamped);
    const ContourFacts facts = FactsOf(mode, p.Widt, transparent, 1);
    const ContourCall call{src.planes, left,       right < 0 ? src.width : right, 0, src.height, src.View(),
                           dst.View(), map.View(), second.View(),
                           preview,    filterCase};
    DrawContours(facts, slots, call);
    return dst;
  }
};

// A grey picture from rows of '#' (0) and '.' (the maximum).
Tile Picture(const std::vector<std::string>& rows, int32_t planes = 1, bool eightBit = true) {
  Tile t(int32_t(rows[0].size()), int32_t(rows.size()), planes, eightBit);
  for (int32_t y = 0; y < t.height; ++y)
    for (int32_t x = 0; x < t.width; ++x)
      for (int32_t c = 0; c < planes; ++c) t.Set(x, y, c, rows[size_t(y)][size_t(x)] == '#' ? 0 : t.MaxValue());
  return t;
}

// Channel 0 of a result as '#' (0), '.' (the maximum) or '?' (anything else).
std::vector<std::string> Drawing(const Tile& t) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < t.height; ++y) {
    std::string row;
    for (int32_t x = 0; x < t.width; ++x) {
      const int32_t v = t.Get(x, y, 0);
      row += v == 0 ? '#' : v == t.MaxValue() ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(ContourDrawing, EdgeMethodsOnSmallPictures) {
  const std::vector<std::string> line = {".....#......", ".....#......", ".....#......"};
  const std::vector<std::string> dot = {".....", ".....", "..#..", ".....", "....."};
  struct Case {
    const char* name;
    int32_t edge, threshold, width, direction;
    std::vector<std::string> picture, expected;
  } cases[] = {
      // Each of the three left of the line differs from a pixel within three to its right.
      {"one direction at 0", kOneDirection, 220, 3, 0, line,
       {"..####......", "..####......", "..####......"}},
      {"below 0 acts as 0", kOneDirection, 220, 3, -10, line,
       {"..####......", "..####......", "..####......"}},
      {"180 looks left", kOneDirection, 220, 1, 180, line,
       {".....##.....", ".....##.....", ".....##....."}},
      {"above 180 finds nothing", kOneDirection, 220, 3, 181, line,
       {"............", "............", "............"}},
      {"all around marks the neighbours", kAllAround, 220, 1, 45, dot,
       {".....", ".###.", ".###.", ".###.", "....."}},
      {"all around at width 2", kAllAround, 220, 2, 45, dot,
       {"#.#.#", ".###.", "#####", ".###.", "#.#.#"}},
      {"threshold 255 marks every pixel", kAllAround, 255, 1, 45, {"....", "...."}, {"####", "####"}},
      {"one direction too", kOneDirection, 255, 1, 90, {"....", "...."}, {"####", "####"}},
      {"uniform: no edge", kAllAround, 254, 3, 45, {"....", "...."}, {"....", "...."}},
      {"uniform under the Laplacian", kLaplacian, 254, 1, 45, {"####", "####"}, {"....", "...."}},
  };
  for (const Case& c : cases) {
    Draw d;
    d.mode = plugInModeGrayScale;
    d.p.Edge = c.edge;
    d.p.Thrh = c.threshold;
    d.p.Widt = c.width;
    d.p.Dirc = c.direction;
    EXPECT_EQ(Drawing(d.Run(Picture(c.picture))), c.expected) << c.name;
  }
}

// Far from the tile's edges method 2 tests a row's pixels together: the star of a dot that
// straddles two chunks of a row is found whole, by its blue sample alone at 16 bits, while a
// difference in the fourth sample (not a colour) makes no edge.
TEST(ContourDrawing, AllAroundInsideAWideTile) {
  Tile src(300, 7, 4, false);
  src.Fill({32768, 32768, 32768, 32768});
  src.Set(256, 3, 2, 0);
  src.Set(100, 3, 3, 0);
  Draw d;
  d.mode = plugInModeRGB48;
  d.p.Edge = kAllAround;
  d.p.Widt = 2;
  std::vector<std::string> expected(7, std::string(300, '.'));
  for (int32_t k = 0; k <= 2; ++k)
    for (int32_t ox : {-1, 0, 1})
      for (int32_t oy : {-1, 0, 1}) expected[size_t(3 + k * oy)][size_t(256 + k * ox)] = '#';
  EXPECT_EQ(Drawing(d.Run(src)), expected);
}

TEST(ContourDrawing, ThresholdZeroNeedsTheWholeRange) {
  Tile src(4, 1, 1, true);
  for (int32_t x = 0; x < 4; ++x) src.Set(x, 0, 0, std::vector<int32_t>{0, 254, 255, 255}[size_t(x)]);
  Draw d;
  d.mode = plugInModeGrayScale;
  d.p.Edge = kAllAround;
  d.p.Thrh = 0;
  // 0 beside 254 makes no edge; 254 beside 255 neither; only a pair of 0 and 255, which these are not.
  EXPECT_EQ(Drawing(d.Run(src)), std::vector<std::string>{"...."});
  src.Set(1, 0, 0, 255);
  EXPECT_EQ(Drawing(d.Run(src)), std::vector<std::string>{"##.."});
}

TEST(ContourDrawing, LaplacianOnGreyAndColour) {
  // A dark square on white: the Laplacian of the inverted values marks the square itself; on a
  // white-on-dark square it marks the white ring's inner side instead.
  const std::vector<std::string> square = {"......", "......", "..##..", "..##..", "......", "......"};
  Draw grey;
  grey.mode = plugInModeGrayScale;
  grey.p.NFlt = 20;
  EXPECT_EQ(Drawing(grey.Run(Picture(square))), square);
  const std::vector<std::string> hole = {"######", "######", "##..##", "##..##", "######", "######"};
  EXPECT_EQ(Drawing(grey.Run(Picture(hole))),
            (std::vector<std::string>{"......", "..##..", ".#..#.", ".#..#.", "..##..", "......"}));

  // No central difference exceeds 255: a noise filter of 255 keeps every pixel background.
  grey.p.NFlt = 255;
  EXPECT_EQ(Drawing(grey.Run(Picture(square))), std::vector<std::string>(6, "......"));

  // On colour the lines take the computed values, not the line colour; with a clean-up they take it.
  Draw colour;
  colour.p.BlWt = 0;
  colour.p.FClR = 200, colour.p.FClG = 10, colour.p.FClB = 10;
  ColorsToColor(&colour.p);
  const Tile src = Picture(square, 3);
  const Tile computed = colour.Run(src);
  colour.p.CLnM = kWidening;
  const Tile cleaned = colour.Run(src);
  bool sawComputed = false, sawLineColour = false;
  for (int32_t y = 0; y < src.height; ++y)
    for (int32_t x = 0; x < src.width; ++x) {
      const bool computedEdge = computed.Get(x, y, 0) != 255 || computed.Get(x, y, 1) != 255;
      if (computedEdge) sawComputed |= computed.Get(x, y, 0) != 200;
      sawLineColour |= cleaned.Get(x, y, 0) == 200 && cleaned.Get(x, y, 1) == 10 && cleaned.Get(x, y, 2) == 10;
      for (int32_t c = 0; c < 3; ++c)
        EXPECT_TRUE(computed.Get(x, y, c) == 255 || computedEdge) << x << "," << y;
    }
  EXPECT_TRUE(sawComputed);
  EXPECT_TRUE(sawLineColour);
}

TEST(ContourDrawing, ColoursDepthsAndTransparency) {
  const std::vector<std::string> line = {"..#..", "..#..", "..#.."};
  struct Case {
    const char* name;
    int32_t mode, planes;
    bool eightBit;
    int32_t filterCase;
    bool transparent;
  } cases[] = {
      {"RGB", plugInModeRGBColor, 3, true, filterCaseFlatImageNoSelection, false},
      {"RGB 16-bit", plugInModeRGB48, 3, false, filterCaseFlatImageNoSelection, false},
      {"grey 16-bit", plugInModeGray16, 1, false, filterCaseFlatImageNoSelection, false},
      {"CMYK keeps its fourth", plugInModeCMYKColor, 4, true, filterCaseFlatImageNoSelection, false},
      // Asked for on a flat image, or on a layer whose pass carries no transparency plane: opaque.
      {"flat image", plugInModeRGBColor, 3, true, filterCaseFlatImageNoSelection, true},
      {"layer without its plane", plugInModeRGBColor, 3, true, filterCaseEditableTransparencyNoSelection, true},
      {"grey layer without its plane", plugInModeGrayScale, 1, true, filterCaseEditableTransparencyWithSelection, true},
  };
  for (const Case& c : cases) {
    Draw d;
    d.mode = c.mode;
    d.filterCase = c.filterCase;
    d.transparent = c.transparent;
    d.p.Edge = kAllAround;
    Tile src = Picture(line, c.planes, c.eightBit);
    if (c.planes == 4)
      for (int32_t y = 0; y < src.height; ++y)
        for (int32_t x = 0; x < src.width; ++x) src.Set(x, y, 3, 77);
    const Tile out = d.Run(src);
    ASSERT_EQ(out.bytes.size(), src.bytes.size());
    EXPECT_EQ(Drawing(out), (std::vector<std::string>(3, ".###."))) << c.name;
    for (int32_t x = 0; x < src.width; ++x) {
      for (int32_t ch = 1; ch < std::min(c.planes, 3); ++ch) EXPECT_EQ(out.Get(x, 1, ch), out.Get(x, 1, 0)) << c.name;
      if (c.planes == 4) {
        EXPECT_EQ(out.Get(x, 1, 3), 77) << c.name;
      }
    }
  }
}

TEST(ContourDrawing, TransparentBackgroundOnALayer) {
  // RGB with its transparency last: the background keeps its colour and becomes transparent; the
  // lines keep their opacity. Grey with its transparency: the same on channel 1.
  for (int32_t colourPlanes : {3, 1}) {
    Tile src = Picture({"..#..", "..#.."}, colourPlanes + 1);
    for (int32_t y = 0; y < src.height; ++y)
      for (int32_t x = 0; x < src.width; ++x) {
        src.Set(x, y, colourPlanes, 200);
        if (colourPlanes == 3 && src.Get(x, y, 0) != 0) src.Set(x, y, 1, 90);
      }
    Draw d;
    d.mode = colourPlanes == 3 ? plugInModeRGBColor : plugInModeGrayScale;
    d.filterCase = filterCaseEditableTransparencyNoSelection;
    d.transparent = true;
    d.p.Edge = kAllAround;
    for (int32_t cleanUp : {kNoCleanUp, kWidening}) {
      d.p.CLnM = cleanUp;
      const Tile out = d.Run(src);
      for (int32_t x = 0; x < src.width; ++x) {
        const bool edge = cleanUp == kWidening ? true : x >= 1 && x <= 3;
        EXPECT_EQ(out.Get(x, 0, colourPlanes), edge ? 200 : 0) << colourPlanes << " " << cleanUp << " " << x;
        if (!edge && colourPlanes == 3) {
          EXPECT_EQ(out.Get(x, 0, 1), 90) << x;
        }
        if (!edge && colourPlanes == 1) {
          EXPECT_EQ(out.Get(x, 0, 0), 255) << x;
        }
        if (edge) {
          EXPECT_EQ(out.Get(x, 0, 0), 0) << x;
        }
      }
    }
  }
}

TEST(ContourDrawing, FewerThanThreeColourSamplesTakeTheFirst) {
  // A multichannel pixel of two channels is never read as three samples.
  Draw d;
  d.mode = plugInModeMultichannel;
  d.p.Edge = kAllAround;
  Tile src = Picture({"..#..", "..#.."}, 2);
  const Tile out = d.Run(src);
  EXPECT_EQ(Drawing(out), (std::vector<std::string>(2, ".###.")));
  for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(out.Get(x, 0, 1), src.Get(x, 0, 1));
}

TEST(ContourDrawing, SplitPreviewAndItsDivider) {
  Tile src(8, 2, 3, true);
  src.FillPattern(255);
  Draw d;
  d.preview = true;
  d.p.Edge = kAllAround;
  d.p.Thrh = 255; // every processed pixel becomes a line
  d.p.previewMode = 2;
  Tile out = d.Run(src);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 8; ++x)
      for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(out.Get(x, y, c), x < 4 ? src.Get(x, y, c) : 0) << x;
  // Mode 4 shows the processed left half on the right; the left keeps the source.
  d.p.previewMode = 4;
  d.p.BlWt = 0;
  d.p.FClR = 9, d.p.FClG = 9, d.p.FClB = 9;
  ColorsToColor(&d.p);
  out = d.Run(src);
  for (int32_t x = 0; x < 8; ++x)
    EXPECT_EQ(out.Get(x, 0, 0), x < 4 ? src.Get(x, 0, 0) : x == 4 ? 0 : 9) << x;
  // Without live updates, or with mode 0, the preview is the source alone.
  for (auto [mode, live] : {std::pair{0, 1}, std::pair{2, 0}}) {
    d.p.previewMode = mode;
    d.p.liveUpdate = Boolean(live);
    EXPECT_EQ(d.Run(src).bytes, src.bytes);
  }
}

TEST(ContourDrawing, AStrayMethodLeavesTheSource) {
  Tile src(6, 3, 3, true);
  src.FillPattern(255);
  Draw d;
  d.p.Edge = 7;
  EXPECT_EQ(d.Run(src).bytes, src.bytes);
}

// A map from rows of '1' and '0'.
Tile Map(const std::vector<std::string>& rows) {
  Tile t(int32_t(rows[0].size()), int32_t(rows.size()), 1, true);
  for (int32_t y = 0; y < t.height; ++y)
    for (int32_t x = 0; x < t.width; ++x) t.Set(x, y, 0, rows[size_t(y)][size_t(x)] == '1');
  return t;
}

std::vector<std::string> Rows(const Tile& t) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < t.height; ++y) {
    std::string row;
    for (int32_t x = 0; x < t.width; ++x) row += t.Get(x, y, 0) ? '1' : '0';
    rows.push_back(row);
  }
  return rows;
}

TEST(ContourCleanUps, OnSmallMaps) {
  struct Case {
    const char* name;
    int32_t method;
    std::vector<std::string> map, expected;
  } cases[] = {
      {"widening makes a cross", kWidening, {"00000", "00000", "00100", "00000", "00000"},
       {"00000", "00100", "01110", "00100", "00000"}},
      {"narrowing removes a pixel", kNarrowing, {"00000", "00000", "00100", "00000", "00000"},
       {"00000", "00000", "00000", "00000", "00000"}},
      {"narrowing keeps a block's inside", kNarrowing, {"00000", "01110", "01110", "01110", "00000"},
       {"00000", "00000", "00100", "00000", "00000"}},
      {"trimming keeps a lone pixel", kRunEndTrimming, {"00000", "00000", "00100", "00000", "00000"},
       {"00000", "00000", "00100", "00000", "00000"}},
      {"and a diagonal", kRunEndTrimming, {"000000", "010000", "001000", "000100", "000010", "000000"},
       {"000000", "010000", "001000", "000100", "000010", "000000"}},
      // At the map's edge the entry itself stands for the one outside: a pixel there ends a run.
      {"an edge pixel ends a run", kRunEndTrimming, {"010", "000", "000"}, {"000", "000", "000"}},
      {"a run of three to its middle", kRunEndTrimming, {"00000", "01110", "00000"}, {"00000", "00100", "00000"}},
      {"a run of two to its right", kRunEndTrimming, {"00000", "01100", "00000"}, {"00000", "00100", "00000"}},
      {"a vertical run of three", kRunEndTrimming, {"000", "010", "010", "010", "000"},
       {"000", "000", "010", "000", "000"}},
      {"corner removal clears the corner of an L", kCornerRemoval, {"00000", "01100", "01000", "00000"},
       {"00000", "00100", "01000", "00000"}},
      {"and leaves a lone pixel", kCornerRemoval, {"000", "010", "000"}, {"000", "010", "000"}},
      {"no clean-up", kNoCleanUp, {"010", "111", "010"}, {"010", "111", "010"}},
  };
  for (const Case& c : cases) {
    Tile map = Map(c.map);
    Tile second(map.width, map.height, 1, true);
    CleanUpMap(c.method, map.View(), second.View(), {0, map.width, 0, map.height});
    EXPECT_EQ(Rows(c.method >= kWidening ? second : map), c.expected) << c.name;
  }
}

TEST(ContourCleanUps, CornerRemovalRunsAlongARow) {
  // Why no margin makes corner removal independent of the tiles: along the bottom of a thick line
  // one cleared corner lets the next one go, as far as the line runs; an area that starts inside
  // the line (a tile's) has no corner to start from.
  const std::vector<std::string> thick = {"00000000", "01111111", "01111111", "01111111", "00000000"};
  Tile map = Map(thick);
  Tile second(map.width, map.height, 1, true);
  CleanUpMap(kCornerRemoval, map.View(), second.View(), {0, map.width, 0, map.height});
  EXPECT_EQ(Rows(map), (std::vector<std::string>{"00000000", "00000000", "01111111", "00000000", "00000000"}));
  Tile right = Map(thick);
  CleanUpMap(kCornerRemoval, right.View(), second.View(), {4, map.width, 0, map.height});
  EXPECT_EQ(Rows(right)[3].substr(0, 4), "0111");
  EXPECT_NE(Rows(right)[3].substr(4), "0000");
}

TEST(ContourCleanUps, StayInsideTheirArea) {
  // An area reaching past the map is cut to it; entries outside a smaller area are left alone.
  Tile map = Map({"111", "111", "111"});
  Tile second(3, 3, 1, true);
  CleanUpMap(kNarrowing, map.View(), second.View(), {-5, 50, -5, 50});
  EXPECT_EQ(Rows(second), (std::vector<std::string>{"111", "111", "111"}));
  Tile single = Map({"000", "010", "000"});
  Tile out = Map({"000", "000", "000"});
  CleanUpMap(kWidening, single.View(), out.View(), {1, 2, 1, 2});
  EXPECT_EQ(Rows(out), (std::vector<std::string>{"000", "010", "000"}));
}

// ---- The rules walked one pixel at a time, as references for the row-at-a-time drawing ----------

// A blocky picture with grain, so that neighbours sometimes differ by a little and sometimes by a lot.
Tile Blocky(int32_t width, int32_t height, int32_t planes, bool eightBit, uint32_t seed) {
  Tile t(width, height, planes, eightBit);
  const int32_t M = t.MaxValue();
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int32_t c = 0; c < planes; ++c) {
        seed = seed * 1664525u + 1013904223u;
        const int32_t block = ((x / 3 + y / 2 + c) % 4) * (M / 4);
        t.Set(x, y, c, std::min(M, block + int32_t((seed >> 8) % uint32_t(M / 12 + 1))));
      }
  return t;
}

// The edge test at (x, y) as its rule reads, reads clamped into the tile, the call covering it whole.
bool ReferenceEdge(const Tile& t, const Parameters& p, bool grey, int32_t x, int32_t y, int32_t values[3]) {
  const int32_t M = t.MaxValue();
  const float scale = t.eightBit ? 1.0f : kSixteen;
  const int32_t T = int32_t(float(255 - p.Thrh) * scale), N = int32_t(float(p.NFlt) * scale), g = p.Thrh + 1;
  auto at = [&](int32_t u, int32_t v, int32_t c) {
    return t.Get(std::clamp(u, 0, t.width - 1), std::clamp(v, 0, t.height - 1), c);
  };
  auto luma = [&](int32_t u, int32_t v) {
    return grey ? at(u, v, 0) : (76 * at(u, v, 0) + 150 * at(u, v, 1) + 29 * at(u, v, 2)) >> 8;
  };
  const int32_t w = p.Widt;
  if (p.Edge == kLaplacian) {
    bool allTop = true, allQuiet = true, edge = false;
    for (int32_t c = 0; c < (grey ? 1 : 3); ++c) {
      const int32_t cc = M - at(x, y, c), u = y == 0 ? cc : M - at(x, y - 1, c), l = x == 0 ? cc : M - at(x - 1, y, c);
      const int32_t r = M - at(x + 1, y, c), d = M - at(x, y + 1, c);
      const int64_t L = (4 * int64_t(g) * cc - int64_t(g) * (u + l + r + d)) / 10;
      const bool quiet = std::abs(d - u) <= N && std::abs(r - l) <= N;
      values[c] = int32_t(std::clamp<int64_t>(M - L, 0, M));
      allTop &= values[c] == M;
      allQuiet &= quiet;
      edge = L > 0 && !quiet;
    }
    return grey ? edge : !allTop && !allQuiet;
  }
  if (p.Edge == kOneDirection) {
    const int32_t d = p.Dirc;
    int32_t dx = 0, dy = 0;
    if (d <= 44) dx = 1;
    else if (d <= 89) dx = 1, dy = 1;
    else if (d <= 134) dy = 1;
    else if (d <= 179) dx = -1, dy = 1;
    else if (d == 180) dx = -1;
    else return false;
    for (int32_t k = 1; k <= w; ++k)
      if (std::abs(luma(x + k * dx, y + k * dy) - luma(x, y)) >= T) return true;
    return false;
  }
  for (int32_t k = 1; k <= w; ++k)
    for (int32_t ox = -1; ox <= 1; ++ox)
      for (int32_t oy = -1; oy <= 1; ++oy) {
        if (ox == 0 && oy == 0) continue;
        for (int32_t c = 0; c < (grey ? 1 : 3); ++c)
          if (std::abs(at(x + k * ox, y + k * oy, c) - at(x, y, c)) >= T) return true;
      }
  return false;
}

// Every method, black on white without a clean-up, on tiles narrow enough for the pixel-by-pixel
// borders alone and wide enough for whole vectors and their remainders, against each pixel's rule.
TEST(ContourDrawing, EveryMethodGivesItsRulesDecisionForEveryPixel) {
  struct Setting {
    int32_t edge, threshold, noise, width, direction;
  } settings[] = {
      {kLaplacian, 220, 20, 1, 45}, {kLaplacian, 250, 0, 1, 45},      {kLaplacian, 30, 3, 1, 45},
      {kOneDirection, 215, 0, 3, 0}, {kOneDirection, 225, 0, 1, 60},  {kOneDirection, 210, 0, 2, 100},
      {kOneDirection, 220, 0, 4, 150}, {kOneDirection, 200, 0, 2, 180}, {kOneDirection, 220, 0, 2, 190},
      {kAllAround, 210, 0, 1, 45},   {kAllAround, 225, 0, 2, 45},     {kAllAround, 230, 0, 5, 45},
  };
  struct Shape {
    int32_t width, height, planes, mode;
    bool eightBit;
  } shapes[] = {{1, 1, 3, plugInModeRGBColor, true},    {5, 4, 1, plugInModeGrayScale, true},
                {37, 9, 3, plugInModeRGBColor, true},   {100, 6, 4, plugInModeCMYKColor, true},
                {41, 7, 3, plugInModeRGB48, false},     {70, 5, 1, plugInModeGray16, false},
                {53, 6, 4, plugInModeRGBColor, true}};
  uint32_t seed = 7;
  for (const Shape& shape : shapes)
    for (const Setting& setting : settings) {
      const Tile src = Blocky(shape.width, shape.height, shape.planes, shape.eightBit, seed++);
      Draw d;
      d.mode = shape.mode;
      d.p.Edge = setting.edge, d.p.Thrh = setting.threshold, d.p.NFlt = setting.noise;
      d.p.Widt = setting.width, d.p.Dirc = setting.direction;
      const Tile out = d.Run(src);
      const bool grey = shape.planes < 3;
      const int32_t M = src.MaxValue();
      for (int32_t y = 0; y < src.height; ++y)
        for (int32_t x = 0; x < src.width; ++x) {
          int32_t values[3] = {};
          const bool edge = ReferenceEdge(src, d.p, grey, x, y, values);
          for (int32_t c = 0; c < (grey ? 1 : 3); ++c) {
            const int32_t expected = !edge ? M : setting.edge == kLaplacian && !grey ? values[c] : 0;
            ASSERT_EQ(out.Get(x, y, c), expected) << "method " << setting.edge << " width " << setting.width
                                                  << " direction " << setting.direction << " tile " << shape.width
                                                  << "x" << shape.height << " at " << x << "," << y << " ch " << c;
          }
          for (int32_t c = 3; c < shape.planes; ++c) ASSERT_EQ(out.Get(x, y, c), src.Get(x, y, c));
        }
    }
}

// The clean-ups walked as their rules read: in place, each pass in its own order, reads outside the
// map taking the nearest entry inside.
void WalkCleanUp(int32_t method, std::vector<uint8_t>& map, std::vector<uint8_t>& second, int32_t w, int32_t h) {
  auto M = [&](int32_t x, int32_t y) {
    return map[size_t(std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1))] != 0;
  };
  auto clear = [&](int32_t x, int32_t y) { map[size_t(y * w + x)] = 0; };
  if (method == kCornerRemoval) {
    for (int32_t x = 0; x < w; ++x)
      for (int32_t y = h - 1; y >= 0; --y)
        if (M(x, y) && M(x + 1, y) && M(x, y + 1) && !M(x, y - 1)) clear(x, y);
    for (int32_t y = h - 1; y >= 0; --y)
      for (int32_t x = 0; x < w; ++x)
        if (M(x, y) && M(x, y - 1) && M(x + 1, y) && !M(x - 1, y)) clear(x, y);
    for (int32_t x = 0; x < w; ++x)
      for (int32_t y = 0; y < h; ++y)
        if (M(x, y - 1) && M(x, y) && M(x - 1, y) && !M(x, y + 1)) clear(x, y);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        if (M(x - 1, y) && M(x, y) && M(x, y + 1) && !M(x + 1, y)) clear(x, y);
  } else if (method == kRunEndTrimming) {
    for (int32_t x = 0; x < w; ++x)
      for (int32_t y = h - 1; y >= 0; --y)
        if (!M(x, y - 1) && M(x, y) && M(x, y + 1)) clear(x, y);
    for (int32_t y = h - 1; y >= 0; --y)
      for (int32_t x = w - 1; x >= 0; --x)
        if (!M(x - 1, y) && M(x, y) && M(x + 1, y)) clear(x, y);
    for (int32_t x = w - 1; x >= 0; --x)
      for (int32_t y = 0; y < h; ++y)
        if (M(x, y - 1) && M(x, y) && !M(x, y + 1)) clear(x, y);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        if (M(x - 1, y) && M(x, y) && !M(x + 1, y)) clear(x, y);
  } else {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const bool around[] = {M(x, y), M(x, y - 1), M(x, y + 1), M(x - 1, y), M(x + 1, y)};
        second[size_t(y * w + x)] = method == kWidening ? std::ranges::any_of(around, [](bool b) { return b; })
                                                        : std::ranges::all_of(around, [](bool b) { return b; });
      }
  }
}

// Maps narrower and wider than a word of 64 entries, sparse to nearly full, whole and in part:
// the clean-ups give the in-place walk's map, chains of corners across words included.
TEST(ContourCleanUps, MatchTheInPlaceWalkOnRandomMaps) {
  struct Size {
    int32_t width, height;
  } sizes[] = {{1, 1}, {3, 5}, {64, 4}, {65, 7}, {130, 9}, {200, 3}, {129, 1}};
  uint32_t seed = 99;
  for (int32_t method : {kCornerRemoval, kRunEndTrimming, kWidening, kNarrowing})
    for (const Size& size : sizes)
      for (uint32_t density : {20u, 50u, 80u, 97u})
        for (bool inPart : {false, true}) {
          Tile map(size.width, size.height, 1, true);
          for (int32_t y = 0; y < size.height; ++y)
            for (int32_t x = 0; x < size.width; ++x) {
              seed = seed * 1664525u + 1013904223u;
              map.Set(x, y, 0, (seed >> 8) % 100 < density);
            }
          // A part: its first and last columns and rows stay out.
          const MapArea area = inPart && size.width > 2 && size.height > 2
                                   ? MapArea{1, size.width - 1, 1, size.height - 1}
                                   : MapArea{0, size.width, 0, size.height};
          const int32_t w = area.right - area.left, h = area.bottom - area.top;
          std::vector<uint8_t> expected(size_t(w * h)), second(size_t(w * h));
          for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
              expected[size_t(y * w + x)] = uint8_t(map.Get(area.left + x, area.top + y, 0));
          WalkCleanUp(method, expected, second, w, h);
          const Tile before = map;
          Tile out(size.width, size.height, 1, true);
          CleanUpMap(method, map.View(), out.View(), area);
          const Tile& result = method >= kWidening ? out : map;
          const std::vector<uint8_t>& want = method >= kWidening ? second : expected;
          for (int32_t y = 0; y < size.height; ++y)
            for (int32_t x = 0; x < size.width; ++x) {
              const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
              const int32_t wanted = inside ? want[size_t((y - area.top) * w + x - area.left)]
                                            : method >= kWidening ? 0 : before.Get(x, y, 0);
              ASSERT_EQ(result.Get(x, y, 0), wanted) << "method " << method << " map " << size.width << "x"
                                                     << size.height << " density " << density << " at " << x << ","
                                                     << y << (inPart ? " in part" : "");
            }
        }
}

// A strip of the apply pass, given the rows its settings reach above and below it, draws its rows
// as one call over the whole image does, however the image is cut into strips.
TEST(ContourStrips, GiveTheWholeImageResultForEveryCut) {
  struct Setting {
    int32_t edge, width, cleanUp;
  } settings[] = {{kAllAround, 2, kCornerRemoval}, {kAllAround, 1, kRunEndTrimming}, {kAllAround, 3, kNoCleanUp},
                  {kOneDirection, 3, kWidening},   {kOneDirection, 2, kCornerRemoval}, {kLaplacian, 1, kNarrowing},
                  {kLaplacian, 1, kNoCleanUp},     {kLaplacian, 1, kCornerRemoval}};
  struct Shape {
    int32_t planes, mode;
    bool eightBit;
  } shapes[] = {{3, plugInModeRGBColor, true}, {1, plugInModeGray16, false}};
  uint32_t seed = 3;
  for (const Shape& shape : shapes)
    for (const Setting& setting : settings) {
      const Tile image = Blocky(150, 61, shape.planes, shape.eightBit, seed++);
      Draw d;
      d.mode = shape.mode;
      d.p.Edge = setting.edge, d.p.Widt = setting.width, d.p.CLnM = setting.cleanUp;
      d.p.Thrh = 225, d.p.Dirc = 60;
      const Tile whole = d.Run(image);
      int32_t slots[256] = {};
      FillRowSlots(kParameterRows, d.p, slots, tonal::PackColorClamped);
      const ContourFacts facts = FactsOf(shape.mode, d.p.Widt, false, 1);
      const int32_t context = ContourinkPadding(d.p);
      for (int32_t rows : {context, 7, 25}) {
        Tile out = image;
        DrawScratch scratch;
        for (int32_t top = 0; top < image.height; top += rows) {
          const int32_t bottom = std::min(top + rows, image.height);
          tonal::TileView src = image.View(), dst = out.View();
          src.bounds.top = std::max(top - context, 0), src.bounds.bottom = std::min(bottom + context, image.height);
          dst.bounds.top = top, dst.bounds.bottom = bottom;
          DrawStrip(facts, slots, {shape.planes, 0, image.width, top, bottom, 0, src, dst}, scratch);
        }
        EXPECT_EQ(out.bytes, whole.bytes) << "method " << setting.edge << " clean-up " << setting.cleanUp
                                          << " strips of " << rows << " planes " << shape.planes;
      }
    }
}

} // namespace
