// The Greycast dialog in-process, through the host's session: its method panes, the filter colour
// of methods 0..4, the correction-filter names, the brightness range, the picks and the values it
// moves to and from the record.
#include <QAbstractButton>
#include <QComboBox>
#include <QWidget>

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Plugins/Greycast/Source/PGreycastController.h"
#include "PluginsCommon/Cocoa/ColorConversions.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/Cocoa/tests/Readability.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

using namespace greycast_dialog;
using namespace testkit;

class GreycastDialog : public ControllerDialog<PGreycastController> {
protected:
  GreycastDialog() : ControllerDialog("Greycast") {}
};

// The shown panes by object name, in the order they stand.
std::vector<std::string> ShownPanes(PGreycastController& c) {
  std::vector<std::string> shown;
  for (const char* name : {"adjustFilterColorPane", "pickAColorPane", "wrattenPane", "brightnessRangePane",
                           "threeGreys50Pane", "threeGreys60Pane", "fourGreysPane", "fourGreysOnePane",
                           "sixGreysPane"}) {
    auto* pane = c.window()->findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_NE(pane, nullptr) << name;
    if (pane && !pane->isHidden()) shown.push_back(name);
  }
  return shown;
}

void ChooseMethod(PGreycastController& c, int32_t method) {
  ChooseItem(c, Control<QComboBox>(c, kMethodPopup), method);
}

// Every grey pane, whichever method the dialog opened with, shows each slider's value in the box
// beside it, readably.
TEST_F(GreycastDialog, EveryGreySliderShowsItsValueInItsBox) {
  Run([](PGreycastController& c) {
    for (const PickGroup& g : kPickGroups) {
      if (g.firstAdjustSlider == 0) continue;
      ChooseMethod(c, g.method);
      for (int32_t tag = g.firstAdjustSlider; tag < g.firstAdjustSlider + g.count; ++tag) {
        auto* slider = Control<QSlider>(c, tag);
        EXPECT_EQ(Text(c, tag + 1000), QString::number(slider->value())) << "method " << g.method << " slider " << tag;
        EXPECT_GE(DrawnTextContrast(*Control<QWidget>(c, tag + 1000)), 4.5) << "method " << g.method << " slider " << tag;
      }
    }
    Cancel(c);
  });
}

TEST_F(GreycastDialog, EachMethodShowsItsPanes) {
  Run([](PGreycastController& c) {
    using Panes = std::vector<std::string>;
    const Panes adjust = {"adjustFilterColorPane"};
    struct Step {
      int32_t method;
      Panes shown;
    } steps[] = {
        {1, adjust},
        {4, {"adjustFilterColorPane", "pickAColorPane"}}, // after 1: the pick-a-colour pane joins
        {0, adjust},                                       // after 4: it goes again
        {3, {"wrattenPane", "brightnessRangePane"}},
        {2, adjust},
        {5, {"threeGreys50Pane"}}, {6, {"threeGreys60Pane"}}, {7, {"fourGreysPane"}},
        {8, {"fourGreysOnePane"}}, {9, {"sixGreysPane"}},
        {4, {"adjustFilterColorPane", "pickAColorPane"}},
    };
    for (const Step& s : steps) {
      ChooseMethod(c, s.method);
      EXPECT_EQ(ShownPanes(c), s.shown) << "method " << s.method;
      EXPECT_EQ(Enabled(c, kStrengthSlider), s.method <= 2) << s.method;
    }
    // The panes stand in one place: each second pane directly beneath its first.
    ChooseMethod(c, 4);
    QWidget* first = c.pane(4);
    QWidget* second = c.secondPane(4);
    EXPECT_EQ(first->parentWidget(), second->parentWidget());
    EXPECT_EQ(first->parentWidget(), c.pane(9)->parentWidget());
    Cancel(c);
  });
}

TEST_F(GreycastDialog, FilterColourOfTheAutomaticMethodsAndTheFilters) {
  // 8-bit figures, shown in the swatch in their 16-bit form.
  const auto host = [](int32_t r, int32_t g, int32_t b) { return Convert8bitTo16bitPSRGB(r, g, b); };
  ImageStatistics midtoneCast{};
  midtoneCast.k4 = -20;
  midtoneCast.k5 = 10;
  struct Case {
    const char* what;
    FilterColourInputs in;
    RGBColor colour;
  } cases[] = {
      {"midtones", {1, 0, 0, 0, 100, 0, midtoneCast, false}, host(207, 225, 255)},
      {"KB 9", {3, 0, 0, 0, 100, -10, {}, false}, host(204, 228, 255)},
      {"no cast", {0, 0, 0, 0, 100, 0, {}, false}, host(255, 255, 255)},
  };
  for (const Case& c : cases) EXPECT_EQ(AutomaticFilterColour(c.in), c.colour) << c.what;
  EXPECT_EQ(PickedFilterColour(0, 0, 0, false, {}, {}, false), (RGBColor{32768, 32768, 32768}));
  // Pure blue is the yellow-blue slider's top and -2550 / 153 on the green-magenta one.
  const FilterSliders blue = SlidersOfFilterColour({0, 0, 32768});
  EXPECT_EQ(blue.yellowBlue, 100);
  EXPECT_EQ(blue.greenMagenta, -16);

  Run([](PGreycastController& c) {
    // The scan's midtone cast reaches the swatch once the statistics arrive.
    ChooseMethod(c, 1);
    ImageStatistics s{};
    s.k4 = -20;
    s.k5 = 10;
    c.setImageStatistics(s);
    EXPECT_EQ(c.getSwatchColorPS(kFilterColorSwatch), Convert8bitTo16bitPSRGB(207, 225, 255));
    // Method 2's cast is two thirds of the whole image's and the lights' together: (2 x 61) / 3.
    s = {};
    s.k6 = 30;
    s.k8 = 31;
    c.setImageStatistics(s);
    ChooseMethod(c, 2);
    EXPECT_EQ(c.getSwatchColorPS(kFilterColorSwatch),
              AutomaticFilterColour({2, 0, 0, 0, 100, 0, s, false}));
    EXPECT_EQ(AutomaticFilterColour({2, 0, 0, 0, 100, 0, s, false}),
              AutomaticFilterColour({0, 0, -40, 0, 0, 0, {}, false}));
    // A chosen filter colour sets the pane's sliders; orange-cyan stays.
    c.setSliderAndText(kOrangeCyanSlider, 12);
    for (const auto& [swatch, yellowBlue, greenMagenta] :
         {std::tuple(kFilterColorSwatch, kYellowBlueSlider, kGreenMagentaSlider),
          std::tuple(kWrattenSwatch, kWrattenYellowBlueSlider, kWrattenGreenMagentaSlider)}) {
      c.setSwatchColorPS(swatch, {0, 0, 32768});
      c.controlChanged(c.viewWithTag(swatch));
      EXPECT_EQ(c.getControlValue(yellowBlue), 100) << swatch;
      EXPECT_EQ(c.getControlValue(greenMagenta), -16) << swatch;
    }
    EXPECT_EQ(c.getControlValue(kOrangeCyanSlider), 12);
    Cancel(c);
  });
}

TEST_F(GreycastDialog, CorrectionFilterNames) {
  struct Case {
    int32_t number;
    const char* name;
  } cases[] = {{0, "Wratten filter: none"},      {2, "KR 1,5 = Wratten 81A"},     {15, "KR 12 = Wratten 85B"},
               {16, "KR 20 = Wratten 85B + 81EF"}, {-15, "KB 15 = Wratten 80A"},   {-14, "KB 12 = Wratten 80B"},
               {-19, "KB 20 = Wratten 78AA"},     {-1, "KB 1,5 = Wratten 82A"}};
  for (const Case& c : cases) EXPECT_STREQ(WrattenName(c.number), c.name) << c.number;
  Run([](PGreycastController& c) {
    Parameters p = *gParams;
    p.method = 3;
    p.wratten = -15;
    c.setParameters(&p);
    EXPECT_EQ(Text(c, kWrattenText), QStringLiteral("KB 15 = Wratten 80A"));
    c.setSliderAndText(kWrattenSlider, 16);
    c.controlChanged(c.viewWithTag(kWrattenSlider));
    EXPECT_EQ(Text(c, kWrattenText), QStringLiteral("KR 20 = Wratten 85B + 81EF"));
    c.controlChanged(c.viewWithTag(kResetWrattenButton));
    EXPECT_EQ(Text(c, kWrattenText), QStringLiteral("Wratten filter: none"));
    Cancel(c);
  });
}

TEST_F(GreycastDialog, ValuesRoundTrip) {
  Run([](PGreycastController& c) {
    // Every exposure comes back as it went in, those a single-precision product would truncate
    // one lower (53, 105, ...) too.
    for (const int32_t exposure : {53, 105, 137, 29, 57, 115, 203, 1, -1, -53, 999, -999, 0}) {
      Parameters p = *gParams;
      p.exposure = exposure;
      c.setParameters(&p);
      Parameters q = p;
      c.getParameters(&q);
      ASSERT_EQ(q.exposure, exposure);
    }
    Parameters p = *gParams;
    p.exposure = 137;
    c.setParameters(&p);
    EXPECT_EQ(Text(c, kExposureField), QStringLiteral("1.37"));

    // Method 3 keeps its colour offsets in its own pane; the others in the filter-colour pane.
    p = *gParams;
    p.method = 3, p.orangeCyan = 7, p.yellowBlue = -9, p.greenMagenta = 11, p.wratten = 6;
    p.brightnessRange = 1, p.darkLimit = 20, p.lightLimit = 200, p.target = 90, p.softness = 30;
    p.maskOutOfRange = 1, p.offset = -12, p.blackpoint = 8, p.lights = 70, p.midtones = 60, p.darks = 50;
    p.autoExposure = 1, p.whiteAlert = 1, p.antiPosterize = 40, p.histogramZoom = 3;
    c.setParameters(&p);
    Parameters q{};
    c.getParameters(&q);
    for (const auto& [got, sent] : std::vector<std::pair<int32_t, int32_t>>{
             {q.method, 3}, {q.orangeCyan, 7}, {q.yellowBlue, -9}, {q.greenMagenta, 11}, {q.wratten, 6},
             {q.darkLimit, 20}, {q.lightLimit, 200}, {q.target, 90}, {q.softness, 30}, {q.offset, -12},
             {q.blackpoint, 8}, {q.lights, 70}, {q.midtones, 60}, {q.darks, 50}, {q.antiPosterize, 40},
             {q.histogramZoom, 3}, {q.brightnessRange, 1}, {q.maskOutOfRange, 1}, {q.autoExposure, 1},
             {q.whiteAlert, 1}})
      EXPECT_EQ(got, sent);
    EXPECT_EQ(q.filterColor, c.getSwatchColorPS(kWrattenSwatch));

    // Method 6: the pane's three picks; the three zones it has not are off and zero.
    p = *gParams;
    p.method = 6;
    p.adjustD = 9, p.useZoneD = 1, p.useZoneF = 1;
    c.setParameters(&p);
    c.setControlValue(5052, 1);
    c.setControlValue(5053, 0);
    c.setControlValue(5054, 1);
    c.setSliderAndText(1611, -7);
    c.getParameters(&q);
    EXPECT_EQ(std::vector<int32_t>({q.useZoneA, q.useZoneB, q.useZoneC, q.useZoneD, q.useZoneE, q.useZoneF}),
              std::vector<int32_t>({1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(std::vector<int32_t>({q.adjustB, q.adjustD, q.adjustE, q.adjustF}), std::vector<int32_t>({-7, 0, 0, 0}));
    EXPECT_EQ(q.zoneBRValue, Rval(c.getSwatchColorPS(5059)));
    Cancel(c);
  });
}

TEST_F(GreycastDialog, BrightnessRangeKeepsItsOrder) {
  Run([](PGreycastController& c) {
    Parameters p = *gParams;
    p.method = 3, p.brightnessRange = 1, p.darkLimit = 50, p.lightLimit = 150, p.target = 100;
    c.setParameters(&p);
    c.setSliderAndText(kDarkLimitSlider, 180);
    c.controlChanged(c.viewWithTag(kDarkLimitSlider));
    EXPECT_EQ(c.getControlValue(kTargetSlider), 180);
    EXPECT_EQ(c.getControlValue(kLightLimitSlider), 180);
    c.setSliderAndText(kLightLimitSlider, 30);
    c.controlChanged(c.viewWithTag(kLightLimitSlider));
    EXPECT_EQ(c.getControlValue(kTargetSlider), 30);
    EXPECT_EQ(c.getControlValue(kDarkLimitSlider), 30);
    // The mask swatch is usable only with both switches on.
    c.setControlValue(kMaskCheckBox, 1);
    c.controlChanged(c.viewWithTag(kMaskCheckBox));
    EXPECT_TRUE(Enabled(c, kMaskSwatch));
    c.setControlValue(kUseRangeCheckBox, 0);
    c.controlChanged(c.viewWithTag(kUseRangeCheckBox));
    EXPECT_FALSE(Enabled(c, kMaskSwatch));
    EXPECT_FALSE(Enabled(c, kDarkLimitSlider));
    Cancel(c);
  });
}

TEST_F(GreycastDialog, ArmingAPickSwitchesTheOthersOff) {
  Run([](PGreycastController& c) {
    ChooseMethod(c, 5);
    const auto press = [&c](int32_t tag) {
      auto* button = Control<QAbstractButton>(c, tag);
      button->setChecked(!button->isChecked());
      c.controlChanged(button);
    };
    press(5005);
    EXPECT_EQ(c.proxyImageClicked(), 5005);
    press(5006);
    EXPECT_EQ(c.getControlValue(5005), 0);
    EXPECT_EQ(c.getControlValue(5006), 1);
    EXPECT_EQ(c.proxyImageClicked(), 5006);
    press(tonal_dialog::kDropperButton);
    EXPECT_EQ(c.getControlValue(5006), 0);
    EXPECT_EQ(c.proxyImageClicked(), tonal_dialog::kDropperButton);
    press(5007);
    EXPECT_EQ(c.getControlValue(tonal_dialog::kDropperButton), 0);
    // A method change switches every pick off.
    ChooseMethod(c, 7);
    EXPECT_EQ(c.getControlValue(5007), 0);
    Cancel(c);
  });
}

TEST_F(GreycastDialog, AGreyPickTakesTheColourUnderTheClick) {
  // A flat colour: the 5 x 5 average and the single pixel agree, wherever the click falls.
  Uniform(plugInModeRGBColor, {90, 120, 200});
  Run([](PGreycastController& c) {
    ChooseMethod(c, 5);
    for (const bool large : {true, false}) {
      c.setControlValue(5001, large);
      auto* button = Control<QAbstractButton>(c, 5006);
      button->setChecked(true);
      c.controlChanged(button);
      const QPoint at = InImage(c, 3, 3);
      QTest::mouseClick(c.proxyView(), Qt::LeftButton, {}, at);
      EXPECT_EQ(c.getSwatchColorPS(5009), Convert8bitTo16bitPSRGB(90, 120, 200)) << large;
      EXPECT_EQ(c.getControlValue(5003), 1);
      EXPECT_EQ(c.getControlValue(5006), 0);
      EXPECT_EQ(c.proxyImageClicked(), 0);
    }
    Parameters q{};
    c.getParameters(&q);
    EXPECT_TRUE(q.useZoneB);
    EXPECT_GE(q.pick2X, 0);
    Cancel(c);
  });
}

} // namespace

