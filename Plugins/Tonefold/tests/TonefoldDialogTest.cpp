// The Tonefold dialog in-process, through the host's session: the start selector opens the real
// layout, and each test drives the controller from inside its modal loop.
#include <QAbstractButton>
#include <QSlider>

#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "PluginsCommon/PluginGlobals.h"
#include "Plugins/Tonefold/Source/PTonefoldController.h"
#include "Plugins/TestKit/ControllerDialog.h"

namespace {

using namespace tonefold_dialog;
using namespace tonal_dialog;
using namespace testkit;

// Each body passed to Run works on the open dialog and finishes with Cancel(c), which ends the
// modal loop it runs in; a new test has to do the same, or Run would not come back.
class TonefoldDialog : public ControllerDialog<PTonefoldController> {
protected:
  TonefoldDialog() : ControllerDialog("Tonefold") {}
};

// Values away from the defaults, each within its slider's range.
const IntCase<Parameters> kIntFields[] = {
    {"shadowExposure", &Parameters::shadowExposure, 20},
    {"underexposure", &Parameters::underexposure, 40},
    {"highlightExposure", &Parameters::highlightExposure, 65},
    {"overexposure", &Parameters::overexposure, 10},
    {"offset", &Parameters::offset, -35},
    {"blackpoint", &Parameters::blackpoint, 254},
    {"shadowDepth", &Parameters::shadowDepth, 150},
    {"shadowThreshold", &Parameters::shadowThreshold, 200},
    {"effect", &Parameters::effect, 45},
    {"saturation", &Parameters::saturation, 170},
    {"gradDirection", &Parameters::gradDirection, -90},
    {"gradMidpoint", &Parameters::gradMidpoint, 25},
    {"gradContrast", &Parameters::gradContrast, 70},
    {"antiPosterize", &Parameters::antiPosterize, 33},
    {"histogramChannel", &Parameters::histogramChannel, 3},
    {"histogramScale", &Parameters::histogramScale, 7},
    {"previewMode", &Parameters::previewMode, 3},
};
// Five of these seven are clicked as check boxes through kToggles too. liveUpdate and estimateTime
// are covered by the round trip alone.
const FlagCase<Parameters> kFlags[] = {
    {"liveUpdate", &Parameters::liveUpdate},       {"useGraduated", &Parameters::useGraduated},
    {"showDirection", &Parameters::showDirection}, {"photoMode", &Parameters::photoMode},
    {"blackAlert", &Parameters::blackAlert},       {"whiteAlert", &Parameters::whiteAlert},
    {"estimateTime", &Parameters::estimateTime},
};
// The third group is empty. The round trip knows the record only through these lists, so a new
// field of Parameters is not checked until it has a row in one of them.
const CarriedFields<Parameters> kFields{{kIntFields}, {kFlags}, {}};

TEST_F(TonefoldDialog, SetThenGetRoundTripsEveryField) {
  Run([](PTonefoldController& c) {
    ExpectRoundTrip(c, kFields);
    // A slider's text field has the slider's tag plus 1000, so 1202 is shown in 2202. The round
    // trip compares records; this loop checks that the visible number agrees with the slider as
    // well.
    for (int32_t tag : {1001, 1002, 1003, 1004, 1201, 1202, 1203, 1204, 1205, 1206}) {
      EXPECT_EQ(Text(c, tag + 1000).toInt(), c.getControlValue(tag)) << tag;
    }
    Cancel(c);
  });
}

using SliderCase = testkit::SliderCase<Parameters>;
// Each slider tag with the one field it must write. 1101 to 1103 belong to the graduated effect,
// which the test switches on before it moves them.
const SliderCase kSliders[] = {
    {1001, &Parameters::shadowExposure}, {1002, &Parameters::underexposure},  {1003, &Parameters::highlightExposure},
    {1004, &Parameters::overexposure},   {1201, &Parameters::offset},         {1202, &Parameters::blackpoint},
    {1203, &Parameters::shadowDepth},    {1204, &Parameters::shadowThreshold}, {1205, &Parameters::effect},
    {1206, &Parameters::saturation},     {1101, &Parameters::gradDirection},  {1102, &Parameters::gradMidpoint},
    {1103, &Parameters::gradContrast},   {1401, &Parameters::antiPosterize},
    {1402, &Parameters::histogramScale, false},
};
using ToggleCase = testkit::ToggleCase<Parameters>;
const ToggleCase kToggles[] = {
    {3202, &Parameters::blackAlert}, {3201, &Parameters::whiteAlert},  {3101, &Parameters::useGraduated},
    {3102, &Parameters::showDirection}, {3103, &Parameters::photoMode},
};

// The helpers compare against gParams, the record the running dialog writes to, so a control wired
// to the wrong field shows up here even if the round trip passes.
TEST_F(TonefoldDialog, EveryControlChangesItsField) {
  Run([](PTonefoldController& c) {
    // The graduated sliders are moved with their effect on. The second click puts the box back, so
    // the check box pass below starts from the state the dialog opened with.
    Control<QAbstractButton>(c, kGraduatedCheckBox)->click();
    ExpectEverySliderMovesItsField<Parameters>(c, kSliders, *gParams);
    Control<QAbstractButton>(c, kGraduatedCheckBox)->click();
    ExpectEveryCheckBoxFlipsItsField<Parameters>(c, kToggles, *gParams);
    ExpectPanePopUpsSetTheirFields(c, kHistogramPopup, *gParams);
    Cancel(c);
  });
}

// Each reset takes back its own four sliders and refreshes the preview; the others keep their values.
TEST_F(TonefoldDialog, ResetsRestoreTheirSlidersOnly) {
  Run([](PTonefoldController& c) {
    // 42 is none of the values the two resets restore (50, 85, 0 and 92), so a slider that was
    // reset can be told from one that was left alone.
    for (int32_t tag : {1001, 1002, 1003, 1004, 1201, 1202, 1203, 1204, 1205, 1206}) c.setSliderAndText(tag, 42);
    // The plug-in limits this field to 0 and up, so no slider puts -1 here. Finding 50 after the
    // click proves that the reset itself wrote the dialog's values to gParams.
    gParams->shadowExposure = -1;
    Control<QAbstractButton>(c, kResetExposureButton)->click();
    EXPECT_EQ(std::tuple(gParams->shadowExposure, gParams->underexposure, gParams->highlightExposure,
                         gParams->overexposure),
              std::tuple(50, 85, 0, 85));
    // 2002 is the text field of slider 1002, underexposure: the reset has to update the number
    // shown, not just the record.
    EXPECT_EQ(Text(c, 2002), QStringLiteral("85"));
    EXPECT_EQ(gParams->offset, 42) << "the range has its own reset";
    Control<QAbstractButton>(c, kResetRangeButton)->click();
    EXPECT_EQ(std::tuple(gParams->offset, gParams->blackpoint, gParams->shadowDepth, gParams->shadowThreshold),
              std::tuple(0, 0, 0, 92));
    EXPECT_EQ(Text(c, 2204), QStringLiteral("92"));
    EXPECT_EQ(std::tuple(gParams->effect, gParams->saturation), std::tuple(42, 42));
    Cancel(c);
  });
}

// One channel has no saturation: the slider, its field and its label are disabled and still show
// the stored value; a colour image has them enabled.
TEST_F(TonefoldDialog, SaturationIsOfferedForColourImagesOnly) {
  for (const int16_t mode : {plugInModeGrayScale, plugInModeRGBColor}) {
    SCOPED_TRACE(mode);
    // One sample for each channel, and set before Run because the dialog opens on this image and
    // takes its mode from it.
    Uniform(mode, mode == plugInModeGrayScale ? std::vector<uint16_t>{90} : std::vector<uint16_t>{90, 120, 150});
    Run([mode](PTonefoldController& c) {
      // Starting from a copy of the current record changes saturation and nothing else. 160 must
      // come back from the slider in both modes: disabling the control must not alter the value it
      // stores.
      Parameters p = *gParams;
      p.saturation = 160;
      c.setParameters(&p);
      const bool offered = mode != plugInModeGrayScale;
      for (const int32_t tag : {kSaturationSlider, kSaturationSlider + kFieldOffset, kSaturationLabel}) {
        EXPECT_EQ(Enabled(c, tag), offered) << tag;
      }
      EXPECT_EQ(c.getControlValue(kSaturationSlider), 160);
      Cancel(c);
    });
  }
}

// Pressed in, the dropper makes the next click a pick without redrawing; released, clicks drag
// the preview again under the open hand.
TEST_F(TonefoldDialog, DropperButtonArmsAndReleasesThePick) {
  Run([](PTonefoldController& c) {
    ExpectArmingTheDropperRefreshesNothing(c, kDropperButton, gParams->effect);
    // The state is set first and the handler is then called directly with the button. This stands
    // in for a user's second click, which would change the state by itself.
    c.setControlValue(kDropperButton, 0);
    c.doDropperClicked(c.viewWithTag(kDropperButton));
    EXPECT_FALSE(c.proxyView()->reportsLeftClicks());
    EXPECT_EQ(c.proxyView()->currentCursor().shape(), Qt::OpenHandCursor);
    Cancel(c);
  });
}

TEST_F(TonefoldDialog, APickReadsOutTheProcessedPixel) {
  // With the same colour everywhere, the outcome does not depend on where in the preview the pick
  // lands.
  Uniform(plugInModeRGBColor, {100, 150, 200});
  Run([](PTonefoldController& c) {
    ExpectPickReadsOutThePreviewPixel(c, kDropperButton, gParams->effect);
    EXPECT_NE(Text(c, 3408), QStringLiteral("R: 100")) << "the filter changes this pixel: the read-out shows it after";
    Cancel(c);
  });
}

} // namespace
