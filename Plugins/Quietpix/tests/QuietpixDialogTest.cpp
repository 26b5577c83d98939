// The Quietpix dialog in-process, through the host's session: the lines that only their methods
// show, the switches that enable their controls, the range and night mode kept apart, and the
// Command shortcuts of the channel check boxes.
#include <QAbstractButton>
#include <QComboBox>

#include <gtest/gtest.h>

#include "Platform/Toolkit/Assertions.h"
#include "Plugins/Quietpix/Source/PQuietpixController.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

using namespace quietpix_dialog;
using namespace testkit;

// Runs the controller inside a live dialog session and checks that the widgets, the controller and
// the parameter record agree. Each test hands Run a function that first puts a known state into
// the controls, by RoundTrip, by choosing an item or by setting sliders, then reads the widgets or
// gParams back and ends the session with Cancel. RoundTrip returns a local record, while clicks
// and pop-up choices are expected to reach gParams at once. The channel shortcuts are the
// exception: they reach the record only through getParameters.
class QuietpixDialog : public ControllerDialog<PQuietpixController> {
protected:
  QuietpixDialog() : ControllerDialog("Quietpix") {}
};

// Related fields get different values, such as 20, 30 and 40 for the three tone weights, so two
// controls swapped in the controller show up as a mismatch.
const IntCase<Parameters> kIntFields[] = {
    {"previewMode", &Parameters::previewMode, 3}, {"selectedTab", &Parameters::selectedTab, 2},
    {"level", &Parameters::level, 35},            {"method", &Parameters::method, 3},
    {"size", &Parameters::size, 7},               {"effect", &Parameters::effect, 64},
    {"degree", &Parameters::degree, 45},          {"selection", &Parameters::selection, 12},
    {"spread", &Parameters::spread, 17},          {"darkLimit", &Parameters::darkLimit, 40},
    {"lightLimit", &Parameters::lightLimit, 210}, {"target", &Parameters::target, 90},
    {"softness", &Parameters::softness, 33},      {"focus", &Parameters::focus, 71},
    {"lights", &Parameters::lights, 20},          {"midtones", &Parameters::midtones, 30},
    {"darks", &Parameters::darks, 40},
};
const FlagCase<Parameters> kFlags[] = {
    {"liveUpdate", &Parameters::liveUpdate}, {"estimateTime", &Parameters::estimateTime},
    {"cleanUp", &Parameters::cleanUp},       {"night", &Parameters::night},
    {"red", &Parameters::red},               {"green", &Parameters::green},
    {"blue", &Parameters::blue},             {"preserve", &Parameters::preserve},
    {"maskUnpreserved", &Parameters::maskUnpreserved}, {"maskOutOfRange", &Parameters::maskOutOfRange},
    {"useRange", &Parameters::useRange},
};
const ColourCase<Parameters> kColours[] = {{&Parameters::maskColor, {8224, 25700, 0}},
                                           {&Parameters::detailColor, {100, 200, 300}}};
const CarriedFields<Parameters> kFields{{kIntFields}, {kFlags}, kColours};

// The result starts zeroed, so a non-zero field that getParameters fails to fill comes back as 0
// and not as the value put in. The capture is created before both calls, so it covers setting as
// well as reading.
Parameters RoundTrip(PQuietpixController& c, Parameters p) {
  Parameters q{};
  Toolkit::AssertionCapture capture;
  c.setParameters(&p);
  c.getParameters(&q);
  EXPECT_TRUE(capture.Failures().empty()) << "every control the controller sets is in the layout";
  return q;
}

bool Hidden(PQuietpixController& c, int32_t tag) { return c.controlIsHidden(tag); }

// Brings the control's page forward before clicking. Qt's click() does nothing on a disabled
// button, so the switch that enables the control must be on first.
void Click(PQuietpixController& c, int32_t tag) {
  auto* box = Control<QAbstractButton>(c, tag);
  ShowPageOf(c, box);
  box->click();
}

TEST_F(QuietpixDialog, SetThenGetRoundTripsEveryField) {
  Run([](PQuietpixController& c) {
    // Starting from a copy of the live record keeps usable values in the fields the tables do not
    // list.
    Parameters p = *gParams;
    kFields.Set(p);
    kFields.ExpectCarried(RoundTrip(c, p), p);
    // The night and range switches both on come back as stored: only clicks keep them apart.
    p.night = p.useRange = 1;
    const Parameters q = RoundTrip(c, p);
    // A sum of 2 means neither switch was dropped on the way in or out.
    EXPECT_EQ(q.night + q.useRange, 2);
    Cancel(c);
  });
}

TEST_F(QuietpixDialog, EachMethodShowsItsOwnLine) {
  Run([](PQuietpixController& c) {
    auto* popup = Control<QComboBox>(c, kMethodPopup);
    struct Case {
      int32_t method;
      bool focus, channels;
    } cases[] = {{0, true, false}, {1, false, false}, {2, false, false}, {3, false, true}, {4, false, false}};
    // Method 0 alone shows the focus line and method 3 alone the channel line; 1, 2 and 4 must
    // hide both, so each step also checks that the previous method's line goes away.
    for (const Case& k : cases) {
      ChooseItem(c, popup, k.method);
      for (const int32_t tag : kFocusLine) EXPECT_EQ(Hidden(c, tag), !k.focus) << k.method << " " << tag;
      EXPECT_EQ(Hidden(c, kChannelLabel), !k.channels) << k.method;
      for (const int32_t tag : kChannelCheckBoxes) EXPECT_EQ(Hidden(c, tag), !k.channels) << k.method;
      EXPECT_EQ(gParams->method, k.method);
    }
    // A stored index beyond the pop-up's leaves the lines as they were.
    Parameters p = *gParams;
    // The loop ended on method 4, which hides the focus line. Going back to 0 shows it again, so
    // the check after index 7 can tell an untouched line from a hidden one.
    p.method = 0;
    RoundTrip(c, p);
    c.setControlValue(kMethodPopup, 7);
    // The handler is called directly, so it runs with the index set just above whether or not
    // setting the value triggers it.
    c.doMethod();
    EXPECT_FALSE(Hidden(c, kFocusLine[0]));
    Cancel(c);
  });
}

TEST_F(QuietpixDialog, SwitchesEnableTheirControls) {
  Run([](PQuietpixController& c) {
    struct Case {
      // The first case ticks both mask boxes while their parent switches are off: the swatches
      // must stay disabled, since each needs its parent and its own box.
      bool preserve, maskUnpreserved, range, maskOutOfRange;
    } cases[] = {{false, true, false, true}, {true, false, true, false}, {true, true, true, true},
                 {false, false, false, false}};
    for (const Case& k : cases) {
      Parameters p = *gParams;
      p.preserve = k.preserve, p.maskUnpreserved = k.maskUnpreserved;
      // Night mode is off in each case, so the range switch alone decides the state of the range
      // controls.
      p.useRange = k.range, p.maskOutOfRange = k.maskOutOfRange, p.night = 0;
      RoundTrip(c, p);
      for (const auto& [slider, label] : kDetailSliders) {
        EXPECT_EQ(Enabled(c, slider), k.preserve) << slider;
        EXPECT_EQ(Enabled(c, label), k.preserve) << label;
      }
      EXPECT_EQ(Enabled(c, kMaskUnpreservedCheckBox), k.preserve);
      EXPECT_EQ(Enabled(c, kDetailSwatch), k.preserve && k.maskUnpreserved);
      for (const int32_t tag : {kDarkLimitSlider, kLightLimitSlider, kTargetSlider, kSoftnessSlider})
        EXPECT_EQ(Enabled(c, tag), k.range) << tag;
      EXPECT_EQ(Enabled(c, kMaskCheckBox), k.range);
      EXPECT_EQ(Enabled(c, kMaskSwatch), k.range && k.maskOutOfRange);
    }
    // Clicks: preserve on enables the detail swatch only with its box ticked.
    Parameters p = *gParams;
    p.preserve = 0, p.maskUnpreserved = 0;
    RoundTrip(c, p);
    // This click must come before the one on the mask box, which is disabled until preserve is on
    // and would ignore it.
    Click(c, kPreserveCheckBox);
    EXPECT_TRUE(Enabled(c, kDetailSliders[0].first));
    EXPECT_FALSE(Enabled(c, kDetailSwatch));
    Click(c, kMaskUnpreservedCheckBox);
    EXPECT_TRUE(Enabled(c, kDetailSwatch));
    EXPECT_EQ(gParams->maskUnpreserved, 1);
    Cancel(c);
  });
}

TEST_F(QuietpixDialog, RangeAndNightModeNeverStayOnTogether) {
  Run([](PQuietpixController& c) {
    Parameters p = *gParams;
    // Night starts on so that the first click has something to switch off; the second click then
    // tests the opposite direction.
    p.night = 1, p.useRange = 0;
    RoundTrip(c, p);
    Click(c, kRangeCheckBox);
    EXPECT_EQ(c.getControlValue(kNightCheckBox), 0);
    EXPECT_EQ(gParams->useRange, 1);
    EXPECT_EQ(gParams->night, 0);
    // Switching by click must also refresh the range controls, not just the two boxes.
    EXPECT_TRUE(Enabled(c, kDarkLimitSlider));
    Click(c, kNightCheckBox);
    EXPECT_EQ(c.getControlValue(kRangeCheckBox), 0);
    EXPECT_EQ(gParams->useRange, 0);
    EXPECT_EQ(gParams->night, 1);
    Cancel(c);
  });
}

TEST_F(QuietpixDialog, CommandKeysToggleTheChannelsOfTheChannelMedian) {
  Run([](PQuietpixController& c) {
    const auto channels = [&c] {
      // Reads the boxes and not gParams, because a shortcut leaves the record behind until the
      // next getParameters.
      return std::tuple(c.getControlValue(kChannelCheckBoxes[0]), c.getControlValue(kChannelCheckBoxes[1]),
                        c.getControlValue(kChannelCheckBoxes[2]));
    };
    Parameters p = *gParams;
    p.method = 3, p.red = 0, p.green = 1, p.blue = 0;
    RoundTrip(c, p);
    // The keys go to the method pop-up, so the shortcuts have to work while a control other than
    // the channel boxes receives the typing.
    QWidget* focus = Control<QWidget>(c, kMethodPopup);
    ASSERT_NE(focus, nullptr);
    // The cases run in order on the same boxes, each starting from the previous result. From 0, 1,
    // 0 the G key clears green; later A turns 1, 0, 0 into all on, and a second A turns all off.
    // Moving a case changes what the following ones must expect.
    struct Case {
      Qt::Key key;
      // On macOS, Qt reports the Command key as ControlModifier. An added Shift, or Alt in its
      // place, must not trigger the shortcut.
      Qt::KeyboardModifiers modifiers;
      std::tuple<int32_t, int32_t, int32_t> after;
    } cases[] = {
        {Qt::Key_G, Qt::ControlModifier, {0, 0, 0}},
        {Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, {0, 0, 0}},
        {Qt::Key_R, Qt::AltModifier, {0, 0, 0}},
        {Qt::Key_R, Qt::ControlModifier, {1, 0, 0}},
        {Qt::Key_A, Qt::ControlModifier, {1, 1, 1}},
        {Qt::Key_A, Qt::ControlModifier, {0, 0, 0}},
        {Qt::Key_B, Qt::ControlModifier, {0, 0, 1}},
        {Qt::Key_X, Qt::ControlModifier, {0, 0, 1}},
    };
    for (const Case& k : cases) {
      QTest::keyClick(focus, k.key, k.modifiers);
      EXPECT_EQ(channels(), k.after) << k.key;
    }
    // The shortcuts change only the boxes: the record follows at the next read.
    c.getParameters(gParams);
    EXPECT_EQ(gParams->blue, 1);
    // With the channel line hidden no shortcut works.
    ChooseItem(c, Control<QComboBox>(c, kMethodPopup), 0);
    // From 0, 0, 1 a working A would change the boxes, so unchanged values show that the key was
    // ignored.
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(channels(), std::tuple(0, 0, 1));
    Cancel(c);
  });
}

TEST_F(QuietpixDialog, ResetPutsTheToneWeightsBack) {
  Run([](PQuietpixController& c) {
    // 42 differs from the reset value of 100, so a button that did nothing would fail the checks
    // below.
    for (const int32_t tag : {1202, 1203, 1204}) c.setSliderAndText(tag, 42);
    Click(c, kResetWeightsButton);
    EXPECT_EQ(std::tuple(gParams->lights, gParams->midtones, gParams->darks), std::tuple(100, 100, 100));
    // The displayed text has to follow the reset too, not just the record.
    EXPECT_EQ(Text(c, 2203), QStringLiteral("100"));
    Cancel(c);
  });
}

} // namespace
