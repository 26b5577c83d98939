/*
 * Runs the qlhost program through the shell and checks the image files it writes, either against
 * the same bundle applied through a PluginSession in this process or against the source photo.
 * Commands get the scratch folder's `state` as XDG_STATE_HOME while in-process runs use
 * `registry`, so the two do not share stored values. SetUp must have made the folder before a
 * command runs, because the shell opens the log file there.
 */
#include "Plugins/TestKit/CommandRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Host/Bundle.h"
#include "Host/ImageFile.h"
#include "Host/PluginSession.h"

namespace testkit {

namespace fs = std::filesystem;

// The process id keeps test processes running side by side apart: bundle "Foo" in process 123 gets
// "foo-command-123". Tests within one process reuse that name, so the folder is emptied before
// use.
void CommandFixture::SetUp() {
  std::string name = bundle_;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  dir_ = fs::temp_directory_path() / (name + "-command-" + std::to_string(::getpid()));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
}

void CommandFixture::TearDown() { fs::remove_all(dir_); }

// `arguments` reaches the shell unquoted and is split there, so callers quote their own paths as
// Apply does. Each call overwrites stderr.txt, so Log() answers for the latest command alone.
int CommandFixture::Qlhost(const std::string& arguments) const {
  const std::string command = "XDG_STATE_HOME='" + (dir_ / "state").string() + "' '" + qlhost_ + "' " + arguments +
                              " 2>'" + (dir_ / "stderr.txt").string() + "'";
  const int status = std::system(command.c_str());
  // std::system answers a wait status, in which exit code 3 reads as 768, so it has to be
  // unpacked. An abnormal end gives -1, which no exit code equals.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string CommandFixture::Log() const {
  std::ifstream in(dir_ / "stderr.txt");
  return {std::istreambuf_iterator<char>(in), {}};
}

int CommandFixture::Apply(const std::string& options, const fs::path& photo, const fs::path& out) const {
  return Qlhost("apply " + bundle_ + " " + options + " '" + photo.string() + "' -o '" + out.string() + "'");
}

qlhost::Document CommandFixture::AppliedInProcess(const fs::path& photo, const qlhost::Descriptor& settings,
                                                 std::optional<uint32_t> seed) const {
  qlhost::Document doc = qlhost::ReadImageFile(photo);
  qlhost::PluginSession session(qlhost::FindBundle(bundle_));
  qlhost::RunOptions options;
  options.descriptor = settings;
  if (seed) {
    options.seed = seed;
    options.threads = 1;
  }
  options.registryDir = dir_ / "registry";
  EXPECT_EQ(session.Apply(doc, options), noErr) << photo;
  return doc;
}

void CommandFixture::ExpectOutput(const fs::path& out, const qlhost::Document& expected, const fs::path& photo,
                                  uint16_t tolerance) const {
  EXPECT_EQ(qlhost::FirstDifference(qlhost::ReadImageFile(out), expected, tolerance), "") << out;
  // Guards against a run that did nothing; it takes no tolerance.
  EXPECT_NE(qlhost::FirstDifference(qlhost::ReadImageFile(photo), expected), "") << photo;
}

void CommandFixture::ExpectRepeatLeavesPhotoUnchanged(const fs::path& photo) const {
  const fs::path out = dir_ / "out.png";
  ASSERT_EQ(Apply("--no-dialog", photo, out), 0);
  EXPECT_EQ(qlhost::FirstDifference(qlhost::ReadImageFile(out), qlhost::ReadImageFile(photo)), "");
}

} // namespace testkit
