// The main job as users run it: the qlhost command on a sample photo.
#include <gtest/gtest.h>

#include <filesystem>

#include "Plugins/TestKit/CommandRun.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

namespace fs = std::filesystem;

class ContrastCommand : public testkit::CommandFixture {
 protected:
  ContrastCommand() : CommandFixture("Contrast", QLHOST_PATH) {}

  const fs::path photo_ = photos_ / "coffee.png";
};

// The same settings are given twice: as command text, and as a descriptor for an in-process run
// whose pixels the written file must match. UTrg is put in separately as a Boolean, and DkLm is
// among the keys ignored while the brightness range is off.
TEST_F(ContrastCommand, SetGivesTheInProcessResult) {
  const fs::path out = dir_ / "out.png";
  ASSERT_EQ(Apply("--set GenC=40 --set YelC=-30 --set UTrg=true --set DkLm=20", photo_, out), 0);

  qlhost::Descriptor settings = testkit::Settings({{"GenC", 40}, {"YelC", -30}, {"DkLm", 20}});
  settings.PutBoolean(testkit::Key("UTrg"), true);
  ExpectOutput(out, AppliedInProcess(photo_, settings), photo_);
}

TEST_F(ContrastCommand, RepeatWithoutSettingsLeavesThePhotoUnchanged) { ExpectRepeatLeavesPhotoUnchanged(photo_); }

} // namespace
