// The Antialias transformer's walks over one band, free of the framework: the samples of a tile
// buffer, the corner tests, the trails, the passes of each variant, and the opaque blend pass both
// centre by centre and sample by sample.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Plugins/Antialias/Source/AntialiasParameters.h"
#include "PluginsCommon/MTileTransformer.h"

namespace antialias {

// One buffer of the tile as samples of one depth: reads clamp into the tile, writes outside it are
// skipped and every written value is held in the sample range.
template <class T>
struct Samples {
  uint8_t* base;
  ptrdiff_t rowBytes;
  int32_t perPixel; // samples
  int32_t top, left, bottom, right; // inclusive

  static constexpr int32_t kMax = sizeof(T) == 1 ? 255 : 32768;

  T* At(int32_t x, int32_t y) const {
    return reinterpret_cast<T*>(base + ptrdiff_t(y - top) * rowBytes) + ptrdiff_t(x - left) * perPixel;
  }
  int32_t Read(int32_t x, int32_t y, int32_t p) const {
    x = std::clamp(x, left, right);
    y = std::clamp(y, top, bottom);
    T v;
    std::memcpy(&v, At(x, y) + p, sizeof v);
    return v;
  }
  bool Inside(int32_t x, int32_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  void Write(int32_t x, int32_t y, int32_t p, int32_t v) const {
    if (!Inside(x, y)) return;
    const T s = T(std::clamp(v, 0, kMax));
    std::memcpy(At(x, y) + p, &s, sizeof s);
  }
};


// The blend toward the neighbour across the edge, k samples from the corner; every division
// truncates, and the order of the divisions is what the results depend on.
inline int32_t Blend(int32_t q, int32_t n, int32_t w, int32_t k) { return ((n * w) / k + q * (200 - w / k)) / 200; }

// What one pass over a band needs, read once at entry.
template <class T>
struct Pass {
  Samples<T> in, out;
  int32_t E, J, M, a, t;
  int32_t x0, x1, y0, y1; // the call's rectangle: trails keep inside it
  int32_t xs, xe, off;    // source columns processed; output column = source column + off
  int32_t planes, alpha;  // alpha: the transparency plane in the transparent variant
  bool transparentEdges;
  // The mark: one sample (grey-like images) or three.
  int32_t markPlanes;
  int32_t mark[3];

  bool Differ(int32_t u, int32_t v) const { return std::abs(u - v) >= E; }
  bool Close(int32_t u, int32_t v) const { return std::abs(u - v) <= J; }
};

enum class Output { blend, mark };

template <class T, Output O>
struct Writer {
  const Pass<T>& s;
  void Put(int32_t x, int32_t y, int32_t p, int32_t v) const {
    if constexpr (O == Output::blend) s.out.Write(x + s.off, y, p, v);
    else Mark(x, y);
  }
  void Mark(int32_t x, int32_t y) const {
    for (int32_t c = 0; c < s.markPlanes; ++c) s.out.Write(x + s.off, y, c, s.mark[c]);
  }
};

// The four corners and their two trails each: the direction a trail runs (dx, dy) and where the
// neighbour across the edge lies from each of its samples (nx, ny).
struct Trail {
  int8_t dx, dy, nx, ny;
};
struct Corner {
  Trail first, second;
};
constexpr Corner kA{{-1, 0, 0, 1}, {0, -1, 1, 0}};
constexpr Corner kB{{1, 0, 0, 1}, {0, -1, -1, 0}};
constexpr Corner kC{{0, 1, -1, 0}, {1, 0, 0, -1}};
constexpr Corner kD{{0, 1, 1, 0}, {-1, 0, 0, -1}};

struct Neighbours {
  bool A, B, C, D;
};

template <class T>
Neighbours CornersAt(const Pass<T>& s, int32_t x, int32_t y, int32_t p, int32_t& P, int32_t& L, int32_t& R,
                     int32_t& D) {
  const Samples<T>& in = s.in;
  int32_t U;
  const bool lastColumn = x >= s.x1 - 1, lastRow = y >= s.y1 - 1;
  // Away from the buffer's edges no read needs clamping: the four neighbours lie a pixel and a row
  // from the centre.
  const bool inside = x > in.left && x < in.right && y > in.top && y < in.bottom;
  const uint8_t* centre = reinterpret_cast<const uint8_t*>(in.At(x, y) + p);
  const auto near = [centre](ptrdiff_t bytes) {
    T v;
    std::memcpy(&v, centre + bytes, sizeof v);
    return int32_t(v);
  };
  const ptrdiff_t pixel = ptrdiff_t(in.perPixel) * ptrdiff_t(sizeof(T));
  P = near(0);
  if (inside) {
    U = near(-in.rowBytes);
    D = lastRow ? P : near(in.rowBytes);
  } else {
    U = in.Read(x, y - 1, p);
    D = lastRow ? P : in.Read(x, y + 1, p);
  }
  // Every corner needs a step above or below: most samples of a photo end here.
  const bool up = s.Differ(U, P), down = s.Differ(D, P);
  L = R = P;
  if (!up && !down) return {};
  if (inside) {
    L = near(-pixel);
    R = lastColumn ? P : near(pixel);
  } else {
    L = in.Read(x - 1, y, p);
    R = lastColumn ? P : in.Read(x + 1, y, p);
  }
  return {down && s.Differ(R, P) && s.Close(U, L) && s.Close(U, P),
          down && s.Differ(L, P) && s.Close(U, P) && s.Close(R, P),
          up && s.Differ(L, P) && s.Close(R, P) && s.Close(D, P),
          up && s.Differ(R, P) && s.Close(L, P) && s.Close(D, P)};
}

// Whether the trail's sample at (qx, qy) lies inside the band; `upFloor` is the first row an upward
// trail may reach.
template <class T>
bool InBounds(const Pass<T>& s, const Trail& tr, int32_t qx, int32_t qy, int32_t upFloor) {
  if (tr.dx < 0) return qx >= s.x0;
  if (tr.dx > 0) return qx <= s.x1 - 1;
  if (tr.dy > 0) return qy <= s.y1 - 1;
  return qy >= upFloor;
}

template <class T, Output O>
void OpaqueTrail(const Pass<T>& s, const Writer<T, O>& w, const Trail& tr, int32_t x, int32_t y, int32_t p,
                 int32_t P) {
  for (int32_t d = 1; d < s.M; ++d) {
    const int32_t qx = x + tr.dx * d, qy = y + tr.dy * d;
    if (!InBounds(s, tr, qx, qy, s.y0)) continue;
    const int32_t Q = s.in.Read(qx, qy, p), N = s.in.Read(qx + tr.nx, qy + tr.ny, p);
    if (s.Close(Q, P) && s.Differ(Q, N)) w.Put(qx, qy, p, Blend(Q, N, s.a, d));
  }
}

template <class T, Output O>
void TransparentTrail(const Pass<T>& s, const Writer<T, O>& w, const Trail& tr, int32_t x, int32_t y, int32_t p,
                      int32_t P) {
  constexpr int32_t opaque = Samples<T>::kMax;
  for (int32_t d = 0; d < s.M; ++d) {
    const int32_t qx = x + tr.dx * d, qy = y + tr.dy * d;
    if (!InBounds(s, tr, qx, qy, s.y0 + s.M)) continue;
    const int32_t Qt = s.in.Read(qx, qy, s.alpha);
    if (Qt != opaque) continue;
    const int32_t nx = qx + tr.nx, ny = qy + tr.ny;
    const int32_t Nt = s.in.Read(nx, ny, s.alpha);
    if (Nt == opaque) {
      if (s.transparentEdges) continue;
      const int32_t Q = s.in.Read(qx, qy, p), N = s.in.Read(nx, ny, p);
      if (s.Close(Q, P) && s.Differ(Q, N)) w.Put(qx, qy, p, Blend(Q, N, s.a, d + 1));
    } else if (Nt == 0) {
      if (s.Close(P, Qt) && s.Differ(Qt, Nt)) w.Put(qx, qy, s.alpha, Blend(Qt, Nt, s.t, d + 1));
    }
  }
}

// One pass over the band: rows top to bottom, columns left to right, planes in order, then the
// corners and their trails in the variant's order. Reads come from `in`, writes go to `out`; when
// they are one buffer later samples see what earlier ones wrote.
template <class T, bool Transparent, Output O>
void RunPass(const Pass<T>& s, MTileTransformer& progress) {
  const Writer<T, O> w{s};
  for (int32_t y = s.y0; y < s.y1; ++y) {
    for (int32_t x = s.xs; x < s.xe; ++x)
      for (int32_t p = 0; p < s.planes; ++p) {
        int32_t P, L, R, D;
        const Neighbours c = CornersAt(s, x, y, p, P, L, R, D);
        if (!(c.A || c.B || c.C || c.D)) continue;
        if constexpr (Transparent) {
          if (c.A) TransparentTrail(s, w, kA.first, x, y, p, P), TransparentTrail(s, w, kA.second, x, y, p, P);
          if (c.B) TransparentTrail(s, w, kB.first, x, y, p, P), TransparentTrail(s, w, kB.second, x, y, p, P);
          if (c.C) TransparentTrail(s, w, kC.second, x, y, p, P);
          if (c.D) TransparentTrail(s, w, kD.second, x, y, p, P);
          if (c.C) TransparentTrail(s, w, kC.first, x, y, p, P);
          if (c.D) TransparentTrail(s, w, kD.first, x, y, p, P);
        } else {
          const auto corner = [&](const Corner& k, int32_t X) {
            w.Put(x, y, p, Blend(P, X, s.a, 1));
            OpaqueTrail(s, w, k.first, x, y, p, P);
            OpaqueTrail(s, w, k.second, x, y, p, P);
          };
          if (c.A) corner(kA, D);
          if (c.B) corner(kB, D);
          if (c.C) corner(kC, L);
          if (c.D) corner(kD, R);
        }
      }
    if (progress.updateProgress(y - s.y0, s.y1 - s.y0)) MTileTransformer::abort();
  }
}

enum CornerBit : uint8_t { kCornerA = 1, kCornerB = 2, kCornerC = 4, kCornerD = 8 };

// The corners of every sample the pass visits, row by row, column by column, plane by plane; the
// answer is how many samples form one at least.
template <class T>
[[gnu::flatten]] int64_t FindCorners(const Pass<T>& pass, std::vector<uint8_t>& bits) {
  const Pass<T> s = pass; // a copy of its own: the byte stores below cannot change it
  const int64_t row = int64_t(s.xe - s.xs) * s.planes;
  bits.resize(std::max(bits.size(), size_t(row * (s.y1 - s.y0))));
  int64_t found = 0;
  uint8_t* m = bits.data();
  const Samples<T>& in = s.in;
  const ptrdiff_t pixel = ptrdiff_t(in.perPixel);
  for (int32_t y = s.y0; y < s.y1; ++y)
    for (int32_t x = s.xs; x < s.xe; ++x)
      for (int32_t p = 0; p < s.planes; ++p, ++m) {
        // Away from the buffer's and the call's last row and column the four tests are evaluated
        // whole, which leaves the processor no branch to guess where many samples are corners.
        if (x > in.left && x < in.right && x < s.x1 - 1 && y > in.top && y < in.bottom && y < s.y1 - 1) {
          const T* c = in.At(x, y) + p;
          const ptrdiff_t down = in.rowBytes / ptrdiff_t(sizeof(T));
          const int32_t P = c[0], U = c[-down], D = c[down];
          const bool up = s.Differ(U, P), dn = s.Differ(D, P);
          // Every corner needs a step above or below: where few samples are corners, most end here.
          if (!(up | dn)) {
            *m = 0;
            continue;
          }
          const int32_t L = c[-pixel], R = c[pixel];
          const bool lt = s.Differ(L, P), rt = s.Differ(R, P);
          const bool uL = s.Close(U, L), uP = s.Close(U, P), rP = s.Close(R, P), dP = s.Close(D, P),
                     lP = s.Close(L, P);
          *m = uint8_t((dn & rt & uL & uP ? kCornerA : 0) | (dn & lt & uP & rP ? kCornerB : 0) |
                       (up & lt & rP & dP ? kCornerC : 0) | (up & rt & lP & dP ? kCornerD : 0));
        } else {
          int32_t P, L, R, D;
          const Neighbours c = CornersAt(s, x, y, p, P, L, R, D);
          *m = uint8_t((c.A ? kCornerA : 0) | (c.B ? kCornerB : 0) | (c.C ? kCornerC : 0) | (c.D ? kCornerD : 0));
        }
        found += *m ? 1 : 0;
      }
  return found;
}

// The opaque first or second pass from the corners found: centre after centre in the pass's order.
template <class T>
void OpaqueFromCorners(const Pass<T>& s, const uint8_t* bits, MTileTransformer& progress) {
  const Writer<T, Output::blend> w{s};
  for (int32_t y = s.y0; y < s.y1; ++y) {
    for (int32_t x = s.xs; x < s.xe; ++x)
      for (int32_t p = 0; p < s.planes; ++p, ++bits) {
        if (!*bits) continue;
        int32_t P, L, R, D;
        CornersAt(s, x, y, p, P, L, R, D);
        const auto corner = [&](const Corner& k, int32_t X) {
          w.Put(x, y, p, Blend(P, X, s.a, 1));
          OpaqueTrail(s, w, k.first, x, y, p, P);
          OpaqueTrail(s, w, k.second, x, y, p, P);
        };
        if (*bits & kCornerA) corner(kA, D);
        if (*bits & kCornerB) corner(kB, D);
        if (*bits & kCornerC) corner(kC, L);
        if (*bits & kCornerD) corner(kD, R);
      }
    if (progress.updateProgress(y - s.y0, s.y1 - s.y0)) MTileTransformer::abort();
  }
}

// The same pass sample by sample: every read comes from the pass's input, so a sample ends as the
// last write to it leaves it. Its writers are the centres on its row and column within a trail's
// reach; taken from the last in the pass's order back, the first that writes it gives its value.
// Where most samples are corners (a low edge level) this spares the writes that later ones undo.
template <class T>
[[gnu::flatten]] void OpaqueByLastWrite(const Pass<T>& pass, const uint8_t* bits, MTileTransformer& progress) {
  const Pass<T> s = pass; // a copy of its own: the sample stores below cannot change it
  const int64_t row = int64_t(s.xe - s.xs) * s.planes;
  const auto at = [&](int32_t x, int32_t y, int32_t p) -> uint8_t {
    if (x < s.xs || x >= s.xe || y < s.y0 || y >= s.y1) return 0;
    return bits[(y - s.y0) * row + int64_t(x - s.xs) * s.planes + p];
  };
  const Samples<T>& in = s.in;
  const int32_t reach = s.M - 1; // trail samples lie 1 .. M - 1 from their corner
  // Blend's two quotients by each distance, the one of N x a by a multiplication (exact: N x a
  // stays below 2^23).
  struct ByDistance {
    int32_t share;       // a / d
    uint64_t reciprocal; // ceil(2^40 / d)
  };
  ByDistance by[kLongestTrail + 1] = {};
  for (int32_t d = 1; d <= std::min(reach, kLongestTrail); ++d) by[d] = {s.a / d, ((uint64_t(1) << 40) + d - 1) / d};
  const auto blend = [&](int32_t q, int32_t n, int32_t d) {
    const int32_t near = int32_t((uint64_t(uint32_t(n * s.a)) * by[d].reciprocal) >> 40);
    return (near + q * (200 - by[d].share)) / 200;
  };
  for (int32_t y = s.y0; y < s.y1; ++y) {
    for (int32_t x = s.x0; x < s.x1; ++x)
      for (int32_t p = 0; p < s.planes; ++p) {
        const int32_t Q = in.Read(x, y, p);
        // A trail sample at distance d from centre (cx, cy), N its neighbour at (x + nx, y + ny).
        const auto trail = [&](int32_t cx, int32_t cy, int32_t d, uint8_t m, uint8_t later, int8_t lnx, int8_t lny,
                               uint8_t earlier, int8_t enx, int8_t eny) {
          if (!(m & (later | earlier)) || !s.Close(Q, in.Read(cx, cy, p))) return false;
          const auto across = [&](uint8_t bit, int8_t nx, int8_t ny) {
            if (!(m & bit)) return false;
            const int32_t N = in.Read(x + nx, y + ny, p);
            if (!s.Differ(Q, N)) return false;
            s.out.Write(x + s.off, y, p, blend(Q, N, d));
            return true;
          };
          return across(later, lnx, lny) || across(earlier, enx, eny);
        };
        bool written = false;
        // Centres below (upward trails B2, then A2), the last row first.
        for (int32_t d = reach; d >= 1 && !written; --d)
          written = trail(x, y + d, d, at(x, y + d, p), kCornerB, -1, 0, kCornerA, 1, 0);
        // Centres to the right (leftward trails D2, then A1), the last column first.
        for (int32_t d = reach; d >= 1 && !written; --d)
          written = trail(x + d, y, d, at(x + d, y, p), kCornerD, 0, -1, kCornerA, 0, 1);
        if (written) continue;
        // The sample as a centre itself: corners D, C, B, A.
        if (const uint8_t m = at(x, y, p)) {
          int32_t P, L, R, D;
          CornersAt(s, x, y, p, P, L, R, D);
          const int32_t X = m & kCornerD ? R : m & kCornerC ? L : D;
          s.out.Write(x + s.off, y, p, Blend(P, X, s.a, 1));
          continue;
        }
        // Centres to the left (rightward trails C2, then B1), the nearest first.
        for (int32_t d = 1; d <= reach && !written; ++d)
          written = trail(x - d, y, d, at(x - d, y, p), kCornerC, 0, -1, kCornerB, 0, 1);
        // Centres above (downward trails D1, then C1), the nearest first.
        for (int32_t d = 1; d <= reach && !written; ++d)
          written = trail(x, y - d, d, at(x, y - d, p), kCornerD, 1, 0, kCornerC, -1, 0);
      }
    if (progress.updateProgress(y - s.y0, s.y1 - s.y0)) MTileTransformer::abort();
  }
}

// The opaque blend passes: the corners first, then the cheaper of the two walks for their number.
template <class T>
void RunOpaqueBlend(const Pass<T>& s, std::vector<uint8_t>& bits, MTileTransformer& progress) {
  const int64_t samples = int64_t(s.xe - s.xs) * s.planes * (s.y1 - s.y0);
  if (samples <= 0) return;
  const int64_t found = FindCorners(s, bits);
  if (found * 8 > samples) OpaqueByLastWrite(s, bits.data(), progress);
  else OpaqueFromCorners(s, bits.data(), progress);
}

template <class T, Output O>
void RunVariant(const Pass<T>& s, bool transparent, MTileTransformer& progress) {
  if (transparent) RunPass<T, true, O>(s, progress);
  else RunPass<T, false, O>(s, progress);
}

// The second pass reads the first pass's result as it stood when that pass ended: read in place, a
// change would feed the tests of the samples after it, and so on without bound, and the result
// would follow wherever a band or a tile starts. Its reads reach one row beyond the band.
template <class T>
Samples<T> FirstPassRows(const Samples<T>& out, int32_t y0, int32_t y1, std::vector<uint8_t>& firstPass) {
  Samples<T> rows = out;
  rows.top = std::max(y0 - 1, out.top);
  rows.bottom = std::min(y1, out.bottom);
  const size_t rowLength = size_t(out.right - out.left + 1) * size_t(out.perPixel) * sizeof(T);
  const size_t count = size_t(std::max(rows.bottom - rows.top + 1, 0));
  firstPass.resize(std::max(firstPass.size(), count * rowLength));
  for (size_t r = 0; r < count; ++r)
    std::memcpy(firstPass.data() + r * rowLength, out.At(out.left, rows.top + int32_t(r)), rowLength);
  rows.base = firstPass.data();
  rows.rowBytes = ptrdiff_t(rowLength);
  return rows;
}

} // namespace antialias
