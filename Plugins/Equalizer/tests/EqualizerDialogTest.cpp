// The Equalizer dialog in-process, through the host's session: the start selector opens the real
// layout, and each test drives the controller from inside its modal loop.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPalette>
#include <QSlider>

#include <tuple>

#include <gtest/gtest.h>

#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/Colors.h"
#include "PluginsCommon/PluginGlobals.h"
#include "Plugins/Equalizer/Source/PEqualization.h"
#include "Plugins/Equalizer/Source/PEqualizerController.h"
#include "Host/ImageFile.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/Cocoa/tests/Readability.h"

namespace {

using namespace equalizer_dialog;
using namespace tonal_dialog;
using namespace testkit;

// The callback given to Run works on the open dialog and ends with Cancel; changes the controller
// makes show up in gParams.
class EqualizerDialog : public ControllerDialog<PEqualizationController> {
protected:
  EqualizerDialog() : ControllerDialog("Equalizer") {}
};

// Values away from the defaults, each within its slider's range.
const IntCase<Parameters> kIntFields[] = {
    {"amount", &Parameters::amount, 35},          {"lights", &Parameters::lights, 20},
    {"midtones", &Parameters::midtones, 60},      {"darks", &Parameters::darks, 0},
    {"fromColor", &Parameters::fromColor, 900},   {"toColor", &Parameters::toColor, 130},
    {"softnessColor", &Parameters::softnessColor, 45},
    {"gradDirection", &Parameters::gradDirection, -90}, {"gradMidpoint", &Parameters::gradMidpoint, 25},
    {"gradContrast", &Parameters::gradContrast, 70},    {"antiPosterize", &Parameters::antiPosterize, 33},
    {"histogramChannel", &Parameters::histogramChannel, 3}, {"histogramScale", &Parameters::histogramScale, 7},
    {"previewMode", &Parameters::previewMode, 3},       {"selectedTab", &Parameters::selectedTab, 2},
};
const FlagCase<Parameters> kFlags[] = {
    {"liveUpdate", &Parameters::liveUpdate},       {"useColorRange", &Parameters::useColorRange},
    {"maskUnchanged", &Parameters::maskUnchanged}, {"useGraduated", &Parameters::useGraduated},
    {"showDirection", &Parameters::showDirection}, {"followSaturation", &Parameters::followSaturation},
    {"estimateTime", &Parameters::estimateTime},
};
// Each component is a byte times 257 (32, 100 and 0), so the colour would also survive being
// stored in 8 bits.
const ColourCase<Parameters> kColours[] = {{&Parameters::maskColor, {8224, 25700, 0}}};
const CarriedFields<Parameters> kFields{{kIntFields}, {kFlags}, kColours};

TEST_F(EqualizerDialog, SetThenGetRoundTripsEveryFieldAndLeavesTheHiddenOnesAlone) {
  Run([](PEqualizationController& c) {
    Parameters untouched{};
    // Neither field has a control, so distinct values here show whether reading the dialog
    // overwrites them.
    untouched.gradDiffusion = 77;
    untouched.photoMode = 1;
    const Parameters q = ExpectRoundTrip(c, kFields, untouched);
    EXPECT_EQ(std::tuple(q.gradDiffusion, q.photoMode), std::tuple(77, 1)) << "the dialog shows neither";
    EXPECT_EQ(Text(c, kFromColorSwatch), QStringLiteral("900"));
    EXPECT_EQ(Text(c, kToColorSwatch), QStringLiteral("130"));
    Cancel(c);
  });
}

// The preview is the equalised photo: the dialog scans before its first preview and keeps the record.
TEST_F(EqualizerDialog, ScansBeforeTheFirstPreview) {
  // Every pixel is at level 100, so the cumulative count is 0 up to entry 99 and full from entry
  // 100, which scales to 0 and 255.
  Uniform(plugInModeGrayScale, {100});
  Run([](PEqualizationController& c) {
    ASSERT_NE(c.imageStatistics(), nullptr);
    // This is the controller's own copy of the flag, filled through setImageStatistics, not
    // gStats.
    EXPECT_TRUE(c.imageStatistics()->scanDone);
    // The size is asserted before the entries are read, as an empty table would be indexed out of
    // bounds.
    ASSERT_EQ(PEqualization::table.size(), 256u);
    EXPECT_EQ(PEqualization::table[99], 0u);
    EXPECT_EQ(PEqualization::table[100], 255u);
    Cancel(c);
  });
}

using SliderCase = testkit::SliderCase<Parameters>;
const SliderCase kSliders[] = {
    {1001, &Parameters::amount},        {1202, &Parameters::lights},       {1203, &Parameters::midtones},
    {1204, &Parameters::darks},         {1301, &Parameters::fromColor, false}, {1302, &Parameters::toColor, false},
    {1303, &Parameters::softnessColor}, {1101, &Parameters::gradDirection}, {1102, &Parameters::gradMidpoint},
    {1103, &Parameters::gradContrast},  {1401, &Parameters::antiPosterize}, {1402, &Parameters::histogramScale, false},
};
using ToggleCase = testkit::ToggleCase<Parameters>;
// The graduated switch comes before the direction box, which is disabled while that switch is off.
const ToggleCase kToggles[] = {
    {900, &Parameters::followSaturation}, {3301, &Parameters::useColorRange}, {3304, &Parameters::maskUnchanged},
    {3101, &Parameters::useGraduated},    {3102, &Parameters::showDirection},
};

TEST_F(EqualizerDialog, EveryControlChangesItsField) {
  Run([](PEqualizationController& c) {
    // The range and graduated sliders are enabled by these two switches, so both are flipped
    // before the sliders are driven.
    for (const int32_t box : {kColorRangeCheckBox, kGraduatedCheckBox}) Control<QAbstractButton>(c, box)->click();
    ExpectEverySliderMovesItsField<Parameters>(c, kSliders, *gParams);
    // A second click puts both switches back, so the flips below start from the state the dialog
    // opened in.
    for (const int32_t box : {kColorRangeCheckBox, kGraduatedCheckBox}) Control<QAbstractButton>(c, box)->click();
    ExpectEveryCheckBoxFlipsItsField<Parameters>(c, kToggles, *gParams);
    ExpectSwatchTakesThePickedColour(c, kMaskSwatch, gParams->maskColor);
    ExpectPanePopUpsSetTheirFields(c, kHistogramPopup, *gParams);
    ExpectArmingTheDropperRefreshesNothing(c, kDropperButton, gParams->amount);
    Cancel(c);
  });
}

// Without a photo mode the graduated switch still enables its own controls, and every range
// control follows the range's switch.
TEST_F(EqualizerDialog, SwitchesEnableTheirControls) {
  Run([](PEqualizationController& c) {
    Toolkit::AssertionCapture capture;
    // A slider's text field has the slider's tag plus 1000, so 1101 goes with 2101.
    const int32_t graduated[] = {1101, 1102, 1103, 2101, 2102, 2103, 3102};
    // Only the softness slider has such a field here, 2303; the hue ends show their numbers in the
    // swatches.
    const int32_t range[] = {1301, 1302, 1303, 2303, kFromColorSwatch, kToColorSwatch, kAllHuesButton,
                             kSwapRangeButton, kMaskCheckBox};
    // On, off and on again covers both transitions, whichever state the switches start in.
    for (const int32_t on : {1, 0, 1}) {
      for (const int32_t box : {kGraduatedCheckBox, kColorRangeCheckBox}) {
        // A click toggles, so a box already in the wanted state is left alone.
        if (c.getControlValue(box) != on) Control<QAbstractButton>(c, box)->click();
      }
      for (const int32_t tag : graduated) EXPECT_EQ(Enabled(c, tag), on == 1) << tag;
      for (const int32_t tag : range) EXPECT_EQ(Enabled(c, tag), on == 1) << tag;
    }
    // A toolkit assertion raised during the switching fails the test even if the enabled states
    // come out right.
    EXPECT_TRUE(capture.Failures().empty());
    Cancel(c);
  });
}

TEST_F(EqualizerDialog, RangeButtonsAndWeightsReset) {
  Run([](PEqualizationController& c) {
    c.setControlValue(kColorRangeCheckBox, 1);
    c.controlChanged(c.viewWithTag(kColorRangeCheckBox));
    // Both sliders are moved before either change is reported, so the controller does not act on a
    // half-set range.
    c.setControlValue(kFromColorSlider, 100);
    c.setControlValue(kToColorSlider, 200);
    c.controlChanged(c.viewWithTag(kToColorSlider));
    c.controlChanged(c.viewWithTag(kFromColorSlider));
    // Kept from before the swap, since afterwards each colour must be found on the other swatch.
    const RGBColor from = c.getTextFieldSwatchColorPS(kFromColorSwatch);
    const RGBColor to = c.getTextFieldSwatchColorPS(kToColorSwatch);
    Control<QAbstractButton>(c, kSwapRangeButton)->click();
    EXPECT_EQ(std::tuple(gParams->fromColor, gParams->toColor), std::tuple(200, 100)) << "now a wrapped range";
    EXPECT_TRUE(c.getTextFieldSwatchColorPS(kFromColorSwatch) == to);
    EXPECT_TRUE(c.getTextFieldSwatchColorPS(kToColorSwatch) == from);
    EXPECT_EQ(std::tuple(Text(c, kFromColorSwatch), Text(c, kToColorSwatch)),
              std::tuple(QStringLiteral("200"), QStringLiteral("100")));

    c.setControlValue(kColorRangeCheckBox, 0);
    c.controlChanged(c.viewWithTag(kColorRangeCheckBox));
    // Turning the range off disables this button, and Qt ignores click() on a disabled one, so it
    // is enabled by hand to show that pressing it leaves the switch at 0.
    c.enableControl(kAllHuesButton, true);
    Control<QAbstractButton>(c, kAllHuesButton)->click();
    // 0 to 1023 is the whole 1024-step circle.
    EXPECT_EQ(std::tuple(gParams->fromColor, gParams->toColor), std::tuple(0, 1023));
    EXPECT_EQ(Text(c, kToColorSwatch), QStringLiteral("1023"));
    EXPECT_EQ(gParams->useColorRange, 0) << "the button leaves the range's switch alone";

    // Moved to 30 first, so that the 100 in the darks' text field, 2204, can only come from the
    // reset.
    for (const int32_t tag : {1202, 1203, 1204}) c.setSliderAndText(tag, 30);
    Control<QAbstractButton>(c, kResetZonesButton)->click();
    EXPECT_EQ(std::tuple(gParams->lights, gParams->midtones, gParams->darks), std::tuple(100, 100, 100));
    EXPECT_EQ(Text(c, 2204), QStringLiteral("100"));
    Cancel(c);
  });
}

// The swatches show the hue circle's colours, with white text where the colour is dark.
TEST_F(EqualizerDialog, HueSwatchesShowTheCircleWithReadableText) {
  Run([](PEqualizationController& c) {
    // Four hues a quarter circle apart. Hue 0 is the one whose lightness falls below the limit of
    // 128, so it alone gets white text.
    const struct {
      int32_t hue;
      RGBColor colour;
      bool whiteText;
    } cases[] = {
        {0, {12850, 7068, 32768}, true},
        {256, {32768, 10666, 22488}, false},
        {512, {32125, 32768, 2956}, false},
        {768, {0, 32768, 22488}, false},
    };
    // The readable colour is set on the swatch's palette, so the check reads the Text role and not
    // rendered pixels.
    const auto whiteText = [&](int32_t swatch) {
      return Control<QWidget>(c, swatch)->palette().color(QPalette::Text) == QColor(Qt::white);
    };
    for (const auto& k : cases) {
      c.setControlValue(kFromColorSlider, k.hue);
      c.controlChanged(c.viewWithTag(kFromColorSlider));
      EXPECT_TRUE(c.getTextFieldSwatchColorPS(kFromColorSwatch) == k.colour) << k.hue;
      EXPECT_EQ(whiteText(kFromColorSwatch), k.whiteText) << k.hue;
    }
    // A swap carries each end's text colour with its hue.
    c.setControlValue(kFromColorSlider, 0);
    c.controlChanged(c.viewWithTag(kFromColorSlider));
    c.setControlValue(kToColorSlider, 512);
    c.controlChanged(c.viewWithTag(kToColorSlider));
    c.enableControl(kSwapRangeButton, true);
    Control<QAbstractButton>(c, kSwapRangeButton)->click();
    // Hue 512 is now at the from end with normal text, and the dark hue 0 at the to end with
    // white.
    EXPECT_EQ(std::tuple(whiteText(kFromColorSwatch), whiteText(kToColorSwatch)), std::tuple(false, true));
    Cancel(c);
  });
}

// A grey image has no hues: the range and follow-saturation switches are off and cannot be
// turned on, whatever was stored; the hue sliders still show the stored ends.
TEST_F(EqualizerDialog, GreyImageOffersNoHueSwitches) {
  Uniform(plugInModeGrayScale, {90});
  Run([](PEqualizationController& c) {
    Parameters p = *gParams;
    // The rest of the test means something only if opening the dialog on a grey document marked
    // the record grey.
    ASSERT_TRUE(p.isGreyLike);
    p.useColorRange = 1;
    p.followSaturation = 1;
    p.fromColor = 300;
    p.toColor = 700;
    c.setParameters(&p);
    // This copy starts with both switches at 1, so the zeros must come from the boxes that
    // setParameters turned off.
    Parameters q = p;
    c.getParameters(&q);
    EXPECT_EQ(std::tuple(q.useColorRange, q.followSaturation), std::tuple(0, 0));
    EXPECT_FALSE(Enabled(c, kColorRangeCheckBox));
    EXPECT_FALSE(Enabled(c, kFollowSaturationCheckBox));
    EXPECT_EQ(std::tuple(c.getControlValue(kFromColorSlider), c.getControlValue(kToColorSlider)),
              std::tuple(300, 700));
    Cancel(c);
  });
}

TEST_F(EqualizerDialog, APickReadsOutTheProcessedPixel) {
  // A one-colour image makes the picked position irrelevant. All its pixels share one luminance,
  // so the table sends that level to 255, and red must move away from 100.
  Uniform(plugInModeRGBColor, {100, 150, 200});
  Run([](PEqualizationController& c) {
    ExpectPickReadsOutThePreviewPixel(c, kDropperButton, gParams->amount);
    EXPECT_NE(Text(c, 3408), QStringLiteral("R: 100")) << "the filter changes this pixel: the read-out shows it after";
    Cancel(c);
  });
}

// A photo whose result clips piles pure whites and blacks into the end bins: the largest bin sets
// the histogram's height, and the scale control lifts the rest of it.
TEST_F(EqualizerDialog, TheHistogramIsScaledToItsPeakAndItsScaleLiftsTheRest) {
  // Replaces the fixture's document before Run, as the dialog scans while opening.
  document = qlhost::ReadImageFile(QL_SOURCE_DIR "/samples/photos/coffee.png");
  Run([](PEqualizationController& c) {
    // The tab is chosen here so that the check does not depend on the one stored in the record.
    c.tabView1()->setCurrentIndex(0);
    ExpectHistogramScaledToItsPeakByItsScale(c);
    Cancel(c);
  });
}

} // namespace
