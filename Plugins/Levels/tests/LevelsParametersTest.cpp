// The Levels record's defaults and the image fields it takes from the host.
#include <gtest/gtest.h>

#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "Plugins/Levels/Source/LevelsParameters.h"

namespace {

// Runs InitParameters against a zeroed host record whose only set field is the image mode, so each
// difference between two results comes from the mode. The record lives on this function's stack,
// so the old global pointer has to go back before the return, or gFilterRecord would keep pointing
// at a dead frame. The settings come back by value and stay usable after that.
Parameters StartedOn(int32_t imageMode) {
  FilterRecord record{};
  record.imageMode = int16_t(imageMode);
  FilterRecord* previous = gFilterRecord;
  gFilterRecord = &record;
  Parameters p{};
  InitParameters(&p);
  gFilterRecord = previous;
  return p;
}

// A balance of 128 with dark and light at 0 is the block that the stage curve test shows leaving
// 77 at 77.
TEST(LevelsParameters, DefaultsAreNeutral) {
  const Parameters p = StartedOn(plugInModeRGBColor);
  for (int32_t balance : {p.redBalance, p.greenBalance, p.blueBalance, p.luminanceBalance}) EXPECT_EQ(balance, 128);
  for (int32_t amount : {p.redDark, p.redLight, p.greenDark, p.greenLight, p.blueDark, p.blueLight, p.luminanceDark,
                         p.luminanceLight})
    EXPECT_EQ(amount, 0);
  EXPECT_EQ(p.alertThreshold, 10);
  EXPECT_EQ(p.histogramScale, 1);
  EXPECT_EQ(p.previewMode, 1);
  EXPECT_EQ(p.liveUpdate, 1);
  // Green is the component that tells the two alert colours apart: the pass test paints clipped
  // blacks 255, 255, 0 and clipped whites 255, 0, 0.
  EXPECT_EQ(p.blacksAlertColor.green, 32768);
  EXPECT_EQ(p.whitesAlertColor.green, 0);
  EXPECT_EQ(p.dropper.set, 0);
}

TEST(LevelsParameters, ImageFieldsFollowTheHostMode) {
  struct Row {
    int32_t mode;
    bool greyLike, rgb, cmyk, lab, eightBit;
  };
  // The flags are not exclusive. Both Lab modes count as grey-like as well, while deep
  // multichannel sets none of the four colour flags.
  const Row rows[] = {
      {plugInModeGrayScale, true, false, false, false, true}, {plugInModeDuotone, true, false, false, false, true},
      {plugInModeGray16, true, false, false, false, false},   {plugInModeLabColor, true, false, false, true, true},
      {plugInModeLab48, true, false, false, true, false},     {plugInModeCMYKColor, false, false, true, false, true},
      {plugInModeCMYK64, false, false, true, false, false},   {plugInModeRGBColor, false, true, false, false, true},
      {plugInModeRGB48, false, true, false, false, false},    {plugInModeDeepMultichannel, false, false, false, false, false},
  };
  for (const Row& row : rows) {
    const Parameters p = StartedOn(row.mode);
    EXPECT_EQ(p.isGreyLike != 0, row.greyLike) << "mode " << row.mode;
    EXPECT_EQ(p.isRGB != 0, row.rgb) << "mode " << row.mode;
    EXPECT_EQ(p.isCMYK != 0, row.cmyk) << "mode " << row.mode;
    EXPECT_EQ(p.isLab != 0, row.lab) << "mode " << row.mode;
    EXPECT_EQ(p.is8Bit != 0, row.eightBit) << "mode " << row.mode;
    // The 16-bit figure is 32768 / 255, compared exactly, so the field has to hold the full double
    // and not a rounded constant.
    EXPECT_EQ(p.depthScale, row.eightBit ? 1.0 : 128.50196078431372) << "mode " << row.mode;
  }
}

TEST(LevelsParameters, ScriptsWithEnumeratedValuesAndChecksItsModesAtStart) {
  EXPECT_TRUE(kPluginTraits.enumeratedScriptValues);
  // Only the presence of the hook is checked here; it is not called.
  EXPECT_NE(kPluginTraits.FilterCanRun, nullptr);
}

} // namespace
