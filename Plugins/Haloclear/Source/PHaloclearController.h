// The Haloclear plug-in's dialog: a page per fringe definition, whose kind popup loads a preset
// and whose hue ends show their colour, and a page of tone weights.
#pragma once

#include "Plugins/Haloclear/Source/HaloclearParameters.h"
#include "PluginsCommon/Tonal/Dialog/PRowsController.h"

namespace haloclear_dialog {

// The tags of one definition's controls.
struct DefinitionTags {
  int32_t use, kind, from, to, fromSwatch, toSwatch, desaturate, killRed, killGreen, killBlue;
};
inline constexpr DefinitionTags kOne{3311, 3312, 1311, 1312, 3319, 3320, 1318, 1315, 1316, 1317};
inline constexpr DefinitionTags kTwo{3301, 3313, 1301, 1302, 3309, 3310, 1308, 1305, 1306, 1307};
inline constexpr int32_t kResetWeightsButton = 3205;

inline constexpr tonal_dialog::PlainDialogLayout kLayout{.nib = "Haloclear", .aboutName = "QL Haloclear Plug-in 1.3"};

} // namespace haloclear_dialog

class PHaloclearController : public RowsControllerFor<haloclear_dialog::kLayout, kParameterRows> {
public:
  void controlChanged(QObject* sender) override;

  // The kind's preset into the definition's desaturation, hue range and kills.
  void fringeKindChanged(const haloclear_dialog::DefinitionTags& definition, int32_t kind);
  // The swatch shows the hue's colour and number.
  void updateColorSwatch(int32_t hue, int32_t swatchTag);
  void doResetCorrection();

private:
  void setOwnParameters(const Parameters& p) override;
  void showSwatches(const haloclear_dialog::DefinitionTags& definition);
};
