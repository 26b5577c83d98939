// The Saturation dialog in-process, through the host's session: the start selector opens the real
// layout, and each test drives the controller from inside its modal loop.
#include <QAbstractButton>
#include <QComboBox>
#include <QSlider>

#include <gtest/gtest.h>

#include "PluginsCommon/PluginGlobals.h"
#include "Plugins/Saturation/Source/PSaturationController.h"
#include "Host/ImageFile.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/Cocoa/tests/Readability.h"

namespace {

using namespace saturation_dialog;
using namespace tonal_dialog;
using namespace testkit;

// The base class gets the plug-in's name, and its Run opens the dialog and passes the live
// controller to the test's callback.
class SaturationDialog : public ControllerDialog<PSaturationController> {
protected:
  SaturationDialog() : ControllerDialog("Saturation") {}
};

// The test values differ from one another, so two fields whose controls were swapped cannot pass
// unnoticed. A new entry should keep that property.
const IntCase<Parameters> kIntFields[] = {
    {"saturate", &Parameters::saturate, -35},       {"saturationMode", &Parameters::saturationMode, 1},
    {"chromaThreshold", &Parameters::chromaThreshold, 30}, {"softColor", &Parameters::softColor, 150},
    {"magenta", &Parameters::magenta, -10},         {"red", &Parameters::red, 20},
    {"orange", &Parameters::orange, -30},           {"yellow", &Parameters::yellow, 40},
    {"green", &Parameters::green, -50},             {"cyan", &Parameters::cyan, 60},
    {"blue", &Parameters::blue, -70},               {"highlights", &Parameters::highlights, 10},
    {"blacks", &Parameters::blacks, 50},
};
const FlagCase<Parameters> kFlags[] = {
    {"photographic", &Parameters::photographic}, {"enhanceColor", &Parameters::enhanceColor}};
const ColourCase<Parameters> kColours[] = {{&Parameters::maskColor, {8224, 25700, 0}}};
// This filter's own fields are joined with the shared colour-range and pane fields, so one Set and
// one ExpectCarried cover both groups.
const CarriedFields<Parameters> kFields{{kIntFields, kColourRangeAndPaneInts<Parameters>},
                                        {kFlags, kColourFlags<Parameters>},
                                        kColours};

// The values go from p into the controls and come back into q. Because q starts zeroed, a field
// that getParameters forgets to write reads as 0 and differs from its non-zero test value.
TEST_F(SaturationDialog, SetThenGetRoundTripsEveryField) {
  Run([](PSaturationController& c) {
    Parameters p = *gParams;
    kFields.Set(p);
    // The dropper is a member of the controller rather than one of the table's fields, so it is
    // set and checked by hand. The setParameters call that follows must not lose it.
    c.dropper = {11, 22, 1, 1};
    c.setParameters(&p);
    Parameters q{};
    c.getParameters(&q);
    kFields.ExpectCarried(q, p);
    EXPECT_EQ(q.dropper.x, 11);
    EXPECT_EQ(q.dropper.shown, 1);
    // A slider's text field has the slider's tag plus 1000, so slider 1201 is compared with field
    // 2201. This works only for sliders whose field shows the same whole number.
    for (int32_t tag : {1201, 1202, 1203, 1204, 1205, 1352, 1303}) EXPECT_EQ(Text(c, tag + 1000).toInt(), c.getControlValue(tag)) << tag;
    EXPECT_EQ(Text(c, kFromColorSwatch), QStringLiteral("40"));
    EXPECT_EQ(Text(c, kToColorSwatch), QStringLiteral("200"));
    // The callback runs inside the dialog's modal loop, so each test has to end by closing the
    // dialog.
    Cancel(c);
  });
}

// Choosing a mode must update the slider, its text field and its label together. Modes 0 and 1
// compare the pixel's chroma with the threshold; modes 2 and 3 do without it.
TEST_F(SaturationDialog, ModePopupEnablesTheChromaThresholdForTheChromaModesOnly) {
  Run([](PSaturationController& c) {
    auto* popup = Control<QComboBox>(c, kModePopup);
    ShowPageOf(c, popup);
    for (const auto& [mode, enabled] : {std::pair{0, true}, std::pair{1, true}, std::pair{2, false}, std::pair{3, false}}) {
      ChooseItem(c, popup, mode);
      EXPECT_EQ(Enabled(c, kChromaThresholdSlider), enabled) << mode;
      EXPECT_EQ(Enabled(c, kChromaThresholdSlider + kFieldOffset), enabled) << mode;
      EXPECT_EQ(Enabled(c, kChromaThresholdLabel), enabled) << mode;
      // The choice has to reach gParams at once, while the dialog is still open, not only when it
      // is confirmed.
      EXPECT_EQ(gParams->saturationMode, mode);
    }
    Cancel(c);
  });
}

TEST_F(SaturationDialog, ResetsRestoreNeutralValues) {
  Run([](PSaturationController& c) {
    // 42 is neither of the two neutral values, 0 for the amounts and 100 for the zones, so a
    // slider that a reset misses stands out. Tags 1003 to 1009 are the seven per-hue amounts.
    for (int32_t tag = 1002; tag <= 1009; ++tag) c.setSliderAndText(tag, 42);
    for (int32_t tag = 1201; tag <= 1205; ++tag) c.setSliderAndText(tag, 42);
    Control<QAbstractButton>(c, kResetSaturationButton)->click();
    EXPECT_EQ(c.getControlValue(kSaturateSlider), 0);
    EXPECT_EQ(c.getControlValue(1003), 42) << "the per-hue amounts have their own reset";
    Control<QAbstractButton>(c, kResetColorsButton)->click();
    for (int32_t tag = 1003; tag <= 1009; ++tag) EXPECT_EQ(c.getControlValue(tag), 0) << tag;
    Control<QAbstractButton>(c, kResetZonesButton)->click();
    // A zone is neutral at 100, not 0. The text is checked as well as the slider, since a reset
    // that moved only the slider would leave a stale number on screen.
    for (int32_t tag = 1201; tag <= 1205; ++tag) {
      EXPECT_EQ(c.getControlValue(tag), 100) << tag;
      EXPECT_EQ(Text(c, tag + 1000), QStringLiteral("100")) << tag;
    }
    // Reading gParams shows that the click also stored the new values, not just that the controls
    // moved.
    EXPECT_EQ(gParams->blacks, 100);
    Cancel(c);
  });
}

TEST_F(SaturationDialog, InvertSwapsTheHuesAndTheirSwatches) {
  Run([](PSaturationController& c) {
    Parameters p = *gParams;
    p.useColorRange = 1;
    p.fromColor = 40;
    p.toColor = 200;
    c.setParameters(&p);
    // Both colours are taken before the click, because the swap overwrites the swatches they are
    // read from.
    const RGBColor from = c.getTextFieldSwatchColorPS(kFromColorSwatch), to = c.getTextFieldSwatchColorPS(kToColorSwatch);
    // This ties the first swatch to hue 40. Without it, swatches that were wrong from the start
    // could still pass the exchange checks below.
    EXPECT_TRUE(from == CalculateColor(40, 0, 255));
    Control<QAbstractButton>(c, kSwapRangeButton)->click();
    EXPECT_EQ(c.getControlValue(kFromColorSlider), 200);
    EXPECT_EQ(c.getControlValue(kToColorSlider), 40);
    EXPECT_TRUE(c.getTextFieldSwatchColorPS(kFromColorSwatch) == to);
    EXPECT_TRUE(c.getTextFieldSwatchColorPS(kToColorSwatch) == from);
    EXPECT_EQ(Text(c, kFromColorSwatch), QStringLiteral("200"));
    EXPECT_EQ(gParams->fromColor, 200);
    Cancel(c);
  });
}

TEST_F(SaturationDialog, BrightnessRangeKeepsItsOrderAndEnablesItsSoftness) {
  Run([](PSaturationController& c) {
    // Setting the value is followed by an explicit controlChanged, the handler in which the
    // controller adjusts the dependent controls. Without that call the limits would not push one
    // another.
    auto set = [&](int32_t tag, int32_t value) {
      c.setSliderAndText(tag, value);
      c.controlChanged(c.viewWithTag(tag));
    };
    set(kBrightnessRangeCheckBox, 1);
    EXPECT_TRUE(Enabled(c, kBrightnessSoftnessSlider));
    set(kDarkLimitSlider, 150);
    EXPECT_EQ(c.getControlValue(kTargetSlider), 150) << "the target moves up with the dark limit";
    set(kLightLimitSlider, 100);
    // The three values keep the order dark, target, light. Dark and target both stand at 150 here,
    // so a light limit of 100 pulls both down to 100.
    EXPECT_EQ(c.getControlValue(kDarkLimitSlider), 100);
    EXPECT_EQ(c.getControlValue(kTargetSlider), 100);
    set(kBrightnessRangeCheckBox, 0);
    EXPECT_FALSE(Enabled(c, kBrightnessSoftnessSlider));
    EXPECT_FALSE(Enabled(c, kBrightnessSoftnessLabel));
    Cancel(c);
  });
}

// A photo whose result clips piles pure whites and blacks into the end bins: the largest bin sets
// the histogram's height, and the scale control lifts the rest of it.
TEST_F(SaturationDialog, TheHistogramIsScaledToItsPeakAndItsScaleLiftsTheRest) {
  // The photo has to be in place before Run, which opens the dialog on the document.
  document = qlhost::ReadImageFile(QL_SOURCE_DIR "/samples/photos/coffee.png");
  Run([](PSaturationController& c) {
    auto* saturation = Control<QSlider>(c, 1002);
    // Full saturation drives many pixels to the ends of the range, which produces the tall end
    // bins this test is about.
    saturation->setValue(saturation->maximum());
    c.controlChanged(saturation);
    c.tabView1()->setCurrentIndex(0);
    ExpectHistogramScaledToItsPeakByItsScale(c);
    Cancel(c);
  });
}

} // namespace
