// The Transparency transformer: each pixel that is not already fully transparent gets an opacity
// from its brightness (Lights, Darks, or a range with soft edges), and becomes fully transparent
// when its colour lies in a window around the host's foreground or background colour. The colour
// samples pass through.
#pragma once

#include <array>
#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/MTileTransformer.h"

struct TransparencyTileData {
  int32_t colourPlanes = 3; // colour samples before the transparency sample
  bool is8bit = true;
  int32_t maxValue = 255; // full opacity: 255, or 32768 in every 16-bit mode
  int32_t rangeKind = 0;  // 0 none, 1 Darks, 2 Lights, 3 Midtones, 4 DarksLights
  int32_t rangeLow = 0, rangeHigh = 255;
  int32_t softHigh = 0, softLow = 0;
  std::array<int32_t, 3> foreLow{}, foreHigh{}, backLow{}, backHigh{};
};

// The pixel step, for the tests: the new transparency value of colour (c0, c1, c2) (grey: c0 only)
// with the control slots of a pass.
int32_t NewTransparency(const TransparencyTileData& d, const int32_t* slots, const int32_t* colour);

// The brightness weight 0..10000 of brightness Y.
float BrightnessWeight(const TransparencyTileData& d, int32_t Y);

class PTransparency final : public MTileTransformer {
public:
  explicit PTransparency(bool isPreview) : MTileTransformer(isPreview, 1, 1) {}

  void SetupTileData(int imageMode, const Parameters* params, int planes) override;
  void SetupControlArray(const Parameters* params) override;
  void TransformTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                     uint8_t* dst, int srcRowBytes, int dstRowBytes) override;

  static TransparencyTileData sData;
  // The tile data for a mode, a plane count, the slots and the host's two colours (0..32768 each).
  static TransparencyTileData MakeTileData(int imageMode, int planes, const int32_t* slots, const FilterColor& fore,
                                           const FilterColor& back);
};
