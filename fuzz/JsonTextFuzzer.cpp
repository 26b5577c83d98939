// The JSON texts qlhost reads from files of any content: an action file (--action) and a registry
// entry. Whatever is read must survive being written and read again unchanged, and reach the
// plug-in's parameters only in range, through the scripting read and the registry read alike.
#include <cstdlib>
#include <string>

#include "Host/Registry.h"
#include "PluginsCommon/RegistryParameters.h"
#include "PluginsCommon/ScriptParameters.h"
#include "fuzz/FuzzSupport.h"

namespace {

void CheckRoundTrip(const qlhost::Descriptor& read) {
  if (qlhost::Descriptor::FromText(read.ToText()) != read) std::abort();
}

void ReplayAsAction(const qlhost::Descriptor& action) {
  fuzz::Host host;
  host.descriptorParams.playInfo = 0;
  host.descriptorParams.descriptor = qlhost::NewDescriptorHandle(action);
  Boolean show = 0;
  ReadScriptParameters(&show);
  fuzz::CheckInRange(host.params);
  testplugin::Reset();
}

void ReadAsLastUsed(const qlhost::Descriptor& entry) {
  fuzz::Host host;
  host.context.registry->Register(testplugin::kRegistryKey, entry, false); // in memory only
  ReadRegistryParameters(gParams);
  fuzz::CheckInRange(host.params);
  if (!host.context.actionDescriptors.empty()) std::abort();
  testplugin::Reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const qlhost::Descriptor action = qlhost::Descriptor::FromText(text);
    CheckRoundTrip(action);
    ReplayAsAction(action);
  } catch (const qlhost::DescriptorError&) {
  }
  try {
    const qlhost::Descriptor entry = qlhost::DescriptorOfRegistryEntry(text, testplugin::kRegistryKey);
    CheckRoundTrip(entry);
    ReadAsLastUsed(entry);
  } catch (const qlhost::DescriptorError&) {
  }
  return 0;
}
