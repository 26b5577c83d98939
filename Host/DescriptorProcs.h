// The scripting descriptor procedures of the filter record. A descriptor handle holds the
// descriptor as JSON text (the Descriptor.h format).
//
// Reading: open with the zero-terminated array of keys the plug-in expects; getKey walks the items
// in order; a get reads the item getKey last answered and must match its type (integer, boolean,
// enumerated) or answers errAECoercionFail, noting the first such read in the host's
// scriptReadMismatch; close answers errAEParamMissed when a key of the array was never answered by
// getKey, else 0. Writing: puts replace an item of the same key; close hands
// back a new descriptor handle.
#pragma once

#include <optional>
#include <vector>

#include "Host/Descriptor.h"
#include "Platform/HostAPI/HostAPI.h"

struct HostReadDescriptor {
  qlhost::Descriptor descriptor;
  std::vector<DescriptorKeyID> unread; // announced keys getKey has not answered yet
  size_t next = 0;
  const qlhost::DescriptorItem* current = nullptr;
};

struct HostWriteDescriptor {
  qlhost::Descriptor descriptor;
};

namespace qlhost {

Handle NewDescriptorHandle(const Descriptor& descriptor); // null when memory is short
std::optional<Descriptor> DescriptorOfHandle(Handle handle);

ReadDescriptorProcs MakeReadDescriptorProcs();
WriteDescriptorProcs MakeWriteDescriptorProcs();

} // namespace qlhost
