/*
 * Wraps one system counting semaphore for the object's whole life, from a constructor that throws
 * when creation fails to the destructor.
 */
#include "PluginsCommon/MSemaphore.h"

#include <algorithm>

MSemaphore::MSemaphore(int initial, int max) {
  // A negative max counts as 1, a negative initial as 0.
  const uint32_t maximum = max == 0 ? kMPUnboundedCount : uint32_t(std::max(max, 1));
  const OSStatus status = MPCreateSemaphore(maximum, uint32_t(std::max(initial, 0)), &semaphore);
  if (status != kMPNoErr) throw int(int16_t(status));
}

MSemaphore::~MSemaphore() { MPDeleteSemaphore(semaphore); }

void MSemaphore::Release() { MPSignalSemaphore(semaphore); }

OSStatus MSemaphore::TryAcquire(unsigned long timeout) {
  return MPWaitOnSemaphore(semaphore, MPDuration(std::min<unsigned long>(timeout, kDurationForever)));
}
