/*
 * Checks the slider rules of brightness_range on plain values, without a dialog: the target as
 * shown, the push a moved slider gives the others, and the two mask flags. Slider triples read
 * dark limit, light limit, target.
 */
#include <gtest/gtest.h>

#include "PluginsCommon/Tonal/BrightnessRange.h"

using namespace brightness_range;

namespace {

TEST(BrightnessRange, ShownTargetComesBetweenTheLimits) {
  EXPECT_EQ(Shown(100, 200, 150), (Sliders{100, 200, 150}));
  EXPECT_EQ(Shown(100, 200, 20), (Sliders{100, 200, 100}));
  EXPECT_EQ(Shown(100, 200, 240), (Sliders{100, 200, 200}));
  EXPECT_EQ(Shown(100, 200, 50), (Sliders{100, 200, 100}));
  EXPECT_EQ(Shown(100, 200, 250), (Sliders{100, 200, 200}));
  // The dark limit wins: 70 lies above 50 but below 100, and comes out as 100.
  EXPECT_EQ(Shown(100, 50, 70), (Sliders{100, 50, 100})); // crossed limits stay crossed
}

// A moved limit carries the others along, as dark 220 lifts light 200 and target 150 to 220; a
// moved target gives way and leaves both limits as read.
TEST(BrightnessRange, MovingOneSliderPushesTheOthers) {
  struct Case {
    Sliders (*moved)(Sliders);
    Sliders read, expected;
  };
  const Case cases[] = {
      {AfterDarkLimitMoved, {180, 200, 150}, {180, 200, 180}},
      {AfterDarkLimitMoved, {220, 200, 150}, {220, 220, 220}},
      {AfterDarkLimitMoved, {120, 200, 150}, {120, 200, 150}},
      {AfterLightLimitMoved, {100, 120, 150}, {100, 120, 120}},
      {AfterLightLimitMoved, {100, 80, 150}, {80, 80, 80}},
      {AfterLightLimitMoved, {100, 180, 150}, {100, 180, 150}},
      {AfterTargetMoved, {100, 200, 250}, {100, 200, 200}},
      {AfterTargetMoved, {100, 200, 50}, {100, 200, 100}},
      {AfterTargetMoved, {100, 200, 230}, {100, 200, 200}},
      {AfterTargetMoved, {100, 200, 60}, {100, 200, 100}},
      // Both tests on the values as read: first down to the light limit, then up to the dark one.
      {AfterTargetMoved, {120, 100, 110}, {120, 100, 120}},
  };
  // All rows fail on this one line, so the triple read is printed to identify the row.
  for (const Case& c : cases)
    EXPECT_EQ(c.moved(c.read), c.expected) << c.read.dark << " " << c.read.light << " " << c.read.target;
}

// The first flag needs either of the first two arguments; the second needs the third as well.
TEST(BrightnessRange, MaskControlsFollowTheRangesAndTheCheckbox) {
  EXPECT_EQ(MaskControlsFor(false, false, true), (MaskControls{false, false}));
  EXPECT_EQ(MaskControlsFor(false, true, false), (MaskControls{true, false}));
  EXPECT_EQ(MaskControlsFor(false, true, true), (MaskControls{true, true}));
  EXPECT_EQ(MaskControlsFor(true, false, true), (MaskControls{true, true}));
}

} // namespace
