// What the Posterizer record takes from the host's image mode, and its output-mode enumeration.
#include <gtest/gtest.h>

#include "Plugins/Posterizer/Source/PosterizerParameters.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

TEST(PosterizerParameters, ImagesWithoutHueRecordNoHueKeys) {
  // Grey, duotone and Lab count as having no hue at both depths. The unknown modes -3 and 99 are
  // treated like colour, so their hue keys are recorded.
  struct Case { int32_t mode; bool noHue; } cases[] = {
      {plugInModeGrayScale, true}, {plugInModeDuotone, true}, {plugInModeLabColor, true}, {plugInModeGray16, true},
      {plugInModeLab48, true},     {plugInModeDuotone16, true}, {plugInModeRGBColor, false}, {plugInModeRGB48, false},
      {plugInModeCMYKColor, false}, {plugInModeCMYK64, false}, {plugInModeMultichannel, false}, {-3, false}, {99, false},
  };
  for (const Case& c : cases) {
    Parameters p{};
    // The mode has to be stored first, since IgnoreScriptParameter is given only the key and this
    // record.
    SetImageModeFields(&p, c.mode);
    EXPECT_EQ(bool(p.greyOrLabImage), c.noHue) << "mode " << c.mode;
    // Five characters hold the four of the key and the terminating zero.
    static constexpr char kHueKeys[][5] = {"HueD", "SeSh", "HueC"};
    static constexpr char kOtherKeys[][5] = {"ValD", "Blak", "Wite", "Amnt", "OMde"};
    for (const auto& key : kHueKeys)
      EXPECT_EQ(IgnoreScriptParameter(MakeFourCC(key), &p), c.noHue) << key << " mode " << c.mode;
    for (const auto& key : kOtherKeys)
      EXPECT_FALSE(IgnoreScriptParameter(MakeFourCC(key), &p)) << key << " mode " << c.mode;
  }
}

TEST(PosterizerParameters, OutputModeEnumeration) {
  const uint32_t type = MakeFourCC("ShMt");
  // Fields count from 0 and keys from 1, so field 0 is ShM1 and the thirteenth, field 12, is ShMD.
  EXPECT_EQ(kPluginTraits.GetEnumValue(type, 0, nullptr), MakeFourCC("ShM1"));
  EXPECT_EQ(kPluginTraits.GetEnumValue(type, 12, nullptr), MakeFourCC("ShMD"));
  // Out of the list, or another type: 0, never a read past the table.
  for (uint32_t field : {13u, 400u, uint32_t(-1)}) EXPECT_EQ(kPluginTraits.GetEnumValue(type, field, nullptr), 0u);
  EXPECT_EQ(kPluginTraits.GetEnumValue(MakeFourCC("Othr"), 3, nullptr), 0u);

  int32_t out = 77;
  EXPECT_EQ(kPluginTraits.GetValueForEnum(type, MakeFourCC("ShMD"), nullptr, out), 0);
  EXPECT_EQ(out, 12);
  // 77 is a marker: both failing lookups return -100 and must leave the output value untouched.
  out = 77;
  EXPECT_EQ(kPluginTraits.GetValueForEnum(type, MakeFourCC("ShM0"), nullptr, out), -100);
  EXPECT_EQ(kPluginTraits.GetValueForEnum(MakeFourCC("Othr"), MakeFourCC("ShM1"), nullptr, out), -100);
  EXPECT_EQ(out, 77);
}

} // namespace
