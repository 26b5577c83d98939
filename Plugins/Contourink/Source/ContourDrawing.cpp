#include "Plugins/Contourink/Source/ContourDrawing.h"

#include <algorithm>
#include <cstdlib>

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

// The clean-ups of one map in place (and into the second map for widening and narrowing).
class MapCleaner {
public:
  MapCleaner(const tonal::TileView& map, const tonal::TileView& second, MapArea a)
      : map_(map), second_(second), d0_(a.left), d1_(a.right), top_(a.top), bottom_(a.bottom) {}

  // The map over the range's destination columns and the call's rows; reads outside take the
  // nearest entry inside.
  bool M(int32_t x, int32_t y) const {
    return map_.Get(std::clamp(x, d0_, d1_ - 1), std::clamp(y, top_, bottom_ - 1), 0) != 0;
  }
  void Clear(int32_t x, int32_t y) const { map_.Set(x, y, 0, 0); }

  void RemoveCorners() const {
    for (int32_t x = d0_; x < d1_; ++x)
      for (int32_t y = bottom_ - 1; y >= top_; --y)
        if (M(x, y) && M(x + 1, y) && M(x, y + 1) && !M(x, y - 1)) Clear(x, y);
    for (int32_t y = bottom_ - 1; y >= top_; --y)
      for (int32_t x = d0_; x < d1_; ++x)
        if (M(x, y) && M(x, y - 1) && M(x + 1, y) && !M(x - 1, y)) Clear(x, y);
    for (int32_t x = d0_; x < d1_; ++x)
      for (int32_t y = top_; y < bottom_; ++y)
        if (M(x, y - 1) && M(x, y) && M(x - 1, y) && !M(x, y + 1)) Clear(x, y);
    for (int32_t y = top_; y < bottom_; ++y)
      for (int32_t x = d0_; x < d1_; ++x)
        if (M(x - 1, y) && M(x, y) && M(x, y + 1) && !M(x + 1, y)) Clear(x, y);
  }

  void TrimRunEnds() const {
    for (int32_t x = d0_; x < d1_; ++x)
      for (int32_t y = bottom_ - 1; y >= top_; --y)
        if (!M(x, y - 1) && M(x, y) && M(x, y + 1)) Clear(x, y);
    for (int32_t y = bottom_ - 1; y >= top_; --y)
      for (int32_t x = d1_ - 1; x >= d0_; --x)
        if (!M(x - 1, y) && M(x, y) && M(x + 1, y)) Clear(x, y);
    for (int32_t x = d1_ - 1; x >= d0_; --x)
      for (int32_t y = top_; y < bottom_; ++y)
        if (M(x, y - 1) && M(x, y) && !M(x, y + 1)) Clear(x, y);
    for (int32_t y = top_; y < bottom_; ++y)
      for (int32_t x = d0_; x < d1_; ++x)
        if (M(x - 1, y) && M(x, y) && !M(x + 1, y)) Clear(x, y);
  }

  // Widening takes the largest of a pixel and its four neighbours into the second map, narrowing
  // the smallest.
  void Spread(bool widen) const {
    for (int32_t y = top_; y < bottom_; ++y)
      for (int32_t x = d0_; x < d1_; ++x) {
        const bool around[] = {M(x, y), M(x, y - 1), M(x, y + 1), M(x - 1, y), M(x + 1, y)};
        const bool v = widen ? std::ranges::any_of(around, [](bool b) { return b; })
                             : std::ranges::all_of(around, [](bool b) { return b; });
        second_.Set(x, y, 0, v ? 1 : 0);
      }
  }

private:
  const tonal::TileView& map_;
  const tonal::TileView& second_;
  int32_t d0_, d1_, top_, bottom_;
};

// hit[j] becomes 1 where samples j of the two runs differ by T or more. The runs lie in the
// source and `hit` on the stack; saying they never overlap, and working in blocks of a fixed
// length, lets the compiler vectorise the loop.
template <class Sample>
void MarkDifferences(const uint8_t* __restrict other, const uint8_t* __restrict centre, int32_t count, int32_t T,
                     uint8_t* __restrict hit) {
  const auto mark = [&](int32_t j) {
    hit[j] |= uint8_t(std::abs(tonal::LoadSample<Sample>(other, j) - tonal::LoadSample<Sample>(centre, j)) >= T);
  };
  static constexpr int32_t kBlock = 32;
  int32_t j = 0;
  for (; j + kBlock <= count; j += kBlock)
    for (int32_t i = 0; i < kBlock; ++i) mark(j + i);
  for (; j < count; ++j) mark(j);
}

template <class Sample>
class Drawer {
public:
  Drawer(const ContourFacts& facts, const int32_t* slots, const ContourCall& call)
      : f_(facts), call_(call), t_(ThresholdsOf(facts, slots)), M_(facts.maxValue),
        method_(slots[slot::Edge]), cleanUp_(slots[slot::CLnM]), direction_(slots[slot::Dirc]),
        columns_(tonal::ProcessedColumns(call.isPreview, slots[slot::previewMode], call.left, call.right)) {
    const bool blackOnWhite = slots[slot::BlWt] != 0;
    line_ = blackOnWhite ? Colour{0, 0, 0} : ColourOf(slots[slot::lineColour], f_.scale);
    background_ = blackOnWhite ? Colour{M_, M_, M_} : ColourOf(slots[slot::backgroundColour], f_.scale);
    lineGrey_ = (line_.r + line_.g + line_.b) / 3;
    backgroundGrey_ = (background_.r + background_.g + background_.b) / 3;
    // A pixel with fewer than three colour samples is drawn from its first one.
    grey_ = IsGreyMode(f_.imageMode) || call.planes < 3;
    // Only a pixel that carries its transparency after the mode's colours gets it cleared.
    const bool plane =
        filtercase::HasTransparencyPlane(call.filterCase) && call.planes > ModeColourPlanes(f_.imageMode);
    alpha_ = f_.transparentBackground && plane ? call.planes - 1 : -1;
    const VRect& b = call.src.bounds;
    xMin_ = b.left, xMax_ = b.right - 1, yMin_ = b.top, yMax_ = b.bottom - 1;
    usesMap_ = cleanUp_ >= kCornerRemoval && cleanUp_ <= kNarrowing && call.edgeMap.origin &&
               (cleanUp_ < kWidening || call.secondMap.origin);
  }

  void Run() {
    if (method_ < kLaplacian || method_ > kAllAround) return; // a stray method leaves the source
    if (columns_.last <= columns_.first || call_.bottom <= call_.top) return;
    for (int32_t y = call_.top; y < call_.bottom; ++y) {
      if (method_ == kAllAround)
        AllAroundRow(y);
      else
        for (int32_t x = columns_.first; x < columns_.last; ++x) EdgePixel(x, y);
      if (call_.progress) call_.progress->RowDone(y, call_.progressTotal);
    }
    if (!usesMap_) return;
    CleanUpMap(cleanUp_, call_.edgeMap, call_.secondMap,
               {columns_.DestinationFirst(), columns_.DestinationLast(), call_.top, call_.bottom});
    const tonal::TileView& map = cleanUp_ >= kWidening ? call_.secondMap : call_.edgeMap;
    for (int32_t y = call_.top; y < call_.bottom; ++y)
      for (int32_t x = columns_.first; x < columns_.last; ++x) {
        const int32_t dx = x + columns_.shift;
        if (call_.dst.Contains(dx, y)) Repaint(x, dx, y, map.Get(dx, y, 0) != 0);
      }
  }

private:
  // The eight directions of method 2.
  static constexpr int32_t kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

  const uint8_t* SourcePixel(int32_t x, int32_t y) const {
    return call_.src.Pixel(std::clamp(x, xMin_, xMax_), std::clamp(y, yMin_, yMax_));
  }
  int32_t At(int32_t x, int32_t y, int32_t c) const { return tonal::LoadSample<Sample>(SourcePixel(x, y), c); }
  // Whether every pixel within `reach` of (x, y) lies in the tile, so that it is read without clamping.
  bool Inside(int32_t x, int32_t y, int32_t reach) const {
    return x - reach >= xMin_ && x + reach <= xMax_ && y - reach >= yMin_ && y + reach <= yMax_;
  }
  void Put(int32_t x, int32_t y, int32_t c, int32_t v) const {
    tonal::SaveSample<Sample>(call_.dst.Pixel(x, y), c, std::clamp(v, 0, M_));
  }
  int32_t Luminance(const uint8_t* pixel) const {
    using tonal::LoadSample;
    if (grey_) return LoadSample<Sample>(pixel, 0);
    return (76 * LoadSample<Sample>(pixel, 0) + 150 * LoadSample<Sample>(pixel, 1) + 29 * LoadSample<Sample>(pixel, 2)) >>
           8;
  }

  // Method 0 on one channel: the Laplacian L, and whether both central differences stay within N.
  struct Laplace {
    int64_t L;
    bool quiet;
  };
  Laplace LaplaceOf(int32_t x, int32_t y, int32_t c) const {
    const int32_t centre = M_ - At(x, y, c);
    const int32_t up = y == call_.top ? centre : M_ - At(x, y - 1, c);
    const int32_t left = x == columns_.first ? centre : M_ - At(x - 1, y, c);
    const int32_t right = M_ - At(x + 1, y, c), down = M_ - At(x, y + 1, c);
    const int64_t g = t_.g;
    const int64_t L = (4 * g * centre - g * (int64_t(up) + left + right + down)) / 10;
    return {L, std::abs(down - up) <= t_.N && std::abs(right - left) <= t_.N};
  }

  bool OneDirectionEdge(int32_t x, int32_t y) const {
    int32_t dx = 0, dy = 0;
    if (direction_ <= 44) dx = 1;
    else if (direction_ <= 89) dx = 1, dy = 1;
    else if (direction_ <= 134) dy = 1;
    else if (direction_ <= 179) dx = -1, dy = 1;
    else if (direction_ == 180) dx = -1;
    else return false;
    const uint8_t* centre = SourcePixel(x, y);
    const int32_t v = Luminance(centre);
    const ptrdiff_t step = dy * call_.src.rowBytes + dx * call_.src.bytesPerPixel;
    const bool inside = Inside(x, y, f_.lineWidth);
    for (int32_t k = 1; k <= f_.lineWidth; ++k) {
      const uint8_t* p = inside ? centre + k * step : SourcePixel(x + k * dx, y + k * dy);
      if (std::abs(Luminance(p) - v) >= t_.T) return true;
    }
    return false;
  }

  // Colour pixels differ by their largest channel difference: any channel reaching T makes the edge.
  bool AllAroundEdge(int32_t x, int32_t y) const {
    const int32_t channels = grey_ ? 1 : 3;
    const uint8_t* centre = SourcePixel(x, y);
    int32_t v[3] = {};
    for (int32_t c = 0; c < channels; ++c) v[c] = tonal::LoadSample<Sample>(centre, c);
    const bool inside = Inside(x, y, f_.lineWidth);
    for (int32_t k = 1; k <= f_.lineWidth; ++k)
      for (const auto& o : kAround) {
        const uint8_t* p = inside ? centre + k * (o[1] * call_.src.rowBytes + o[0] * call_.src.bytesPerPixel)
                                  : SourcePixel(x + k * o[0], y + k * o[1]);
        for (int32_t c = 0; c < channels; ++c)
          if (std::abs(tonal::LoadSample<Sample>(p, c) - v[c]) >= t_.T) return true;
      }
    return false;
  }

  void EdgePixel(int32_t x, int32_t y) {
    bool edge = false;
    int32_t values[3] = {};
    bool computed = false; // method 0 on colour: the edge takes the three computed values
    if (method_ == kLaplacian) {
      if (grey_) {
        const Laplace l = LaplaceOf(x, y, 0);
        edge = l.L > 0 && !l.quiet;
      } else {
        bool allTop = true, allQuiet = true;
        for (int32_t c = 0; c < 3; ++c) {
          const Laplace l = LaplaceOf(x, y, c);
          values[c] = int32_t(std::clamp<int64_t>(M_ - l.L, 0, M_));
          allTop &= values[c] == M_;
          allQuiet &= l.quiet;
        }
        edge = !allTop && !allQuiet;
        computed = true;
      }
    } else {
      edge = OneDirectionEdge(x, y);
    }
    Decided(x, y, edge, computed ? values : nullptr);
  }

  // Method 2 over one row of the range, in chunks. The pixels whose neighbours all lie in the tile
  // are tested together, one neighbour offset at a time over all their samples, a loop the
  // compiler vectorises; the others one by one.
  void AllAroundRow(int32_t y) {
    static constexpr int32_t kChunk = 256, kMostSamples = 8;
    const int32_t w = f_.lineWidth;
    const int32_t samples = call_.src.bytesPerPixel / int32_t(sizeof(Sample));
    const bool rowInside = y - w >= yMin_ && y + w <= yMax_ && samples <= kMostSamples;
    uint8_t hit[kChunk * kMostSamples];
    for (int32_t a = columns_.first; a < columns_.last; a += kChunk) {
      const int32_t b = std::min(a + kChunk, columns_.last);
      const int32_t lo = rowInside ? std::clamp(xMin_ + w, a, b) : b;
      const int32_t hi = rowInside ? std::clamp(xMax_ - w + 1, lo, b) : b;
      for (int32_t x = a; x < lo; ++x) Decided(x, y, AllAroundEdge(x, y), nullptr);
      if (lo < hi) {
        const int32_t count = (hi - lo) * samples;
        const uint8_t* centre = call_.src.Pixel(lo, y);
        std::fill_n(hit, count, uint8_t(0));
        for (int32_t k = 1; k <= w; ++k)
          for (const auto& o : kAround) {
            const uint8_t* other = centre + k * (o[1] * call_.src.rowBytes + o[0] * call_.src.bytesPerPixel);
            MarkDifferences<Sample>(other, centre, count, t_.T, hit);
          }
        const int32_t channels = grey_ ? 1 : 3;
        for (int32_t x = lo; x < hi; ++x) {
          const uint8_t* h = hit + (x - lo) * samples;
          bool edge = false;
          for (int32_t c = 0; c < channels; ++c) edge |= h[c] != 0;
          Decided(x, y, edge, nullptr);
        }
      }
      for (int32_t x = hi; x < b; ++x) Decided(x, y, AllAroundEdge(x, y), nullptr);
    }
  }

  // The edge pass's write of one decision; `values` are method 0's own colours for a colour edge.
  // With a clean-up only the map is written: the repaint writes every pixel again from it.
  void Decided(int32_t x, int32_t y, bool edge, const int32_t* values) {
    const int32_t dx = x + columns_.shift;
    if (!call_.dst.Contains(dx, y)) return;
    if (usesMap_)
      call_.edgeMap.Set(dx, y, 0, edge ? 1 : 0);
    else if (edge && values)
      for (int32_t c = 0; c < 3; ++c) Put(dx, y, c, values[c]);
    else
      Paint(x, dx, y, edge, false);
  }

  // Line or background at destination column dx for source column x. The repaint gives an edge
  // that the clean-up added on a transparent background its source transparency back.
  void Paint(int32_t x, int32_t dx, int32_t y, bool edge, bool repaint) const {
    if (grey_) {
      Put(dx, y, 0, edge ? lineGrey_ : backgroundGrey_);
    } else if (edge) {
      Put(dx, y, 0, line_.r), Put(dx, y, 1, line_.g), Put(dx, y, 2, line_.b);
    } else if (alpha_ >= 0) {
      for (int32_t c = 0; c < 3; ++c) Put(dx, y, c, At(x, y, c));
    } else {
      Put(dx, y, 0, background_.r), Put(dx, y, 1, background_.g), Put(dx, y, 2, background_.b);
    }
    if (alpha_ < 0) return;
    if (!edge) Put(dx, y, alpha_, 0);
    else if (repaint) Put(dx, y, alpha_, At(x, y, alpha_));
  }
  void Repaint(int32_t x, int32_t dx, int32_t y, bool edge) const { Paint(x, dx, y, edge, true); }

  const ContourFacts& f_;
  const ContourCall& call_;
  Thresholds t_;
  int32_t M_;
  int32_t method_, cleanUp_, direction_;
  tonal::ColumnSpan columns_;
  Colour line_{}, background_{};
  int32_t lineGrey_ = 0, backgroundGrey_ = 0;
  bool grey_ = false;
  int32_t alpha_ = -1;
  int32_t xMin_ = 0, xMax_ = 0, yMin_ = 0, yMax_ = 0;
  bool usesMap_ = false;
};

} // namespace

void CleanUpMap(int32_t method, const tonal::TileView& edgeMap, const tonal::TileView& secondMap, MapArea area) {
  // Never past the buffer the map lives in.
  const VRect& b = edgeMap.bounds;
  area = {std::max(area.left, b.left), std::min(area.right, b.right), std::max(area.top, b.top),
          std::min(area.bottom, b.bottom)};
  if (area.right <= area.left || area.bottom <= area.top || !edgeMap.origin) return;
  MapCleaner cleaner(edgeMap, secondMap, area);
  switch (method) {
  case kCornerRemoval: cleaner.RemoveCorners(); break;
  case kRunEndTrimming: cleaner.TrimRunEnds(); break;
  case kWidening:
  case kNarrowing:
    if (secondMap.origin) cleaner.Spread(method == kWidening);
    break;
  default: break;
  }
}

void DrawContours(const ContourFacts& facts, const int32_t* slots, const ContourCall& call) {
  if (call.isPreview && tonal::PreviewShowsSourceOnly(true, slots[slot::previewMode], slots[slot::liveUpdate] != 0))
    return;
  if (call.src.bounds.right <= call.src.bounds.left || call.src.bounds.bottom <= call.src.bounds.top) return;
  if (call.src.is8Bit)
    Drawer<uint8_t>(facts, slots, call).Run();
  else
    Drawer<uint16_t>(facts, slots, call).Run();
  if (tonal::PreviewHasDivider(call.isPreview, slots[slot::previewMode]))
    tonal::DrawSplitDivider(call.dst, tonal::SplitMid(call.left, call.right), call.top, call.bottom,
                            tonal::ColourChannels(call.planes, call.filterCase));
}

} // namespace contourink
