// The main job as users run it: the qlhost command on the sample photos.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Plugins/TestKit/CommandRun.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

namespace fs = std::filesystem;

class ExposureCommand : public testkit::CommandFixture {
 protected:
  ExposureCommand() : CommandFixture("Exposure", QLHOST_PATH) {}
};

// Runs the command with text settings, then the same values through the in-process path, and
// compares the two outputs. A nonzero exit code stops the test before the output is read.
TEST_F(ExposureCommand, SetGivesTheInProcessResult) {
  for (const char* name : {"chelsea.png", "chessboard_gray16.tif"}) {
    const fs::path photo = photos_ / name;
    const fs::path out = dir_ / (std::string("out-") + name);
    ASSERT_EQ(Apply("--set ExSt=-225 --set Expr=false --set Shad=10", photo, out), 0) << name;

    qlhost::Descriptor settings = testkit::Settings({{"ExSt", -225}, {"Shad", 10}});
    // Expr is a flag, so it goes in as a boolean to match the command's false.
    settings.PutBoolean(testkit::Key("Expr"), false);
    ExpectOutput(out, AppliedInProcess(photo, settings), photo);
  }
}

TEST_F(ExposureCommand, RepeatWithoutSettingsLeavesThePhotoUnchanged) {
  ExpectRepeatLeavesPhotoUnchanged(photos_ / "chelsea.png");
}

} // namespace
