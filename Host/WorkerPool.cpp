/*
 * Spreads the calls of one job over waiting threads and the caller. Run publishes the job under
 * mutex_ and raises job_; the threads it wakes and the caller then draw indices from next_ in
 * Work, which drops the lock while a task runs. Run returns once next_ has reached count_ and
 * running_ is back to zero.
 */
#include "Host/WorkerPool.h"

#include <algorithm>
#include <system_error>

#include "Platform/MP/MP.h"

namespace qlhost {
namespace {

thread_local bool tInsideTask = false;

} // namespace

WorkerPool& WorkerPool::Shared() {
  static WorkerPool pool(std::max<uint32_t>(MPProcessors(), 1) - 1);
  return pool;
}

WorkerPool::WorkerPool(size_t threads) {
  threads_.reserve(threads);
  try {
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Serve(); });
  } catch (const std::system_error&) {
    // No more threads: the ones started (or the caller alone) do the work.
  }
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool WorkerPool::Work(std::unique_lock<std::mutex>& lock) {
  bool last = false;
  while (next_ < count_) {
    const size_t index = next_++;
    ++running_;
    lock.unlock();
    tInsideTask = true;
    (*task_)(index);
    tInsideTask = false;
    lock.lock();
    last = --running_ == 0 && next_ == count_;
  }
  return last;
}

void WorkerPool::Serve() {
  std::unique_lock lock(mutex_);
  unsigned long seen = 0; // not job_: a thread that starts late must still see the first job
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || job_ != seen; });
    if (stop_) return;
    seen = job_;
    if (Work(lock)) finished_.notify_all();
  }
}

void WorkerPool::Run(size_t count, const std::function<void(size_t)>& task) {
  if (count == 0) return;
  // A nested Run must not wait for turn_: the outer Run holds it until this very task ends.
  if (tInsideTask || threads_.empty() || count == 1) {
    for (size_t i = 0; i < count; ++i) task(i);
    return;
  }
  const std::lock_guard turn(turn_);
  std::unique_lock lock(mutex_);
  task_ = &task;
  count_ = count;
  next_ = 0;
  ++job_;
  // The caller takes a share, so 3 tasks on 8 threads wake 2.
  if (count - 1 >= threads_.size())
    wake_.notify_all();
  else
    for (size_t i = 1; i < count; ++i) wake_.notify_one();
  Work(lock);
  finished_.wait(lock, [&] { return running_ == 0 && next_ == count_; });
  task_ = nullptr;
  // With both at zero, a thread that wakes late takes nothing.
  count_ = next_ = 0;
}

} // namespace qlhost
