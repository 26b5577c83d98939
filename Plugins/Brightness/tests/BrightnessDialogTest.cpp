// The Brightness dialog in-process, through the host's session: the start selector opens the real
// layout, and each test drives the controller from inside its modal loop.
#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/EventLoop.h"
#include "PluginsCommon/Cocoa/CColorSwatch.h"
#include "PluginsCommon/Data.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginEntry.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/ProxyZoom.h"
#include "Plugins/Brightness/Source/PBrightnessController.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/Tonal/HueColor.h"

namespace {

using namespace brightness_dialog;
using namespace tonal_dialog;
using namespace testkit;

// Each test hands Run a body that gets the live controller. The body executes inside the dialog's
// modal loop, so it finishes with Cancel(c) to let the loop end and Run return.
class BrightnessDialog : public ControllerDialog<PBrightnessController> {
protected:
  BrightnessDialog() : ControllerDialog("Brightness") {}
};

// Every field the dialog edits, as the controller's tables list them.
const IntCase<Parameters> kIntFields[] = {
    {"brightness", &Parameters::brightness, 37}, {"offset", &Parameters::offset, -120},
    {"preserveColors", &Parameters::preserveColors, 64}, {"whites", &Parameters::whites, 10},
};
// One table serves both directions: Set fills a record from it and ExpectCarried compares two
// records by it. A field left out of the groups is neither given a test value nor checked.
const CarriedFields<Parameters> kFields{{kIntFields, kTonalZoneAndHueRangeInts<Parameters>,
                                         kTonalPaneAndGraduatedInts<Parameters>},
                                        {kTonalFlags<Parameters>},
                                        kMaskAndAlertColours<Parameters>};

// Pushes a filled record into the controls and reads it back into a different one, so a field
// survives only if both setParameters and getParameters handle it.
TEST_F(BrightnessDialog, SetThenGetRoundTripsEveryField) {
  Run([](PBrightnessController& c) {
    Parameters p = *gParams;
    kFields.Set(p);
    c.dropper.x = 11;
    c.dropper.y = 22;
    c.dropper.set = 1;
    c.dropper.shown = 1;
    c.setParameters(&p);
    // Starts from zero rather than from a copy of p, so a field that getParameters fails to write
    // shows up as 0. Only gradDiffusion is preset, to prove that a field without a control is left
    // as it was.
    Parameters q{};
    q.gradDiffusion = 77;
    c.getParameters(&q);
    kFields.ExpectCarried(q, p);
    EXPECT_EQ(q.dropper.x, 11);
    EXPECT_EQ(q.dropper.y, 22);
    EXPECT_EQ(q.dropper.set, 1);
    EXPECT_EQ(q.dropper.shown, 1);
    EXPECT_EQ(q.gradDiffusion, 77) << "the dialog has no control for it";
    // A numeric field sits 1000 above its slider, as 2201 does for 1201. The hue sliders 1301 and
    // 1302 are left out here and their fields compared with fixed texts below.
    for (int32_t tag : {1001, 1002, 1003, 1201, 1202, 1203, 1204, 1205, 1303, 1101, 1102, 1103, 1401}) {
      EXPECT_EQ(Text(c, tag + 1000).toInt(), c.getControlValue(tag)) << tag;
    }
    // These texts rest on the values that kFields gives fromColor and toColor, so a change to the
    // shared hue range table has to be followed here.
    EXPECT_EQ(Text(c, 2301), QStringLiteral("40"));
    EXPECT_EQ(Text(c, 2302), QStringLiteral("200"));
    Cancel(c);
  });
}

// Slider tags with their numeric field at tag + 1000, and the field each edits.
using SliderCase = testkit::SliderCase<Parameters>;
const SliderCase kSliders[] = {
    {1001, &Parameters::brightness, true},   {1002, &Parameters::offset, true},
    {1003, &Parameters::preserveColors, true}, {1201, &Parameters::whites, true},
    {1202, &Parameters::lights, true},       {1203, &Parameters::midtones, true},
    {1204, &Parameters::darks, true},        {1205, &Parameters::blacks, true},
    {1301, &Parameters::fromColor, true},    {1302, &Parameters::toColor, true},
    {1303, &Parameters::softness, true},     {1101, &Parameters::gradDirection, true},
    {1102, &Parameters::gradMidpoint, true}, {1103, &Parameters::gradContrast, true},
    {1401, &Parameters::antiPosterize, true}, {1402, &Parameters::histogramScale, false},
};

TEST_F(BrightnessDialog, EverySliderMovesItsFieldAndRefreshesThePreview) {
  Run([](PBrightnessController& c) {
    // The hue sliders and the graduated sliders are governed by these two boxes. Both are ticked
    // and their handlers run first, so that every slider in the table is enabled before it is
    // moved.
    c.setControlValue(kColorRangeCheckBox, 1);
    c.setControlValue(kGraduatedCheckBox, 1);
    c.doUseColorRange(c.viewWithTag(kColorRangeCheckBox));
    c.doUseGraduatedEffect(c.viewWithTag(kGraduatedCheckBox));
    ExpectEverySliderMovesItsField<Parameters>(c, kSliders, *gParams);
    Cancel(c);
  });
}

// Covers the way from text to slider: the typed number has to reach both the slider and the live
// record.
TEST_F(BrightnessDialog, TypingInAFieldMovesItsSlider) {
  Run([](PBrightnessController& c) {
    auto* field = Control<QLineEdit>(c, 2002);
    ShowPageOf(c, field);
    field->setText(QStringLiteral("-77"));
    // The handler is called by hand because setText is a change made by the program, and QLineEdit
    // emits textEdited for the user's edits only.
    c.controlChanged(field);
    EXPECT_EQ(c.getControlValue(1002), -77);
    EXPECT_EQ(gParams->offset, -77);
    Cancel(c);
  });
}

using ToggleCase = testkit::ToggleCase<Parameters>;
const ToggleCase kToggles[] = {
    {3301, &Parameters::useColorRange}, {3304, &Parameters::maskOutOfRange}, {3101, &Parameters::useGraduated},
    {3102, &Parameters::showDirection}, {3103, &Parameters::photoMode},      {3201, &Parameters::whitesAlert},
    {3202, &Parameters::blacksAlert},
};

TEST_F(BrightnessDialog, EveryCheckBoxAndSwatchChangesItsField) {
  Run([](PBrightnessController& c) {
    ExpectEveryCheckBoxFlipsItsField<Parameters>(c, kToggles, *gParams);
    // The check boxes enabled what they govern.
    EXPECT_TRUE(Control<QWidget>(c, 1301)->isEnabled());
    // Slider 1101 belongs to the graduated effect as 1301 does to the colour range, so one control
    // of each governed group is looked at.
    EXPECT_TRUE(Control<QWidget>(c, 1101)->isEnabled());
    ExpectMaskAndAlertSwatchesTakeThePickedColour(c, *gParams, kMaskSwatch, kWhitesAlertSwatch, kBlacksAlertSwatch);
    Cancel(c);
  });
}

TEST_F(BrightnessDialog, PopUpsChangeTheirFields) {
  Run([](PBrightnessController& c) {
    ExpectPanePopUpsSetTheirFields(c, kHistogramPopup, *gParams);
    // The chosen page is part of the record as well: changing the tab has to update tabIndex at
    // once, without the dialog being confirmed.
    c.tabView1()->setCurrentIndex(3);
    EXPECT_EQ(gParams->tabIndex, 3);
    Cancel(c);
  });
}

TEST_F(BrightnessDialog, ResetsRestoreNeutralValues) {
  Run([](PBrightnessController& c) {
    c.tabView1()->setCurrentIndex(1);
    // 42 differs from both neutral values used here, 0 and 100, so a slider that a reset misses is
    // still seen at 42.
    for (int32_t tag : {1001, 1002, 1003, 1201, 1202, 1203, 1204, 1205}) c.setSliderAndText(tag, 42);
    Control<QAbstractButton>(c, kResetBrightnessButton)->click();
    EXPECT_EQ(c.getControlValue(1001), 0);
    EXPECT_EQ(c.getControlValue(1002), 0);
    // Preserving colours is neutral at 100, not at 0, and the reset has to bring the slider, its
    // text and the live record there together.
    EXPECT_EQ(c.getControlValue(1003), 100);
    EXPECT_EQ(Text(c, 2003), QStringLiteral("100"));
    EXPECT_EQ(gParams->preserveColors, 100);
    // The helper is told the 42 that the loop above put into the zone sliders 1201 to 1205.
    ExpectZonesReset(c, kResetZonesButton, 42);
    EXPECT_EQ(gParams->blacks, 0);
    Cancel(c);
  });
}

TEST_F(BrightnessDialog, ColorRangeSwatchesFollowTheirSlidersAndSwapBack) {
  Run([](PBrightnessController& c) {
    c.tabView1()->setCurrentIndex(2);
    c.setSliderAndText(1301, 128);
    // The value was set from code, so the handler is run explicitly to do what a user's drag would
    // cause, including the update of the swatch colour.
    c.controlChanged(c.viewWithTag(1301));
    EXPECT_EQ(Text(c, 2301), QStringLiteral("128"));
    const RGBColor red = c.getTextFieldSwatchColorPS(2301);
    RGBColor expected{};
    CalculateColor(128, expected);
    // The tolerance leaves room for rounding to 8 bits: neighbouring levels lie 257 apart in a
    // 16-bit component, so the nearest one is at most 128.5 away.
    EXPECT_NEAR(red.red, expected.red, 129);
    EXPECT_NEAR(red.green, expected.green, 129);
    c.setControlValue(1302, 43);
    c.controlChanged(c.viewWithTag(1302));
    const RGBColor green = c.getTextFieldSwatchColorPS(2302);
    // The swap exchanges 128 and 43 in the sliders and in their texts. It needs no sender, hence
    // the null argument.
    c.doInvertColorRange(nullptr);
    EXPECT_EQ(c.getControlValue(1301), 43);
    EXPECT_EQ(c.getControlValue(1302), 128);
    EXPECT_EQ(Text(c, 2301), QStringLiteral("43"));
    EXPECT_EQ(Text(c, 2302), QStringLiteral("128"));
    c.doInvertColorRange(nullptr);
    EXPECT_EQ(c.getControlValue(1301), 128);
    EXPECT_EQ(c.getControlValue(1302), 43);
    // After two swaps the swatches are compared exactly, with no tolerance: both colours were read
    // from the same swatches before, so any rounding is already in them.
    EXPECT_TRUE(c.getTextFieldSwatchColorPS(2301) == red);
    EXPECT_TRUE(c.getTextFieldSwatchColorPS(2302) == green);
    EXPECT_EQ(Text(c, 2301), QStringLiteral("128"));
    Cancel(c);
  });
}

// Red, green and blue peak at 128, 43 and 213, which lie 85 apart, a third of the 255 steps. 0 and
// 255 must give the same colour, since the circle closes there.
TEST(HueSwatchColor, FollowsTheHueCircle) {
  const struct {
    int32_t v;
    RGBColor color;
  } cases[] = {{128, {29170, 3598, 3598}}, {43, {3598, 29170, 3598}}, {213, {3598, 3598, 29170}},
               {107, {29170, 16191, 3598}}, {0, {3598, 28913, 29170}}, {255, {3598, 28913, 29170}}};
  for (const auto& k : cases) {
    RGBColor c{};
    CalculateColor(k.v, c);
    EXPECT_TRUE(c == k.color) << k.v << ": " << c.red << " " << c.green << " " << c.blue;
    // The packed form holds red in bits 0 to 15, green in 16 to 31 and blue in 32 to 47.
    EXPECT_EQ(CalculateRGBColor(k.v), uint64_t(k.color.red) | uint64_t(k.color.green) << 16 |
                                          uint64_t(k.color.blue) << 32);
  }
}

// ---- Dropper, read-out and histogram pane

// Arms the dropper and clicks the preview at `at` (view coordinates).
void Pick(PBrightnessController& c, QPoint at) {
  // Arming comes first because the view reports left clicks to the dropper only while it is armed,
  // and a pick disarms it. A second pick therefore needs a second call of this function.
  ExpectArmingTheDropperRefreshesNothing(c, kDropperButton, gParams->brightness);
  QTest::mouseClick(c.proxyView(), Qt::LeftButton, Qt::NoModifier, at);
}

TEST_F(BrightnessDialog, DropperPicksAPointShowsItsReadoutAndDrawsTheMarker) {
  // With one colour everywhere the expected read-out does not depend on which pixel the click
  // lands on. The document has to be set before Run, since the dialog opens on it.
  Uniform(plugInModeRGBColor, {100, 150, 200});
  Run([](PBrightnessController& c) {
    const QPoint at = InImage(c, 40, 30);
    Pick(c, at);
    EXPECT_EQ(c.dropper.set, 1);
    EXPECT_EQ(c.dropper.shown, 1);
    // View coordinates run one pixel ahead of the proxy's, so 1 comes off before the conversion to
    // image coordinates.
    EXPECT_EQ(c.dropper.x, GetProxyX(at.x() - 1));
    EXPECT_EQ(c.dropper.y, GetProxyY(at.y() - 1));
    EXPECT_EQ(c.getControlValue(kDropperButton), 0) << "one pick per arming";
    EXPECT_FALSE(c.proxyView()->reportsLeftClicks());
    EXPECT_EQ(gParams->dropper.set, 1);
    EXPECT_EQ(Text(c, 3408), QStringLiteral("R: 100"));
    EXPECT_EQ(Text(c, 3409), QStringLiteral("G: 150"));
    EXPECT_EQ(Text(c, 3410), QStringLiteral("B: 200"));
    EXPECT_EQ(Text(c, 3404), QStringLiteral("dR: 0.0 %"));
    // K follows from the largest sample: (255 - 200) x 100 / 255 = 21.57, shown as 21.
    EXPECT_EQ(Text(c, 3415), QStringLiteral("K: 21 %"));
    // The pointer leaving the preview brings back the picked point's values.
    QTest::mouseMove(c.proxyView(), at + QPoint(1, 1));
    // Item 200 is the id under which the pass writes its R text. A different text is put there
    // first; otherwise the check after the leave event could pass on what was already shown.
    c.setControlText(200, QStringLiteral("R: -"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(c.proxyView(), &leave);
    EXPECT_EQ(Text(c, 3408), QStringLiteral("R: 100"));

    // The marker: the arms around the picked point are inverted, the point itself is not.
    uint8_t *src = nullptr, *dst = nullptr;
    int32_t width, height, planes, x0, x1, y0, y1;
    GetProxySrcDestMag(src, dst, width, height, planes, x0, x1, y0, y1);
    const int32_t f = GetScaleFactor();
    // The dropper holds full-image coordinates, so they are divided by the reduction and then
    // taken relative to the proxy's first column and row. With f = 2, x = 80 and x0 = 10 that
    // gives column 30.
    const int32_t px = c.dropper.x / f - x0, py = c.dropper.y / f - y0;
    const int32_t rowBytes = gData->proxyRowBytes;
    // Three pixels to the right lies on the marker's arm, where 100 becomes 155. The default
    // settings leave the picture unchanged, so the source value can be used.
    EXPECT_EQ(dst[py * rowBytes + (px + 3) * planes], 255 - 100);
    EXPECT_EQ(dst[py * rowBytes + px * planes], 100);
    Cancel(c);
  });
}

TEST_F(BrightnessDialog, SideBySideClicksOnEitherCopyPickTheSamePoint) {
  Run([](PBrightnessController& c) {
    c.previewPopup()->setCurrentIndex(kSideBySidePreview);
    uint8_t *src = nullptr, *dst = nullptr;
    int32_t width, height, planes, x0, x1, y0, y1;
    GetProxySrcDestMag(src, dst, width, height, planes, x0, x1, y0, y1);
    // Two clicks this far apart hit the same picture point in the side-by-side preview, where the
    // right copy starts half a width after the left.
    const int32_t half = (x1 - x0) * GetScaleFactor() / 2;
    const QPoint left = InImage(c, 20, 20);
    int32_t leftColumn = -1, rightColumn = -1, row = -1;
    c.doProxyImageClicked(QPointF(left), kDropperButton, leftColumn, row);
    c.doProxyImageClicked(QPointF(left.x() + half, left.y()), kDropperButton, rightColumn, row);
    EXPECT_EQ(rightColumn, leftColumn);
    // Another preview mode shows one picture, so the same click now has to come out `half` columns
    // further right.
    c.previewPopup()->setCurrentIndex(1);
    c.doProxyImageClicked(QPointF(left.x() + half, left.y()), kDropperButton, rightColumn, row);
    EXPECT_EQ(rightColumn, leftColumn + half) << "only the side-by-side preview folds the click";
    Cancel(c);
  });
}

// What the pane is expected to show for one image mode: the read-out tags that are visible, texts
// that appear once a point is picked, and the number of entries in the histogram pop-up.
struct PaneCase {
  const char* name;
  int16_t mode;
  std::vector<uint16_t> values;
  std::vector<int32_t> shown;
  std::vector<std::pair<int32_t, QString>> texts; // after a pick
  int menuItems;
};

class PaneByImageKind : public BrightnessDialog, public ::testing::WithParamInterface<PaneCase> {};

TEST_P(PaneByImageKind, ShowsItsFieldsAndThePickedValues) {
  const PaneCase& k = GetParam();
  Uniform(k.mode, k.values);
  Run([&](PBrightnessController& c) {
    // Walks the whole tag range instead of the listed tags alone, so a field that shows without
    // being listed fails too.
    for (int32_t tag = kFirstReadoutField; tag <= kLastReadoutField; ++tag) {
      const bool shown = std::find(k.shown.begin(), k.shown.end(), tag) != k.shown.end();
      EXPECT_EQ(c.controlIsHidden(tag), !shown) << tag;
    }
    EXPECT_EQ(Control<QComboBox>(c, kHistogramPopup)->count(), k.menuItems);
    Pick(c, InImage(c, 30, 30));
    for (const auto& [tag, text] : k.texts) EXPECT_EQ(Text(c, tag), text) << tag;
    Cancel(c);
  });
}

// Worked figures: for RGB, C is (200 - 100) / 255 = 39.2, shown as 39 %. CMYK samples are stored
// inverted, so 255 reads as 0 % and 0 as 100 %. In Lab, 128 / 255 gives L 50.2.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PaneByImageKind,
    ::testing::Values(
        PaneCase{"RGB", plugInModeRGBColor, {100, 150, 200}, {3404, 3405, 3406, 3407, 3408, 3409, 3410, 3411, 3412, 3413, 3414, 3415},
                 {{3408, "R: 100"}, {3412, "C: 39 %"}, {3411, "L: 55.2 %"}, {3407, "dL: 0.0 %"}}, 5},
        PaneCase{"CMYK", plugInModeCMYKColor, {255, 0, 128, 0},
                 {3404, 3405, 3406, 3407, 3408, 3409, 3410, 3411, 3412, 3413, 3414, 3415},
                 {{3412, "C: 0 %"}, {3413, "M: 100 %"}, {3415, "K: 100 %"}, {3404, "dC: 0.0 %"}}, 5},
        PaneCase{"Grey", plugInModeGrayScale, {77}, {3404, 3408}, {{3408, "K: 77"}, {3404, "dK: 0"}}, 1},
        PaneCase{"Lab", plugInModeLabColor, {128, 128, 128}, {3404, 3408}, {{3408, "L: 50.2"}, {3404, "dL: 0.0"}}, 1}),
    CaseName());

TEST_F(BrightnessDialog, GreyImagesTurnTheColorRangeOffAndKeepColors) {
  Uniform(plugInModeGrayScale, {90});
  Run([](PBrightnessController& c) {
    Parameters p = *gParams;
    p.useColorRange = 1;
    p.preserveColors = 40;
    p.fromColor = 12;
    // The record asks for a colour range and for 40 in preserveColors; on a grey image the
    // controls must show off and 100 instead.
    c.setParameters(&p);
    EXPECT_EQ(c.getControlValue(kColorRangeCheckBox), 0);
    EXPECT_FALSE(Control<QWidget>(c, kColorRangeCheckBox)->isEnabled());
    EXPECT_EQ(c.getControlValue(kPreserveColorsSlider), 100);
    for (int32_t tag : {1003, 2003, 4003, 1301, 2301}) EXPECT_FALSE(Control<QWidget>(c, tag)->isEnabled()) << tag;
    Parameters q = p;
    c.getParameters(&q);
    EXPECT_EQ(q.fromColor, 12) << "the stored range survives a grey image";
    // Nothing has been picked yet, so the labels stand without a value.
    EXPECT_EQ(Text(c, 3404), QStringLiteral("dK:"));
    EXPECT_EQ(Text(c, 3408), QStringLiteral("K:"));
    Cancel(c);
  });
}

// The histogram pixels lit by a bar: neither the pane's background nor an empty bitmap's white.
int LitPixels(PBrightnessController& c) {
  const QImage image = Control<QLabel>(c, kHistogramViewTag)->pixmap().toImage();
  int lit = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      lit += p != qRgb(140, 140, 140) && p != qRgb(255, 255, 255);
    }
  }
  return lit;
}

TEST_F(BrightnessDialog, HistogramDrawsAndFollowsItsPopUpAndScale) {
  // One tall bar per channel and a few short ones, at other values in each channel.
  document = qlhost::MakeDocument(plugInModeRGBColor, 200, 150);
  // The first ten columns spread over separate values, such as 67 for channel 1 at x = 3; the
  // other 190 share one value per channel: 100, 130 and 160. That makes one bar far taller than
  // the rest.
  for (int32_t ch = 0; ch < 3; ++ch) {
    document.channels[size_t(ch)].plane.Generate([ch](int32_t x, int32_t) {
      return uint16_t(x < 10 ? x * 20 + ch * 7 : 100 + ch * 30);
    });
  }
  Run([](PBrightnessController& c) {
    c.tabView1()->setCurrentIndex(0);
    const int all = LitPixels(c);
    EXPECT_GT(all, 0) << "the histogram is drawn";
    auto* popup = Control<QComboBox>(c, kHistogramPopup);
    popup->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which QComboBox keeps for a choice made by the
    // user, so the signal is sent by hand.
    emit popup->activated(2);
    const int red = LitPixels(c);
    EXPECT_GT(red, 0);
    EXPECT_LT(red, all) << "the red channel alone lights fewer bars than all three";
    auto* scale = Control<QSlider>(c, kHistogramScale);
    scale->setValue(1);
    // The slider first goes to 1 so that the jump to its maximum is a real change, and
    // triggerAction reports it as a user's action would.
    scale->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(gParams->histogramScale, 10);
    EXPECT_GT(LitPixels(c), red) << "a larger scale draws the short bars taller";
    Cancel(c);
  });
}

} // namespace
