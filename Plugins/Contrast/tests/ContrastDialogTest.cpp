// The Contrast dialog in-process, through the host's session: the start selector opens the real
// layout, and each test drives the controller from inside its modal loop.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/EventLoop.h"
#include "PluginsCommon/Cocoa/CColorSwatch.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginEntry.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/Tonal/HueColor.h"
#include "Plugins/Contrast/Source/PContrastController.h"
#include "Plugins/TestKit/PluginRun.h"
#include "Plugins/TestKit/ControllerDialog.h"

namespace {

using namespace contrast_dialog;
using namespace tonal_dialog;
using namespace testkit;

// Run opens the dialog and hands the callback its live controller. The dialog is modal, so each
// callback has to end the loop itself, with Cancel(c) or with ok, as its last step.
class ContrastDialog : public ControllerDialog<PContrastController> {
protected:
  ContrastDialog() : ControllerDialog("Contrast") {}
};

// Each slider, the field it edits, whether it has a number field, and a value for it.
using SliderCase = testkit::SliderCase<Parameters>;
// The two limits and the target must stay in order here, as 40, 99 and 210 do: the dialog pulls a
// target outside its limits back to the nearer one, and the round trip would then return another
// number than the one set. The two hue sliders and the histogram scale have no number field, so
// their text is not checked.
const SliderCase kSliders[] = {
    {1001, &Parameters::generalContrast, true, 37}, {1002, &Parameters::bwContrast, true, -45},
    {1003, &Parameters::midtoneWidth, true, 70},    {1004, &Parameters::shift, true, 90},
    {1005, &Parameters::expandBlack, true, -20},    {1006, &Parameters::expandWhite, true, 15},
    {1008, &Parameters::warmContrast, true, 11},    {1009, &Parameters::coldContrast, true, -12},
    {1010, &Parameters::redContrast, true, 13},     {1011, &Parameters::greenContrast, true, -14},
    {1012, &Parameters::yellowContrast, true, 16},  {1350, &Parameters::darkLimit, true, 40},
    {1351, &Parameters::lightLimit, true, 210},     {1313, &Parameters::target, true, 99},
    {1301, &Parameters::fromColor, false, 40},      {1302, &Parameters::toColor, false, 200},
    {1303, &Parameters::softness, true, 150},       {1202, &Parameters::lights, true, 20},
    {1203, &Parameters::midtones, true, 30},        {1204, &Parameters::darks, true, 40},
    {1206, &Parameters::saturatedColors, true, 180}, {1207, &Parameters::unsaturatedColors, true, 60},
    {1101, &Parameters::gradDirection, true, -90},  {1102, &Parameters::gradMidpoint, true, 25},
    {1103, &Parameters::gradContrast, true, 70},    {1401, &Parameters::antiPosterize, true, 33},
    {1402, &Parameters::histogramScale, false, 7},
};
// These fields are edited by pop-ups and tab views instead of sliders. tabIndex2 is the one that
// PContrastController carries itself, in getOwnParameters and setOwnParameters; page indices count
// from 0, so a value of 3 needs a view with at least four pages.
const IntCase<Parameters> kOtherInts[] = {
    {"histogramChannel", &Parameters::histogramChannel, 3}, {"previewMode", &Parameters::previewMode, 3},
    {"tabIndex", &Parameters::tabIndex, 3}, {"tabIndex2", &Parameters::tabIndex2, 3}};
const FlagCase<Parameters> kBoolFields[] = {{"useBrightnessRange", &Parameters::useBrightnessRange}};
const CarriedFields<Parameters> kFields{{kOtherInts}, {kTonalFlags<Parameters>, kBoolFields},
                                        kMaskAndAlertColours<Parameters>};

// Fills a record with the values of the tables, passes it through the controls and reads it back,
// so a field lost in either direction shows up under its tag or name.
TEST_F(ContrastDialog, SetThenGetRoundTripsEveryField) {
  Run([](PContrastController& c) {
    Parameters p = *gParams;
    for (const SliderCase& s : kSliders) p.*s.field = s.value;
    kFields.Set(p);
    // The dropper is set on the controller and not in p. The checks below therefore hold only if
    // setParameters leaves it alone and getParameters copies it out.
    c.dropper.x = 11;
    c.dropper.y = 22;
    c.dropper.set = 1;
    c.dropper.shown = 1;
    c.setParameters(&p);
    // The record starts zeroed, so a field that getParameters fails to write reads 0 and cannot
    // pass with a leftover value.
    Parameters q{};
    c.getParameters(&q);
    for (const SliderCase& s : kSliders) EXPECT_EQ(q.*s.field, s.value) << s.tag;
    kFields.ExpectCarried(q, p);
    EXPECT_EQ(q.dropper.x, 11);
    EXPECT_EQ(q.dropper.y, 22);
    EXPECT_EQ(q.dropper.set, 1);
    EXPECT_EQ(q.dropper.shown, 1);
    // A number field has its slider's tag plus 1000: slider 1001 is shown in field 2001.
    for (const SliderCase& s : kSliders) {
      if (s.hasField) {
        EXPECT_EQ(Text(c, s.tag + 1000).toInt(), s.value) << s.tag;
      }
    }
    Cancel(c);
  });
}

TEST_F(ContrastDialog, EverySliderChangesItsFieldAndRefreshesThePreview) {
  Run([](PContrastController& c) {
    // The sliders of a range or of the graduated group are disabled until its checkbox is ticked,
    // so all three groups are switched on before any slider is moved.
    for (int32_t box : {kColorRangeCheckBox, kBrightnessRangeCheckBox, kGraduatedCheckBox}) {
      auto* button = Control<QAbstractButton>(c, box);
      ShowPageOf(c, button);
      button->click();
    }
    // With the limits at 0 and 255 the order rule has nothing to correct when the target is moved;
    // narrower limits could pull it to another value than the one being tested.
    c.setSliderAndText(kDarkLimitSlider, 0);
    c.setSliderAndText(kLightLimitSlider, 255);
    ExpectEverySliderMovesItsField<Parameters>(c, kSliders, *gParams);
    Cancel(c);
  });
}

using ToggleCase = testkit::ToggleCase<Parameters>;
const ToggleCase kToggles[] = {
    {3301, &Parameters::useColorRange}, {5001, &Parameters::useBrightnessRange}, {3304, &Parameters::maskOutOfRange},
    {3101, &Parameters::useGraduated},  {3102, &Parameters::showDirection},      {3103, &Parameters::photoMode},
    {3201, &Parameters::whitesAlert},   {3202, &Parameters::blacksAlert},
};

TEST_F(ContrastDialog, EveryCheckBoxAndSwatchChangesItsField) {
  Run([](PContrastController& c) {
    ExpectEveryCheckBoxFlipsItsField<Parameters>(c, kToggles, *gParams);
    // Flipping the check boxes has switched three groups on, so one slider of each must now be
    // live: colour range, brightness range and graduated.
    EXPECT_TRUE(Enabled(c, 1301));
    EXPECT_TRUE(Enabled(c, 1350));
    EXPECT_TRUE(Enabled(c, 1101));
    ExpectMaskAndAlertSwatchesTakeThePickedColour(c, *gParams, kMaskSwatch, kWhitesAlertSwatch, kBlacksAlertSwatch);
    Cancel(c);
  });
}

TEST_F(ContrastDialog, PopUpsAndTabsChangeTheirFields) {
  Run([](PContrastController& c) {
    ExpectPanePopUpsSetTheirFields(c, kHistogramPopup, *gParams);
    c.tabView1()->setCurrentIndex(3);
    c.tabView2()->setCurrentIndex(2);
    // The second page index reaches the record through getOwnParameters, which asks the tab view
    // for its current page, so the test reads it back with getParameters.
    Parameters p = *gParams;
    c.getParameters(&p);
    EXPECT_EQ(p.tabIndex, 3);
    EXPECT_EQ(p.tabIndex2, 2);
    Cancel(c);
  });
}

TEST_F(ContrastDialog, ResetButtonsRestoreTheirOwnSlidersOnly) {
  Run([](PContrastController& c) {
    const std::vector<int32_t> all = {1001, 1002, 1003, 1004, 1005, 1006, 1008, 1009, 1010,
                                      1011, 1012, 1202, 1203, 1204, 1206, 1207};
    // Buttons 900, 901 and 902 have their own cases in PContrastController::controlChanged. 3205
    // is not among them; its expected values are those that doResetCorrection writes. Sliders 1206
    // and 1207 are in no reset list, so the colour reset must leave the two saturation strengths
    // alone.
    const struct {
      int32_t button;
      std::vector<std::pair<int32_t, int32_t>> resets;
    } cases[] = {
        {900, {{1001, 0}}},
        {902, {{1002, 0}, {1003, 50}, {1004, 128}, {1005, 0}, {1006, 0}}},
        {901, {{1008, 0}, {1009, 0}, {1010, 0}, {1011, 0}, {1012, 0}}},
        {3205, {{1202, 100}, {1203, 100}, {1204, 100}}},
    };
    for (const auto& k : cases) {
      // 42 is none of the reset values 0, 50, 100 and 128, so a slider still at 42 was not
      // touched. Every slider is refilled for each button, which keeps one button's resets from
      // being credited to the next.
      for (int32_t tag : all) c.setSliderAndText(tag, 42);
      auto* button = Control<QAbstractButton>(c, k.button);
      ShowPageOf(c, button);
      button->click();
      for (int32_t tag : all) {
        int32_t expected = 42;
        for (const auto& [reset, value] : k.resets) {
          if (reset == tag) expected = value;
        }
        EXPECT_EQ(c.getControlValue(tag), expected) << "button " << k.button << ", slider " << tag;
        EXPECT_EQ(Text(c, tag + 1000).toInt(), expected) << "button " << k.button << ", field " << tag;
      }
    }
    // The last button reset the midtones, and the preview's record must hold the new value too,
    // not just the slider and its field.
    EXPECT_EQ(gParams->midtones, 100);
    Cancel(c);
  });
}

// ---- Brightness range

struct RangeMove {
  int32_t slider;
  int32_t value;
  // The expected values in the order dark limit, light limit, target.
  brightness_range::Sliders after;
};

// A moved limit wins: it pushes the other limit and the target along. A moved target gives way and
// stops at the limit it meets.
TEST_F(ContrastDialog, MovingALimitKeepsTheSlidersInOrder) {
  Run([](PContrastController& c) {
    Control<QAbstractButton>(c, kBrightnessRangeCheckBox)->click();
    // Each move starts from dark 100, light 200 and target 150. Dark to 180 stays below the light
    // limit and lifts just the target, to 180; dark to 220 passes the light limit too, so all
    // three end at 220. Light to 80 takes all three down in the same way. The target sent to 230
    // stops at 200, and sent to 20 stops at 100.
    const RangeMove moves[] = {
        {1350, 180, {180, 200, 180}}, {1350, 220, {220, 220, 220}}, {1351, 120, {100, 120, 120}},
        {1351, 80, {80, 80, 80}},     {1313, 230, {100, 200, 200}}, {1313, 20, {100, 200, 100}},
    };
    for (const RangeMove& m : moves) {
      // The previous move may have shifted all three sliders, so all three are written again.
      c.setSliderAndText(1350, 100);
      c.setSliderAndText(1351, 200);
      c.setSliderAndText(1313, 150);
      auto* slider = Control<QSlider>(c, m.slider);
      ShowPageOf(c, slider);
      slider->setValue(m.value);
      c.controlChanged(slider); // the slider's action, as a user's move sends it
      const brightness_range::Sliders shown{c.getControlValue(1350), c.getControlValue(1351), c.getControlValue(1313)};
      EXPECT_EQ(shown, m.after) << m.slider << " to " << m.value;
      EXPECT_EQ(Text(c, 2350).toInt(), m.after.dark);
      EXPECT_EQ(Text(c, 2351).toInt(), m.after.light);
      EXPECT_EQ(gParams->target, m.after.target) << "the preview follows";
    }
    // A target moved past a limit while its action ran is brought back on the next pass.
    c.controlChanged(c.viewWithTag(1313));
    // The limits are still 100 and 200 from the last move. No action is sent after this change, so
    // the slider holds 250 until processEvents lets the event loop run.
    Control<QSlider>(c, 1313)->setValue(250);
    QApplication::processEvents();
    EXPECT_EQ(c.getControlValue(1313), 200);
    // Crossed limits: the target first drops to the light limit, then goes back up to the dark one.
    c.setSliderAndText(1351, 100);
    c.setSliderAndText(1313, 110);
    c.setSliderAndText(1350, 120);
    // With the limits at 120 and 100, the target goes from 110 to 100 and then to 120. The order
    // of the two steps decides the result: taken the other way round they would end at 100.
    c.doBrightnessTarget();
    EXPECT_EQ(c.getControlValue(1313), 120);
    // The button writes the two limits and nothing else, and 120 lies inside 0 to 255, so the
    // order rule has no reason to move the target.
    Control<QAbstractButton>(c, kWholeRangeButton)->click();
    EXPECT_EQ(c.getControlValue(1350), 0);
    EXPECT_EQ(c.getControlValue(1351), 255);
    EXPECT_EQ(c.getControlValue(1313), 120) << "the whole range leaves the target";
    Cancel(c);
  });
}

TEST_F(ContrastDialog, StoredTargetOutsideTheLimitsComesUpInsideThem) {
  Run([](PContrastController& c) {
    Parameters p = *gParams;
    p.darkLimit = 60;
    p.lightLimit = 140;
    // A stored 20 lies below the dark limit 60 and comes up as 60, 200 lies above 140 and comes up
    // as 140, and 90 stays. setOwnParameters writes the stored target to the slider after the
    // ordered one, so the order has to be restored after that write.
    for (const auto& [stored, shown] : {std::pair{20, 60}, std::pair{200, 140}, std::pair{90, 90}}) {
      p.target = stored;
      c.setParameters(&p);
      EXPECT_EQ(c.getControlValue(1313), shown) << stored;
      EXPECT_EQ(c.getControlValue(1350), 60);
      EXPECT_EQ(c.getControlValue(1351), 140);
    }
    // The limits are crossed on purpose. The target 70 is above the light limit 50 and drops to
    // it, then rises to the dark limit 100, while both limits are shown just as they were passed.
    c.setupBrightnessRangeSliders(100, 50, 70);
    EXPECT_EQ(c.getControlValue(1313), 100);
    EXPECT_EQ(c.getControlValue(1350), 100);
    EXPECT_EQ(c.getControlValue(1351), 50) << "the limits are not compared";
    Cancel(c);
  });
}

// The mask checkbox is live while at least one range is on, and its swatch needs the checkbox to
// be both live and ticked. The clicks go through no range, brightness alone, both, colour alone
// and none again.
TEST_F(ContrastDialog, RangeSwitchesGovernTheirControlsAndTheMask) {
  Run([](PContrastController& c) {
    const std::vector<int32_t> brightnessGroup = {1350, 1351, 2350, 2351, 5013, 5002, 1313, 2313, 4100, 4101, 4103};
    // The hue swatches 3309 and 3310 are left out because kLayout sets rangeSwitchesHueSwatches to
    // false: the colour range's switch does not govern them.
    const std::vector<int32_t> colorGroup = {1301, 1302, 1303, 2303, 3311, 3303, 3306, 3307, 3308};
    auto* brightness = Control<QAbstractButton>(c, kBrightnessRangeCheckBox);
    auto* color = Control<QAbstractButton>(c, kColorRangeCheckBox);
    auto* mask = Control<QAbstractButton>(c, kMaskCheckBox);
    auto expectGroup = [&](const std::vector<int32_t>& tags, bool on) {
      for (int32_t tag : tags) EXPECT_EQ(Enabled(c, tag), on) << tag;
    };
    expectGroup(brightnessGroup, false);
    expectGroup(colorGroup, false);
    EXPECT_FALSE(mask->isEnabled()) << "no range is on";
    ShowPageOf(c, brightness);
    brightness->click();
    expectGroup(brightnessGroup, true);
    EXPECT_TRUE(mask->isEnabled()) << "the brightness range alone enables the mask";
    EXPECT_FALSE(Enabled(c, kMaskSwatch)) << "its swatch follows the unticked checkbox";
    mask->click();
    EXPECT_TRUE(Enabled(c, kMaskSwatch));
    EXPECT_EQ(gParams->maskOutOfRange, 1);
    ShowPageOf(c, color);
    color->click();
    expectGroup(colorGroup, true);
    brightness->click();
    expectGroup(brightnessGroup, false);
    EXPECT_TRUE(mask->isEnabled()) << "the colour range keeps the mask";
    color->click();
    EXPECT_FALSE(mask->isEnabled());
    EXPECT_FALSE(Enabled(c, kMaskSwatch));
    EXPECT_TRUE(mask->isChecked()) << "the mask's own value never changes";
    Cancel(c);
  });
}

// ---- Colour range and hue swatches

TEST_F(ContrastDialog, HueSwatchesFollowTheirSlidersAndSwapBack) {
  Run([](PContrastController& c) {
    auto* color = Control<QAbstractButton>(c, kColorRangeCheckBox);
    ShowPageOf(c, color);
    color->click();
    // These are the same calls that hueSwatchColor makes, so a swatch must show exactly the colour
    // belonging to its slider's value.
    const RGBColor red = CalculateColor(128, 0, 255);
    const RGBColor cyan = CalculateColor(0, 0, 255);
    for (const auto& [tag, value] : {std::pair{1301, 128}, std::pair{1302, 0}}) {
      // Setting the value in code does not stand for the whole user move; the slider's action is
      // sent by hand so that the swatch is recoloured and its title rewritten.
      Control<QSlider>(c, tag)->setValue(value);
      c.controlChanged(c.viewWithTag(tag));
    }
    EXPECT_TRUE(c.getSwatchColorPS(kFromHueSwatch) == red);
    EXPECT_TRUE(c.getSwatchColorPS(kToHueSwatch) == cyan);
    EXPECT_EQ(Text(c, kFromHueSwatch), QStringLiteral("128"));
    // The swap exchanges the values 128 and 0 together with the swatch colours, and
    // doInvertColorRange then rewrites both titles from the sliders. The second click has to bring
    // back the starting state, which fails if one side was overwritten before it was saved.
    Control<QAbstractButton>(c, kSwapRangeButton)->click();
    EXPECT_EQ(c.getControlValue(1301), 0);
    EXPECT_EQ(c.getControlValue(1302), 128);
    EXPECT_TRUE(c.getSwatchColorPS(kFromHueSwatch) == cyan);
    EXPECT_TRUE(c.getSwatchColorPS(kToHueSwatch) == red);
    EXPECT_EQ(gParams->fromColor, 0) << "the swap refreshes the preview";
    Control<QAbstractButton>(c, kSwapRangeButton)->click();
    EXPECT_EQ(c.getControlValue(1301), 128);
    EXPECT_TRUE(c.getSwatchColorPS(kFromHueSwatch) == red);
    EXPECT_TRUE(c.getSwatchColorPS(kToHueSwatch) == cyan);
    Cancel(c);
  });
}

// Grey-like images have no hues: whatever was stored, the colour controls stand still.
TEST_F(ContrastDialog, GreyLikeImagesDisableTheColorControls) {
  // The list includes Lab, of which the pass changes just the first channel, so the dialog treats
  // it like a grey image.
  for (const int16_t mode : {plugInModeGrayScale, plugInModeDuotone, plugInModeLabColor, plugInModeGray16}) {
    document = qlhost::MakeDocument(mode, 120, 90, 100);
    // The checks sit inside the callback and would be skipped without a failure if the dialog did
    // not open for a mode; the flag turns that into an error.
    bool ran = false;
    Run([&](PContrastController& c) {
      ran = true;
      // The copy comes from the open dialog's record and so carries isGreyLike for this image. On
      // that flag setColorControls unticks the colour range and returns, whatever useColorRange
      // says.
      Parameters p = *gParams;
      p.useColorRange = 1;
      p.softness = 150;
      c.setParameters(&p);
      EXPECT_EQ(c.getControlValue(kColorRangeCheckBox), 0) << mode;
      // Besides the checkbox 3301, the reset button 901 and the sliders, the list samples number
      // fields, at the slider's tag plus 1000, and labels, at plus 3000: 1008 has field 2008 and
      // label 4008. disableSlider is given all three tags, and a wrong offset would leave one of
      // them live.
      for (int32_t tag : {3301, 901, 1008, 1009, 1010, 1011, 1012, 2008, 2012, 4008, 4012, 1206, 1207, 2206, 4207, 1301}) {
        EXPECT_FALSE(Enabled(c, tag)) << "mode " << mode << ", tag " << tag;
      }
      // The copy starts with the colour range on, so the 0 expected below must have been written
      // by getParameters from the unticked checkbox.
      Parameters q = p;
      c.getParameters(&q);
      EXPECT_EQ(q.useColorRange, 0);
      EXPECT_EQ(q.softness, 150) << "the stored softness survives OK";
      Cancel(c);
    });
    EXPECT_TRUE(ran) << mode;
  }
}

TEST_F(ContrastDialog, DropperButtonDoesNotRefreshThePreview) {
  Run([](PContrastController& c) {
    ExpectArmingTheDropperRefreshesNothing(c, kDropperButton, gParams->generalContrast);
    Cancel(c);
  });
}

// ---- What OK records

TEST_F(ContrastDialog, RecordingLeavesOutTheKeysOfSwitchedOffGroups) {
  // These keys are recorded only while their group's switch is on. The switches themselves must
  // not be listed here, since a replay needs them to know that a group is off.
  const std::vector<std::string> gated = {"DkLm", "LtLm", "Targ", "FrCl", "ToCl", "Soft",
                                          "GRDc", "GRDi", "GRDm", "GRDp", "GRDs"};
  const struct {
    int32_t switchTag; // 0: every switch off
    std::vector<std::string> recorded;
  } cases[] = {
      {0, {}},
      {kBrightnessRangeCheckBox, {"DkLm", "LtLm", "Targ"}},
      {kColorRangeCheckBox, {"FrCl", "ToCl", "Soft"}},
      {kGraduatedCheckBox, {"GRDc", "GRDi", "GRDm", "GRDp", "GRDs"}},
  };
  for (const auto& k : cases) {
    // Each case gets its own registry directory. OK stores the settings, and with a shared one the
    // switch ticked in an earlier case could come up ticked in the next and let its keys into the
    // record.
    options.registryDir = temp / ("registry" + std::to_string(k.switchTag));
    ASSERT_EQ(Run([&](PContrastController& c) {
                if (k.switchTag) {
                  auto* box = Control<QAbstractButton>(c, k.switchTag);
                  ShowPageOf(c, box);
                  box->click();
                }
                // The other tests here end with Cancel; this one needs OK, because it checks the
                // descriptor recorded by an accepted dialog.
                c.ok(nullptr);
              }),
              noErr)
        << k.switchTag;
    ASSERT_TRUE(session->RecordedDescriptor().has_value());
    const qlhost::Descriptor& recorded = *session->RecordedDescriptor();
    // Every gated key is looked up in every case, so the test catches keys let through by another
    // group's switch as well as keys that are missing. With the brightness range on, for example,
    // DkLm must be found and FrCl must not.
    for (const std::string& key : gated) {
      const bool expected = std::find(k.recorded.begin(), k.recorded.end(), key) != k.recorded.end();
      EXPECT_EQ((recorded.Find(testkit::Key(key.c_str())) != nullptr), expected) << "switch " << k.switchTag << ", key " << key;
    }
    EXPECT_TRUE(recorded.Find(testkit::Key("GRDu")) != nullptr) << "the graduated switch itself is always recorded";
    EXPECT_TRUE(recorded.Find(testkit::Key("GenC")) != nullptr);
  }
}

} // namespace
