// The Silvermote dialog in-process: the grain sizes travel in tenths and show one decimal, each
// grain's controls follow its switch, a grey image has no colour grain, the grain-only preview
// needs a grain, and each reset restores its own defaults only.
#include <QAbstractButton>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "Plugins/Silvermote/Source/PSilvermoteController.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

using namespace silvermote_dialog;
using namespace testkit;

// Drives the controller as a user would, by clicking buttons, typing into a field and paging a
// slider, then compares control values, displayed text and the parameters behind gParams. Each
// test hands Run a body that receives the controller, looks controls up by tag and ends with
// Cancel. Settings enter through setParameters or a control, and come back through getParameters
// or through gParams, which the preview's refresh fills from the controls. gParams is shared
// state, so the bodies read it while their dialog is up.
class SilvermoteDialog : public ControllerDialog<PSilvermoteController> {
protected:
  SilvermoteDialog() : ControllerDialog("Silvermote") {}
};

using Field = int32_t Parameters::*;
// A member pointer paired with a number lets one loop write or check all fourteen numeric
// settings, with no code per field.
struct Value {
  Field field;
  int32_t value;
};
// Away from the defaults and off the sliders' page steps; sizes that a decimal would not carry exactly.
constexpr Value kBusy[] = {
    {&Parameters::lumIntensity, 73},   {&Parameters::lumSize, 23},        {&Parameters::lumContrast, 1},
    {&Parameters::lumSoftness, 100},   {&Parameters::lumLights, 199},     {&Parameters::lumMidtones, 0},
    {&Parameters::lumDarks, 37},       {&Parameters::colorIntensity, 100}, {&Parameters::colorSize, 999},
    {&Parameters::colorContrast, 64},  {&Parameters::colorSoftness, 3},   {&Parameters::colorLights, 200},
    {&Parameters::colorMidtones, 151}, {&Parameters::colorDarks, 9},
};

// Starts from a copy of the current parameters, so the flags and preview mode keep their present
// state and gParams itself is not changed. gParams must already point at a parameter block, which
// is why the tests call this inside a Run body.
Parameters Busy() {
  Parameters p = *gParams;
  for (const Value& v : kBusy) p.*v.field = v.value;
  return p;
}

TEST_F(SilvermoteDialog, SetThenGetRoundTripsEveryField) {
  Run([](PSilvermoteController& c) {
    using Flag = Boolean Parameters::*;
    // The two grain-only choices are left out here because the loop below takes them through all
    // four combinations.
    const Flag flags[] = {&Parameters::lumPhotoMode, &Parameters::colorPhotoMode, &Parameters::grainOnly,
                          &Parameters::lumGrain,     &Parameters::colorGrain,     &Parameters::liveUpdate,
                          &Parameters::estimateTime};
    // Each flag turned over alone, then the two grain-only choices in every combination.
    for (Flag flag : flags) {
      Parameters p = Busy();
      p.*flag = !(p.*flag);
      p.previewMode = 3;
      c.setParameters(&p);
      Parameters q = p;
      // No entry of kBusy is -1, so a number that getParameters failed to write would show up in
      // the comparison.
      for (const Value& v : kBusy) q.*v.field = -1;
      c.getParameters(&q);
      for (const Value& v : kBusy) EXPECT_EQ(q.*v.field, v.value);
      for (Flag f : flags) EXPECT_EQ(q.*f, p.*f);
      EXPECT_EQ(q.previewMode, 3);
    }
    for (int lum = 0; lum <= 1; ++lum)
      for (int colour = 0; colour <= 1; ++colour) {
        Parameters p = Busy();
        p.showLumGrain = Boolean(lum);
        p.showColorGrain = Boolean(colour);
        c.setParameters(&p);
        // Starts from zero, so a choice that reads back as 1 must have come from the controls.
        Parameters q{};
        c.getParameters(&q);
        EXPECT_EQ(q.showLumGrain, lum);
        EXPECT_EQ(q.showColorGrain, colour);
      }
    Parameters p = Busy();
    c.setParameters(&p);
    // The stored tenths 23 and 999 have to appear as 2.3 and 99.9.
    EXPECT_EQ(Text(c, 2002), QStringLiteral("2.3"));
    EXPECT_EQ(Text(c, 2009), QStringLiteral("99.9"));
    Cancel(c);
  });
}

TEST_F(SilvermoteDialog, SizeFieldAndSliderPairInTenths) {
  Run([](PSilvermoteController& c) {
    auto* field = Control<QLineEdit>(c, 2002);
    const std::pair<const char*, int32_t> typed[] = {{"3.5", 35}, {"2.3", 23}, {"0.0", 0}, {"12.7", 127}};
    for (const auto& [text, tenths] : typed) {
      field->setText(QString::fromLatin1(text));
      // QLineEdit::setText emits neither textEdited nor editingFinished, so the test reports the
      // change to the controller itself.
      c.controlChanged(field);
      EXPECT_EQ(c.getControlValue(kLumSize), tenths) << text;
      EXPECT_EQ(gParams->lumSize, tenths) << text << ": the preview's refresh read the typed size";
    }
    auto* slider = Control<QSlider>(c, kColorSize);
    slider->setValue(40);
    // The slider counts tenths as well: 40 plus a page step of 10 gives 50, which the field must
    // show as 5.0 and not as 50.
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Text(c, 2009), QStringLiteral("5.0")) << "not the whole number the base pairing would copy";
    EXPECT_EQ(gParams->colorSize, 50);
    Cancel(c);
  });
}

TEST_F(SilvermoteDialog, EachGrainsControlsFollowItsSwitch) {
  Run([](PSilvermoteController& c) {
    auto* lum = Control<QAbstractButton>(c, kLumSwitch);
    auto* colour = Control<QAbstractButton>(c, kColorSwitch);
    Control<QAbstractButton>(c, kGrainOnly)->click();
    ASSERT_EQ(c.getControlValue(kGrainOnly), 1);
    EXPECT_TRUE(Enabled(c, kGrainChoice));
    lum->click();
    // A slider's tag also leads to its number field and its label through fixed offsets, so all
    // three are checked from one list.
    for (int32_t slider : kLumSliders) {
      EXPECT_FALSE(Enabled(c, slider)) << slider;
      EXPECT_FALSE(Enabled(c, slider + kFieldOffset)) << slider;
      EXPECT_FALSE(Enabled(c, slider + kLabelOffset)) << slider;
    }
    for (int32_t tag : {kResetLum, kResetLumWeights, kLumPhoto}) EXPECT_FALSE(Enabled(c, tag)) << tag;
    for (int32_t slider : kColorSliders) EXPECT_TRUE(Enabled(c, slider)) << slider;
    // The colour grain is still on, so there is still something for the grain-only preview to
    // show.
    EXPECT_TRUE(Enabled(c, kGrainOnly));
    EXPECT_EQ(gParams->lumGrain, 0);

    // Both off: the grain-only preview goes off and cannot be chosen; one back on enables it, off.
    colour->click();
    EXPECT_EQ(c.getControlValue(kGrainOnly), 0);
    for (int32_t tag : {kGrainOnly, kShowLum, kShowColor}) EXPECT_FALSE(Enabled(c, tag)) << tag;
    EXPECT_EQ(gParams->grainOnly, 0);
    colour->click();
    EXPECT_TRUE(Enabled(c, kGrainOnly));
    EXPECT_EQ(c.getControlValue(kGrainOnly), 0);
    for (int32_t slider : kColorSliders) EXPECT_TRUE(Enabled(c, slider + kLabelOffset)) << slider;
    EXPECT_FALSE(Enabled(c, kGrainChoice)) << "the choice follows the grain-only box";

    // The two choices exclude each other.
    Control<QAbstractButton>(c, kGrainOnly)->click();
    // The grain-only box is ticked first because the choice is disabled without it, and click()
    // does nothing on a disabled button.
    Control<QAbstractButton>(c, kShowColor)->click();
    EXPECT_EQ(gParams->showColorGrain, 1);
    EXPECT_EQ(gParams->showLumGrain, 0);
    // The luminance switch is still off from the first click, yet its choice can be taken while
    // the colour grain is on.
    Control<QAbstractButton>(c, kShowLum)->click();
    EXPECT_EQ(gParams->showColorGrain, 0);
    EXPECT_EQ(gParams->showLumGrain, 1);
    Cancel(c);
  });
}

TEST_F(SilvermoteDialog, AGreyImageHasNoColourGrain) {
  // The image has to be grey before Run opens the dialog on it.
  Uniform(plugInModeGrayScale, {90});
  Run([](PSilvermoteController& c) {
    EXPECT_EQ(c.getControlValue(kColorSwitch), 0);
    for (int32_t tag : {kColorSwitch, kShowColor, kResetColor, kResetColorWeights, kColorPhoto})
      EXPECT_FALSE(Enabled(c, tag)) << tag;
    for (int32_t slider : kColorSliders) EXPECT_FALSE(Enabled(c, slider)) << slider;
    EXPECT_EQ(c.getControlValue(kShowLum), 1);
    EXPECT_TRUE(Enabled(c, kGrainOnly));
    Control<QAbstractButton>(c, kLumSwitch)->click();
    // Off and on again: with no colour grain, the first click leaves no grain at all and the
    // second brings the grain-only controls back, which must not bring the colour choice with
    // them.
    Control<QAbstractButton>(c, kLumSwitch)->click();
    EXPECT_FALSE(Enabled(c, kShowColor)) << "switching the luminance grain back leaves the colour field out";
    Cancel(c);
  });
}

TEST_F(SilvermoteDialog, EachResetRestoresItsOwnDefaultsOnly) {
  struct Case {
    int32_t button;
    std::vector<Field> reset;
  };
  // The four lists together name every kBusy field exactly once, so each number is restored by one
  // button and must survive the other three.
  const Case cases[] = {
      {kResetLum, {&Parameters::lumIntensity, &Parameters::lumSize, &Parameters::lumContrast, &Parameters::lumSoftness}},
      {kResetLumWeights, {&Parameters::lumLights, &Parameters::lumMidtones, &Parameters::lumDarks}},
      {kResetColor,
       {&Parameters::colorIntensity, &Parameters::colorSize, &Parameters::colorContrast, &Parameters::colorSoftness}},
      {kResetColorWeights, {&Parameters::colorLights, &Parameters::colorMidtones, &Parameters::colorDarks}},
  };
  // Every button gets its own dialog, so no case starts from what another one reset.
  for (const Case& k : cases)
    Run([&k](PSilvermoteController& c) {
      Parameters defaults{};
      // The expected values come from InitParameters, so a changed default needs no edit in this
      // loop.
      InitParameters(&defaults);
      Parameters busy = Busy();
      c.setParameters(&busy);
      Control<QAbstractButton>(c, k.button)->click();
      const Parameters& now = *gParams; // the preview's refresh read the controls
      for (const Value& v : kBusy) {
        // With kResetLum, lumSize must go from 23 back to its default while lumLights, which
        // belongs to the weights button, stays at 199.
        const bool reset = std::find(k.reset.begin(), k.reset.end(), v.field) != k.reset.end();
        EXPECT_EQ(now.*v.field, reset ? defaults.*v.field : v.value) << k.button;
      }
      // The loop above compares stored numbers only; this checks that the reset also rewrites the
      // size field's text, with its decimal.
      if (k.button == kResetLum) {
        EXPECT_EQ(Text(c, 2002), QStringLiteral("5.0"));
      }
      if (k.button == kResetColor) {
        EXPECT_EQ(Text(c, 2009), QStringLiteral("5.0"));
      }
      Cancel(c);
    });
}

} // namespace
