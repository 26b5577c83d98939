/*
 * Saves a record with distinctive values, checks the raw bytes of the file, then loads it into a
 * freshly initialised record that must match the first byte for byte. The file is a 48-byte header
 * followed by twenty 16-byte entries, each a 12-character name and a big-endian 32-bit value.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "PluginsCommon/SaveParameters.h"
#include "PluginsCommon/PluginHooks.h"
#include "Plugins/Brightness/Source/BrightnessParameters.h"
#include "Plugins/TestKit/SettingsFile.h"

namespace {

namespace fs = std::filesystem;

using testkit::BigEndian;
using testkit::ReadAll;

TEST(BrightnessSettings, FileCarriesTwentyNamedValuesAndReadsBack) {
  // The process id keeps test processes that run at the same time from sharing a file.
  const fs::path path = fs::temp_directory_path() / ("brightness-settings-" + std::to_string(::getpid()));
  std::ofstream(path).close();
  Parameters saved{}; // value-initialised: the padding compared by memcmp below is zero too
  InitParameters(&saved);
  saved.brightness = -55, saved.offset = 9, saved.maskOutOfRange = 1, saved.gradDiffusion = 33;
  saved.antiPosterize = 4, saved.toColor = 17, saved.photoMode = 0;
  SaveParametersToFileNoUI(&saved, path.c_str());

  const std::vector<uint8_t> bytes = ReadAll(path);
  ASSERT_EQ(bytes.size(), 48u + 16u * 20u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 12), "BRIGHTNSPRST");
  EXPECT_EQ(std::string(bytes.begin() + 32, bytes.begin() + 40), "BRIGHTNS");
  EXPECT_EQ(BigEndian(bytes, 40), 4u);  // PLUGIN_VERSION
  EXPECT_EQ(BigEndian(bytes, 44), 20u); // NUM_PARAMS
  EXPECT_EQ(std::string(bytes.begin() + 48, bytes.begin() + 60), "Brightness__");
  EXPECT_EQ(int32_t(BigEndian(bytes, 60)), -55);
  // Entry 11 starts at 48 + 11 x 16 = 224, and its name ends before 236.
  EXPECT_EQ(std::string(bytes.begin() + 48 + 11 * 16, bytes.begin() + 60 + 11 * 16), "MaskUnchange");

  Parameters loaded{};
  InitParameters(&loaded);
  ASSERT_TRUE(OpenSettingsFileNoUI(&loaded, path.c_str()));
  EXPECT_EQ(std::memcmp(&loaded, &saved, sizeof saved), 0);
  fs::remove(path);
}

} // namespace
