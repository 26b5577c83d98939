// The main job as users run it: the qlhost command on the sample photos.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Plugins/TestKit/CommandRun.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

namespace fs = std::filesystem;

class LevelsCommand : public testkit::CommandFixture {
 protected:
  LevelsCommand() : CommandFixture("Levels", QLHOST_PATH) {}
};

TEST_F(LevelsCommand, SetGivesTheInProcessResult) {
  const fs::path photo = photos_ / "chelsea.png", out = dir_ / "out.png";
  ASSERT_EQ(Apply("--set RBal=0 --set LLit=30", photo, out), 0);
  ExpectOutput(out, AppliedInProcess(photo, testkit::Settings({{"RBal", 0}, {"LLit", 30}})), photo);
}

// The host reads the accepted modes from the bundle and refuses before the plug-in runs.
TEST_F(LevelsCommand, AGreyImageIsRefusedWithANoticeAndNoOutput) {
  const fs::path out = dir_ / "out.tif";
  EXPECT_NE(Apply("--set RBal=0", photos_ / "chessboard_gray16.tif", out), 0);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_NE(Log().find("Levels does not accept grey16 images"), std::string::npos) << Log();
}

} // namespace
