// What the Exposure tables record: the scripting descriptor and the registry entry, written by the
// framework's code through the real host procedures.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "Host/DescriptorProcs.h"
#include "Host/Handles.h"
#include "Host/HostContext.h"
#include "Host/Registry.h"
#include "Host/Suites.h"
#include "Plugins/Exposure/Source/ExposureParameters.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/RegistryParameters.h"
#include "PluginsCommon/ScriptParameters.h"

namespace {

constexpr const char* kRegistryKey = "Quorvellandis-Exposure QL-070500";

// The parse result is dereferenced without a check, so pass only literals that parse as a
// four-character code.
FourCC Key(const char* key) { return *qlhost::ParseFourCC(key); }

class ExposureRecord : public ::testing::Test {
 protected:
  // WriteScriptParameters takes no arguments and finds its work through the gFilterRecord and
  // gParams globals, so both must point into this fixture before a test writes. The process ID in
  // the directory name keeps test processes running at the same time out of each other's registry.
  void SetUp() override {
    registryDir_ = std::filesystem::temp_directory_path() / ("exposure-record-" + std::to_string(::getpid()));
    host_.registry = std::make_unique<qlhost::Registry>(registryDir_);
    descriptorParams_.writeDescriptorProcs = &writeProcs_;
    record_.handleProcs = &handleProcs_;
    record_.descriptorParameters = &descriptorParams_;
    record_.sSPBasic = qlhost::BasicSuite();
    gFilterRecord = &record_;
    InitParameters(&params_);
    gParams = &params_;
  }
  // Runs before the members are destroyed, so host_ is still the active host while the handle is
  // disposed. Clearing the globals keeps them from dangling once the fixture is gone.
  void TearDown() override {
    qlhost::DisposeHostHandle(descriptorParams_.descriptor);
    gFilterRecord = nullptr;
    gParams = nullptr;
    // With an error code, remove_all reports a failed clean-up here instead of throwing out of the
    // teardown.
    std::error_code ignored;
    std::filesystem::remove_all(registryDir_, ignored);
  }

  // Writes the current params_, so change the fields first and call again for a new recording. The
  // check is EXPECT because ASSERT needs a function returning void; a missing descriptor becomes
  // an empty one, which makes later lookups return null.
  qlhost::Descriptor Recorded() {
    EXPECT_EQ(WriteScriptParameters(), 0);
    return qlhost::DescriptorOfHandle(descriptorParams_.descriptor).value_or(qlhost::Descriptor{});
  }

  qlhost::HostContext host_;
  // Declared after host_, whose address it takes, and therefore destroyed before it.
  qlhost::ActiveHostScope scope_{&host_};
  std::filesystem::path registryDir_;
  HandleProcs handleProcs_ = qlhost::MakeHandleProcs();
  WriteDescriptorProcs writeProcs_ = qlhost::MakeWriteDescriptorProcs();
  PIDescriptorParameters descriptorParams_;
  FilterRecord record_;
  Parameters params_{};
};

TEST_F(ExposureRecord, SwitchedOffFeaturesLeaveTheirKeysOut) {
  params_.exposure = -225;
  const qlhost::Descriptor off = Recorded();
  for (const char* key : {"DkLm", "LtLm", "Targ", "FrCl", "ToCl", "Soft", "GRDi", "GRDs", "GRDm", "GRDc", "GRDp"})
    EXPECT_EQ(off.Find(Key(key)), nullptr) << key;
  for (const char* key : {"Expr", "ExSt", "UTrg", "Colr", "GRDu", "HsAP"}) EXPECT_NE(off.Find(Key(key)), nullptr) << key;
  // The loop above goes on after a null result, so this stops the test before the next line
  // dereferences it.
  ASSERT_NE(off.Find(Key("ExSt")), nullptr);
  EXPECT_EQ(off.Find(Key("ExSt"))->integer, -225);

  params_.useBrightnessRange = params_.useColorRange = params_.useGraduated = 1;
  const qlhost::Descriptor on = Recorded();
  // Every keyed row; the mask switch has no key.
  EXPECT_EQ(on.Items().size(), 25u);
  EXPECT_NE(on.Find(Key("GRDs")), nullptr);
  EXPECT_EQ(on.Find(Key("MOOR")), nullptr);
}

TEST_F(ExposureRecord, RegistryEntryHoldsEveryRowInOrder) {
  params_.exposure = -225;
  params_.maskOutOfRange = 1;
  ASSERT_EQ(WriteRegistryParameters(true), 0);
  const std::optional<qlhost::Descriptor> entry = host_.registry->Get(kRegistryKey);
  ASSERT_TRUE(entry);
  const char* order[] = {"WinP", "WinS", "EPTm", "PrvM", "Tab2", "ExSt", "OffV", "Shad", "SatP", "Lite",
                         "MidT", "Dark", "Whit", "Blak", "DkLm", "LtLm", "Targ", "FrCl", "ToCl", "Soft",
                         "HsAP", "HTpP", "HsZm", "BlCl", "WhCl", "Mask", "Expr", "BlAl", "WhAl", "UTrg",
                         "Colr", "MOOR", "GRDi", "GRDm", "GRDc", "GRDu", "GRDs", "GRDp"};
  // Fatal on a mismatch, since the loop below indexes Items() by position up to the 38 keys
  // listed. MOOR is among them here, though the descriptor leaves it out.
  ASSERT_EQ(entry->Items().size(), std::size(order));
  for (size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(entry->Items()[i].key, Key(order[i])) << i;
  EXPECT_EQ(entry->Find(Key("ExSt"))->integer, -225);

  // A separate record, so -225 and 1 can only have come from the registry and not from params_.
  Parameters read{};
  InitParameters(&read);
  ASSERT_EQ(ReadRegistryParameters(&read), 0);
  EXPECT_EQ(read.exposure, -225);
  EXPECT_EQ(read.maskOutOfRange, 1);
}

} // namespace
