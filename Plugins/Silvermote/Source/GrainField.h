// The grain arithmetic of the Silvermote filter, free of the framework: the working constants of a
// depth, the synthesis of one plane of a grain field (the random walk, the contrast pull, the
// softening) and the move of a sample by its grain value.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "PluginsCommon/PaddedArray.h"

namespace silvermote {

// The working constants of one depth.
struct Depth {
  int32_t max; // 255 or 32768
  int32_t mid; // the grain centre and the fields' fill: 127 or 16384
  int64_t K;   // the contrast pull's divisor, max x 50
  int32_t J;   // the jitter's half-width
};

inline constexpr Depth kDepth8{255, 127, 12750, 33};
inline constexpr Depth kDepth16{32768, 16384, 1638400, 4266};
inline const Depth& DepthOf(bool eightBit) { return eightBit ? kDepth8 : kDepth16; }

// The values of one grain from its control slots.
struct GrainSettings {
  int32_t size;     // S, tenths
  int32_t contrast; // C, percent
  int32_t softness; // Q, percent
  bool operator==(const GrainSettings&) const = default;
};

// Rows 0..R and columns 0..X are generated; a row's first element continues from column Xw of the
// row above.
struct FieldExtent {
  int32_t R, X, Xw;
  bool operator==(const FieldExtent&) const = default;
};

// The size term k = 100 - S / s and the pull factor c = (100 - C) - S / 12 (the size without the
// preview's scale).
inline int32_t SizeTerm(int32_t size, int32_t scale) { return 100 - size / std::max(scale, 1); }
inline int32_t PullFactor(int32_t size, int32_t contrast) { return (100 - contrast) - size / 12; }

// The contrast pull of a raw grain value towards mid (away from it for a negative c), clamped to
// 0..max. The square is formed in 64 bits; the depth is a constant, so the quotient by K is a
// multiplication.
template <bool EightBit>
int32_t PulledGrainAt(int32_t g, int32_t c) {
  constexpr Depth d = EightBit ? kDepth8 : kDepth16;
  const int64_t distance = int64_t(g) - d.mid;
  const int64_t pull = distance * distance * c / d.K;
  const int64_t pulled = g < d.mid ? g + pull : g - pull;
  return int32_t(std::clamp<int64_t>(pulled, 0, d.max));
}
inline int32_t PulledGrain(int32_t g, int32_t c, const Depth& d) {
  return d.max == kDepth8.max ? PulledGrainAt<true>(g, c) : PulledGrainAt<false>(g, c);
}

// An element's value from its target t and the values drawn for its noise and jitter.
template <bool EightBit>
inline int32_t GrainFromTarget(int32_t t, int32_t uDraw, int32_t jDraw, int32_t c) {
  constexpr Depth d = EightBit ? kDepth8 : kDepth16;
  const int32_t u = uDraw % (d.max + 1);
  const int32_t j = jDraw % (2 * d.J + 1);
  return PulledGrainAt<EightBit>(t + (u - t) / 10 - d.J + j, c);
}

// Where an element's target lies for base b: t = low + (the target's draw) % span, with
// low = min(lo, hi) and span = |hi - lo| + 1.
struct TargetRange {
  int32_t low;
  uint32_t span;
  uint64_t reciprocal; // ceil(2^40 / span): the remainder by a multiplication, exact for draws below 2^15
};
template <bool EightBit>
TargetRange TargetRangeOf(int32_t b, int32_t k) {
  constexpr Depth d = EightBit ? kDepth8 : kDepth16;
  const int32_t lo = b - (k * b) / 100;
  const int32_t hi = b + ((d.max - b) * k) / 100;
  const uint32_t span = uint32_t(std::abs(hi - lo)) + 1;
  return {std::min(lo, hi), span, ((uint64_t(1) << 40) + span - 1) / span};
}
inline int32_t TargetAt(const TargetRange& r, int32_t tDraw) {
  const uint64_t quotient = (uint64_t(uint32_t(tDraw)) * r.reciprocal) >> 40;
  return r.low + int32_t(uint32_t(tDraw) - uint32_t(quotient) * r.span);
}

// One element's value from its base b and the three values drawn for its target, noise and jitter.
template <bool EightBit>
int32_t GrainFromDraws(int32_t b, int32_t k, int32_t c, int32_t tDraw, int32_t uDraw, int32_t jDraw) {
  constexpr Depth d = EightBit ? kDepth8 : kDepth16;
  const int32_t lo = b - (k * b) / 100;
  const int32_t hi = b + ((d.max - b) * k) / 100;
  const int32_t t = std::min(lo, hi) + tDraw % (std::abs(hi - lo) + 1);
  return GrainFromTarget<EightBit>(t, uDraw, jDraw, c);
}

// One element's value from its base b, drawing t, u and j in that order.
template <bool EightBit, class Rand>
int32_t GrainFromBaseAt(int32_t b, int32_t k, int32_t c, Rand& rand) {
  const int32_t t = rand();
  const int32_t u = rand();
  const int32_t j = rand();
  return GrainFromDraws<EightBit>(b, k, c, t, u, j);
}
template <class Rand>
int32_t GrainFromBase(int32_t b, int32_t k, int32_t c, const Depth& d, Rand& rand) {
  return d.max == kDepth8.max ? GrainFromBaseAt<true>(b, k, c, rand) : GrainFromBaseAt<false>(b, k, c, rand);
}

// Softens columns [from, to) of row y in place: each element takes its neighbours' mean by
// 100 - Q percent, its left and upper neighbours already softened, its right and lower not yet.
template <class Plane>
void SoftenRow(const Plane& F, int32_t Q, int32_t y, int32_t from, int32_t to) {
  for (int32_t x = from; x < to; ++x) {
    const int32_t n = (F.Get(x - 1, y) + F.Get(x, y - 1) + F.Get(x + 1, y) + F.Get(x, y + 1)) / 4;
    F.Put(x, y, (n * (100 - Q) + F.Get(x, y) * Q) / 100);
  }
}

// Generates rows 0..R of one plane in place, then softens them unless the softness is 100. Row 0
// continues from row R of the previous call, which is how strips join; `scale` is the preview's
// reduction (1 in the apply pass). The depth's constants are compile-time here, so that its
// remainders and the pull's 64-bit quotient need no division. `Plane` reads and writes as
// PaddedPlane does.
template <bool EightBit, class Plane, class Rand>
void SynthesizeAtDepth(const Plane& F, const GrainSettings& grain, int32_t scale, const FieldExtent& e, Rand& rand) {
  const int32_t k = SizeTerm(grain.size, scale);
  const int32_t c = PullFactor(grain.size, grain.contrast);
  for (int32_t y = 0; y <= e.R; ++y) {
    int32_t left = 0; // the element just written, read back as stored
    for (int32_t x = 0; x <= e.X; ++x) {
      int32_t b;
      if (x == 0) {
        b = F.Get(e.Xw, y - 1);
      } else if (y == 0) {
        b = F.Get(x, e.R);
      } else {
        // Picked from a table rather than by a branch: the draw is as good as unpredictable.
        const int32_t upperLeft = F.Get(x - 1, y - 1), upperRight = F.Get(x + 1, y - 1);
        const int32_t bases[4] = {(left + upperRight) / 2, (upperLeft + upperRight) / 2, left, upperRight};
        b = bases[rand() % 4];
      }
      F.Put(x, y, GrainFromBaseAt<EightBit>(b, k, c, rand));
      left = F.Get(x, y);
    }
  }
  if (grain.softness == 100) return;
  for (int32_t y = 0; y <= e.R; ++y) SoftenRow(F, grain.softness, y, 0, e.X + 1);
}

template <class Plane, class Rand>
void SynthesizePlane(const Plane& F, const GrainSettings& grain, int32_t scale, const FieldExtent& e, const Depth& d,
                     Rand& rand) {
  if (d.max == kDepth8.max)
    SynthesizeAtDepth<true>(F, grain, scale, e, rand);
  else
    SynthesizeAtDepth<false>(F, grain, scale, e, rand);
}

// How many values one synthesis of extent e draws: three per element, one more for each chosen base.
inline uint64_t DrawsOf(const FieldExtent& e) {
  if (e.R < 0 || e.X < 0) return 0;
  return 3 * (uint64_t(e.R) + 1) * (uint64_t(e.X) + 1) + uint64_t(e.R) * uint64_t(e.X);
}

// One plane of a bordered array copied into a block of its own: its accesses need no checks, and
// a thread that synthesises it shares no cache line with the writers of the other planes. Cells
// the checked view refuses read 0 here as well and are never copied back.
template <class T>
class PlaneCopy {
public:
  // Makes room for the copy. False when the array has no such plane of T-sized elements, or when
  // the synthesis of e would step outside the stored cells: the caller keeps to the checked view.
  bool Allocate(const arrayInfoT& a, int plane, const FieldExtent& e) {
    if (!a.data || sizeof(T) != size_t(a.elementSize) || plane < 0 || plane >= (a.depth ? a.depth : 1) || !a.height)
      return false;
    // Reads reach one cell beyond the extent on every side, column Xw of row -1 included; writes
    // stay inside the cells the checked view serves.
    if (a.border < 2 || e.X > a.width || e.R > a.height || e.Xw < -1 || e.Xw > a.width + 1) return false;
    a_ = &a;
    plane_ = plane;
    stride_ = int64_t(a.width) + 2 * a.border;
    cells_.assign(size_t(stride_ * (int64_t(a.height) + 2 * a.border)), T(0));
    origin_ = cells_.data() + a.border * stride_ + a.border;
    return true;
  }
  void Load() const { Copy(true); }
  void StoreBack() const { Copy(false); }

  int32_t Get(int x, int y) const { return origin_[y * stride_ + x]; }
  void Put(int x, int y, int32_t value) const { origin_[y * stride_ + x] = T(value); }
  // A reader of the copy that may itself be copied.
  struct Reader {
    const T* origin;
    int64_t stride;
    int32_t Get(int x, int y) const { return origin[y * stride + x]; }
  };
  Reader Read() const { return {origin_, stride_}; }
  // What Get answers after Put(value).
  static int32_t AsStored(int32_t value) { return T(value); }

private:
  // The cells the checked view serves, between the array and the copy.
  void Copy(bool in) const {
    const arrayInfoT& a = *a_;
    const int64_t step = a.depth ? a.depth : 1;
    const int64_t cells = int64_t(a.width) + a.border + a.farBorder;
    for (int64_t y = -a.border; y < int64_t(a.height) + a.farBorder; ++y) {
      T* stored = static_cast<T*>(a.data) + PaddedIndex(a, -a.border, int(y), plane_);
      T* copy = origin_ + y * stride_ - a.border;
      for (int64_t i = 0; i < cells; ++i) {
        if (in) copy[i] = stored[i * step];
        else stored[i * step] = copy[i];
      }
    }
  }

  const arrayInfoT* a_ = nullptr;
  int plane_ = 0;
  int64_t stride_ = 0;
  std::vector<T> cells_;
  T* origin_ = nullptr;
};

// How one grain moves a sample: its tone weights (percent), amount and photo response.
struct GrainMove {
  int32_t lights, midtones, darks;
  int32_t amount;   // intensity / scale
  bool photo;
  int32_t photoMax; // max', the top of the photo response
};

// The photo response's top: max, raised by the colour lights weight above 100 (x 1 at 8 bits,
// x 128 at 16).
inline int32_t PhotoMax(int32_t colorLights, const Depth& d) {
  if (colorLights <= 100) return d.max;
  return d.max + (colorLights - 100) * (d.max == kDepth8.max ? 1 : 128);
}

// How far a move takes v per unit of grain distance: the tonal weight w (D at black, M at mid, L
// at max) times the amount, photo-shaped when asked; both depend on v alone.
inline int32_t MoveEffect(int32_t v, const GrainMove& m, const Depth& d) {
  const int32_t w = v < d.mid ? ((m.midtones - m.darks) * v) / d.mid + m.darks
                              : ((d.max - v) * (m.midtones - m.lights)) / d.mid + m.lights;
  const int32_t a = m.photo ? (((m.photoMax - v) * m.amount) / d.mid) * (v + 10) / (d.max + 10) : m.amount;
  return (w * a) / 100;
}

// v moved by grain value g with the effect e of its value; not clamped.
template <int32_t Mid>
inline int32_t MovedBy(int32_t v, int32_t g, int32_t e) {
  return g <= Mid ? v - (e * (Mid - g)) / 100 : v + (e * (g - Mid)) / 100;
}

// v moved by grain value g; not clamped.
inline int32_t MovedValue(int32_t v, int32_t g, const GrainMove& m, const Depth& d) {
  const int32_t e = MoveEffect(v, m, d);
  return d.mid == kDepth8.mid ? MovedBy<kDepth8.mid>(v, g, e) : MovedBy<kDepth16.mid>(v, g, e);
}

// The effect of a move for every value from 0 to max.
inline std::vector<int32_t> MoveEffects(const GrainMove& m, const Depth& d) {
  std::vector<int32_t> effects(size_t(d.max) + 1);
  for (int32_t v = 0; v <= d.max; ++v) effects[size_t(v)] = MoveEffect(v, m, d);
  return effects;
}

} // namespace silvermote
