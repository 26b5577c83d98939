/*
 * Computes a position-dependent inverse of each sample in a tile and installs the factory that
 * builds such transformers; the factory lists them in made, where tests read their recorded calls
 * afterwards.
 */
#include "PatternTransformer.h"

#include <cstring>

#include "PluginsCommon/tests/support/TestPlugin.h"

namespace enginetest {

std::vector<PatternTransformer*> made;

// At depth 8, value 10 at x 1, y 2, plane 1 gives 38 % 17 = 4 and 255 - 10 + 4 = 249; value 0
// there gives 259, which the last modulo wraps to 3.
uint16_t PatternTransformer::Expected(uint16_t value, int32_t x, int32_t y, int plane, int depth) {
  const int32_t max = depth == 8 ? 255 : 32768;
  return uint16_t((max - value + (x * 7 + y * 13 + plane * 5) % 17) % (max + 1));
}

void PatternTransformer::TransformTile(int width, int height, int planes, int left, int right, int top, int bottom,
                                       uint8_t* src, uint8_t* dst, int srcRowBytes,
                                       int dstRowBytes) {
  // Recorded before beforeTile, which may throw, so a failing call still leaves its band.
  bands.emplace_back(top, bottom);
  frames.emplace_back(width, height);
  if (beforeTile) beforeTile(*this);
  const int depth = is8bit ? 8 : 16;
  const int bytes = depth / 8;
  for (int y = top; y < bottom; ++y) {
    // The buffers start at (left, top), but Expected gets absolute coordinates, so cutting a tile
    // into bands does not change the result.
    const uint8_t* in = src + ptrdiff_t(y - top) * srcRowBytes;
    uint8_t* out = dst + ptrdiff_t(y - top) * dstRowBytes;
    for (int x = left; x < right; ++x) {
      for (int p = 0; p < planes; ++p) {
        const ptrdiff_t at = (ptrdiff_t(x - left) * planes + p) * bytes;
        uint16_t v = in[at];
        if (bytes == 2) std::memcpy(&v, in + at, 2);
        const uint16_t r = Expected(v, x, y, p, depth);
        if (bytes == 1)
          out[at] = uint8_t(r);
        else
          std::memcpy(out + at, &r, 2);
      }
    }
  }
}

void UsePatternTransformers(std::function<void(PatternTransformer&)> setUp) {
  made.clear();
  testplugin::state().buildTileTransformer = [setUp](bool isPreview) {
    auto* t = new PatternTransformer(isPreview);
    if (setUp) setUp(*t);
    made.push_back(t);
    return t;
  };
}

} // namespace enginetest
