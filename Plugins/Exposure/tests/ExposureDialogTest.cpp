// The Exposure dialog in-process, through the host's session: the start selector opens the real
// layout, and each test drives the controller from inside its modal loop.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/EventLoop.h"
#include "PluginsCommon/Cocoa/CColorSwatch.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginEntry.h"
#include "PluginsCommon/PluginGlobals.h"
#include "Plugins/Exposure/Source/PExposureController.h"
#include "PluginsCommon/Tonal/HueColor.h"
#include "Plugins/TestKit/ControllerDialog.h"

namespace {

using namespace exposure_dialog;
using namespace tonal_dialog;
using namespace testkit;

// Each test hands Run a lambda that works on the open controller and ends with Cancel, which lets
// the modal loop finish.
class ExposureDialog : public ControllerDialog<PExposureController> {
protected:
  ExposureDialog() : ControllerDialog("Exposure") {}
};

// Values away from the defaults; the brightness range in order, as the dialog keeps it.
const IntCase<Parameters> kIntFields[] = {
    {"exposure", &Parameters::exposure, -225},     {"offset", &Parameters::offset, -120},
    {"shadowDepth", &Parameters::shadowDepth, 35}, {"saturation", &Parameters::saturation, -60},
    {"highlights", &Parameters::highlights, 10},   {"darkLimit", &Parameters::darkLimit, 40},
    {"lightLimit", &Parameters::lightLimit, 200},  {"target", &Parameters::target, 120},
};
const FlagCase<Parameters> kBoolFields[] = {
    {"preserveDynamics", &Parameters::preserveDynamics}, {"useBrightnessRange", &Parameters::useBrightnessRange}};
// Groups the integers, flags and colours the dialog must carry. Set writes the test values and
// ExpectCarried compares the same list, so a new parameter joins the round trip by being added to
// one of these groups.
const CarriedFields<Parameters> kFields{{kIntFields, kTonalZoneAndHueRangeInts<Parameters>,
                                         kTonalPaneAndGraduatedInts<Parameters>},
                                        {kTonalFlags<Parameters>, kBoolFields},
                                        kMaskAndAlertColours<Parameters>};

TEST_F(ExposureDialog, SetThenGetRoundTripsEveryField) {
  Run([](PExposureController& c) {
    // p starts from the live parameters, so fields outside the lists keep their opened values. q
    // starts zeroed, so a nonzero listed value that getParameters fails to write shows up as a
    // difference.
    Parameters p = *gParams;
    kFields.Set(p);
    c.dropper.x = 11;
    c.dropper.y = 22;
    c.dropper.set = 1;
    c.dropper.shown = 1;
    c.setParameters(&p);
    Parameters q{};
    c.getParameters(&q);
    kFields.ExpectCarried(q, p);
    EXPECT_EQ(std::tuple(q.dropper.x, q.dropper.y, q.dropper.set, q.dropper.shown), std::tuple(11, 22, 1, 1));
    EXPECT_EQ(Text(c, kExposureField), QStringLiteral("-2.25"));
    // A slider's text field has the slider's tag plus 1000, so 1201 pairs with 2201. The exposure
    // pair is checked on its own above, because its field shows stops: -2.25 for -225.
    for (int32_t tag : {1002, 1003, 1000, 1201, 1205, 1350, 1351, 1353, 1303, 1101, 1102, 1103}) {
      EXPECT_EQ(Text(c, tag + 1000).toInt(), c.getControlValue(tag)) << tag;
    }
    EXPECT_EQ(Text(c, kFromColorSwatch), QStringLiteral("40"));
    EXPECT_EQ(Text(c, kToColorSwatch), QStringLiteral("200"));
    Cancel(c);
  });
}

// Every stored exposure comes back unchanged, however its stops fall in binary: the dialog opens
// by passing it through the slider, so a loss here would shrink it at every opening.
TEST_F(ExposureDialog, StoredExposureSurvivesTheSliderExactly) {
  Run([](PExposureController& c) {
    // Includes values whose stops fall just short in binary: 0.29 x 100 and 0.57 x 100 come out
    // slightly below 29 and 57, so a truncating conversion would lose a hundredth. The signs and
    // the values around zero cover rounding in both directions.
    for (const int32_t exposure : {115, 29, -57, 1, -1, 999, -999, 0, 70, 57}) {
      Parameters p = *gParams;
      p.exposure = exposure;
      c.setParameters(&p);
      Parameters q = p;
      c.getParameters(&q);
      EXPECT_EQ(q.exposure, exposure);
    }
    Cancel(c);
  });
}

TEST_F(ExposureDialog, ExposureFieldAndSliderShowStopsWithTwoDecimals) {
  Run([](PExposureController& c) {
    auto* field = Control<QLineEdit>(c, kExposureField);
    ShowPageOf(c, field);
    const std::pair<const char*, int32_t> typed[] = {{"1.25", 125}, {"1.15", 115}, {"-2.25", -225}, {"0.07", 7}};
    for (const auto& [text, hundredths] : typed) {
      field->setText(QString::fromLatin1(text));
      // setText does not raise Qt's textEdited or editingFinished signals, so the handler is
      // called by hand.
      c.controlChanged(field);
      EXPECT_EQ(c.getControlValue(kExposureSlider), hundredths) << text;
      EXPECT_EQ(gParams->exposure, hundredths) << text << ": OK stores the typed stops";
    }
    auto* slider = Control<QSlider>(c, kExposureSlider);
    slider->setValue(-300);
    // One page step is 25 hundredths, a quarter stop, so -300 becomes -275. The handler is not
    // called here: the slider's own signal has to reach the controller for the field and gParams
    // to follow.
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(slider->value(), -275);
    EXPECT_EQ(Text(c, kExposureField), QStringLiteral("-2.75")) << "not the whole stops the base pairing would copy";
    EXPECT_EQ(gParams->exposure, -275);
    Cancel(c);
  });
}

using SliderCase = testkit::SliderCase<Parameters>;
// The exposure slider is left out: its field shows stops (the test above).
const SliderCase kSliders[] = {
    {1002, &Parameters::offset},        {1003, &Parameters::shadowDepth},  {1000, &Parameters::saturation},
    {1201, &Parameters::highlights},    {1202, &Parameters::lights},       {1203, &Parameters::midtones},
    {1204, &Parameters::darks},         {1205, &Parameters::blacks},       {1301, &Parameters::fromColor},
    {1302, &Parameters::toColor},       {1303, &Parameters::softness},     {1101, &Parameters::gradDirection},
    {1102, &Parameters::gradMidpoint},  {1103, &Parameters::gradContrast}, {1401, &Parameters::antiPosterize},
    {1402, &Parameters::histogramScale, false},
};

TEST_F(ExposureDialog, EverySliderMovesItsFieldAndRefreshesThePreview) {
  Run([](PExposureController& c) {
    // The hue and graduated sliders depend on these two boxes, so both are clicked before the
    // sliders are driven.
    for (const int32_t box : {kColorRangeCheckBox, kGraduatedCheckBox}) Control<QAbstractButton>(c, box)->click();
    ExpectEverySliderMovesItsField<Parameters>(c, kSliders, *gParams);
    Cancel(c);
  });
}

using ToggleCase = testkit::ToggleCase<Parameters>;
const ToggleCase kToggles[] = {
    {3300, &Parameters::preserveDynamics}, {5001, &Parameters::useBrightnessRange},
    {3301, &Parameters::useColorRange},    {3304, &Parameters::maskOutOfRange},
    {3101, &Parameters::useGraduated},     {3102, &Parameters::showDirection},
    {3103, &Parameters::photoMode},        {3201, &Parameters::blacksAlert},
    {3202, &Parameters::whitesAlert},
};

TEST_F(ExposureDialog, EveryCheckBoxAndSwatchChangesItsField) {
  Run([](PExposureController& c) {
    ExpectEveryCheckBoxFlipsItsField<Parameters>(c, kToggles, *gParams);
    // These controls each depend on a check box, so the loop relies on the toggling above having
    // left those boxes ticked.
    for (const int32_t tag : {1350, 2351, 1353, 2353, 4103, 1301, 2302, 3311, 1101}) {
      EXPECT_TRUE(Enabled(c, tag)) << tag << ": enabled by its check box";
    }
    ExpectMaskAndAlertSwatchesTakeThePickedColour(c, *gParams, kMaskSwatch, kWhitesAlertSwatch, kBlacksAlertSwatch);
    Cancel(c);
  });
}

TEST_F(ExposureDialog, ResetsRestoreNeutralValues) {
  Run([](PExposureController& c) {
    c.tabView1()->setCurrentIndex(1);
    // 42 gives every listed slider a nonzero start, so a reset to 0 can be told from a slider that
    // was already there.
    for (int32_t tag : {1001, 1002, 1003, 1000, 1201, 1202, 1203, 1204, 1205}) c.setSliderAndText(tag, 42);
    Control<QAbstractButton>(c, kResetExposureButton)->click();
    // The exposure reset clears these four sliders only; the five zones keep their 42 until their
    // own button is pressed below.
    for (int32_t tag : {1001, 1002, 1003, 1000}) EXPECT_EQ(c.getControlValue(tag), 0) << tag;
    EXPECT_EQ(Text(c, kExposureField), QStringLiteral("0.00"));
    EXPECT_EQ(gParams->exposure, 0);
    ExpectZonesReset(c, kResetZonesButton, 42);
    EXPECT_EQ(gParams->blacks, 0);
    Cancel(c);
  });
}

// The mask is usable while either range is on; its swatch only while the mask is ticked as well.
TEST_F(ExposureDialog, MaskControlsFollowBothRanges) {
  Run([](PExposureController& c) {
    c.tabView1()->setCurrentIndex(2);
    // The value is set before the handler is called, because the handler works from the control's
    // new state.
    auto set = [&](int32_t tag, int32_t value) {
      c.setControlValue(tag, value);
      c.controlChanged(c.viewWithTag(tag));
    };
    set(kMaskCheckBox, 1);
    // All four combinations of the two ranges: the mask controls go dead only when both are off.
    // The mask box stays ticked throughout, so the ranges alone decide the outcome.
    const struct {
      int32_t brightnessRange, hueRange;
      bool usable;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 1, true}};
    for (const auto& k : cases) {
      set(kBrightnessRangeCheckBox, k.brightnessRange);
      set(kColorRangeCheckBox, k.hueRange);
      EXPECT_EQ(Enabled(c, kMaskCheckBox), k.usable) << k.brightnessRange << k.hueRange;
      EXPECT_EQ(Enabled(c, kMaskSwatch), k.usable) << k.brightnessRange << k.hueRange;
    }
    set(kMaskCheckBox, 0);
    // The last case left both ranges on, so the box stays usable and only the swatch goes off with
    // the tick.
    EXPECT_TRUE(Enabled(c, kMaskCheckBox));
    EXPECT_FALSE(Enabled(c, kMaskSwatch)) << "the swatch follows the check box";
    Cancel(c);
  });
}

TEST_F(ExposureDialog, BrightnessRangeSlidersKeepTheirOrder) {
  Run([](PExposureController& c) {
    c.tabView1()->setCurrentIndex(2);
    // Writes the three sliders without calling the handler, so a case starts from exactly the
    // order it asks for, even a crossed one.
    auto show = [&](int32_t dark, int32_t light, int32_t target) {
      for (const auto& [tag, value] : {std::pair{kDarkLimitSlider, dark}, std::pair{kLightLimitSlider, light},
                                       std::pair{kTargetSlider, target}}) {
        c.setSliderAndText(tag, value);
      }
    };
    auto sliders = [&] {
      return std::tuple(c.getControlValue(kDarkLimitSlider), c.getControlValue(kLightLimitSlider),
                        c.getControlValue(kTargetSlider));
    };
    // Raising the dark limit to 180 passes the target at 150 but not the light limit at 200, so
    // only the target is pushed.
    show(100, 200, 150);
    c.setControlValue(kDarkLimitSlider, 180);
    c.controlChanged(c.viewWithTag(kDarkLimitSlider));
    EXPECT_EQ(sliders(), std::tuple(180, 200, 180));
    // 220 passes the light limit as well, and both other sliders go up with it.
    c.setControlValue(kDarkLimitSlider, 220);
    c.controlChanged(c.viewWithTag(kDarkLimitSlider));
    EXPECT_EQ(sliders(), std::tuple(220, 220, 220));
    EXPECT_EQ(Text(c, 2351), QStringLiteral("220")) << "a pushed slider's field follows";
    show(100, 200, 150);
    // The light limit pushes the other way: 90 is below the dark limit 100 and the target 150, so
    // both come down to 90.
    c.setControlValue(kLightLimitSlider, 90);
    c.controlChanged(c.viewWithTag(kLightLimitSlider));
    EXPECT_EQ(sliders(), std::tuple(90, 90, 90));
    // Limits crossed in the stored values: the target ends on the dark limit.
    show(120, 100, 110);
    c.doBrightnessTarget();
    EXPECT_EQ(sliders(), std::tuple(120, 100, 120));
    // Setting up from stored values leaves crossed limits crossed, 100 and 50; only the target
    // moves, from 70 to the dark limit 100.
    Parameters p = *gParams;
    p.darkLimit = 100;
    p.lightLimit = 50;
    p.target = 70;
    c.setupBrightnessRangeSliders(p.darkLimit, p.lightLimit, p.target);
    EXPECT_EQ(sliders(), std::tuple(100, 50, 100));
    Cancel(c);
  });
}

// The target is put back between the limits at once and again after the event that moved it.
TEST_F(ExposureDialog, TargetBelowTheDarkLimitSnapsBackTwice) {
  Run([](PExposureController& c) {
    c.tabView1()->setCurrentIndex(2);
    c.setSliderAndText(kDarkLimitSlider, 80);
    c.setSliderAndText(kLightLimitSlider, 200);
    // 30 is below the dark limit 80, so the handler puts the target back on 80 and leaves a second
    // correction waiting for the event loop.
    c.setControlValue(kTargetSlider, 30);
    c.controlChanged(c.viewWithTag(kTargetSlider));
    EXPECT_EQ(c.getControlValue(kTargetSlider), 80);
    c.setControlValue(kTargetSlider, 20); // where a drag's last event leaves it
    // Delivers the waiting correction. No handler call follows the 20, so without this step the
    // slider would stay there.
    QCoreApplication::processEvents();
    EXPECT_EQ(c.getControlValue(kTargetSlider), 80);
    EXPECT_EQ(Text(c, 2353), QStringLiteral("80"));
    Cancel(c);
  });
}

TEST_F(ExposureDialog, HueSwatchesShowTheFiltersColour) {
  Run([](PExposureController& c) {
    c.tabView1()->setCurrentIndex(2);
    // 0 and 255 meet at the same place on the hue circle but must still print as different
    // numbers.
    for (const int32_t value : {128, 43, 0, 255, 170}) {
      c.setControlValue(kFromColorSlider, value);
      c.controlChanged(c.viewWithTag(kFromColorSlider));
      EXPECT_EQ(Text(c, kFromColorSwatch), QString::number(value));
      EXPECT_TRUE(c.getTextFieldSwatchColorPS(kFromColorSwatch) == CalculateColor(value, 0, 255))
          << value;
    }
    c.setControlValue(kFromColorSlider, 128);
    c.controlChanged(c.viewWithTag(kFromColorSlider));
    // On the 0..32768 scale 29041 is about 226 of 255 and 3470 about 27: slider value 128 is hue
    // 0, shown below full saturation.
    EXPECT_TRUE(c.getTextFieldSwatchColorPS(kFromColorSwatch) == (RGBColor{29041, 3470, 3470})) << "red";
    Cancel(c);
  });
}

TEST_F(ExposureDialog, GreyImagesForceSaturationAndHueRangeOff) {
  for (const int16_t mode : {plugInModeGrayScale, plugInModeDuotone, plugInModeLabColor}) {
    // Run opens the dialog on this document, so the mode has to be in place first.
    document = qlhost::MakeDocument(mode, 60, 40, 90);
    Run([mode](PExposureController& c) {
      // The stored values ask for the hue range and a saturation of 40. The dialog must give back
      // 0 for both, yet return fromColor 12 unchanged although its slider is disabled.
      Parameters p = *gParams;
      p.useColorRange = 1;
      p.saturation = 40;
      p.fromColor = 12;
      c.setParameters(&p);
      EXPECT_EQ(c.getControlValue(kColorRangeCheckBox), 0) << mode;
      EXPECT_EQ(c.getControlValue(kSaturationSlider), 0) << mode;
      for (int32_t tag : {3301, 1000, 2000, 4003, 1301, 2301}) EXPECT_FALSE(Enabled(c, tag)) << mode << " " << tag;
      Parameters q = p;
      c.getParameters(&q);
      EXPECT_EQ(std::tuple(q.useColorRange, q.saturation, q.fromColor), std::tuple(0, 0, 12)) << mode;
      Cancel(c);
    });
  }
}

// Pressing the button only arms the dropper; the picture changes no earlier than the click that
// follows, so a refresh here would be wasted.
TEST_F(ExposureDialog, DropperButtonRedrawsNothing) {
  Run([](PExposureController& c) {
    ExpectArmingTheDropperRefreshesNothing(c, kDropperButton, gParams->offset);
    Cancel(c);
  });
}

} // namespace
