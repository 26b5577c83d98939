// The Glasswarp transform of a whole image: the chain of separable correction stages its settings
// choose, the optional post filter and, in the preview, the grid. Every stage works in place on
// one buffer, line by line, from a copy of the lines it reads: a stage writes every index of its
// output, so results equal those of a chain through separate whole-image buffers, at the cost of
// a few lines of scratch instead of two more images.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glasswarp {

// Interleaved pixels of the buffer's rectangle; `origin` is pixel (left, top).
struct WarpImage {
  uint8_t* origin;
  ptrdiff_t rowBytes;
  int32_t bytesPerPixel;
  int32_t planes;
  bool is8Bit;
  int32_t left, top, right, bottom; // right and bottom exclusive
};

// The settings as the transformer's control slots carry them.
struct WarpSettings {
  int32_t type = 1;    // 0 symmetric, 1 vertical and horizontal, 2 Pan
  int32_t amount = 1;
  int32_t method = 0;  // post filter: 0 none, 1 limited to the neighbourhood, 2 plain
  int32_t barrelPincushion = 0;
  int32_t verticalBarrel = 0, horizontalBarrel = 0, verticalPincushion = 0, horizontalPincushion = 0;
  int32_t upDown = 0, leftRight = 0;
  int32_t narrowWidth = 0;
  int32_t horizontalSqueeze = 0, squeezeShape = 0, panVerticalBarrel = 0, panUpDown = 0;
  int32_t fillMethod = 0;
  bool zoomToFit = true;
  int32_t grid = 0; // drawn only when above 0
};

struct SampleFacts {
  int32_t maxValue = 255;
  int32_t midValue = 128;
  bool isLab = false;
};

// Hears of the stage reports (step, total); throws to cancel the pass.
class StageProgress {
 public:
  virtual void Report(int32_t step, int32_t total) = 0;

 protected:
  ~StageProgress() = default;
};

// The correction centre of an image of width x height: cy = H/2 - V H/210, cx = W/2 + LfRt W/210,
// V the type's vertical shift; the symmetric type does not shift.
struct Centre {
  double x, y;
};
Centre CentreOf(const WarpSettings& s, int32_t width, int32_t height);

// The four stage strengths of types 0 and 1 (vertical barrel, horizontal barrel, vertical
// pincushion, horizontal pincushion).
struct Strengths {
  int32_t vb, hb, vp, hp;
};
Strengths StrengthsOf(const WarpSettings& s);

// The barrel and pincushion profiles of the line at angle theta.
struct Profile {
  double barrel, pincushion;
};
Profile ProfileAt(double theta, int32_t narrowWidth);

// The whole transform of `image`, an image of width x height (the first two TransformTile
// arguments); `grid` is drawn only when asked for (the preview).
void WarpWholeImage(const WarpImage& image, int32_t width, int32_t height, const WarpSettings& s,
                    const SampleFacts& facts, StageProgress& progress);

// The finishing steps on their own, for the chain above and its tests.
void PostFilter(const WarpImage& image, const WarpSettings& s, const SampleFacts& facts, int32_t firstStep,
                int32_t total, StageProgress& progress);
void DrawGrid(const WarpImage& image, int32_t width, int32_t height, int32_t grid, const SampleFacts& facts,
              int32_t total, StageProgress& progress);

} // namespace glasswarp
