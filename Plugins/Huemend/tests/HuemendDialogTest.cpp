// The Huemend dialog in-process, through the host's session: the start selector opens the real
// layout, and each test drives the controller from inside its modal loop.
#include <QAbstractButton>
#include <QSlider>

#include <gtest/gtest.h>

#include "PluginsCommon/PluginGlobals.h"
#include "Plugins/Huemend/Source/PHuemendController.h"
#include "Plugins/TestKit/ControllerDialog.h"

namespace {

using namespace huemend_dialog;
using namespace tonal_dialog;
using namespace testkit;

// Opens the dialog under the plug-in's name. Each test passes Run a body that works on the live
// controller and ends by cancelling the dialog.
class HuemendDialog : public ControllerDialog<PHuemendController> {
protected:
  HuemendDialog() : ControllerDialog("Huemend") {}
};

// None of the values is 0, and several sliders get a negative one, so a lost sign or a field left
// at zero shows up in the round trip.
const IntCase<Parameters> kIntFields[] = {
    {"cyanAdjust", &Parameters::cyanAdjust, -15},     {"magentaAdjust", &Parameters::magentaAdjust, 25},
    {"yellowAdjust", &Parameters::yellowAdjust, -35}, {"saturatedWeight", &Parameters::saturatedWeight, 60},
    {"unsaturatedWeight", &Parameters::unsaturatedWeight, 30}, {"cyanRed", &Parameters::cyanRed, 45},
    {"magentaGreen", &Parameters::magentaGreen, -55}, {"yellowBlue", &Parameters::yellowBlue, 65},
    {"shiftSpectrum", &Parameters::shiftSpectrum, -120}, {"brighten", &Parameters::brighten, 15},
    {"saturate", &Parameters::saturate, -25},         {"darkLimit", &Parameters::darkLimit, 40},
    {"lightLimit", &Parameters::lightLimit, 200},     {"target", &Parameters::target, 120},
    {"softness", &Parameters::softness, 35},          {"fromColor", &Parameters::fromColor, 40},
    {"toColor", &Parameters::toColor, 200},           {"softnessColor", &Parameters::softnessColor, 150},
    {"lights", &Parameters::lights, 20},              {"midtones", &Parameters::midtones, 30},
    {"darks", &Parameters::darks, 40},                {"antiPosterize", &Parameters::antiPosterize, 33},
    {"gradDirection", &Parameters::gradDirection, -90}, {"gradMidpoint", &Parameters::gradMidpoint, 25},
    {"gradContrast", &Parameters::gradContrast, 70}, {"histogramChannel", &Parameters::histogramChannel, 3},
    {"histogramScale", &Parameters::histogramScale, 7}, {"previewMode", &Parameters::previewMode, 3},
    {"tabIndex", &Parameters::tabIndex, 2},
};
const FlagCase<Parameters> kFlags[] = {
    {"liveUpdate", &Parameters::liveUpdate},         {"useColorRange", &Parameters::useColorRange},
    {"maskOutOfRange", &Parameters::maskOutOfRange}, {"useGraduated", &Parameters::useGraduated},
    {"showDirection", &Parameters::showDirection},   {"photoMode", &Parameters::photoMode},
    {"estimateTime", &Parameters::estimateTime},     {"useBrightnessRange", &Parameters::useBrightnessRange},
    {"midtoneEmphasis", &Parameters::midtoneEmphasis},
};
// 8224 is 32 * 257 and 25700 is 100 * 257, so these components would come through unchanged if a
// step cut them to 8 bits and widened them again by repeating the byte.
const ColourCase<Parameters> kColours[] = {{&Parameters::maskColor, {8224, 25700, 0}}};
// One table drives both the setting and the checking, so a parameter added to the lists above is
// covered by both.
const CarriedFields<Parameters> kFields{{kIntFields}, {kFlags}, kColours};

TEST_F(HuemendDialog, SetThenGetRoundTripsEveryField) {
  Run([](PHuemendController& c) {
    // Starts from a copy of the global record, so fields outside the tables keep the values the
    // dialog was opened with.
    Parameters p = *gParams;
    kFields.Set(p);
    // The dropper is put into the controller and not into p. The later check for 22 therefore
    // needs setParameters to leave it alone and getParameters to read it from the controller.
    c.dropper = {11, 22, 1, 1};
    c.setParameters(&p);
    // An empty record instead of a copy of p, so that a field getParameters skips is not hidden by
    // a value that was already right.
    Parameters q{};
    c.getParameters(&q);
    kFields.ExpectCarried(q, p);
    EXPECT_EQ(q.dropper.y, 22);
    // A slider's text field has the slider's tag plus 1000, such as 2202 for 1202. This checks
    // that setParameters filled both alike.
    for (int32_t tag : {1202, 1203, 1204, 1352, 1003, 1303}) EXPECT_EQ(Text(c, tag + 1000).toInt(), c.getControlValue(tag)) << tag;
    Cancel(c);
  });
}

TEST_F(HuemendDialog, ResetsRestoreNeutralValues) {
  Run([](PHuemendController& c) {
    // Moves the sliders off their neutral values first, so that a reset that does nothing fails.
    for (const int32_t tag : kPushSliders) c.setSliderAndText(tag, 42);
    for (const int32_t tag : {kBrightenSlider, kSaturateSlider, 1202, 1203, 1204}) c.setSliderAndText(tag, 42);
    c.setSliderAndText(kTargetSlider, 90);
    c.setSliderAndText(kBrightnessSoftnessSlider, 50);
    c.setSliderAndText(kDarkLimitSlider, 30);
    // Pairs each button with the sliders it must set and their values. The push tags are written
    // out as numbers, so a change to kPushSliders or to the row tags shows up here. The target is
    // listed with 90, the value set above, because the whole-range button must not move it.
    const std::pair<int32_t, std::vector<std::pair<int32_t, int32_t>>> resets[] = {
        {kResetPushesButton, {{1001, 0}, {1002, 0}, {1003, 0}, {1000, 0}, {1005, 0}, {1006, 0}, {1007, 0}}},
        {kResetBrightenButton, {{kBrightenSlider, 0}, {kSaturateSlider, 0}}},
        {kResetZonesButton, {{1202, 100}, {1203, 100}, {1204, 100}}},
        {kWholeRangeButton, {{kDarkLimitSlider, 0}, {kLightLimitSlider, 255}, {kBrightnessSoftnessSlider, 0}, {kTargetSlider, 90}}},
    };
    // The buttons are pressed one after another in the same dialog, and a failure prints the
    // button's tag and then the slider's.
    for (const auto& [button, sliders] : resets) {
      c.controlChanged(c.viewWithTag(button));
      for (const auto& [tag, value] : sliders) EXPECT_EQ(c.getControlValue(tag), value) << button << " " << tag;
    }
    Cancel(c);
  });
}

// The colour range checkbox is not touched here, so the swatches have to follow the sliders
// without its help.
TEST_F(HuemendDialog, HueSwatchesShowTheirOwnHuesWhetherTheRangeIsOnOrNot) {
  Run([](PHuemendController& c) {
    c.setControlValue(kFromColorSlider, 40);
    c.controlChanged(c.viewWithTag(kFromColorSlider));
    EXPECT_EQ(Text(c, kFromColorSwatch), QStringLiteral("40"));
    EXPECT_TRUE(c.getTextFieldSwatchColorPS(kFromColorSwatch) == CalculateColor(40, 0, 255));
    c.setControlValue(kToColorSlider, 200);
    // No change was reported for the To slider after it was set to 200, so the swap alone must
    // bring both swatches up to date.
    c.controlChanged(c.viewWithTag(kSwapRangeButton));
    EXPECT_EQ(c.getControlValue(kFromColorSlider), 200);
    EXPECT_EQ(c.getControlValue(kToColorSlider), 40);
    EXPECT_TRUE(c.getTextFieldSwatchColorPS(kFromColorSwatch) == CalculateColor(200, 0, 255));
    EXPECT_EQ(Text(c, kToColorSwatch), QStringLiteral("40"));
    c.controlChanged(c.viewWithTag(kWholeHuesButton));
    EXPECT_EQ(c.getControlValue(kFromColorSlider), 0);
    EXPECT_EQ(c.getControlValue(kToColorSlider), 255);
    // Sliders 0 and 255 meet on the hue circle, so the two ends must show one colour.
    EXPECT_TRUE(c.getTextFieldSwatchColorPS(kFromColorSwatch) == c.getTextFieldSwatchColorPS(kToColorSwatch));
    Cancel(c);
  });
}

TEST_F(HuemendDialog, RangeSwitchesEnableTheirGroups) {
  Run([](PHuemendController& c) {
    // Setting the value and reporting the change are separate steps, and the groups are switched
    // in the second.
    auto set = [&](int32_t tag, int32_t value) {
      c.setControlValue(tag, value);
      c.controlChanged(c.viewWithTag(tag));
    };
    // On comes before off, so the second round checks that the controls are really disabled again
    // and not merely still in their starting state.
    for (const int32_t on : {1, 0}) {
      set(kColorRangeCheckBox, on);
      EXPECT_EQ(Enabled(c, kWholeHuesButton), on == 1);
      EXPECT_EQ(Enabled(c, kSwapRangeButton), on == 1);
      set(kBrightnessRangeCheckBox, on);
      EXPECT_EQ(Enabled(c, kWholeRangeButton), on == 1);
      EXPECT_EQ(Enabled(c, kBrightnessSoftnessSlider), on == 1);
      EXPECT_EQ(Enabled(c, kTargetSlider), on == 1);
    }
    Cancel(c);
  });
}

} // namespace
