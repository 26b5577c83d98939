// A buffer suite over calloc that can run dry, for the Silvermote tests that build work arrays.
#pragma once

#include <cstdlib>
#include <cstring>

#include "Platform/HostAPI/HostAPI.h"

namespace silvermote_test {

struct MallocHost {
  static inline int failAfter = -1; // allocations after this many answer null
  static inline int allocations = 0;
  static void* New(size_t*, size_t size) {
    if (failAfter >= 0 && allocations >= failAfter) return nullptr;
    ++allocations;
    return std::calloc(1, size);
  }
  static void Dispose(void** block) {
    std::free(*block);
    *block = nullptr;
  }
  static size_t GetSize(void*) { return 0; }
  static SPErr Acquire(const char* name, int32_t, const void** suite) {
    if (std::strcmp(name, kPSBufferSuite) != 0) return -1;
    static const PSBufferSuite1 buffers{New, Dispose, GetSize};
    *suite = &buffers;
    return 0;
  }
  static SPErr Release(const char*, int32_t) { return 0; }
};

} // namespace silvermote_test
