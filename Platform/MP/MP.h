// Tasks, queues, counting semaphores, the processor count and a microsecond clock: the small
// multiprocessing layer the filter framework's worker threads stand on.
//
// Processor count: MPProcessors() answers the host's override when one is set, else the number of
// CPUs this process may run on (sched_getaffinity, at least 1). The override travels in the
// environment variable QL_THREADS, because every plug-in links its own copy of this library (its
// statics are private to its .so) while the process environment is one for all copies.
// MPSetProcessorCount(n) sets QL_THREADS (0 removes it); call it on the host's main thread before
// the run that should use it, never while another thread reads the environment.
#pragma once

#include <cstddef>
#include <cstdint>

using OSStatus = int32_t;
using MPDuration = uint32_t;

enum : OSStatus {
  kMPNoErr = 0,
  kMPTimeoutErr = -29275,
  kMPDeletedErr = -29276,
  kMPInsufficientResourcesErr = -29278,
  kMPParamErr = -50,
};

// Waits with this timeout never give up.
constexpr MPDuration kDurationForever = 0x7FFFFFFF;
// Semaphores created with this maximum are unbounded.
constexpr uint32_t kMPUnboundedCount = 0x7FFFFFFF;
// Task stacks are never smaller than this, whatever the caller asks.
constexpr size_t kMPMinimumStackSize = 64 * 1024;

inline constexpr const char* kMPThreadsVariable = "QL_THREADS";

struct MPQueue;
struct MPSemaphore;
struct MPTask;
using MPQueueID = MPQueue*;
using MPSemaphoreID = MPSemaphore*;
using MPTaskID = MPTask*;

// A task's body; its answer becomes the third parameter of the termination message.
using MPTaskEntry = intptr_t (*)(void* parameter);

// Queues of three-word messages.
OSStatus MPCreateQueue(MPQueueID* queue);
OSStatus MPDeleteQueue(MPQueueID queue); // waiters wake with kMPDeletedErr
OSStatus MPNotifyQueue(MPQueueID queue, void* param1, void* param2, void* param3);
// Null out-pointers are allowed. kMPTimeoutErr when nothing arrived in time.
OSStatus MPWaitOnQueue(MPQueueID queue, void** param1, void** param2, void** param3,
                       MPDuration timeoutMs);

// Counting semaphores; maximum kMPUnboundedCount means no limit. Signalling at the maximum answers
// kMPInsufficientResourcesErr and changes nothing. A successful wait sees every write made before
// the signal it consumed (release/acquire). A wait spins only a few hundred cycles before it
// sleeps: waiting costs no processor time.
OSStatus MPCreateSemaphore(uint32_t maximum, uint32_t initial, MPSemaphoreID* semaphore);
OSStatus MPDeleteSemaphore(MPSemaphoreID semaphore);
OSStatus MPSignalSemaphore(MPSemaphoreID semaphore);
OSStatus MPWaitOnSemaphore(MPSemaphoreID semaphore, MPDuration timeoutMs);

// Starts `entry(parameter)` on a new thread with at least `stackSize` bytes of stack. When the
// entry returns, the message (terminationParam1, terminationParam2, its answer) goes to
// `notifyQueue` (when not null). Every created task must be reaped once with MPJoinTask.
OSStatus MPCreateTask(MPTaskEntry entry, void* parameter, size_t stackSize, MPQueueID notifyQueue,
                      void* terminationParam1, void* terminationParam2, MPTaskID* task);
// Waits for the task's thread to end and frees the task.
OSStatus MPJoinTask(MPTaskID task);

uint32_t MPProcessors();
void MPSetProcessorCount(int count); // 0 restores the machine's count

// Monotonic microseconds since an arbitrary origin.
uint64_t Microseconds();
