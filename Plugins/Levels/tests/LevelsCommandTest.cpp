// The main job as users run it: the qlhost command on the sample photos.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Host/Bundle.h"
#include "Host/Descriptor.h"
#include "Host/ImageFile.h"
#include "Host/PluginSession.h"

namespace {

namespace fs = std::filesystem;

class LevelsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("levels-command-" + std::to_string(::getpid()));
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
  std::string Log() const {
    std::ifstream in(dir_ / "stderr.txt");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path dir_;
  const fs::path photos_ = fs::path(QL_SOURCE_DIR) / "samples/photos";
};

TEST_F(LevelsCommand, SetGivesTheInProcessResult) {
  const fs::path photo = photos_ / "chelsea.png", out = dir_ / "out.png";
  ASSERT_EQ(Qlhost("apply Levels --set RBal=0 --set LLit=30 '" + photo.string() + "' -o '" + out.string() + "'"), 0);

  qlhost::Descriptor settings;
  settings.PutInteger(*qlhost::ParseFourCC("RBal"), 0);
  settings.PutInteger(*qlhost::ParseFourCC("LLit"), 30);
  qlhost::Document expected = qlhost::ReadImageFile(photo);
  qlhost::PluginSession session(qlhost::FindBundle("Levels"));
  qlhost::RunOptions options;
  options.descriptor = settings;
  options.registryDir = dir_ / "registry";
  ASSERT_EQ(session.Apply(expected, options), noErr);

  EXPECT_EQ(qlhost::FirstDifference(qlhost::ReadImageFile(out), expected), "");
  EXPECT_NE(qlhost::FirstDifference(qlhost::ReadImageFile(photo), expected), "");
}

// The host reads the accepted modes from the bundle and refuses before the plug-in runs.
TEST_F(LevelsCommand, AGreyImageIsRefusedWithANoticeAndNoOutput) {
  const fs::path out = dir_ / "out.tif";
  EXPECT_NE(Qlhost("apply Levels --set RBal=0 '" + (photos_ / "chessboard_gray16.tif").string() + "' -o '" +
                   out.string() + "'"),
            0);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_NE(Log().find("Levels does not accept grey16 images"), std::string::npos) << Log();
}

} // namespace
