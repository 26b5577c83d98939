// The main job as users run it: the qlhost command on a sample photo.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Plugins/TestKit/CommandRun.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

namespace fs = std::filesystem;

class BrightnessCommand : public testkit::CommandFixture {
 protected:
  BrightnessCommand() : CommandFixture("Brightness", QLHOST_PATH) {}

  const fs::path photo_ = photos_ / "chelsea.png";
};

// Sends the same two settings through the command line, an action file and the in-process run, and
// holds both outputs to the last. Brightness 40 with preservation 80 gives a colour keep of (80 +
// 40) / 100 = 1.2, so the case above 1 is covered.
TEST_F(BrightnessCommand, SetAndActionGiveTheInProcessResult) {
  const fs::path scripted = dir_ / "scripted.png", replayed = dir_ / "replayed.png";
  ASSERT_EQ(Apply("--set BrtP=40 --set Pres=80", photo_, scripted), 0);

  const qlhost::Descriptor settings = testkit::Settings({{"BrtP", 40}, {"Pres", 80}});
  // The unnamed stream is destroyed at the end of this statement, which closes the file before the
  // command reads it.
  std::ofstream(dir_ / "action.json") << settings.ToText();
  ASSERT_EQ(Apply("--action '" + (dir_ / "action.json").string() + "'", photo_, replayed), 0);

  const qlhost::Document expected = AppliedInProcess(photo_, settings);
  ExpectOutput(scripted, expected, photo_);
  ExpectOutput(replayed, expected, photo_);
}

TEST_F(BrightnessCommand, RepeatWithoutSettingsLeavesThePhotoUnchanged) {
  ExpectRepeatLeavesPhotoUnchanged(photo_);
}

} // namespace
