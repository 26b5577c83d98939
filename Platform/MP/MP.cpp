/*
 * Blocking waits and worker threads are built here on pthreads, mutexes and condition variables.
 * Work and results travel as three-pointer messages through an MPQueue, first in, first out; plain
 * counts go through an MPSemaphore, whose atomic lets a wait succeed without locking. MPCreateTask
 * hands an MPTask to a new thread running TaskMain, which calls the entry and then posts its
 * answer to the task's queue, if it has one. The MPTask stays allocated until MPJoinTask, so a
 * handle is joined once and not used afterwards.
 */
#include "Platform/MP/MP.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <string>

namespace {

constexpr int kSpinRounds = 128;

// Waits on `cv` until `ready()` or the timeout; the lock is held on return.
template <class Ready>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, MPDuration timeoutMs,
             Ready ready) {
  // A timed wait of kDurationForever would end after about 24.8 days (2147483647 ms), so that
  // value and anything above it takes the untimed wait, which returns only once ready() is true.
  if (timeoutMs >= kDurationForever) {
    cv.wait(lock, ready);
    return true;
  }
  return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

} // namespace

struct MPQueue {
  struct Message {
    void* p1;
    void* p2;
    void* p3;
  };
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<Message> messages;
};

// Signals count up under the mutex; waits take a count without it when one is there, so a signal
// that arrives during the short spin is taken without a sleep.
struct MPSemaphore {
  std::mutex mutex;
  std::condition_variable signalled;
  std::atomic<uint32_t> count;
  uint32_t maximum;

  bool TryTake() {
    uint32_t c = count.load(std::memory_order_relaxed);
    // A failed exchange reloads c, so the loop retries with the current count and gives up only
    // when it sees 0; the count can't wrap below zero.
    while (c > 0)
      if (count.compare_exchange_weak(c, c - 1, std::memory_order_acquire, std::memory_order_relaxed))
        return true;
    return false;
  }
};

struct MPTask {
  pthread_t thread{};
  MPTaskEntry entry;
  void* parameter;
  MPQueueID notifyQueue;
  void* terminationParam1;
  void* terminationParam2;
};

OSStatus MPCreateQueue(MPQueueID* queue) {
  if (!queue) return kMPParamErr;
  *queue = new (std::nothrow) MPQueue;
  return *queue ? kMPNoErr : kMPInsufficientResourcesErr;
}

OSStatus MPDeleteQueue(MPQueueID queue) {
  if (!queue) return kMPParamErr;
  delete queue;
  return kMPNoErr;
}

OSStatus MPNotifyQueue(MPQueueID queue, void* param1, void* param2, void* param3) {
  if (!queue) return kMPParamErr;
  {
    std::lock_guard lock(queue->mutex);
    queue->messages.push_back({param1, param2, param3});
  }
  queue->arrived.notify_one();
  return kMPNoErr;
}

OSStatus MPWaitOnQueue(MPQueueID queue, void** param1, void** param2, void** param3,
                       MPDuration timeoutMs) {
  if (!queue) return kMPParamErr;
  std::unique_lock lock(queue->mutex);
  // The lock is held from the successful test through the pop, so two waiters can't take the same
  // message.
  if (!WaitFor(queue->arrived, lock, timeoutMs, [&] { return !queue->messages.empty(); }))
    return kMPTimeoutErr;
  const MPQueue::Message message = queue->messages.front();
  queue->messages.pop_front();
  if (param1) *param1 = message.p1;
  if (param2) *param2 = message.p2;
  if (param3) *param3 = message.p3;
  return kMPNoErr;
}

OSStatus MPCreateSemaphore(uint32_t maximum, uint32_t initial, MPSemaphoreID* semaphore) {
  if (!semaphore || maximum == 0 || initial > maximum) return kMPParamErr;
  *semaphore = new (std::nothrow) MPSemaphore;
  if (!*semaphore) return kMPInsufficientResourcesErr;
  (*semaphore)->count.store(initial, std::memory_order_relaxed);
  (*semaphore)->maximum = maximum;
  return kMPNoErr;
}

OSStatus MPDeleteSemaphore(MPSemaphoreID semaphore) {
  if (!semaphore) return kMPParamErr;
  delete semaphore;
  return kMPNoErr;
}

OSStatus MPSignalSemaphore(MPSemaphoreID semaphore) {
  if (!semaphore) return kMPParamErr;
  {
    // The mutex closes the gap between a waiter's failed test and its sleep; a signal raised in
    // that gap without it would be missed. It also makes the limit hold: other signallers are shut
    // out between the check and the add, and waits only lower the count.
    std::lock_guard lock(semaphore->mutex);
    if (semaphore->count.load(std::memory_order_relaxed) >= semaphore->maximum)
      return kMPInsufficientResourcesErr;
    semaphore->count.fetch_add(1, std::memory_order_release);
  }
  semaphore->signalled.notify_one();
  return kMPNoErr;
}

OSStatus MPWaitOnSemaphore(MPSemaphoreID semaphore, MPDuration timeoutMs) {
  if (!semaphore) return kMPParamErr;
  // A count already there is taken even with a timeout of 0, which makes such a call a poll.
  if (semaphore->TryTake()) return kMPNoErr;
  if (timeoutMs == 0) return kMPTimeoutErr;
  // A signal that is a few hundred cycles away is caught awake; anything longer sleeps, so that a
  // waiting worker costs no processor time (yielding in a loop burned a core per waiter).
  for (int i = 0; i < kSpinRounds; ++i) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
    if (semaphore->TryTake()) return kMPNoErr;
  }
  // The deadline runs from here, so time spent getting the mutex counts against the timeout, while
  // the spin before it doesn't.
  const auto start = std::chrono::steady_clock::now();
  std::unique_lock lock(semaphore->mutex);
  // Testing also takes the count, so a true result must end the wait.
  const auto ready = [&] { return semaphore->TryTake(); };
  if (timeoutMs >= kDurationForever) {
    semaphore->signalled.wait(lock, ready);
    return kMPNoErr;
  }
  return semaphore->signalled.wait_until(lock, start + std::chrono::milliseconds(timeoutMs), ready)
             ? kMPNoErr
             : kMPTimeoutErr;
}

namespace {

void* TaskMain(void* raw) {
  MPTask* task = static_cast<MPTask*>(raw);
  const intptr_t answer = task->entry(task->parameter);
  // The answer is posted before the thread ends, so whoever receives the message still has to join
  // the task.
  if (task->notifyQueue)
    MPNotifyQueue(task->notifyQueue, task->terminationParam1, task->terminationParam2,
                  reinterpret_cast<void*>(answer));
  return nullptr;
}

} // namespace

OSStatus MPCreateTask(MPTaskEntry entry, void* parameter, size_t stackSize, MPQueueID notifyQueue,
                      void* terminationParam1, void* terminationParam2, MPTaskID* task) {
  if (!entry || !task) return kMPParamErr;
  MPTask* created = new (std::nothrow)
      MPTask{{}, entry, parameter, notifyQueue, terminationParam1, terminationParam2};
  if (!created) return kMPInsufficientResourcesErr;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // A request of 16 KB is raised to 64 KB, or to PTHREAD_STACK_MIN where that is larger.
  const size_t stack = std::max({stackSize, kMPMinimumStackSize, size_t(PTHREAD_STACK_MIN)});
  int failed = pthread_attr_setstacksize(&attributes, stack);
  // The new thread may run, or even finish, before *task is written, so the entry must not rely on
  // the caller's handle.
  if (!failed) failed = pthread_create(&created->thread, &attributes, TaskMain, created);
  pthread_attr_destroy(&attributes);
  if (failed) {
    delete created;
    *task = nullptr;
    return kMPInsufficientResourcesErr;
  }
  *task = created;
  return kMPNoErr;
}

OSStatus MPJoinTask(MPTaskID task) {
  if (!task) return kMPParamErr;
  const int failed = pthread_join(task->thread, nullptr);
  delete task;
  return failed ? kMPParamErr : kMPNoErr;
}

namespace {

uint32_t MachineProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return uint32_t(count);
  }
  return 1;
}

// A positive decimal integer, else 0 (no override).
uint32_t ParseOverride(const char* text) {
  if (!text || !*text) return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Trailing characters reject the whole text and large values are capped: "8" gives 8, "8x" and
  // "-2" give 0, "5000" gives 1024.
  if (*end != '\0' || value <= 0) return 0;
  return uint32_t(std::min<long>(value, 1024));
}

} // namespace

uint32_t MPProcessors() {
  // Read again on each call, so a changed override counts from the next call on.
  const uint32_t overridden = ParseOverride(std::getenv(kMPThreadsVariable));
  return overridden ? overridden : MachineProcessors();
}

void MPSetProcessorCount(int count) {
  if (count <= 0)
    unsetenv(kMPThreadsVariable);
  else
    setenv(kMPThreadsVariable, std::to_string(count).c_str(), 1);
}

uint64_t Microseconds() {
  using namespace std::chrono;
  return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}
