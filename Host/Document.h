// The host's in-memory image: colour channels in the layout of its image mode, an optional
// transparency channel, extra (alpha) channels and an optional selection mask.
//
// Sample encoding, shared by every plane of a document:
// - depth 8: one byte per sample, 0..255;
// - depth 16: one uint16_t per sample in host byte order, 0..32768 (never above 32768).
// Per colour model:
// - Grey, duotone: one channel, 0 = black, max = white.
// - RGB: red, green, blue; 0 = none, max = full intensity.
// - CMYK: cyan, magenta, yellow, black stored INVERTED: 0 = full ink, max = no ink (so a blank
//   page is max in every plane, and "brighter" means a larger value in every mode).
// - Lab: L 0..max for lightness 0..100; a and b offset by the neutral value kLabNeutral8 = 128
//   (8-bit) or kLabNeutral16 = 16384 (16-bit), one unit of a/b being 1 (8-bit) or 1/128 (16-bit).
// - Multichannel: no composite channels at all; its N channels are `alphaChannels` (a transfer
//   takes them when the composite list is empty).
// - Transparency: 0 = fully transparent, max = opaque; colour samples are not premultiplied.
// - Selection mask: always 8-bit, 0 = not selected, 255 = fully selected, whatever the depth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/HostAPI/HostAPI.h"

namespace qlhost {

enum class ColorModel { Grey, RGB, CMYK, Multichannel, Duotone, Lab };

constexpr uint16_t kMaxSample8 = 255;
constexpr uint16_t kMaxSample16 = 32768;
constexpr uint16_t kLabNeutral8 = 128;
constexpr uint16_t kLabNeutral16 = 16384;

// 255 for depth 8, 32768 for depth 16.
constexpr uint16_t MaxSampleValue(int32_t depth) { return depth == 16 ? kMaxSample16 : kMaxSample8; }

// Modes the host's documents support: 1, 3, 4, 7, 8, 9 (8-bit) and 10..15 (16-bit).
bool IsSupportedImageMode(int16_t imageMode);
// The following three throw std::invalid_argument for an unsupported mode.
ColorModel ColorModelOfMode(int16_t imageMode);
int32_t DepthOfMode(int16_t imageMode);
int16_t ImageModeOf(ColorModel model, int32_t depth); // depth 8 or 16
// Composite channel count: grey/duotone 1, RGB/Lab 3, CMYK 4, multichannel 0.
int32_t CompositeChannelCount(ColorModel model);
const char* ColorModelName(ColorModel model); // "grey", "RGB", "CMYK", ...

// Asks the system to back `bytes` at `block` with 2 MiB pages where it can: a photo's planes then
// fill with a small fraction of the page faults and are freed faster. Only advice; memory still
// comes as it is first written.
void AdviseLargePages(void* block, size_t bytes);

// Pixel memory that reads as zero but is not touched when allocated: large blocks come straight
// from the system as untouched zero pages, so a plane costs memory only as its rows are written
// (a damaged file that declares a huge image is refused before it costs much). Elements added
// by resize() within the capacity are not zeroed; planes never shrink.
template <typename T> struct ZeroPageAllocator {
  using value_type = T;
  ZeroPageAllocator() = default;
  template <typename U> ZeroPageAllocator(const ZeroPageAllocator<U>&) {}
  T* allocate(size_t n) {
    void* p = std::calloc(n, sizeof(T));
    if (!p) throw std::bad_alloc();
    AdviseLargePages(p, n * sizeof(T));
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { std::free(p); }
  template <typename U> void construct(U* p) { ::new (static_cast<void*>(p)) U; } // left as calloc made it
  template <typename U, typename... Args> void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <typename U> bool operator==(const ZeroPageAllocator<U>&) const { return true; }
};

using PixelBytes = std::vector<uint8_t, ZeroPageAllocator<uint8_t>>;

// One channel's samples, row-major with no padding: row stride = width * bytesPerSample.
struct Plane {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytesPerSample = 1; // 1 (depth 8) or 2 (depth 16)
  PixelBytes bytes;

  Plane() = default;
  Plane(int32_t width, int32_t height, int32_t depth, uint16_t fill = 0);

  int32_t Depth() const { return bytesPerSample * 8; }
  size_t RowBytes() const { return size_t(width) * size_t(bytesPerSample); }
  uint8_t* Row(int32_t y) { return bytes.data() + size_t(y) * RowBytes(); }
  const uint8_t* Row(int32_t y) const { return bytes.data() + size_t(y) * RowBytes(); }

  // Inline: whole-image loops call them per sample.
  uint16_t Get(int32_t x, int32_t y) const {
    const uint8_t* p = Row(y) + size_t(x) * size_t(bytesPerSample);
    if (bytesPerSample == 1) return *p;
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  void Set(int32_t x, int32_t y, uint16_t value) {
    uint8_t* p = Row(y) + size_t(x) * size_t(bytesPerSample);
    if (bytesPerSample == 1)
      *p = uint8_t(value);
    else
      std::memcpy(p, &value, sizeof value);
  }
  void Fill(uint16_t value);
  // Sets every sample to sample(x, y), row by row.
  void Generate(const std::function<uint16_t(int32_t x, int32_t y)>& sample);

  bool operator==(const Plane&) const = default;
};

struct Channel {
  std::string name;
  int16_t channelType = ctUnspecified; // HostAPI ct* value
  bool target = true;                  // selected for editing
  Plane plane;

  bool operator==(const Channel&) const = default;
};

struct Document {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 8;                      // 8 or 16
  int16_t imageMode = plugInModeRGBColor; // HostAPI plugInMode* value, 16-bit modes included

  std::vector<Channel> channels;       // composite colour channels in mode order (none for multichannel)
  std::optional<Channel> transparency; // a layer with transparency; absent: flat image
  std::vector<Channel> alphaChannels;  // extra channels; the channels of a multichannel document
  std::optional<Plane> selection;      // 8-bit mask, same size as the document

  ColorModel Model() const { return ColorModelOfMode(imageMode); }
  uint16_t MaxSample() const { return MaxSampleValue(depth); }

  // Sample of colour channel `channel` (index into `channels`).
  uint16_t Get(size_t channel, int32_t x, int32_t y) const { return channels.at(channel).plane.Get(x, y); }
  void Set(size_t channel, int32_t x, int32_t y, uint16_t v) { channels.at(channel).plane.Set(x, y, v); }

  // Adds (or replaces) the transparency channel, "Transparency", targeted, filled with `fill`.
  Channel& AddTransparency(uint16_t fill);
  // Appends an extra channel of the document's depth, named "Alpha <n>" when `name` is empty.
  Channel& AddAlphaChannel(uint16_t fill, std::string name = {});
  // Adds (or replaces) the selection mask.
  Plane& AddSelection(uint8_t fill);

  // Every plane the document holds: colour channels, transparency, alpha channels (not the mask).
  std::vector<const Channel*> AllChannels() const;
  std::vector<Channel*> AllChannels();
  // Throws std::logic_error when the size, depth or mode is invalid, when the mode's colour
  // channel count is wrong, or when a plane's size or depth disagrees with the document.
  void CheckConsistent() const;

  bool operator==(const Document&) const = default;
};

// A document of `imageMode` (not multichannel), every colour sample `fill`, flat, no extra
// channels, no selection. Throws std::invalid_argument for a bad mode or a size below 1.
Document MakeDocument(int16_t imageMode, int32_t width, int32_t height, uint16_t fill = 0);
// A multichannel document (mode 7 or 14 by depth) with `channelCount` channels "Channel 1".. .
Document MakeMultichannelDocument(int32_t depth, int32_t width, int32_t height, int32_t channelCount,
                                  uint16_t fill = 0);

// Empty when `a` and `b` have the same shape and no sample differs by more than `tolerance`;
// otherwise a short description of the first difference (for test messages).
std::string FirstDifference(const Document& a, const Document& b, uint16_t tolerance = 0);

} // namespace qlhost
