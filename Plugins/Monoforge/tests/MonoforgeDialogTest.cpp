// The Monoforge dialog in-process, through the host's session: the record through the controls,
// the fractional fields, the tabs, the film and filter pop-ups, the resets and the zone droppers.
#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <tuple>

#include <gtest/gtest.h>

#include "Plugins/Monoforge/Source/PMonoforge.h"
#include "Plugins/Monoforge/Source/PMonoforgeController.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "Platform/Toolkit/Assertions.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

using namespace monoforge_dialog;
using namespace testkit;

// Works the dialog from inside the host's session: a test hands Run a lambda that sets controls,
// reports them through controlChanged, reads the record back with getParameters and leaves by
// Cancel, or by ok where the result has to be applied. The lambdas take gParams as the starting
// record. Picks are real mouse clicks on the preview, so the image set up before Run decides what
// a dropper finds. The expected values come from small tables, from hand-worked greys or from the
// pass's own functions.
class MonoforgeDialog : public ControllerDialog<PMonoforgeController> {
protected:
  MonoforgeDialog() : ControllerDialog("Monoforge") {}
};

// Sets the state first and reports it second: controlChanged gets just the sender, so the handler
// has to find the new state on the button already. The caller names the state it wants, so
// pressing twice with the same value does not toggle.
void Press(PMonoforgeController& c, int32_t tag, bool on) {
  auto* button = Control<QAbstractButton>(c, tag);
  button->setChecked(on);
  c.controlChanged(button);
}

// QLineEdit sends no editingFinished for text set in code, so the helper reports the field itself
// once the text is in place.
void Type(PMonoforgeController& c, int32_t tag, const char* text) {
  auto* field = Control<QLineEdit>(c, tag);
  field->setText(QString::fromLatin1(text));
  c.controlChanged(field);
}

TEST(MonoforgeZoneSwatch, EightBitGreysGoToTheHostRangeAndSixteenBitOnesStay) {
  // An 8-bit grey is scaled by 32768 / 255: 128 gives 16448.25, stored as 16448. The grey 1000
  // would come to about 128501, which does not fit 16 bits, so it stops at 65535.
  const struct {
    int32_t v;
    bool eight;
    uint16_t channel;
  } cases[] = {{128, true, 16448}, {255, true, 32768}, {0, true, 0}, {16384, false, 16384},
               {1000, true, 65535}, {-5, true, 0}}; // past the scale: limited, not wrapped
  for (const auto& t : cases) {
    const RGBColor s = ZoneSwatch(t.v, t.eight);
    EXPECT_EQ(std::tuple(s.red, s.green, s.blue), std::tuple(t.channel, t.channel, t.channel)) << t.v;
  }
}

TEST_F(MonoforgeDialog, EveryFieldComesBackFromTheControls) {
  Run([](PMonoforgeController& c) {
    Parameters p = *gParams;
    p.Exposure = 29;   // shown 0.29: a truncating read would give 28
    p.Multigrade = 7;  // shown 0.7: a truncating read would give 6
    p.Color = 333;
    p.Strength = 64;
    p.FilmPresets = 12;
    p.ColorFilterC = 4;
    p.AddFilter = 1;
    p.RedSens = -37, p.MagentaSens = 41, p.GreenSens = 9;
    p.Tone = -45, p.GrayInclude = 17, p.Blackpoint = 12, p.BlackLevel = -8, p.Shadow = 5;
    p.Contrast = 11, p.ContrastLigh = -12, p.Balance = 13, p.Highlight = -14;
    p.SpreadZoneB = 77, p.BrightnessC = -33, p.BallanceA = 21, p.ContrastB = 4;
    p.antiposteriz = 60, p.HsZm = 3, p.Tab1 = 2, p.PrvM = 3;
    p.UseZoneA = 1, p.ShowZoneA = 1, p.UseZoneC = 1, p.HighlightAle = 1, p.ColorMode = 1;
    // The grey and the colour disagree on purpose: the colour 1, 2, 3 has a luminance below 2, so
    // a swatch painted for 130 can only come from the stored grey. Nothing is picked here, so the
    // zone must keep that grey although it is in use.
    p.ZoneAValue = {130, 1, 2, 3, 4, 5, 6};
    p.ZoneCValue = {9000, 10, 20, 30, 40, 50, 60};
    p.ShowZoneBColor = {1, 2, 3};
    p.BlackAlertColor = {400, 500, 600};
    // The capture has to exist before setParameters runs, as it is there to collect the assertions
    // raised while the controls are filled.
    Toolkit::AssertionCapture capture;
    c.setParameters(&p);
    // The second record starts from the defaults and not from a copy of p, so a field that
    // getParameters forgets to write shows up as a difference.
    Parameters q{};
    InitParameters(&q);
    c.getParameters(&q);
    EXPECT_TRUE(capture.Failures().empty()) << "every control the controller sets is in the layout";
    const auto fields = [](const Parameters& r) {
      return std::tuple(r.Exposure, r.Multigrade, r.Color, r.Strength, r.FilmPresets, r.ColorFilterC, r.AddFilter,
                        r.RedSens, r.MagentaSens, r.GreenSens, r.Tone, r.GrayInclude, r.Blackpoint, r.BlackLevel,
                        r.Shadow, r.Contrast, r.ContrastLigh, r.Balance, r.Highlight, r.SpreadZoneB, r.BrightnessC,
                        r.BallanceA, r.ContrastB, r.antiposteriz, r.HsZm, r.Tab1, r.PrvM);
    };
    EXPECT_EQ(fields(q), fields(p));
    // ZoneDisplay is compared with 2 and not with p's own field, because the dialog derives it
    // from the selected tab, here Tab1 = 2.
    EXPECT_EQ(std::tuple(q.UseZoneA, q.ShowZoneA, q.UseZoneC, q.HighlightAle, q.ColorMode, q.ZoneDisplay),
              std::tuple(Boolean(1), Boolean(1), Boolean(1), Boolean(1), Boolean(1), 2));
    const auto zone = [](const ZoneValue& z) { return std::tuple(z.value, z.r, z.g, z.b, z.a, z.x, z.y); };
    EXPECT_EQ(zone(q.ZoneAValue), zone(p.ZoneAValue));
    EXPECT_EQ(zone(q.ZoneCValue), zone(p.ZoneCValue));
    EXPECT_TRUE(q.ShowZoneBColor == p.ShowZoneBColor);
    EXPECT_TRUE(q.BlackAlertColor == p.BlackAlertColor);
    // The stored zone greys paint their swatches without asking the transformer.
    EXPECT_TRUE(c.getSwatchColorPS(5011) == ZoneSwatch(130, true));
    EXPECT_EQ(Text(c, kExposureField), QStringLiteral("0.29"));
    EXPECT_EQ(Text(c, kMultigradeField), QStringLiteral("0.7"));
    // The zone colour's swatch follows both of its zone's switches.
    EXPECT_TRUE(Enabled(c, 5021));
    // Zone C is in use but its show switch was not set above, so one switch alone does not enable
    // the swatch.
    EXPECT_FALSE(Enabled(c, 5023));
    Cancel(c);
  });
}

TEST_F(MonoforgeDialog, FractionalFieldsLandOnTheNearestStoredUnit) {
  Run([](PMonoforgeController& c) {
    // Exposure is stored in hundredths and the multigrade value in tenths. In double precision
    // 0.29 x 100 is 28.999999999999996, so the read has to round; the negative case makes sure
    // that rounding also holds below zero.
    const struct {
      int32_t field;
      const char* text;
      int32_t stored;
    } cases[] = {{kExposureField, "0.50", 50}, {kExposureField, "-0.50", -50}, {kExposureField, "0.29", 29},
                 {kMultigradeField, "2.0", 20}, {kMultigradeField, "0.7", 7}};
    for (const auto& t : cases) {
      Type(c, t.field, t.text);
      Parameters q = *gParams;
      c.getParameters(&q);
      EXPECT_EQ(t.field == kExposureField ? q.Exposure : q.Multigrade, t.stored) << t.text;
    }
    Cancel(c);
  });
}

TEST_F(MonoforgeDialog, TheNoZonesTabShowsNoZones) {
  Run([](PMonoforgeController& c) {
    // The display number equals the tab's index except on kNoZonesTab, where it is 0 and not 1. A
    // new tab in front of the zones tab would therefore shift the numbers stored in the record.
    for (const auto& [tab, display] : {std::pair(0, 0), std::pair(1, 0), std::pair(2, 2)}) {
      c.tabView1()->setCurrentIndex(tab);
      Parameters q = *gParams;
      c.getParameters(&q);
      EXPECT_EQ(std::tuple(q.Tab1, q.ZoneDisplay), std::tuple(tab, display)) << tab;
    }
    Cancel(c);
  });
}

TEST_F(MonoforgeDialog, PopUpsLoadTheirTablesAndTheSlidersMarkTheUsersOwnFilm) {
  Run([](PMonoforgeController& c) {
    ChooseItem(c, Control<QComboBox>(c, kFilmPopup), 12);
    // The row fills the sliders 1101 to 1107 in order, so the third figure, 100, belongs to slider
    // 1103, which the next steps change.
    const int32_t film12[7] = {-30, 90, 100, 10, -100, -100, -100};
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(c.getControlValue(kFirstSensitivitySlider + i), film12[i]) << i;
    // A typed value leaves the film; a moved slider makes it the user's own.
    Type(c, 2103, "5");
    // Field 2103 belongs to slider 1103, kFieldOffset above it. Typing 5 over the film's 100
    // leaves the pop-up on 12, so the pop-up alone does not prove that the sliders still hold the
    // film's row.
    EXPECT_EQ(c.getControlValue(kFilmPopup), 12);
    Control<QSlider>(c, 1103)->setValue(20);
    c.controlChanged(Control<QSlider>(c, 1103));
    EXPECT_EQ(c.getControlValue(kFilmPopup), kOwnFilm);

    // Choosing a filter does three things at once: it ticks the filter's check box, moves the
    // colour slider to the filter's own position and enables the strength slider.
    ChooseItem(c, Control<QComboBox>(c, kFilterPopup), 5);
    EXPECT_EQ(std::tuple(c.getControlValue(kAddFilterCheckBox), c.getControlValue(kFilterColourSlider)),
              std::tuple(1, 768));
    EXPECT_TRUE(Enabled(c, kStrengthSlider));
    const RGBColor yellow = c.getSwatchColorPS(kFilterSwatch);
    ChooseItem(c, Control<QComboBox>(c, kFilterPopup), 7);
    EXPECT_EQ(c.getControlValue(kFilterColourSlider), 1023);
    EXPECT_FALSE(c.getSwatchColorPS(kFilterSwatch) == yellow) << "the swatch follows the filter";
    // Item 0 has to follow a real filter: the 1023 left by item 7 is what proves that switching
    // the filter off does not touch the colour.
    ChooseItem(c, Control<QComboBox>(c, kFilterPopup), 0);
    EXPECT_EQ(c.getControlValue(kAddFilterCheckBox), 0);
    EXPECT_EQ(c.getControlValue(kFilterColourSlider), 1023) << "no filter keeps the colour";
    EXPECT_FALSE(Enabled(c, kStrengthSlider));
    Cancel(c);
  });
}

TEST_F(MonoforgeDialog, ResetsLeaveToneAndSpreadAlone) {
  Run([](PMonoforgeController& c) {
    // 40 is none of the values the resets restore (0, 20 and 92), so a slider that a reset misses
    // stays visible in the record, and so do tone and spread, which must stay at 40.
    for (const int32_t tag : {1201, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1211, 1303, 1304, 1305, 1306})
      c.setSliderAndText(tag, 40);
    c.setSliderAndText(1202, 45);
    c.setSliderAndText(1210, 200);
    // A reset button carries no state, so naming it as the sender is enough. The two resets are
    // separate: the first covers the print tab, 3305 only zone A.
    c.controlChanged(Control<QAbstractButton>(c, kPrintResetButton));
    c.controlChanged(Control<QAbstractButton>(c, 3305));
    Parameters q = *gParams;
    c.getParameters(&q);
    EXPECT_EQ(std::tuple(q.Exposure, q.Contrast, q.ContrastLigh, q.Balance, q.Highlight, q.Shadow, q.Blackpoint,
                         q.BlackLevel, q.GrayInclude, q.Multigrade, q.Tone),
              std::tuple(0, 0, 0, 0, 0, 0, 0, 0, 92, 20, 40));
    EXPECT_EQ(Text(c, kMultigradeField), QStringLiteral("2.0"));
    EXPECT_EQ(std::tuple(q.SpreadZoneA, q.ContrastA, q.BrightnessA, q.BallanceA), std::tuple(40, 0, 0, 0));
    Cancel(c);
  });
}

TEST_F(MonoforgeDialog, OneDropperIsActiveAtATimeAndEndsWithItsZoneOrTab) {
  Run([](PMonoforgeController& c) {
    // All three zones start in use, so that switching zone B off further down is a real change and
    // not a repeated state.
    for (const int32_t use : {3301, 3311, 3321}) Press(c, use, true);
    Press(c, 3303, true);
    EXPECT_EQ(c.proxyImageClicked(), 1);
    Press(c, 3323, true);
    // The number is the zone's, not the cursor's: zone C reports 3 although its kind in kZones is
    // 0. Pressing its dropper also releases zone A's button.
    EXPECT_EQ(std::tuple(c.getControlValue(3303), c.getControlValue(3323), c.proxyImageClicked()),
              std::tuple(0, 1, 3));
    // Another zone's use box leaves the active dropper alone; its own ends it.
    Press(c, 3311, false);
    EXPECT_EQ(c.proxyImageClicked(), 3);
    Press(c, 3321, false);
    EXPECT_EQ(std::tuple(c.getControlValue(3323), c.proxyImageClicked()), std::tuple(0, 0));
    EXPECT_FALSE(Enabled(c, 3323));
    Press(c, 3303, true);
    // Goes to whichever of the two tabs is not current, because QTabWidget reports no change when
    // the index stays the same and the dropper would then stay active.
    c.tabView1()->setCurrentIndex(c.tabView1()->currentIndex() == 0 ? 1 : 0);
    EXPECT_EQ(std::tuple(c.getControlValue(3303), c.proxyImageClicked()), std::tuple(0, 0));
    // Turned off by hand, the zone stays recorded but no click is reported.
    c.tabView1()->setCurrentIndex(2);
    Press(c, 3303, true);
    Press(c, 3303, false);
    // The number remains 1 here, where the use box and the tab change set it to 0. Code that wants
    // to know whether a dropper is active has to look at the button as well.
    EXPECT_EQ(c.proxyImageClicked(), 1);
    Cancel(c);
  });
}

TEST_F(MonoforgeDialog, APickTakesTheSourcePixelAndShowsItsGrey) {
  // With one colour everywhere, the pick does not depend on how the preview is scaled or on which
  // pixel the click reaches.
  Uniform(plugInModeRGBColor, {90, 120, 200});
  Run([](PMonoforgeController& c) {
    // The tab is chosen before a dropper is pressed, since a later tab change would end it.
    c.tabView1()->setCurrentIndex(2);
    Parameters stored = *gParams;
    stored.ZoneBValue.a = 77; // an RGB pick has no fourth channel: it keeps this
    c.setParameters(&stored);
    // Zone B unused: its grey is the plain luminance (76 x 90 + 150 x 120 + 29 x 200) / 255.
    Press(c, 3313, true);
    QTest::mouseClick(c.proxyView(), Qt::LeftButton, {}, InImage(c, 3, 3));
    const ZoneValue& b = c.zoneValue(2);
    // The sum is 6840 + 18000 + 5800 = 30640, and divided by 255 that is 120.16, so the grey is
    // 120.
    EXPECT_EQ(std::tuple(b.value, b.r, b.g, b.b, b.a), std::tuple(120, 90, 120, 200, 77));
    EXPECT_TRUE(c.getSwatchColorPS(5012) == ZoneSwatch(120, true));
    // A pick ends its dropper, so the next pick needs another press.
    EXPECT_EQ(std::tuple(c.getControlValue(3313), c.proxyImageClicked()), std::tuple(0, 0));
    // A used zone's grey is the centre the pass gives the pick: with every sensitivity slider at 0
    // the pass leaves the built-in offsets out, where the set-up's grey of it takes them.
    Press(c, 3301, true);
    Press(c, 3303, true);
    QTest::mouseClick(c.proxyView(), Qt::LeftButton, {}, InImage(c, 5, 5));
    Parameters q{};
    InitParameters(&q);
    c.getParameters(&q);
    EXPECT_EQ(std::tuple(q.ZoneAValue.r, q.ZoneAValue.g, q.ZoneAValue.b), std::tuple(90, 120, 200));
    EXPECT_EQ(q.ZoneAValue.value, 120);
    EXPECT_NE(GetTileData(&q)->zoneGrey[0], 120);
    EXPECT_TRUE(c.getSwatchColorPS(5011) == ZoneSwatch(120, true));
    // A setting changed after the pick moves the grey with it, swatch and record alike.
    c.setSliderAndText(1203, 60);
    c.getParameters(&q);
    // The expected centre is worked out through the pass's own functions. The slots must be filled
    // first, as both the tile data and the centre are computed from them.
    int32_t controlSlots[param_rows::kControlSlotCount] = {};
    FillControlSlots(q, controlSlots);
    const TileData data = MakeMonoforgeTileData(plugInModeRGBColor, q, controlSlots, true, 3, 3);
    const int32_t centre = PickedZoneCentre(data, controlSlots, 0, {90, 120, 200, 77});
    // Makes sure that the slider really moved the centre; otherwise a grey left over from the pick
    // would pass the next check.
    EXPECT_NE(centre, 120);
    EXPECT_EQ(std::tuple(q.ZoneAValue.value, c.zoneValue(1).value), std::tuple(centre, centre));
    EXPECT_TRUE(c.getSwatchColorPS(5011) == ZoneSwatch(centre, true));
    // A zone not picked in this dialog keeps the grey it came with.
    EXPECT_EQ(q.ZoneCValue.value, stored.ZoneCValue.value);
    Cancel(c);
  });
}

// The pass centres a zone on its record's grey, which the dialog keeps at its pick: a dialog run
// with a pick, and a setting changed after it, replays from its record without the dialog.
TEST_F(MonoforgeDialog, APickedZoneReplaysFromItsRecord) {
  document = qlhost::MakeDocument(plugInModeRGBColor, 200, 150);
  // The channels hold x, x + y and x + 2y modulo 256, so the colours vary over the image and a
  // wrongly centred zone has many levels at which to show.
  for (size_t ch = 0; ch < 3; ++ch)
    document.channels[ch].plane.Generate([ch](int32_t x, int32_t y) { return uint16_t((x + y * int32_t(ch)) % 256); });
  const qlhost::Document original = document;
  EXPECT_EQ(Run([](PMonoforgeController& c) {
              c.tabView1()->setCurrentIndex(2);
              Press(c, 3301, true);
              c.setSliderAndText(1305, 80);
              Press(c, 3303, true);
              QTest::mouseClick(c.proxyView(), Qt::LeftButton, {}, InImage(c, 60, 20));
              // Exposure changes after the pick, so the recorded grey has to fit the final
              // settings and not those at the moment of the click.
              c.setSliderAndText(1201, 40);
              c.ok(nullptr);
            }),
            noErr);
  // Without a visible change the comparison at the end would prove nothing.
  ASSERT_NE(qlhost::FirstDifference(document, original), "");
  // The record is taken out while the dialog's session still exists; that session is replaced
  // below.
  const std::optional<qlhost::Descriptor> record = session->RecordedDescriptor();
  ASSERT_TRUE(record.has_value());
  qlhost::Document replayed = original;
  options.showDialog = false;
  options.descriptor = *record;
  // A registry directory of its own and a new session keep settings from the dialog run from
  // standing in for values the record lacks.
  options.registryDir = temp / "fresh-registry";
  session = std::make_unique<qlhost::PluginSession>(PluginMain, "Monoforge");
  ASSERT_EQ(session->Apply(replayed, options), noErr);
  EXPECT_EQ(qlhost::FirstDifference(replayed, document), "") << "the record replays to the dialog's output";
}

// The pane's view 3403 shows the histogram of the result; the scale cuts the bars at the largest
// count over it, so a larger scale lights more of the pane.
TEST_F(MonoforgeDialog, TheHistogramPaneShowsTheResultByItsScale) {
  document = qlhost::MakeDocument(plugInModeRGBColor, 200, 160);
  // 120 of the 160 rows hold 60 and 40 hold 200, so the counts stand 3 to 1. At scale 1 the small
  // bar has a third of the height; at scale 3 the limit drops to a third of the largest count,
  // which the small bar just reaches.
  for (qlhost::Channel& channel : document.channels)
    channel.plane.Generate([](int32_t, int32_t y) { return uint16_t(y < 120 ? 60 : 200); });
  Run([](PMonoforgeController& c) {
    // Fetches the pixmap anew on each call, so the second count sees the picture drawn after the
    // scale changed. Only pure black counts as bar.
    const auto barPixels = [&c] {
      const QImage image = dynamic_cast<QLabel*>(c.viewWithTag(3403))->pixmap().toImage();
      EXPECT_EQ(image.size(), QSize(256, 90));
      int32_t bars = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) bars += image.pixelColor(x, y) == QColor(0, 0, 0) ? 1 : 0;
      return bars;
    };
    const int32_t atOne = barPixels();
    EXPECT_GT(atOne, 0) << "two bars";
    auto* scale = Control<QSlider>(c, tonal_dialog::kHistogramScale);
    scale->setValue(3);
    c.controlChanged(scale);
    // The slider's change reaches the live record at once, without a getParameters call from the
    // test.
    EXPECT_EQ(gParams->HsZm, 3);
    EXPECT_GT(barPixels(), atOne) << "the small bar three times as tall";
    Cancel(c);
  });
}

TEST_F(MonoforgeDialog, ACMYKPickTakesTheFourthChannelToo) {
  Uniform(plugInModeCMYKColor, {10, 20, 30, 40});
  Run([](PMonoforgeController& c) {
    c.tabView1()->setCurrentIndex(2);
    Press(c, 3323, true);
    QTest::mouseClick(c.proxyView(), Qt::LeftButton, {}, InImage(c, 3, 3));
    const ZoneValue& z = c.zoneValue(3);
    // The four inks land in r, g, b and a in channel order; a pick that stopped after three
    // channels would leave a without the 40.
    EXPECT_EQ(std::tuple(z.r, z.g, z.b, z.a), std::tuple(10, 20, 30, 40));
    Cancel(c);
  });
}

TEST_F(MonoforgeDialog, GreyImagesOfferNoFilmOrFilter) {
  Uniform(plugInModeGrayScale, {100});
  Run([](PMonoforgeController& c) {
    // 1101 and 1107 are the first and last of the seven sensitivity sliders and stand for the row.
    for (const int32_t tag : {kFilmPopup, kFilterPopup, kAddFilterCheckBox, 1101, 1107, kPreserveColoursCheckBox})
      EXPECT_FALSE(Enabled(c, tag)) << tag;
    EXPECT_EQ(c.getControlValue(kPreserveColoursCheckBox), 0);
    Cancel(c);
  });
}

} // namespace
