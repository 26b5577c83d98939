/*
 * Hands one job at a time to a fixed set of helper threads and collects their end. Begin publishes
 * the job under the mutex with a new generation number; a helper that sees the number change calls
 * the job outside the lock and then counts itself out. Finish waits for that count to reach zero,
 * drops the job and rethrows the first failure recorded.
 */
#include "Plugins/Silvermote/Source/GrainTeam.h"

#include <exception>
#include <system_error>
#include <utility>

namespace silvermote {

GrainTeam::GrainTeam(int32_t size) {
  for (int32_t member = 1; member < size; ++member) {
    try {
      helpers_.emplace_back([this, member] { Serve(member); });
    } catch (const std::system_error&) {
      break; // the members made so far do the work
    }
  }
}

GrainTeam::~GrainTeam() {
  {
    // A job's members may wait for one another: each must take its part before any stops.
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return running_ == 0; });
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void GrainTeam::Begin(std::function<void(int32_t)> job) {
  {
    std::lock_guard lock(mutex_);
    job_ = std::move(job);
    // All helpers are counted before any can wake, so a Finish called at once still waits for late
    // ones.
    running_ = int32_t(helpers_.size());
    failure_ = nullptr;
    ++generation_;
  }
  wake_.notify_all();
}

void GrainTeam::Finish() {
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [this] { return running_ == 0; });
  job_ = nullptr;
  if (std::exception_ptr failure = std::exchange(failure_, nullptr)) std::rethrow_exception(failure);
}

void GrainTeam::Run(std::function<void(int32_t)> job) {
  Begin(std::move(job));
  std::exception_ptr own;
  try {
    job_(0);
  } catch (...) {
    // Held back until Finish, because helpers may still be executing the job.
    own = std::current_exception();
  }
  if (!own) {
    Finish();
    return;
  }
  try {
    Finish();
  } catch (...) {
  }
  std::rethrow_exception(own);
}

void GrainTeam::Serve(int32_t member) {
  uint64_t seen = 0;
  for (;;) {
    const std::function<void(int32_t)>* job = nullptr; // job_ stays as it is until Finish
    {
      std::unique_lock lock(mutex_);
      // Comparing generations catches a job begun before this helper reached the wait.
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      job = &job_;
    }
    std::exception_ptr failure;
    try {
      (*job)(member);
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    if (failure && !failure_) failure_ = failure;
    if (--running_ == 0) ended_.notify_one();
  }
}

} // namespace silvermote
