// A counting semaphore: the only hand-off between the apply pass's calling thread and its workers.
#pragma once

#include "Platform/MP/MP.h"

class MSemaphore {
public:
  // max 0 means unbounded. Throws the system's error code (an int) when it refuses.
  MSemaphore(int initial, int max);
  virtual ~MSemaphore();
  MSemaphore(const MSemaphore&) = delete;
  MSemaphore& operator=(const MSemaphore&) = delete;

  void Release();
  // kDurationForever waits without limit. Answers the system's status (kMPTimeoutErr when it ran out).
  OSStatus TryAcquire(unsigned long timeout);

private:
  MPSemaphoreID semaphore = nullptr;
};
