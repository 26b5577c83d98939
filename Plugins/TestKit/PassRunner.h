// One TransformTile call of a tonal filter's pass on a copy of a small tile, as the framework makes
// it (the destination starts as a copy of the source), through the pass functions the shared
// transformer calls; and the checks every tonal pass makes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "PluginsCommon/Tonal/tests/TileFixture.h"

namespace testkit {

// An image mode a tonal filter accepts, with its colour planes and depth.
struct ModeCase {
  int mode;
  int planes;
  bool eightBit;
};

inline constexpr ModeCase kTonalModes[] = {
    {plugInModeRGBColor, 3, true},  {plugInModeRGB48, 3, false},    {plugInModeGrayScale, 1, true},
    {plugInModeGray16, 1, false},   {plugInModeCMYKColor, 4, true}, {plugInModeCMYK64, 4, false},
    {plugInModeLabColor, 3, true},  {plugInModeLab48, 3, false},    {plugInModeDuotone, 1, true},
    {plugInModeDuotone16, 1, false},
};

template <class Params, class Pass>
struct PassRunner {
  Params params = Defaults<Params>();
  int mode = plugInModeRGBColor;
  bool preview = false;
  int filterCase = filterCaseFlatImageNoSelection;
  int scale = 1;
  RecordingPane pane;
  CountingRandom random;
  tonal::RandomSource* drawFrom = nullptr; // instead of `random`: a test's own draws
  CountingProgress progress;
  tonal::ReadoutValues readout{};
  int32_t slots[256] = {}; // as the pass left them
  // What the transformer adds to the tile data beyond MakeTileData (a scan's or a setting's table).
  std::function<void(typename Pass::Data&, const Tile& src)> prepare;

  Tile Run(const Tile& src) {
    Tile dst = src;
    Pass::FillControlSlots(params, slots);
    const double depthScale = src.eightBit ? 1.0 : tonal::kSixteenBitScale;
    typename Pass::Data data =
        Pass::MakeTileData(mode, params, slots, src.eightBit, src.planes * (src.eightBit ? 1 : 2), depthScale);
    if (prepare) prepare(data, src);
    const tonal::TileCall call{src.width, src.height, src.planes, 0, src.width, 0, src.height, src.View(), dst.View()};
    tonal::TransformerContext context{preview, filterCase, scale, drawFrom ? *drawFrom : random, pane, progress, readout};
    Pass::Transform(data, slots, call, context);
    return dst;
  }

  // The result for one 8-bit pixel.
  std::vector<int32_t> Pixel(const std::vector<int32_t>& values) {
    Tile src(1, 1, int32_t(values.size()), true);
    for (size_t c = 0; c < values.size(); ++c) src.Set(0, 0, int32_t(c), values[c]);
    const Tile dst = Run(src);
    std::vector<int32_t> out;
    for (int32_t c = 0; c < src.planes; ++c) out.push_back(dst.Get(0, 0, c));
    return out;
  }

  // Full anti-posterize noise on a flat 64 x 4 tile of 100s in `planes` planes: one draw a pixel,
  // and no sample moved by more than `within`. Answers the result.
  Tile ExpectNoiseWithin(int32_t planes, int32_t within) {
    Tile src(64, 4, planes, true);
    for (int32_t y = 0; y < src.height; ++y)
      for (int32_t x = 0; x < src.width; ++x)
        for (int32_t c = 0; c < planes; ++c) src.Set(x, y, c, 100);
    params.antiPosterize = 100;
    const Tile dst = Run(src);
    EXPECT_EQ(random.draws, 64 * 4);
    for (int32_t x = 0; x < src.width; ++x) EXPECT_LE(std::abs(dst.Get(x, 0, 0) - 100), within) << x;
    return dst;
  }

  // On a 16 x 8 Lab tile over the whole range the pass moves the lightness and leaves a and b.
  void ExpectLabKeepsItsColourChannels() {
    Tile src(16, 8, 3, true);
    src.FillPattern(255);
    mode = plugInModeLabColor;
    const Tile dst = Run(src);
    bool lightnessMoved = false;
    for (int32_t y = 0; y < src.height; ++y)
      for (int32_t x = 0; x < src.width; ++x) {
        EXPECT_EQ(dst.Get(x, y, 1), src.Get(x, y, 1)) << x << "," << y;
        EXPECT_EQ(dst.Get(x, y, 2), src.Get(x, y, 2)) << x << "," << y;
        lightnessMoved |= dst.Get(x, y, 0) != src.Get(x, y, 0);
      }
    EXPECT_TRUE(lightnessMoved);
  }

  // Each accepted mode, flat and with transparency, applied and previewed: the pass leaves the
  // tile as it was. `vary` sets each run up beyond the defaults (switches that must change nothing).
  static void ExpectEveryModeUnchanged(int32_t width, int32_t height, std::span<const int32_t> accepted,
                                       const std::function<void(PassRunner&)>& vary = {}) {
    for (const ModeCase& m : kTonalModes) {
      if (std::find(accepted.begin(), accepted.end(), m.mode) == accepted.end()) continue;
      for (int alpha = 0; alpha <= 1; ++alpha) {
        Tile src(width, height, m.planes + alpha, m.eightBit);
        src.FillPattern(src.MaxValue());
        for (bool preview : {false, true}) {
          PassRunner run;
          run.mode = m.mode;
          run.preview = preview;
          run.filterCase = alpha ? filterCaseEditableTransparencyNoSelection : filterCaseFlatImageNoSelection;
          if (vary) vary(run);
          EXPECT_EQ(run.Run(src).bytes, src.bytes) << "mode " << m.mode << " alpha " << alpha << " preview " << preview;
        }
      }
    }
  }

  // Preview mode 0 (the source), and mode 1 with live update off, show an 8 x 8 tile as it was
  // although `set` turns the effect on; the pane's histogram is drawn in `histogram` (-1: none).
  static void ExpectSourceOnlyPreviewsUnchanged(const std::function<void(PassRunner&)>& set, int32_t histogram) {
    Tile src(8, 8, 3, true);
    src.FillPattern(255);
    for (int mode : {0, 1}) {
      PassRunner run;
      run.preview = true;
      set(run);
      run.params.previewMode = mode;
      run.params.liveUpdate = mode == 1 ? 0 : 1;
      run.pane.bitmapWidth = 10;
      run.pane.bitmapHeight = 10;
      EXPECT_EQ(run.Run(src).bytes, src.bytes) << mode;
      EXPECT_EQ(run.pane.started, histogram) << mode;
      EXPECT_EQ(run.pane.ended, histogram) << mode;
    }
  }

  // A red pixel (200, low, low) inside a hue range around red and a blue one (low, low, 200)
  // outside, with the mask on and `set` turning the effect on: the red one moves up; the blue one
  // shows the mask colour (200, 0, 64) in the preview and stays as it was in the applied image.
  static void ExpectColourRangeMasksOutsideInThePreviewOnly(int32_t low, const std::function<void(PassRunner&)>& set) {
    Tile src(2, 1, 3, true);
    src.Set(0, 0, 0, 200), src.Set(0, 0, 1, low), src.Set(0, 0, 2, low);
    src.Set(1, 0, 0, low), src.Set(1, 0, 1, low), src.Set(1, 0, 2, 200);
    for (bool preview : {false, true}) {
      PassRunner run;
      run.preview = preview;
      set(run);
      run.params.useColorRange = 1;
      run.params.maskOutOfRange = 1;
      run.params.fromColor = 118; // positions 10 .. 246 wrapped: a band around red (0)
      run.params.toColor = 138;
      const Tile dst = run.Run(src);
      EXPECT_GT(dst.Get(0, 0, 0), 200) << preview;
      const int32_t outside[] = {200, 0, 64};
      for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(dst.Get(1, 0, c), preview ? outside[c] : src.Get(1, 0, c)) << preview;
    }
  }
};

// Preview mode 4 on a tile 200 pixels wide: the left half shows the source, column 100 is the
// black divider, and the right half shows the left half as `processed` (the tile applied) has it.
inline void ExpectSplitShowsTheProcessedLeftHalf(const Tile& src, const Tile& shown, const Tile& processed,
                                                 int32_t dividerPlanes) {
  for (int32_t y = 0; y < src.height; ++y) {
    for (int32_t x = 0; x < 100; ++x)
      for (int32_t c = 0; c < src.planes; ++c) ASSERT_EQ(shown.Get(x, y, c), src.Get(x, y, c)) << x << " " << c;
    for (int32_t c = 0; c < dividerPlanes; ++c) EXPECT_EQ(shown.Get(100, y, c), 0) << "divider " << c;
    for (int32_t x = 101; x < 200; ++x)
      for (int32_t c = 0; c < src.planes; ++c)
        ASSERT_EQ(shown.Get(x, y, c), processed.Get(x - 100, y, c)) << x << " " << c;
  }
}

// The image-mode fields a filter's record takes from each host mode (Lab counts as grey-like).
struct ModeFlagsCase {
  int mode;
  bool greyLike, rgb, cmyk, lab;
};
inline constexpr ModeFlagsCase kModeFlagsCases[] = {
    {1, 1, 0, 0, 0},  {8, 1, 0, 0, 0},  {9, 1, 0, 0, 1},  {12, 1, 0, 0, 1}, {10, 1, 0, 0, 0},
    {15, 1, 0, 0, 0}, {3, 0, 1, 0, 0},  {11, 0, 1, 0, 0}, {4, 0, 0, 1, 0},  {13, 0, 0, 1, 0},
    {2, 0, 0, 0, 0},  {0, 0, 0, 0, 0},  {7, 0, 0, 0, 0},  {14, 0, 0, 0, 0},
};

template <class Params>
void ExpectImageModeFlags(void (*setFlags)(Params*, int32_t)) {
  for (const ModeFlagsCase& c : kModeFlagsCases) {
    Params p{};
    setFlags(&p, c.mode);
    EXPECT_EQ(bool(p.isGreyLike), c.greyLike) << c.mode;
    EXPECT_EQ(bool(p.isRGB), c.rgb) << c.mode;
    EXPECT_EQ(bool(p.isCMYK), c.cmyk) << c.mode;
    EXPECT_EQ(bool(p.isLab), c.lab) << c.mode;
  }
}

// A scripting key and the switch that must be on for a replayed descriptor to set it; a null
// switch: the key is never ignored.
template <class Params>
struct IgnoredKeyCase {
  const char* key;
  Boolean Params::*switchField;
};

// From the defaults each key is ignored exactly while its switch is off.
template <class Params>
void ExpectIgnoredKeysFollowTheirSwitches(std::span<const IgnoredKeyCase<Params>> cases) {
  for (const IgnoredKeyCase<Params>& c : cases) {
    const uint32_t key = MakeFourCC(*reinterpret_cast<const char(*)[5]>(c.key));
    Params p = Defaults<Params>();
    EXPECT_EQ(IgnoreScriptParameter(key, &p), c.switchField != nullptr) << c.key;
    if (c.switchField) {
      p.*c.switchField = 1;
      EXPECT_FALSE(IgnoreScriptParameter(key, &p)) << c.key;
    }
  }
}

} // namespace testkit
