// The Posterizer dialog in-process: every control carries its field, images without hue offer no
// hue controls, and each reset changes its own group only.
#include <QAbstractButton>
#include <QComboBox>
#include <QSlider>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/Posterizer/Source/PPosterizerController.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

using namespace posterizer_dialog;
using namespace testkit;

class PosterizerDialog : public ControllerDialog<PPosterizerController> {
protected:
  PosterizerDialog() : ControllerDialog("Posterizer") {}
};

// Each row gives a control tag, its field and a value to store. The values must differ from the
// defaults, or the reset test could not tell a reset field from an untouched one.
const SliderCase<Parameters> kSliders[] = {
    {1001, &Parameters::valueDivisions, true, 7},  {1003, &Parameters::hueDivisions, true, 9},
    {1000, &Parameters::selectionShift, true, -40}, {1006, &Parameters::hueChange, true, 35},
    {1005, &Parameters::amount, true, 60},
};
const ToggleCase<Parameters> kBoxes[] = {{3303, &Parameters::blackPoint}, {3304, &Parameters::whitePoint}};

TEST_F(PosterizerDialog, SetThenGetRoundTripsEveryField) {
  Run([](PPosterizerController& c) {
    // Starting from the current record keeps valid contents in the fields this test does not set.
    Parameters p = *gParams;
    for (const auto& s : kSliders) p.*s.field = s.value;
    p.outputMode = 11;
    p.blackPoint = 1;
    p.whitePoint = 1;
    p.previewMode = 4;
    p.liveUpdate = 0;
    p.estimateTime = 0;
    c.setParameters(&p);
    // The record starts at zero, so a nonzero value found in it can only have come from
    // getParameters.
    Parameters q{};
    c.getParameters(&q);
    for (const auto& s : kSliders) EXPECT_EQ(q.*s.field, s.value) << s.tag;
    EXPECT_EQ(q.outputMode, 11);
    EXPECT_EQ(q.blackPoint, 1);
    EXPECT_EQ(q.whitePoint, 1);
    EXPECT_EQ(q.previewMode, 4);
    EXPECT_EQ(q.liveUpdate, 0);
    EXPECT_EQ(q.estimateTime, 0);
    Cancel(c);
  });
}

TEST_F(PosterizerDialog, EachControlMovesItsField) {
  Run([](PPosterizerController& c) {
    ExpectEverySliderMovesItsField<Parameters>(c, kSliders, *gParams);
    ExpectEveryCheckBoxFlipsItsField<Parameters>(c, kBoxes, *gParams);
    // The number chosen must arrive in the record unchanged; 12 is the last output mode.
    ChooseItem(c, Control<QComboBox>(c, 3305), 12);
    EXPECT_EQ(gParams->outputMode, 12);
    Cancel(c);
  });
}

TEST_F(PosterizerDialog, ImagesWithoutHueOfferNoHueControls) {
  // Grey and Lab images must both switch the hue controls off; RGB is the counter-check that the
  // same controls are on when there is a hue.
  for (int16_t mode : {plugInModeGrayScale, plugInModeLabColor, plugInModeRGBColor}) {
    // The document is replaced before Run, so that the dialog comes up for this image mode.
    document = qlhost::MakeDocument(mode, 200, 150, 100);
    const bool hue = mode == plugInModeRGBColor;
    Run([hue](PPosterizerController& c) {
      // 1003, 1000 and 1006 are the sliders for hue divisions, selection shift and hue change in
      // kSliders; the other tags, including the button that resets the hues, must follow the same
      // state.
      for (int32_t tag : {1003, 2003, 4003, 1000, 2000, 4000, 1006, 2006, 4006, int(kResetHuesButton)})
        EXPECT_EQ(Enabled(c, tag), hue) << tag;
      // Levels, amount, black point and output mode do not depend on hue and stay available in
      // each of the modes.
      for (int32_t tag : {1001, 1005, 3303, 3305}) EXPECT_TRUE(Enabled(c, tag)) << tag;
      // The stored hue values are still shown and read back.
      Parameters p = *gParams;
      // Disabled controls still have to carry their values, or opening the dialog on a grey image
      // would lose the hue settings.
      p.hueDivisions = 5;
      p.hueChange = -20;
      c.setParameters(&p);
      Parameters q{};
      c.getParameters(&q);
      EXPECT_EQ(q.hueDivisions, 5);
      EXPECT_EQ(q.hueChange, -20);
      Cancel(c);
    });
  }
}

TEST_F(PosterizerDialog, EachResetChangesItsGroupOnly) {
  struct Case { int32_t button; std::vector<int32_t Parameters::*> reset; std::vector<Boolean Parameters::*> cleared; };
  // Each of the six numeric fields belongs to exactly one button. The hue change goes with the
  // output group, not with the hues, and both flags go with the tones.
  const Case cases[] = {
      {kResetTonesButton, {&Parameters::valueDivisions}, {&Parameters::blackPoint, &Parameters::whitePoint}},
      {kResetHuesButton, {&Parameters::hueDivisions, &Parameters::selectionShift}, {}},
      {kResetOutputButton, {&Parameters::amount, &Parameters::hueChange, &Parameters::outputMode}, {}},
  };
  for (const Case& k : cases)
    Run([&k](PPosterizerController& c) {
      // Every checked field is moved off its default first, so a button that resets too much or
      // too little shows up in the comparison.
      Parameters busy = *gParams;
      for (const auto& s : kSliders) busy.*s.field = s.value;
      busy.outputMode = 7;
      busy.blackPoint = busy.whitePoint = 1;
      c.setParameters(&busy);
      Control<QAbstractButton>(c, k.button)->click();
      Parameters defaults{};
      // The expected values come from InitParameters instead of fixed numbers, so the test follows
      // a change of defaults.
      InitParameters(&defaults);
      const Parameters& now = *gParams; // the preview's refresh read the controls
      for (auto field : {&Parameters::valueDivisions, &Parameters::hueDivisions, &Parameters::selectionShift,
                         &Parameters::hueChange, &Parameters::amount, &Parameters::outputMode}) {
        // All six fields are compared for every button: those in its list against the defaults,
        // the others against the busy record.
        const bool reset = std::find(k.reset.begin(), k.reset.end(), field) != k.reset.end();
        EXPECT_EQ(now.*field, reset ? defaults.*field : busy.*field) << k.button;
      }
      for (auto flag : {&Parameters::blackPoint, &Parameters::whitePoint}) {
        // Flags are compared with 0 and 1 directly: cleared by their own button, still set after
        // the others.
        const bool cleared = std::find(k.cleared.begin(), k.cleared.end(), flag) != k.cleared.end();
        EXPECT_EQ(now.*flag, cleared ? 0 : 1) << k.button;
      }
      Cancel(c);
    });
}

} // namespace
