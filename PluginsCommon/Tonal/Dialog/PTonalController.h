// The dialog-controller methods the tonal and colour filters share: the dropper that picks a
// preview point, the mapping of a preview click to an image point, the clipping alerts, the
// graduated effect, the colour range with its mask, swap and hue swatches, the brightness range,
// the zone sliders, and the histogram and read-out pane. A filter's controller derives from this
// class, names what its dialog holds in a DialogLayout, and writes only its own controls' rules.
#pragma once

#include <QComboBox>
#include <QPointF>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <initializer_list>
#include <utility>

#include "PluginsCommon/Cocoa/ControlValues.h"
#include "PluginsCommon/Cocoa/PGUIControllerC.h"
#include "PluginsCommon/ParameterRowsDialog.h"
#include "PluginsCommon/Tonal/BrightnessRange.h"
#include "PluginsCommon/Tonal/DropperPoint.h"
#include "PluginsCommon/Tonal/HueColor.h"

namespace tonal_dialog {

inline constexpr int32_t kDropperButton = 3402;
inline constexpr int32_t kHistogramPopup = 3401;
inline constexpr int32_t kAntiPosterizeSlider = 1401;
inline constexpr int32_t kHistogramScale = 1402;
inline constexpr int32_t kColorRangeCheckBox = 3301;
inline constexpr int32_t kMaskCheckBox = 3304;
inline constexpr int32_t kMaskSwatch = 3305;
inline constexpr int32_t kFromColorSlider = 1301;
inline constexpr int32_t kToColorSlider = 1302;
inline constexpr int32_t kFromColorSwatch = 2301;
inline constexpr int32_t kToColorSwatch = 2302;
inline constexpr int32_t kFirstReadoutField = 3404;
inline constexpr int32_t kLastReadoutField = 3415;
inline constexpr int32_t kSideBySidePreview = 4;
inline constexpr int32_t kBrightnessRangeCheckBox = 5001;
inline constexpr int32_t kFieldOffset = 1000; // a slider's number field
inline constexpr int32_t kBlacksAlertSwatch = 3203;
inline constexpr int32_t kWhitesAlertSwatch = 3204;
inline constexpr int32_t kFirstZoneSlider = 1201; // then the four darker zones
inline constexpr int32_t kZoneCount = 5;
inline constexpr int32_t kResetZonesButton = 3205;
inline constexpr int32_t kGraduatedCheckBox = 3101;
inline constexpr int32_t kDirectionSlider = 1101;
inline constexpr int32_t kMidpointSlider = 1102;
inline constexpr int32_t kShowDirectionCheckBox = 3102;
inline constexpr int32_t kPhotoModeCheckBox = 3103;
inline constexpr int32_t kSoftnessSlider = 1303;
inline constexpr int32_t kRangeHintLabel = 3303;
inline constexpr int32_t kFromColorLabel = 3306; // then the to-colour and softness labels
inline constexpr int32_t kSwapRangeButton = 3311;
inline constexpr int32_t kAllHuesButton = 3302;
inline constexpr int32_t kDarkLimitSlider = 1350;
inline constexpr int32_t kLightLimitSlider = 1351;
inline constexpr int32_t kDarkLimitLabel = 4100;
inline constexpr int32_t kLightLimitLabel = 4101;
inline constexpr int32_t kTargetLabel = 4103;
inline constexpr int32_t kBrightnessRangeHint = 5002;
inline constexpr int32_t kBrightnessSoftnessSlider = 1352;
inline constexpr int32_t kBrightnessSoftnessLabel = 4102;

// The parameter row of a plain control, found by the row's key, so that a dialog's name for a
// plain control states no tag or default a second time. An unknown key does not compile.
consteval const ParamRow& ShownRow(std::span<const ParamRow> rows, std::string_view key) {
  for (const ParamRow& row : rows) {
    if (std::string_view(row.key) == key && row.tag != 0) return row;
  }
  throw "no parameter row with this key shows a control";
}
consteval int32_t RowTag(std::span<const ParamRow> rows, std::string_view key) { return ShownRow(rows, key).tag; }
// The value a reset puts back.
consteval int32_t RowDefault(std::span<const ParamRow> rows, std::string_view key) {
  return ShownRow(rows, key).value;
}

// The three sliders of a brightness range; the target's tag differs between dialogs.
struct BrightnessRangeSliders {
  int32_t dark;
  int32_t light;
  int32_t target;
};

// A stored range on its three sliders as they show it (the target kept between the limits).
void ShowBrightnessRange(PGUIControllerC& dialog, const BrightnessRangeSliders& tags, int32_t dark, int32_t light,
                         int32_t target);
// After one of the three sliders moved, the others follow `rule`; only those that change are set.
void MoveBrightnessRange(PGUIControllerC& dialog, const BrightnessRangeSliders& tags,
                         brightness_range::Sliders (*rule)(brightness_range::Sliders));

// The clipping alerts' check boxes: dialogs list the two in either order.
struct AlertCheckBoxes {
  int32_t blacks;
  int32_t whites;
};
inline constexpr AlertCheckBoxes kWhitesFirstAlerts{.blacks = 3202, .whites = 3201};
inline constexpr AlertCheckBoxes kBlacksFirstAlerts{.blacks = 3201, .whites = 3202};

// Where a filter's dialog differs in the panes the tonal filters share.
struct DialogLayout {
  const char* nib;
  const char* aboutName;
  AlertCheckBoxes alerts;                // {0, 0} in a dialog without alerts
  bool alertSwatches = true;            // each alert paints the colour of its swatch
  bool graduated = true;                // the graduated-effect tab
  bool colorRange = true;               // the colour range with its mask
  int32_t fromHueSwatch = kFromColorSwatch;
  int32_t toHueSwatch = kToColorSwatch;
  bool rangeSwitchesHueSwatches = true; // the range's check box enables the hue swatches too
  bool swatchRedrawsPreview = true;     // a hue swatch's update also redraws the preview
  int32_t brightnessTargetSlider = 0;   // 0 in a dialog without a brightness range
  int32_t wholeRangeButton = 0;         // a brightness-range button the range's check box enables
  bool allHuesButton = false;           // the hue range has a button that opens it to the whole circle
  bool brightnessSoftness = false;      // the brightness range's softness slider, kBrightnessSoftnessSlider
  bool readoutDifferences = true;       // the read-out shows the before-after differences (3404..3407)
};

// A checkbox's value as a record's flag: IsOn only when ticked, IsSet also when mixed (-1).
inline Boolean IsOn(int32_t value) { return Boolean(value == 1); }
inline Boolean IsSet(int32_t value) { return Boolean(value != 0); }

// What the pane shows, from a filter's Parameters.
struct HistogramPaneSettings {
  std::optional<int32_t> antiPosterize; // absent in a dialog without the anti-posterize slider
  int32_t histogramChannel;
  int32_t histogramScale;
  bool isRGB;
  bool isCMYK;
  bool isLab;
  bool isGreyLike;
  bool hasHistogram = true; // false: a pane with the read-out only
};

template <class P>
HistogramPaneSettings HistogramPaneSettingsOf(const P& p) {
  std::optional<int32_t> antiPosterize;
  if constexpr (requires { p.antiPosterize; }) antiPosterize = p.antiPosterize;
  if constexpr (requires { p.histogramChannel; })
    return {antiPosterize, p.histogramChannel, p.histogramScale, p.isRGB != 0, p.isCMYK != 0, p.isLab != 0,
            p.isGreyLike != 0};
  else
    return {antiPosterize, 0, 0, p.isRGB != 0, p.isCMYK != 0, p.isLab != 0, p.isGreyLike != 0, false};
}

} // namespace tonal_dialog


class PTonalController : public PGUIControllerC {
public:
  // What the filter's dialog holds; the names, alerts and panes below follow it.
  virtual const tonal_dialog::DialogLayout& layout() const = 0;
  QString nibName() override;
  QString pluginAboutName() override;
  int32_t flags() override;
  // The shared panes' controls; a filter answers its own first and then calls this.
  void controlChanged(QObject* sender) override;

  // Also makes the preview report right clicks and pointer movement (the read-out follows it).
  bool init() override;
  // Takes the pane's three menus from the layout.
  void awakeFromNib() override;

  // ---- Dropper and preview click
  void doDropperClicked();
  // The button's action form: the sender is not used, so any dialog with the dropper button carries it.
  void doDropperClicked(QObject* sender);
  void updateDropper(int32_t ignored);
  void resetDropper();
  void proxyViewWasClicked(const Toolkit::Notification& notification) override;
  void doProxyImageClicked(QPointF point, int32_t dropperTag, int32_t& outX, int32_t& outY);

  // ---- Colour range
  // The mask is offered while the colour range, or a brightness range where the dialog has one, is on.
  void doMaskOutOfRange();
  void doUseColorRange(QObject* sender) override;
  // The hue swatches follow the sliders while the range is on.
  virtual void doColorRange();
  void doInvertColorRange(QObject* sender) override;
  // The range over the whole hue circle, as far as the sliders reach.
  void doAllColorRange();
  // The hue swatch's colour for a slider value: the fixed-level circle unless the filter shows
  // another form.
  virtual RGBColor hueSwatchColor(int32_t value) const;
  // The swatch text field gets the colour and the value; a filter with another kind of swatch draws
  // its own. updateColorSwatch draws through it, and redraws the preview where the layout says so.
  virtual void setColorSwatch(int32_t value, int32_t swatchTag);
  void updateColorSwatch(int32_t value, int32_t swatchTag);

  // The zone sliders back to neutral; a dialog whose zone button resets other sliders overrides it.
  virtual void doResetCorrection();
  // `count` sliders from `first` on, each with its field, to `value`: the bodies the filters'
  // doResetCorrection give (five zones to 0 or to 100 %, three weights to 100 %).
  void resetZoneSliders(int32_t first, int32_t count, int32_t value);

  // ---- Histogram and read-out pane
  void setParametersHistogram(const tonal_dialog::HistogramPaneSettings& settings);

  // The pane popup's item lists; the layout owns them.
  QComboBox* rgbMenu() const { return mRGBMenu; }
  void setRgbMenu(QComboBox* menu) { mRGBMenu = menu; }
  QComboBox* cmykMenu() const { return mCMYKMenu; }
  void setCmykMenu(QComboBox* menu) { mCMYKMenu = menu; }
  QComboBox* singleChannelMenu() const { return mSingleChannelMenu; }
  void setSingleChannelMenu(QComboBox* menu) { mSingleChannelMenu = menu; }

  // The picked image column and row, whether a point was picked, whether it is shown.
  DropperPoint dropper = {};

  // ---- Brightness range, in a dialog that has one
  // The sliders as first shown for stored values, the target between the limits.
  void setupBrightnessRangeSliders(int32_t dark, int32_t light, int32_t target);
  // After one slider moved, the order kept; only the sliders the rule moved are written, so that
  // a field being typed into is left alone.
  void doBrightnessDarkLimit();
  void doBrightnessLightLimit();
  void doBrightnessTarget();
  void doUseBrightnessRange(QObject* sender);

protected:
  // The record's fields every tonal dialog shows the same way, to and from the controls: the plain
  // rows, the preview and estimate switches, the alert and mask swatches, the tab and the dropper.
  template <class P>
  void getTonalParameters(P* p, std::span<const ParamRow> rows) {
    using namespace tonal_dialog;
    GetPlainControls(*this, rows, p);
    if (previewPopup()) p->previewMode = ControlValue::Int(previewPopup());
    if (updatingCB()) p->liveUpdate = IsSet(ControlValue::Int(updatingCB()));
    if (estimateCB()) p->estimateTime = IsOn(ControlValue::Int(estimateCB()));
    if constexpr (requires { p->blacksAlertColor; }) {
      p->blacksAlertColor = getSwatchColorPS(kBlacksAlertSwatch);
      p->whitesAlertColor = getSwatchColorPS(kWhitesAlertSwatch);
    }
    if constexpr (requires { p->maskColor; }) p->maskColor = getSwatchColorPS(kMaskSwatch);
    if constexpr (requires { p->tabIndex; }) {
      if (tabView1()) p->tabIndex = tabView1()->currentIndex();
    }
    getDropper(p);
  }

  template <class P>
  void setTonalParameters(const P* p, std::span<const ParamRow> rows) {
    using namespace tonal_dialog;
    SetPlainControls(*this, rows, p);
    if (previewPopup()) ControlValue::SetInt(previewPopup(), p->previewMode);
    if (updatingCB()) ControlValue::SetInt(updatingCB(), p->liveUpdate);
    if (estimateCB()) ControlValue::SetInt(estimateCB(), p->estimateTime);
    if constexpr (requires { p->blacksAlertColor; }) {
      setSwatchColorPS(kBlacksAlertSwatch, p->blacksAlertColor);
      setSwatchColorPS(kWhitesAlertSwatch, p->whitesAlertColor);
    }
    if (layout().alertSwatches) {
      enableDisableColorSwatch(layout().alerts.blacks, kBlacksAlertSwatch);
      enableDisableColorSwatch(layout().alerts.whites, kWhitesAlertSwatch);
    }
    if constexpr (requires { p->maskColor; }) setSwatchColorPS(kMaskSwatch, p->maskColor);
  }

  // Last in setParameters, once the values are in: the pane, the tab, and each shared pane's
  // controls enabled as its switch stands.
  template <class P>
  void showTonalPanes(const P* p) {
    setParametersHistogram(tonal_dialog::HistogramPaneSettingsOf(*p));
    if constexpr (requires { p->tabIndex; }) {
      if (tabView1()) tabView1()->setCurrentIndex(p->tabIndex);
    }
    showPanesEnabled();
  }

  template <class P>
  void getDropper(P* p) const {
    p->dropper = dropper;
  }

private:
  void showPanesEnabled();
  bool hasBrightnessRange() const { return layout().brightnessTargetSlider != 0; }
  tonal_dialog::BrightnessRangeSliders brightnessRange() const {
    return {tonal_dialog::kDarkLimitSlider, tonal_dialog::kLightLimitSlider, layout().brightnessTargetSlider};
  }
  void moveBrightnessRange(brightness_range::Sliders (*rule)(brightness_range::Sliders));
  void showReadoutFields(bool all);
  void setReadoutLabels(std::initializer_list<std::pair<int32_t, const char*>> labels);
  void setHistogramMenu(QComboBox* menu, int32_t selected);

  QComboBox* mRGBMenu = nullptr;
  QComboBox* mCMYKMenu = nullptr;
  QComboBox* mSingleChannelMenu = nullptr;
};

// A filter's controller from its dialog layout and parameter rows: the record moves to and from the
// controls here, with drawing off throughout so that no half-set state redraws the preview; the
// filter writes only the fields and rules that are its own.
template <const tonal_dialog::DialogLayout& Layout, const auto& Rows, class Base = PTonalController>
class TonalControllerFor : public Base {
public:
  const tonal_dialog::DialogLayout& layout() const final { return Layout; }

  void getParameters(Parameters* p) override {
    this->getTonalParameters(p, Rows);
    this->getOwnParameters(p);
  }

  void setParameters(Parameters* p) override {
    this->setDrawing(false);
    this->setTonalParameters(p, Rows);
    this->setOwnParameters(*p);
    this->showTonalPanes(p);
    this->setDrawing(true);
  }

protected:
  virtual void getOwnParameters(Parameters*) {}
  // Between the shared fields and the panes' enabling.
  virtual void setOwnParameters(const Parameters&) {}
};
