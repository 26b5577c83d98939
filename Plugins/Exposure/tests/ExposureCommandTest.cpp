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

class ExposureCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("exposure-command-" + std::to_string(::getpid()));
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
};

TEST_F(ExposureCommand, SetGivesTheInProcessResult) {
  for (const char* name : {"chelsea.png", "chessboard_gray16.tif"}) {
    const fs::path photo = fs::path(QL_SOURCE_DIR) / "samples/photos" / name;
    const fs::path out = dir_ / (std::string("out-") + name);
    ASSERT_EQ(Qlhost("apply Exposure --set ExSt=-225 --set Expr=false --set Shad=10 '" + photo.string() + "' -o '" +
                     out.string() + "'"),
              0)
        << name;

    qlhost::Descriptor settings;
    settings.PutInteger(*qlhost::ParseFourCC("ExSt"), -225);
    settings.PutBoolean(*qlhost::ParseFourCC("Expr"), false);
    settings.PutInteger(*qlhost::ParseFourCC("Shad"), 10);
    qlhost::Document expected = qlhost::ReadImageFile(photo);
    qlhost::PluginSession session(qlhost::FindBundle("Exposure"));
    qlhost::RunOptions options;
    options.descriptor = settings;
    options.registryDir = dir_ / "registry";
    ASSERT_EQ(session.Apply(expected, options), noErr) << name;

    EXPECT_EQ(qlhost::FirstDifference(qlhost::ReadImageFile(out), expected), "") << name;
    EXPECT_NE(qlhost::FirstDifference(qlhost::ReadImageFile(photo), expected), "") << name;
  }
}

TEST_F(ExposureCommand, RepeatWithoutSettingsLeavesThePhotoUnchanged) {
  const fs::path photo = fs::path(QL_SOURCE_DIR) / "samples/photos/chelsea.png";
  const fs::path out = dir_ / "out.png";
  ASSERT_EQ(Qlhost("apply Exposure --no-dialog '" + photo.string() + "' -o '" + out.string() + "'"), 0);
  EXPECT_EQ(qlhost::FirstDifference(qlhost::ReadImageFile(out), qlhost::ReadImageFile(photo)), "");
}

} // namespace
