/*
 * Keeps the state host procedures share during a plug-in call: which context is active, the
 * buffers handed out and the fault counters. An ActiveHostScope publishes the context, procedures
 * find it through ActiveHost(), and CountAndFail() tells them whether to fail a call.
 */
#include "Host/HostContext.h"

#include <cstdlib>
#include <new>

#include "Host/DescriptorProcs.h"

namespace qlhost {
namespace {

// Set on the host's thread; workers read it during a selector call the host is inside.
std::atomic<HostContext*> gActiveHost = nullptr;

// Refuses absurd requests before the allocator sees them (a sanitizer build aborts on those).
constexpr size_t kMaxBufferBytes = size_t(1) << 36;

} // namespace

void* BufferTracker::Allocate(size_t size) {
  if (size > kMaxBufferBytes) return nullptr;
  // A request for 0 bytes still gets a real address, one byte long, but is recorded with size 0.
  void* block = std::calloc(size ? size : 1, 1);
  if (!block) return nullptr;
  std::lock_guard lock(mutex_);
  blocks_[block] = size;
  return block;
}

bool BufferTracker::Dispose(void* block) {
  std::lock_guard lock(mutex_);
  auto it = blocks_.find(block);
  if (it == blocks_.end()) return false;
  // Erased and freed under one lock: a freed address may come straight back from another
  // Allocate(), whose new entry must not be the one removed.
  blocks_.erase(it);
  std::free(block);
  return true;
}

std::optional<size_t> BufferTracker::SizeOf(void* block) const {
  std::lock_guard lock(mutex_);
  auto it = blocks_.find(block);
  if (it == blocks_.end()) return std::nullopt;
  return it->second;
}

size_t BufferTracker::LiveCount() const {
  std::lock_guard lock(mutex_);
  return blocks_.size();
}

void BufferTracker::DisposeAll() {
  std::lock_guard lock(mutex_);
  for (auto& [block, size] : blocks_) std::free(block);
  blocks_.clear();
}

// Defined here because the token types, only declared in the header, must be complete where their
// unique_ptrs can be destroyed.
HostContext::HostContext() = default;

HostContext::~HostContext() {
  for (ActionDescriptorRecord* record : actionDescriptors) delete record;
}

HostContext* ActiveHost() { return gActiveHost; }

// Scopes may nest but must end in reverse order, as each puts back what it found.
ActiveHostScope::ActiveHostScope(HostContext* context) : previous_(gActiveHost.exchange(context)) {}
ActiveHostScope::~ActiveHostScope() { gActiveHost = previous_; }

bool CountAndFail(int& counter, int limit) {
  // With limit 2, the calls that find 0 and 1 pass; the third and later ones fail.
  bool fail = limit >= 0 && counter >= limit;
  ++counter;
  return fail;
}

bool CountAndFail(std::atomic<int>& counter, int limit) {
  // fetch_add gives each concurrent call its own number, so exactly `limit` calls pass.
  const int before = counter.fetch_add(1, std::memory_order_relaxed);
  return limit >= 0 && before >= limit;
}

} // namespace qlhost
