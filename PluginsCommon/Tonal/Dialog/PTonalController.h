// The dialog-controller methods the tonal and colour filters share: the dropper that picks a
// preview point, the mapping of a preview click to an image point, the colour-range mask, swap and
// hue swatches, and the histogram and read-out pane. A filter's controller derives from this class
// and hands over its own Parameters record; only the fields' places in that record differ.
#pragma once

#include <QComboBox>
#include <QPointF>

#include <cstdint>
#include <optional>
#include <initializer_list>
#include <utility>

#include "PluginsCommon/Cocoa/PGUIControllerC.h"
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

// The three sliders of a brightness range; the target's tag differs between dialogs.
struct BrightnessRangeSliders {
  int32_t dark;
  int32_t light;
  int32_t target;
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
};

template <class P>
HistogramPaneSettings HistogramPaneSettingsOf(const P& p) {
  return {p.antiPosterize, p.histogramChannel, p.histogramScale, p.isRGB != 0, p.isCMYK != 0, p.isLab != 0,
          p.isGreyLike != 0};
}

} // namespace tonal_dialog


class PTonalController : public PGUIControllerC {
public:
  // Also makes the preview report right clicks and pointer movement (the read-out follows it).
  bool init() override;
  // Takes the pane's three menus from the layout.
  void awakeFromNib() override;

  // ---- Dropper and preview click
  void doDropperClicked();
  void updateDropper(int32_t ignored);
  void resetDropper();
  void proxyViewWasClicked(const Toolkit::Notification& notification) override;
  void doProxyImageClicked(QPointF point, int32_t dropperTag, int32_t& outX, int32_t& outY);

  // ---- Colour range
  // The mask is offered while the colour range, or a brightness range where the dialog has one, is on.
  void doMaskOutOfRange();
  void doInvertColorRange(QObject* sender) override;
  // The hue swatch's colour for a slider value: the fixed-level circle unless the filter shows
  // another form.
  virtual RGBColor hueSwatchColor(int32_t value) const;
  // The swatch text field gets the colour and the value; a filter with another kind of swatch draws
  // its own. updateColorSwatch redraws through it.
  virtual void setColorSwatch(int32_t value, int32_t swatchTag);
  void updateColorSwatch(int32_t value, int32_t swatchTag);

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
  virtual tonal_dialog::BrightnessRangeSliders brightnessRangeSliders() const { return {}; }

protected:

  template <class P>
  void getDropper(P* p) const {
    p->dropper = dropper;
  }

private:
  void moveBrightnessRange(brightness_range::Sliders (*rule)(brightness_range::Sliders));
  void showReadoutFields(bool all);
  void setReadoutLabels(std::initializer_list<std::pair<int32_t, const char*>> labels);
  void setHistogramMenu(QComboBox* menu, int32_t selected);

  QComboBox* mRGBMenu = nullptr;
  QComboBox* mCMYKMenu = nullptr;
  QComboBox* mSingleChannelMenu = nullptr;
};
