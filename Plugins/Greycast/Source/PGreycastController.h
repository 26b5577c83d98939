// The Greycast plug-in's dialog: the controls every method shares, one pane per method group shown
// for the current method, the filter colour of methods 0..4 computed from the scan and the sliders,
// and the picks in the preview (grey points, the colour to change, the read-out point). The
// dropper's point mapping, the histogram pane and the read-out come from PTonalController.
#pragma once

#include <QPointF>
#include <QWidget>

#include <array>
#include <cstdint>
#include <span>

#include "Plugins/Greycast/Source/GreycastParameters.h"
#include "Plugins/Greycast/Source/GreycastStatistics.h"
#include "PluginsCommon/Tonal/Dialog/PTonalController.h"

namespace greycast_dialog {

inline constexpr int32_t kMethodPopup = 900;
inline constexpr int32_t kExposureSlider = 1001, kExposureField = 2001, kOffsetSlider = 1002, kBlackpointSlider = 1003;
inline constexpr int32_t kResetExposureButton = 3199, kAutoExposureCheckBox = 3200;
inline constexpr int32_t kWhitesAlertCheckBox = 3201, kBlacksAlertCheckBox = 3202;
inline constexpr int32_t kLightsSlider = 1202, kMidtonesSlider = 1203, kDarksSlider = 1204;
// The adjust-filter-colour pane.
inline constexpr int32_t kOrangeCyanSlider = 1502, kYellowBlueSlider = 1503, kGreenMagentaSlider = 1504;
inline constexpr int32_t kStrengthSlider = 1505, kStrengthField = 2505, kStrengthLabel = 4505;
inline constexpr int32_t kFilterColorSwatch = 5201, kResetFilterColorButton = 5200;
// The correction-filter pane.
inline constexpr int32_t kWrattenOrangeCyanSlider = 1302, kWrattenYellowBlueSlider = 1303,
                         kWrattenGreenMagentaSlider = 1304, kWrattenSlider = 1305, kWrattenText = 3320,
                         kWrattenSwatch = 3321, kResetWrattenButton = 3997;
// The brightness-range pane.
inline constexpr int32_t kUseRangeCheckBox = 3280, kDarkLimitSlider = 1490, kLightLimitSlider = 1491,
                         kTargetSlider = 1492, kSoftnessSlider = 1493, kFirstRangeLabel = 4490,
                         kMaskCheckBox = 3281, kMaskSwatch = 3282;
// The pick-a-colour pane.
inline constexpr int32_t kChangeToSwatch = 3310, kPickedSwatch = 3311, kPickColorButton = 3312,
                         kCopyColorButton = 3313, kChangeToCheckBox = 3314;

// One grey pick pane (or the pick-a-colour pane): its controls in pick order.
struct PickGroup {
  int32_t method;
  int32_t count;
  std::array<int32_t, 6> buttons;
  std::array<int32_t, 6> swatches;
  std::array<int32_t, 6> uses;
  std::array<int32_t, 6> cursors; // 10 dropper, 11 white point, 12 grey point
  int32_t largePicks;             // 0: always one pixel
  int32_t firstAdjustSlider;      // 0: none
  int32_t firstPick;              // index of the first pick's position, 0..5
  int32_t reset;                  // 0: none
};

// Methods 4..9. The four-greys panes' resets have tags of their own: their large-picks check boxes
// keep 5080 and 5100.
inline constexpr PickGroup kPickGroups[] = {
    {4, 1, {3312}, {3311}, {3314}, {12}, 0, 0, 2, 0},
    {5, 3, {5005, 5006, 5007}, {5008, 5009, 5010}, {5002, 5003, 5004}, {11, 12, 10}, 5001, 1601, 0, 5000},
    {6, 3, {5055, 5056, 5057}, {5058, 5059, 5060}, {5052, 5053, 5054}, {11, 12, 10}, 5051, 1610, 0, 5050},
    {7, 4, {5085, 5086, 5087, 5088}, {5089, 5090, 5091, 5092}, {5081, 5082, 5083, 5084}, {11, 12, 12, 10}, 5080,
     1620, 0, 5093},
    {8, 4, {5105, 5106, 5107, 5108}, {5109, 5110, 5111, 5112}, {5101, 5102, 5103, 5104}, {11, 12, 12, 10}, 5100,
     1630, 0, 5113},
    {9, 6, {5160, 5161, 5162, 5163, 5164, 5165}, {5170, 5171, 5172, 5173, 5174, 5175},
     {5151, 5152, 5153, 5154, 5155, 5156}, {11, 12, 12, 12, 12, 10}, 5150, 1640, 0, 5180},
};

// The group of a method, or null for 0..3.
const PickGroup* PickGroupOf(int32_t method);

// The name of the correction filter of a filter number.
const char* WrattenName(int32_t number);

// The filter colour of methods 0..3 at the preview's depth: `sixteen` for a 16-bit preview. The
// sliders are the method's pane's; W the filter number (method 3).
struct FilterColourInputs {
  int32_t method;
  int32_t orangeCyan, yellowBlue, greenMagenta;
  int32_t strength;
  int32_t wratten;
  ImageStatistics stats;
  bool sixteen;
};
RGBColor AutomaticFilterColour(const FilterColourInputs& in);

// The filter colour of the pick-a-colour method; the picked and change-to colours count only with
// `changeTo`.
RGBColor PickedFilterColour(int32_t orangeCyan, int32_t yellowBlue, int32_t greenMagenta, bool changeTo,
                            RGBColor picked, RGBColor changeToColour, bool sixteen);

// The yellow-blue and green-magenta values that give a chosen filter colour.
struct FilterSliders {
  int32_t yellowBlue;
  int32_t greenMagenta;
};
FilterSliders SlidersOfFilterColour(RGBColor colour);

inline constexpr tonal_dialog::DialogLayout kLayout{
    .nib = "Greycast", .aboutName = "QL Greycast Plug-in 6.4", .alerts = tonal_dialog::kWhitesFirstAlerts,
    .graduated = false, .colorRange = false,
};

} // namespace greycast_dialog

class PGreycastController : public PTonalController {
public:
  const tonal_dialog::DialogLayout& layout() const override { return greycast_dialog::kLayout; }

  void awakeFromNib() override;
  void controlChanged(QObject* sender) override;
  void setParameters(Parameters* p) override;
  void getParameters(Parameters* p) override;
  // The scan before the first preview, and its figures in every preview.
  void startUp(Parameters* params, ImageStatistics* statistics) override;
  void updateProxyItem(const Parameters* params, bool doTransform) override;
  using PGUIControllerC::updateProxyItem;
  void setImageStatistics(const ImageStatistics& statistics);
  const ImageStatistics& imageStatistics() const { return mStats; }
  // A right click in the preview changes nothing here.
  void doRightClickInProxy(const Toolkit::Notification&) override {}
  void proxyViewWasClicked(const Toolkit::Notification& notification) override;

  void setupControls();
  void doMethodChanged();
  void doFilterColorSliderChanged();
  void doEnableDisableControls();
  // The brightness range of this dialog's own sliders (in place of the shared ones).
  void doUseBrightnessRange(QObject* sender);
  void doMaskOutOfRange();
  void doBrightnessDarkLimit();
  void doBrightnessLightLimit();
  void doBrightnessTarget();
  void setupBrightnessRangeSliders(int32_t dark, int32_t light, int32_t target);
  void doWrattenNumber();
  void doResetExposure();
  void doResetCorrection() override;
  void doResetWratten();
  void doResetFilterColor();
  void doResetGreys(const greycast_dialog::PickGroup& group);
  void doCopySwatchColor();
  void doAdjustFilterColorSwatch(int32_t swatch, int32_t yellowBlueSlider, int32_t greenMagentaSlider);

  void autoAdjust(int32_t method);
  void colorPickerAdjust();

  // Every listed button but `keep` off; the dropper too unless it is `keep`.
  void turnOffToggles(std::span<const int32_t> buttons, int32_t keep);
  void armPick(int32_t cursor);
  // Completes a pick: the image point under `point` into (outX, outY), the colour found there
  // into the swatch, the use check box on.
  void doProxyImageClicked(int32_t button, int32_t swatch, int32_t checkBox, int32_t largePicks, QPointF point,
                           int32_t& outX, int32_t& outY);

  QWidget* pane(int32_t method) const { return method >= 0 && method < 10 ? mPaneList[method] : nullptr; }
  QWidget* secondPane(int32_t method) const { return method >= 0 && method < 10 ? mSecondPaneList[method] : nullptr; }
  int32_t proxyImageClicked() const { return mProxyImageClicked; }
  const std::array<int32_t, 12>& pickPositions() const { return mPicks; }

private:
  void moveBrightnessRange(brightness_range::Sliders (*rule)(brightness_range::Sliders));
  int32_t method() { return getControlValue(greycast_dialog::kMethodPopup); }

  std::array<QWidget*, 10> mPaneList{};
  std::array<QWidget*, 10> mSecondPaneList{};
  ImageStatistics mStats{};
  int32_t mProxyImageClicked = 0;
  std::array<int32_t, 12> mPicks{}; // column and row of picks 1..6
};
