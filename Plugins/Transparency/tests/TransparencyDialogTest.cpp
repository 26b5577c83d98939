// The Transparency dialog in-process, through the host's session: the start selector opens the real
// layout on a layer, and each test drives the controller from inside its modal loop.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QSlider>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/EventLoop.h"
#include "Platform/Toolkit/Tags.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "Plugins/TestKit/DialogRun.h"
#include "Plugins/Transparency/Source/PTransparencyController.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

using namespace transparency_dialog;
using namespace testkit;

// A slider's number field carries the slider's own tag plus this offset, so a test reaches the
// text of any slider by adding it to the slider's tag.
constexpr int32_t kFieldOffset = 1000;

class TransparencyDialog : public ControllerDialog<PTransparencyController> {
protected:
  // The filter refuses a document without transparency, so the dialog would not open on a flat
  // one. The layer starts fully opaque at 255, which lets any drop in opacity be put down to the
  // filter.
  TransparencyDialog() : ControllerDialog("Transparency") { document.AddTransparency(255); }
};

// The record through setParameters: and back, with no control missing from the layout.
Parameters RoundTrip(PTransparencyController& c, const Parameters& p) {
  // The controller gets a copy because the record it takes is not const. The record read back
  // starts at zero, so a field the controller fails to fill cannot pass by holding the sent value.
  Parameters sent = p, q{};
  // The capture has to exist before setParameters runs, since a control missing from the layout
  // shows up only as an assertion raised during that call.
  Toolkit::AssertionCapture capture;
  c.setParameters(&sent);
  c.getParameters(&q);
  EXPECT_TRUE(capture.Failures().empty()) << "every control the controller sets is in the layout";
  return q;
}

// Stands in for a user's drag: the slider and its text take the value first, because the handler
// then called reads the new state from the controls.
void Move(PTransparencyController& c, int32_t tag, int32_t value) {
  c.setSliderAndText(tag, value);
  c.controlChanged(c.viewWithTag(tag));
}

// The preview is finished through the event loop, so the wait has to keep pumping events; sleeping
// here would hold up the very work it waits for.
void WaitForThePreview() {
  while (Toolkit::IsTransformInProgress()) QCoreApplication::processEvents();
}

// Each value differs from its default, so a field that is dropped on the way shows as a mismatch.
// The target 120 lies between the limits 40 and 200, because the controller pulls a target outside
// them back to the nearer limit and the round trip would then change it.
const IntCase<Parameters> kIntFields[] = {
    {"previewMode", &Parameters::previewMode, 3}, {"transparency", &Parameters::transparency, 40},
    {"darkLimit", &Parameters::darkLimit, 40},    {"lightLimit", &Parameters::lightLimit, 200},
    {"target", &Parameters::target, 120},         {"softness", &Parameters::softness, 80},
    {"spread", &Parameters::spread, 30},          {"transparencyMode", &Parameters::transparencyMode, 3},
};
// The mode flags are left out because the controller derives them from transparencyMode; a value
// set here by hand would not come back. The next test but one checks them.
const FlagCase<Parameters> kFlags[] = {
    {"liveUpdate", &Parameters::liveUpdate}, {"estimateTime", &Parameters::estimateTime},
    {"disable", &Parameters::disable},       {"foreground", &Parameters::foreground},
    {"background", &Parameters::background},
};
const CarriedFields<Parameters> kFields{{kIntFields}, {kFlags}, {}};

TEST_F(TransparencyDialog, SetThenGetRoundTripsEveryField) {
  Run([](PTransparencyController& c) {
    Parameters p = *gParams;
    kFields.Set(p);
    kFields.ExpectCarried(RoundTrip(c, p), p);
    // The number fields must follow their sliders too; 80 and 30 are the softness and spread from
    // the table above.
    EXPECT_EQ(Text(c, kSoftnessSlider + kFieldOffset), QStringLiteral("80"));
    EXPECT_EQ(Text(c, kSpreadSlider + kFieldOffset), QStringLiteral("30"));
    Cancel(c);
  });
}

// The index picks one button; the pass's flags follow it, and the range serves the range modes only.
TEST_F(TransparencyDialog, TheModeSetsItsButtonItsFlagAndTheRangeGroup) {
  Run([](PTransparencyController& c) {
    struct Case {
      int32_t mode;
      int32_t lights;
      Boolean darks, midtones, darksLights;
      bool range;
    };
    // Columns are the index, the four flags in the order lights, darks, midtones, darksLights, and
    // whether the range group is usable. Index 2, for example, must give 0, 0, 1, 0 and an enabled
    // range.
    const Case cases[] = {{0, 1, 0, 0, 0, false}, {1, 0, 1, 0, 0, false}, {2, 0, 0, 1, 0, true}, {3, 0, 0, 0, 1, true}};
    for (const Case& k : cases) {
      Parameters p = *gParams;
      p.transparencyMode = k.mode;
      p.lights = 1, p.darks = p.midtones = p.darksLights = 1; // stale flags are cleared
      const Parameters q = RoundTrip(c, p);
      EXPECT_EQ(q.transparencyMode, k.mode);
      EXPECT_EQ(std::tuple(q.lights, q.darks, q.midtones, q.darksLights),
                std::tuple(k.lights, k.darks, k.midtones, k.darksLights))
          << k.mode;
      for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(c.getControlValue(kModeButtons[i]), i == k.mode ? 1 : 0) << k.mode;
      for (const auto& [slider, label] : kRangeSliders) {
        EXPECT_EQ(Enabled(c, slider), k.range) << k.mode << " " << slider;
        EXPECT_EQ(Enabled(c, slider + kFieldOffset), k.range) << k.mode << " " << slider;
      }
      EXPECT_EQ(Enabled(c, kRangeHint), k.range) << k.mode;
      EXPECT_EQ(Enabled(c, kResetRangeButton), k.range) << k.mode;
    }
    Cancel(c);
  });
}

TEST_F(TransparencyDialog, ClickingAModeStoresItAndSwitchesTheRangeGroup) {
  Run([](PTransparencyController& c) {
    // The order alternates modes without and with a range, so from the second click on the group
    // has to change state each time and a missed update cannot go unnoticed.
    const std::pair<int32_t, bool> clicks[] = {{1, false}, {3, true}, {0, false}, {2, true}};
    for (const auto& [mode, range] : clicks) {
      Control<QAbstractButton>(c, kModeButtons[mode])->click();
      // A click writes straight into the live record; no getParameters call comes between.
      EXPECT_EQ(gParams->transparencyMode, mode);
      EXPECT_EQ(gParams->lights, mode == 0 ? 1 : 0);
      EXPECT_EQ(gParams->darks, mode == 1 ? 1 : 0);
      EXPECT_EQ(gParams->midtones, mode == 2 ? 1 : 0);
      EXPECT_EQ(gParams->darksLights, mode == 3 ? 1 : 0);
      for (const auto& [slider, label] : kRangeSliders) {
        EXPECT_EQ(Enabled(c, slider), range) << mode;
        EXPECT_EQ(Enabled(c, slider + kFieldOffset), range) << mode;
        EXPECT_EQ(Enabled(c, label), range) << mode;
      }
      EXPECT_EQ(Enabled(c, kRangeHint), range) << mode;
      EXPECT_EQ(Enabled(c, kResetRangeButton), range) << mode;
    }
    Cancel(c);
  });
}

TEST_F(TransparencyDialog, TheRangeSlidersKeepTheTargetBetweenTheLimits) {
  Run([](PTransparencyController& c) {
    Parameters p = *gParams;
    // Midtones uses the range, and the target of 250 breaks the rule dark limit <= target <= light
    // limit on purpose.
    p.transparencyMode = 2, p.darkLimit = 64, p.lightLimit = 192, p.target = 250;
    EXPECT_EQ(RoundTrip(c, p).target, 192) << "a stored target above the light limit shows at the limit";
    EXPECT_EQ(Text(c, kTargetSlider + kFieldOffset), QStringLiteral("192"));

    struct Case {
      const char* what;
      int32_t tag, value;
      int32_t dark, light, target; // before the move
      int32_t darkAfter, lightAfter, targetAfter;
    };
    // A moved limit pushes whatever stands in its way: the dark limit at 200 lifts the light limit
    // from 192 and the target from 128 to 200. A moved target pushes nothing and stops at the
    // limit instead, so 230 becomes 192 and 10 becomes 64.
    const Case cases[] = {
        {"dark limit above target and light limit", kDarkLimitSlider, 200, 64, 192, 128, 200, 200, 200},
        {"dark limit below the target", kDarkLimitSlider, 100, 64, 192, 128, 100, 192, 128},
        {"light limit below target and dark limit", kLightLimitSlider, 50, 64, 192, 128, 50, 50, 50},
        {"target above the light limit", kTargetSlider, 230, 64, 192, 128, 64, 192, 192},
        {"target below the dark limit", kTargetSlider, 10, 64, 192, 128, 64, 192, 64},
    };
    for (const Case& k : cases) {
      // Every case starts from its own three positions, otherwise the limits pushed by one case
      // would carry over into the next.
      c.setupBrightnessRangeSliders(k.dark, k.light, k.target);
      Move(c, k.tag, k.value);
      QCoreApplication::processEvents(); // the target's second settling
      EXPECT_EQ(std::tuple(c.getControlValue(kDarkLimitSlider), c.getControlValue(kLightLimitSlider),
                           c.getControlValue(kTargetSlider)),
                std::tuple(k.darkAfter, k.lightAfter, k.targetAfter))
          << k.what;
      // The record has to agree with the sliders after the push, including the fields whose
      // sliders were not the ones moved.
      EXPECT_EQ(std::tuple(gParams->darkLimit, gParams->lightLimit, gParams->target),
                std::tuple(k.darkAfter, k.lightAfter, k.targetAfter))
          << k.what;
      EXPECT_EQ(Text(c, kLightLimitSlider + kFieldOffset).toInt(), k.lightAfter) << k.what;
    }
    Cancel(c);
  });
}

TEST_F(TransparencyDialog, ResetSpansTheWholeScaleAndLeavesTheRestAlone) {
  Run([](PTransparencyController& c) {
    Parameters p = *gParams;
    p.transparencyMode = 3, p.transparency = 33, p.spread = 44, p.foreground = 1;
    // All four differ from the reset values 0, 255, 128 and 50, so each one has to change for the
    // test to pass.
    p.darkLimit = 90, p.lightLimit = 150, p.target = 100, p.softness = 20;
    RoundTrip(c, p);
    Control<QAbstractButton>(c, kResetRangeButton)->click();
    EXPECT_EQ(std::tuple(gParams->darkLimit, gParams->lightLimit, gParams->target, gParams->softness),
              std::tuple(0, 255, 128, 50));
    for (const auto& [slider, value] : {std::pair{kDarkLimitSlider, 0}, {kLightLimitSlider, 255},
                                        {kTargetSlider, 128}, {kSoftnessSlider, 50}}) {
      EXPECT_EQ(Text(c, slider + kFieldOffset).toInt(), value) << slider;
    }
    // These values were handed to the controller alone and never assigned to gParams here, so
    // finding them there shows that the reset carried the other controls along unchanged.
    EXPECT_EQ(std::tuple(gParams->transparency, gParams->spread, gParams->transparencyMode, gParams->foreground),
              std::tuple(33, 44, 3, Boolean(1)));
    Cancel(c);
  });
}

TEST_F(TransparencyDialog, EachSliderAndCheckBoxSetsItsField) {
  Run([](PTransparencyController& c) {
    Control<QAbstractButton>(c, kModeButtons[2])->click(); // the range sliders are usable
    auto* p = static_cast<Parameters*>(gParams);
    // The dark limit and the target are missing because the coupling between the three range
    // sliders is covered by its own test above.
    const SliderCase<Parameters> sliders[] = {{kTransparencySlider, &Parameters::transparency},
                                              {kSpreadSlider, &Parameters::spread},
                                              {kSoftnessSlider, &Parameters::softness},
                                              {kLightLimitSlider, &Parameters::lightLimit}};
    ExpectEverySliderMovesItsField<Parameters>(c, sliders, *p);
    const ToggleCase<Parameters> boxes[] = {{kDisableCheckBox, &Parameters::disable},
                                            {kForegroundCheckBox, &Parameters::foreground},
                                            {kBackgroundCheckBox, &Parameters::background}};
    ExpectEveryCheckBoxFlipsItsField<Parameters>(c, boxes, *p);
    Cancel(c);
  });
}

// The preview takes its colour window from the host's foreground colour: the layer's one grey
// turns fully transparent once the box is ticked.
TEST_F(TransparencyDialog, TheForegroundWindowShowsInThePreview) {
  // On the scale where 32768 is full brightness, 100 * 32768 / 255 gives 12850.
  options.foreground = {12850, 12850, 12850}; // grey 100, the document's
  Run([](PTransparencyController& c) {
    // Reads the opacity of the pixel in the middle of the preview. The fourth plane holds it,
    // hence the + 3 after the column offset; in a preview 100 wide and 80 high that is row 40,
    // byte 50 * 4 + 3 = 203.
    const auto previewAlpha = [] {
      WaitForThePreview();
      uint8_t *src = nullptr, *dst = nullptr;
      int32_t width, height, planes, x0, x1, y0, y1;
      GetProxySrcDestMag(src, dst, width, height, planes, x0, x1, y0, y1);
      EXPECT_EQ(planes, 4);
      return int32_t(dst[(y1 - y0) / 2 * gData->proxyRowBytes + (x1 - x0) / 2 * planes + 3]);
    };
    // Before the tick only the default Lights mode at 75 percent acts, which leaves grey 100 about
    // 180 of 255 opaque.
    EXPECT_GT(previewAlpha(), 0);
    Control<QAbstractButton>(c, kForegroundCheckBox)->click();
    EXPECT_EQ(previewAlpha(), 0);
    Control<QAbstractButton>(c, kForegroundCheckBox)->click();
    // Clearing the box has to bring the opacity back, so the preview must be computed from the
    // source and not from its last result.
    EXPECT_GT(previewAlpha(), 0);
    Cancel(c);
  });
}

// The mode a dialog run chose reaches its replay through the enumerated key alone (the index has
// no descriptor row): every mode's record gives the dialog's output, range or not.
class TransparencyCommand : public QlhostDialog {
protected:
  TransparencyCommand() : QlhostDialog("Transparency") { UseLayeredPhoto(); }
};

TEST_F(TransparencyCommand, EachModeChosenInTheDialogReplaysFromItsRecord) {
  for (int32_t mode = 0; mode < 4; ++mode) {
    // The mode is clicked before the slider moves, so that the range is already enabled in modes 2
    // and 3. The dark limit leaves its default in every mode, so its absence from a record comes
    // from the mode and not from an unchanged value.
    ExpectRecordOfTheDialogRunReplays([mode](QDialog* dialog) {
      auto* radio = dynamic_cast<QAbstractButton*>(Toolkit::ViewWithTag(dialog, kModeButtons[mode]));
      ASSERT_NE(radio, nullptr) << mode;
      radio->click();
      Slide(dialog, kDarkLimitSlider, 100);
      Press(dialog, "okButton");
    });
    std::stringstream text;
    text << std::ifstream(record).rdbuf();
    EXPECT_EQ(text.str().find("DkLm") != std::string::npos, mode >= 2) << "the range is recorded for its modes only";
  }
}

} // namespace
