// The threads of a Silvermote apply pass: made once per pass, they take part in every strip's
// synthesis and moves together, so that members can wait for one another within a job.
#pragma once

#include <algorithm>
#include <climits>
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

// How a team's members share out `fields` fields of `columns` columns: the fields fall into groups
// taken in turn, field j to group j % groups, each group's members filling its fields together.
struct TeamShares {
  struct Place {
    int32_t group; // -1: the member takes no part
    int32_t index; // within its group
  };
  int32_t members = 1, groups = 1, fields = 0;
  int32_t perField = 1; // members a field can use, for its width

  int32_t GroupSize(int32_t group) const { return members / groups + (group < members % groups ? 1 : 0); }
  int32_t MembersOf(int32_t field) const { return std::min(GroupSize(field % groups), perField); }
  Place PlaceOf(int32_t member) const;
};

// The grouping that finishes soonest, counting a small cost for each member that shares a field;
// no chunk narrower than kNarrowestChunk columns and no more than `mostPerField` members to a field.
inline constexpr int32_t kNarrowestChunk = 32;
TeamShares ShareTeam(int32_t members, int32_t fields, int32_t columns, int32_t mostPerField = INT32_MAX);

// How many members may share a field, from how long they slept waiting for one another: on a
// machine busy with other work a member held back stops its partners, and fewer partners then
// finish sooner. The grain does not depend on it.
class SharingLimit {
public:
  explicit SharingLimit(int32_t members) : members_(std::max(members, 1)), most_(members_) {}
  int32_t Most() const { return most_; }
  // After a strip: `sleptNs` slept in all by `sharing` members sharing fields over `wallNs`.
  void Heard(int64_t sleptNs, int32_t sharing, int64_t wallNs);

private:
  static constexpr int32_t kRetryAfter = 8; // strips
  int32_t members_, most_, quiet_ = 0;
  bool started_ = false;
};

} // namespace silvermote
