/*
 * Computes the geometry of the golden spiral and its section cuts for a frame of a given size, in
 * eight orientations. SpiralPositionsOf derives four columns and four rows from the frame, and
 * ValuesOf packs them with the frame size into one array. The cells of the two tables are small
 * sums evaluated against that array, with one table row for each variant. SpiralSectionCuts
 * returns finished line segments, while GoldenSpiralArcs returns ellipse arcs that SpiralSample
 * turns into pixel offsets one index at a time. Nothing is drawn here, and apart from the cached
 * sample table no state is kept.
 */
#include "Plugins/Phimark/Source/PhimarkGuides.h"

#include <array>
#include <cmath>
#include <utility>

namespace phimark {

namespace {

// The quantities the oriented guides' tables are written in.
enum Symbol { kW, kH, kB1, kB2, kB3, kB4, kA1, kA2, kA3, kA4, kGoldenW, kRestH, kSymbols };

// A sum of symbols and a constant, read from the text the tables are written in ("W-1-b1"), so each
// table cell reads as the geometry says it. A bad cell does not compile.
struct Expr {
  // A signed count for each Symbol. "W-1-b1" leaves +1 for kW, -1 for kB1 and a constant of -1.
  int8_t coefficient[kSymbols] = {};
  int32_t constant = 0;

  // Reads the text from left to right; a sign stays in force until the next one. There is no
  // multiplication, so a scaled size such as "gW" needs a symbol of its own.
  consteval Expr(const char* text) { // NOLINT: the tables' cells convert implicitly
    int sign = 1;
    for (const char* p = text; *p;) {
      if (*p == '+' || *p == '-') {
        sign = *p == '-' ? -1 : 1;
        ++p;
        continue;
      }
      if (*p >= '0' && *p <= '9') {
        int32_t v = 0;
        while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
        constant += sign * v;
      } else if (*p == 'W' || *p == 'H') {
        coefficient[*p == 'W' ? kW : kH] += int8_t(sign);
        ++p;
      } else if ((*p == 'b' || *p == 'a') && p[1] >= '1' && p[1] <= '4') {
        // Relies on the four b symbols, and likewise the four a symbols, being consecutive in the
        // enum: "b3" is kB1 + 2. A letter at the end of the text is followed by the terminating
        // zero, fails the digit test and ends in the throw.
        coefficient[(*p == 'b' ? kB1 : kA1) + (p[1] - '1')] += int8_t(sign);
        p += 2;
      } else if (*p == 'g' && p[1] == 'W') {
        coefficient[kGoldenW] += int8_t(sign);
        p += 2;
      } else if (*p == 'k' && p[1] == 'H') {
        coefficient[kRestH] += int8_t(sign);
        p += 2;
      } else {
        // A constant expression cannot throw, so reaching this line during the compile-time
        // evaluation is what rejects the cell.
        throw "not a table symbol";
      }
    }
  }

  // Adds up in 64 bits so that intermediate sums cannot overflow; the final value has to fit 32.
  // With a width of 1000 and b1 = 618, "W-1-b1" gives 381.
  int32_t operator()(const int32_t (&values)[kSymbols]) const {
    int64_t sum = constant;
    for (int i = 0; i < kSymbols; ++i) sum += int64_t(coefficient[i]) * values[i];
    return int32_t(sum);
  }
};

struct Values {
  int32_t v[kSymbols];
};

// Expects a variant from 1 to 8. Variants above 4 are rotated; in variant - 1, bit 1 is the
// horizontal flip and bit 0 the vertical one. Variant 7 gives 6, binary 110: rotated and flipped
// horizontally.
Values ValuesOf(int32_t width, int32_t height, int variant) {
  const bool rotate = variant > 4, flipH = ((variant - 1) & 2) != 0, flipV = ((variant - 1) & 1) != 0;
  // The rotation inverts the choice of row direction, so variant 5, rotated without a flip, places
  // its rows as variant 2 does.
  const SpiralPositions p = SpiralPositionsOf(width, height, flipH, flipV != rotate);
  // The order must match the Symbol enum entry by entry, because the table cells pick their values
  // by position. A symbol added to one needs its place in the other.
  return {{width, height, p.b1, p.b2, p.b3, p.b4, p.a1, p.a2, p.a3, p.a4, Trunc((width - 1) * kGolden),
           Trunc((height - 1) * kGoldenRest)}};
}

// One cut: vertical x = at, y = from..to, or horizontal y = at, x = from..to.
struct CutRow {
  bool vertical;
  Expr at, from, to;
};

constexpr bool V = true, Hz = false;

// Indexed by variant - 1. Each cut divides the piece the earlier ones left: in variant 1, b1
// splits the frame, a1 crosses only the part right of it, and b2 runs only above a1. Many ranges
// stop one pixel short of the line they meet, as in "b2-1". Variants 1 to 4 start with a vertical
// cut, 5 to 8 with a horizontal one.
constexpr CutRow kCuts[8][6] = {
    {{V, "b1", "1", "H-2"}, {Hz, "a1", "b1", "W-2"}, {V, "b2", "1", "a1-1"},
     {Hz, "a2", "b1", "b2-1"}, {V, "b3", "a2", "a1-1"}, {Hz, "a3", "b3", "b2-1"}},
    {{V, "b1", "0", "H-1"}, {Hz, "a1", "b1", "W-2"}, {V, "b2", "a1", "H-1"},
     {Hz, "a2", "b1", "b2-1"}, {V, "b3", "a1", "a2-1"}, {Hz, "a3", "b3", "b2-1"}},
    {{V, "b1", "1", "H-2"}, {Hz, "a1", "1", "b1-1"}, {V, "b2", "1", "a1-1"},
     {Hz, "a2", "b2", "b1-1"}, {V, "b3", "a2", "a1-1"}, {Hz, "a3", "b2", "b3-1"}},
    {{V, "b1", "0", "H-1"}, {Hz, "a1", "0", "b1-1"}, {V, "b2", "a1", "H-1"},
     {Hz, "a2", "b2", "b1-1"}, {V, "b3", "a1", "a2-1"}, {Hz, "a3", "b2", "b3-1"}},
    {{Hz, "a1", "0", "W-1"}, {V, "b1", "a1", "H-2"}, {Hz, "a2", "b1", "W-2"},
     {V, "b2", "a1", "a2-1"}, {Hz, "a3", "b1", "b2-1"}, {V, "b3", "a3", "a2-1"}},
    {{Hz, "a1", "0", "W-2"}, {V, "b1", "0", "a1-1"}, {Hz, "a2", "b1", "W-2"},
     {V, "b2", "a2", "a1-1"}, {Hz, "a3", "b1", "b2-1"}, {V, "b3", "a2", "a3-1"}},
    {{Hz, "a1", "0", "W-2"}, {V, "b1", "a1", "H-2"}, {Hz, "a2", "0", "b1-1"},
     {V, "b2", "a1", "a2-1"}, {Hz, "a3", "b2", "b1-1"}, {V, "b3", "a3", "a2-1"}},
    {{Hz, "a1", "0", "W-2"}, {V, "b1", "0", "a1-1"}, {Hz, "a2", "0", "b1-1"},
     {V, "b2", "a2", "a1-1"}, {Hz, "a3", "b2", "b1-1"}, {V, "b3", "a2", "a3-1"}},
};

// One arc: centre, semi-axes (landscape and portrait, where they differ) and sample ranges.
struct ArcRow {
  Expr cx, cy;
  // The a cells are the horizontal semi-axis and the b cells the vertical one, as SpiralSample
  // uses them.
  Expr aLandscape, aPortrait, bLandscape, bPortrait;
  // An index stands for an angle of index x pi / 512, so 256 steps make a quarter turn and each
  // range covers about one quarter of its ellipse.
  int32_t firstLandscape, lastLandscape, firstPortrait, lastPortrait;
};

// Consecutive arcs are meant to join. In variant 1, landscape, the first is centred at (b1, 0) and
// runs from near (b1, H-1) to (0, 0); the second, centred at (b1, a1), runs from (W-1, a1) to near
// (b1, H-1). Single-pixel differences between cells, such as "a2-1" and "a2", move the ends of an
// arc, so cells that look alike cannot simply be merged.
constexpr ArcRow kArcs[8][7] = {
    {{"b1", "0", "b1", "b1", "H-1", "H-1", 257, 512, 256, 511},
     {"b1", "a1", "W-1-b1", "W-1-b1", "H-1-a1", "H-1-a1", 0, 255, 1, 256},
     {"b2", "a1", "W-1-b2", "W-1-b2", "a1", "a1", -255, 0, -256, -1},
     {"b2", "a2", "b2-b1", "b2-b1", "a2-1", "a2", -511, -257, -510, -256},
     {"b3", "a2", "b3-b1", "b3-b1", "a1-a2", "a1-a2", 257, 512, 256, 511},
     {"b3", "a3", "b2-b3", "b2-b3", "a1-a3", "a1-a3", 0, 255, 1, 256},
     {"b4", "a3", "b2-b4", "b2-b4", "a3-a2", "a3-a2", -255, 0, -256, -1}},
    {{"b1", "H", "b1", "b1", "H", "H", -511, -257, -510, -256},
     {"b1", "a1", "W-1-b1", "W-1-b1", "a1", "a1", -256, -1, -256, -1},
     {"b2", "a1", "W-1-b2", "W-1-b2", "H-a1", "H-a1", 0, 255, 0, 255},
     {"b2", "a2", "b2-b1", "b2-b1", "H-a2", "H-a2", 256, 511, 256, 511},
     {"b3", "a2", "b3-b1", "b3-b1", "a2-a1", "a2-a1", -511, -257, -511, -256},
     {"b3", "a3", "b2-b3", "b2-b3", "a3-a1", "a3-a1", -256, -1, -256, -1},
     {"b4", "a3", "b2-b4", "b2-b4", "a2-a3", "a2-a3", 0, 255, 0, 255}},
    {{"b1", "0", "W-b1", "W-b1", "H", "H", 0, 255, 0, 255},
     {"b1", "a1", "b1", "b1-1", "H-a1", "H-a1", 256, 511, 256, 511},
     {"b2", "a1", "b2", "b2", "a1", "a1", -511, -257, -511, -257},
     {"b2", "a2", "b1-b2", "b1-b2", "a2", "a2", -256, -1, -256, -1},
     {"b3", "a2", "b1-b3", "b1-b3", "a1-a2", "a1-a2", 0, 255, 0, 255},
     {"b3", "a3", "b3-b2", "b3-b2", "a1-a3", "a1-a3", 256, 511, 256, 511},
     {"b4", "a3", "b4-b2", "b4-b2", "a3-a2", "a3-a2", -511, -257, -511, -257}},
    {{"b1", "H", "W-b1", "W-b1", "H", "H", -255, 0, -256, -1},
     {"b1", "a1", "b1", "b1", "a1", "a1", -510, -256, -511, -256},
     {"b2", "a1", "b2", "b2", "H-a1", "H-a1", 257, 512, 257, 512},
     {"b2", "a2", "b1-b2", "b1-b2", "H-a2", "H-a2", 1, 256, 1, 256},
     {"b3", "a2", "b1-b3", "b1-b3", "a2-a1", "a2-a1", -255, 0, -255, 0},
     {"b3", "a3", "b3-b2", "b3-b2", "a3-a1", "a3-a1", -510, -256, -510, -256},
     {"b4", "a3", "b4-b2", "b4-b2", "a2-a3", "a2-a3", 257, 512, 257, 512}},
    {{"W", "a1", "W", "W", "a1", "a1", -510, -256, -510, -256},
     {"b1", "a1", "b1", "b1", "H-1-a1", "H-1-a1", 257, 512, 257, 512},
     {"b1", "a2", "W-1-b1", "W-1-b1", "H-1-a2", "H-1-a2", 1, 256, 1, 256},
     {"b2", "a2", "W-b2", "W-1-b2", "a2-a1", "a2-a1", -255, 0, -255, 0},
     {"b2", "a3", "b2-b1", "b2-b1", "a3-a1", "a3-a1", -510, -256, -510, -256},
     {"b3", "a3", "b3-b1", "b3-b1", "a2-a3", "a2-a3", 257, 512, 257, 512},
     {"b3", "a4", "b2-b3", "b2-b3", "a2-a4", "a2-a4", 1, 256, 1, 256}},
    {{"W-1", "a1", "W", "W", "H-a1", "H-a1", 256, 511, 256, 511},
     {"b1", "a1", "b1", "b1", "a1", "a1", -511, -257, -511, -257},
     {"b1", "a2", "W-b1", "W-1-b1", "a2", "a2", -256, -1, -256, -1},
     {"b2", "a2", "W-b2", "W-1-b2", "a1-a2", "a1-a2", 0, 255, 0, 255},
     {"b2", "a3", "b2-b1", "b2-b1", "a1-a3", "a1-a3", 256, 510, 256, 511},
     {"b3", "a3", "b3-b1", "b3-b1", "a3-a2", "a3-a2", -511, -257, -511, -257},
     {"b3", "a4", "b2-b3", "b2-b3", "a4-a2", "a4-a2", -256, -1, -256, -1}},
    {{"0", "a1", "W-1", "W-1", "a1", "a1", -256, -1, -256, -1},
     {"b1", "a1", "gW", "W-1-b1", "kH", "H-1-a1", 0, 255, 0, 255},
     {"b1", "a2", "b1", "b1", "H-1-a2", "H-1-a2", 256, 511, 256, 511},
     {"b2", "a2", "b2", "b2", "a2-a1", "a2-a1", -511, -257, -511, -257},
     {"b2", "a3", "b1-b2", "b1-b2", "a3-a1", "a3-a1", -256, -1, -256, -1},
     {"b3", "a3", "b1-b3", "b1-b3", "a2-a3", "a2-a3", 0, 255, 0, 255},
     {"b3", "a4", "b3-b2", "b3-b2", "a2-a4", "a2-a4", 256, 511, 256, 511}},
    {{"0", "a1", "W", "W", "H-a1", "H-a1", 1, 256, 1, 256},
     {"b1", "a1", "W-1-b1", "W-1-b1", "a1", "a1", -256, 0, -256, 0},
     {"b1", "a2", "b1", "b1", "a2", "a2", -510, -256, -510, -256},
     {"b2", "a2", "b2", "b2", "a1-a2", "a1-a2", 257, 512, 257, 512},
     {"b2", "a3", "b1-b2", "b1-b2", "a1-a3", "a1-a3", 1, 256, 1, 256},
     {"b3", "a3", "b1-b3", "b1-b3", "a3-a2", "a3-a2", -255, 0, -255, 0},
     {"b3", "a4", "b3-b2", "b3-b2", "a4-a2", "a4-a2", -510, -256, -510, -256}},
};

// Every arc's indices lie within half a turn either way of 0.
constexpr int32_t kSampleReach = 512;

// The single-precision cosine and sine of every sample index's angle, computed once: each tile
// call visits all 1,800 samples.
const std::array<std::pair<float, float>, 2 * kSampleReach + 1>& SampleTable() {
  // A function-local static is initialised once even when several threads arrive together, and is
  // only read afterwards.
  static const auto table = [] {
    std::array<std::pair<float, float>, 2 * kSampleReach + 1> t{};
    for (int32_t i = -kSampleReach; i <= kSampleReach; ++i) {
      // The angle is computed in double and narrowed before the cosine and sine, which therefore
      // run in single precision. The products are later truncated to whole pixels, so a change of
      // precision here can move a pixel. 0.001953125 is exactly 1 / 512.
      const float theta = float((double(i) * 3.141592653589793) * 0.001953125);
      // The shift moves indices -512 to 512 to table places 0 to 1024.
      t[size_t(i + kSampleReach)] = {std::cos(theta), std::sin(theta)};
    }
    return t;
  }();
  return table;
}

// Keeps variant - 1 inside the eight table rows: 0 becomes 1 and 9 becomes 8.
int ClampVariant(int variant) { return variant < 1 ? 1 : (variant > 8 ? 8 : variant); }

} // namespace

// Each position divides the gap between earlier ones, and every result is truncated before the
// next step uses it. Working from unrounded fractions instead would shift some lines by a pixel.
SpiralPositions SpiralPositionsOf(int32_t width, int32_t height, bool flipHorizontal, bool rowsDown) {
  const double g = kGolden, k = kGoldenRest;
  SpiralPositions p{};
  if (!flipHorizontal) {
    // Without the flip, b2 lies between b1 and the last column, b3 between b1 and b2, and b4
    // between b3 and b2, so the positions close in to the right of b1.
    p.b1 = Trunc(width * g);
    p.b2 = Trunc(p.b1 + double(width - 1 - p.b1) * k);
    p.b3 = Trunc(p.b1 + double(p.b2 - p.b1) * g);
    p.b4 = Trunc(p.b3 + double(p.b2 - p.b3) * k);
  } else {
    // With the flip they close in to the left of b1: from left to right the order is b2, b4, b3,
    // b1. The tables depend on it, for example in the semi-axis "b1-b2".
    p.b1 = Trunc(width * k);
    p.b2 = Trunc(p.b1 * g);
    p.b3 = Trunc(p.b2 + double(p.b1 - p.b2) * k);
    p.b4 = Trunc(p.b2 + double(p.b3 - p.b2) * g);
  }
  // The rows follow the same scheme: they close in below a1 here and above it in the other branch.
  // In a very small frame neighbouring positions can coincide, and a range such as "a2" to "a1-1"
  // is then empty.
  if (rowsDown) {
    p.a1 = Trunc(height * g);
    p.a2 = Trunc(p.a1 + double(height - p.a1) * k);
    p.a3 = Trunc(p.a1 + double(p.a2 - p.a1) * g);
    p.a4 = Trunc(p.a3 + double(p.a2 - p.a3) * k);
  } else {
    p.a1 = Trunc(height * k);
    p.a2 = Trunc(p.a1 * g);
    p.a3 = Trunc(p.a2 + double(p.a1 - p.a2) * k);
    p.a4 = Trunc(p.a2 + double(p.a3 - p.a2) * g);
  }
  return p;
}

SectionCuts SpiralSectionCuts(int32_t width, int32_t height, int variant) {
  variant = ClampVariant(variant);
  // The variant is already limited at this point, as both ValuesOf and the table index require.
  const Values values = ValuesOf(width, height, variant);
  SectionCuts cuts{};
  for (int i = 0; i < 6; ++i) {
    const CutRow& row = kCuts[variant - 1][i];
    // With a frame of 1000 x 600 and b1 = 618, the first cut of variant 1 is the column 618 from
    // row 1 to row 598.
    cuts.s[i] = {row.vertical, row.at(values.v), row.from(values.v), row.to(values.v)};
  }
  return cuts;
}

SpiralArcs GoldenSpiralArcs(int32_t width, int32_t height, int variant) {
  variant = ClampVariant(variant);
  const Values values = ValuesOf(width, height, variant);
  // A square frame counts as landscape. SpiralSample has to be given the same choice, because the
  // sample ranges and some semi-axes differ between the two.
  const bool portrait = width < height;
  SpiralArcs arcs{};
  for (int i = 0; i < 7; ++i) {
    const ArcRow& row = kArcs[variant - 1][i];
    arcs.arc[i] = {row.cx(values.v),
                   row.cy(values.v),
                   (portrait ? row.aPortrait : row.aLandscape)(values.v),
                   (portrait ? row.bPortrait : row.bLandscape)(values.v),
                   portrait ? row.firstPortrait : row.firstLandscape,
                   portrait ? row.lastPortrait : row.lastLandscape};
  }
  return arcs;
}

// Gives the pixel offset from the arc's centre for one sample index. When it returns false, out is
// left as it was.
bool SpiralSample(const SpiralArc& arc, bool portrait, int32_t index, SampleOffset& out) {
  // The sampled axis is the vertical one in portrait and the horizontal one otherwise. A radius of
  // 0, possible in a tiny frame, is refused because it is the divisor below; a zero on the other
  // axis only flattens the arc.
  const int32_t radius = portrait ? arc.b : arc.a;
  if (radius == 0) return false;
  // Has to come before the table access, which does no range check of its own.
  if (index < -kSampleReach || index > kSampleReach) return false;
  const auto& [c, s] = SampleTable()[size_t(index + kSampleReach)];
  const float r = float(radius);
  const float along = portrait ? s * r : c * r; // the axis sampled at the radius
  const float other = portrait ? c * r : s * r; // the axis scaled to its own semi-axis
  // The value is truncated to a whole pixel before scaling and again by the division. With a =
  // 381, b = 200 and a sine of 0.5, 190.5 becomes 190, and 190 x 200 / 381 gives 99, where
  // unrounded arithmetic would give 100. The product is taken in 64 bits because two large
  // semi-axes can exceed 32.
  const int64_t scaled = int64_t(int32_t(other)) * (portrait ? arc.a : arc.b) / radius;
  if (portrait)
    out = {int32_t(scaled), int32_t(along)};
  else
    out = {int32_t(along), int32_t(scaled)};
  return true;
}

} // namespace phimark
