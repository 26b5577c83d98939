// Small in-memory tiles, a recording dialog pane, a counting generator and progress report for the
// tonal filters' pass tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/TonalTypes.h"

namespace testkit {

// A width x height tile of interleaved samples whose top-left pixel is (0, 0).
struct Tile {
  // The bytes start at zero. `rowBytes` is declared before `bytes` and so is ready when the buffer
  // is sized from it: 4 pixels of 3 planes at 16 bits make rows of 24 bytes.
  Tile(int32_t width, int32_t height, int32_t planes, bool eightBit)
      : width(width), height(height), planes(planes), eightBit(eightBit),
        rowBytes(ptrdiff_t(width) * planes * (eightBit ? 1 : 2)), bytes(size_t(rowBytes) * height) {}

  // The view points into this tile's own buffer, so it must not outlive the tile. The cast lets a
  // const tile serve as a pass's source, although the view itself can write. The bounds run top,
  // left, bottom, right.
  tonal::TileView View() const {
    return {const_cast<uint8_t*>(bytes.data()), 0, 0, rowBytes, planes * (eightBit ? 1 : 2), eightBit,
            VRect{0, 0, height, width}};
  }
  int32_t Get(int32_t x, int32_t y, int32_t c) const { return View().Get(x, y, c); }
  int32_t MaxValue() const { return eightBit ? 255 : 32768; }
  void Set(int32_t x, int32_t y, int32_t c, int32_t v) { View().Set(x, y, c, v); }
  // Takes one value per plane; a shorter list leaves the remaining channels as they were.
  void Fill(std::initializer_list<int32_t> pixel) {
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        int32_t c = 0;
        for (int32_t v : pixel) Set(x, y, c++, v);
      }
  }
  // A deterministic spread of values over the whole range.
  void FillPattern(int32_t maxValue) {
    // The fixed start gives the same tile on every run. Unsigned arithmetic makes the overflow
    // well defined, and the shift drops the low bits, which repeat soonest in such a generator.
    uint32_t state = 12345;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        for (int32_t c = 0; c < planes; ++c) {
          state = state * 1103515245u + 12345u;
          Set(x, y, c, int32_t((state >> 8) % uint32_t(maxValue + 1)));
        }
  }

  int32_t width, height, planes;
  bool eightBit;
  ptrdiff_t rowBytes;
  std::vector<uint8_t> bytes;
};

class RecordingPane final : public tonal::PreviewPane {
 public:
  void SetText(int32_t id, const char* text) override { texts[id] = text; }
  int32_t HistogramWidth(int32_t) override { return bitmapWidth; }
  int32_t HistogramHeight(int32_t) override { return bitmapHeight; }
  // Sizes the buffer and blanks it to white, so pixels a pass never draws stay recognisable. It
  // has to come before SetHistogramPixel, which would otherwise find an empty buffer.
  void StartHistogram(int32_t ctl) override {
    started = ctl;
    pixels.assign(size_t(bitmapWidth) * bitmapHeight, RGBColor{255, 255, 255});
  }
  void SetHistogramPixel(int32_t x, int32_t y, const RGBColor& color) override {
    // A failed ASSERT returns from this function, so a write past the buffer is reported and not
    // carried out.
    ASSERT_LT(size_t(y) * bitmapWidth + x, pixels.size());
    pixels[size_t(y) * bitmapWidth + x] = color;
  }
  void EndHistogram(int32_t ctl) override { ended = ctl; }
  int32_t PointerX() override { return pointerX; }
  int32_t PointerY() override { return pointerY; }
  void SetCrosshairCursor() override { crosshair = true; }

  RGBColor PixelAt(int32_t x, int32_t y) const { return pixels[size_t(y) * bitmapWidth + x]; }

  std::map<int32_t, std::string> texts;
  int32_t bitmapWidth = 0, bitmapHeight = 0;
  std::vector<RGBColor> pixels;
  // -1 means the call never came.
  int32_t started = -1, ended = -1;
  int32_t pointerX = 0, pointerY = 0;
  bool crosshair = false;
};

class CountingRandom final : public tonal::RandomSource {
 public:
  explicit CountingRandom(uint32_t seed = 1) : seed(seed) {}
  // Yields 0 to 32767 and counts the draw, so tests can check how many a pass takes.
  int32_t Next() override {
    ++draws;
    seed = seed * 1103515245u + 12345u;
    return int32_t((seed >> 16) & 0x7FFF);
  }
  uint32_t seed;
  int64_t draws = 0;
};

class CountingProgress final : public tonal::RowProgress {
 public:
  void RowDone(int32_t, int32_t) override { ++rows; }
  int32_t rows = 0;
};

// A filter's defaults, as InitParameters gives them.
template <class Params>
Params Defaults() {
  Params p{};
  InitParameters(&p);
  return p;
}

// The defaults as InitParameters gives them for a host image of `imageMode`.
template <class Params>
Params DefaultsOn(int32_t imageMode) {
  FilterRecord record{};
  record.imageMode = int16_t(imageMode);
  // The global points at a record on this function's stack while InitParameters runs, so it must
  // be put back before returning.
  FilterRecord* previous = gFilterRecord;
  gFilterRecord = &record;
  Params p = Defaults<Params>();
  gFilterRecord = previous;
  return p;
}

inline bool SameColor(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

} // namespace testkit
