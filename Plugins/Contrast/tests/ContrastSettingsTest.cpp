/*
 * Saves a changed settings record to a temporary file, checks the raw bytes and loads the file
 * into a second record. The byte checks pin the layout that existing settings files rely on, which
 * a round trip alone would not notice changing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/SaveParameters.h"
#include "Plugins/Contrast/Source/ContrastParameters.h"
#include "Plugins/TestKit/SettingsFile.h"

namespace {

namespace fs = std::filesystem;

using testkit::BigEndian;
using testkit::NameAt;
using testkit::ReadAll;

TEST(ContrastSettings, FileCarriesThirtyTwoNamedValuesAndReadsBack) {
  // The process id keeps test processes running side by side from sharing one file.
  const fs::path path = fs::temp_directory_path() / ("contrast-settings-" + std::to_string(::getpid()));
  std::ofstream(path).close();
  Parameters saved{}; // value-initialised: the padding compared by memcmp below is zero too
  InitParameters(&saved);
  saved.generalContrast = -35, saved.shift = 90, saved.maskOutOfRange = 1, saved.greenContrast = 12;
  saved.yellowContrast = -7, saved.antiPosterize = 4, saved.target = 77, saved.photoMode = 0;
  SaveParametersToFileNoUI(&saved, path.c_str());

  const std::vector<uint8_t> bytes = ReadAll(path);
  // A 48-byte header is followed by 32 records of 16 bytes, a 12-character name and a big-endian
  // value, 560 bytes in all. Record i has its value at 60 + 16 * i, so record 10 is read at 220.
  ASSERT_EQ(bytes.size(), 48u + 16u * 32u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 12), "CONTRASTPRST");
  EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 32), "Quorvellandis---");
  EXPECT_EQ(std::string(bytes.begin() + 32, bytes.begin() + 40), "CONTRAST");
  EXPECT_EQ(BigEndian(bytes, 40), 6u);  // PLUGIN_VERSION
  EXPECT_EQ(BigEndian(bytes, 44), 32u); // NUM_PARAMS
  EXPECT_EQ(NameAt(bytes, 0), "General-----");
  EXPECT_EQ(int32_t(BigEndian(bytes, 60)), -35);
  EXPECT_EQ(NameAt(bytes, 10), "Mask--------");
  EXPECT_EQ(BigEndian(bytes, 60 + 16 * 10), 1u);
  // Names longer than twelve characters are cut, here losing the final t.
  EXPECT_EQ(NameAt(bytes, 23), "greenContras");
  EXPECT_EQ(BigEndian(bytes, 60 + 16 * 23), 12u);
  EXPECT_EQ(NameAt(bytes, 31), "antiposteriz");

  Parameters loaded{};
  // Starting from the same defaults makes any field the file does not carry equal in both records.
  InitParameters(&loaded);
  ASSERT_TRUE(OpenSettingsFileNoUI(&loaded, path.c_str()));
  EXPECT_EQ(std::memcmp(&loaded, &saved, sizeof saved), 0);
  fs::remove(path);
}

} // namespace
