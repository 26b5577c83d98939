#include "Plugins/Contourink/Source/ContourDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Plugins/Contourink/Source/ContourinkParameters.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/TilePixels.h"
#include "PluginsCommon/Tonal/TonalPasses.h"

namespace contourink {

ContourFacts FactsOf(int32_t imageMode, int32_t width, bool transparentBackground, int32_t reduction) {
  ContourFacts f;
  bool eightBit = true;
  int32_t bytesPerPixel = 0;
  GetImageStuff(imageMode, eightBit, bytesPerPixel, f.scale);
  f.maxValue = int32_t(255.0f * f.scale);
  f.imageMode = imageMode;
  // Never past the tile margin, whatever the record holds: the search stays short and inside the tile.
  f.lineWidth = std::max(std::clamp(width, 1, kMaxWidth) / std::max(reduction, 1), 1);
  f.transparentBackground = transparentBackground;
  return f;
}

Thresholds ThresholdsOf(const ContourFacts& facts, const int32_t* slots) {
  // A record written around the clamp still keeps every product within 32 bits.
  const int32_t threshold = std::clamp(slots[slot::Thrh], 0, 255);
  const int32_t noise = std::clamp(slots[slot::NFlt], 0, 255);
  return {int32_t(float(255 - threshold) * facts.scale), int32_t(float(noise) * facts.scale), threshold + 1};
}

Colour ColourOf(int32_t packed, float scale) {
  const auto component = [&](int shift) { return int32_t(float((packed >> shift) & 0xFF) * scale); };
  return {component(0), component(8), component(16)};
}

int32_t EdgeReach(int32_t edgeMethod, int32_t lineWidth) {
  return edgeMethod == kLaplacian ? 1 : std::clamp(lineWidth, 1, kMaxWidth);
}

// Rows: each pass that reads the row above or below adds one; corner removal's second and third
// passes carry a chain along the row, which no number of columns bounds.
int32_t CleanUpReach(int32_t cleanUp) {
  switch (cleanUp) {
    case kCornerRemoval: return 3;
    case kRunEndTrimming: return 2;
    case kWidening:
    case kNarrowing: return 1;
    default: return 0;
  }
}

namespace {

constexpr int32_t kWordBits = 64;
inline int32_t WordsFor(int32_t width) { return (std::max(width, 0) + kWordBits - 1) / kWordBits; }

// The samples the vector loops read past a row's last pixel: they stop a whole vector short.
constexpr int32_t kVectorBytes = 16;

} // namespace

void DrawScratch::Reserve(int32_t width, int32_t samples, int32_t rows) {
  const size_t pixels = size_t(std::max(width, 0)), rowCount = size_t(std::max(rows, 0));
  const size_t perRow = pixels * size_t(std::max(samples, 1));
  if (edges.size() < pixels) edges.resize(pixels);
  if (values.size() < perRow) values.resize(perRow);
  if (differences.size() < 2 * perRow + kVectorBytes) differences.resize(2 * perRow + kVectorBytes);
  if (luminance.size() < pixels * rowCount) luminance.resize(pixels * rowCount);
  for (auto& map : maps)
    if (map.size() < size_t(WordsFor(width)) * rowCount) map.resize(size_t(WordsFor(width)) * rowCount);
}

namespace {

bool IsGreyMode(int32_t mode) {
  return mode == plugInModeGrayScale || mode == plugInModeDuotone || mode == plugInModeGray16 ||
         mode == plugInModeDuotone16;
}

// The colour planes a pixel of the mode carries before its transparency.
int32_t ModeColourPlanes(int32_t mode) {
  if (IsGreyMode(mode)) return 1;
  if (mode == plugInModeCMYKColor || mode == plugInModeCMYK64) return 4;
  return 3;
}

// ---- The edge map as bits -----------------------------------------------------------------------
//
// Every clean-up pass walks the map in place, but each one is a function of the map before it:
// where a pass reads an entry it has already visited, that entry can only have been cleared when
// the one it decides is 0 already. Four passes read nothing visited at all (corner removal's first
// and last, every trimming pass); corner removal's second pass copies an entry's fate along a row
// of candidates from the first entry before them, and its third alternates it. So whole rows of 64
// entries at a time give the in-place walk's result, the chains by a carrying addition.

// Rows [top, bottom) of a map of `width` entries; bits past the width stay 0. Reads of rows outside
// take the nearest row inside.
struct BitRows {
  uint64_t* base;
  int32_t words, width, top, bottom;

  uint64_t* Row(int32_t y) const { return base + ptrdiff_t(std::clamp(y, top, bottom - 1) - top) * words; }
  uint64_t LastMask() const { return uint64_t(1) << ((width - 1) % kWordBits); }
  uint64_t TailMask() const {
    const int32_t used = width - (words - 1) * kWordBits;
    return used == kWordBits ? ~uint64_t(0) : (uint64_t(1) << used) - 1;
  }
};

// Word k of the row with each entry replaced by its left neighbour's; the first column takes `first`.
inline uint64_t FromLeft(const uint64_t* row, int32_t k, uint64_t first) {
  return (row[k] << 1) | (k > 0 ? row[k - 1] >> 63 : first & 1);
}
// ... by its right neighbour's; the last column takes its own.
inline uint64_t FromRight(const BitRows& m, const uint64_t* row, int32_t k) {
  const bool last = k + 1 == m.words;
  uint64_t v = (row[k] >> 1) | (last ? 0 : row[k + 1] << 63);
  if (last) v = (v & ~m.LastMask()) | (row[k] & m.LastMask());
  return v;
}

// The entries of `runs` reached from `seeds` (each the first entry of a run) through the run.
inline void FillRuns(const uint64_t* runs, const uint64_t* seeds, uint64_t* out, int32_t words) {
  uint64_t carry = 0;
  for (int32_t k = 0; k < words; ++k) {
    uint64_t sum;
    const bool over = __builtin_add_overflow(runs[k], seeds[k], &sum);
    const bool over2 = __builtin_add_overflow(sum, carry, &sum);
    carry = over || over2 ? 1 : 0;
    out[k] = (sum ^ runs[k]) & runs[k];
  }
}

// One pass from map `in` to map `out`, row by row: out = in without the entries `cleared` names
// (given the row's words of in, of the rows above and below, and the word index).
template <class Cleared>
void PointPass(const BitRows& in, const BitRows& out, Cleared cleared) {
  for (int32_t y = in.top; y < in.bottom; ++y) {
    const uint64_t *here = in.Row(y), *above = in.Row(y - 1), *below = in.Row(y + 1);
    uint64_t* to = out.Row(y);
    for (int32_t k = 0; k < in.words; ++k) to[k] = here[k] & ~cleared(here, above, below, k);
  }
}

class BitCleaner {
public:
  BitCleaner(const BitRows& a, const BitRows& b, std::vector<uint64_t>& row) : a_(a), b_(b), row_(row) {
    row_.resize(size_t(a.words) * 4);
  }

  // The result is in a (corner removal, trimming) or b (widening, narrowing).
  void Run(int32_t method) {
    switch (method) {
      case kCornerRemoval: RemoveCorners(); break;
      case kRunEndTrimming: TrimRunEnds(); break;
      case kWidening:
      case kNarrowing: Spread(method == kWidening); break;
      default: break;
    }
  }

private:
  void RemoveCorners() {
    const BitRows &a = a_, &b = b_;
    // (a) the top of a corner whose right and lower neighbours are set and whose upper one is not.
    PointPass(a, b, [&](const uint64_t* m, const uint64_t* up, const uint64_t* down, int32_t k) {
      return FromRight(a, m, k) & down[k] & ~up[k];
    });
    // (b) a corner whose upper and right neighbours are set goes when its left neighbour is clear,
    // as walked: along a row of such entries each takes the fate of the entry before the row.
    const int32_t words = a.words;
    uint64_t *candidates = row_.data(), *seeds = candidates + words, *gone = seeds + words;
    for (int32_t y = b.top; y < b.bottom; ++y) {
      const uint64_t *m = b.Row(y), *up = b.Row(y - 1);
      for (int32_t k = 0; k < words; ++k) candidates[k] = m[k] & up[k] & FromRight(b, m, k);
      for (int32_t k = 0; k < words; ++k)
        seeds[k] = candidates[k] & ~FromLeft(candidates, k, 0) & ~FromLeft(m, k, 1);
      FillRuns(candidates, seeds, gone, words);
      uint64_t* to = a.Row(y);
      for (int32_t k = 0; k < words; ++k) to[k] = m[k] & ~gone[k];
    }
    // (c) a corner whose upper and left neighbours are set goes when its lower one is clear and its
    // left neighbour stayed: along a row of such entries their fates alternate.
    static constexpr uint64_t kEvenColumns = 0x5555555555555555ull;
    uint64_t* even = gone + words;
    for (int32_t y = a.top; y < a.bottom; ++y) {
      const uint64_t *m = a.Row(y), *up = a.Row(y - 1), *down = a.Row(y + 1);
      for (int32_t k = 0; k < words; ++k) candidates[k] = up[k] & m[k] & ~down[k];
      // Runs that start after a set entry (or at the row's start, which reads itself) begin with a
      // cleared one; the others with a kept one.
      for (int32_t k = 0; k < words; ++k) {
        const uint64_t starts = candidates[k] & ~FromLeft(candidates, k, 0);
        seeds[k] = starts & FromLeft(m, k, 1);
        even[k] = starts & kEvenColumns;
      }
      FillRuns(candidates, seeds, gone, words);
      FillRuns(candidates, even, even, words);
      uint64_t* to = b.Row(y);
      for (int32_t k = 0; k < words; ++k) {
        const uint64_t evenSteps = (even[k] & kEvenColumns) | (candidates[k] & ~even[k] & ~kEvenColumns);
        const uint64_t cleared = (gone[k] & evenSteps) | (candidates[k] & ~gone[k] & ~evenSteps);
        to[k] = m[k] & ~cleared;
      }
    }
    // (d) a corner whose left and lower neighbours are set and whose right one is not.
    PointPass(b, a, [&](const uint64_t* m, const uint64_t*, const uint64_t* down, int32_t k) {
      return FromLeft(m, k, m[0]) & down[k] & ~FromRight(b, m, k);
    });
  }

  void TrimRunEnds() {
    const BitRows &a = a_, &b = b_;
    PointPass(a, b, [](const uint64_t*, const uint64_t* up, const uint64_t* down, int32_t k) {
      return ~up[k] & down[k];
    });
    PointPass(b, a, [&](const uint64_t* m, const uint64_t*, const uint64_t*, int32_t k) {
      return ~FromLeft(m, k, m[0]) & FromRight(b, m, k);
    });
    PointPass(a, b, [](const uint64_t*, const uint64_t* up, const uint64_t* down, int32_t k) {
      return up[k] & ~down[k];
    });
    PointPass(b, a, [&](const uint64_t* m, const uint64_t*, const uint64_t*, int32_t k) {
      return FromLeft(m, k, m[0]) & ~FromRight(b, m, k);
    });
  }

  void Spread(bool widen) {
    const BitRows &a = a_, &b = b_;
    for (int32_t y = a.top; y < a.bottom; ++y) {
      const uint64_t *m = a.Row(y), *up = a.Row(y - 1), *down = a.Row(y + 1);
      uint64_t* to = b.Row(y);
      for (int32_t k = 0; k < a.words; ++k) {
        const uint64_t left = FromLeft(m, k, m[0]), right = FromRight(a, m, k);
        to[k] = widen ? m[k] | up[k] | down[k] | left | right : m[k] & up[k] & down[k] & left & right;
      }
      to[a.words - 1] &= a.TailMask();
    }
  }

  const BitRows& a_;
  const BitRows& b_;
  std::vector<uint64_t>& row_;
};

// Entries 0 .. width - 1 of `entries` (non-zero: set) into the row's bits, and back.
void Pack(const uint8_t* entries, int32_t width, uint64_t* row) {
  for (int32_t k = 0; k * kWordBits < width; ++k) {
    uint64_t word = 0;
    const int32_t n = std::min(kWordBits, width - k * kWordBits);
    for (int32_t i = 0; i < n; ++i) word |= uint64_t(entries[k * kWordBits + i] != 0) << i;
    row[k] = word;
  }
}
void Unpack(const uint64_t* row, int32_t width, uint8_t* entries) {
  for (int32_t x = 0; x < width; ++x) entries[x] = uint8_t((row[x / kWordBits] >> (x % kWordBits)) & 1);
}

// ---- Vectors -----------------------------------------------------------------------------------

template <class Sample>
struct Lanes;
template <>
struct Lanes<uint8_t> {
  typedef uint8_t Full __attribute__((vector_size(16)));
  typedef uint8_t Half __attribute__((vector_size(8)));
  typedef int16_t Wide __attribute__((vector_size(16))); // a Half's samples, signed
  using WideLane = int16_t;
  typedef int32_t Out __attribute__((vector_size(32)));
  typedef uint8_t Flags __attribute__((vector_size(8)));
};
template <>
struct Lanes<uint16_t> {
  typedef uint16_t Full __attribute__((vector_size(16)));
  typedef uint16_t Half __attribute__((vector_size(8)));
  typedef int32_t Wide __attribute__((vector_size(16)));
  using WideLane = int32_t;
  typedef int32_t Out __attribute__((vector_size(16)));
  typedef uint8_t Flags __attribute__((vector_size(4)));
};
typedef uint16_t Luma8 __attribute__((vector_size(16)));

template <class V>
inline V Load(const uint8_t* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V>
inline void Store(uint8_t* p, V v) {
  std::memcpy(p, &v, sizeof v);
}
template <class V>
inline V Max(V a, V b) {
  return a > b ? a : b;
}
template <class V>
inline V Min(V a, V b) {
  return a < b ? a : b;
}

// ---- The drawing -------------------------------------------------------------------------------

// What one drawing covers: the processed source columns and where they land, the rows painted, the
// rows the edge map covers (the painted ones and what the clean-up reaches past them) and the row
// whose row above is itself for the Laplacian.
struct Frame {
  int32_t planes;
  tonal::ColumnSpan columns;
  int32_t top, bottom;
  int32_t mapTop, mapBottom;
  int32_t firstRow;
  tonal::TileView src, dst;
  bool isPreview;
  int32_t filterCase;
  bool mapsGiven; // false: the clean-up is left out
  tonal::RowProgress* progress;
  int32_t progressTotal;
};

template <class Sample>
class Drawer {
public:
  Drawer(const ContourFacts& facts, const int32_t* slots, const Frame& call, DrawScratch& scratch)
      : f_(facts), fr_(call), s_(scratch), t_(ThresholdsOf(facts, slots)), M_(facts.maxValue),
        method_(slots[slot::Edge]), cleanUp_(slots[slot::CLnM]), direction_(slots[slot::Dirc]),
        columns_(call.columns) {
    const bool blackOnWhite = slots[slot::BlWt] != 0;
    line_ = blackOnWhite ? Colour{0, 0, 0} : ColourOf(slots[slot::lineColour], f_.scale);
    background_ = blackOnWhite ? Colour{M_, M_, M_} : ColourOf(slots[slot::backgroundColour], f_.scale);
    lineGrey_ = (line_.r + line_.g + line_.b) / 3;
    backgroundGrey_ = (background_.r + background_.g + background_.b) / 3;
    // A pixel with fewer than three colour samples is drawn from its first one.
    grey_ = IsGreyMode(f_.imageMode) || call.planes < 3;
    channels_ = grey_ ? 1 : 3;
    // Only a pixel that carries its transparency after the mode's colours gets it cleared.
    const bool plane =
        filtercase::HasTransparencyPlane(call.filterCase) && call.planes > ModeColourPlanes(f_.imageMode);
    alpha_ = f_.transparentBackground && plane ? call.planes - 1 : -1;
    const VRect& b = call.src.bounds;
    xMin_ = b.left, xMax_ = b.right - 1, yMin_ = b.top, yMax_ = b.bottom - 1;
    bpp_ = call.src.bytesPerPixel;
    samples_ = bpp_ / int32_t(sizeof(Sample));
    usesMap_ = cleanUp_ >= kCornerRemoval && cleanUp_ <= kNarrowing && call.mapsGiven;
    width_ = columns_.last - columns_.first;
  }

  void Run() {
    if (method_ < kLaplacian || method_ > kAllAround) return; // a stray method leaves the source
    if (width_ <= 0 || fr_.bottom <= fr_.top) return;
    const int32_t edgeTop = usesMap_ ? fr_.mapTop : fr_.top, edgeBottom = usesMap_ ? fr_.mapBottom : fr_.bottom;
    s_.Reserve(width_, samples_, 0);
    if (method_ == kOneDirection) Luminances();
    uint8_t* edges = s_.edges.data();
    const bool computed = method_ == kLaplacian && !grey_; // colour edges take the computed values
    if (!usesMap_) {
      for (int32_t y = fr_.top; y < fr_.bottom; ++y) {
        EdgeRow(y, edges);
        PaintRow(y, edges, computed, false);
        if (fr_.progress) fr_.progress->RowDone(y, fr_.progressTotal);
      }
      return;
    }
    // The map covers the destination columns inside the tile, over the rows of the source.
    const VRect& d = fr_.dst.bounds;
    const int32_t areaLeft = std::max(columns_.DestinationFirst(), d.left);
    const int32_t areaRight = std::min(columns_.DestinationLast(), d.right);
    const int32_t mapTop = std::max(edgeTop, yMin_), mapBottom = std::min(edgeBottom, yMax_ + 1);
    if (areaRight <= areaLeft || mapBottom <= mapTop) return;
    const int32_t areaWidth = areaRight - areaLeft, skip = areaLeft - columns_.DestinationFirst();
    const int32_t words = WordsFor(areaWidth), rows = mapBottom - mapTop;
    for (auto& map : s_.maps)
      if (map.size() < size_t(words) * size_t(rows)) map.resize(size_t(words) * size_t(rows));
    const BitRows a{s_.maps[0].data(), words, areaWidth, mapTop, mapBottom};
    const BitRows b{s_.maps[1].data(), words, areaWidth, mapTop, mapBottom};
    for (int32_t y = edgeTop; y < edgeBottom; ++y) {
      EdgeRow(y, edges);
      if (y >= mapTop && y < mapBottom) Pack(edges + skip, areaWidth, a.Row(y));
      if (fr_.progress) fr_.progress->RowDone(y, fr_.progressTotal);
    }
    BitCleaner(a, b, s_.words).Run(cleanUp_);
    const BitRows& result = cleanUp_ >= kWidening ? b : a;
    std::fill_n(edges, width_, uint8_t(0));
    for (int32_t y = std::max(fr_.top, mapTop); y < std::min(fr_.bottom, mapBottom); ++y) {
      Unpack(result.Row(y), areaWidth, edges + skip);
      PaintRow(y, edges, false, true);
    }
  }

private:
  // The eight directions of method 2.
  struct Offset {
    int32_t x, y;
  };
  static constexpr Offset kAround[8] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

  int32_t Column(int32_t x) const { return std::clamp(x, xMin_, xMax_); }
  int32_t Line(int32_t y) const { return std::clamp(y, yMin_, yMax_); }
  const uint8_t* SourcePixel(int32_t x, int32_t y) const { return fr_.src.Pixel(Column(x), Line(y)); }
  int32_t At(int32_t x, int32_t y, int32_t c) const { return tonal::LoadSample<Sample>(SourcePixel(x, y), c); }
  static void Put(uint8_t* pixel, int32_t c, int32_t v, int32_t M) {
    tonal::SaveSample<Sample>(pixel, c, std::clamp(v, 0, M));
  }
  int32_t Luminance(const uint8_t* pixel) const {
    using tonal::LoadSample;
    if (grey_) return LoadSample<Sample>(pixel, 0);
    return (76 * LoadSample<Sample>(pixel, 0) + 150 * LoadSample<Sample>(pixel, 1) + 29 * LoadSample<Sample>(pixel, 2)) >>
           8;
  }

  // The decisions for row y over the processed columns, edges[x - first]; under the Laplacian the
  // values of each sample land in s_.values, samples_ to a pixel.
  void EdgeRow(int32_t y, uint8_t* edges) {
    const int32_t first = columns_.first, last = columns_.last;
    int32_t lo = last, hi = last; // the columns a vector loop takes
    switch (method_) {
      case kLaplacian:
        lo = std::clamp(std::max(first + 1, xMin_ + 1), first, last), hi = std::clamp(xMax_, lo, last);
        if (lo < hi) LaplacianSpan(y, lo, hi, edges);
        for (int32_t x = first; x < lo; ++x) LaplacianPixel(x, y, edges);
        for (int32_t x = hi; x < last; ++x) LaplacianPixel(x, y, edges);
        return;
      case kOneDirection: {
        const Offset step = Step();
        if (step.x == 0 && step.y == 0) {
          std::fill_n(edges, width_, uint8_t(0));
          return;
        }
        lo = std::clamp(step.x < 0 ? xMin_ + f_.lineWidth : xMin_, first, last);
        hi = std::clamp(step.x > 0 ? xMax_ - f_.lineWidth + 1 : xMax_ + 1, lo, last);
        if (lo < hi) OneDirectionSpan(y, lo, hi, step, edges);
        for (int32_t x = first; x < lo; ++x) edges[x - first] = OneDirectionEdge(x, y, step);
        for (int32_t x = hi; x < last; ++x) edges[x - first] = OneDirectionEdge(x, y, step);
        return;
      }
      default:
        lo = std::clamp(xMin_ + f_.lineWidth, first, last), hi = std::clamp(xMax_ - f_.lineWidth + 1, lo, last);
        if (lo < hi) AllAroundSpan(y, lo, hi, edges);
        for (int32_t x = first; x < lo; ++x) edges[x - first] = AllAroundEdge(x, y);
        for (int32_t x = hi; x < last; ++x) edges[x - first] = AllAroundEdge(x, y);
        return;
    }
  }

  // ---- Method 0: the Laplacian of the inverted values, with its noise filter. Inverted, the
  // Laplacian 4c' - (u' + l' + r' + d') is the plain one's negative: (u + l + r + d) - 4c.

  // What one sample's Laplacian comes to: its value M - L clamped, whether L > 0, and whether both
  // central differences stay within N.
  struct LaplaceSample {
    int32_t value;
    bool hot, quiet;
  };
  LaplaceSample LaplaceOf(int32_t centre, int32_t up, int32_t left, int32_t right, int32_t down) const {
    const int64_t L = int64_t(t_.g) * (int64_t(up) + left + right + down - 4 * int64_t(centre)) / 10;
    return {int32_t(std::clamp<int64_t>(M_ - L, 0, M_)), L > 0,
            std::abs(down - up) <= t_.N && std::abs(right - left) <= t_.N};
  }

  // A pixel's decision from its samples' figures (samples_ apart in `values` and `flags`).
  template <class Flag>
  bool LaplaceDecision(const Flag& figureOf, int32_t p) const {
    if (grey_) {
      const LaplaceSample s = figureOf(p * samples_);
      return s.hot && !s.quiet;
    }
    bool anyHot = false, allQuiet = true;
    for (int32_t c = 0; c < 3; ++c) {
      const LaplaceSample s = figureOf(p * samples_ + c);
      anyHot |= s.hot;
      allQuiet &= s.quiet;
    }
    return anyHot && !allQuiet;
  }

  void LaplacianPixel(int32_t x, int32_t y, uint8_t* edges) {
    const int32_t p = x - columns_.first;
    int32_t* values = s_.values.data();
    auto figure = [&](int32_t j) {
      const int32_t c = j - p * samples_;
      const int32_t centre = At(x, y, c);
      const int32_t up = y == fr_.firstRow ? centre : At(x, y - 1, c);
      const int32_t left = x == columns_.first ? centre : At(x - 1, y, c);
      const LaplaceSample s = LaplaceOf(centre, up, left, At(x + 1, y, c), At(x, y + 1, c));
      values[j] = s.value;
      return s;
    };
    edges[p] = LaplaceDecision(figure, p);
  }

  // Pixels [x0, x1), none in the first processed column, none at the tile's left or right edge.
  void LaplacianSpan(int32_t y, int32_t x0, int32_t x1, uint8_t* edges) {
    using L = Lanes<Sample>;
    using Wide = typename L::Wide;
    constexpr int32_t kLanes = int32_t(sizeof(typename L::Half) / sizeof(Sample));
    const uint8_t* c = fr_.src.Pixel(x0, y);
    const uint8_t* u = y == fr_.firstRow ? c : fr_.src.Pixel(x0, Line(y - 1));
    const uint8_t* d = fr_.src.Pixel(x0, Line(y + 1));
    const int32_t count = (x1 - x0) * samples_, p0 = x0 - columns_.first;
    int32_t* values = s_.values.data() + ptrdiff_t(p0) * samples_;
    uint8_t* flags = s_.differences.data();
    // L > 0 once g times the Laplacian reaches 10; beyond `cap` the value is 0 anyway, and below it
    // the product stays within the lanes.
    using E = typename L::WideLane;
    const E g = E(t_.g), hotFrom = E((10 + t_.g - 1) / t_.g), cap = E((10 * M_ + t_.g - 1) / t_.g);
    const E N = E(t_.N), M = E(M_);
    auto widen = [](const uint8_t* at) { return __builtin_convertvector(Load<typename L::Half>(at), Wide); };
    int32_t j = 0;
    for (; j + kLanes <= count; j += kLanes) {
      const ptrdiff_t off = ptrdiff_t(j) * ptrdiff_t(sizeof(Sample));
      const Wide a = widen(c + off), up = widen(u + off), down = widen(d + off);
      const Wide left = widen(c + off - bpp_), right = widen(c + off + bpp_);
      const Wide laplace = up + left + right + down - 4 * a;
      Wide h = left - right, v = down - up;
      h = h < 0 ? -h : h;
      v = v < 0 ? -v : v;
      const Wide quiet = (h <= N) & (v <= N);
      const Wide hot = laplace >= hotFrom;
      const Wide capped = Max(Min(laplace, Wide{} + cap), Wide{});
      const Wide value = hot ? Max(M - g * capped / E(10), Wide{}) : Wide{} + M;
      Store(reinterpret_cast<uint8_t*>(values + j), __builtin_convertvector(value, typename L::Out));
      Store(flags + j, __builtin_convertvector((hot & 1) | (quiet & 2), typename L::Flags));
    }
    for (; j < count; ++j) {
      const ptrdiff_t off = ptrdiff_t(j) * ptrdiff_t(sizeof(Sample));
      auto load = [](const uint8_t* at) { return tonal::LoadSample<Sample>(at, 0); };
      const LaplaceSample s =
          LaplaceOf(load(c + off), load(u + off), load(c + off - bpp_), load(c + off + bpp_), load(d + off));
      values[j] = s.value;
      flags[j] = uint8_t((s.hot ? 1 : 0) | (s.quiet ? 2 : 0));
    }
    // As LaplaceDecision, on the flags: an edge is hot in some channel and not quiet in all of them.
    const int32_t n = x1 - x0, stride = samples_;
    if (grey_)
      for (int32_t i = 0; i < n; ++i) edges[p0 + i] = uint8_t(flags[i * stride] == 1);
    else
      for (int32_t i = 0; i < n; ++i) {
        const uint8_t* f = flags + i * stride;
        const uint8_t any = f[0] | f[1] | f[2], all = f[0] & f[1] & f[2];
        edges[p0 + i] = uint8_t(any & ~(all >> 1) & 1);
      }
  }

  // ---- Method 1: one direction, on luminances.

  Offset Step() const {
    if (direction_ <= 44) return {1, 0};
    if (direction_ <= 89) return {1, 1};
    if (direction_ <= 134) return {0, 1};
    if (direction_ <= 179) return {-1, 1};
    if (direction_ == 180) return {-1, 0};
    return {0, 0}; // no pixel is an edge
  }

  // Every source row's luminances, once per call.
  void Luminances() {
    const int32_t columns = xMax_ - xMin_ + 1, rows = yMax_ - yMin_ + 1;
    if (s_.luminance.size() < size_t(columns) * size_t(rows)) s_.luminance.resize(size_t(columns) * size_t(rows));
    for (int32_t y = yMin_; y <= yMax_; ++y) {
      const uint8_t* pixel = fr_.src.Pixel(xMin_, y);
      uint16_t* out = LumaRow(y);
      for (int32_t x = 0; x < columns; ++x, pixel += bpp_) out[x] = uint16_t(Luminance(pixel));
    }
  }
  uint16_t* LumaRow(int32_t y) {
    return s_.luminance.data() + ptrdiff_t(Line(y) - yMin_) * ptrdiff_t(xMax_ - xMin_ + 1);
  }

  bool OneDirectionEdge(int32_t x, int32_t y, Offset step) {
    const int32_t v = LumaRow(y)[Column(x) - xMin_];
    for (int32_t k = 1; k <= f_.lineWidth; ++k)
      if (std::abs(LumaRow(y + k * step.y)[Column(x + k * step.x) - xMin_] - v) >= t_.T) return true;
    return false;
  }

  // Pixels [x0, x1), whose steps all stay inside the tile's columns.
  void OneDirectionSpan(int32_t y, int32_t x0, int32_t x1, Offset step, uint8_t* edges) {
    constexpr int32_t kLanes = 8;
    const uint16_t* centre = LumaRow(y) + (x0 - xMin_);
    const int32_t count = x1 - x0, p0 = x0 - columns_.first;
    uint16_t* differences = reinterpret_cast<uint16_t*>(s_.differences.data());
    auto difference = [&](int32_t j, auto load, auto max, auto min) {
      const auto c = load(centre + j);
      auto hi = c, lo = c;
      for (int32_t k = 1; k <= f_.lineWidth; ++k) {
        const auto n = load(LumaRow(y + k * step.y) + (x0 - xMin_) + k * step.x + j);
        hi = max(hi, n), lo = min(lo, n);
      }
      return max(hi - c, c - lo);
    };
    int32_t j = 0;
    for (; j + kLanes <= count; j += kLanes)
      Store(reinterpret_cast<uint8_t*>(differences + j),
            difference(
                j, [](const uint16_t* at) { return Load<Luma8>(reinterpret_cast<const uint8_t*>(at)); },
                Max<Luma8>, Min<Luma8>));
    for (; j < count; ++j)
      differences[j] = difference(
          j, [](const uint16_t* at) { return *at; }, [](uint16_t a, uint16_t b) { return std::max(a, b); },
          [](uint16_t a, uint16_t b) { return std::min(a, b); });
    for (int32_t i = 0; i < count; ++i) edges[p0 + i] = differences[i] >= t_.T;
  }

  // ---- Method 2: all around, the largest channel difference to any of the 8 x w neighbours.

  bool AllAroundEdge(int32_t x, int32_t y) const {
    const uint8_t* centre = SourcePixel(x, y);
    int32_t v[3] = {};
    for (int32_t c = 0; c < channels_; ++c) v[c] = tonal::LoadSample<Sample>(centre, c);
    for (int32_t k = 1; k <= f_.lineWidth; ++k)
      for (const Offset& o : kAround) {
        const uint8_t* p = SourcePixel(x + k * o.x, y + k * o.y);
        for (int32_t c = 0; c < channels_; ++c)
          if (std::abs(tonal::LoadSample<Sample>(p, c) - v[c]) >= t_.T) return true;
      }
    return false;
  }

  // Pixels [x0, x1), whose neighbours all lie in the tile's columns (rows are clamped whole). Each
  // sample gets the largest difference to its neighbours' samples, from their largest and smallest.
  void AllAroundSpan(int32_t y, int32_t x0, int32_t x1, uint8_t* edges) {
    using Full = typename Lanes<Sample>::Full;
    constexpr int32_t kLanes = int32_t(sizeof(Full) / sizeof(Sample));
    const int32_t w = f_.lineWidth;
    const uint8_t* rows[2 * kMaxWidth + 1];
    for (int32_t k = -w; k <= w; ++k) rows[k + w] = fr_.src.Pixel(x0, Line(y + k));
    const int32_t count = (x1 - x0) * samples_;
    uint8_t* differences = s_.differences.data();
    auto neighbour = [&](int32_t k, const Offset& o, ptrdiff_t off) {
      return rows[w + k * o.y] + off + ptrdiff_t(k * o.x) * bpp_;
    };
    int32_t j = 0;
    for (; j + kLanes <= count; j += kLanes) {
      const ptrdiff_t off = ptrdiff_t(j) * ptrdiff_t(sizeof(Sample));
      const Full c = Load<Full>(rows[w] + off);
      Full hi = c, lo = c;
      for (int32_t k = 1; k <= w; ++k)
        for (const Offset& o : kAround) {
          const Full n = Load<Full>(neighbour(k, o, off));
          hi = Max(hi, n), lo = Min(lo, n);
        }
      Store(differences + off, Max<Full>(hi - c, c - lo));
    }
    for (; j < count; ++j) {
      const ptrdiff_t off = ptrdiff_t(j) * ptrdiff_t(sizeof(Sample));
      const int32_t c = tonal::LoadSample<Sample>(rows[w] + off, 0);
      int32_t hi = c, lo = c;
      for (int32_t k = 1; k <= w; ++k)
        for (const Offset& o : kAround) {
          const int32_t n = tonal::LoadSample<Sample>(neighbour(k, o, off), 0);
          hi = std::max(hi, n), lo = std::min(lo, n);
        }
      tonal::SaveSample<Sample>(differences + off, 0, std::max(hi - c, c - lo));
    }
    const int32_t p0 = x0 - columns_.first, n = x1 - x0, T = t_.T;
    auto difference = [&](int32_t i, int32_t c) {
      return tonal::LoadSample<Sample>(differences + ptrdiff_t(i) * bpp_, c);
    };
    if (grey_)
      for (int32_t i = 0; i < n; ++i) edges[p0 + i] = uint8_t(difference(i, 0) >= T);
    else
      for (int32_t i = 0; i < n; ++i)
        edges[p0 + i] = uint8_t(std::max({difference(i, 0), difference(i, 1), difference(i, 2)}) >= T);
  }

  // ---- Painting

  // Row y's pixels from their decisions, at their destination columns inside the tile; with
  // `computed`, a colour edge takes the Laplacian's values.
  void PaintRow(int32_t y, const uint8_t* edges, bool computed, bool repaint) const {
    const tonal::TileView& dst = fr_.dst;
    if (y < dst.bounds.top || y >= dst.bounds.bottom) return;
    const int32_t shift = columns_.shift;
    const int32_t x0 = std::max(columns_.first, dst.bounds.left - shift);
    const int32_t x1 = std::min(columns_.last, dst.bounds.right - shift);
    if (x1 <= x0) return;
    const uint8_t* o = SourcePixel(x0, y);
    uint8_t* q = dst.Pixel(x0 + shift, y);
    const int32_t* values = s_.values.data();
    if (alpha_ < 0) {
      if (grey_) PaintOpaque<1>(edges, x0 - columns_.first, x1 - x0, q, false);
      else PaintOpaque<3>(edges, x0 - columns_.first, x1 - x0, q, computed);
      return;
    }
    const bool clampsRow = y < yMin_ || y > yMax_;
    for (int32_t x = x0; x < x1; ++x, q += dst.bytesPerPixel) {
      const int32_t p = x - columns_.first;
      const uint8_t* source = clampsRow || x < xMin_ || x > xMax_ ? SourcePixel(x, y) : o + ptrdiff_t(x - x0) * bpp_;
      if (computed && edges[p]) {
        for (int32_t c = 0; c < 3; ++c) Put(q, c, values[ptrdiff_t(p) * samples_ + c], M_);
        continue;
      }
      Paint(source, q, edges[p] != 0, repaint);
    }
  }

  // An opaque background: `count` pixels from the row's pixel p0, at q on, each take one of two
  // colours, or a colour edge its values.
  template <int32_t kChannels>
  void PaintOpaque(const uint8_t* edges, int32_t p0, int32_t count, uint8_t* q, bool computed) const {
    const int32_t line[3] = {kChannels == 1 ? lineGrey_ : line_.r, line_.g, line_.b};
    const int32_t background[3] = {kChannels == 1 ? backgroundGrey_ : background_.r, background_.g, background_.b};
    Sample lines[kChannels], backgrounds[kChannels];
    for (int32_t c = 0; c < kChannels; ++c)
      lines[c] = Sample(std::clamp(line[c], 0, M_)), backgrounds[c] = Sample(std::clamp(background[c], 0, M_));
    const int32_t* values = s_.values.data() + ptrdiff_t(p0) * samples_;
    edges += p0;
    const ptrdiff_t step = fr_.dst.bytesPerPixel;
    // Masks rather than branches: which pixels are edges follows the picture, not a pattern.
    auto paint = [&](auto lineOf) {
      for (int32_t i = 0; i < count; ++i, q += step) {
        const Sample mask = Sample(Sample(0) - Sample(edges[i] != 0));
        for (int32_t c = 0; c < kChannels; ++c) {
          const Sample v = Sample((lineOf(i, c) & mask) | (backgrounds[c] & Sample(~mask)));
          std::memcpy(q + c * ptrdiff_t(sizeof(Sample)), &v, sizeof v);
        }
      }
    };
    if (computed) paint([&](int32_t i, int32_t c) { return Sample(values[ptrdiff_t(i) * samples_ + c]); });
    else paint([&](int32_t, int32_t c) { return lines[c]; });
  }

  // Line or background into pixel q for source pixel o. The repaint gives an edge that the
  // clean-up added on a transparent background its source transparency back.
  void Paint(const uint8_t* o, uint8_t* q, bool edge, bool repaint) const {
    if (grey_) {
      Put(q, 0, edge ? lineGrey_ : backgroundGrey_, M_);
    } else if (edge) {
      Put(q, 0, line_.r, M_), Put(q, 1, line_.g, M_), Put(q, 2, line_.b, M_);
    } else if (alpha_ >= 0) {
      for (int32_t c = 0; c < 3; ++c) Put(q, c, tonal::LoadSample<Sample>(o, c), M_);
    } else {
      Put(q, 0, background_.r, M_), Put(q, 1, background_.g, M_), Put(q, 2, background_.b, M_);
    }
    if (alpha_ < 0) return;
    if (!edge) Put(q, alpha_, 0, M_);
    else if (repaint) Put(q, alpha_, tonal::LoadSample<Sample>(o, alpha_), M_);
  }

  const ContourFacts& f_;
  const Frame& fr_;
  DrawScratch& s_;
  Thresholds t_;
  int32_t M_;
  int32_t method_, cleanUp_, direction_;
  tonal::ColumnSpan columns_;
  Colour line_{}, background_{};
  int32_t lineGrey_ = 0, backgroundGrey_ = 0;
  bool grey_ = false;
  int32_t channels_ = 3;
  int32_t alpha_ = -1;
  int32_t xMin_ = 0, xMax_ = 0, yMin_ = 0, yMax_ = 0;
  int32_t bpp_ = 1, samples_ = 1, width_ = 0;
  bool usesMap_ = false;
};

void Draw(const ContourFacts& facts, const int32_t* slots, const Frame& frame, DrawScratch& scratch) {
  if (frame.src.bounds.right <= frame.src.bounds.left || frame.src.bounds.bottom <= frame.src.bounds.top) return;
  if (frame.src.is8Bit)
    Drawer<uint8_t>(facts, slots, frame, scratch).Run();
  else
    Drawer<uint16_t>(facts, slots, frame, scratch).Run();
}

} // namespace

void CleanUpMap(int32_t method, const tonal::TileView& edgeMap, const tonal::TileView& secondMap, MapArea area) {
  // Never past the buffer the map lives in.
  const VRect& b = edgeMap.bounds;
  area = {std::max(area.left, b.left), std::min(area.right, b.right), std::max(area.top, b.top),
          std::min(area.bottom, b.bottom)};
  if (area.right <= area.left || area.bottom <= area.top || !edgeMap.origin) return;
  if (method < kCornerRemoval || method > kNarrowing || (method >= kWidening && !secondMap.origin)) return;
  const int32_t width = area.right - area.left, words = WordsFor(width), rows = area.bottom - area.top;
  std::vector<uint64_t> planes(size_t(words) * size_t(rows) * 2), row;
  const BitRows a{planes.data(), words, width, area.top, area.bottom};
  const BitRows c{planes.data() + ptrdiff_t(words) * rows, words, width, area.top, area.bottom};
  std::vector<uint8_t> entries(static_cast<size_t>(width));
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (int32_t x = 0; x < width; ++x) entries[size_t(x)] = edgeMap.Get(area.left + x, y, 0) != 0;
    Pack(entries.data(), width, a.Row(y));
  }
  BitCleaner(a, c, row).Run(method);
  const tonal::TileView& out = method >= kWidening ? secondMap : edgeMap;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    Unpack((method >= kWidening ? c : a).Row(y), width, entries.data());
    for (int32_t x = 0; x < width; ++x) out.Set(area.left + x, y, 0, entries[size_t(x)]);
  }
}

void DrawContours(const ContourFacts& facts, const int32_t* slots, const ContourCall& call) {
  if (call.isPreview && tonal::PreviewShowsSourceOnly(true, slots[slot::previewMode], slots[slot::liveUpdate] != 0))
    return;
  const int32_t cleanUp = slots[slot::CLnM];
  const Frame frame{call.planes,
                    tonal::ProcessedColumns(call.isPreview, slots[slot::previewMode], call.left, call.right),
                    call.top,
                    call.bottom,
                    call.top,
                    call.bottom,
                    call.top,
                    call.src,
                    call.dst,
                    call.isPreview,
                    call.filterCase,
                    call.edgeMap.origin && (cleanUp < kWidening || call.secondMap.origin),
                    call.progress,
                    call.progressTotal};
  DrawScratch scratch;
  Draw(facts, slots, frame, scratch);
  if (tonal::PreviewHasDivider(call.isPreview, slots[slot::previewMode]))
    tonal::DrawSplitDivider(call.dst, tonal::SplitMid(call.left, call.right), call.top, call.bottom,
                            tonal::ColourChannels(call.planes, call.filterCase));
}

void DrawStrip(const ContourFacts& facts, const int32_t* slots, const ContourStrip& strip, DrawScratch& scratch) {
  const int32_t reach = CleanUpReach(slots[slot::CLnM]);
  const Frame frame{strip.planes,
                    {strip.left, strip.right, 0},
                    strip.top,
                    strip.bottom,
                    std::max(strip.top - reach, strip.src.bounds.top),
                    std::min(strip.bottom + reach, strip.src.bounds.bottom),
                    strip.firstRow,
                    strip.src,
                    strip.dst,
                    false,
                    strip.filterCase,
                    true,
                    strip.progress,
                    0};
  Draw(facts, slots, frame, scratch);
}

} // namespace contourink
