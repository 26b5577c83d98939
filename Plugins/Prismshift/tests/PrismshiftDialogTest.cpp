// The Prismshift dialog in-process: the lateral amounts travel in hundredths and show pixels with
// one decimal, the sharpening amounts are plain sliders, and each reset changes its own channel or
// group only.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "Plugins/Prismshift/Source/PPrismshiftController.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

using namespace prismshift_dialog;
using namespace testkit;

// Each test hands Run a function that receives the controller, drives its controls by tag and ends
// with Cancel.
class PrismshiftDialog : public ControllerDialog<PPrismshiftController> {
protected:
  PrismshiftDialog() : ControllerDialog("Prismshift") {}
};

using Amount = int32_t Parameters::*;
// Member pointers let the tests loop over the amounts; the order follows the slider tags 1001 to
// 1003, and 1004 to 1006 for the sharpening below.
constexpr Amount kLateral[] = {&Parameters::redCyan, &Parameters::greenMagenta, &Parameters::blueYellow};
constexpr Amount kSharpening[] = {&Parameters::sharpenRed, &Parameters::sharpenGreen, &Parameters::sharpenBlue};

// Values away from the defaults, the lateral ones off the slider's steps and the field's decimal.
Parameters Busy() {
  // Starting from the current record keeps the fields not set here, such as the window position,
  // at their present values.
  Parameters p = *gParams;
  p.redCyan = 250;
  p.greenMagenta = -157;
  p.blueYellow = 990;
  p.sharpenRed = 300;
  p.sharpenGreen = 1;
  p.sharpenBlue = 405;
  return p;
}

TEST_F(PrismshiftDialog, SetThenGetRoundTripsEveryField) {
  Run([](PPrismshiftController& c) {
    Parameters p = Busy();
    p.liveUpdate = 0;
    p.estimateTime = 0;
    c.setParameters(&p);
    // Every amount from Busy() is non-zero, so a match against this zeroed record shows that
    // getParameters filled it in.
    Parameters q{};
    c.getParameters(&q);
    // -157 has to come back whole although its field shows only one decimal, so the amount cannot
    // be taken from the displayed text.
    for (Amount a : kLateral) EXPECT_EQ(q.*a, p.*a);
    for (Amount a : kSharpening) EXPECT_EQ(q.*a, p.*a);
    EXPECT_EQ(q.liveUpdate, 0);
    EXPECT_EQ(q.estimateTime, 0);
    // The slider holds 250 hundredths while its field, 1000 tags higher, shows 250 / 100 = 2.5.
    EXPECT_EQ(c.getControlValue(1001), 250);
    EXPECT_EQ(Text(c, 2001), QStringLiteral("2.5"));
    EXPECT_EQ(Text(c, 2003), QStringLiteral("9.9"));
    for (int32_t tag : {1004, 1005, 1006}) EXPECT_EQ(Text(c, tag + 1000).toInt(), c.getControlValue(tag)) << tag;
    Cancel(c);
  });
}

TEST_F(PrismshiftDialog, LateralFieldAndSliderPairInHundredths) {
  Run([](PPrismshiftController& c) {
    auto* field = Control<QLineEdit>(c, 2002);
    // The text is multiplied by 100, so -0.7 becomes -70. The final 0.0 follows 9.9, so the zero
    // has to replace a non-zero amount.
    const std::pair<const char*, int32_t> typed[] = {{"1.5", 150}, {"-0.7", -70}, {"9.9", 990}, {"0.0", 0}};
    for (const auto& [text, hundredths] : typed) {
      field->setText(QString::fromLatin1(text));
      // Setting the text from code is not a user's edit, so the test reports the change to the
      // controller itself.
      c.controlChanged(field);
      EXPECT_EQ(c.getControlValue(1002), hundredths) << text;
      EXPECT_EQ(gParams->greenMagenta, hundredths) << text << ": the preview's refresh read the typed amount";
    }
    auto* slider = Control<QSlider>(c, 1003);
    slider->setValue(-300);
    // One page step adds 10 hundredths, a tenth of a pixel: -300 becomes -290 and the field moves
    // to -2.9.
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(slider->value(), -290);
    EXPECT_EQ(Text(c, 2003), QStringLiteral("-2.9")) << "not the whole pixels the base pairing would copy";
    EXPECT_EQ(gParams->blueYellow, -290);
    Cancel(c);
  });
}

TEST_F(PrismshiftDialog, SharpeningSlidersMoveTheirFields) {
  const SliderCase<Parameters> sliders[] = {
      {1004, &Parameters::sharpenRed}, {1005, &Parameters::sharpenGreen}, {1006, &Parameters::sharpenBlue}};
  Run([&sliders](PPrismshiftController& c) {
    ExpectEverySliderMovesItsField<Parameters>(c, sliders, *gParams);
    Cancel(c);
  });
}

// The record holds no preview mode, so a split-preview menu would offer choices that do nothing.
TEST_F(PrismshiftDialog, OffersNoSplitPreview) {
  Run([](PPrismshiftController& c) {
    // The assertion leaves the function on null, before the next line would use the pointer.
    ASSERT_NE(c.previewPopup(), nullptr);
    EXPECT_FALSE(c.previewPopup()->isVisible());
    Cancel(c);
  });
}

// Every amount starts non-zero, so both a reset that does nothing and one that reaches too far
// show up. The red button, for example, must turn 250 into 0 and leave -157, 990 and the
// sharpening amounts as they were.
TEST_F(PrismshiftDialog, EachResetChangesItsOwnAmountsOnly) {
  struct Case {
    int32_t button;
    std::vector<Amount> reset;
  };
  const Case cases[] = {
      {kResetRedButton, {&Parameters::redCyan}},
      {kResetGreenButton, {&Parameters::greenMagenta}},
      {kResetBlueButton, {&Parameters::blueYellow}},
      {kResetSharpeningButton, {std::begin(kSharpening), std::end(kSharpening)}},
  };
  for (const Case& k : cases)
    Run([&k](PPrismshiftController& c) {
      Parameters busy = Busy();
      c.setParameters(&busy);
      Control<QAbstractButton>(c, k.button)->click();
      // A reference rather than a copy, so the checks below read the live record.
      const Parameters& now = *gParams; // the preview's refresh read the controls
      for (const auto& group : {std::span<const Amount>(kLateral), std::span<const Amount>(kSharpening)})
        for (Amount a : group) {
          const bool reset = std::find(k.reset.begin(), k.reset.end(), a) != k.reset.end();
          EXPECT_EQ(now.*a, reset ? 0 : busy.*a) << k.button;
        }
      for (int32_t slider : kLateralSliders) {
        // Only a lateral slider at 0 has its field checked: slider 1001 after the red reset, and
        // none after the sharpening reset. Comparing as numbers keeps the check independent of how
        // many decimals the field shows.
        if (c.getControlValue(slider) == 0) {
          EXPECT_EQ(Text(c, slider + kFieldOffset).toDouble(), 0.0) << k.button;
        }
      }
      Cancel(c);
    });
}

} // namespace
