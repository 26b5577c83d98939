// The main job as users run it: the qlhost command on a sample photo.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Host/Bundle.h"
#include "Host/Descriptor.h"
#include "Host/ImageFile.h"
#include "Host/PluginSession.h"

namespace {

namespace fs = std::filesystem;

class ContrastCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("contrast-command-" + std::to_string(::getpid()));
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
  const fs::path photo_ = fs::path(QL_SOURCE_DIR) / "samples/photos/coffee.png";
};

TEST_F(ContrastCommand, SetGivesTheInProcessResult) {
  const fs::path out = dir_ / "out.png";
  ASSERT_EQ(Qlhost("apply Contrast --set GenC=40 --set YelC=-30 --set UTrg=true --set DkLm=20 '" +
                   photo_.string() + "' -o '" + out.string() + "'"),
            0);

  qlhost::Descriptor settings;
  settings.PutInteger(*qlhost::ParseFourCC("GenC"), 40);
  settings.PutInteger(*qlhost::ParseFourCC("YelC"), -30);
  settings.PutBoolean(*qlhost::ParseFourCC("UTrg"), true);
  settings.PutInteger(*qlhost::ParseFourCC("DkLm"), 20);
  qlhost::Document expected = qlhost::ReadImageFile(photo_);
  qlhost::PluginSession session(qlhost::FindBundle("Contrast"));
  qlhost::RunOptions options;
  options.descriptor = settings;
  options.registryDir = dir_ / "registry";
  ASSERT_EQ(session.Apply(expected, options), noErr);

  EXPECT_EQ(qlhost::FirstDifference(qlhost::ReadImageFile(out), expected), "");
  EXPECT_NE(qlhost::FirstDifference(qlhost::ReadImageFile(photo_), expected), "");
}

TEST_F(ContrastCommand, RepeatWithoutSettingsLeavesThePhotoUnchanged) {
  const fs::path out = dir_ / "out.png";
  ASSERT_EQ(Qlhost("apply Contrast --no-dialog '" + photo_.string() + "' -o '" + out.string() + "'"), 0);
  EXPECT_EQ(qlhost::FirstDifference(qlhost::ReadImageFile(out), qlhost::ReadImageFile(photo_)), "");
}

} // namespace
