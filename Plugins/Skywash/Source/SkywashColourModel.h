// The dialog's integer colour model: a luma and two colour differences scaled by 3900, from which
// the adjusted colours are made (base colour moved by the yellow and blue-green offsets) and the
// complement of one colour is taken for the other.
#pragma once

#include <array>
#include <cstdint>

namespace skywash {

using Rgb8 = std::array<int32_t, 3>;

struct Yuv {
  int32_t Y, U, V;
};

// Y is 3900 x the luma (76 R + 150 G + 29 B) / 255; integer divisions truncate.
Yuv YuvOf(const Rgb8& rgb);
inline constexpr Yuv kWhiteYuv{994500, 0, 0};

// Back to 0..255 channels: 255 from 998400 on, 0 below -3899, else the value / 3900 truncated.
Rgb8 RgbOf(const Yuv& c);

// The colour the pass applies: the base (white when the base is not used) moved by the offsets.
Rgb8 AdjustedColour(bool useBase, const Rgb8& base, int32_t yellow, int32_t blueGreen);

// The opposite hue with the same larger chroma component and the same luma. The colour-two
// direction computes in single precision, the colour-one direction in double.
enum class Precision { Single, Double };
Rgb8 Complement(const Rgb8& base, Precision precision);

} // namespace skywash
