#include "Plugins/Antialias/Source/PAntialias.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "Plugins/Antialias/Source/AntialiasParameters.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/TilePixels.h"
#include "PluginsCommon/Tonal/ColourForms.h"

AntialiasTileData PAntialias::sData;

namespace {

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

template <class T>
Samples<T> SamplesOf(const ClampedTile& tile, int32_t planes) {
  return {tile.base, tile.rowBytes, planes, tile.top, tile.left, tile.bottom, tile.right};
}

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

} // namespace

void PAntialias::SetupControlArray(const Parameters* params) {
  FillRowSlots(kParameterRows, *params, ctl_array, tonal::PackColorClamped);
}

void PAntialias::SetupTileData(int imageMode, const Parameters* params, int planesArg) {
  SetupControlArray(params);
  bool eightBit = true;
  int bytes = 0;
  float scale = sData.scale;
  GetImageStuff(imageMode, eightBit, bytes, scale);
  if ((imageMode >= 1 && imageMode <= 15 && imageMode != 2 && imageMode != 5 && imageMode != 6)) {
    sData.scale = eightBit ? 1.0f : scale;
    sData.maxValue = eightBit ? 255 : int32_t(255 * sData.scale);
  }
  const uint32_t mode = uint16_t(imageMode);
  sData.singleChannel = mode <= 15 && ((0x8502u >> mode) & 1u);

  // Each 8-bit part goes to the host's 16 bits and back, which gives it again, then to the depth.
  const int32_t packed = ctl_array[slot::maskColor];
  float part[3];
  for (int c = 0; c < 3; ++c) {
    const int32_t v = (packed >> (8 * c)) & 255;
    const auto host = uint16_t(int32_t(float(v) * 128.50197f + 0.5f));
    part[c] = float(int32_t(double(float(host) / 128.50197f) + 0.5)) * sData.scale;
  }
  const float R = part[0], G = part[1], B = part[2];
  if (imageMode == plugInModeLabColor || imageMode == plugInModeLab48) {
    // Only B is divided by three here, as the mark has always been computed.
    sData.maskRed = std::min(int32_t(R + G + B / 3), sData.maxValue);
    sData.maskGreen = int32_t(128 * sData.scale + (R + B) * 0.25 - 0.5 * G);
    sData.maskBlue = int32_t(128 * sData.scale + (R + G) * 0.25 - 0.5 * B);
  } else {
    sData.maskRed = int32_t(R);
    sData.maskGreen = int32_t(G);
    sData.maskBlue = int32_t(B);
  }
  sData.maskGrey = (sData.maskRed + sData.maskGreen + sData.maskBlue) / 3;
  sData.edgeThreshold = int32_t(float(110 - params->edge) * sData.scale);
  sData.jagThreshold = int32_t(float(params->jag) * sData.scale);
  sData.transparentEdgesOnly =
      params->transparentEdges && gFilterRecord && filtercase::HasTransparencyPlane(gFilterRecord->filterCase);
  sData.hostFilterCase = params->hostFilterCase;
  sData.imageMode = imageMode;
  sData.planes = planesArg;
}

void PAntialias::TransformTile(int, int, int planesArg, int x0, int x1, int y0, int y1, uint8_t*, uint8_t*, int,
                               int) {
  if (is8bit) Transform<uint8_t>(planesArg, x0, x1, y0, y1);
  else Transform<uint16_t>(planesArg, x0, x1, y0, y1);
}

template <class T>
void PAntialias::Transform(int planesArg, int x0, int x1, int y0, int y1) {
  if (x1 <= x0 || y1 <= y0 || planesArg <= 0 || !src_image || !dest_image) return;
  const int32_t* slots = ctl_array;
  const int32_t split = isPreview ? slots[slot::previewMode] : 1;
  const int32_t mid = x0 + (x1 - x0) / 2, half = (x1 - x0) - (x1 - x0) / 2;

  Pass<T> s{};
  s.in = SamplesOf<T>(ClampedTile::Source(*this), planesArg);
  s.out = SamplesOf<T>(ClampedTile::Destination(*this), planesArg);
  s.x0 = x0, s.x1 = x1, s.y0 = y0, s.y1 = y1;
  s.xs = x0, s.xe = x1, s.off = 0;
  if (split == 2) s.xs = mid;
  if (split == 3 || split == 4) s.xe = mid;
  if (split == 4) {
    s.off = half;
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < mid; ++x)
        for (int32_t p = 0; p < planesArg; ++p) s.out.Write(x + half, y, p, s.in.Read(x, y, p));
  }
  if (isPreview && (split == 0 || slots[slot::liveUpdate] == 0)) return;

  // The pass's filter case says whether the last plane is transparency; without that plane a
  // layer's run is smoothed as a flat image's.
  const bool transparent = filtercase::HasTransparencyPlane(sData.hostFilterCase) &&
                           filtercase::HasTransparencyPlane(filterCase) && planesArg >= 2;
  const int32_t colourPlanes = std::max(filtercase::ColourPlanes(planesArg, filterCase), 0);
  s.E = sData.edgeThreshold, s.J = sData.jagThreshold;
  s.M = std::clamp(slots[slot::maxTrailOff], 0, kLongestTrail);
  const int32_t amount = std::clamp(slots[slot::amount], 0, 100);
  s.a = amount * 66 / 100, s.t = amount * 160 / 100;
  s.planes = planesArg, s.alpha = planesArg - 1;
  s.transparentEdges = slots[slot::transparentEdges] != 0;
  // Grey and one-colour-plane images carry the grey mark in their one sample; a three-sample mark
  // would run into the next pixel.
  const int32_t maxValue = Samples<T>::kMax;
  const bool greyMark = sData.imageMode == plugInModeGrayScale || sData.imageMode == plugInModeGray16 ||
                        colourPlanes < 3;
  s.markPlanes = std::min(greyMark ? 1 : 3, colourPlanes);
  const int32_t marks[3] = {greyMark ? sData.maskGrey : sData.maskRed, sData.maskGreen, sData.maskBlue};
  for (int c = 0; c < 3; ++c) s.mark[c] = std::clamp(marks[c], 0, maxValue);

  if (isPreview && slots[slot::showChanged] != 0) {
    RunVariant<T, Output::mark>(s, transparent, *this);
  } else {
    RunVariant<T, Output::blend>(s, transparent, *this);
    if (slots[slot::doublePass] != 0) {
      Pass<T> again = s;
      again.in = FirstPassRows(s.out, y0, y1, firstPass);
      RunVariant<T, Output::blend>(again, transparent, *this);
    }
  }

  if (isPreview && (split == 2 || split == 3 || split == 4))
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t c = 0; c < colourPlanes; ++c) s.out.Write(mid, y, c, 0);
}
