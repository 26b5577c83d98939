// The guides' geometry: positions, line runs and the pixel sets of each guide on small and worked
// frames, drawn onto a canvas that records what it is handed.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "Plugins/Phimark/Source/PhimarkGuides.h"

namespace {

using namespace phimark;
using Pixel = std::pair<int32_t, int32_t>;

// Plot stores whatever it is handed and ignores `clip`, so pixels outside the clip show up in the
// tests instead of being hidden. The default clip is far wider than the frames used here. As the
// pixels form a set, painting one twice leaves no trace: the tests see which pixels are covered,
// not how often.
struct Recorder {
  Clip clip{-1000000, -1000000, 1000000, 1000000};
  std::set<Pixel> pixels;
  void Plot(int32_t x, int32_t y) { pixels.insert({x, y}); }

  // The set is ordered by column, then row, so the rows come out ascending and without repeats,
  // and can be compared with a plain list.
  std::vector<int32_t> RowsInColumn(int32_t x) const {
    std::vector<int32_t> rows;
    for (const auto& [px, py] : pixels)
      if (px == x) rows.push_back(py);
    return rows;
  }
  // For one fixed row the set's order leaves the columns ascending too.
  std::vector<int32_t> ColumnsInRow(int32_t y) const {
    std::vector<int32_t> columns;
    for (const auto& [px, py] : pixels)
      if (py == y) columns.push_back(px);
    return columns;
  }
};

// The thickness passes through LineWidthsFor at scale 1, as tests state a thickness while the
// frame holds a run: thickness 3 becomes back 1 and front 2.
GuideFrame FrameOf(int32_t width, int32_t height, int32_t thickness = 1, int32_t x0 = 0, int32_t y0 = 0) {
  const LineWidths run = LineWidthsFor(thickness, 1);
  return {.width = width, .height = height, .x0 = x0, .y0 = y0, .back = run.back, .front = run.front};
}

template <class Draw>
Recorder Drawn(Draw draw) {
  Recorder r;
  draw(r);
  return r;
}

// Both ends are included, and a `last` below `first` gives an empty list.
std::vector<int32_t> Range(int32_t first, int32_t last) {
  std::vector<int32_t> v;
  for (int32_t i = first; i <= last; ++i) v.push_back(i);
  return v;
}

std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A run covers `back` pixels before the position and `front` from the position on, so front counts
// the position itself. Thickness 3 gives 1 and 2: a line at 229 covers 228 to 230.
TEST(PhimarkLines, BackAndFrontWidthFromThicknessAndScale) {
  struct Case {
    int32_t thickness, scale, back, front;
  };
  // Thickness 0 and -7 still give the single pixel of thickness 1, so a line cannot vanish. The
  // scaled cases pin both halves separately: 8 at scale 2 gives 2 and 1, three pixels in all.
  for (const Case& c : {Case{1, 1, 0, 1}, Case{0, 1, 0, 1}, Case{-7, 1, 0, 1}, Case{3, 1, 1, 2}, Case{4, 1, 2, 2},
                        Case{3, 2, 0, 1}, Case{8, 2, 2, 1}, Case{5, 1, 2, 3}, Case{9, 4, 1, 1}}) {
    const LineWidths w = LineWidthsFor(c.thickness, c.scale);
    EXPECT_EQ(w.back, c.back) << c.thickness << " at " << c.scale;
    EXPECT_EQ(w.front, c.front) << c.thickness << " at " << c.scale;
  }
}

TEST(PhimarkLines, GoldenPointsTruncate) {
  // The exact points are about 381.97 and 618.03 across, 229.18 and 370.82 down. Rounding would
  // turn 381 into 382 and 370 into 371, so these two values tell truncation from rounding.
  const GoldenPoints g = GoldenPointsOf(1000, 600);
  EXPECT_EQ(g.x382, 381);
  EXPECT_EQ(g.x618, 618);
  EXPECT_EQ(g.y382, 229);
  EXPECT_EQ(g.y618, 370);
}

TEST(PhimarkGoldenSections, BandsAtTheGoldenPoints) {
  const Recorder thick = Drawn([](Recorder& r) { DrawGoldenSections(r, FrameOf(1000, 600, 3)); });
  EXPECT_EQ(thick.RowsInColumn(10), Join(Range(228, 230), Range(369, 371)));
  EXPECT_EQ(thick.RowsInColumn(999), Join(Range(228, 230), Range(369, 371)));
  EXPECT_EQ(thick.ColumnsInRow(0), Join(Range(380, 382), Range(617, 619)));
  EXPECT_EQ(thick.ColumnsInRow(599), Join(Range(380, 382), Range(617, 619)));
  // Six full rows and six full columns, less the 6 x 6 crossing pixels that the set holds once:
  // 6000 + 3600 - 36 = 9564. A band that stopped short of an edge would change the count.
  EXPECT_EQ(thick.pixels.size(), 6u * 1000 + 6u * 600 - 36);

  // With the origin at (5, 7) the lines of a 100 x 100 frame move from 38 and 61 to columns 43 and
  // 66 and rows 45 and 68. The probed column 25 and row 27 lie on no line themselves.
  const Recorder thin = Drawn([](Recorder& r) { DrawGoldenSections(r, FrameOf(100, 100, 1, 5, 7)); });
  EXPECT_EQ(thin.RowsInColumn(5 + 20), (std::vector<int32_t>{7 + 38, 7 + 61}));
  EXPECT_EQ(thin.ColumnsInRow(7 + 20), (std::vector<int32_t>{5 + 38, 5 + 61}));
}

TEST(PhimarkGoldenSections, DegenerateFrames) {
  // Width 0: no horizontal line, both vertical ones on the origin's column.
  const Recorder narrow = Drawn([](Recorder& r) { DrawGoldenSections(r, FrameOf(0, 10)); });
  // The two vertical lines coincide, so ten rows give ten pixels, not twenty.
  EXPECT_EQ(narrow.pixels.size(), 10u);
  EXPECT_EQ(narrow.RowsInColumn(0), Range(0, 9));
  // Height 3: both horizontal lines on row 1.
  const Recorder flat = Drawn([](Recorder& r) { DrawGoldenSections(r, FrameOf(10, 3)); });
  // 3 x 0.382 and 3 x 0.618 are about 1.15 and 1.85, and both truncate to 1.
  EXPECT_EQ(flat.ColumnsInRow(1), Range(0, 9));
}

TEST(PhimarkThirds, LinesAtTheFirstThirdAndTwiceIt) {
  const Recorder square = Drawn([](Recorder& r) { DrawRuleOfThirds(r, FrameOf(300, 300)); });
  EXPECT_EQ(square.RowsInColumn(50), (std::vector<int32_t>{100, 200}));
  EXPECT_EQ(square.ColumnsInRow(50), (std::vector<int32_t>{100, 200}));
  // The second line is twice the truncated third: 101 / 3 = 33, then 66. Dividing 202 by 3 would
  // give 67.
  const Recorder tall = Drawn([](Recorder& r) { DrawRuleOfThirds(r, FrameOf(30, 101)); });
  EXPECT_EQ(tall.RowsInColumn(5), (std::vector<int32_t>{33, 66}));
  // A width of 2 has a third of 0, so both vertical lines fall on column 0. The rows are read in
  // column 1 because column 0 is painted from top to bottom.
  const Recorder two = Drawn([](Recorder& r) { DrawRuleOfThirds(r, FrameOf(2, 9)); });
  EXPECT_EQ(two.RowsInColumn(1), (std::vector<int32_t>{3, 6}));
  EXPECT_EQ(two.ColumnsInRow(0), (std::vector<int32_t>{0}));
}

TEST(PhimarkOutline, ThinAndThickBorders) {
  // With the last argument true the border is one pixel wide even at thickness 5.
  const Recorder thin = Drawn([](Recorder& r) { DrawOutline(r, FrameOf(300, 300, 5), true); });
  EXPECT_EQ(thin.RowsInColumn(150), (std::vector<int32_t>{0, 299}));
  EXPECT_EQ(thin.ColumnsInRow(150), (std::vector<int32_t>{0, 299}));

  struct Case {
    int32_t thickness;
    std::vector<int32_t> rows;
  };
  // The run sits around the edge rows 0 and 49 and is cut to the frame. Thickness 4 has back 2 and
  // front 2: rows 0 and 1 remain at the top, 47 to 49 at the bottom, so the two sides differ.
  for (const Case& c : {Case{3, {0, 1, 48, 49}}, Case{4, {0, 1, 47, 48, 49}}, Case{1, {0, 49}}}) {
    const Recorder thick = Drawn([&](Recorder& r) { DrawOutline(r, FrameOf(40, 50, c.thickness), false); });
    EXPECT_EQ(thick.RowsInColumn(20), c.rows) << c.thickness;
    for (const Pixel& p : thick.pixels) {
      EXPECT_TRUE(p.first >= 0 && p.first < 40 && p.second >= 0 && p.second < 50) << "outside the frame";
    }
  }
  // The guides' frame at an origin: every line follows it.
  const Recorder moved = Drawn([](Recorder& r) { DrawOutline(r, FrameOf(10, 10, 1, 3, 4), true); });
  // Rows 4 and 13 are the origin's 4 plus 0 and plus 9, the last row of a frame ten high.
  EXPECT_EQ(moved.RowsInColumn(8), (std::vector<int32_t>{4, 13}));
}

TEST(PhimarkDiagonals, EachSetOnASmallFrame) {
  struct Case {
    int set;
    int32_t width, height, thickness;
    std::set<Pixel> pixels;
  };
  const Case cases[] = {
      // Row 0 is never painted: the falling diagonal's first pixel and the rising one's last are left out.
      {1, 4, 4, 1, {{1, 1}, {2, 2}, {3, 3}, {0, 3}, {1, 2}, {2, 1}}},
      // Apex at the middle of the top: column M = 2 at row 0, which is not painted; the rising line
      // starts at row H, outside the frame.
      {2, 4, 4, 1, {{3, 2}, {1, 2}}},
      {3, 4, 4, 1, {{1, 2}, {3, 2}}},
      {4, 4, 4, 1, {{2, 1}, {3, 1}, {2, 3}, {3, 3}}},
      {5, 4, 4, 1, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {2, 3}, {3, 3}}},
      // The rising line of set 4 alone may paint row 0.
      {4, 2, 2, 4, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
      {5, 2, 2, 4, {{0, 1}, {1, 1}}},
      // Too narrow for the apex sets.
      {2, 1, 5, 1, {}},
      {3, 1, 5, 1, {}},
  };
  // The whole pixel set is compared, so an extra pixel fails as surely as a missing one. At
  // thickness 1 a steep line leaves gaps: set 2 moves two rows per column on the 4 x 4 frame,
  // which leaves one pixel each in columns 1 and 3.
  for (const Case& c : cases) {
    Recorder r;
    DrawDiagonalSet(r, FrameOf(c.width, c.height, c.thickness), c.set);
    EXPECT_EQ(r.pixels, c.pixels) << "set " << c.set << " " << c.width << "x" << c.height;
  }
}

TEST(PhimarkHarmonic, PerpendicularsMeetTheEdgesAtQ) {
  // Q = 600 x 600 / 1000 = 360: the top row holds B at Q and E at W - Q; C reaches column W and F
  // column 0, neither painted.
  const Recorder landscape = Drawn([](Recorder& r) { DrawHarmonicTriangles(r, FrameOf(1000, 600)); });
  EXPECT_EQ(landscape.ColumnsInRow(0), (std::vector<int32_t>{360, 640}));
  // This fails for a pixel at (0, 0): the corner stays unpainted, while the rest of row 0 and
  // column 0 is allowed.
  for (const Pixel& p : landscape.pixels) EXPECT_TRUE(p.first > 0 || p.second > 0);

  // A square frame: the perpendiculars fall onto the diagonals, the rising one doubled a column right.
  Recorder square;
  DrawHarmonicTriangles(square, FrameOf(8, 8));
  std::set<Pixel> expected;
  // Both diagonals without their pixel in row 0, which is (0, 0) for the falling one and (7, 0)
  // for the rising one.
  for (int32_t x = 0; x < 8; ++x) {
    if (x > 0) expected.insert({x, x});
    if (7 - x > 0) expected.insert({x, 7 - x});
  }
  // Here Q = 8 x 8 / 8 = 8, so this perpendicular starts in column 8, outside the frame. Its first
  // painted pixel is (7, 1) and its last (1, 7).
  for (int32_t y = 0; y < 8; ++y)
    if (8 - y < 8) expected.insert({8 - y, y});
  EXPECT_EQ(square.pixels, expected);

  // The width is the divisor in Q, so a frame of width 0 has to be left before that division.
  Recorder empty;
  DrawHarmonicTriangles(empty, FrameOf(0, 10));
  DrawHarmonicTriangles(empty, FrameOf(10, 0));
  EXPECT_TRUE(empty.pixels.empty());
}

TEST(PhimarkGoldenTriangles, TheCornerLinesMeetTheGoldenPoints) {
  struct Case {
    bool rotate, mirrored;
    bool column; // look at column 0 instead of row 0
    std::vector<int32_t> expected;
  };
  // Unrotated, the line meets row 0 at a golden column, 381 or mirrored 618. Rotated, it meets
  // column 0 at a golden row, 370 or mirrored 229. One expected value also means that no other
  // pixel may lie on that edge.
  for (const Case& c : {Case{false, false, false, {381}}, Case{false, true, false, {618}},
                        Case{true, false, true, {370}}, Case{true, true, true, {229}}}) {
    const Recorder r = Drawn([&](Recorder& rec) { DrawGoldenTriangles(rec, FrameOf(1000, 600), c.rotate, c.mirrored); });
    EXPECT_EQ(c.column ? r.RowsInColumn(0) : r.ColumnsInRow(0), c.expected) << c.rotate << c.mirrored;
  }
  Recorder none;
  DrawGoldenTriangles(none, FrameOf(0, 0), false, false);
  DrawGoldenTriangles(none, FrameOf(0, 0), true, true);
  EXPECT_TRUE(none.pixels.empty());
}

TEST(PhimarkSpiral, PositionsForBothOrientationsAndFlips) {
  struct Case {
    int32_t width, height;
    bool flipHorizontal, rowsDown;
    std::vector<int32_t> columns, rows; // b1.., a1.. as far as given
  };
  // Each position falls between two earlier ones or an edge: 763 lies between 618 and the right
  // edge, 707 between 618 and 763, 728 between 707 and 763. Both axes share the rule, so a height
  // of 600 with rowsDown gives the same numbers as a width of 600.
  const Case cases[] = {
      {1000, 600, false, false, {618, 763, 707, 728}, {229, 141, 174}},
      {600, 1000, false, false, {370, 457, 423, 435}, {381, 235, 290}},
      {1000, 600, false, true, {618, 763, 707}, {370, 457, 423, 435}},
      {1000, 600, true, false, {381}, {229}},
      {36, 20, true, false, {13, 8, 9, 8}, {}},
  };
  for (const Case& c : cases) {
    const SpiralPositions p = SpiralPositionsOf(c.width, c.height, c.flipHorizontal, c.rowsDown);
    const std::vector<int32_t> columns{p.b1, p.b2, p.b3, p.b4}, rows{p.a1, p.a2, p.a3, p.a4};
    // Only as many positions as the case lists are compared; an empty list leaves that axis
    // unchecked.
    EXPECT_EQ(std::vector<int32_t>(columns.begin(), columns.begin() + c.columns.size()), c.columns)
        << c.width << "x" << c.height << " flip " << c.flipHorizontal;
    EXPECT_EQ(std::vector<int32_t>(rows.begin(), rows.begin() + c.rows.size()), c.rows)
        << c.width << "x" << c.height << " down " << c.rowsDown;
  }
}

TEST(PhimarkSpiral, ArcEndsFallOnTheWorkedPoints) {
  struct Case {
    int32_t width, height;
    int variant, arc, index;
    Pixel point;
  };
  // Arcs are counted from 1, and a quarter turn spans 256 indices: arc 2 runs from (999, 229) at 0
  // to (620, 598) at 255. Arc 1 starts at (615, 598), so the two meet around the golden column
  // 618.
  const Case cases[] = {
      {1000, 600, 1, 1, 257, {615, 598}},  {1000, 600, 1, 1, 512, {0, 0}},     {1000, 600, 1, 2, 0, {999, 229}},
      {1000, 600, 1, 2, 255, {620, 598}},  {1000, 600, 1, 4, -511, {619, 141}}, {1000, 600, 1, 4, -257, {763, 2}},
      {1000, 600, 1, 7, 0, {763, 174}},    {600, 1000, 1, 1, 256, {370, 999}},  {600, 1000, 1, 1, 511, {1, 6}},
      {600, 1000, 1, 3, -256, {457, 0}},   {600, 1000, 1, 3, -1, {598, 379}},   {1000, 600, 5, 1, -256, {1000, 0}},
      {1000, 600, 5, 1, -510, {1, 366}},   {1000, 600, 3, 1, 0, {1000, 0}},     {1000, 600, 3, 1, 255, {384, 599}},
  };
  for (const Case& c : cases) {
    const SpiralArcs arcs = GoldenSpiralArcs(c.width, c.height, c.variant);
    const SpiralArc& arc = arcs.arc[c.arc - 1];
    SampleOffset o{};
    // The sample is an offset from the arc's centre. A false answer has to stop the test, since
    // the zeroed offset would stand for the centre itself.
    ASSERT_TRUE(SpiralSample(arc, c.width < c.height, c.index, o));
    EXPECT_EQ((Pixel{arc.cx + o.dx, arc.cy + o.dy}), c.point)
        << "variant " << c.variant << " arc " << c.arc << " index " << c.index << " at " << c.width << "x" << c.height;
  }
}

TEST(PhimarkSpiral, ArcsWithoutRadiusAreLeftOut) {
  // Flipped horizontally at width 36, b2 = b4 = 8: the last arc's x semi-axis is 0.
  const SpiralArcs arcs = GoldenSpiralArcs(36, 20, 3);
  EXPECT_EQ(arcs.arc[6].a, 0);
  SampleOffset o{};
  EXPECT_FALSE(SpiralSample(arcs.arc[6], false, 0, o));
  // Every variant on every tiny frame draws without dividing by 0.
  for (int variant = 1; variant <= 8; ++variant)
    for (int32_t side : {0, 1, 2, 3, 15, 36})
      for (const auto& [w, h] : {std::pair{side, 10}, std::pair{10, side}, std::pair{side, side}}) {
        // Nothing is asserted about the pixels; the check is that each call returns.
        Recorder r;
        DrawGoldenSpiral(r, FrameOf(w, h), variant);
      }
}

TEST(PhimarkSpiral, DotsTakeTheLineRun) {
  Recorder thin, thick;
  DrawGoldenSpiral(thin, FrameOf(1000, 600), 1);
  DrawGoldenSpiral(thick, FrameOf(1000, 600, 3), 1);
  // The first dot of arc 2 at (999, 229): a 3 x 3 square around it, one column beyond the frame.
  for (int32_t dx = -1; dx <= 1; ++dx)
    for (int32_t dy = -1; dy <= 1; ++dy) EXPECT_TRUE(thick.pixels.count({999 + dx, 229 + dy})) << dx << "," << dy;
  EXPECT_TRUE(thin.pixels.count({999, 229}));
  // Column 1000 is absent at thickness 1, so the pixel there comes from the wider dot alone.
  // Unlike the outline, spiral dots are not cut to the frame.
  EXPECT_FALSE(thin.pixels.count({1000, 229}));
}

TEST(PhimarkSections, TheSixCutsOfTheFirstVariant) {
  const SectionCuts cuts = SpiralSectionCuts(1000, 600, 1);
  // The fields are direction, fixed coordinate, and first and last pixel, both included. Cuts stop
  // one pixel short of the line or frame edge they run into: column 763 ends at row 228, above the
  // cut on row 229, and row 141 ends at column 762.
  const Segment expected[6] = {{true, 618, 1, 598},   {false, 229, 618, 998}, {true, 763, 1, 228},
                               {false, 141, 618, 762}, {true, 707, 141, 228},  {false, 174, 707, 762}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(cuts.s[i].vertical, expected[i].vertical) << i;
    EXPECT_EQ(cuts.s[i].at, expected[i].at) << i;
    EXPECT_EQ(cuts.s[i].from, expected[i].from) << i;
    EXPECT_EQ(cuts.s[i].to, expected[i].to) << i;
  }
  // One pixel wide whatever the thickness, exactly the cuts' pixels.
  Recorder thin, thick;
  DrawSpiralSections(thin, FrameOf(1000, 600, 1), 1);
  DrawSpiralSections(thick, FrameOf(1000, 600, 9), 1);
  EXPECT_EQ(thin.pixels, thick.pixels);
  // The cuts on rows 229 and 141 also begin in column 618, inside this range, so they add no row.
  EXPECT_EQ(thin.RowsInColumn(618), Join(Range(1, 598), {}));
  EXPECT_EQ(thin.ColumnsInRow(229), Range(618, 998));
}

TEST(PhimarkSections, EveryVariantStaysInTheFrameAndTinyFramesDrawWhatFits) {
  for (int variant = 1; variant <= 8; ++variant) {
    Recorder r;
    DrawSpiralSections(r, FrameOf(161, 100), variant);
    EXPECT_FALSE(r.pixels.empty()) << variant;
    for (const Pixel& p : r.pixels) EXPECT_TRUE(p.first >= 0 && p.first < 161 && p.second >= 0 && p.second < 100) << variant;
    Recorder tiny;
    // These frames are too small for a fixed expectation; the calls only have to return.
    DrawSpiralSections(tiny, FrameOf(1, 2), variant);
    DrawSpiralSections(tiny, FrameOf(0, 0), variant);
  }
  // Flip vertically runs the first cut over every row.
  Recorder flipped;
  DrawSpiralSections(flipped, FrameOf(1000, 600), 2);
  // The first variant's cut in the same column leaves out rows 0 and 599.
  EXPECT_EQ(flipped.RowsInColumn(618), Range(0, 599));
}

// A canvas that holds only part of the image gets exactly that part of each guide.
TEST(PhimarkGuides, AClippedCanvasGetsItsPartOfEveryGuide) {
  auto everything = [](Recorder& r) {
    // The odd size, the shifted origin and the four-pixel run make lines cross the seams between
    // the pieces below.
    const GuideFrame f = FrameOf(203, 127, 4, 2, 3);
    DrawGoldenSections(r, f);
    for (int set = 1; set <= 5; ++set) DrawDiagonalSet(r, f, set);
    DrawHarmonicTriangles(r, f);
    DrawGoldenTriangles(r, f, true, false);
    DrawGoldenSpiral(r, f, 6);
    DrawSpiralSections(r, f, 7);
    DrawRuleOfThirds(r, f);
    DrawOutline(r, f, false);
  };
  const Recorder whole = Drawn(everything);
  std::set<Pixel> pieced;
  // Pieces of 64 x 37 pixels tile columns -10 to 245 and rows -10 to 174 without gap or overlap.
  // They reach past the frame because spiral dots may do so.
  for (int32_t top = -10; top < 140; top += 37)
    for (int32_t left = -10; left < 220; left += 64) {
      Recorder part;
      // The clip's right and bottom bounds are included, hence 63 and 36 for steps of 64 and 37.
      part.clip = {left, top, left + 63, top + 36};
      everything(part);
      for (const Pixel& p : part.pixels) {
        EXPECT_TRUE(p.first >= left && p.first <= left + 63 && p.second >= top && p.second <= top + 36);
        pieced.insert(p);
      }
    }
  // Equality works both ways: it catches pixels lost at a seam and pixels that appear only because
  // a line was started afresh at a clip edge.
  EXPECT_EQ(pieced, whole.pixels);
}

} // namespace
