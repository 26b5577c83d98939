// The threads of a Silvermote apply pass: made once per pass, they take part in every strip's
// synthesis and moves together, so that members can wait for one another within a job.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace silvermote {

class GrainTeam {
public:
  // Up to `size` members, the calling thread among them; fewer when the system gives no more threads.
  explicit GrainTeam(int32_t size);
  ~GrainTeam();
  GrainTeam(const GrainTeam&) = delete;
  GrainTeam& operator=(const GrainTeam&) = delete;

  int32_t Size() const { return int32_t(helpers_.size()) + 1; }
  // Runs job(0) on the calling thread and job(1) .. job(Size() - 1) on the helpers, all at the same
  // time, and returns once every one has ended. What a job throws is thrown here once all have ended.
  void Run(std::function<void(int32_t)> job);
  // Starts job(1) .. job(Size() - 1) on the helpers and returns at once, the job kept until Finish.
  // The helpers' part of the job begun before must have finished.
  void Begin(std::function<void(int32_t)> job);
  // Waits until the helpers have ended the job begun last (at once when none runs); throws what one
  // of them threw.
  void Finish();

private:
  void Serve(int32_t member);

  std::mutex mutex_;
  std::condition_variable wake_, ended_;
  std::function<void(int32_t)> job_;
  uint64_t generation_ = 0;
  int32_t running_ = 0;
  bool stop_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> helpers_;
};

} // namespace silvermote
