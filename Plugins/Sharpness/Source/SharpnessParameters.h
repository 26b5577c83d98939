// The Sharpness plug-in's settings: one record, described to the framework by its rows below.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterRowBlocks.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/Tonal/ImageModes.h"

// InitParameters clears the record with memset, so fields must stay plain data with no
// constructors or owned memory. A new setting also needs a row in kParameterRows, which gives its
// default, range and storage.
struct Parameters {
  // The framework's dialog-state header.
  int32_t previewMode;  // split preview 0..4, 1
  Point windowPosition; // (-1, -1): not placed yet
  Point windowSize;     // (-1, -1)
  Boolean estimateTime; // 1
  // Zero-based index handed straight to the tab view, so the default opens the second tab.
  int32_t selectedTab;  // 1
  // Its row has no store flags, so it comes from the default at each initialisation and reaches
  // the transformer through its slot.
  Boolean liveUpdate;   // 1; stored nowhere

  // The script names in the row are not in numeric order: value 0 is listed as ShM2 and 3 as ShM5.
  // Reordering them would change what recorded scripts mean. The popup's index is this value.
  int32_t method;         // 0..4, see sharpness::Method; 1
  // Also the number of extra rows read on each side of a band, so the upper bound of 999 limits
  // the apply buffer to 2098 rows.
  int32_t blurSize;       // blur radius in tenths of a pixel, 3
  // Used for pixels that fail the edge test. Divided by 100 it becomes a factor, so 100 is 1.0 and
  // the maximum of 1000 is 10.
  int32_t sharpenSurface; // percent, 100
  // Takes over from sharpenSurface where a pixel is brighter than its four neighbours by more than
  // the edge threshold allows; a darker pixel does not count as an edge.
  int32_t sharpenEdge;    // percent, 200
  // Higher is stricter. The result may exceed the brightest of the pixel and its four neighbours
  // by 20 levels at 80 and by none at 100, at 8 bits and outside the contrast-damped method.
  int32_t fixEdges;       // light halo fix, 80
  // The same limit below the darkest of the five: 50 allows 50 levels at 8 bits, or 8 with the
  // contrast-damped method.
  int32_t fixBlackEdges;  // dark halo fix, 50
  // Higher finds more edges. At 80 and 8 bits the threshold is 81, compared with 20 times the
  // pixel's excess over its neighbours' mean, so the pixel must stand out by more than 4.05
  // levels.
  int32_t edgeDetection;  // 0..100, 80
  // Width of the ramp above hardThreshold in which the amount grows with the local range. 0 means
  // full strength as soon as the hard threshold is reached.
  int32_t softThreshold;  // 0
  // In 8-bit levels, scaled up for deeper images. A pixel whose local range is below it stays as
  // it is; a range equal to it is sharpened. 0 lets every pixel through.
  int32_t hardThreshold;  // 0
  // Its row names no slot of its own; the slot list has three anti-alias entries instead, one for
  // on and one for each level.
  int32_t antialias;      // jag smoothing level 0..2, 0
  // Kept on the 0..255 scale at both depths. The dialog's swap button can leave it above
  // toBrightness, so do not assume an order.
  int32_t fromBrightness; // 0..255: 0
  int32_t toBrightness;   // 255
  // A start above the end is valid and wraps through 0: 900 to 100 takes in hues 950 and 50 but
  // not 500.
  int32_t fromColor;      // hue range on the 1024-step circle: 0
  // Together with a start of 0, the default 1023 takes in the whole circle.
  int32_t toColor;        // 1023
  // Full weight at the top of the range, blending down to lights at level 204. With the five
  // weights at 100 they become fractions of 1 and ZoneWeights::Active is false.
  int32_t highlights;     // tone-zone weights in percent, 100 each
  int32_t lights;
  // Anchored at the depth's half value, so it mixes with darks below that and with lights above.
  int32_t midtones;
  int32_t darks;
  int32_t blacks;
  // The colour as picked, with 16-bit channels; the dialog holds it in a member because the swatch
  // may show only its grey.
  RGBColor maskColor;        // (25700, 0, 8224)
  // Not saved: it comes from the row's default or from the swatch when the dialog is read. The
  // maskColor slot is tied to this field, not to maskColor.
  RGBColor appliedMaskColor; // what the transformer paints: maskColor, or its grey in one-channel images
  RGBColor edgeColor;        // (32768, 32768, 0)
  RGBColor appliedEdgeColor;
  int32_t direction; // graduated fade, degrees -180..180: 0
  int32_t midpoint;  // 0
  int32_t contrast;  // percent, 25
  Boolean useGraduated;  // 0
  Boolean showDirection; // 1
  // For a one-channel image the dialog disables this box but leaves its value, whereas it clears
  // the hue range box.
  Boolean luminanceOnly; // 0
  // While it is 0, showEdges and edgeDetection are left out of recordings, though both still
  // apply.
  Boolean edgesOnly;     // 0: decides only which keys are recorded
  Boolean showEdges;     // 0
  // Links the two strength sliders in the dialog. Its row has kSaved alone, so unlike the
  // strengths it is neither filed nor scripted.
  Boolean sync;          // 0
  // Decides whether the two brightness limits are recorded and, together with useColorRange,
  // whether the mask setting is heeded in a script.
  Boolean useBrightness; // 0
  Boolean useColorRange; // 0
  // Means something only while a brightness or hue range is on; otherwise its script key is
  // ignored and the dialog disables its box.
  Boolean maskUnchanged; // 0

  // From the host's image mode, recomputed at every start.
  Boolean singleChannel; // modes 1, 8, 10, 15
};

// Control slots of the shared 256-slot array that the Sharpness transformer reads.
namespace slot {
// Positions in an array shared by number, so each must be unique and below 256. A setting's row
// and the code that reads it have to use the same constant.
inline constexpr int method = 1, sharpenSurface = 2, blurSize = 3, fixEdges = 4, hardThreshold = 5,
                     fixBlackEdges = 7, edgeDetection = 9, showEdges = 10, softThreshold = 12, fromBrightness = 19,
                     toBrightness = 20, useBrightness = 21, sharpenEdge = 28, highlights = 31, blacks = 32,
                     maskUnchanged = 49, maskColor = 51, useColorRange = 61, fromColor = 63, toColor = 65,
                     antialiasOn = 71, antialiasLevel2 = 72, antialiasLevel1 = 73, liveUpdate = 88, previewMode = 89,
                     lights = 131, midtones = 132, darks = 133, useGraduated = 144, direction = 145,
                     showDirection = 146, contrast = 147, midpoint = 151, luminanceOnly = 153;
} // namespace slot

// One row per field, in settings-file order. The announced keys repeat Blur and name six keys no
// row carries; LumO is announced too, since the rows record it and a replay must read it back.
// The ranges keep every amount away from integer overflow at 16 bits and blurSize from buffer
// sizes that do not exist.
inline constexpr ParamRow kParameterRows[] = {
    {QL_FIELD(method), .name = "Method______", .key = "Meth", .enumType = "ShMt", .min = 0, .max = 4, .value = 1,
      .store = kFiled | kScripted | kSaved, .saved = 5, .announced = 5, .tag = 900, .label = "Method",
      .enumValues = "ShM2 ShM1 ShM3 ShM5 ShM4", .slot = slot::method,
      .enumMeanings = "Contrast damped|Mid-contrast peak|Constant amount|Contrast proportional|Blur only"},
    {QL_FIELD(antialias), .name = "Antialias___", .key = "Anti", .enumType = "ALev", .min = 0, .max = 2,
      .store = kFiled | kScripted | kSaved, .saved = 14, .announced = 0, .tag = 901, .label = "Anti-alias",
      .enumValues = "AL00 AL01 AL02",
      .enumMeanings = "Off|Level 1|Level 2"},
    {QL_FIELD(edgesOnly), .name = "EdgesOnly___", .key = "EdOn", .store = kFiled | kScripted | kSaved | kReadByDialogOnly, .saved = 27,
      .announced = 13, .label = "Edges only"},
    {QL_FIELD(showEdges), .name = "ShowEdges___", .key = "ShEd", .store = kFiled | kScripted | kSaved | kReadByDialogOnly, .saved = 28,
      .announced = 12, .recordedWhile = QL_OFFSET(edgesOnly), .tag = 3403, .label = "Show edges",
      .slot = slot::showEdges},
    {QL_FIELD(edgeDetection), .name = "EdgeDetectio", .key = "Eddd", .min = 0, .max = 100, .value = 80,
      .store = kFiled | kScripted | kSaved, .saved = 11, .announced = 14, .recordedWhile = QL_OFFSET(edgesOnly),
      .tag = 1006, .label = "Edge detection", .slot = slot::edgeDetection},
    {QL_FIELD(useBrightness), .name = "UseBrightnes", .key = "UseB", .store = kFiled | kScripted | kSaved,
      .saved = 30, .announced = 16, .tag = 5001, .label = "Limit to a brightness range", .slot = slot::useBrightness},
    {QL_FIELD(fromBrightness), .name = "FromBrightne", .key = "FrBR", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved, .saved = 15, .announced = 3, .recordedWhile = QL_OFFSET(useBrightness),
      .tag = 1350, .label = "Brightness range from", .slot = slot::fromBrightness},
    {QL_FIELD(toBrightness), .name = "ToBrightness", .key = "ToBR", .min = 0, .max = 255, .value = 255,
      .store = kFiled | kScripted | kSaved, .saved = 16, .announced = 4, .recordedWhile = QL_OFFSET(useBrightness),
      .tag = 1351, .label = "Brightness range to", .slot = slot::toBrightness},
    {QL_FIELD(useColorRange), .name = "UseColorrang", .key = "Colr", .store = kFiled | kScripted | kSaved,
      .saved = 31, .announced = 15, .tag = 3301, .label = "Limit to a hue range", .slot = slot::useColorRange},
    {QL_FIELD(fromColor), .name = "FromColor___", .key = "FrCl", .min = 0, .max = 1023,
      .store = kFiled | kScripted | kSaved, .saved = 17, .announced = 1, .recordedWhile = QL_OFFSET(useColorRange),
      .tag = 1301, .label = "Hue range from", .slot = slot::fromColor},
    {QL_FIELD(toColor), .name = "ToColor_____", .key = "ToCl", .min = 0, .max = 1023, .value = 1023,
      .store = kFiled | kScripted | kSaved, .saved = 18, .announced = 2, .recordedWhile = QL_OFFSET(useColorRange),
      .tag = 1302, .label = "Hue range to", .slot = slot::toColor},
    {QL_FIELD(maskUnchanged), .name = "MaskUnchange", .key = "MOOR", .store = kFiled | kScripted | kSaved | kReadByDialogOnly,
      .saved = 32, .announced = 17, .tag = 3304, .label = "Mask pixels out of range", .slot = slot::maskUnchanged},
    {QL_FIELD(highlights), .name = "Highlights__", .key = "Whit", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 19, .announced = 18, .tag = 1201, .label = "Whites",
      .slot = slot::highlights},
    {QL_FIELD(lights), .name = "Lights______", .key = "Lite", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 20, .announced = 19, .tag = 1202, .label = "Lights",
      .slot = slot::lights},
    {QL_FIELD(midtones), .name = "Midtones____", .key = "MidT", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 21, .announced = 20, .tag = 1203, .label = "Midtones",
      .slot = slot::midtones},
    {QL_FIELD(darks), .name = "Darks_______", .key = "Dark", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 22, .announced = 21, .tag = 1204, .label = "Darks",
      .slot = slot::darks},
    {QL_FIELD(blacks), .name = "Blacks______", .key = "Blak", .min = 0, .max = 100, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 23, .announced = 22, .tag = 1205, .label = "Blacks",
      .slot = slot::blacks},
    {QL_FIELD(sharpenSurface), .name = "SharpenSurfa", .key = "Surf", .min = 0, .max = 1000, .value = 100,
      .store = kFiled | kScripted | kSaved, .saved = 7, .announced = 23, .tag = 1002, .label = "Surface sharpening",
      .slot = slot::sharpenSurface},
    {QL_FIELD(sharpenEdge), .name = "SharpenEdge_", .key = "Edge", .min = 0, .max = 1000, .value = 200,
      .store = kFiled | kScripted | kSaved, .saved = 8, .announced = 24, .tag = 1003, .label = "Edge sharpening",
      .slot = slot::sharpenEdge},
    {QL_FIELD(blurSize), .name = "BlurSize____", .key = "Blur", .min = 0, .max = 999, .value = 3,
      .store = kFiled | kScripted | kSaved | kShownByRule, .saved = 6, .announced = 7, .tag = 1001,
      .label = "Blur size", .slot = slot::blurSize,
      .unit = "tenths of a pixel"},
    {QL_FIELD(fixEdges), .name = "FixEdges____", .key = "RmWh", .min = 0, .max = 100, .value = 80,
      .store = kFiled | kScripted | kSaved, .saved = 9, .announced = 26, .tag = 1000, .label = "Fix light halos",
      .slot = slot::fixEdges},
    {QL_FIELD(fixBlackEdges), .name = "FixBlackEdge", .key = "RmBl", .min = 0, .max = 100, .value = 50,
      .store = kFiled | kScripted | kSaved, .saved = 10, .announced = 27, .tag = 1005, .label = "Fix dark halos",
      .slot = slot::fixBlackEdges},
    {QL_FIELD(hardThreshold), .name = "HardThreshol", .key = "Thrh", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved, .saved = 13, .announced = 28, .tag = 1008, .label = "Hard threshold",
      .slot = slot::hardThreshold},
    {QL_FIELD(softThreshold), .name = "SoftThreshol", .key = "Fade", .min = 0, .max = 255,
      .store = kFiled | kScripted | kSaved, .saved = 12, .announced = 29, .tag = 1007, .label = "Soft threshold",
      .slot = slot::softThreshold},
    {QL_FIELD(useGraduated), .name = "UseGraduated", .key = "GRDu", .store = kFiled | kScripted | kSaved,
      .saved = 36, .announced = 30, .tag = 3101, .label = "Graduated effect", .slot = slot::useGraduated},
    {QL_FIELD(direction), .name = "Direction___", .key = "GRDi", .min = -180, .max = 180,
      .store = kFiled | kScripted | kSaved, .saved = 33, .announced = 31, .tag = 1101, .label = "Graduated direction",
      .slot = slot::direction},
    {QL_FIELD(showDirection), .name = "ShowDirectio", .key = "GRDs", .value = 1,
      .store = kFiled | kScripted | kSaved | kReadByDialogOnly, .saved = 37, .announced = 32, .tag = 3102,
      .label = "Show the graduated direction", .slot = slot::showDirection},
    {QL_FIELD(midpoint), .name = "Midpoint____", .key = "GRDm", .min = -100, .max = 100,
      .store = kFiled | kScripted | kSaved, .saved = 34, .announced = 33, .tag = 1102, .label = "Graduated midpoint",
      .slot = slot::midpoint},
    {QL_FIELD(contrast), .name = "Contrast____", .key = "GRDc", .min = 0, .max = 100, .value = 25,
      .store = kFiled | kScripted | kSaved, .saved = 35, .announced = 34, .tag = 1103, .label = "Graduated contrast",
      .slot = slot::contrast},
    {QL_FIELD(luminanceOnly), .name = "LuminanceOnl", .key = "LumO", .store = kFiled | kScripted | kSaved,
      .saved = 26, .announced = 36, .tag = 3401, .label = "Luminance only", .slot = slot::luminanceOnly},
    {.key = "Shrp", .store = kAnnouncedOnly, .announced = 6},
    {.key = "FxEd", .store = kAnnouncedOnly, .announced = 8},
    {.key = "HdTh", .store = kAnnouncedOnly, .announced = 9},
    {.key = "SfTh", .store = kAnnouncedOnly, .announced = 10},
    {.key = "HQul", .store = kAnnouncedOnly, .announced = 11},
    {.key = "Blur", .store = kAnnouncedOnly, .announced = 25},
    {.key = "GRDp", .store = kAnnouncedOnly, .announced = 35},
    {QL_FIELD(maskColor), .key = "Mask", .color = param_rows::kMaskColor, .store = kSaved | kOwnControl,
      .saved = 24, .tag = 3305},
    {QL_FIELD(appliedMaskColor), .color = param_rows::kMaskColor, .slot = slot::maskColor},
    {QL_FIELD(edgeColor), .key = "EdCl", .color = {32768, 32768, 0}, .store = kSaved, .saved = 25},
    {QL_FIELD(appliedEdgeColor), .color = {32768, 32768, 0}},
    {QL_FIELD(sync), .key = "Sync", .store = kSaved, .saved = 29, .tag = 3402},
    QL_DIALOG_STATE_ROWS,
    {QL_FIELD(selectedTab), .key = "Tab2", .min = 0, .max = 3, .value = 1, .store = kSavedDialog, .saved = 4},
    {QL_FIELD(liveUpdate), .value = 1, .slot = slot::liveUpdate},
    {QL_FIELD(singleChannel)},
};

// The image fields InitParameters derives from a host image mode.
void SetImageModeFields(Parameters* params, int32_t imageMode);

// Grey, duotone, RGB, CMYK and Lab at 8 and 16 bits.
inline constexpr std::span<const int32_t> kAcceptedModes{tonal::kTonalModes};
