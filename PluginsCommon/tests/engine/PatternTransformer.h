// A transformer whose output is known pixel by pixel, and the test plug-in's factory for it.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "PluginsCommon/MTileTransformer.h"

namespace enginetest {

// Writes 255 - v (8-bit) or 32768 - v (16-bit) mixed with the pixel's position and the plane's
// index into every plane of its rectangle, the transparency's too, so a sample written back from
// the wrong plane or into an untargeted channel shows; records the rows it was given.
class PatternTransformer : public MTileTransformer {
public:
  explicit PatternTransformer(bool isPreview) : MTileTransformer(isPreview, 1, 1) {}
  void TransformTile(int width, int height, int planes, int left, int right, int top, int bottom,
                     uint8_t* src, uint8_t* dst, int srcRowBytes, int dstRowBytes) override;

  void TransformTilePreFlight(int, int, int, int, int, int, int, uint8_t*, uint8_t*, int,
                              int) override {
    ++preFlights;
  }

  void OnCtl(int, int, int, int left, int right, int top, int bottom, uint8_t*, uint8_t*, int,
             int) override {
    pointer.push_back({left, right, top, bottom});
  }

  static uint16_t Expected(uint16_t value, int32_t x, int32_t y, int plane, int depth);

  std::vector<std::pair<int, int>> bands; // (top, bottom) of every call
  std::vector<std::pair<int, int>> frames; // (width, height) of every call
  int preFlights = 0;
  std::vector<std::vector<int>> pointer;  // (left, right, top, bottom) of every OnCtl
  std::function<void(PatternTransformer&)> beforeTile; // may throw
};

// Every transformer a factory made, in order (tests read them after the pass).
extern std::vector<PatternTransformer*> made;
// The test plug-in builds PatternTransformers (recorded in `made`); `setUp` may adjust each.
void UsePatternTransformers(std::function<void(PatternTransformer&)> setUp = nullptr);

} // namespace enginetest
