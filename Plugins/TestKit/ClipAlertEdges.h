// The clipping alerts' edges as one table that every filter with alerts runs over its own pass:
// samples at and beside one level and the top less one level, as one channel and as a colour, at 8
// and 16 bits, each painted in the preview exactly as the filter's rule says and never in the
// applied image. Each filter names its rule and sets its pass up so that it leaves these samples as
// they are.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "PluginsCommon/Tonal/tests/TileFixture.h"

namespace testkit {

struct AlertEdgeRule {
  bool blackInclusive;     // a value of exactly one level is black (both forms)
  bool whiteInclusive;     // a colour of luminance exactly the top less one level is white
  bool greyWhiteInclusive; // a one-channel sample of exactly the top less one level is white
  bool truncatedLuminance; // a colour's luminance is compared by its integer part
};

inline constexpr AlertEdgeRule kTopStepInGreyAlerts{false, false, true, false};
inline constexpr AlertEdgeRule kStrictAlerts{false, false, false, false};
inline constexpr AlertEdgeRule kInclusiveAlerts{true, true, true, false};

struct AlertEdgeSample {
  std::vector<int32_t> eightBit, sixteenBit;
};

// One-channel samples, then colours: neutral ones on the same levels, and one whose luminance lies
// a fraction above the top less one level (254.3 and 32639.9).
inline const std::vector<AlertEdgeSample>& AlertEdgeSamples(bool colour) {
  static const std::vector<AlertEdgeSample> grey = {{{0}, {0}},         {{1}, {128}},       {{2}, {129}},
                                                    {{253}, {32639}},   {{254}, {32640}},   {{255}, {32768}}};
  static const std::vector<AlertEdgeSample> colours = {
      {{0, 0, 0}, {0, 0, 0}},
      {{1, 1, 1}, {128, 128, 128}},
      {{2, 2, 2}, {129, 129, 129}},
      {{253, 253, 253}, {32639, 32639, 32639}},
      {{254, 254, 254}, {32640, 32640, 32640}},
      {{255, 255, 255}, {32768, 32768, 32768}},
      {{255, 254, 254}, {32640, 32640, 32639}},
  };
  return colour ? colours : grey;
}

// Whether the rule paints a sample of luminance or value v at depth scale s and top M.
inline bool Painted(const AlertEdgeRule& rule, bool colour, double v, double s, double M) {
  if (colour && rule.truncatedLuminance) v = std::trunc(v);
  const bool black = rule.blackInclusive ? v <= s : v < s;
  const bool whiteInclusive = colour ? rule.whiteInclusive : rule.greyWhiteInclusive;
  const bool white = whiteInclusive ? v >= M - s : v > M - s;
  return black || white;
}

// `set` turns both alerts on and leaves the samples unchanged otherwise; `greyModes` false for a
// filter without a one-channel path.
template <class Runner>
void ExpectClipAlertEdges(const AlertEdgeRule& rule, const std::function<void(Runner&)>& set, bool greyModes = true) {
  for (const bool eightBit : {true, false})
    for (const bool colour : {false, true}) {
      if (!colour && !greyModes) continue;
      const double s = eightBit ? 1.0 : tonal::kSixteenBitScale, M = eightBit ? 255 : 32768;
      for (const AlertEdgeSample& sample : AlertEdgeSamples(colour)) {
        const std::vector<int32_t>& values = eightBit ? sample.eightBit : sample.sixteenBit;
        Tile src(1, 1, int32_t(values.size()), eightBit);
        for (size_t c = 0; c < values.size(); ++c) src.Set(0, 0, int32_t(c), values[c]);
        const double v = colour ? (76 * values[0] + 150 * values[1] + 29 * values[2]) / 255.0 : values[0];
        for (const bool preview : {false, true}) {
          Runner run;
          run.mode = colour ? (eightBit ? plugInModeRGBColor : plugInModeRGB48)
                            : (eightBit ? plugInModeGrayScale : plugInModeGray16);
          run.preview = preview;
          set(run);
          const bool painted = run.Run(src).bytes != src.bytes;
          EXPECT_EQ(painted, preview && Painted(rule, colour, v, s, M))
              << (colour ? "colour " : "grey ") << values[0] << (eightBit ? " (8-bit)" : " (16-bit)")
              << (preview ? " in the preview" : " applied");
        }
      }
    }
}

} // namespace testkit
