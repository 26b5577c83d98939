// Replayed scripting descriptors of any content through ReadScriptParameters, then recorded again.
#include "PluginsCommon/ScriptParameters.h"
#include "fuzz/FuzzSupport.h"

// The first byte picks playInfo 0, 1 or 2; the rest becomes the descriptor. Ranges are checked
// before recording, and a show flag above 1 counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ByteReader in(data, size);
  fuzz::Host host;
  host.descriptorParams.playInfo = int16_t(in.Byte() % 3);
  host.descriptorParams.descriptor = qlhost::NewDescriptorHandle(fuzz::DescriptorFromBytes(in));
  Boolean show = 0;
  ReadScriptParameters(&show);
  fuzz::CheckInRange(host.params);
  if (show > 1) std::abort();
  WriteScriptParameters();
  testplugin::Reset();
  return 0;
}
