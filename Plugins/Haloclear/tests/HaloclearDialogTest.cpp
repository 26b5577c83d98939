// The Haloclear dialog in-process: every control carries its field, a kind loads its preset, the
// hue swatches show their hues, the weights reset.
#include <QAbstractButton>
#include <QComboBox>

#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/Haloclear/Source/FringeMath.h"
#include "Plugins/Haloclear/Source/PHaloclearController.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/Cocoa/tests/Readability.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

using namespace haloclear_dialog;
using namespace testkit;

class HaloclearDialog : public ControllerDialog<PHaloclearController> {
protected:
  HaloclearDialog() : ControllerDialog("Haloclear") {}
};

using P = Parameters;
// Within each definition the slider values differ from one another, and so do the three tone
// weights, so two sliders wired to each other's fields would fail the round trip.
const IntCase<P> kInts[] = {
    {"fromOne", &P::fromOne, 11},       {"toOne", &P::toOne, 222},         {"detailOne", &P::detailOne, 200},
    {"effectOne", &P::effectOne, 70},   {"killRedOne", &P::killRedOne, 1}, {"killGreenOne", &P::killGreenOne, 2},
    {"killBlueOne", &P::killBlueOne, 3}, {"desaturateOne", &P::desaturateOne, 4},
    {"brightnessOne", &P::brightnessOne, -5}, {"kindOne", &P::kindOne, 2}, {"fromTwo", &P::fromTwo, 33},
    {"toTwo", &P::toTwo, 44},           {"detailTwo", &P::detailTwo, 55},  {"effectTwo", &P::effectTwo, 66},
    {"killRedTwo", &P::killRedTwo, 77}, {"killGreenTwo", &P::killGreenTwo, 88},
    {"killBlueTwo", &P::killBlueTwo, 99}, {"desaturateTwo", &P::desaturateTwo, 10},
    {"brightnessTwo", &P::brightnessTwo, 20}, {"kindTwo", &P::kindTwo, 3}, {"lights", &P::lights, 40},
    {"midtones", &P::midtones, 50},     {"darks", &P::darks, 60},          {"previewMode", &P::previewMode, 2},
    {"tabIndex", &P::tabIndex, 2},
};
const FlagCase<P> kFlags[] = {{"useOne", &P::useOne},   {"showOne", &P::showOne},       {"useTwo", &P::useTwo},
                              {"showTwo", &P::showTwo}, {"liveUpdate", &P::liveUpdate}, {"estimateTime", &P::estimateTime}};

// The record read back starts out zeroed, so a control that doesn't carry its field can't pass by
// leaving an old value there. The swatch texts show that setting the record also refreshes the hue
// numbers: 11 for the start of definition one, 44 for the end of definition two.
TEST_F(HaloclearDialog, SetThenGetRoundTripsEveryField) {
  Run([](PHaloclearController& c) {
    const CarriedFields<P> carried{{kInts}, {kFlags}, {}};
    Parameters p = *gParams;
    carried.Set(p);
    c.setParameters(&p);
    Parameters q{};
    c.getParameters(&q);
    carried.ExpectCarried(q, p);
    EXPECT_EQ(Text(c, 3319), QStringLiteral("11"));
    EXPECT_EQ(Text(c, 3310), QStringLiteral("44"));
    Cancel(c);
  });
}

TEST_F(HaloclearDialog, AKindLoadsItsPresetAndLeavesTheRest) {
  Run([](PHaloclearController& c) {
    // No record has been set by the test yet, so these numbers prove that opening the dialog fills
    // the swatches.
    EXPECT_EQ(Text(c, 3319), QStringLiteral("190")) << "the stored hues show at once";
    EXPECT_EQ(Text(c, 3320), QStringLiteral("255"));
    EXPECT_EQ(Text(c, 3309), QStringLiteral("100"));
    EXPECT_EQ(Text(c, 3310), QStringLiteral("150"));
    Parameters p = *gParams;
    // These three fields are in no preset. They get values of their own first, so that a preset
    // which touched them would show.
    p.detailTwo = 200, p.effectTwo = 60, p.brightnessTwo = 7;
    c.setParameters(&p);
    ChooseItem(c, Control<QComboBox>(c, kTwo.kind), 2);
    // A reference to the live record, not a copy: the checks below read what the popup's change
    // stored there.
    const Parameters& now = *gParams;
    EXPECT_EQ(now.kindTwo, 2);
    EXPECT_EQ(now.desaturateTwo, 20);
    EXPECT_EQ(now.fromTwo, 155);
    EXPECT_EQ(now.toTwo, 255);
    EXPECT_EQ(now.killRedTwo, 60);
    EXPECT_EQ(now.killGreenTwo, 0);
    EXPECT_EQ(now.killBlueTwo, 60);
    EXPECT_EQ(now.detailTwo, 200);
    EXPECT_EQ(now.effectTwo, 60);
    EXPECT_EQ(now.brightnessTwo, 7);
    EXPECT_EQ(Text(c, 3309), QStringLiteral("155"));
    // The number and the colour of a swatch are set by separate calls, so both are checked.
    EXPECT_TRUE(c.getSwatchColorPS(3310) == fringe::CalculateColor(255));
    EXPECT_EQ(now.fromOne, 190) << "definition one is left alone";
    Cancel(c);
  });
}

// The hue ends' values are drawn on their own hue: they read at 4.5:1 or better round the circle.
TEST_F(HaloclearDialog, TheHueValuesReadOnTheirHues) {
  Run([](PHaloclearController& c) {
    struct End {
      int page, slider, swatch;
    } ends[] = {{1, 1311, 3319}, {1, 1312, 3320}, {2, 1301, 3309}, {2, 1302, 3310}};
    for (const End& end : ends) {
      // The swatch's page is brought to the front first, because the contrast is measured on the
      // widget as drawn.
      c.tabView1()->setCurrentIndex(end.page);
      auto* slider = Control<QSlider>(c, end.slider);
      // Steps of 5 take in both 0 and 255, which makes 52 hues for each of the four swatches.
      for (int hue = 0; hue <= 255; hue += 5) {
        slider->setValue(hue);
        // The handler is called directly with the slider as sender, so the swatch is up to date
        // before it is measured.
        c.controlChanged(slider);
        // Checked before the contrast, since a stale number would mean that another hue's colour
        // is being measured.
        ASSERT_EQ(Text(c, end.swatch), QString::number(hue));
        EXPECT_GE(DrawnTextContrast(*Control<QWidget>(c, end.swatch)), 4.5) << "swatch " << end.swatch << " hue " << hue;
      }
    }
    Cancel(c);
  });
}

TEST_F(HaloclearDialog, TheWeightsResetToAHundred) {
  Run([](PHaloclearController& c) {
    Parameters p = *gParams;
    // The effect is changed along with the weights to show that the reset leaves other settings
    // alone.
    p.lights = 10, p.midtones = 20, p.darks = 30, p.effectOne = 40;
    c.setParameters(&p);
    auto* button = Control<QAbstractButton>(c, kResetWeightsButton);
    ShowPageOf(c, button);
    // A real click on the button, so the path from the widget through controlChanged to
    // doResetCorrection is tested as well.
    button->click();
    EXPECT_EQ(gParams->lights, 100);
    EXPECT_EQ(gParams->midtones, 100);
    EXPECT_EQ(gParams->darks, 100);
    EXPECT_EQ(gParams->effectOne, 40);
    Cancel(c);
  });
}

} // namespace
