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

class BrightnessDialog : public ControllerDialog<PBrightnessController> {
protected:
  BrightnessDialog() : ControllerDialog("Brightness") {}

  void SetUp() override {
    ControllerDialog::SetUp();
    options.colorPicker = PickFixedColor;
  }

  // A uniform document of one colour (8-bit values, one per channel).
  void Fill(int16_t mode, const std::vector<uint16_t>& values) {
    document = qlhost::MakeDocument(mode, 200, 150);
    size_t c = 0;
    for (uint16_t v : values) {
      document.channels[c++].plane.Generate([v](int32_t, int32_t) { return v; });
    }
  }
};

// Every field the dialog edits, as the controller's tables list them.
using IntField = int32_t Parameters::*;
using BoolField = Boolean Parameters::*;
using ColorField = RGBColor Parameters::*;

struct IntCase {
  const char* name;
  IntField field;
  int32_t value;
};
const IntCase kIntFields[] = {
    {"brightness", &Parameters::brightness, 37},     {"offset", &Parameters::offset, -120},
    {"preserveColors", &Parameters::preserveColors, 64}, {"fromColor", &Parameters::fromColor, 40},
    {"toColor", &Parameters::toColor, 200},          {"softness", &Parameters::softness, 150},
    {"whites", &Parameters::whites, 10},             {"lights", &Parameters::lights, -20},
    {"midtones", &Parameters::midtones, 30},         {"darks", &Parameters::darks, -40},
    {"blacks", &Parameters::blacks, 50},             {"gradDirection", &Parameters::gradDirection, -90},
    {"gradMidpoint", &Parameters::gradMidpoint, 25}, {"gradContrast", &Parameters::gradContrast, 70},
    {"antiPosterize", &Parameters::antiPosterize, 33}, {"histogramChannel", &Parameters::histogramChannel, 3},
    {"histogramScale", &Parameters::histogramScale, 7}, {"previewMode", &Parameters::previewMode, 3},
    {"tabIndex", &Parameters::tabIndex, 2},
};
const std::pair<const char*, BoolField> kBoolFields[] = {
    {"liveUpdate", &Parameters::liveUpdate},       {"useColorRange", &Parameters::useColorRange},
    {"maskOutOfRange", &Parameters::maskOutOfRange}, {"useGraduated", &Parameters::useGraduated},
    {"showDirection", &Parameters::showDirection}, {"photoMode", &Parameters::photoMode},
    {"whitesAlert", &Parameters::whitesAlert},     {"blacksAlert", &Parameters::blacksAlert},
    {"estimateTime", &Parameters::estimateTime},
};
const std::pair<ColorField, RGBColor> kColorFields[] = {
    {&Parameters::maskColor, {8224, 25700, 0}},
    {&Parameters::whitesAlertColor, {0, 32768, 32768}},
    {&Parameters::blacksAlertColor, {16448, 0, 32768}},
};

bool operator==(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST_F(BrightnessDialog, SetThenGetRoundTripsEveryField) {
  Run([](PBrightnessController& c) {
    Parameters p = *gParams;
    for (const IntCase& f : kIntFields) p.*f.field = f.value;
    for (const auto& [name, field] : kBoolFields) p.*field = !(p.*field);
    for (const auto& [field, color] : kColorFields) p.*field = color;
    c.dropper.x = 11;
    c.dropper.y = 22;
    c.dropper.set = 1;
    c.dropper.shown = 1;
    c.setParameters(&p);
    Parameters q{};
    q.gradDiffusion = 77;
    c.getParameters(&q);
    for (const IntCase& f : kIntFields) EXPECT_EQ(q.*f.field, f.value) << f.name;
    for (const auto& [name, field] : kBoolFields) EXPECT_EQ(q.*field, p.*field) << name;
    for (const auto& [field, color] : kColorFields) EXPECT_TRUE(q.*field == color);
    EXPECT_EQ(q.dropper.x, 11);
    EXPECT_EQ(q.dropper.y, 22);
    EXPECT_EQ(q.dropper.set, 1);
    EXPECT_EQ(q.dropper.shown, 1);
    EXPECT_EQ(q.gradDiffusion, 77) << "the dialog has no control for it";
    for (int32_t tag : {1001, 1002, 1003, 1201, 1202, 1203, 1204, 1205, 1303, 1101, 1102, 1103, 1401}) {
      EXPECT_EQ(Text(c, tag + 1000).toInt(), c.getControlValue(tag)) << tag;
    }
    EXPECT_EQ(Text(c, 2301), QStringLiteral("40"));
    EXPECT_EQ(Text(c, 2302), QStringLiteral("200"));
    Cancel(c);
  });
}

// Slider tags with their numeric field at tag + 1000, and the field each edits.
struct SliderCase {
  int32_t tag;
  IntField field;
  bool hasField;
};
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

// Selects the slider's tab page first: a field keeps up with its slider on the page in view.
void ShowPageOf(PGUIControllerC& c, QWidget* control) {
  QTabWidget* tabs = c.tabView1();
  for (int i = 0; i < tabs->count(); ++i) {
    if (tabs->widget(i)->isAncestorOf(control)) tabs->setCurrentIndex(i);
  }
}

TEST_F(BrightnessDialog, EverySliderMovesItsFieldAndRefreshesThePreview) {
  Run([](PBrightnessController& c) {
    c.setControlValue(kColorRangeCheckBox, 1);
    c.setControlValue(kGraduatedCheckBox, 1);
    c.doUseColorRange(c.viewWithTag(kColorRangeCheckBox));
    c.doUseGraduatedEffect(c.viewWithTag(kGraduatedCheckBox));
    for (const SliderCase& s : kSliders) {
      auto* slider = Control<QSlider>(c, s.tag);
      ShowPageOf(c, slider);
      slider->setValue(slider->minimum());
      gParams->*s.field = -12345; // the refresh reads the controls into the run's record
      slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
      EXPECT_EQ(gParams->*s.field, slider->value()) << s.tag;
      EXPECT_GT(slider->value(), slider->minimum()) << s.tag;
      if (s.hasField) {
        EXPECT_EQ(Text(c, s.tag + 1000).toInt(), slider->value()) << s.tag;
      }
    }
    Cancel(c);
  });
}

TEST_F(BrightnessDialog, TypingInAFieldMovesItsSlider) {
  Run([](PBrightnessController& c) {
    auto* field = Control<QLineEdit>(c, 2002);
    ShowPageOf(c, field);
    field->setText(QStringLiteral("-77"));
    c.controlChanged(field);
    EXPECT_EQ(c.getControlValue(1002), -77);
    EXPECT_EQ(gParams->offset, -77);
    Cancel(c);
  });
}

struct ToggleCase {
  int32_t tag;
  BoolField field;
};
const ToggleCase kToggles[] = {
    {3301, &Parameters::useColorRange}, {3304, &Parameters::maskOutOfRange}, {3101, &Parameters::useGraduated},
    {3102, &Parameters::showDirection}, {3103, &Parameters::photoMode},      {3201, &Parameters::whitesAlert},
    {3202, &Parameters::blacksAlert},
};

TEST_F(BrightnessDialog, EveryCheckBoxAndSwatchChangesItsField) {
  Run([](PBrightnessController& c) {
    for (const ToggleCase& t : kToggles) {
      auto* box = Control<QAbstractButton>(c, t.tag);
      ShowPageOf(c, box);
      box->setEnabled(true);
      const Boolean before = gParams->*t.field;
      box->click();
      EXPECT_NE(gParams->*t.field, before) << t.tag;
    }
    // The check boxes enabled what they govern.
    EXPECT_TRUE(Control<QWidget>(c, 1301)->isEnabled());
    EXPECT_TRUE(Control<QWidget>(c, 1101)->isEnabled());
    EXPECT_TRUE(Control<QWidget>(c, kMaskSwatch)->isEnabled());
    EXPECT_EQ(Control<QWidget>(c, kWhitesAlertSwatch)->isEnabled(), gParams->whitesAlert != 0);
    for (const auto& [tag, field] : {std::pair{kMaskSwatch, &Parameters::maskColor},
                                    std::pair{kWhitesAlertSwatch, &Parameters::whitesAlertColor},
                                    std::pair{kBlacksAlertSwatch, &Parameters::blacksAlertColor}}) {
      auto* swatch = Control<CColorSwatch>(c, tag);
      ShowPageOf(c, swatch);
      swatch->setEnabled(true);
      gParams->*field = RGBColor{1, 2, 3};
      swatch->click();
      EXPECT_TRUE(gParams->*field == c.getSwatchColorPS(tag)) << tag;
      EXPECT_GT((gParams->*field).green, (gParams->*field).red) << tag;
    }
    Cancel(c);
  });
}

TEST_F(BrightnessDialog, PopUpsChangeTheirFields) {
  Run([](PBrightnessController& c) {
    auto pick = [&](QComboBox* popup, int index) {
      ShowPageOf(c, popup);
      popup->setCurrentIndex(index);
      emit popup->activated(index);
    };
    pick(Control<QComboBox>(c, kHistogramPopup), 4);
    EXPECT_EQ(gParams->histogramChannel, 4);
    pick(c.previewPopup(), 2);
    EXPECT_EQ(gParams->previewMode, 2);
    c.tabView1()->setCurrentIndex(3);
    EXPECT_EQ(gParams->tabIndex, 3);
    Cancel(c);
  });
}

TEST_F(BrightnessDialog, ResetsRestoreNeutralValues) {
  Run([](PBrightnessController& c) {
    c.tabView1()->setCurrentIndex(1);
    for (int32_t tag : {1001, 1002, 1003, 1201, 1202, 1203, 1204, 1205}) c.setSliderAndText(tag, 42);
    Control<QAbstractButton>(c, kResetBrightnessButton)->click();
    EXPECT_EQ(c.getControlValue(1001), 0);
    EXPECT_EQ(c.getControlValue(1002), 0);
    EXPECT_EQ(c.getControlValue(1003), 100);
    EXPECT_EQ(Text(c, 2003), QStringLiteral("100"));
    EXPECT_EQ(gParams->preserveColors, 100);
    EXPECT_EQ(c.getControlValue(1201), 42) << "the zones have their own reset";
    Control<QAbstractButton>(c, kResetZonesButton)->click();
    for (int32_t tag = 1201; tag <= 1205; ++tag) {
      EXPECT_EQ(c.getControlValue(tag), 0) << tag;
      EXPECT_EQ(Text(c, tag + 1000), QStringLiteral("0")) << tag;
    }
    EXPECT_EQ(gParams->blacks, 0);
    Cancel(c);
  });
}

TEST_F(BrightnessDialog, ColorRangeSwatchesFollowTheirSlidersAndSwapBack) {
  Run([](PBrightnessController& c) {
    c.tabView1()->setCurrentIndex(2);
    c.setSliderAndText(1301, 128);
    c.controlChanged(c.viewWithTag(1301));
    EXPECT_EQ(Text(c, 2301), QStringLiteral("128"));
    const RGBColor red = c.getTextFieldSwatchColorPS(2301);
    RGBColor expected{};
    CalculateColor(128, expected);
    EXPECT_NEAR(red.red, expected.red, 129);
    EXPECT_NEAR(red.green, expected.green, 129);
    c.setControlValue(1302, 43);
    c.controlChanged(c.viewWithTag(1302));
    const RGBColor green = c.getTextFieldSwatchColorPS(2302);
    c.doInvertColorRange(nullptr);
    EXPECT_EQ(c.getControlValue(1301), 43);
    EXPECT_EQ(c.getControlValue(1302), 128);
    EXPECT_EQ(Text(c, 2301), QStringLiteral("43"));
    EXPECT_EQ(Text(c, 2302), QStringLiteral("128"));
    c.doInvertColorRange(nullptr);
    EXPECT_EQ(c.getControlValue(1301), 128);
    EXPECT_EQ(c.getControlValue(1302), 43);
    EXPECT_TRUE(c.getTextFieldSwatchColorPS(2301) == red);
    EXPECT_TRUE(c.getTextFieldSwatchColorPS(2302) == green);
    EXPECT_EQ(Text(c, 2301), QStringLiteral("128"));
    Cancel(c);
  });
}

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
    EXPECT_EQ(CalculateRGBColor(k.v), uint64_t(k.color.red) | uint64_t(k.color.green) << 16 |
                                          uint64_t(k.color.blue) << 32);
  }
}

// ---- Dropper, read-out and histogram pane

// Arms the dropper and clicks the preview at `at` (view coordinates).
void Pick(PBrightnessController& c, QPoint at) {
  auto* dropper = Control<QAbstractButton>(c, kDropperButton);
  ShowPageOf(c, dropper);
  QTest::mouseClick(dropper, Qt::LeftButton);
  ASSERT_TRUE(c.proxyView()->reportsLeftClicks());
  QTest::mouseClick(c.proxyView(), Qt::LeftButton, Qt::NoModifier, at);
}

// A view point on the drawn image, some way in from its top-left corner.
QPoint InImage(PBrightnessController& c, int dx, int dy) {
  for (int x = 0; x < c.proxyView()->width(); ++x) {
    for (int y = 0; y < c.proxyView()->height(); ++y) {
      if (c.proxyView()->pointIsInImage(QPointF(x, y))) return {x + dx, y + dy};
    }
  }
  ADD_FAILURE() << "no image in the preview";
  return {};
}

TEST_F(BrightnessDialog, DropperPicksAPointShowsItsReadoutAndDrawsTheMarker) {
  Fill(plugInModeRGBColor, {100, 150, 200});
  Run([](PBrightnessController& c) {
    auto* dropper = Control<QAbstractButton>(c, kDropperButton);
    ShowPageOf(c, dropper);
    gParams->brightness = -12345;
    QTest::mouseClick(dropper, Qt::LeftButton);
    EXPECT_EQ(gParams->brightness, -12345) << "arming the dropper does not refresh the preview";
    const QPoint at = InImage(c, 40, 30);
    QTest::mouseClick(c.proxyView(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(c.dropper.set, 1);
    EXPECT_EQ(c.dropper.shown, 1);
    EXPECT_EQ(c.dropper.x, GetProxyX(at.x() - 1));
    EXPECT_EQ(c.dropper.y, GetProxyY(at.y() - 1));
    EXPECT_EQ(c.getControlValue(kDropperButton), 0) << "one pick per arming";
    EXPECT_FALSE(c.proxyView()->reportsLeftClicks());
    EXPECT_EQ(gParams->dropper.set, 1);
    EXPECT_EQ(Text(c, 3408), QStringLiteral("R: 100"));
    EXPECT_EQ(Text(c, 3409), QStringLiteral("G: 150"));
    EXPECT_EQ(Text(c, 3410), QStringLiteral("B: 200"));
    EXPECT_EQ(Text(c, 3404), QStringLiteral("dR: 0.0 %"));
    EXPECT_EQ(Text(c, 3415), QStringLiteral("K: 21 %"));
    // The pointer leaving the preview brings back the picked point's values.
    QTest::mouseMove(c.proxyView(), at + QPoint(1, 1));
    c.setControlText(200, QStringLiteral("R: -"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(c.proxyView(), &leave);
    EXPECT_EQ(Text(c, 3408), QStringLiteral("R: 100"));

    // The marker: the arms around the picked point are inverted, the point itself is not.
    uint8_t *src = nullptr, *dst = nullptr;
    int32_t width, height, planes, x0, x1, y0, y1;
    GetProxySrcDestMag(src, dst, width, height, planes, x0, x1, y0, y1);
    const int32_t f = GetScaleFactor();
    const int32_t px = c.dropper.x / f - x0, py = c.dropper.y / f - y0;
    const int32_t rowBytes = gData->proxyRowBytes;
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
    const int32_t half = (x1 - x0) * GetScaleFactor() / 2;
    const QPoint left = InImage(c, 20, 20);
    int32_t leftColumn = -1, rightColumn = -1, row = -1;
    c.doProxyImageClicked(QPointF(left), kDropperButton, leftColumn, row);
    c.doProxyImageClicked(QPointF(left.x() + half, left.y()), kDropperButton, rightColumn, row);
    EXPECT_EQ(rightColumn, leftColumn);
    c.previewPopup()->setCurrentIndex(1);
    c.doProxyImageClicked(QPointF(left.x() + half, left.y()), kDropperButton, rightColumn, row);
    EXPECT_EQ(rightColumn, leftColumn + half) << "only the side-by-side preview folds the click";
    Cancel(c);
  });
}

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
  Fill(k.mode, k.values);
  Run([&](PBrightnessController& c) {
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
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrightnessDialog, GreyImagesTurnTheColorRangeOffAndKeepColors) {
  Fill(plugInModeGrayScale, {90});
  Run([](PBrightnessController& c) {
    Parameters p = *gParams;
    p.useColorRange = 1;
    p.preserveColors = 40;
    p.fromColor = 12;
    c.setParameters(&p);
    EXPECT_EQ(c.getControlValue(kColorRangeCheckBox), 0);
    EXPECT_FALSE(Control<QWidget>(c, kColorRangeCheckBox)->isEnabled());
    EXPECT_EQ(c.getControlValue(kPreserveColorsSlider), 100);
    for (int32_t tag : {1003, 2003, 4003, 1301, 2301}) EXPECT_FALSE(Control<QWidget>(c, tag)->isEnabled()) << tag;
    Parameters q = p;
    c.getParameters(&q);
    EXPECT_EQ(q.fromColor, 12) << "the stored range survives a grey image";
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
    emit popup->activated(2);
    const int red = LitPixels(c);
    EXPECT_GT(red, 0);
    EXPECT_LT(red, all) << "the red channel alone lights fewer bars than all three";
    auto* scale = Control<QSlider>(c, kHistogramScale);
    scale->setValue(1);
    scale->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(gParams->histogramScale, 10);
    EXPECT_GT(LitPixels(c), red) << "a larger scale draws the short bars taller";
    Cancel(c);
  });
}

} // namespace
