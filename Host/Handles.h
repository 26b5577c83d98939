// Host handles: movable blocks the plug-in reaches by locking. The host keeps a list of the live
// ones, so a handle it did not make (or already disposed) is refused instead of touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/HostAPI/HostAPI.h"

struct HostHandleRecord {
  std::vector<uint8_t> bytes;
  int lockCount = 0;
};

namespace qlhost {

Handle NewHostHandle(size_t size); // zeroed; null when memory is short
Handle NewHostHandleWithBytes(const std::string& bytes);
void DisposeHostHandle(Handle handle); // ignores null and unknown handles
bool IsLiveHandle(Handle handle);
// The handle's bytes, or null for an unknown handle.
std::vector<uint8_t>* HandleBytes(Handle handle);
size_t LiveHandleCount();

// The record's handle procedures; creation and locking consult the active host's faults.
HandleProcs MakeHandleProcs();

} // namespace qlhost
