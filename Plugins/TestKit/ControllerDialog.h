// A filter's dialog in-process, through the host's session: the start selector opens the real
// layout, and each test drives the filter's controller from inside its modal loop. With it, the
// checks every dialog makes of its own controls (sliders, check boxes, swatches, menus, the
// dropper), walked over the filter's tables of cases.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QPoint>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Host/PluginSession.h"
#include "Host/tests/support/TempDir.h"
#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/EventLoop.h"
#include "PluginsCommon/Cocoa/CColorSwatch.h"
#include "PluginsCommon/Cocoa/PGUIControllerC.h"
#include "PluginsCommon/Data.h"
#include "PluginsCommon/PluginEntry.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/ProxyZoom.h"

inline bool operator==(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

namespace testkit {

// The host's colour picker, answering one fixed colour.
inline OSErr PickFixedColor(ColorServicesInfo& info) {
  info.colorComponents[0] = 10;
  info.colorComponents[1] = 200;
  info.colorComponents[2] = 90;
  return OSErr(noErr);
}

template <class Controller>
class ControllerDialog : public ::testing::Test {
protected:
  explicit ControllerDialog(const char* plugin) : mPlugin(plugin) {}

  static void SetUpTestSuite() { ASSERT_NE(Toolkit::EnsureApplication(), nullptr); }

  void SetUp() override {
    options.showDialog = true;
    options.registryDir = temp / "registry";
    options.colorPicker = PickFixedColor;
  }

  // A uniform document: each channel of `values` holds its value (8-bit), the others stay as made.
  void Uniform(int16_t mode, const std::vector<uint16_t>& values) {
    document = qlhost::MakeDocument(mode, 200, 150);
    for (size_t ch = 0; ch < values.size(); ++ch) {
      document.channels[ch].plane.Generate([v = values[ch]](int32_t, int32_t) { return v; });
    }
  }

  // `script` runs once the dialog is up and idle and must end it; a dialog left open is cancelled.
  int16_t Run(const std::function<void(Controller&)>& script) {
    bool ran = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* c = dynamic_cast<Controller*>(PGUIControllerC::instance());
      if (ran || !c || !c->window() || !c->window()->isVisible() || Toolkit::IsTransformInProgress() ||
          Toolkit::IsInputWaiting()) {
        return;
      }
      ran = true;
      poll.stop();
      script(*c);
    });
    poll.start(10);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { Toolkit::StopModal(Toolkit::kModalCancel); });
    watchdog.start(20000);
    session = std::make_unique<qlhost::PluginSession>(PluginMain, mPlugin);
    const int16_t result = session->Apply(document, options);
    EXPECT_TRUE(ran) << "the dialog never came up";
    return result;
  }

  static void Cancel(PGUIControllerC& c) { c.cancel(nullptr); }

  qlhost::testing::TempDir temp;
  qlhost::RunOptions options;
  qlhost::Document document = qlhost::MakeDocument(plugInModeRGBColor, 200, 150, 100);
  std::unique_ptr<qlhost::PluginSession> session;

private:
  const char* mPlugin;
};

// The fields a trip through the controls (setParameters:, then getParameters: into a fresh record)
// must carry: integers set to their value, flags turned over, colours set to theirs.
template <class Params>
struct IntCase {
  const char* name;
  int32_t Params::*field;
  int32_t value;
};
template <class Params>
using FlagCase = std::pair<const char*, Boolean Params::*>;
template <class Params>
using ColourCase = std::pair<RGBColor Params::*, RGBColor>;

template <class Params>
struct CarriedFields {
  std::vector<std::span<const IntCase<Params>>> ints;
  std::vector<std::span<const FlagCase<Params>>> flags;
  std::span<const ColourCase<Params>> colours;

  void Set(Params& p) const {
    for (auto table : ints)
      for (const IntCase<Params>& f : table) p.*f.field = f.value;
    for (auto table : flags)
      for (const auto& [name, field] : table) p.*field = !(p.*field);
    for (const auto& [field, colour] : colours) p.*field = colour;
  }
  // `q` came back from the controls that `p` (after Set) went into.
  void ExpectCarried(const Params& q, const Params& p) const {
    for (auto table : ints)
      for (const IntCase<Params>& f : table) EXPECT_EQ(q.*f.field, f.value) << f.name;
    for (auto table : flags)
      for (const auto& [name, field] : table) EXPECT_EQ(q.*field, p.*field) << name;
    for (const auto& [field, colour] : colours) EXPECT_TRUE(q.*field == colour);
  }
};

// A tonal record `p` (after fields.Set) through setParameters: and back through getParameters: into
// `fresh` carries every field of `fields` and the controller's picked point, and the controller
// touches no control its layout lacks. Answers what came back, for the filter's own checks.
template <class Controller, class Params>
Params ExpectRoundTrip(Controller& c, const CarriedFields<Params>& fields, Params fresh = {}) {
  Params p = *gParams;
  fields.Set(p);
  c.dropper = {.x = 11, .y = 22, .set = 1, .shown = 1};
  Toolkit::AssertionCapture capture;
  c.setParameters(&p);
  c.getParameters(&fresh);
  EXPECT_TRUE(capture.Failures().empty()) << "every control the controller sets is in the layout";
  fields.ExpectCarried(fresh, p);
  EXPECT_EQ(std::tuple(fresh.dropper.x, fresh.dropper.y, fresh.dropper.set, fresh.dropper.shown),
            std::tuple(11, 22, 1, 1));
  return fresh;
}

// The graduated effect's, the pane's, the preview's and the tabs' numbers of a tonal record, each
// away from its default.
template <class Params>
inline const IntCase<Params> kTonalPaneAndGraduatedInts[] = {
    {"gradDirection", &Params::gradDirection, -90},  {"gradMidpoint", &Params::gradMidpoint, 25},
    {"gradContrast", &Params::gradContrast, 70},     {"antiPosterize", &Params::antiPosterize, 33},
    {"histogramChannel", &Params::histogramChannel, 3}, {"histogramScale", &Params::histogramScale, 7},
    {"previewMode", &Params::previewMode, 3},        {"tabIndex", &Params::tabIndex, 2},
};

// The four zones and the hue range of a tonal record with its own zone sliders.
template <class Params>
inline const IntCase<Params> kTonalZoneAndHueRangeInts[] = {
    {"lights", &Params::lights, -20}, {"midtones", &Params::midtones, 30}, {"darks", &Params::darks, -40},
    {"blacks", &Params::blacks, 50},  {"fromColor", &Params::fromColor, 40}, {"toColor", &Params::toColor, 200},
    {"softness", &Params::softness, 150},
};

// The switches every tonal record has.
template <class Params>
inline const FlagCase<Params> kTonalFlags[] = {
    {"liveUpdate", &Params::liveUpdate},         {"useColorRange", &Params::useColorRange},
    {"maskOutOfRange", &Params::maskOutOfRange}, {"useGraduated", &Params::useGraduated},
    {"showDirection", &Params::showDirection},   {"photoMode", &Params::photoMode},
    {"whitesAlert", &Params::whitesAlert},       {"blacksAlert", &Params::blacksAlert},
    {"estimateTime", &Params::estimateTime},
};

// What the colour filters' records (no alerts, the brightness range with its softness) share: the
// ranges, the three middle zones, the graduated effect, the pane, the preview and the tab.
template <class Params>
inline const IntCase<Params> kColourRangeAndPaneInts[] = {
    {"darkLimit", &Params::darkLimit, 40},          {"lightLimit", &Params::lightLimit, 200},
    {"target", &Params::target, 120},               {"softness", &Params::softness, 45},
    {"fromColor", &Params::fromColor, 40},          {"toColor", &Params::toColor, 200},
    {"lights", &Params::lights, 20},                {"midtones", &Params::midtones, 30},
    {"darks", &Params::darks, 40},                  {"gradDirection", &Params::gradDirection, -90},
    {"gradMidpoint", &Params::gradMidpoint, 25},    {"gradContrast", &Params::gradContrast, 70},
    {"histogramChannel", &Params::histogramChannel, 3}, {"histogramScale", &Params::histogramScale, 7},
    {"previewMode", &Params::previewMode, 3},       {"tabIndex", &Params::tabIndex, 2},
};

template <class Params>
inline const FlagCase<Params> kColourFlags[] = {
    {"liveUpdate", &Params::liveUpdate},         {"useColorRange", &Params::useColorRange},
    {"maskOutOfRange", &Params::maskOutOfRange}, {"useGraduated", &Params::useGraduated},
    {"showDirection", &Params::showDirection},   {"estimateTime", &Params::estimateTime},
    {"useBrightnessRange", &Params::useBrightnessRange},
};

// The mask and alert colours of a tonal record, each away from its default.
template <class Params>
inline const ColourCase<Params> kMaskAndAlertColours[] = {
    {&Params::maskColor, {8224, 25700, 0}},
    {&Params::whitesAlertColor, {0, 32768, 32768}},
    {&Params::blacksAlertColor, {16448, 0, 32768}},
};

// Names each case of a parameterised suite by its `name`.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

template <class T>
T* Control(PGUIControllerC& c, int32_t tag) {
  T* control = dynamic_cast<T*>(c.viewWithTag(tag));
  EXPECT_NE(control, nullptr) << "tag " << tag;
  return control;
}

inline QString Text(PGUIControllerC& c, int32_t tag) {
  return Control<QWidget>(c, tag)->property("text").toString();
}

inline bool Enabled(PGUIControllerC& c, int32_t tag) { return Control<QWidget>(c, tag)->isEnabled(); }

// Brings the control's pages (of either tab view) into view: a field keeps up with its slider only
// on the page in view.
inline void ShowPageOf(PGUIControllerC& c, QWidget* control) {
  for (QTabWidget* tabs : {c.tabView1(), c.tabView2()}) {
    for (int i = 0; tabs && i < tabs->count(); ++i) {
      if (tabs->widget(i)->isAncestorOf(control)) tabs->setCurrentIndex(i);
    }
  }
}

// A view point on the drawn image, some way in from its top-left corner.
inline QPoint InImage(PGUIControllerC& c, int dx, int dy) {
  for (int x = 0; x < c.proxyView()->width(); ++x) {
    for (int y = 0; y < c.proxyView()->height(); ++y) {
      if (c.proxyView()->pointIsInImage(QPointF(x, y))) return {x + dx, y + dy};
    }
  }
  ADD_FAILURE() << "no image in the preview";
  return {};
}

// Picks an item of a pop-up menu as the user does: its action follows.
inline void ChooseItem(PGUIControllerC& c, QComboBox* popup, int index) {
  ShowPageOf(c, popup);
  popup->setCurrentIndex(index);
  emit popup->activated(index);
}

// The histogram's channel menu `histogram` and the preview menu set their fields.
template <class Params>
void ExpectPanePopUpsSetTheirFields(PGUIControllerC& c, int32_t histogram, const Params& record) {
  ChooseItem(c, Control<QComboBox>(c, histogram), 4);
  EXPECT_EQ(record.histogramChannel, 4);
  ChooseItem(c, c.previewPopup(), 2);
  EXPECT_EQ(record.previewMode, 2);
}

// One page up from the slider's minimum, as a user moves it: the preview's refresh reads the
// controls into the run's record, so `field` (poisoned first) must take the slider's value, and
// the number field at tag + 1000, where `hasField`, must show it.
inline void ExpectSliderMovesItsField(PGUIControllerC& c, int32_t tag, int32_t& field, bool hasField) {
  auto* slider = Control<QSlider>(c, tag);
  ShowPageOf(c, slider);
  ASSERT_TRUE(slider->isEnabled()) << tag;
  slider->setValue(slider->minimum());
  field = -12345;
  slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_GT(slider->value(), slider->minimum()) << tag;
  EXPECT_EQ(field, slider->value()) << tag;
  if (hasField) {
    EXPECT_EQ(Text(c, tag + 1000).toInt(), slider->value()) << tag;
  }
}

// A slider, the field it edits, whether it has a number field at tag + 1000, and a value for it
// away from the default where a round trip uses one.
template <class Params>
struct SliderCase {
  int32_t tag;
  int32_t Params::*field;
  bool hasField = true;
  int32_t value = 0;
};

template <class Params>
void ExpectEverySliderMovesItsField(PGUIControllerC& c, std::span<const SliderCase<Params>> sliders, Params& record) {
  for (const SliderCase<Params>& s : sliders) ExpectSliderMovesItsField(c, s.tag, record.*s.field, s.hasField);
}

// A click on the enabled check box `tag` flips `field`.
inline void ExpectCheckBoxFlipsItsField(PGUIControllerC& c, int32_t tag, const Boolean& field) {
  auto* box = Control<QAbstractButton>(c, tag);
  ShowPageOf(c, box);
  ASSERT_TRUE(box->isEnabled()) << tag;
  const Boolean before = field;
  box->click();
  EXPECT_NE(field, before) << tag;
}

// A check box and its flag.
template <class Params>
struct ToggleCase {
  int32_t tag;
  Boolean Params::*field;
};

template <class Params>
void ExpectEveryCheckBoxFlipsItsField(PGUIControllerC& c, std::span<const ToggleCase<Params>> boxes, Params& record) {
  for (const ToggleCase<Params>& t : boxes) ExpectCheckBoxFlipsItsField(c, t.tag, record.*t.field);
}

// A click on the swatch `tag` asks the host's picker (PickFixedColor) and stores its colour in
// `field` and the swatch.
inline void ExpectSwatchTakesThePickedColour(PGUIControllerC& c, int32_t tag, RGBColor& field) {
  auto* swatch = Control<CColorSwatch>(c, tag);
  ShowPageOf(c, swatch);
  swatch->setEnabled(true);
  field = RGBColor{1, 2, 3};
  swatch->click();
  EXPECT_TRUE(field == c.getSwatchColorPS(tag)) << tag;
  EXPECT_GT(field.green, field.red) << tag;
}

// The mask swatch (enabled: its check box is ticked) and the two alert swatches (enabled with their
// alerts) of a tonal dialog, each with its colour field.
template <class Params>
void ExpectMaskAndAlertSwatchesTakeThePickedColour(PGUIControllerC& c, Params& record, int32_t mask, int32_t whites,
                                                   int32_t blacks) {
  EXPECT_TRUE(Enabled(c, mask));
  EXPECT_EQ(Enabled(c, whites), record.whitesAlert != 0);
  EXPECT_EQ(Enabled(c, blacks), record.blacksAlert != 0);
  ExpectSwatchTakesThePickedColour(c, mask, record.maskColor);
  ExpectSwatchTakesThePickedColour(c, whites, record.whitesAlertColor);
  ExpectSwatchTakesThePickedColour(c, blacks, record.blacksAlertColor);
}

// The zones' own reset button takes the five zone sliders (1201..1205, left at `before` by the
// filter's other reset) and their fields back to 0.
inline void ExpectZonesReset(PGUIControllerC& c, int32_t button, int32_t before) {
  EXPECT_EQ(c.getControlValue(1201), before) << "the zones have their own reset";
  Control<QAbstractButton>(c, button)->click();
  for (int32_t tag = 1201; tag <= 1205; ++tag) {
    EXPECT_EQ(c.getControlValue(tag), 0) << tag;
    EXPECT_EQ(Text(c, tag + 1000), QStringLiteral("0")) << tag;
  }
}

// Arming the dropper `button` redraws nothing (`field`, poisoned first, is not read back from the
// controls) and makes the preview report the next click.
inline void ExpectArmingTheDropperRefreshesNothing(PGUIControllerC& c, int32_t button, int32_t& field) {
  auto* dropper = Control<QAbstractButton>(c, button);
  ShowPageOf(c, dropper);
  field = -12345;
  QTest::mouseClick(dropper, Qt::LeftButton);
  EXPECT_EQ(field, -12345) << "arming the dropper does not refresh the preview";
  EXPECT_TRUE(c.proxyView()->reportsLeftClicks());
}

// Arms the dropper `button` and clicks the preview some way into an 8-bit RGB image: the pick is
// stored, and the read-out shows the preview's processed pixel at the picked point (which the
// marker around it leaves alone).
// (`P` keeps the record's dropper a dependent name: filters without one include this header too.)
template <class Controller, class P = Parameters>
void ExpectPickReadsOutThePreviewPixel(Controller& c, int32_t button, int32_t& field) {
  ExpectArmingTheDropperRefreshesNothing(c, button, field);
  const QPoint at = InImage(c, 40, 30);
  QTest::mouseClick(c.proxyView(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(std::tuple(c.dropper.x, c.dropper.y, c.dropper.set, c.dropper.shown),
            std::tuple(GetProxyX(at.x() - 1, nullptr), GetProxyY(at.y() - 1, nullptr), 1, 1));
  EXPECT_EQ(static_cast<P*>(gParams)->dropper.set, 1);
  EXPECT_FALSE(c.proxyView()->reportsLeftClicks()) << "one pick per arming";
  uint8_t *src = nullptr, *dst = nullptr;
  int32_t width, height, planes, x0, x1, y0, y1;
  GetProxySrcDestMag(src, dst, width, height, planes, x0, x1, y0, y1);
  const int32_t f = GetScaleFactor();
  const uint8_t* pixel = dst + (c.dropper.y / f - y0) * gData->proxyRowBytes + (c.dropper.x / f - x0) * planes;
  EXPECT_EQ(Text(c, 3408), QStringLiteral("R: %1").arg(pixel[0]));
  EXPECT_EQ(Text(c, 3409), QStringLiteral("G: %1").arg(pixel[1]));
  EXPECT_EQ(Text(c, 3410), QStringLiteral("B: %1").arg(pixel[2]));
}

} // namespace testkit
