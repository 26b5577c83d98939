// The grain arithmetic of the Silvermote filter, free of the framework: the working constants of a
// depth, the synthesis of one plane of a grain field (the random walk, the contrast pull, the
// softening) and the move of a sample by its grain value.
#pragma once

#include <algorithm>
#include <cstdint>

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
};

// Rows 0..R and columns 0..X are generated; a row's first element continues from column Xw of the
// row above.
struct FieldExtent {
  int32_t R, X, Xw;
};

// The size term k = 100 - S / s and the pull factor c = (100 - C) - S / 12 (the size without the
// preview's scale).
inline int32_t SizeTerm(int32_t size, int32_t scale) { return 100 - size / std::max(scale, 1); }
inline int32_t PullFactor(int32_t size, int32_t contrast) { return (100 - contrast) - size / 12; }

// The contrast pull of a raw grain value towards mid (away from it for a negative c), clamped to
// 0..max. The square is formed in 64 bits.
inline int32_t PulledGrain(int32_t g, int32_t c, const Depth& d) {
  const int64_t distance = int64_t(g) - d.mid;
  const int64_t pull = distance * distance * c / d.K;
  const int64_t pulled = g < d.mid ? g + pull : g - pull;
  return int32_t(std::clamp<int64_t>(pulled, 0, d.max));
}

// One element's value from its base b, drawing t, u and j in that order.
template <class Rand>
int32_t GrainFromBase(int32_t b, int32_t k, int32_t c, const Depth& d, Rand& rand) {
  const int32_t lo = b - (k * b) / 100;
  const int32_t hi = b + ((d.max - b) * k) / 100;
  const int32_t t = std::min(lo, hi) + rand() % (std::abs(hi - lo) + 1);
  const int32_t u = rand() % (d.max + 1);
  const int32_t j = rand() % (2 * d.J + 1);
  return PulledGrain(t + (u - t) / 10 - d.J + j, c, d);
}

// Generates rows 0..R of one plane in place, then softens them unless the softness is 100. Row 0
// continues from row R of the previous call, which is how strips join; `scale` is the preview's
// reduction (1 in the apply pass). The depth's constants are compile-time here, so that its
// remainders and the pull's 64-bit quotient need no division.
template <bool EightBit, class T, class Rand>
void SynthesizeAtDepth(const PaddedPlane<T>& F, const GrainSettings& grain, int32_t scale, const FieldExtent& e,
                       Rand& rand) {
  constexpr Depth d = EightBit ? kDepth8 : kDepth16;
  const int32_t k = SizeTerm(grain.size, scale);
  const int32_t c = PullFactor(grain.size, grain.contrast);
  for (int32_t y = 0; y <= e.R; ++y) {
    for (int32_t x = 0; x <= e.X; ++x) {
      int32_t b;
      if (x == 0) {
        b = F.Get(e.Xw, y - 1);
      } else if (y == 0) {
        b = F.Get(x, e.R);
      } else {
        switch (rand() % 4) {
        case 0: b = (F.Get(x - 1, y) + F.Get(x + 1, y - 1)) / 2; break;
        case 1: b = (F.Get(x - 1, y - 1) + F.Get(x + 1, y - 1)) / 2; break;
        case 2: b = F.Get(x - 1, y); break;
        default: b = F.Get(x + 1, y - 1); break;
        }
      }
      F.Put(x, y, GrainFromBase(b, k, c, d, rand));
    }
  }
  const int32_t Q = grain.softness;
  if (Q == 100) return;
  for (int32_t y = 0; y <= e.R; ++y)
    for (int32_t x = 0; x <= e.X; ++x) {
      const int32_t n = (F.Get(x - 1, y) + F.Get(x, y - 1) + F.Get(x + 1, y) + F.Get(x, y + 1)) / 4;
      F.Put(x, y, (n * (100 - Q) + F.Get(x, y) * Q) / 100);
    }
}

template <class T, class Rand>
void SynthesizePlane(const PaddedPlane<T>& F, const GrainSettings& grain, int32_t scale, const FieldExtent& e,
                     const Depth& d, Rand& rand) {
  if (d.max == kDepth8.max)
    SynthesizeAtDepth<true>(F, grain, scale, e, rand);
  else
    SynthesizeAtDepth<false>(F, grain, scale, e, rand);
}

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

// v moved by grain value g; not clamped.
inline int32_t MovedValue(int32_t v, int32_t g, const GrainMove& m, const Depth& d) {
  const int32_t w = v < d.mid ? ((m.midtones - m.darks) * v) / d.mid + m.darks
                              : ((d.max - v) * (m.midtones - m.lights)) / d.mid + m.lights;
  const int32_t a = m.photo ? (((m.photoMax - v) * m.amount) / d.mid) * (v + 10) / (d.max + 10) : m.amount;
  const int32_t e = (w * a) / 100;
  return g <= d.mid ? v - (e * (d.mid - g)) / 100 : v + (e * (g - d.mid)) / 100;
}

} // namespace silvermote
