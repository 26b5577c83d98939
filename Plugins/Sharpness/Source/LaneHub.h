// The lanes of one band's stages, shared by all of the band's transformers. The transformers deal
// the channels among themselves, so on more workers than channels some have none: those run the
// lanes the others hand out, until every transformer is done with the band. A transformer that
// hands out the lanes of a stage runs lanes too while it waits for them.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

class LaneHub {
public:
  // `transformers`: how many will call Done.
  explicit LaneHub(int32_t transformers) : working_(transformers) {}

  // Runs body(begin, end) over [0, count) cut into `lanes` runs of whole `grain`s and returns once
  // every run has ended, throwing what one threw. Each run writes elements of its own only, so the
  // result does not depend on the cut nor on which thread runs which.
  template <class Body>
  void Run(int32_t lanes, int32_t count, int32_t grain, const Body& body) {
    const int32_t grains = (count + grain - 1) / std::max(grain, 1);
    lanes = std::clamp(std::min(lanes, grains), 1, 256);
    const auto lane = [&](int32_t k) {
      const int32_t begin = std::min(count, grains * k / lanes * grain);
      const int32_t end = std::min(count, grains * (k + 1) / lanes * grain);
      if (begin < end) body(begin, end);
    };
    if (lanes == 1) {
      lane(0);
      return;
    }
    Group group;
    group.left = lanes - 1;
    {
      std::lock_guard lock(mutex_);
      for (int32_t k = 1; k < lanes; ++k) tasks_.push_back({[&lane, k] { lane(k); }, &group});
    }
    changed_.notify_all();
    try {
      lane(0);
    } catch (...) {
      Keep(group, std::current_exception());
    }
    Work([&] { return group.left == 0; });
    if (group.failure) std::rethrow_exception(group.failure);
  }

  // This transformer hands out no more lanes for the band.
  void Done();
  // Runs handed-out lanes until every transformer is done with the band.
  void Help();

private:
  struct Group {
    int32_t left = 0; // lanes handed out and not yet ended, under the lock
    std::exception_ptr failure;
  };
  struct Task {
    std::function<void()> run;
    Group* group;
  };

  // Runs tasks, or waits for them, until `over()` holds (asked under the lock).
  void Work(const std::function<bool()>& over);
  void Keep(Group& group, std::exception_ptr failure);

  std::mutex mutex_;
  std::condition_variable changed_; // a task came, a group ended or a transformer was done
  std::deque<Task> tasks_;
  int32_t working_;
};
