// The Levels dialog in-process, through the host's session: the start selector opens the real
// layout, and each test drives the controller from inside its modal loop.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>
#include <QtTest/QTest>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/EventLoop.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginEntry.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyZoom.h"
#include "Plugins/Levels/Source/PLevelsController.h"
#include "Plugins/TestKit/ControllerDialog.h"

namespace {

using namespace levels_dialog;
using namespace tonal_dialog;
using namespace testkit;

// Fixture of the suites below. A test prepares the image first, then Run hands the live controller
// to the lambda, and each lambda ends with Cancel. Expectations on gParams check the record behind
// the dialog, those on Text the controls.
class LevelsDialog : public ControllerDialog<PLevelsController> {
protected:
  LevelsDialog() : ControllerDialog("Levels") {}

  // Every channel holds `low` in the left half of the image and `high` in the right half.
  void TwoValued(int16_t mode, uint16_t low, uint16_t high) {
    document = qlhost::MakeDocument(mode, 200, 150);
    for (size_t ch = 0; ch < 3; ++ch) {
      document.channels[ch].plane.Generate([=](int32_t x, int32_t) { return x < 100 ? low : high; });
    }
  }
};

using BoolField = Boolean Parameters::*;

// The sliders with their field, each with a value away from its default.
using SliderCase = testkit::SliderCase<Parameters>;
// The twelve values all differ, so a slider wired to another's field fails. The rows run dark,
// light, balance for each block in tag order, and the automatic-level test relies on that: entry 3
// * ch is a channel's dark slider, the next one its light.
const SliderCase kLevelsSliders[] = {
    {1001, &Parameters::redDark, true, 11},        {1002, &Parameters::redLight, true, 22},
    {1003, &Parameters::redBalance, true, 33},     {1004, &Parameters::greenDark, true, 44},
    {1005, &Parameters::greenLight, true, 55},     {1006, &Parameters::greenBalance, true, 166},
    {1007, &Parameters::blueDark, true, 77},       {1008, &Parameters::blueLight, true, 88},
    {1009, &Parameters::blueBalance, true, 199},   {1010, &Parameters::luminanceDark, true, 100},
    {1011, &Parameters::luminanceLight, true, 111}, {1012, &Parameters::luminanceBalance, true, 222},
};

// Writes a record into the controls and reads it back into an empty one, so apart from the depth
// scale a nonzero value in q can only have come from the dialog.
TEST_F(LevelsDialog, SetThenGetRoundTripsEveryField) {
  Run([](PLevelsController& c) {
    Parameters p = *gParams;
    for (const SliderCase& s : kLevelsSliders) p.*s.field = s.value;
    p.alertThreshold = 25;
    p.previewMode = 3;
    p.histogramChannel = 2;
    p.histogramScale = 7;
    p.blacksAlertColor = {100, 200, 300};
    p.whitesAlertColor = {32768, 16384, 0};
    p.liveUpdate = 0;
    p.estimateTime = 0;
    p.blacksAlert = 1; // the two alerts differ, so that neither reads the other's box
    p.whitesAlert = 0;
    // The dropper point is put into the controller, not into p; reading it back below requires
    // that setParameters leaves it alone.
    c.dropper.x = 12;
    c.dropper.y = 34;
    c.dropper.set = 1;
    c.dropper.shown = 1;
    c.setParameters(&p);
    Parameters q{};
    // The depth scale travels the other way: the caller fills it in, and the controller keeps a
    // copy in bit16 as it reads the controls.
    q.depthScale = 2.5;
    c.getParameters(&q);
    for (const SliderCase& s : kLevelsSliders) {
      EXPECT_EQ(q.*s.field, s.value) << s.tag;
      // A slider's text field has the slider's tag plus 1000, so 1006 pairs with 2006.
      EXPECT_EQ(Text(c, s.tag + 1000), QString::number(s.value)) << s.tag;
    }
    EXPECT_EQ(q.alertThreshold, 25);
    EXPECT_EQ(q.previewMode, 3);
    EXPECT_EQ(q.histogramChannel, 2);
    EXPECT_EQ(q.histogramScale, 7);
    EXPECT_TRUE(q.blacksAlertColor == p.blacksAlertColor);
    EXPECT_TRUE(q.whitesAlertColor == p.whitesAlertColor);
    for (BoolField f : {&Parameters::liveUpdate, &Parameters::estimateTime, &Parameters::blacksAlert,
                        &Parameters::whitesAlert}) {
      EXPECT_EQ(q.*f, p.*f);
    }
    EXPECT_EQ(q.dropper.x, 12);
    EXPECT_EQ(q.dropper.y, 34);
    EXPECT_EQ(q.dropper.set, 1);
    EXPECT_EQ(q.dropper.shown, 1);
    EXPECT_EQ(c.bit16, 2.5) << "the depth scale is taken when the controls are read";
    Cancel(c);
  });
}

// Every threshold the record can hold comes back from the controls, tenths included.
TEST_F(LevelsDialog, AlertThresholdKeepsItsTenths) {
  Run([](PLevelsController& c) {
    Parameters p = *gParams;
    // The whole range is walked because the tenths pass through a decimal text and a float
    // product, where a value such as 2.3 could end up as 22.
    for (int32_t t = 0; t <= 999; ++t) {
      p.alertThreshold = t;
      c.setParameters(&p);
      Parameters q = p;
      // An impossible value, so that a read which skips the field cannot pass on the copy from p.
      q.alertThreshold = -1;
      c.getParameters(&q);
      ASSERT_EQ(q.alertThreshold, t) << Text(c, kAlertThresholdText).toStdString();
    }
    p.alertThreshold = 5;
    c.setParameters(&p);
    EXPECT_EQ(Text(c, kAlertThresholdText), QStringLiteral("0.5"));
    Cancel(c);
  });
}

TEST_F(LevelsDialog, ThresholdTextAndSliderFollowEachOther) {
  Run([](PLevelsController& c) {
    auto* text = Control<QLineEdit>(c, kAlertThresholdText);
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("2.5"));
    // The slider holds whole percents and takes 2 from 2.5, while the record gets 25 tenths from
    // the text.
    EXPECT_EQ(c.getControlValue(kAlertThresholdSlider), 2);
    EXPECT_EQ(gParams->alertThreshold, 25) << "each keystroke refreshes the preview";
    EXPECT_EQ(text->text(), QStringLiteral("2.5")) << "the typing is left alone";

    auto* slider = Control<QSlider>(c, kAlertThresholdSlider);
    slider->setValue(2);
    // One step from 2 gives 3; the slider's change rewrites the text, so the typed half percent is
    // gone and the record becomes 30.
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(text->text(), QStringLiteral("3.0"));
    EXPECT_EQ(gParams->alertThreshold, 30);

    // setText emits no textEdited signal, so the test reports the change itself. 150 percent would
    // be 1500 tenths and is held to 999.
    text->setText(QStringLiteral("150"));
    c.controlChanged(text);
    EXPECT_EQ(gParams->alertThreshold, 999) << "typed values beyond the range are clamped";
    Cancel(c);
  });
}

TEST_F(LevelsDialog, EverySliderMovesItsFieldAndRefreshesThePreview) {
  Run([](PLevelsController& c) {
    ExpectEverySliderMovesItsField<Parameters>(c, kLevelsSliders, *gParams);
    auto* scale = Control<QSlider>(c, kHistogramScale);
    scale->setValue(1);
    scale->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(gParams->histogramScale, 10);
    ChooseItem(c, Control<QComboBox>(c, kHistogramPopup), 3);
    EXPECT_EQ(gParams->histogramChannel, 3);
    Cancel(c);
  });
}

// The threshold's slider shows the tenths of its range as percent (the other sliders span their
// rows' ranges: the dialog contract checks them).
TEST_F(LevelsDialog, TheThresholdSliderShowsItsRangeInPercent) {
  Run([](PLevelsController& c) {
    const ParamRange* threshold = nullptr;
    for (const ParamRange& r : kPluginIdentity.Ranges) {
      if (r.offset == int32_t(offsetof(Parameters, alertThreshold))) threshold = &r;
    }
    ASSERT_NE(threshold, nullptr);
    // Integer division turns tenths into whole percents: a maximum of 999 becomes 99, and 99.1 to
    // 99.9 can only be typed.
    EXPECT_EQ(Control<QSlider>(c, kAlertThresholdSlider)->minimum(), threshold->min / 10);
    EXPECT_EQ(Control<QSlider>(c, kAlertThresholdSlider)->maximum(), threshold->max / 10);
    Cancel(c);
  });
}

TEST_F(LevelsDialog, AlertCheckBoxesSwitchTheirFieldsAndSwatches) {
  Run([](PLevelsController& c) {
    const struct {
      int32_t checkBox, swatch;
      BoolField field;
    } alerts[] = {{kWhitesAlertCheckBox, kWhitesAlertSwatch, &Parameters::whitesAlert},
                  {kBlacksAlertCheckBox, kBlacksAlertSwatch, &Parameters::blacksAlert}};
    // The alerts are switched on one after the other in the same dialog. The second swatch must
    // still be disabled after the first click, which shows that the boxes act apart.
    for (const auto& a : alerts) {
      EXPECT_FALSE(Control<QWidget>(c, a.swatch)->isEnabled()) << a.swatch;
      QTest::mouseClick(Control<QWidget>(c, a.checkBox), Qt::LeftButton);
      EXPECT_EQ(gParams->*a.field, 1) << a.checkBox;
      EXPECT_TRUE(Control<QWidget>(c, a.swatch)->isEnabled()) << a.swatch;
    }
    Cancel(c);
  });
}

TEST_F(LevelsDialog, ResetAllRestoresTheLevelsOnly) {
  Run([](PLevelsController& c) {
    Parameters p = *gParams;
    // The sliders start away from neutral, and the threshold, alert and histogram fields are moved
    // too, so the test sees both a level left behind and a setting wrongly reset.
    for (const SliderCase& s : kLevelsSliders) p.*s.field = s.value;
    p.alertThreshold = 37;
    p.whitesAlert = 1;
    p.histogramChannel = 4;
    p.histogramScale = 6;
    c.setParameters(&p);
    QTest::mouseClick(Control<QWidget>(c, kResetAllButton), Qt::LeftButton);
    for (const SliderCase& s : kLevelsSliders) {
      // Picks the balances by position: tag 1006 is 5 past the first and 5 % 3 is 2, so it must
      // return to 128; darks and lights return to 0.
      const int32_t neutral = (s.tag - kRedDarkSlider) % 3 == 2 ? 128 : 0;
      EXPECT_EQ(gParams->*s.field, neutral) << s.tag;
      EXPECT_EQ(Text(c, s.tag + 1000).toInt(), neutral) << s.tag;
    }
    EXPECT_EQ(gParams->alertThreshold, 37);
    EXPECT_EQ(gParams->whitesAlert, 1);
    EXPECT_EQ(gParams->histogramChannel, 4);
    EXPECT_EQ(gParams->histogramScale, 6);
    Cancel(c);
  });
}

TEST_F(LevelsDialog, DropperPicksAPointIntoTheRecordAndShowsItsValues) {
  // A flat image gives the same values at each point, so the readout does not depend on where
  // exactly the click lands; unequal channels tell the R and B fields apart.
  Uniform(plugInModeRGBColor, {100, 150, 200});
  Run([](PLevelsController& c) {
    ExpectArmingTheDropperRefreshesNothing(c, kDropperButton, gParams->redDark);
    const QPoint at = InImage(c, 40, 30);
    QTest::mouseClick(c.proxyView(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(gParams->dropper.set, 1);
    EXPECT_EQ(gParams->dropper.shown, 1);
    EXPECT_EQ(gParams->dropper.x, GetProxyX(at.x() - 1));
    EXPECT_EQ(gParams->dropper.y, GetProxyY(at.y() - 1));
    EXPECT_EQ(Text(c, 3408), QStringLiteral("R: 100"));
    EXPECT_EQ(Text(c, 3410), QStringLiteral("B: 200"));
    Cancel(c);
  });
}

// An image whose channels run from `low` to `high`, half its pixels at each end, and `strays`
// pixels of the first row at `stray`: the weaker strengths count the strays, the stronger ones
// ignore them.
struct AutoCase {
  const char* name;
  int16_t mode;
  uint16_t low, high;
  int32_t strays;
  uint16_t stray;
  std::array<int32_t, 4> dark; // buttons 4001..4004
  // One value for all four buttons, since strays below `low` leave the bright end untouched.
  int32_t light;
};

class AutoLevels : public LevelsDialog, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(AutoLevels, ButtonsSetTheDarkAndLightSlidersFromTheStatistics) {
  const AutoCase& k = GetParam();
  // The strays are counted in full only if the sampling step is 1, so the image must be no larger
  // than the area the preview shows. At step 2 only ten of twenty strays would be counted, below
  // the threshold of 12, and the third button would miss them.
  document = qlhost::MakeDocument(k.mode, 200, 150);
  for (size_t ch = 0; ch < 3; ++ch) {
    document.channels[ch].plane.Generate([&k](int32_t x, int32_t y) {
      return y == 0 && x < k.strays ? k.stray : x < 100 ? k.low : k.high;
    });
  }
  Run([&](PLevelsController& c) {
    // One dialog serves all four buttons: a single scan fills the ends for each strength, and a
    // press only looks them up.
    for (int32_t i = 0; i < 4; ++i) {
      const int32_t button = kAutoLevel1Button + i;
      Parameters p = *gParams;
      // Settings the buttons must not touch get values of their own, so a wrong write shows up
      // below.
      p.redBalance = 90;
      p.luminanceDark = 5;
      p.luminanceLight = 6;
      p.luminanceBalance = 70;
      c.setParameters(&p);
      QTest::mouseClick(Control<QWidget>(c, button), Qt::LeftButton);
      for (int32_t ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(gParams->*kLevelsSliders[3 * ch].field, k.dark[size_t(i)]) << button << " channel " << ch;
        EXPECT_EQ(gParams->*kLevelsSliders[3 * ch + 1].field, k.light) << button << " channel " << ch;
        EXPECT_EQ(Text(c, kLevelsSliders[3 * ch].tag + 1000).toInt(), k.dark[size_t(i)]) << button;
      }
      EXPECT_EQ(gParams->redBalance, 90) << "balances are not touched";
      EXPECT_EQ(gParams->luminanceDark, 5) << "nor the luminance block";
      EXPECT_EQ(gParams->luminanceLight, 6);
      EXPECT_EQ(gParams->luminanceBalance, 70);
    }
    Cancel(c);
  });
}

// About half the pixels hold 20 and half 230, so the ends are 19 and 231 and light is 24. Strays
// at 5 pull the dark end to 4 where they outnumber the threshold: three exceed 1 but not 4, ten
// exceed 4 but not 12, twenty exceed 12 but not 25. The 16-bit case shows that the division
// truncates: 19.99 gives 19, not 20.
INSTANTIATE_TEST_SUITE_P(
    Depths, AutoLevels,
    ::testing::Values(AutoCase{"EightBit", plugInModeRGBColor, 20, 230, 0, 0, {19, 19, 19, 19}, 255 - 231},
                      AutoCase{"ThreeStrays", plugInModeRGBColor, 20, 230, 3, 5, {4, 19, 19, 19}, 24},
                      AutoCase{"TenStrays", plugInModeRGBColor, 20, 230, 10, 5, {4, 4, 19, 19}, 24},
                      AutoCase{"TwentyStrays", plugInModeRGBColor, 20, 230, 20, 5, {4, 4, 4, 19}, 24},
                      // 2570 / 128.50196 = 19.99 and (32768 - 29555) / 128.50196 = 25.003.
                      AutoCase{"SixteenBit", plugInModeRGB48, 2571, 29554, 0, 0, {19, 19, 19, 19}, 25}),
    CaseName());

struct TitleCase {
  const char* name;
  int16_t mode;
  std::vector<uint16_t> values;
  std::vector<const char*> titles;
};

class BoxTitles : public LevelsDialog, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(BoxTitles, FollowTheImageKind) {
  const TitleCase& k = GetParam();
  Uniform(k.mode, k.values);
  Run([&](PLevelsController& c) {
    // The boxes belong to the first three channels, so the fourth value of the CMYK case has no
    // title to check.
    const QGroupBox* boxes[] = {c.redBox(), c.greenBox(), c.blueBox()};
    for (size_t i = 0; i < 3; ++i) {
      ASSERT_NE(boxes[i], nullptr);
      EXPECT_EQ(boxes[i]->title(), QString::fromLatin1(k.titles[i]));
    }
    Cancel(c);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BoxTitles,
    ::testing::Values(TitleCase{"RGB", plugInModeRGBColor, {10, 20, 30}, {"Red", "Green", "Blue"}},
                      TitleCase{"CMYK", plugInModeCMYKColor, {10, 20, 30, 40}, {"Cyan", "Magenta", "Yellow"}}),
    CaseName());

struct PaneCase {
  const char* name;
  int16_t mode;
  std::vector<uint16_t> values;
  std::vector<std::pair<int32_t, const char*>> labels; // every field shown
  int menuItems;
};

class PaneByImageKind : public LevelsDialog, public ::testing::WithParamInterface<PaneCase> {};

TEST_P(PaneByImageKind, ShowsItsFieldsLabelsAndMenu) {
  const PaneCase& k = GetParam();
  Uniform(k.mode, k.values);
  Run([&](PLevelsController& c) {
    // The whole tag range is walked, not only the listed labels, so a field that shows up without
    // being expected fails as well.
    for (int32_t tag = kFirstReadoutField; tag <= kLastReadoutField; ++tag) {
      const auto label = std::find_if(k.labels.begin(), k.labels.end(), [tag](const auto& l) { return l.first == tag; });
      EXPECT_EQ(c.controlIsHidden(tag), label == k.labels.end()) << tag;
      if (label != k.labels.end()) {
        EXPECT_EQ(Text(c, tag), QString::fromLatin1(label->second)) << tag;
      }
    }
    EXPECT_EQ(Control<QComboBox>(c, kHistogramPopup)->count(), k.menuItems);
    Cancel(c);
  });
}

// Only the labels 3404 to 3407 differ between the kinds, dR to dL against dC to dK; the fields
// from 3408 on and the five menu items are the same for both.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PaneByImageKind,
    ::testing::Values(
        PaneCase{"RGB", plugInModeRGBColor, {10, 20, 30},
                 {{3404, "dR:"}, {3405, "dG:"}, {3406, "dB:"}, {3407, "dL:"}, {3408, "R:"}, {3409, "G:"},
                  {3410, "B:"}, {3411, "L:"}, {3412, "C:"}, {3413, "M:"}, {3414, "Y:"}, {3415, "K:"}},
                 5},
        PaneCase{"CMYK", plugInModeCMYKColor, {10, 20, 30, 40},
                 {{3404, "dC:"}, {3405, "dM:"}, {3406, "dY:"}, {3407, "dK:"}, {3408, "R:"}, {3409, "G:"},
                  {3410, "B:"}, {3411, "L:"}, {3412, "C:"}, {3413, "M:"}, {3414, "Y:"}, {3415, "K:"}},
                 5}),
    CaseName());

} // namespace
