// The Brightness transformer's work without the framework around it: the control slots it fills,
// the pass's image facts, and one TransformTile call (main pass, then the shared tonal steps).
#pragma once

#include <cstdint>

#include "Plugins/Brightness/Source/BrightnessParameters.h"
#include "Plugins/Brightness/Source/PixelReadout.h"
#include "Plugins/Brightness/Source/TonalPasses.h"
#include "Plugins/Brightness/Source/TonalTypes.h"

// Control slots of the shared 256-slot array that the Brightness transformer uses.
namespace slot {
inline constexpr int brightness = 0, preserveColors = 1, offset = 3, blacksAlert = 11, whitesAlert = 12,
                     histogramChannel = 13, histogramScale = 14, antiPosterize = 17, whitesAlertColor = 26,
                     blacksAlertColor = 27, lights = 31, midtones = 32, darks = 33, whites = 35, blacks = 36,
                     maskOutOfRange = 49, maskColor = 51, useColorRange = 61, fromColor = 63, toColor = 65,
                     softness = 70, gradDirection = 71, showDirection = 72, gradContrast = 73, photoMode = 74,
                     gradMidpoint = 77, useGraduated = 79, liveUpdate = 88, previewMode = 89;
}

// A host colour as 8-bit components in one slot: red + 256 green + 65536 blue.
int32_t PackColor(const RGBColor& color);
// A host 16-bit component (0..32768) as an 8-bit one.
int32_t HostTo8Bit(uint16_t component);

void FillControlSlots(const Parameters& params, int32_t* slots);

// The image facts of one pass, shared read-only by every transformer while the bands run.
struct TileData {
  int32_t bytesPerPixel;
  double depthScale;      // 1 or 32768 / 255
  int32_t maskColor[3];   // at working depth
  int32_t rangeFrom;      // hue positions of the colour range's ends, 0..maxValue
  int32_t rangeTo;
  int32_t maxValue;       // 255 or 32768
  double maxValueD;
  int32_t dropper[4];     // dropperX, dropperY, dropperSet, dropperShown
  bool isCMYK, isLab, isRGB;
  bool is8Bit;
  bool isGrey;            // grey and duotone, not Lab
};

// Everything but the control slots; `eightBit`, `bytesPerPixel` and `depthScale` come from the
// image mode (GetImageStuff) with the pixel size widened to the pass's planes.
TileData MakeTileData(int32_t imageMode, const Parameters& params, const int32_t* slots, bool eightBit,
                      int32_t bytesPerPixel, double depthScale);

tonal::ImageKind KindOf(const TileData& data);

// One TransformTile call: its arguments, with the two buffers as views bounded by the tile buffer.
struct TileCall {
  int32_t width, height, planes;
  int32_t left, right, top, bottom;
  tonal::TileView src;
  tonal::TileView dst;
};

// Answers the preview's progress report after each row; throws to cancel.
class RowProgress {
 public:
  virtual void RowDone(int32_t row, int32_t total) = 0;

 protected:
  ~RowProgress() = default;
};

// What one transformer brings to a call.
struct TransformerContext {
  bool isPreview;
  int32_t filterCase;
  int32_t scale; // preview reduction factor, 1 in the apply pass
  tonal::RandomSource& random;
  tonal::PreviewPane& pane;
  RowProgress& progress;
  tonal::ReadoutValues& readout; // the last picked point's read-out
};

void TransformBrightnessTile(const TileData& data, const int32_t* slots, const TileCall& call,
                             TransformerContext& context);
