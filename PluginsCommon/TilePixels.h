// Pixel access for transformers that look past the pixel they write (blurs, edge tests, lines
// drawn across the tile): reads clamp into the tile's buffer, writes outside it are skipped and
// every written value is truncated and capped to the sample range. Also the single-precision
// form of the image-mode query, whose 16-bit scale the blurring filters' figures depend on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class MBufferSupport;

// As the double form (ImageMode.h) for eightBit and bytesPerPixel; scale then becomes 1.0 or the
// single-precision 16-bit scale 128.50196838378906. Unknown modes change only the scale.
void GetImageStuff(int imageMode, bool& eightBit, int& bytesPerPixel, float& scale);

inline constexpr float kSixteenBitScaleF = 128.50196838378906f;

// One buffer of interleaved samples holding the rows top..bottom and columns left..right
// (inclusive), pixel (left, top) at `base`.
struct ClampedTile {
  uint8_t* base = nullptr;
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0; // last row
  int32_t right = 0;  // last column
  ptrdiff_t rowBytes = 0;
  int32_t bytesPerPixel = 0;
  bool is8Bit = true;

  // The source or the destination buffer of a transformer's current tile.
  static ClampedTile Source(const MBufferSupport& buffers);
  static ClampedTile Destination(const MBufferSupport& buffers);

  int32_t MaxValue() const { return is8Bit ? 255 : 32768; }
  bool Contains(int32_t x, int32_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }

  // Channel k of the pixel nearest (x, y) inside the buffer.
  int32_t Read(int32_t x, int32_t y, int32_t k) const {
    x = x < left ? left : (x > right ? right : x);
    y = y < top ? top : (y > bottom ? bottom : y);
    return ReadInside(x, y, k);
  }
  int32_t ReadInside(int32_t x, int32_t y, int32_t k) const {
    const uint8_t* pixel = Pixel(x, y);
    if (is8Bit) return pixel[k];
    uint16_t v;
    std::memcpy(&v, pixel + 2 * k, sizeof v);
    return v;
  }

  // Nothing outside the buffer; negative values store 0, values above the maximum the maximum.
  void Write(int32_t x, int32_t y, int32_t k, int32_t value) const {
    if (!Contains(x, y)) return;
    const int32_t maxValue = MaxValue();
    StoreInside(x, y, k, value < 0 ? 0 : (value > maxValue ? maxValue : value));
  }
  // Truncated toward zero first; a value that is not a number stores 0.
  void Write(int32_t x, int32_t y, int32_t k, double value) const {
    if (!Contains(x, y)) return;
    const double maxValue = MaxValue();
    StoreInside(x, y, k, !(value > 0) ? 0 : (value >= maxValue ? int32_t(maxValue) : int32_t(value)));
  }

  uint8_t* Pixel(int32_t x, int32_t y) const {
    return base + ptrdiff_t(y - top) * rowBytes + ptrdiff_t(x - left) * bytesPerPixel;
  }

private:
  void StoreInside(int32_t x, int32_t y, int32_t k, int32_t value) const {
    uint8_t* pixel = Pixel(x, y);
    if (is8Bit) {
      pixel[k] = uint8_t(value);
      return;
    }
    const uint16_t v = uint16_t(value);
    std::memcpy(pixel + 2 * k, &v, sizeof v);
  }
};
