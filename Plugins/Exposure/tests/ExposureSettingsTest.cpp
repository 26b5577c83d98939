/*
 * Saves Exposure settings to a temporary file and loads them into a fresh record, checking the
 * bytes in between and the limits applied to the result. The file is a 48-byte header followed by
 * 16-byte entries, each a 12-byte name and a 4-byte big-endian value. Both tests put the process
 * ID in the path so that parallel runs do not share a file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/SaveParameters.h"
#include "Plugins/Exposure/Source/ExposureParameters.h"
#include "Plugins/TestKit/SettingsFile.h"

namespace {

namespace fs = std::filesystem;

using testkit::BigEndian;
using testkit::ReadAll;

// No bounds check: at + length must not exceed b.size().
std::string Text(const std::vector<uint8_t>& b, size_t at, size_t length) {
  return std::string(b.begin() + ptrdiff_t(at), b.begin() + ptrdiff_t(at + length));
}

TEST(ExposureSettings, FileCarriesTwentySixNamedValuesAndReadsBack) {
  const fs::path path = fs::temp_directory_path() / ("exposure-settings-" + std::to_string(::getpid()));
  std::ofstream(path).close();
  Parameters saved{}; // value-initialised: the padding compared by memcmp below is zero too
  InitParameters(&saved);
  saved.exposure = -225, saved.shadowDepth = 12, saved.maskOutOfRange = 1, saved.preserveDynamics = 0;
  saved.target = 77, saved.softness = 140, saved.antiPosterize = 3, saved.photoMode = 0;
  SaveParametersToFileNoUI(&saved, path.c_str());

  const std::vector<uint8_t> bytes = ReadAll(path);
  // 48 + 16 * 26 is 464 bytes. The check is fatal because the reads below rely on that size:
  // entry(25) starts at 448 and ends exactly at 464.
  ASSERT_EQ(bytes.size(), 48u + 16u * 26u);
  EXPECT_EQ(Text(bytes, 0, 12), "EXPOSUREPRST");
  EXPECT_EQ(Text(bytes, 16, 16), "Quorvellandis---");
  EXPECT_EQ(Text(bytes, 32, 8), "EXPOSURE");
  EXPECT_EQ(BigEndian(bytes, 40), 7u);  // PLUGIN_VERSION
  EXPECT_EQ(BigEndian(bytes, 44), 26u); // NUM_PARAMS
  const auto entry = [&](size_t row) { return 48 + 16 * row; };
  EXPECT_EQ(Text(bytes, entry(0), 12), "PreserveDyn-");
  EXPECT_EQ(BigEndian(bytes, entry(0) + 12), 0u);
  EXPECT_EQ(Text(bytes, entry(1), 12), "Exposure----");
  // BigEndian yields the raw bits, here 0xFFFFFF1F, and the cast turns them back into -225.
  EXPECT_EQ(int32_t(BigEndian(bytes, entry(1) + 12)), -225);
  EXPECT_EQ(Text(bytes, entry(9), 12), "Blacks______");
  EXPECT_EQ(Text(bytes, entry(14), 12), "Mask--------");
  EXPECT_EQ(BigEndian(bytes, entry(14) + 12), 1u);
  EXPECT_EQ(Text(bytes, entry(25), 12), "antiposteriz");

  Parameters loaded{};
  InitParameters(&loaded);
  ASSERT_TRUE(OpenSettingsFileNoUI(&loaded, path.c_str()));
  // Compares the whole record, so a field that the file does not carry must still hold its
  // InitParameters value in both.
  EXPECT_EQ(std::memcmp(&loaded, &saved, sizeof saved), 0);
  fs::remove(path);
}

// Covers both ends of a range: target lies below its minimum, the other three above their maximum.
TEST(ExposureSettings, FiledValuesOutOfRangeAreClamped) {
  const fs::path path = fs::temp_directory_path() / ("exposure-settings-range-" + std::to_string(::getpid()));
  std::ofstream(path).close();
  Parameters saved{};
  InitParameters(&saved);
  saved.exposure = 5000, saved.shadowDepth = 255, saved.target = -4, saved.softness = 1000;
  SaveParametersToFileNoUI(&saved, path.c_str());

  Parameters loaded{};
  InitParameters(&loaded);
  ASSERT_TRUE(OpenSettingsFileNoUI(&loaded, path.c_str()));
  EXPECT_EQ(loaded.exposure, 999);
  EXPECT_EQ(loaded.shadowDepth, 100);
  EXPECT_EQ(loaded.target, 0);
  EXPECT_EQ(loaded.softness, 200);
  fs::remove(path);
}

} // namespace
