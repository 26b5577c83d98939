// The Phimark plug-in's settings: one record, described to the framework by its rows below.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRowBlocks.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/Tonal/ImageModes.h"

struct Parameters {
  // The framework's dialog-state header.
  int32_t previewMode;  // 1
  Point windowPosition; // (-1, -1): not placed yet
  Point windowSize;     // (-1, -1)
  Boolean estimateTime; // 1
  Boolean liveUpdate;   // guides in the preview only while on, 1; stored nowhere

  int32_t frameHeight; // image pixels, default the filter rectangle's height
  int32_t frameWidth;  // likewise its width
  int32_t thickness;   // line thickness in image pixels, 3
  int32_t darkness;    // the level written, on the 8-bit scale, 0

  // Not settings: the filter size for the dialog's frame sliders, and the frame's corner inside the
  // filter rectangle, which only the dialog's origin reset writes (to 0).
  int32_t filterWidth;
  int32_t filterHeight;
  int32_t originX;
  int32_t originY;

  Boolean goldenSection;  // 1
  Boolean goldenSpiral;   // 0
  Boolean spiralSections; // 0
  Boolean goldenTriangles;
  Boolean flipHorizontal;
  Boolean flipVertical;
  Boolean rotate;
  Boolean diagonals;    // guide set 1: both diagonals
  Boolean apexTop;      // guide sets 2..5: the triangle with its apex at the middle of one edge
  Boolean apexBottom;
  Boolean apexRight;
  Boolean apexLeft;
  Boolean ruleOfThirds;
  Boolean harmonicTriangles;
  Boolean useFrameSize; // guides inside the chosen frame; off: inside the whole filter rectangle, 1
  Boolean thinOutline;  // the outline one pixel wide; off: the line thickness, 1
};

// Control slots of the shared 256-slot array that the Phimark transformer reads.
namespace slot {
inline constexpr int goldenSection = 1, goldenTriangles = 2, goldenSpiral = 3, flipHorizontal = 6, flipVertical = 7,
                     spiralSections = 8, darkness = 9, ruleOfThirds = 10, frameHeight = 13, frameWidth = 14,
                     thickness = 20, thinOutline = 21, harmonicTriangles = 22, rotate = 23, useFrameSize = 33,
                     diagonals = 40, apexTop = 41, apexBottom = 42, apexRight = 43, apexLeft = 44, liveUpdate = 88,
                     previewMode = 89;
} // namespace slot

// Frame sizes are capped by the filter rectangle at every start; this bound only keeps a script's
// value from overflowing the products of the geometry.
inline constexpr int32_t kMaxFrameSide = 300000;
// Past this a line is wider than any image; the cap keeps runs short and the level's product finite.
inline constexpr int32_t kMaxThickness = 100;

// One row per field, in settings-file order. The frame sliders have no row tag: their ranges follow
// the filter size, so the controller moves them itself.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(goldenSection), .name = "phimark-----", .key = "Gl01", .value = 1,
     .store = kFiled | kScripted | kSaved, .saved = 8, .announced = 0, .tag = 5001, .label = "Golden sections",
     .slot = slot::goldenSection},
    {QL_FIELD(goldenSpiral), .name = "goldenSpiral", .key = "Gl02", .store = kFiled | kScripted | kSaved,
     .saved = 9, .announced = 1, .tag = 5002, .label = "Golden spiral", .slot = slot::goldenSpiral},
    {QL_FIELD(spiralSections), .name = "spiralSectns", .key = "Gl03", .store = kFiled | kScripted | kSaved,
     .saved = 10, .announced = 2, .tag = 5003, .label = "Spiral sections", .slot = slot::spiralSections},
    {QL_FIELD(goldenTriangles), .name = "goldenTriang", .key = "Gl04", .store = kFiled | kScripted | kSaved,
     .saved = 11, .announced = 3, .tag = 5004, .label = "Golden triangles", .slot = slot::goldenTriangles},
    {QL_FIELD(flipHorizontal), .name = "flipHorizont", .key = "Gl05", .store = kFiled | kScripted | kSaved,
     .saved = 12, .announced = 4, .tag = 5005, .label = "Flip horizontally", .slot = slot::flipHorizontal},
    {QL_FIELD(flipVertical), .name = "flipVertical", .key = "Gl06", .store = kFiled | kScripted | kSaved,
     .saved = 13, .announced = 5, .tag = 5006, .label = "Flip vertically", .slot = slot::flipVertical},
    {QL_FIELD(rotate), .name = "rotate------", .key = "Gl07", .store = kFiled | kScripted | kSaved, .saved = 14,
     .announced = 6, .tag = 5007, .label = "Rotate a quarter turn", .slot = slot::rotate},
    {QL_FIELD(ruleOfThirds), .name = "ruleOfThirds", .key = "Bl01", .store = kFiled | kScripted | kSaved,
     .saved = 20, .announced = 7, .tag = 5008, .label = "Rule of thirds", .slot = slot::ruleOfThirds},
    {QL_FIELD(harmonicTriangles), .name = "hormonicTria", .key = "Bl02", .store = kFiled | kScripted | kSaved,
     .saved = 21, .announced = 8, .tag = 5009, .label = "Harmonic triangles", .slot = slot::harmonicTriangles},
    {QL_FIELD(useFrameSize), .name = "size--------", .key = "Bl03", .value = 1,
     .store = kFiled | kScripted | kSaved, .saved = 22, .announced = 9, .tag = 5015, .label = "Frame size",
     .slot = slot::useFrameSize},
    {QL_FIELD(frameHeight), .name = "imageHeight-", .key = "Bl05", .min = 0, .max = kMaxFrameSide,
     .store = kFiled | kScripted | kSaved, .saved = 4, .announced = 11, .recordedWhile = QL_OFFSET(useFrameSize),
     .label = "Frame height", .slot = slot::frameHeight},
    {QL_FIELD(frameWidth), .name = "imageWidth--", .key = "Bl06", .min = 0, .max = kMaxFrameSide,
     .store = kFiled | kScripted | kSaved, .saved = 5, .announced = 12, .recordedWhile = QL_OFFSET(useFrameSize),
     .label = "Frame width", .slot = slot::frameWidth},
    {QL_FIELD(thickness), .name = "lineThicknes", .key = "Bl07", .min = 0, .max = kMaxThickness, .value = 3,
     .store = kFiled | kScripted | kSaved, .saved = 6, .announced = 13, .tag = 1006, .label = "Line thickness",
     .slot = slot::thickness},
    {QL_FIELD(darkness), .name = "lineDarkness", .key = "Bl08", .min = 0, .max = 255,
     .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 14, .tag = 1007, .label = "Line darkness",
     .slot = slot::darkness},
    {QL_FIELD(thinOutline), .name = "dontThickenF", .key = "Bl04", .value = 1, .store = kFiled | kScripted | kSaved,
     .saved = 23, .announced = 10, .tag = 5016, .label = "Thin outline", .slot = slot::thinOutline},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
    // The guide sets live in the registry only: neither a script nor a settings file carries them.
    {QL_FIELD(diagonals), .key = "Tr01", .store = kSaved, .saved = 15, .tag = 5010, .slot = slot::diagonals},
    {QL_FIELD(apexTop), .key = "Tr02", .store = kSaved, .saved = 16, .tag = 5011, .slot = slot::apexTop},
    {QL_FIELD(apexBottom), .key = "Tr03", .store = kSaved, .saved = 17, .tag = 5012, .slot = slot::apexBottom},
    {QL_FIELD(apexRight), .key = "Tr04", .store = kSaved, .saved = 18, .tag = 5013, .slot = slot::apexRight},
    {QL_FIELD(apexLeft), .key = "Tr05", .store = kSaved, .saved = 19, .tag = 5014, .slot = slot::apexLeft},
};

// The filter size and the default frame from the host's filter rectangle.
void SetFilterSizeFields(Parameters* params, int32_t imageMode);

// Grey, duotone, RGB, CMYK and Lab at 8 and 16 bits, as Info.json lists them.
inline constexpr std::span<const int32_t> kAcceptedModes{tonal::kTonalAndMultichannelModes};
