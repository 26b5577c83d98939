// Settings files of any content through the reader.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "PluginsCommon/SaveParameters.h"
#include "fuzz/FuzzSupport.h"

// Writes the input to a file named by process id, so parallel fuzzers do not collide, and closes
// it before reading so that buffered bytes arrive. Parameters start from the defaults.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/ql-fuzz-settings-" + std::to_string(::getpid());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  Parameters params = testplugin::Defaults();
  OpenSettingsFileNoUI(&params, path.c_str());
  fuzz::CheckInRange(params);
  testplugin::Reset();
  return 0;
}
