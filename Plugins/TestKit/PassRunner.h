// One TransformTile call of a tonal filter's pass on a copy of a small tile, as the framework makes
// it (the destination starts as a copy of the source), through the pass functions the shared
// transformer calls.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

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
  int filterCase = 1;
  int scale = 1;
  RecordingPane pane;
  CountingRandom random;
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
    tonal::TransformerContext context{preview, filterCase, scale, random, pane, progress, readout};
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
};

} // namespace testkit
