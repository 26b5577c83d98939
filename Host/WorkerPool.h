// Threads that stay for the life of the process, for the image files' row work: unpacking file
// rows into planes and packing them back, decoding strips. Starting a thread costs about as much
// as converting 50 KiB of samples, and a large image asks for such work a few hundred times.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qlhost {

class WorkerPool {
public:
  // The process's pool, started on first use with one thread fewer than MPProcessors() (the
  // caller is the last worker).
  static WorkerPool& Shared();

  explicit WorkerPool(size_t threads);
  ~WorkerPool(); // waits for the threads; no Run may be in progress
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Threads that may run tasks beside the caller.
  size_t Threads() const { return threads_.size(); }

  // Runs task(i) once for every i in [0, count), on the pool's threads and the calling one, and
  // returns when all are done. `task` must not throw. One Run at a time: another caller waits its
  // turn, and a Run from inside a task runs its tasks on that thread.
  void Run(size_t count, const std::function<void(size_t)>& task);

private:
  void Serve();
  // Takes and runs tasks of the current job until none is left; true when this one ran the last.
  bool Work(std::unique_lock<std::mutex>& lock);

  std::mutex turn_; // one Run at a time
  std::mutex mutex_;
  std::condition_variable wake_;     // a job or the stop for the workers
  std::condition_variable finished_; // the job's last task ended
  const std::function<void(size_t)>* task_ = nullptr;
  size_t count_ = 0, next_ = 0, running_ = 0;
  unsigned long job_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

} // namespace qlhost
