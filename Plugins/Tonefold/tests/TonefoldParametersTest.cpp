// What the Tonefold record takes from the host's image mode.
#include <gtest/gtest.h>

#include "Plugins/Tonefold/Source/TonefoldParameters.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

// Duotone counts as one channel, so both of its depths leave saturation out as grey does. Each
// case starts from a zeroed record, and the exposure key must be kept in every mode, which shows
// that the mode suppresses saturation alone.
TEST(TonefoldParameters, OneChannelImagesRecordNoSaturation) {
  struct Case {
    int32_t mode;
    bool saturationLeftOut;
  } cases[] = {
      {plugInModeGrayScale, true}, {plugInModeDuotone, true},    {plugInModeGray16, true},
      {plugInModeDuotone16, true}, {plugInModeRGBColor, false},  {plugInModeCMYKColor, false},
      {plugInModeLabColor, false}, {plugInModeRGB48, false},     {plugInModeLab48, false},
  };
  for (const Case& c : cases) {
    Parameters p{};
    SetImageModeFields(&p, c.mode);
    EXPECT_EQ(IgnoreScriptParameter(MakeFourCC("SatP"), &p), c.saturationLeftOut) << "mode " << c.mode;
    EXPECT_FALSE(IgnoreScriptParameter(MakeFourCC("ShEx"), &p)) << "mode " << c.mode;
  }
}

} // namespace
