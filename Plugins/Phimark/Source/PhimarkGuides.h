// The composition guides as pixel sets. Every guide hands each of its pixels, in tile coordinates, to
// a canvas's Plot(x, y); the canvas decides what a pixel becomes (the transformer writes the line
// level, the tests record it). A canvas also names the rectangle it can hold (`clip`, inclusive):
// a walk along one axis may skip the steps that paint only outside it, since the canvas would
// discard them anyway. Golden-ratio positions are computed in double precision and truncated;
// products of coordinates are 64-bit.
#pragma once

#include <algorithm>
#include <cstdint>

namespace phimark {

inline constexpr double kGolden = 0.6180339887499;
inline constexpr double kGoldenRest = 0.3819660112501;

struct Clip {
  int32_t left, top, right, bottom; // inclusive
};

// The frame the guides are laid out in, with the run every line point becomes: a line at c covers
// c - back .. c + front - 1 across the line.
struct GuideFrame {
  int32_t width = 0, height = 0;
  int32_t x0 = 0, y0 = 0;
  int32_t back = 0, front = 1;
};

struct LineWidths {
  int32_t back, front;
};

// The run of a line `thickness` image pixels wide at preview scale `scale` (1 in the apply pass).
// A thickness of 0 or below draws like 1.
constexpr LineWidths LineWidthsFor(int32_t thickness, int32_t scale) {
  if (thickness <= 1) return {0, 1};
  const int32_t back = thickness % 2 ? (thickness - 1) / (2 * scale) : thickness / (2 * scale);
  const int32_t front = (thickness % 2 ? back + 1 : back) / scale;
  return {back, front == 0 ? 1 : front};
}

constexpr int32_t Trunc(double v) { return int32_t(v); }

struct GoldenPoints {
  int32_t x382, x618, y382, y618;
};
inline GoldenPoints GoldenPointsOf(int32_t width, int32_t height) {
  return {Trunc(width * kGoldenRest), Trunc(width * kGolden), Trunc(height * kGoldenRest), Trunc(height * kGolden)};
}

// The division positions the spiral sections and the golden spiral share (frame coordinates): the
// columns b1..b4 continue right of b1, or left of it when flipped horizontally; the rows a1..a4
// continue below a1 when `rowsDown`, else above it.
struct SpiralPositions {
  int32_t b1, b2, b3, b4;
  int32_t a1, a2, a3, a4;
};
SpiralPositions SpiralPositionsOf(int32_t width, int32_t height, bool flipHorizontal, bool rowsDown);

// Which variant of an oriented guide the switches select: 1 plain, 2 flipped vertically, 3 flipped
// horizontally, 4 both, 5..8 the same four rotated a quarter turn.
constexpr int VariantOf(bool rotate, bool flipHorizontal, bool flipVertical) {
  return 1 + (rotate ? 4 : 0) + (flipHorizontal ? 2 : 0) + (flipVertical ? 1 : 0);
}

namespace detail {

template <class Canvas>
void Plot(Canvas& canvas, const GuideFrame& f, int64_t x, int64_t y) {
  const int64_t tx = f.x0 + x, ty = f.y0 + y;
  const Clip& c = canvas.clip;
  if (tx < c.left || tx > c.right || ty < c.top || ty > c.bottom) return;
  canvas.Plot(int32_t(tx), int32_t(ty));
}

// Frame columns first..last (inclusive) narrowed to those that can reach the canvas when a step at
// column x paints columns x - before .. x + after.
inline void NarrowSteps(int64_t& first, int64_t& last, int32_t origin, int32_t lo, int32_t hi, int32_t before,
                        int32_t after) {
  first = std::max<int64_t>(first, int64_t(lo) - origin - after);
  last = std::min<int64_t>(last, int64_t(hi) - origin + before);
}

// A band across the frame: rows at frame row `row` (back .. front) over every frame column, or the
// same for a column, when `vertical`.
template <class Canvas>
void Band(Canvas& canvas, const GuideFrame& f, int32_t at, bool vertical) {
  const Clip& c = canvas.clip;
  int64_t first = 0, last = int64_t(vertical ? f.height : f.width) - 1;
  if (vertical)
    NarrowSteps(first, last, f.y0, c.top, c.bottom, 0, 0);
  else
    NarrowSteps(first, last, f.x0, c.left, c.right, 0, 0);
  for (int64_t s = first; s <= last; ++s)
    for (int32_t j = -f.back; j < f.front; ++j) {
      if (vertical)
        Plot(canvas, f, int64_t(at) + j, s);
      else
        Plot(canvas, f, s, int64_t(at) + j);
    }
}

// One run of a stepped line: at step s (a column, or a row when `rowStepped`) the cross coordinates
// r - back .. r + front - 1, each kept only when lowest <= it < limit.
template <class Canvas>
void Run(Canvas& canvas, const GuideFrame& f, int64_t s, int64_t r, bool rowStepped, int64_t lowest, int64_t limit) {
  for (int64_t q = r - f.back; q < r + f.front; ++q) {
    if (q < lowest || q >= limit) continue;
    if (rowStepped)
      Plot(canvas, f, q, s);
    else
      Plot(canvas, f, s, q);
  }
}

// A line stepped over frame columns first..last (or rows, when `rowStepped`), its cross coordinate
// `at(step)`, painted strictly inside the frame across the line (from row or column `lowest`).
template <class Canvas, class At>
void SteppedLine(Canvas& canvas, const GuideFrame& f, int64_t first, int64_t last, bool rowStepped, At at,
                 int64_t lowest = 1) {
  const Clip& c = canvas.clip;
  if (rowStepped)
    NarrowSteps(first, last, f.y0, c.top, c.bottom, 0, 0);
  else
    NarrowSteps(first, last, f.x0, c.left, c.right, 0, 0);
  const int64_t limit = rowStepped ? f.width : f.height;
  for (int64_t s = first; s <= last; ++s) Run(canvas, f, s, at(s), rowStepped, lowest, limit);
}

} // namespace detail

// Two horizontal and two vertical lines at the golden points of the frame.
template <class Canvas>
void DrawGoldenSections(Canvas& canvas, const GuideFrame& f) {
  const GoldenPoints g = GoldenPointsOf(f.width, f.height);
  detail::Band(canvas, f, g.y382, false);
  detail::Band(canvas, f, g.y618, false);
  detail::Band(canvas, f, g.x382, true);
  detail::Band(canvas, f, g.x618, true);
}

// Lines at the first third and twice it, across and down the frame.
template <class Canvas>
void DrawRuleOfThirds(Canvas& canvas, const GuideFrame& f) {
  const int32_t x1 = f.width / 3, y1 = f.height / 3;
  if (f.width > 0) {
    detail::Band(canvas, f, y1, false);
    detail::Band(canvas, f, 2 * y1, false);
  }
  if (f.height > 0) {
    detail::Band(canvas, f, x1, true);
    detail::Band(canvas, f, 2 * x1, true);
  }
}

// The frame's border: one pixel when `thin`, else bands of the line's run that lie inside the frame
// (top and left `front` wide, bottom and right `back + 1`).
template <class Canvas>
void DrawOutline(Canvas& canvas, const GuideFrame& f, bool thin) {
  GuideFrame edge = f;
  if (thin) {
    edge.back = 0;
    edge.front = 1;
  }
  const int32_t lastRow = f.height - 1, lastColumn = f.width - 1;
  GuideFrame inner = edge; // top and left: from the edge inwards
  inner.back = 0;
  GuideFrame outer = edge; // bottom and right: up to the edge
  outer.front = 1;
  detail::Band(canvas, inner, 0, false);
  detail::Band(canvas, outer, lastRow, false);
  detail::Band(canvas, inner, 0, true);
  detail::Band(canvas, outer, lastColumn, true);
}

// Guide set 1: both diagonals; 2..5: the triangle with its apex at the middle of the top, bottom,
// right or left edge.
template <class Canvas>
void DrawDiagonalSet(Canvas& canvas, const GuideFrame& f, int set) {
  const int64_t w = f.width, h = f.height, m = f.width / 2, n = f.height / 2;
  auto line = [&](int64_t first, int64_t last, auto at, int64_t lowest = 1) {
    detail::SteppedLine(canvas, f, first, last, false, at, lowest);
  };
  switch (set) {
  case 1:
    if (w <= 0) return;
    line(0, w - 1, [&](int64_t x) { return x * h / w; });
    line(0, w - 1, [&](int64_t x) { return h - 1 - x * h / w; });
    return;
  case 2:
    if (m <= 0) return;
    line(m, w - 1, [&](int64_t x) { return (x - m) * h / m; });
    line(0, m - 1, [&](int64_t x) { return h - x * h / m; });
    return;
  case 3:
    if (m <= 0) return;
    line(0, m - 1, [&](int64_t x) { return x * h / m; });
    line(m, w - 1, [&](int64_t x) { return (2 * m - x) * h / m; });
    return;
  case 4:
    if (w <= 0) return;
    line(0, w - 1, [&](int64_t x) { return x * n / w; });
    line(0, w - 1, [&](int64_t x) { return h - x * n / w; }, 0); // may paint row 0
    return;
  case 5:
    if (w <= 0) return;
    line(0, w - 1, [&](int64_t x) { return n - x * n / w; });
    line(0, w - 1, [&](int64_t x) { return n + x * n / w; });
    return;
  default: return;
  }
}

// Both diagonals, each with the two perpendiculars through the other corners, run across the frame.
template <class Canvas>
void DrawHarmonicTriangles(Canvas& canvas, const GuideFrame& f) {
  const int64_t w = f.width, h = f.height;
  if (w <= 0) return;
  const int64_t q = h * h / w;
  auto columns = [&](auto at) { detail::SteppedLine(canvas, f, 0, w - 1, false, at); };
  auto rows = [&](auto at) {
    if (h > 0) detail::SteppedLine(canvas, f, 0, h - 1, true, at);
  };
  auto across = [&](int64_t y) { return (h - y) * h / w; };
  columns([&](int64_t x) { return x * h / w; });
  rows([&](int64_t y) { return across(y); });
  rows([&](int64_t y) { return w - q + across(y); });
  columns([&](int64_t x) { return h - 1 - x * h / w; });
  rows([&](int64_t y) { return w - across(y); });
  rows([&](int64_t y) { return q - across(y); });
}

// One diagonal and the two parallel lines from the other corners to the far sides' golden points.
// Both flips together are the plain picture; either alone is its mirror image.
template <class Canvas>
void DrawGoldenTriangles(Canvas& canvas, const GuideFrame& f, bool rotate, bool mirrored) {
  const int64_t w = f.width, h = f.height;
  const double k = kGoldenRest, g = kGolden, W = double(w), H = double(h);
  auto columns = [&](auto at) {
    if (w > 0) detail::SteppedLine(canvas, f, 0, w - 1, false, at);
  };
  auto rows = [&](auto at) {
    if (h > 0) detail::SteppedLine(canvas, f, 0, h - 1, true, at);
  };
  auto q = [&](int64_t x) { return x * h / w; };
  if (!rotate && !mirrored) {
    columns([&](int64_t x) { return q(x) - 1; });
    rows([&](int64_t y) { return int64_t(((double(h - y) * k) * W) / H); });
    rows([&](int64_t y) { return int64_t(((double(y) * -k) * W) / H + W); });
  } else if (!rotate) {
    columns([&](int64_t x) { return h - 1 - q(x); });
    rows([&](int64_t y) { return int64_t(((double(h - y) * -k) * W) / H + W); });
    rows([&](int64_t y) { return int64_t(((double(y) * k) * W) / H); });
  } else if (!mirrored) {
    columns([&](int64_t x) { return h - q(x); });
    columns([&](int64_t x) { return int64_t(((double(x) * k) * H) / W + g * H); });
    columns([&](int64_t x) { return int64_t(((double(x) * k) * H) / W); });
  } else {
    columns([&](int64_t x) { return q(x) - 1; });
    columns([&](int64_t x) { return int64_t(((double(x) * -k) * H) / W + H); });
    columns([&](int64_t x) { return int64_t(((double(w - x) * k) * H) / W); });
  }
}

// The six cuts of the spiral's construction, one pixel wide whatever the thickness.
struct Segment {
  bool vertical; // x = at, y = from..to; else y = at, x = from..to
  int32_t at, from, to;
};
struct SectionCuts {
  Segment s[6];
};
SectionCuts SpiralSectionCuts(int32_t width, int32_t height, int variant);

template <class Canvas>
void DrawSpiralSections(Canvas& canvas, const GuideFrame& f, int variant) {
  GuideFrame one = f;
  one.back = 0;
  one.front = 1;
  const SectionCuts cuts = SpiralSectionCuts(f.width, f.height, variant);
  for (const Segment& s : cuts.s) {
    if (s.from > s.to) continue;
    GuideFrame run = one;
    // The segment as a band over its own extent: shift the frame so its steps start at `from`.
    if (s.vertical) {
      run.y0 = f.y0 + s.from;
      run.height = s.to - s.from + 1;
    } else {
      run.x0 = f.x0 + s.from;
      run.width = s.to - s.from + 1;
    }
    detail::Band(canvas, run, s.at, s.vertical);
  }
}

// One quarter arc of the golden spiral: centre, semi-axes and the sample indices it takes.
struct SpiralArc {
  int32_t cx, cy;
  int32_t a, b; // x and y semi-axes
  int32_t first, last;
};
struct SpiralArcs {
  SpiralArc arc[7];
};
SpiralArcs GoldenSpiralArcs(int32_t width, int32_t height, int variant);

// A sample's offset from its arc's centre; false when the arc's radius semi-axis is 0 (a frame too
// small for it: the arc is left out) or the index lies beyond half a turn.
struct SampleOffset {
  int32_t dx, dy;
};
bool SpiralSample(const SpiralArc& arc, bool portrait, int32_t index, SampleOffset& out);

// The golden spiral as dots, a square of the line's run at every sample.
template <class Canvas>
void DrawGoldenSpiral(Canvas& canvas, const GuideFrame& f, int variant) {
  const bool portrait = f.width < f.height;
  const SpiralArcs arcs = GoldenSpiralArcs(f.width, f.height, variant);
  for (const SpiralArc& arc : arcs.arc) {
    for (int32_t i = arc.first; i <= arc.last; ++i) {
      SampleOffset o;
      if (!SpiralSample(arc, portrait, i, o)) break;
      const int64_t x = int64_t(arc.cx) + o.dx, y = int64_t(arc.cy) + o.dy;
      const int64_t tx = f.x0 + x, ty = f.y0 + y;
      const Clip& c = canvas.clip;
      if (tx + f.front - 1 < c.left || tx - f.back > c.right || ty + f.front - 1 < c.top || ty - f.back > c.bottom)
        continue;
      for (int64_t dy = -f.back; dy < f.front; ++dy)
        for (int64_t dx = -f.back; dx < f.front; ++dx) detail::Plot(canvas, f, x + dx, y + dy);
    }
  }
}

} // namespace phimark
