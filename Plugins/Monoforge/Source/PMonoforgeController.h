// The Monoforge plug-in's dialog: the film and colour-filter tab, the print tab and the zones tab
// with a dropper per zone. The record names its fields its own way, so the controller moves them
// itself; the preview-click mapping comes from PTonalController.
#pragma once

#include <QPointF>

#include <array>
#include <cstdint>

#include "Plugins/Monoforge/Source/MonoforgeParameters.h"
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"

namespace monoforge_dialog {

inline constexpr int32_t kPreserveColoursCheckBox = 5000, kAddFilterCheckBox = 5001, kFilterPopup = 5003,
                         kFilmPopup = 5004, kPrintResetButton = 5005, kFilterSwatch = 5010;
inline constexpr int32_t kFilterColourSlider = 1004, kFilterColourLabel = 4004, kStrengthSlider = 1006,
                         kStrengthLabel = 4006;
inline constexpr int32_t kFirstSensitivitySlider = 1101, kSensitivityCount = 7;
inline constexpr int32_t kExposureSlider = 1201, kExposureField = 2201, kMultigradeSlider = 1202,
                         kMultigradeField = 2202;
inline constexpr int32_t kHighlightAlertCheckBox = 3201, kBlackAlertCheckBox = 3202, kBlackAlertSwatch = 3203,
                         kHighlightAlertSwatch = 3204;
inline constexpr int32_t kFieldOffset = 1000, kLabelOffset = 3000;
// The tab that shows no zones in the preview.
inline constexpr int32_t kNoZonesTab = 1;

// One zone's controls; the zone's number is its index + 1.
struct ZoneControls {
  int32_t use, dropper, showZone, showSwatch, pickSwatch, firstSlider, reset;
  int32_t kind;       // the dropper's cursor
  const char* cursor; // its picture, a bundle resource
};
inline constexpr std::array<ZoneControls, 3> kZones = {{
    {3301, 3303, 3304, 5021, 5011, 1303, 3305, 1, "EyeWhiteUpCursor.png"},
    {3311, 3313, 3314, 5022, 5012, 1313, 3315, 2, "EyeGreyUpCursor.png"},
    {3321, 3323, 3324, 5023, 5013, 1323, 3325, 0, "EyeDropperCursor.png"},
}};

// The swatch of a zone's grey v: 8-bit greys go to the host's 16-bit range, limited in double
// first so that no grey past the scale wraps in the conversion.
RGBColor ZoneSwatch(int32_t v, bool eightBit);

inline constexpr tonal_dialog::DialogLayout kLayout{
    .nib = "Monoforge", .aboutName = "QL Monoforge Plug-in 1.8", .alerts = {0, 0}, .alertSwatches = false,
    .graduated = false, .colorRange = false,
};

} // namespace monoforge_dialog

class PMonoforgeController : public PTonalController {
public:
  const tonal_dialog::DialogLayout& layout() const override { return monoforge_dialog::kLayout; }
  int32_t flags() override { return 1; }

  void awakeFromNib() override;
  void getParameters(Parameters* p) override;
  void setParameters(Parameters* p) override;
  void controlChanged(QObject* sender) override;
  // A tab change ends an active dropper before the base reads the controls.
  void tabView(QTabWidget* tabs, int selectedIndex) override;
  void proxyViewWasClicked(const Toolkit::Notification& notification) override;

  void doUseColorFilterPane(bool enable);
  void doUseFilmPane(bool enable);
  // Zone 1..3.
  void doUseZone(int32_t zone, bool enable);
  void doColorFilterPopup();
  void doAddFilter();
  void doFilmPresets();
  void doPrintReset();
  void doColorSwatch();
  void doZoneReset(int32_t zone);

  void doDropperClicked(int32_t kind);
  void turnOffDropper(int32_t buttonTag);
  void doProxyImageClicked(QPointF where, ZoneValue& zone, int32_t buttonTag);
  void setZoneColor(int32_t zone);

  int32_t proxyImageClicked() const { return mProxyImageClicked; }
  const ZoneValue& zoneValue(int32_t zone) const { return mZones[size_t(zone - 1)]; }

private:
  void dropperButtonChanged(int32_t zone);
  // A zone picked in this dialog and in use follows its pick: its grey is the centre the pass gives
  // the pick under the settings `p` now holds.
  void followPicks(Parameters* p);

  std::array<ZoneValue, 3> mZones{};
  std::array<bool, 3> mPicked{};
  int32_t mProxyImageClicked = 0;
  bool mIsCMYK = false;
};
