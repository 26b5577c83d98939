// The edge tests, painting and clean-ups of the Contourink pass on small tiles, with the worked
// figures of its thresholds and colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Plugins/Contourink/Source/ContourDrawing.h"
#include "Plugins/Contourink/Source/ContourinkParameters.h"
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

} // namespace
