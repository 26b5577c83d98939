// The Skywash plug-in's dialog: the two colour groups, each an optional base colour moved by two
// offsets into the adjusted colour the pass applies, the complement buttons and the resets. The
// record's plain fields, the dropper, the zone reset and the pane come from PTonalController.
#pragma once

#include "Plugins/Skywash/Source/SkywashColourModel.h"
#include "Plugins/Skywash/Source/SkywashParameters.h"
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"

namespace skywash_dialog {

inline constexpr int32_t kResetAllButton = 900;

// One colour group's controls.
struct ColourGroup {
  int32_t useBox, baseBox, baseSwatch, adjustedSwatch, yellowSlider, blueGreenSlider, groupLabel, complementButton,
      resetButton;
};
inline constexpr ColourGroup kColourOne{5102, 5103, 3309, 3310, 1001, 1002, 4003, 901, 902};
inline constexpr ColourGroup kColourTwo{5104, 5105, 3311, 3312, 1004, 1005, 4006, 903, 904};
inline constexpr int32_t kLabelOffset = 3000; // a slider's label

inline constexpr tonal_dialog::DialogLayout kLayout{
    .nib = "Skywash", .aboutName = "QL Skywash Plug-in 1.6", .alerts = {.blacks = -1, .whites = -1},
    .alertSwatches = false, .graduated = false, .colorRange = false,
};

} // namespace skywash_dialog

class PSkywashController : public TonalControllerFor<skywash_dialog::kLayout, kParameterRows> {
public:
  void controlChanged(QObject* sender) override;

  // The adjusted swatches from the base colours and offsets.
  void colorPickerColorChanged();
  void doUseColorOne() { doUseColor(skywash_dialog::kColourOne); }
  void doUseColorTwo() { doUseColor(skywash_dialog::kColourTwo); }
  // Direction, midpoint and contrast to 0, and both groups' offsets.
  void doResetAll();
  void doResetColorOne() { doResetColor(skywash_dialog::kColourOne); }
  void doResetColorTwo() { doResetColor(skywash_dialog::kColourTwo); }
  // Colour one becomes the complement of colour two (in double precision), and the reverse.
  void doComplementColorOne();
  void doComplementColorTwo();

private:
  void getOwnParameters(Parameters* p) override;
  void setOwnParameters(const Parameters& p) override;

  skywash::Rgb8 swatchColour(int32_t tag);
  void showAdjusted(const skywash_dialog::ColourGroup& g);
  void doUseColor(const skywash_dialog::ColourGroup& g);
  void doResetColor(const skywash_dialog::ColourGroup& g);
  void complement(const skywash_dialog::ColourGroup& from, const skywash_dialog::ColourGroup& to,
                  skywash::Precision precision);
};
