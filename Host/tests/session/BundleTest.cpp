/*
 * Checks how plug-in bundles are found, described and loaded, and what the user reads when that
 * fails. ReadBundleInfo takes the details from a bundle folder's Info.json, FindBundle and
 * FindBundles search for bundles, and the library is opened only later, by LoadPluginMain or a
 * PluginSession. The failure test breaks one of these stages at a time and looks for a telling
 * part of the message.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Host/Bundle.h"
#include "Host/PluginSession.h"
#include "Host/tests/support/TempDir.h"

namespace qlhost {
namespace {

// Catches BundleError only; another exception type reaches the test framework and fails the test.
// If nothing is thrown, the returned text contains none of the phrases searched for.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const BundleError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(Bundles, InfoJsonGivesNameModesAndVersion) {
  BundleInfo fixture = ReadBundleInfo(std::filesystem::path(QL_TEST_BUNDLE_DIR) / "FixtureFilter.plugin");
  EXPECT_EQ(fixture.name, "FixtureFilter");
  EXPECT_EQ(fixture.displayName, "Fixture Filter");
  EXPECT_EQ(fixture.category, "Test");
  EXPECT_EQ(fixture.version, "1.0");
  EXPECT_TRUE(fixture.AcceptsMode(plugInModeLab48));
  EXPECT_FALSE(fixture.AcceptsMode(plugInModeBitmap));
  EXPECT_EQ(FindBundle("FixtureFilter").dir, fixture.dir); // QL_PLUGIN_PATH holds the build's bundles
  std::vector<BundleInfo> all = FindBundles();
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const BundleInfo& b) { return b.name == "FixtureFilter"; }));
}

TEST(Bundles, MissingOrBrokenBundlesGiveClearMessages) {
  EXPECT_NE(MessageOf([] { FindBundle("NoSuchFilter"); }).find("no plug-in bundle NoSuchFilter.plugin found"),
            std::string::npos);
  const std::filesystem::path bad(QL_BAD_BUNDLE_DIR);
  // Reading the info succeeds here; the missing entry point shows only when the session loads the
  // library.
  BundleInfo noEntry = ReadBundleInfo(bad / "NoEntry.plugin");
  EXPECT_NE(MessageOf([&] { PluginSession session(noEntry); }).find("does not export PluginMain"), std::string::npos);

  qlhost::testing::TempDir dir;
  std::filesystem::create_directories(dir / "Empty.plugin");
  EXPECT_NE(MessageOf([&] { ReadBundleInfo(dir / "Empty.plugin"); }).find("has no Info.json"), std::string::npos);
  // With a valid Info.json in place the check moves on to the library. The message names Empty.so
  // although the file was copied from NoEntry, so the name follows the folder.
  std::filesystem::copy_file(bad / "NoEntry.plugin" / "Info.json", dir / "Empty.plugin" / "Info.json");
  EXPECT_NE(MessageOf([&] { LoadPluginMain(ReadBundleInfo(dir / "Empty.plugin")); }).find("has no library Empty.so"),
            std::string::npos);
  std::filesystem::create_directories(dir / "Odd.plugin");
  std::ofstream(dir / "Odd.plugin" / "Info.json") << R"({"modes": ["grey", "sepia"]})";
  EXPECT_NE(MessageOf([&] { ReadBundleInfo(dir / "Odd.plugin"); }).find("unknown image mode \"sepia\""), std::string::npos);
  // Opening the stream again empties the file, so this time the modes are missing altogether.
  std::ofstream(dir / "Odd.plugin" / "Info.json") << R"({"displayName": "Odd"})";
  EXPECT_NE(MessageOf([&] { ReadBundleInfo(dir / "Odd.plugin"); }).find("\"modes\""), std::string::npos);
}

} // namespace
} // namespace qlhost
