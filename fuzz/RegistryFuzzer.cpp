// Registry entries of any content through ReadRegistryParameters.
#include "PluginsCommon/RegistryParameters.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  fuzz::Host host;
  // Kept in memory only: a fuzz run writes no registry files.
  host.context.registry->Register(testplugin::kRegistryKey, fuzz::DescriptorFromBytes(in), false);
  ReadRegistryParameters(gParams);
  fuzz::CheckInRange(host.params);
  if (!host.context.actionDescriptors.empty()) std::abort(); // every descriptor made was freed
  testplugin::Reset();
  return 0;
}
