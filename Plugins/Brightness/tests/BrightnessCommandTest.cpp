// The main job as users run it: the qlhost command on a sample photo.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Host/Bundle.h"
#include "Host/Descriptor.h"
#include "Host/ImageFile.h"
#include "Host/PluginSession.h"

namespace {

namespace fs = std::filesystem;

class BrightnessCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("brightness-command-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs qlhost with a registry of its own; answers the exit status.
  int Qlhost(const std::string& arguments) const {
    const std::string command = "XDG_STATE_HOME='" + (dir_ / "state").string() + "' '" QLHOST_PATH "' " +
                                arguments + " 2>'" + (dir_ / "stderr.txt").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  const fs::path photo_ = fs::path(QL_SOURCE_DIR) / "samples/photos/chelsea.png";
};

TEST_F(BrightnessCommand, SetAndActionGiveTheInProcessResult) {
  const fs::path scripted = dir_ / "scripted.png", replayed = dir_ / "replayed.png";
  ASSERT_EQ(Qlhost("apply Brightness --set BrtP=40 --set Pres=80 '" + photo_.string() + "' -o '" +
                   scripted.string() + "'"),
            0);

  qlhost::Descriptor settings;
  settings.PutInteger(*qlhost::ParseFourCC("BrtP"), 40);
  settings.PutInteger(*qlhost::ParseFourCC("Pres"), 80);
  std::ofstream(dir_ / "action.json") << settings.ToText();
  ASSERT_EQ(Qlhost("apply Brightness --action '" + (dir_ / "action.json").string() + "' '" + photo_.string() +
                   "' -o '" + replayed.string() + "'"),
            0);

  qlhost::Document expected = qlhost::ReadImageFile(photo_);
  qlhost::PluginSession session(qlhost::FindBundle("Brightness"));
  qlhost::RunOptions options;
  options.descriptor = settings;
  options.registryDir = dir_ / "registry";
  ASSERT_EQ(session.Apply(expected, options), noErr);

  EXPECT_EQ(qlhost::FirstDifference(qlhost::ReadImageFile(scripted), expected), "");
  EXPECT_EQ(qlhost::FirstDifference(qlhost::ReadImageFile(replayed), expected), "");
  EXPECT_NE(qlhost::FirstDifference(qlhost::ReadImageFile(photo_), expected), "");
}

TEST_F(BrightnessCommand, RepeatWithoutSettingsLeavesThePhotoUnchanged) {
  const fs::path out = dir_ / "out.png";
  ASSERT_EQ(Qlhost("apply Brightness --no-dialog '" + photo_.string() + "' -o '" + out.string() + "'"), 0);
  EXPECT_EQ(qlhost::FirstDifference(qlhost::ReadImageFile(out), qlhost::ReadImageFile(photo_)), "");
}

} // namespace
