// The Levels record's defaults, the image fields it takes from the host, and its settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/SaveParameters.h"
#include "Plugins/Levels/Source/LevelsParameters.h"
#include "Plugins/TestKit/SettingsFile.h"

namespace {

namespace fs = std::filesystem;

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
  EXPECT_EQ(p.blacksAlertColor.green, 32768);
  EXPECT_EQ(p.whitesAlertColor.green, 0);
  EXPECT_EQ(p.dropperSet, 0);
}

TEST(LevelsParameters, ImageFieldsFollowTheHostMode) {
  struct Row {
    int32_t mode;
    bool greyLike, rgb, cmyk, lab, eightBit;
  };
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
    EXPECT_EQ(p.depthScale, row.eightBit ? 1.0 : 128.50196078431372) << "mode " << row.mode;
  }
}

TEST(LevelsParameters, OnlyTheThreeColourModesAtBothDepthsRun) {
  for (int32_t mode = -1; mode <= 16; ++mode) {
    const bool accepted = mode == 3 || mode == 4 || mode == 9 || mode == 11 || mode == 12 || mode == 13;
    EXPECT_EQ(std::count(std::begin(kAcceptedModes), std::end(kAcceptedModes), mode) == 1, accepted) << "mode " << mode;
  }
  EXPECT_TRUE(kPluginTraits.enumeratedScriptValues);
  EXPECT_NE(kPluginTraits.FilterCanRun, nullptr);
}

using testkit::BigEndian;
using testkit::ReadAll;

TEST(LevelsSettings, FileCarriesTheTwelveLevelsValuesAndReadsBack) {
  const fs::path path = fs::temp_directory_path() / ("levels-settings-" + std::to_string(::getpid()));
  std::ofstream(path).close();
  Parameters saved = StartedOn(plugInModeRGBColor);
  saved.redDark = 7, saved.greenLight = 33, saved.blueBalance = 200, saved.luminanceBalance = 3;
  SaveParametersToFileNoUI(&saved, path.c_str());

  const std::vector<uint8_t> bytes = ReadAll(path);
  ASSERT_EQ(bytes.size(), 48u + 16u * 12u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 12), "LEVELS--PRST");
  EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 32), "Quorvellandis---");
  EXPECT_EQ(std::string(bytes.begin() + 32, bytes.begin() + 40), "LEVELS--");
  EXPECT_EQ(BigEndian(bytes, 40), 1u);  // PLUGIN_VERSION
  EXPECT_EQ(BigEndian(bytes, 44), 12u); // NUM_PARAMS
  const char* names[] = {"DarkRed-----", "LightRed----", "BalanceRed--", "DarkGreen---", "LightGreen--",
                         "BalanceGreen", "DarkBlue----", "LightBlue---", "BalanceBlue-", "DarkLuminanc",
                         "LightLuminan", "BalanceLumin"};
  const int32_t values[] = {7, 0, 128, 0, 33, 128, 0, 0, 200, 0, 0, 3};
  for (size_t i = 0; i < 12; ++i) {
    const size_t at = 48 + 16 * i;
    EXPECT_EQ(std::string(bytes.begin() + ptrdiff_t(at), bytes.begin() + ptrdiff_t(at + 12)), names[i]);
    EXPECT_EQ(int32_t(BigEndian(bytes, at + 12)), values[i]) << names[i];
  }

  Parameters loaded = StartedOn(plugInModeRGBColor);
  ASSERT_TRUE(OpenSettingsFileNoUI(&loaded, path.c_str()));
  const int32_t read[] = {loaded.redDark,   loaded.redLight,     loaded.redBalance,    loaded.greenDark,
                          loaded.greenLight, loaded.greenBalance, loaded.blueDark,      loaded.blueLight,
                          loaded.blueBalance, loaded.luminanceDark, loaded.luminanceLight, loaded.luminanceBalance};
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(read[i], values[i]) << names[i];
  fs::remove(path);
}

} // namespace
