// The Skywash dialog in-process: the adjusted swatches follow the base colours and offsets, the
// complement buttons turn one colour into the other's opposite, and each reset keeps to its group.
#include <QAbstractButton>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/Skywash/Source/PSkywashController.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/Cocoa/ColorConversions.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

using namespace skywash_dialog;
using namespace testkit;
using skywash::Rgb8;

class SkywashDialog : public ControllerDialog<PSkywashController> {
protected:
  SkywashDialog() : ControllerDialog("Skywash") {}
};

// Colours in the record are host components, where 255 is 32768 and 128 is 16448; the cases below
// are written in bytes and pass through here.
RGBColor Host(const Rgb8& c) { return Convert8bitTo16bitPSRGB(c[0], c[1], c[2]); }
// Reads a swatch back as bytes, so that it compares directly with the integer colour model.
Rgb8 Shown(PSkywashController& c, int32_t swatch) {
  const RGBColor colour = c.getSwatchColorPS(swatch);
  return {Rval(colour), Gval(colour), Bval(colour)};
}

// Neighbouring rows hold different values, so two neighbouring controls wired the wrong way round
// would fail the round trip.
const IntCase<Parameters> kIntFields[] = {
    {"direction", &Parameters::direction, -135},    {"midpoint", &Parameters::midpoint, 30},
    {"contrast", &Parameters::contrast, 80},        {"yellowOne", &Parameters::yellowOne, 12},
    {"bluegreenOne", &Parameters::bluegreenOne, -7}, {"yellowTwo", &Parameters::yellowTwo, -40},
    {"bluegreenTwo", &Parameters::bluegreenTwo, 25}, {"highlights", &Parameters::highlights, 10},
    {"lights", &Parameters::lights, -20},           {"midtones", &Parameters::midtones, 30},
    {"darks", &Parameters::darks, -40},             {"blacks", &Parameters::blacks, 50},
    {"saturatedSli", &Parameters::saturatedSli, 150}, {"unsaturatedS", &Parameters::unsaturatedS, 40},
    {"histogramChannel", &Parameters::histogramChannel, 3}, {"histogramScale", &Parameters::histogramScale, 7},
    {"previewMode", &Parameters::previewMode, 3},   {"Tab2", &Parameters::Tab2, 2},
};
const FlagCase<Parameters> kFlags[] = {
    {"showdirectio", &Parameters::showdirectio}, {"photographic", &Parameters::photographic},
    {"useColorOne", &Parameters::useColorOne},   {"useColorTwo", &Parameters::useColorTwo},
    {"usePickerOne", &Parameters::usePickerOne}, {"usePickerTwo", &Parameters::usePickerTwo},
    {"liveUpdate", &Parameters::liveUpdate},     {"estimateTime", &Parameters::estimateTime},
};
// In bytes these are {128, 0, 255} and {0, 255, 128}; no two components of a colour are equal, so
// a swapped channel shows.
const ColourCase<Parameters> kColours[] = {
    {&Parameters::CL01, {16448, 0, 32768}},
    {&Parameters::CL02, {0, 32768, 16448}},
};
// Shared by the round trip, which compares these fields, and by the reset test, which uses them to
// fill a record with values other than 0.
const CarriedFields<Parameters> kFields{{kIntFields}, {kFlags}, kColours};

TEST_F(SkywashDialog, RoundTripStoresTheAdjustedColoursAndTheirIntegers) {
  Run([](PSkywashController& c) {
    const Parameters q = ExpectRoundTrip(c, kFields);
    // CL03 and CL04 come from the controls, not from the record that went in.
    EXPECT_TRUE(q.CL03 == c.getSwatchColorPS(kColourOne.adjustedSwatch));
    EXPECT_TRUE(q.CL04 == c.getSwatchColorPS(kColourTwo.adjustedSwatch));
    // The adjusted colour is stored twice, as a host colour and as three integers; both must agree
    // with what the swatch shows.
    const Rgb8 one = Shown(c, kColourOne.adjustedSwatch), two = Shown(c, kColourTwo.adjustedSwatch);
    EXPECT_EQ((Rgb8{q.ColorOneR, q.ColorOneG, q.ColorOneB}), one);
    EXPECT_EQ((Rgb8{q.ColorTwoR, q.ColorTwoG, q.ColorTwoB}), two);
    // The integers of the base colour must follow CL01 = {16448, 0, 32768}, not keep the values
    // they had before.
    EXPECT_EQ((Rgb8{q.ColorOnePR, q.ColorOnePG, q.ColorOnePB}), (Rgb8{128, 0, 255}));
    Cancel(c);
  });
}

TEST_F(SkywashDialog, AdjustedSwatchesFollowBaseAndOffsets) {
  struct Case { Boolean fromBase; Rgb8 base; int32_t yellow, blueGreen; Rgb8 adjusted; };
  const Case cases[] = {
      {1, {250, 203, 176}, 0, 0, {249, 202, 177}},
      {0, {250, 203, 176}, 0, 0, {255, 255, 255}}, // without its base the colour starts from white
      {1, {255, 0, 0}, 0, 100, {255, 0, 1}},        // red beyond the top, green below the bottom: clamped
      {1, {0, 0, 0}, -100, 0, {0, 44, 0}},
  };
  for (const Case& k : cases)
    Run([&k](PSkywashController& c) {
      // Starting from the current record leaves every field that the case does not name at the
      // value the dialog opened with.
      Parameters p = *gParams;
      p.usePickerOne = k.fromBase;
      p.CL01 = Host(k.base);
      p.yellowOne = k.yellow;
      p.bluegreenOne = k.blueGreen;
      // The adjusted swatch is never set here: it has to be worked out from the base box, base
      // colour and offsets just loaded.
      c.setParameters(&p);
      EXPECT_EQ(Shown(c, kColourOne.adjustedSwatch), k.adjusted);
      // The adjusted swatch is shown, never chosen; the base swatch follows its check box.
      EXPECT_FALSE(Enabled(c, kColourOne.adjustedSwatch));
      // With the base box off the colour starts from white, so there is no base to choose and the
      // swatch is disabled.
      EXPECT_EQ(Enabled(c, kColourOne.baseSwatch), k.fromBase != 0);
      Cancel(c);
    });
}

TEST_F(SkywashDialog, TypingAnOffsetMovesItsSliderAndTheAdjustedSwatch) {
  Run([](PSkywashController& c) {
    // A slider's text field is found by adding a fixed offset to the slider's own tag.
    auto* field = Control<QLineEdit>(c, kColourOne.yellowSlider + tonal_dialog::kFieldOffset);
    ShowPageOf(c, field);
    field->setText("40");
    // Setting the text from code does not send Qt's textEdited signal, so the controller is told
    // of the change directly.
    c.controlChanged(field);
    EXPECT_EQ(c.getControlValue(kColourOne.yellowSlider), 40);
    // The base is the default {250, 203, 176} with its box on, and the blue-green offset is still
    // 0.
    EXPECT_EQ(Shown(c, kColourOne.adjustedSwatch), skywash::AdjustedColour(true, {250, 203, 176}, 40, 0));
    // The record follows the typing at once, before the dialog is closed.
    EXPECT_EQ(gParams->yellowOne, 40);
    Cancel(c);
  });
}

TEST_F(SkywashDialog, ComplementButtonsMirrorOneColourIntoTheOther) {
  // The button belongs to the group that receives the colour: colour two's button reads colour one
  // and writes colour two.
  struct Case { int32_t button; ColourGroup from, to; Rgb8 source, complement; };
  const Case cases[] = {
      {kColourTwo.complementButton, kColourOne, kColourTwo, {255, 0, 0}, {0, 153, 148}},
      {kColourTwo.complementButton, kColourOne, kColourTwo, {250, 203, 176}, {177, 225, 247}},
      {kColourOne.complementButton, kColourTwo, kColourOne, {250, 203, 176}, {177, 225, 247}},
      {kColourOne.complementButton, kColourTwo, kColourOne, {128, 128, 128}, {128, 128, 128}},
  };
  for (const Case& k : cases)
    Run([&k](PSkywashController& c) {
      Parameters p = *gParams;
      p.useColorOne = p.useColorTwo = 1; // the buttons of both groups can be clicked
      // Both base boxes start off, so the target's box can only be found on later if the click
      // copied it from the source.
      p.usePickerOne = p.usePickerTwo = 0;
      c.setParameters(&p);
      c.setSwatchColorPS(k.from.baseSwatch, Host(k.source));
      c.setSliderAndText(k.from.yellowSlider, 10);
      c.setSliderAndText(k.from.blueGreenSlider, -20);
      c.setControlValue(k.from.baseBox, 1);
      // Switched off on purpose, so that the check after the click proves the button switches the
      // source colour on.
      c.setControlValue(k.from.useBox, 0);
      auto* button = Control<QAbstractButton>(c, k.button);
      ShowPageOf(c, button);
      // Qt ignores click() on a disabled button, which is why both groups were switched on in the
      // record.
      button->click();
      EXPECT_EQ(Shown(c, k.to.baseSwatch), k.complement) << k.button;
      // The offsets are mirrored along with the colour: 10 and -20 arrive as -10 and 20.
      EXPECT_EQ(c.getControlValue(k.to.yellowSlider), -10);
      EXPECT_EQ(c.getControlValue(k.to.blueGreenSlider), 20);
      EXPECT_EQ(c.getControlValue(k.from.useBox), 1) << "the source colour is switched on";
      EXPECT_EQ(c.getControlValue(k.to.baseBox), 1) << "the target takes the source's base box";
      // The target's adjusted swatch must already be built from the new base and the mirrored
      // offsets, not from the complement alone.
      EXPECT_EQ(Shown(c, k.to.adjustedSwatch), skywash::AdjustedColour(true, k.complement, -10, 20));
      Cancel(c);
    });
}

TEST_F(SkywashDialog, UseBoxesSwitchTheirGroupOnly) {
  Run([](PSkywashController& c) {
    const ColourGroup groups[] = {kColourOne, kColourTwo};
    for (int i : {0, 1}) {
      // Each group takes its turn as the one being switched, while the other stays on as the
      // control.
      const ColourGroup &g = groups[i], &other = groups[1 - i];
      for (int32_t on : {0, 1}) {
        c.setControlValue(g.useBox, on);
        // The base box also governs the base swatch, so it is kept on; only the use box can then
        // disable that swatch.
        c.setControlValue(g.baseBox, 1);
        c.setControlValue(other.useBox, 1);
        // Setting a value from code is followed by both handlers, as they bring the enabled state
        // of the groups up to date.
        c.doUseColorOne();
        c.doUseColorTwo();
        for (int32_t tag : {g.complementButton, g.resetButton, g.baseBox, g.baseSwatch, g.yellowSlider,
                            g.blueGreenSlider, g.yellowSlider + 3000, g.groupLabel})
          EXPECT_EQ(Enabled(c, tag), on == 1) << tag;
        // Checked with the tested group off as well as on, so a handler that reached into the
        // other group would fail.
        EXPECT_TRUE(Enabled(c, other.yellowSlider));
      }
    }
    Cancel(c);
  });
}

TEST_F(SkywashDialog, ResetsKeepToTheirGroups) {
  // The three flags say which sets of fields the button is expected to bring to 0; the others must
  // keep their busy values.
  struct Case { int32_t button; bool gradient, one, two; };
  const Case cases[] = {
      {kResetAllButton, true, true, true},
      {kColourOne.resetButton, false, true, false},
      {kColourTwo.resetButton, false, false, true},
  };
  for (const Case& k : cases)
    Run([&k](PSkywashController& c) {
      Parameters busy = *gParams;
      // The offsets and gradient fields checked below all become non-zero here, so a reset that
      // does nothing cannot pass.
      kFields.Set(busy);
      // A group's reset button is enabled only while its colour is in use.
      busy.useColorOne = busy.useColorTwo = 1;
      busy.Tab2 = 0;
      c.setParameters(&busy);
      auto* button = Control<QAbstractButton>(c, k.button);
      ShowPageOf(c, button);
      button->click();
      // A reference to the live record, so the checks read what the click left there.
      const Parameters& now = *gParams;
      // The contrast goes to 0 too, not to its first value.
      for (auto f : {&Parameters::direction, &Parameters::midpoint, &Parameters::contrast})
        EXPECT_EQ(now.*f, k.gradient ? 0 : busy.*f) << k.button;
      for (auto f : {&Parameters::yellowOne, &Parameters::bluegreenOne}) EXPECT_EQ(now.*f, k.one ? 0 : busy.*f);
      for (auto f : {&Parameters::yellowTwo, &Parameters::bluegreenTwo}) EXPECT_EQ(now.*f, k.two ? 0 : busy.*f);
      // No button touches the tone zones or the saturation, not even the one that resets all.
      for (auto f : {&Parameters::lights, &Parameters::saturatedSli}) EXPECT_EQ(now.*f, busy.*f);
      EXPECT_TRUE(now.CL01 == busy.CL01);
      // {128, 0, 255} is the busy CL01 in bytes. The base survives the reset, so the swatch may
      // change only through the offsets.
      EXPECT_EQ(Shown(c, kColourOne.adjustedSwatch),
                skywash::AdjustedColour(busy.usePickerOne, {128, 0, 255}, now.yellowOne, now.bluegreenOne));
      Cancel(c);
    });
}

} // namespace
