/*
 * Runs queued lanes on whichever threads call Work, with the queue, each group's open count and
 * the number of working transformers guarded by one mutex.
 */
#include "Plugins/Sharpness/Source/LaneHub.h"

void LaneHub::Done() {
  {
    std::lock_guard lock(mutex_);
    --working_;
  }
  changed_.notify_all();
}

void LaneHub::Help() {
  // The count starts at the number of transformers, so one that never called Done would keep Help
  // waiting.
  Work([&] { return working_ <= 0; });
}

void LaneHub::Keep(Group& group, std::exception_ptr failure) {
  std::lock_guard lock(mutex_);
  if (!group.failure) group.failure = failure;
}

void LaneHub::Work(const std::function<bool()>& over) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (over()) return;
    if (tasks_.empty()) {
      changed_.wait(lock);
      continue;
    }
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    // The lock is released while the lane runs, so other threads can take tasks meanwhile.
    lock.unlock();
    std::exception_ptr failure;
    try {
      task.run();
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure && !task.group->failure) task.group->failure = failure;
    // The last lane of a group wakes the transformer waiting for it.
    if (--task.group->left == 0) changed_.notify_all();
  }
}
