// The qlhost command as users run it, in a folder of the test's own (its registry included), and
// the in-process result it must give.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Host/Descriptor.h"
#include "Host/Document.h"

namespace testkit {

class CommandFixture : public ::testing::Test {
 protected:
  // `bundle` is the plug-in the commands apply; `qlhost` is the program's path.
  CommandFixture(std::string bundle, std::string qlhost) : bundle_(std::move(bundle)), qlhost_(std::move(qlhost)) {}

  void SetUp() override;
  void TearDown() override;

  // Runs qlhost with `arguments`; answers the exit status. Its log goes to Log().
  int Qlhost(const std::string& arguments) const;
  std::string Log() const;

  // `qlhost apply <bundle> <options> photo -o out`.
  int Apply(const std::string& options, const std::filesystem::path& photo, const std::filesystem::path& out) const;

  // The photo after the bundle ran in-process with `settings`.
  // With a seed, on one thread.
  qlhost::Document AppliedInProcess(const std::filesystem::path& photo, const qlhost::Descriptor& settings,
                                    std::optional<uint32_t> seed = std::nullopt) const;

  // The file `out` holds `expected` (within `tolerance` levels), which differs from the photo.
  void ExpectOutput(const std::filesystem::path& out, const qlhost::Document& expected,
                    const std::filesystem::path& photo, uint16_t tolerance = 0) const;

  // A repeat run (--no-dialog) with nothing stored writes the photo unchanged.
  void ExpectRepeatLeavesPhotoUnchanged(const std::filesystem::path& photo) const;

  std::filesystem::path dir_;
  const std::filesystem::path photos_ = std::filesystem::path(QL_SOURCE_DIR) / "samples/photos";

 private:
  std::string bundle_;
  std::string qlhost_;
};

} // namespace testkit
