// The Illumination dialog in-process, through the host's session: the start selector opens the real
// layout, and each test drives the controller from inside its modal loop.
#include <QAbstractButton>
#include <QLabel>

#include <tuple>

#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/Illumination/Source/PIlluminationController.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

using namespace illumination_dialog;
using namespace tonal_dialog;
using namespace testkit;

class IlluminationDialog : public ControllerDialog<PIlluminationController> {
protected:
  IlluminationDialog() : ControllerDialog("Illumination") {}
  // Called before Run, so that the plane exists by the time the dialog opens and decides whether
  // to offer the option.
  void WithTransparency() { document.AddTransparency(255); }
};

// The lighting values differ from what a reset gives (direction 0, contrast and exposures 50,
// brightnesses 0), so a field that silently stayed at its default would be caught.
const IntCase<Parameters> kIntFields[] = {
    {"direction", &Parameters::direction, -135},    {"contrast", &Parameters::contrast, 80},
    {"raiseExposure", &Parameters::raiseExposure, 20}, {"reduceExposure", &Parameters::reduceExposure, 70},
    {"raiseBrightness", &Parameters::raiseBrightness, 30}, {"reduceBrightness", &Parameters::reduceBrightness, 40},
    {"lights", &Parameters::lights, 60},            {"midtones", &Parameters::midtones, 70},
    {"darks", &Parameters::darks, 20},              {"histogramChannel", &Parameters::histogramChannel, 3},
    {"histogramScale", &Parameters::histogramScale, 7}, {"previewMode", &Parameters::previewMode, 3},
};
const FlagCase<Parameters> kFlags[] = {
    {"liveUpdate", &Parameters::liveUpdate},   {"showDirection", &Parameters::showDirection},
    {"transparency", &Parameters::transparency}, {"whitesAlert", &Parameters::whitesAlert},
    {"blacksAlert", &Parameters::blacksAlert}, {"estimateTime", &Parameters::estimateTime},
};
// The two alerts get different colours, so a mix-up between their swatches would fail.
const ColourCase<Parameters> kColours[] = {
    {&Parameters::whitesAlertColor, {0, 32768, 32768}},
    {&Parameters::blacksAlertColor, {16448, 0, 32768}},
};
const CarriedFields<Parameters> kFields{{kIntFields}, {kFlags}, kColours};

TEST_F(IlluminationDialog, SetThenGetRoundTripsEveryField) {
  // On a flat image setParameters would clear the transparency box, and that flag could not come
  // back as set.
  WithTransparency();
  Run([](PIlluminationController& c) {
    // Starting from the live record keeps the fields that come from the image, such as
    // hasTransparency, which decides whether the box is offered.
    Parameters p = *gParams;
    kFields.Set(p);
    // The dropper is set on the controller rather than in p: it has to survive setParameters and
    // come out again through getParameters.
    c.dropper = {11, 22, 1, 1};
    c.setParameters(&p);
    // Zeroed first, so an integer field that getParameters left out would read 0 and fail, as no
    // value in kIntFields is 0.
    Parameters q{};
    c.getParameters(&q);
    kFields.ExpectCarried(q, p);
    EXPECT_EQ(std::tuple(q.dropper.x, q.dropper.y, q.dropper.set, q.dropper.shown), std::tuple(11, 22, 1, 1));
    // Ends the modal loop so that Run can return.
    Cancel(c);
  });
}

using SliderCase = testkit::SliderCase<Parameters>;
// Tags do not follow field order: reduceExposure is 1007, after the brightness pair at 1005 and
// 1006, and 1004 is not among them.
const SliderCase kSliders[] = {
    {1001, &Parameters::direction},        {1002, &Parameters::contrast},         {1003, &Parameters::raiseExposure},
    {1007, &Parameters::reduceExposure},   {1005, &Parameters::raiseBrightness},  {1006, &Parameters::reduceBrightness},
    {1202, &Parameters::lights},           {1203, &Parameters::midtones},         {1204, &Parameters::darks},
    {1402, &Parameters::histogramScale, false},
};

TEST_F(IlluminationDialog, EverySliderMovesItsFieldAndRefreshesThePreview) {
  Run([](PIlluminationController& c) {
    ExpectEverySliderMovesItsField<Parameters>(c, kSliders, *gParams);
    Cancel(c);
  });
}

using ToggleCase = testkit::ToggleCase<Parameters>;
const ToggleCase kToggles[] = {
    {3301, &Parameters::showDirection}, {3302, &Parameters::transparency},
    {3201, &Parameters::whitesAlert},   {3202, &Parameters::blacksAlert},
};

TEST_F(IlluminationDialog, EveryCheckBoxAndSwatchChangesItsField) {
  // Box 3302 is disabled without a transparency plane and could not be flipped by a user there.
  WithTransparency();
  Run([](PIlluminationController& c) {
    ExpectEveryCheckBoxFlipsItsField<Parameters>(c, kToggles, *gParams);
    // A swatch is enabled only while its alert is on. Comparing with the record holds whichever
    // way the flips above left the two alerts.
    EXPECT_EQ(Enabled(c, kWhitesAlertSwatch), gParams->whitesAlert != 0);
    EXPECT_EQ(Enabled(c, kBlacksAlertSwatch), gParams->blacksAlert != 0);
    ExpectSwatchTakesThePickedColour(c, kWhitesAlertSwatch, gParams->whitesAlertColor);
    ExpectSwatchTakesThePickedColour(c, kBlacksAlertSwatch, gParams->blacksAlertColor);
    Cancel(c);
  });
}

// The reset restores the lighting and leaves the weights; the weights' own reset sets them full.
TEST_F(IlluminationDialog, ResetsRestoreTheirOwnSliders) {
  Run([](PIlluminationController& c) {
    // 42 is none of the reset values (0, 50 and 100), so a slider still at 42 was not touched and
    // one that moved was reset.
    for (int32_t tag : {1001, 1002, 1003, 1007, 1005, 1006, 1202, 1203, 1204}) c.setSliderAndText(tag, 42);
    Control<QAbstractButton>(c, kResetAllButton)->click();
    const std::pair<int32_t, int32_t> lighting[] = {{1001, 0}, {1002, 50}, {1003, 50}, {1007, 50}, {1005, 0}, {1006, 0}};
    for (const auto& [tag, value] : lighting) EXPECT_EQ(c.getControlValue(tag), value) << tag;
    // The weights must still hold 42 after the lighting reset.
    for (int32_t tag : {1202, 1203, 1204}) EXPECT_EQ(c.getControlValue(tag), 42) << tag;
    Control<QAbstractButton>(c, kResetZonesButton)->click();
    for (int32_t tag : {1202, 1203, 1204}) {
      EXPECT_EQ(c.getControlValue(tag), 100) << tag;
      // A slider's text field has the slider's tag plus 1000, so 1202 is shown in 2202; the reset
      // must update both.
      EXPECT_EQ(Text(c, tag + 1000), QStringLiteral("100")) << tag;
    }
    // The weights' reset leaves the lighting alone: direction is still 0 from the first reset.
    EXPECT_EQ(c.getControlValue(1001), 0);
    Cancel(c);
  });
}

QString LabelText(PIlluminationController& c) { return Control<QLabel>(c, kRaiseBrightnessLabel)->text(); }

TEST_F(IlluminationDialog, TransparencyRelabelsTheBrightnessSlider) {
  WithTransparency();
  Run([](PIlluminationController& c) {
    EXPECT_TRUE(Enabled(c, kTransparencyCheckBox));
    EXPECT_EQ(LabelText(c), QStringLiteral("Raise brightness"));
    // One click exercises both halves of controlChanged: the label is changed by the Illumination
    // controller itself, the record checked below by the base class it calls afterwards.
    Control<QAbstractButton>(c, kTransparencyCheckBox)->click();
    EXPECT_EQ(LabelText(c), QStringLiteral("Transparency"));
    EXPECT_TRUE(gParams->transparency);
    Control<QAbstractButton>(c, kTransparencyCheckBox)->click();
    EXPECT_EQ(LabelText(c), QStringLiteral("Raise brightness"));
    Cancel(c);
  });
}

// A flat image, or a Lab layer, offers no transparency: the box opens cleared and disabled even
// where the record held it on.
TEST_F(IlluminationDialog, TransparencyIsOfferedOnlyForLayersOutsideLab) {
  // Of the four combinations only RGB with a layer offers the option; Lab with a layer is refused
  // because of its mode, a flat RGB image because it has no plane.
  for (const int16_t mode : {plugInModeRGBColor, plugInModeLabColor})
    for (const bool layer : {false, true}) {
      // A fresh document for each combination, since a plane added in one round would otherwise
      // still be there in the next.
      document = qlhost::MakeDocument(mode, 200, 150, 100);
      if (layer) WithTransparency();
      const bool offered = layer && mode == plugInModeRGBColor;
      Run([&](PIlluminationController& c) {
        Parameters p = *gParams;
        // The record asks for transparency in every round, so a cleared box can only come from
        // setParameters refusing it. For Lab with a layer the box reads 0 and the label stays
        // "Raise brightness".
        p.transparency = 1;
        c.setParameters(&p);
        EXPECT_EQ(Enabled(c, kTransparencyCheckBox), offered) << mode << " " << layer;
        EXPECT_EQ(c.getControlValue(kTransparencyCheckBox), offered ? 1 : 0) << mode << " " << layer;
        EXPECT_EQ(LabelText(c), offered ? QStringLiteral("Transparency") : QStringLiteral("Raise brightness"));
        Cancel(c);
      });
    }
}

} // namespace
