// The Softness dialog in-process, through the host's session: every field through the controls and
// back, each control moves its field, the weights' reset, the graduated controls' enabling and the
// right click that aims the fade.
#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>

#include <cstring>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include "Platform/Toolkit/Assertions.h"
#include "Plugins/Softness/Source/PSoftnessController.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyZoom.h"

namespace {

using namespace softness_dialog;
using namespace testkit;

class SoftnessDialog : public ControllerDialog<PSoftnessController> {
protected:
  SoftnessDialog() : ControllerDialog("Softness") {}
};

using P = Parameters;
// Each value lies inside its row's range, differs from the default and occurs once in the table,
// so a field left at its default or swapped with a neighbour shows up. For example, direction is
// -135 within -180..180 and darks 199 within 0..200.
const IntCase<P> kInts[] = {
    {"effect", &P::effect, 137},    {"spread", &P::spread, 23},      {"lights", &P::lights, 150},
    {"midtones", &P::midtones, 7},  {"darks", &P::darks, 199},       {"direction", &P::direction, -135},
    {"midpoint", &P::midpoint, -60}, {"contrast", &P::contrast, 80}, {"previewMode", &P::previewMode, 4},
};
const FlagCase<P> kFlags[] = {{"useGraduated", &P::useGraduated}, {"showDirection", &P::showDirection},
                              {"liveUpdate", &P::liveUpdate},     {"estimateTime", &P::estimateTime}};
const CarriedFields<P> kFields{{kInts}, {kFlags}, {}};

// The literal tags are the `.tag` values of the rows in SoftnessParameters.h and have to change
// with them.
const SliderCase<P> kSliders[] = {
    {kEffectSlider, &P::effect},     {kSpreadSlider, &P::spread}, {1202, &P::lights},
    {1203, &P::midtones},            {1204, &P::darks},           {kDirectionSlider, &P::direction},
    {1102, &P::midpoint},            {1103, &P::contrast},
};
// The graduated switch stands last because the test starts with it on: flipping it disables 3102,
// the other box here.
const ToggleCase<P> kToggles[] = {{3102, &P::showDirection}, {kGraduatedCheckBox, &P::useGraduated}};

// The fade's controls besides its check box: the three sliders with their fields and labels, the
// direction display.
constexpr int32_t kFadeControls[] = {1101, 1102, 1103, 2101, 2102, 2103, 3102};
constexpr int32_t kFadeLabels[] = {3104, 3105, 3106};

TEST_F(SoftnessDialog, SetThenGetRoundTripsEveryField) {
  Run([](PSoftnessController& c) {
    // With the switch off the fade's controls are disabled, yet their values must still come back
    // unchanged, so both states are run.
    for (const bool graduated : {false, true}) {
      Parameters p = *gParams;
      kFields.Set(p);
      // This has to follow Set, because useGraduated is itself one of the fields in kFlags.
      p.useGraduated = graduated;
      // The capture must exist before setParameters runs, since it collects the failures raised
      // from here on.
      Toolkit::AssertionCapture capture;
      c.setParameters(&p);
      Parameters q{};
      c.getParameters(&q);
      EXPECT_TRUE(capture.Failures().empty()) << "every control the controller sets is in the layout";
      kFields.ExpectCarried(q, p);
      EXPECT_EQ(q.useGraduated, graduated);
      // The untouched dialog read back a second time drifts nowhere.
      Parameters again{};
      c.getParameters(&again);
      // Comparing bytes also covers fields outside kFields, such as the window position. Both
      // records start from {}, so a field that getParameters leaves alone cannot differ by chance.
      EXPECT_EQ(std::memcmp(&again, &q, sizeof q), 0);
    }
    Cancel(c);
  });
}

TEST_F(SoftnessDialog, EveryControlChangesItsField) {
  Run([](PSoftnessController& c) {
    Parameters p = *gParams;
    // The fade must be on, or its three sliders and the direction box would be disabled.
    p.useGraduated = 1;
    c.setParameters(&p);
    ExpectEverySliderMovesItsField<P>(c, kSliders, *gParams);
    ExpectEveryCheckBoxFlipsItsField<P>(c, kToggles, *gParams);
    Cancel(c);
  });
}

TEST_F(SoftnessDialog, TheResetSetsTheThreeWeightsToFullAndNothingElse) {
  Run([](PSoftnessController& c) {
    Parameters p = *gParams;
    // Every value here is off its default, so a reset that reached too far would be noticed:
    // effect would fall back from 90 to 50, contrast from 60 to 25.
    p.lights = 10, p.midtones = 180, p.darks = 0, p.effect = 90, p.spread = 4, p.contrast = 60;
    c.setParameters(&p);
    auto* button = Control<QAbstractButton>(c, kResetWeightsButton);
    ShowPageOf(c, button);
    button->click();
    const Parameters& now = *gParams;
    EXPECT_EQ(std::tuple(now.lights, now.midtones, now.darks), std::tuple(100, 100, 100));
    // A slider's text field carries the slider's tag plus 1000, as 1101 and 2101 do in
    // kFadeControls.
    for (const int32_t tag : kWeightSliders) EXPECT_EQ(Text(c, tag + 1000), QStringLiteral("100")) << tag;
    EXPECT_EQ(std::tuple(now.effect, now.spread, now.contrast), std::tuple(90, 4, 60));
    Cancel(c);
  });
}

// A right press at `offset` view pixels from the view point of the preview image's centre.
void RightClick(PSoftnessController& c, QPoint offset) {
  CProxyView* view = c.proxyView();
  uint8_t *src = nullptr, *dst = nullptr;
  int32_t w = 0, h = 0, planes = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  GetProxySrcDestMag(src, dst, w, h, planes, x0, x1, y0, y1);
  // The mapping is only available from view to image, so the inverse is found by trying each view
  // pixel and taking the first that gives exactly this image coordinate.
  auto viewOf = [](int32_t image, int32_t (*toImage)(int32_t, int32_t*), int extent) {
    for (int v = 0; v < extent; ++v)
      if (PreviewCoordinate(toImage, v) == image) return v;
    ADD_FAILURE() << "image coordinate " << image << " is not in view";
    return 0;
  };
  const QPoint at = QPoint(viewOf(x0 + (x1 - x0) / 2, GetProxyX, view->width()),
                           viewOf(y0 + (y1 - y0) / 2, GetProxyY, view->height())) +
                    offset;
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  // sendEvent delivers the press before it returns, so callers can check the controls at once.
  QApplication::sendEvent(view, &press);
}

TEST_F(SoftnessDialog, TheFadesControlsFollowItsSwitchAndARightClickAimsIt) {
  document = qlhost::MakeDocument(plugInModeRGBColor, 600, 400, 100);
  Run([](PSoftnessController& c) {
    Parameters p = *gParams;
    // 45 is neither angle the clicks below produce. The click 100 pixels to the right would give
    // 90 if it were not ignored.
    p.useGraduated = 0, p.direction = 45;
    c.setParameters(&p);
    for (const int32_t tag : kFadeControls) EXPECT_FALSE(Enabled(c, tag)) << tag;
    EXPECT_TRUE(c.proxyView()->reportsRightClicks());
    RightClick(c, {100, 0});
    EXPECT_EQ(c.getControlValue(kDirectionSlider), 45) << "off, a right click changes nothing";

    auto* box = Control<QAbstractButton>(c, kGraduatedCheckBox);
    ShowPageOf(c, box);
    box->click();
    for (const int32_t tag : kFadeControls) EXPECT_TRUE(Enabled(c, tag)) << tag;
    for (const int32_t tag : kFadeLabels) EXPECT_TRUE(Enabled(c, tag)) << tag;
    // View y grows downwards, so (0, -100) is straight above the centre and means 0 degrees;
    // angles grow clockwise, which makes the right-hand side 90.
    for (const auto& [offset, angle] : {std::pair{QPoint(0, -100), 0}, std::pair{QPoint(100, 0), 90}}) {
      RightClick(c, offset);
      EXPECT_EQ(c.getControlValue(kDirectionSlider), angle);
      EXPECT_EQ(Text(c, kDirectionSlider + 1000).toInt(), angle);
      EXPECT_EQ(gParams->direction, angle) << "the preview follows";
    }
    box->click();
    for (const int32_t tag : kFadeControls) EXPECT_FALSE(Enabled(c, tag)) << tag;
    Cancel(c);
  });
}

} // namespace
