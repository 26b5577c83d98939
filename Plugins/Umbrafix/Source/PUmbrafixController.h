// The Umbrafix plug-in's dialog: the brightness range with its grey swatches, the hue range on the
// 1024-step circle whose swatches follow the brightness range while it is on, the colour inclusion
// and hue range withheld where the image has no colour, and the mask shown as a grey in one-channel
// images. The record's plain fields, the dropper, the pane, the alerts, the graduated effect and the
// mask switch come from PTonalController.
#pragma once

#include "PluginsCommon/Tonal/Dialog/PTonalController.h"
#include "Plugins/Umbrafix/Source/UmbrafixParameters.h"

namespace umbrafix_dialog {

inline constexpr int32_t kAdjustBlacksSlider = tonal_dialog::RowTag(kParameterRows, "Blck");
inline constexpr int32_t kColorIncludeSlider = tonal_dialog::RowTag(kParameterRows, "Colr");
inline constexpr int32_t kColorIncludeLabel = 4003;
inline constexpr int32_t kFromBrightnessSlider = tonal_dialog::RowTag(kParameterRows, "FrBR");
inline constexpr int32_t kToBrightnessSlider = tonal_dialog::RowTag(kParameterRows, "ToBR");
// The softness slider and its label are the shared brightness range's (tonal_dialog).
static_assert(tonal_dialog::RowTag(kParameterRows, "SofB") == tonal_dialog::kBrightnessSoftnessSlider);
inline constexpr int32_t kSwapBrightnessButton = 5012;
inline constexpr int32_t kResetButton = 900;
inline constexpr int32_t kDefaultColorInclude = 25;
// The hue range's ends as text-field swatches: each end's hue colour with its number.
inline constexpr int32_t kFromHueSwatch = 3309;
inline constexpr int32_t kToHueSwatch = 3310;

// A brightness slider's swatch: the slider's value as a grey, with its number.
constexpr int32_t BrightnessSwatchOf(int32_t slider) { return slider + tonal_dialog::kFieldOffset; }

// The lightness a hue swatch shows: the middle of the brightness range while it is on, else the
// hue's own.
int32_t HueSwatchLightness(bool useBrightnessRange, int32_t from, int32_t to, int32_t hue);

inline constexpr tonal_dialog::DialogLayout kLayout{
    .nib = "Umbrafix", .aboutName = "QL Umbrafix Plug-in 3.4", .alerts = tonal_dialog::kWhitesFirstAlerts,
    .fromHueSwatch = kFromHueSwatch, .toHueSwatch = kToHueSwatch, .swatchRedrawsPreview = false,
};

} // namespace umbrafix_dialog

class PUmbrafixController : public TonalControllerFor<umbrafix_dialog::kLayout, kParameterRows> {
public:
  void controlChanged(QObject* sender) override;

  void setColorSwatch(int32_t hue, int32_t swatchTag) override;
  void doInvertColorRange(QObject* sender) override;
  void updateColorSwatches();
  void updateBrightnessSwatch(int32_t sliderTag);
  void invertBrightness();
  void doUseBrightnessRange(bool on);
  // The grey (R + G + B) / 3 of the swatch's own colour in all three channels; one-channel images only.
  void setGreyMask(int32_t swatchTag);

private:
  void getOwnParameters(Parameters* p) override;
  void setOwnParameters(const Parameters& p) override;
  // Text on a swatch of this lightness: the control text colour on light ones, white on dark ones.
  void setSwatchTextFor(int32_t swatchTag, int32_t lightness);

  bool mis1Channel = false;
};
