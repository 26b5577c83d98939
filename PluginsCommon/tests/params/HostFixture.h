// The real host's procedures and suites around the framework's globals, without a whole session:
// for the descriptor and registry code, which a test drives one call at a time.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "Host/DescriptorProcs.h"
#include "Host/Handles.h"
#include "Host/HostContext.h"
#include "Host/Registry.h"
#include "Host/Suites.h"
#include "PluginsCommon/Data.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/tests/support/TestPlugin.h"

// Points the framework's globals at members of the fixture, so the descriptor and registry
// functions can be called directly. Those pointers hold from SetUp to TearDown, and a test can
// change the record, the parameters or the host's faults between two calls.
class HostFixture : public ::testing::Test {
protected:
  void SetUp() override {
    testplugin::Reset();
    static std::atomic<int> serial{0};
    registryDir_ = std::filesystem::temp_directory_path() /
                   ("ql-params-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    host_.registry = std::make_unique<qlhost::Registry>(registryDir_);
    descriptorParams_.readDescriptorProcs = &readProcs_;
    descriptorParams_.writeDescriptorProcs = &writeProcs_;
    record_.handleProcs = &handleProcs_;
    record_.descriptorParameters = &descriptorParams_;
    record_.sSPBasic = qlhost::BasicSuite();
    gFilterRecord = &record_;
    params_ = testplugin::Defaults();
    gParams = &params_;
    data_ = Data{};
    data_.showDialog = 1;
    gData = &data_;
  }
  void TearDown() override {
    // The fixture owns whatever descriptor handle is left, be it a replayed one that was not
    // consumed or one recorded by the code under test.
    qlhost::DisposeHostHandle(descriptorParams_.descriptor);
    // The members die with the fixture, so the globals must not keep pointing at them.
    gFilterRecord = nullptr;
    gParams = nullptr;
    gData = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(registryDir_, ignored);
  }

  void Replay(const qlhost::Descriptor& descriptor, int16_t playInfo = plugInDialogDontDisplay) {
    // Frees the previous handle first, since its only pointer is overwritten next.
    qlhost::DisposeHostHandle(descriptorParams_.descriptor);
    descriptorParams_.descriptor = qlhost::NewDescriptorHandle(descriptor);
    descriptorParams_.playInfo = playInfo;
  }
  // Gives an empty descriptor when nothing was recorded, so a lookup in it finds nothing and needs
  // no further check.
  qlhost::Descriptor Recorded() const {
    return qlhost::DescriptorOfHandle(descriptorParams_.descriptor).value_or(qlhost::Descriptor{});
  }
  std::optional<qlhost::Descriptor> StoredEntry() const { return host_.registry->Get(testplugin::kRegistryKey); }
  void Store(const qlhost::Descriptor& entry) { host_.registry->Register(testplugin::kRegistryKey, entry, true); }

  qlhost::HostContext host_;
  // Declared after host_ so that it is built later and destroyed earlier; the active host pointer
  // thus stays valid throughout.
  qlhost::ActiveHostScope scope_{&host_};
  std::filesystem::path registryDir_;
  HandleProcs handleProcs_ = qlhost::MakeHandleProcs();
  ReadDescriptorProcs readProcs_ = qlhost::MakeReadDescriptorProcs();
  WriteDescriptorProcs writeProcs_ = qlhost::MakeWriteDescriptorProcs();
  PIDescriptorParameters descriptorParams_;
  FilterRecord record_;
  Parameters params_{};
  Data data_{};
};
