// The Quietpix pixel work on one rectangle of a tile: the two work planes (colour samples, then luma
// and colour differences), the speck clean-up, the five neighbourhood estimates tempered by detail
// preservation, the range and the effect, the tone weights and the split preview's separator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct Parameters;
struct ImageStatistics;

namespace quietpix {

// The per-pass record every transformer reads (PQuietpix::sData).
struct TileData {
  int32_t bytesPerPixel = 3;
  float depthScale = 1;
  int32_t rangeLow = 0;
  int32_t rangeHigh = 0;
  int32_t softHigh = 0;
  int32_t softLow = 0;
  int32_t rangeKind = 0; // 3: brightness range, 1: night mode
  int32_t maxValue = 255;
  bool rangeOn = false;
  bool is8bit = true;
};

inline constexpr int32_t kBrightnessRange = 3, kNightRange = 1;

// The record for a pass over `planes` planes of an image in `imageMode`; night mode takes the
// scanned range from `stats`.
TileData MakeTileData(int imageMode, const Parameters& p, int planes, const ImageStatistics& stats);

// A host colour as the three 8-bit bytes of one control slot, red first in memory.
int32_t PackColour(const uint16_t red, const uint16_t green, const uint16_t blue);

class CleanedRows;

// One call: the rectangle [left, right) x [top, bottom) with src, dst, t1 and t2 at its top-left
// pixel. The two work buffers must hold the rectangle; dst starts as a copy of src. With `cleaned`,
// the speck clean-up was walked over the whole filter rectangle already and the call takes its
// pixels from there instead of cleaning its own rectangle.
struct Call {
  int32_t planes = 3;
  int32_t left = 0, right = 0, top = 0, bottom = 0;
  const uint8_t* src = nullptr;
  uint8_t* dst = nullptr;
  uint8_t* t1 = nullptr;
  uint8_t* t2 = nullptr;
  ptrdiff_t srcRowBytes = 0, dstRowBytes = 0, tRowBytes = 0;
  const CleanedRows* cleaned = nullptr;
  // The rows filtered and written, inside [top, bottom); the rest only feed the windows. Empty:
  // every row.
  int32_t keepTop = 0, keepBottom = 0;
};

// The speck clean-up of the apply pass: one raster walk over the whole filter rectangle (width x
// height, in coordinates from its corner, its edges the mirrors), each pixel seeing its cleaned
// neighbours above and to its left, exactly as a single call over the rectangle cleans. Every tile
// and slice then reads the same cleaned pixels, however the image was cut. The walk goes down
// as the tiles ask for rows and keeps only the rows from the current tile row's margin down.
class CleanedRows {
public:
  // Reads rows [top, bottom) of the filter rectangle, as they were before the pass, pixels as the
  // tile buffers hold them, rows `rowBytes` apart; throws to end the pass.
  using ReadRows = std::function<void(int32_t top, int32_t bottom, uint8_t* into, ptrdiff_t rowBytes)>;

  // `rowsAtOnce`: the most rows a Ready will hold, known ahead, for room that never has to grow.
  CleanedRows(const TileData& data, const int32_t* slots, int32_t width, int32_t height, ReadRows read,
              int32_t rowsAtOnce = 0);

  // Walks the clean-up down to row `bottom` and lets go of the rows above `top`. Rows only move
  // down: a row let go of is never asked for again.
  void Reach(int32_t top, int32_t bottom);
  // Reach in two steps, for a walk that runs on while other threads read the rows it has cleaned:
  // Ready lets go of the rows above `top` and makes room down to `bottom`; Sweep then cleans down
  // to `bottom`, its rows read through `read`, and moves nothing cleaned before.
  void Ready(int32_t top, int32_t bottom);
  void Sweep(int32_t bottom, const ReadRows& read);
  // Row y's pixel x after the clean-up, for y in [top, bottom) of the last Reach.
  const uint8_t* Pixel(int32_t x, int32_t y) const { return Row(y) + ptrdiff_t(x) * pixelBytes_; }

private:
  // Row y's slot in the ring.
  uint8_t* Row(int32_t y) const { return rows_.get() + ptrdiff_t(y % slots_) * rowBytes_; }
  template <class T>
  void CleanRow(int32_t y);

  ReadRows read_;
  int32_t width_, height_, threshold_, pixelBytes_;
  ptrdiff_t rowBytes_;
  bool eightBit_;
  // Image rows [first_, loaded_), cleaned in [first_, swept_), row y in slot y % slots_: letting
  // rows go moves nothing.
  std::unique_ptr<uint8_t[]> rows_;
  int32_t slots_ = 0;
  int32_t first_ = 0, loaded_ = 0, swept_ = 0;
};

struct Context {
  bool preview = false;
  int32_t filterCase = 1;
  // Asked after rows; true ends the call (the transformer throws its abort from here).
  std::function<bool(int32_t row, int32_t total)> progress;
};

// The luminance scan of night mode: the range cleared, widened over blocks of `planes` samples a
// pixel (the first three weighed, as they stand in CMYK too), and its middle taken. Modes without
// a three-sample layout leave the range empty.
void ClearStatistics(ImageStatistics& s);
void ScanLuminance(int32_t width, int32_t height, int32_t planes, const uint8_t* pixels, ptrdiff_t rowBytes,
                   int imageMode, ImageStatistics& s);
void FinishStatistics(ImageStatistics& s);

void Transform(const TileData& data, const int32_t* slots, const Call& call, const Context& context);

// The arc-sine weight of method 0 for a window whose samples span `range` 8-bit levels: the
// pixel's own share out of 255. A range beyond 255 (0 and 32768 in one 16-bit window) counts as 255.
int32_t FocusWeight(int32_t range, int32_t focusGain);

} // namespace quietpix
