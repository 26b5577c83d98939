// The Sepiacraft dialog in-process: the filter colour from the rainbow bar, the colour buttons and
// its slider; the presets; the multigrade's one decimal without drift; the picked colour's two
// forms; the resets, the enabling rules and the read-out pane by image mode.
#include <QAbstractButton>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QSlider>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "Plugins/Sepiacraft/Source/PSepiacraftController.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/Cocoa/CRainbowBar.h"
#include "PluginsCommon/Cocoa/ColorConversions.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

using namespace sepiacraft_dialog;
using tonal_dialog::kFieldOffset;
using namespace testkit;
using Rgb8 = std::array<int32_t, 3>;

// Each test here works inside a lambda that receives the open controller, reads results from the
// live record behind gParams, and ends with Cancel.
class SepiacraftDialog : public ControllerDialog<PSepiacraftController> {
protected:
  SepiacraftDialog() : ControllerDialog("Sepiacraft") {}
};

// Asks the control itself rather than the record, so the tests compare what the user would see.
// The packed colour is split into 8-bit channels for comparison with Rainbow.
Rgb8 FilterSwatch(PSepiacraftController& c) {
  const RGBColor colour = c.getTextFieldSwatchColorPS(kColorSwatch);
  return {Rval(colour), Gval(colour), Bval(colour)};
}

// The rainbow colour at a position and strength, truncated as the swatch shows it.
Rgb8 Rainbow(int32_t position, int32_t strength) {
  // The `true` stands for a filter that is switched on; with `false` the colour would be plain
  // white at any position. At position 512 and strength 50 green and blue come out as 127.5 and
  // are cut to 127.
  double r = 0, g = 0, b = 0;
  GetColorFromSwatch(position, true, strength, r, g, b);
  return {int32_t(r), int32_t(g), int32_t(b)};
}

// ResetsKeepToTheirControls loads these values as its busy record, so a field that a reset changes
// must differ here from its reset value: MIDPOI is not 128, multigrade not 20, the five zones not
// 100, and the point and tint sliders not 0. Preset 9 stands beside toning values other than its
// own row (-100, 10, 90, 0), so a load that put the row back over them would show.
const IntCase<Parameters> kIntFields[] = {
    {"Preset", &Parameters::Preset, 9},           {"Strength", &Parameters::Strength, 60},
    {"MIDPOI", &Parameters::MIDPOI, 100},         {"multigrade", &Parameters::multigrade, 23},
    {"CONTRA", &Parameters::CONTRA, -30},         {"CONTRA1", &Parameters::CONTRA1, 40},
    {"CYARED", &Parameters::CYARED, 25},          {"MAGGRE", &Parameters::MAGGRE, -8},
    {"YELBLU", &Parameters::YELBLU, -17},         {"PIGWEI", &Parameters::PIGWEI, -11},
    {"Color", &Parameters::Color, 384},           {"ApplyColorPi", &Parameters::ApplyColorPi, 55},
    {"Highlights", &Parameters::Highlights, 150}, {"Lights", &Parameters::Lights, 80},
    {"Midtones", &Parameters::Midtones, 120},     {"Darks", &Parameters::Darks, 60},
    {"Blacks", &Parameters::Blacks, 0},           {"Direction", &Parameters::Direction, -135},
    {"Midpoint", &Parameters::Midpoint, 30},      {"Contrast", &Parameters::Contrast, 80},
    {"HistogramZoom", &Parameters::HistogramZoom, 4}, {"previewMode", &Parameters::previewMode, 3},
    {"Tab1", &Parameters::Tab1, 3},               {"Tab2", &Parameters::Tab2, 0},
};
const FlagCase<Parameters> kFlags[] = {
    {"GraduatedEff", &Parameters::GraduatedEff}, {"ShowDirectio", &Parameters::ShowDirectio},
    {"Photomode", &Parameters::Photomode},       {"AddFilter", &Parameters::AddFilter},
    {"UseColorPick", &Parameters::UseColorPick}, {"liveUpdate", &Parameters::liveUpdate},
    {"estimateTime", &Parameters::estimateTime},
};
// In the range 0..32768 one 8-bit level is about 128.502 wide, so 128 becomes 16448.25, stored as
// 16448. These three values are therefore the 8-bit colour (255, 128, 0).
const ColourCase<Parameters> kColours[] = {{&Parameters::ClrP, {32768, 16448, 0}}};
const CarriedFields<Parameters> kFields{{kIntFields}, {kFlags}, kColours};

// PColorR, PColorG and PColorB stand in none of the tables above. They are rebuilt from the swatch
// rather than carried, so they are checked apart from the round trip.
TEST_F(SepiacraftDialog, RoundTripCarriesEveryFieldAndRebuildsThePickedIntegers) {
  Run([](PSepiacraftController& c) {
    const Parameters q = ExpectRoundTrip(c, kFields);
    // The swatch showing (255, 128, 0) in 8 bits gives both forms of the picked colour.
    EXPECT_EQ((Rgb8{q.PColorR, q.PColorG, q.PColorB}), (Rgb8{255, 128, 0}));
    // Opening and confirming stores the grade as it was: 2.3 stays 23.
    EXPECT_EQ(Text(c, kMultigradeField), QStringLiteral("2.3"));
    Cancel(c);
  });
}

TEST_F(SepiacraftDialog, MultigradeFieldShowsOneDecimalAndStoresTheNearestTenth) {
  struct Case { const char* typed; int32_t tenths; const char* shown; };
  const Case cases[] = {
      {"2.3", 23, "2.3"}, {"2.5", 25, "2.5"}, {"0", 0, "0.0"}, {"4.96", 50, "5.0"}, {"1.04", 10, "1.0"},
  };
  Run([&cases](PSepiacraftController& c) {
    auto* field = Control<QLineEdit>(c, kMultigradeField);
    auto* slider = Control<QSlider>(c, kMultigradeSlider);
    ShowPageOf(c, field);
    for (const Case& k : cases) {
      // Qt sends neither textEdited nor editingFinished for a text set by the program, so the test
      // reports the change itself.
      field->setText(QString::fromLatin1(k.typed));
      c.controlChanged(field);
      EXPECT_EQ(slider->value(), k.tenths) << k.typed;
      EXPECT_EQ(gParams->multigrade, k.tenths) << k.typed;
      // Moving the slider shows its tenths as a grade.
      slider->setValue(k.tenths);
      // The slider already holds this value from the typed text, and Qt sends no valueChanged for
      // an unchanged value. Without the direct call the field would keep the text as typed, such
      // as 4.96.
      c.controlChanged(slider);
      EXPECT_EQ(field->text(), QString::fromLatin1(k.shown)) << k.typed;
    }
    Cancel(c);
  });
}

TEST(SepiacraftRainbowBar, PositionFollowsTheClickAcrossTheBar) {
  struct Case { double x, width; int32_t position; };
  const Case cases[] = {
      {0, 300, -255},    {150, 300, 512},  {300, 300, 1279}, // the two ends and the middle
      {100, 300, 256},   {1, 300, -249},   {299, 300, 1273}, // 1534 x / w - 255, truncated toward 0
      {-20, 300, -255},  {400, 300, 1279},                   // held to the bar
      {10, 0, -255},                                          // a bar without width
  };
  for (const Case& k : cases) {
    EXPECT_EQ(CRainbowBar::PositionAt(k.x, k.width, kScaleLow, kScaleHigh), k.position) << k.x << " of " << k.width;
  }
}

TEST_F(SepiacraftDialog, ClickingTheRainbowBarSetsTheFilterColour) {
  Run([](PSepiacraftController& c) {
    Parameters p = *gParams;
    // The bar is enabled only while the filter is on, and a disabled widget takes no mouse clicks.
    p.AddFilter = 1;
    p.Strength = 50;
    c.setParameters(&p);
    auto* bar = Control<CRainbowBar>(c, kRainbowBar);
    ShowPageOf(c, bar);
    ASSERT_TRUE(bar->isEnabled());
    ASSERT_GT(bar->width(), 0);
    // Three different places, so a click that had no effect would leave the previous position
    // behind and fail. The x of 0 also tries the bar's outermost pixel.
    for (const int x : {bar->width() / 2, 0, bar->width() / 5}) {
      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, bar->height() / 2));
      // The layout decides the bar's width, so the expected position is worked out from the width
      // it has now.
      const int32_t position = CRainbowBar::PositionAt(x, bar->width(), kScaleLow, kScaleHigh);
      EXPECT_EQ(c.getControlValue(kColorSlider), position) << x;
      EXPECT_EQ(gParams->Color, position) << "the click refreshes the preview";
      EXPECT_EQ(FilterSwatch(c), Rainbow(position, 50)) << x;
      EXPECT_EQ(Text(c, kColorSwatch), QString()) << "the swatch shows no number";
    }
    // The middle of an even bar is red, mixed with white by the strength.
    bar->setFixedWidth(150);
    // A new fixed width takes effect when the layout next runs, which normally waits for the event
    // loop. Activating the layout here resizes the bar before the click.
    bar->parentWidget()->layout()->activate();
    ASSERT_EQ(bar->width(), 150);
    // 1534 x 75 / 150 - 255 is 512, the red of the scale, and strength 50 lifts green and blue to
    // 127.5, shown as 127. The click lies near the top edge, unlike those above, since the height
    // must not matter.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(75, 1));
    EXPECT_EQ(c.getControlValue(kColorSlider), 512);
    EXPECT_EQ(FilterSwatch(c), (Rgb8{255, 127, 127}));
    Cancel(c);
  });
}

// The items do not follow the order of the scale: the first three lie at 768, 1024 and 1279, the
// others between 0 and 512. Item 5 lies 128 steps past yellow at 256, so its green has dropped
// from 255 to 127.
TEST_F(SepiacraftDialog, ColourButtonsMoveTheFilterColour) {
  struct Case { int index; int32_t position; Rgb8 shown; };
  const Case cases[] = {
      {0, 768, {255, 0, 255}}, {1, 1024, {0, 0, 255}}, {2, 1279, {0, 255, 255}}, {3, 0, {0, 255, 0}},
      {4, 256, {255, 255, 0}}, {5, 384, {255, 127, 0}}, {6, 512, {255, 0, 0}},
  };
  Run([&cases](PSepiacraftController& c) {
    Parameters p = *gParams;
    p.AddFilter = 1;
    // At full strength no white is mixed in, so the swatch shows the colours of the scale
    // unchanged.
    p.Strength = 100;
    c.setParameters(&p);
    auto* popup = Control<QComboBox>(c, kColorButtons);
    for (const Case& k : cases) {
      ChooseItem(c, popup, k.index);
      EXPECT_EQ(c.getControlValue(kColorSlider), k.position) << k.index;
      EXPECT_EQ(gParams->Color, k.position) << k.index;
      EXPECT_EQ(FilterSwatch(c), k.shown) << k.index;
    }
    Cancel(c);
  });
}

TEST_F(SepiacraftDialog, StrengthMovesTheSwatchBySliderAndByField) {
  Run([](PSepiacraftController& c) {
    Parameters p = *gParams;
    p.AddFilter = 1;
    p.Color = 512;
    c.setParameters(&p);
    auto* slider = Control<QSlider>(c, kStrengthSlider);
    ShowPageOf(c, slider);
    // Starting from 0 leaves room for the page step. The step's size belongs to the dialog, so the
    // expected colour is taken from wherever the slider lands.
    slider->setValue(0);
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(FilterSwatch(c), Rainbow(512, slider->value()));
    // A slider's number field carries the slider's tag plus kFieldOffset, as its label does with
    // kLabelOffset.
    auto* field = Control<QLineEdit>(c, kStrengthSlider + kFieldOffset);
    field->setText("40");
    c.controlChanged(field);
    EXPECT_EQ(slider->value(), 40);
    EXPECT_EQ(FilterSwatch(c), Rainbow(512, 40)) << "the typed strength, not the slider's last";
    Cancel(c);
  });
}

TEST_F(SepiacraftDialog, PresetsLoadTheirToningRow) {
  Run([](PSepiacraftController& c) {
    auto* popup = Control<QComboBox>(c, kPresetPopup);
    // An assertion rather than an expectation, because the loop below uses the popup's index to
    // read thePresets.
    ASSERT_EQ(popup->count(), kToningPresetCount);
    for (int index = 0; index < kToningPresetCount; ++index) {
      ChooseItem(c, popup, index);
      // The four toning sliders have consecutive tags in the order of a preset's row: CYARED,
      // MAGGRE, YELBLU, PIGWEI. Slider and field are both checked, since loading a preset has to
      // update the two together.
      for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(c.getControlValue(kFirstToningSlider + i), thePresets[size_t(index)][size_t(i)]) << index;
        EXPECT_EQ(Text(c, kFirstToningSlider + i + kFieldOffset).toInt(), thePresets[size_t(index)][size_t(i)]);
      }
      EXPECT_EQ(gParams->Preset, index);
    }
    // The loop compares the dialog with the same table the dialog reads; these literal numbers pin
    // down the table itself.
    ChooseItem(c, popup, 9);
    EXPECT_EQ((std::array{gParams->CYARED, gParams->MAGGRE, gParams->YELBLU, gParams->PIGWEI}),
              (std::array<int32_t, 4>{-100, 10, 90, 0}));
    // No selection reads the neutral row and stores the neutral preset.
    Toolkit::AssertionCapture capture;
    // Index -1 is Qt's value for a popup without a selection. It must not reach the preset table
    // as an index, and the capture set up before this step would collect an assertion raised by
    // doing so.
    popup->setCurrentIndex(-1);
    c.doPreset();
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(c.getControlValue(kFirstToningSlider + i), 0);
    EXPECT_TRUE(capture.Failures().empty());
    Parameters q = *gParams;
    c.getParameters(&q);
    // Reading the controls back turns the absent selection into preset 0, so -1 never gets into
    // the record.
    EXPECT_EQ(q.Preset, 0);
    Cancel(c);
  });
}

TEST_F(SepiacraftDialog, ResetsKeepToTheirControls) {
  // The three flags name the groups the button may change: the grey controls, the tint sliders and
  // the five zones. A field outside the flagged group must keep its busy value, so a reset that
  // reaches too far fails as well as one that does too little.
  struct Case { int32_t button; bool tones, tint, zones; };
  const Case cases[] = {
      {kResetGreyButton, true, false, false},
      {kResetToningButton, false, true, false},
      {tonal_dialog::kResetZonesButton, false, false, true},
  };
  for (const Case& k : cases)
    Run([&k](PSepiacraftController& c) {
      // `busy` keeps the values from before the click, while `now` below refers to the live
      // record. Each case opens a dialog of its own and loads the busy values anew, so no reset
      // hides behind an earlier one.
      Parameters busy = *gParams;
      kFields.Set(busy);
      c.setParameters(&busy);
      auto* button = Control<QAbstractButton>(c, k.button);
      ShowPageOf(c, button);
      button->click();
      const Parameters& now = *gParams;
      EXPECT_EQ(now.CONTRA, k.tones ? 0 : busy.CONTRA) << k.button;
      EXPECT_EQ(now.CONTRA1, k.tones ? 0 : busy.CONTRA1);
      EXPECT_EQ(now.MIDPOI, k.tones ? 128 : busy.MIDPOI);
      // The reset value 20 is in tenths, so the field shows 2.0.
      EXPECT_EQ(now.multigrade, k.tones ? 20 : busy.multigrade);
      EXPECT_EQ(Text(c, kMultigradeField), k.tones ? QStringLiteral("2.0") : QStringLiteral("2.3"));
      for (auto f : {&Parameters::CYARED, &Parameters::MAGGRE, &Parameters::YELBLU})
        EXPECT_EQ(now.*f, k.tint ? 0 : busy.*f) << k.button;
      EXPECT_EQ(now.PIGWEI, busy.PIGWEI) << "no reset moves the pigment weight";
      for (auto f : {&Parameters::Highlights, &Parameters::Lights, &Parameters::Midtones, &Parameters::Darks,
                     &Parameters::Blacks})
        EXPECT_EQ(now.*f, k.zones ? 100 : busy.*f) << k.button;
      EXPECT_EQ(now.Strength, busy.Strength);
      EXPECT_EQ(now.Color, busy.Color);
      Cancel(c);
    });
}

TEST_F(SepiacraftDialog, SwitchesEnableTheirControls) {
  Run([](PSepiacraftController& c) {
    // The two switches are set opposite to each other in both rounds, so a control tied to the
    // wrong switch would be enabled when it should not be.
    for (const Boolean on : {Boolean(0), Boolean(1)}) {
      Parameters p = *gParams;
      p.AddFilter = on;
      p.UseColorPick = Boolean(!on);
      p.Color = 1024;
      p.Strength = 70;
      c.setParameters(&p);
      for (int32_t tag : {kColorButtons, kRainbowBar, kColorSlider, kColorSwatch, kColorSlider + kLabelOffset,
                          kStrengthSlider, kStrengthSlider + kFieldOffset, kStrengthSlider + kLabelOffset})
        EXPECT_EQ(Enabled(c, tag), on == 1) << tag;
      EXPECT_EQ(FilterSwatch(c), Rainbow(1024, 70)) << "the swatch shows the colour whether the filter is on or not";
      for (int32_t tag : {kPickedSwatch, kPickAmountSlider, kPickAmountSlider + kFieldOffset,
                          kPickAmountSlider + kLabelOffset})
        EXPECT_EQ(Enabled(c, tag), on == 0) << tag;
      // The boxes switch them the same way.
      auto* addFilter = Control<QAbstractButton>(c, kAddFilterCheckBox);
      ShowPageOf(c, addFilter);
      // The click reverses the switch, so the expectations from here on are the opposite of those
      // above: with `on` 1 the strength slider is now disabled and AddFilter is 0. The next round
      // sets both switches again and does not depend on what the clicks left.
      addFilter->click();
      EXPECT_EQ(Enabled(c, kStrengthSlider), on == 0);
      EXPECT_EQ(gParams->AddFilter, on == 0);
      auto* usePick = Control<QAbstractButton>(c, kUseColorPickCheckBox);
      ShowPageOf(c, usePick);
      usePick->click();
      EXPECT_EQ(Enabled(c, kPickAmountSlider), on == 1);
      EXPECT_EQ(gParams->UseColorPick, on == 1);
    }
    Cancel(c);
  });
}

TEST_F(SepiacraftDialog, SlidersAndSwatchSetTheirFields) {
  Run([](PSepiacraftController& c) {
    Parameters p = *gParams;
    // Turns on the switches of the filter, the picked colour and the gradient, because the sliders
    // of those groups are tried below.
    p.AddFilter = p.UseColorPick = p.GraduatedEff = 1;
    c.setParameters(&p);
    // A reference to the live record, so it shows each change as the dialog makes it; the copy `p`
    // would stay as it was.
    Parameters& record = *gParams;
    const SliderCase<Parameters> sliders[] = {
        {kColorSlider, &Parameters::Color, false},  {kStrengthSlider, &Parameters::Strength},
        {kBlackPointSlider, &Parameters::CONTRA, false}, {kWhitePointSlider, &Parameters::CONTRA1, false},
        {kGreyMidpointSlider, &Parameters::MIDPOI},     {1001, &Parameters::CYARED},
        {1002, &Parameters::MAGGRE},                {1003, &Parameters::YELBLU},
        {1004, &Parameters::PIGWEI},                {kPickAmountSlider, &Parameters::ApplyColorPi},
        {1201, &Parameters::Highlights},            {1202, &Parameters::Lights},
        {1203, &Parameters::Midtones},              {1204, &Parameters::Darks},
        {1205, &Parameters::Blacks},                {1101, &Parameters::Direction},
        {1102, &Parameters::Midpoint},              {1103, &Parameters::Contrast},
        {tonal_dialog::kHistogramScale, &Parameters::HistogramZoom, false},
    };
    ExpectEverySliderMovesItsField<Parameters>(c, sliders, record);
    // The multigrade's field shows the grade, not the tenths.
    ExpectSliderMovesItsField(c, kMultigradeSlider, record.multigrade, false);
    // A record value of 23 would read as 2.3 here, which the shared slider table has no way to
    // state.
    EXPECT_EQ(Text(c, kMultigradeField), QString::number(record.multigrade / 10.0, 'f', 1));
    ExpectSwatchTakesThePickedColour(c, kPickedSwatch, record.ClrP);
    // The pick has to reach the 8-bit integers in the same step as the 16-bit ClrP.
    EXPECT_EQ((Rgb8{record.PColorR, record.PColorG, record.PColorB}), (Rgb8{10, 200, 90}));
    Cancel(c);
  });
}

TEST_F(SepiacraftDialog, DropperPickReadsOutThePreviewPixel) {
  Run([](PSepiacraftController& c) {
    ExpectPickReadsOutThePreviewPixel(c, tonal_dialog::kDropperButton, gParams->Strength);
    Cancel(c);
  });
}

TEST_F(SepiacraftDialog, ReadoutPaneFollowsTheImageMode) {
  // Both modes expect the same eight tags and a first label in R, so a CMYK image is read out as
  // RGB too.
  struct Case { int16_t mode; std::vector<uint16_t> values; std::vector<int32_t> shown; const char* first; };
  const Case cases[] = {
      {plugInModeRGBColor, {120, 80, 40}, {3408, 3409, 3410, 3411, 3412, 3413, 3414, 3415}, "R:"},
      {plugInModeCMYKColor, {20, 40, 60, 10}, {3408, 3409, 3410, 3411, 3412, 3413, 3414, 3415}, "R:"},
  };
  for (const Case& k : cases) {
    // The image is set before Run, so the dialog finds its mode when it opens.
    Uniform(k.mode, k.values);
    Run([&k](PSepiacraftController& c) {
      // Goes through the whole tag range rather than the expected list, so a control shown by
      // mistake fails just as a hidden one does.
      for (int32_t tag = 3408; tag <= 3415; ++tag) {
        const bool shown = std::find(k.shown.begin(), k.shown.end(), tag) != k.shown.end();
        EXPECT_EQ(c.controlIsHidden(tag), !shown) << k.mode << " tag " << tag;
      }
      // A null view means that no control has this tag at all, which is more than the hidden state
      // asked for above.
      EXPECT_EQ(c.viewWithTag(3404), nullptr) << "the pane has no differences";
      // Before any pick the read-out's labels stand alone.
      EXPECT_TRUE(Text(c, 3408).startsWith(QString::fromLatin1(k.first))) << k.mode;
      Cancel(c);
    });
  }
}

} // namespace
