/*
 * Asks the host for a seed and falls back to the processor clock when the record, its procs or the
 * callback is null, or the call fails.
 */
#include "PluginsCommon/Tonal/FilterSeed.h"

#include <ctime>

#include "PluginsCommon/PluginGlobals.h"

namespace tonal {

unsigned FilterStartSeed() {
  const PropertyProcs* procs = gFilterRecord ? gFilterRecord->propertyProcs : nullptr;
  intptr_t seed = 0;
  if (procs && procs->getPropertyProc &&
      procs->getPropertyProc(gFilterRecord->hostSig, propRandomSeed, 0, &seed, nullptr) == noErr)
    return unsigned(seed);
  return unsigned(std::clock());
}

} // namespace tonal
