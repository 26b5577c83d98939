// Types shared by the tonal tile steps and the pixel read-out: a view of interleaved tile pixels,
// the depth facts of a pass, the image kinds, and what the steps ask of the dialog and of the
// transformer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Platform/HostAPI/HostAPI.h"

namespace tonal {

// A rectangle of interleaved 8- or 16-bit samples, addressed in the coordinates of one
// TransformTile call. `bounds` is the part of the buffer that exists: steps that may reach
// beyond the call's area (direction line, dropper marker) write only inside it.
struct TileView {
  uint8_t* origin = nullptr; // sample 0 of pixel (originX, originY)
  int32_t originX = 0;
  int32_t originY = 0;
  ptrdiff_t rowBytes = 0;
  int32_t bytesPerPixel = 0;
  bool is8Bit = true;
  VRect bounds; // bottom and right exclusive

  bool Contains(int32_t x, int32_t y) const {
    return x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom;
  }
  uint8_t* Pixel(int32_t x, int32_t y) const {
    return origin + ptrdiff_t(y - originY) * rowBytes + ptrdiff_t(x - originX) * bytesPerPixel;
  }
  int32_t Get(int32_t x, int32_t y, int32_t channel) const { return ReadSample(Pixel(x, y), channel, is8Bit); }
  void Set(int32_t x, int32_t y, int32_t channel, int32_t value) const {
    WriteSample(Pixel(x, y), channel, is8Bit, value);
  }

  static int32_t ReadSample(const uint8_t* pixel, int32_t channel, bool eightBit) {
    if (eightBit) return pixel[channel];
    uint16_t v;
    std::memcpy(&v, pixel + 2 * channel, sizeof v);
    return v;
  }
  static void WriteSample(uint8_t* pixel, int32_t channel, bool eightBit, int32_t value) {
    if (eightBit) {
      pixel[channel] = uint8_t(value);
      return;
    }
    const uint16_t v = uint16_t(value);
    std::memcpy(pixel + 2 * channel, &v, sizeof v);
  }
};

// Sample c of a pixel of uint8_t or uint16_t samples; the pixel loops are compiled once per sample
// type, so the depth test folds away.
template <class Sample>
int32_t LoadSample(const uint8_t* pixel, int32_t c) {
  return TileView::ReadSample(pixel, c, sizeof(Sample) == 1);
}

template <class Sample>
void SaveSample(uint8_t* pixel, int32_t c, int32_t v) {
  TileView::WriteSample(pixel, c, sizeof(Sample) == 1, v);
}

// The depth of a pass: 8-bit samples run 0..255, 16-bit ones 0..32768.
struct DepthFacts {
  double scale;     // s: 1 or 32768 / 255
  int32_t maxValue; // 255 or 32768
  double top;       // M: maxValue as a double
  int32_t half;     // Mh: integer part of M / 2, 127 or 16384
};

inline DepthFacts DepthFactsFor(double depthScale) {
  const int32_t maxValue = int32_t(255 * depthScale);
  return {depthScale, maxValue, double(maxValue), int32_t(double(maxValue) / 2)};
}

inline constexpr double kSixteenBitScale = 32768.0 / 255.0;

// Which read-out, histogram and alert forms an image takes. Each filter decides the kind from its
// own tile-data flags (their meanings differ from filter to filter, Lab in particular).
enum class ImageKind { RGB, CMYK, Lab, Grey, Other };

// The image kind of a pass's mode flags; the first that holds wins.
inline ImageKind KindFrom(bool isRGB, bool isCMYK, bool isLab, bool isGrey) {
  if (isRGB) return ImageKind::RGB;
  if (isCMYK) return ImageKind::CMYK;
  if (isLab) return ImageKind::Lab;
  if (isGrey) return ImageKind::Grey;
  return ImageKind::Other;
}

// A host 16-bit component (0..32768) as an 8-bit one.
inline int32_t HostTo8Bit(uint16_t component) { return int32_t(float(component) / 128.50197f + 0.5f); }

// A host colour as 8-bit components in one slot: red + 256 green + 65536 blue.
inline int32_t PackColor(const RGBColor& color) {
  return HostTo8Bit(color.red) + 256 * HostTo8Bit(color.green) + 65536 * HostTo8Bit(color.blue);
}

// Stores a computed sample: above M the top value, negative 0, else rounded to nearest. A value
// that is not a number (a formula pushed past its domain) stores as 0, never reaching the cast.
inline int32_t StoreRounded(double value, double M) {
  if (value > M) return int32_t(M + 0.5);
  if (!(value >= 0)) return 0;
  return int32_t(value + 0.5);
}

// What the shared steps ask of the dialog: read-out texts, the histogram bitmap, the pointer.
// The plug-ins bind it to the dialog glue; without a dialog every request goes nowhere.
class PreviewPane {
 public:
  virtual void SetText(int32_t id, const char* text) = 0;
  virtual int32_t HistogramWidth(int32_t ctl) = 0;
  virtual int32_t HistogramHeight(int32_t ctl) = 0;
  virtual void StartHistogram(int32_t ctl) = 0;
  virtual void SetHistogramPixel(int32_t x, int32_t y, const RGBColor& color) = 0;
  virtual void EndHistogram(int32_t ctl) = 0;
  virtual int32_t PointerX() = 0;
  virtual int32_t PointerY() = 0;
  virtual void SetCrosshairCursor() = 0;

 protected:
  ~PreviewPane() = default;
};

// The transformer's own generator (0..32767 per draw); each transformer has its own sequence.
class RandomSource {
 public:
  virtual int32_t Next() = 0;

 protected:
  ~RandomSource() = default;
};

} // namespace tonal
