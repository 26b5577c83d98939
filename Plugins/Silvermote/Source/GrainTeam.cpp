#include "Plugins/Silvermote/Source/GrainTeam.h"

#include <algorithm>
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

TeamShares::Place TeamShares::PlaceOf(int32_t member) const {
  int32_t first = 0;
  for (int32_t g = 0; g < groups; ++g) {
    const int32_t size = GroupSize(g);
    if (member < first + size) {
      const int32_t index = member - first;
      return {index < perField ? g : -1, index};
    }
    first += size;
  }
  return {-1, 0};
}

TeamShares ShareTeam(int32_t members, int32_t fields, int32_t columns, int32_t mostPerField) {
  constexpr double kWaitCost = 0.03;
  TeamShares best;
  best.members = std::max(members, 1);
  best.fields = std::max(fields, 0);
  best.perField = std::clamp(columns / kNarrowestChunk, 1, std::max(mostPerField, 1));
  if (best.fields == 0) return best;
  double bestSpan = 0;
  for (int32_t groups = 1; groups <= std::min(best.members, best.fields); ++groups) {
    TeamShares t = best;
    t.groups = groups;
    // A group's time: its fields one after another, each shared by the members it can use, and
    // every member more that waits on its neighbours' rows costing a little.
    double span = 0;
    for (int32_t g = 0; g < groups; ++g) {
      const int32_t count = t.fields / groups + (g < t.fields % groups ? 1 : 0);
      const int32_t sharing = std::min(t.GroupSize(g), t.perField);
      span = std::max(span, double(count) / sharing * (1 + kWaitCost * (sharing - 1)));
    }
    if (groups == 1 || span <= bestSpan) best = t, bestSpan = span;
  }
  return best;
}

void SharingLimit::Heard(int64_t sleptNs, int32_t sharing, int64_t wallNs) {
  // The first strip also waits for the helpers to start.
  if (!started_) {
    started_ = true;
    return;
  }
  if (sharing <= 1 || wallNs <= 0) {
    // Nothing was shared: try sharing again now and then.
    if (most_ < members_ && ++quiet_ >= kRetryAfter) most_ = std::min(most_ * 2, members_), quiet_ = 0;
    return;
  }
  const double asleep = double(sleptNs) / (double(wallNs) * sharing);
  if (asleep > 0.2) most_ = std::max(most_ / 2, 1), quiet_ = 0;
  else if (asleep < 0.02 && most_ < members_) most_ = std::min(most_ * 2, members_);
}

} // namespace silvermote
