// A count slider and its decimal field, on the fixture's real sliders: the amount (0..100) and
// the angle (-180..180).
#include <QLineEdit>

#include <gtest/gtest.h>

#include "PluginsCommon/Cocoa/ScaledSliderField.h"
#include "PluginsCommon/Cocoa/tests/DialogTestSupport.h"

namespace {

using fixture::FixtureController;

constexpr ScaledSliderField kAmountTenths{fixture::kAmountSlider, fixture::kAmountField, 10, 1};
constexpr ScaledSliderField kAmountHundredths{fixture::kAmountSlider, fixture::kAmountField, 100, 2};
constexpr ScaledSliderField kAngleTenths{fixture::kAngleSlider, fixture::kAngleField, 10, 1};
constexpr ScaledSliderField kAngleHundredths{fixture::kAngleSlider, fixture::kAngleField, 100, 2};

class ScaledSliderFieldTest : public DialogTest {};

QString Text(FixtureController& c, int32_t tag) { return dynamic_cast<QLineEdit*>(c.viewWithTag(tag))->text(); }

TEST_F(ScaledSliderFieldTest, TheFieldShowsTheCountAndATypedValueLandsOnTheNearestCount) {
  const struct Case {
    const ScaledSliderField& pair;
    int32_t stored;
    const char* shown;
    const char* typed;
    int32_t landed;
    const char* shownBack; // once the slider speaks for itself
  } cases[] = {
      {kAmountTenths, 37, "3.7", "0.25", 3, "0.3"},           // a half goes up
      {kAngleTenths, -15, "-1.5", "-0.25", -3, "-0.3"},       // and away from 0 below it
      {kAngleHundredths, -150, "-1.50", "1.15", 115, "1.15"}, // read as 1.1499999: not cut to 114
      {kAmountHundredths, 5, "0.05", "0.125", 13, "0.13"},
      {kAmountTenths, 0, "0.0", "12.5", 100, "10.0"}, // the slider keeps its range
  };
  RunDialog([&](FixtureController& c) {
    for (const Case& t : cases) {
      const ScaledSliderField& f = t.pair;
      f.setUpField(c);
      f.show(c, t.stored);
      EXPECT_EQ(c.getControlValue(f.slider), t.stored) << t.shown;
      EXPECT_EQ(Text(c, f.field), QString::fromLatin1(t.shown));

      c.setControlStringValue(f.field, QString::fromLatin1(t.typed));
      EXPECT_TRUE(f.follow(c, f.field));
      EXPECT_EQ(c.getControlValue(f.slider), t.landed) << t.typed;
      EXPECT_FALSE(f.follow(c, fixture::kInvertCheckBox)) << "another control's change moves neither";
      EXPECT_EQ(Text(c, f.field), QString::fromLatin1(t.typed));

      EXPECT_TRUE(f.follow(c, f.slider));
      EXPECT_EQ(Text(c, f.field), QString::fromLatin1(t.shownBack)) << t.typed;
    }
    Click(c, "cancelButton");
  });
}

} // namespace
