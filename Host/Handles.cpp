/*
 * Makes, looks up and frees host handles, and supplies the procedures through which a plug-in
 * reaches them. Each handle is entered in a set of live pointers when made and leaves it when
 * disposed; the procedures consult that set before touching a record. Creation and locking through
 * the procedures can also fail on purpose, as the active host's fault limits say.
 */
#include "Host/Handles.h"

#include <mutex>
#include <new>
#include <set>

#include "Host/HostContext.h"

namespace qlhost {
namespace {

// Handles larger than this are refused like a failed allocation.
constexpr size_t kMaxHandleBytes = size_t(1) << 31;

// Guards the set alone, not a record's bytes or lock count.
std::mutex gHandlesMutex;
std::set<Handle>& LiveHandles() {
  static std::set<Handle> handles;
  return handles;
}

// The member pointers pick which counter goes with which limit. Without an active host nothing is
// counted and nothing fails.
bool InjectedFault(int HostContext::*counter, int FaultInjection::*limit) {
  HostContext* host = ActiveHost();
  return host && CountAndFail(host->*counter, host->faults.*limit);
}

Handle NewProc(int32_t size) {
  if (size < 0 || InjectedFault(&HostContext::handleCreations, &FaultInjection::failHandleNewAfter))
    return nullptr;
  return NewHostHandle(size_t(size));
}

int32_t GetSizeProc(Handle handle) {
  std::vector<uint8_t>* bytes = HandleBytes(handle);
  return bytes ? int32_t(bytes->size()) : 0;
}

// Growth adds zero bytes and keeps the old ones; if memory runs out, the block stays as it was.
OSErr SetSizeProc(Handle handle, int32_t size) {
  std::vector<uint8_t>* bytes = HandleBytes(handle);
  if (!bytes || size < 0) return filterBadParameters;
  if (handle->lockCount > 0) return memFullErr; // a locked block cannot move
  try {
    bytes->resize(size_t(size), 0);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  return noErr;
}

// Locks nest: two locks need two unlocks before the block can be resized. A dead handle is refused
// before the call is counted.
void* LockProc(Handle handle, Boolean /*moveHigh*/) {
  if (!IsLiveHandle(handle) || InjectedFault(&HostContext::handleLocks, &FaultInjection::failHandleLockAfter))
    return nullptr;
  ++handle->lockCount;
  // A zero-sized block still answers a valid address.
  return handle->bytes.empty() ? static_cast<void*>(handle) : handle->bytes.data();
}

void UnlockProc(Handle handle) {
  if (IsLiveHandle(handle) && handle->lockCount > 0) --handle->lockCount;
}

} // namespace

// Fault limits are not consulted here, only in NewProc, so handles the host makes for itself do
// not use up the count.
Handle NewHostHandle(size_t size) {
  if (size > kMaxHandleBytes) return nullptr;
  try {
    Handle handle = new HostHandleRecord;
    handle->bytes.assign(size, 0);
    std::lock_guard lock(gHandlesMutex);
    LiveHandles().insert(handle);
    return handle;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

Handle NewHostHandleWithBytes(const std::string& bytes) {
  Handle handle = NewHostHandle(bytes.size());
  if (handle) handle->bytes.assign(bytes.begin(), bytes.end());
  return handle;
}

void DisposeHostHandle(Handle handle) {
  {
    std::lock_guard lock(gHandlesMutex);
    // Erasing decides who frees: of two disposals of one handle, only the one that finds it in the
    // set goes on to delete. The lock count is not considered.
    if (!LiveHandles().erase(handle)) return;
  }
  delete handle;
}

// Compares the pointer value without reading through it, so a stale pointer can be asked about.
// Takes the mutex, so it must not be called with it held.
bool IsLiveHandle(Handle handle) {
  std::lock_guard lock(gHandlesMutex);
  return handle && LiveHandles().count(handle);
}

std::vector<uint8_t>* HandleBytes(Handle handle) { return IsLiveHandle(handle) ? &handle->bytes : nullptr; }

size_t LiveHandleCount() {
  std::lock_guard lock(gHandlesMutex);
  return LiveHandles().size();
}

HandleProcs MakeHandleProcs() {
  HandleProcs procs;
  procs.newProc = NewProc;
  procs.disposeProc = DisposeHostHandle;
  procs.getSizeProc = GetSizeProc;
  procs.setSizeProc = SetSizeProc;
  procs.lockProc = LockProc;
  procs.unlockProc = UnlockProc;
  return procs;
}

} // namespace qlhost
