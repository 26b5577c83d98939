// The state behind the host's procedures while a plug-in runs. Host procedures are plain C
// function pointers without a user argument, so they reach the session that is calling the
// plug-in through ActiveHost(), set for the length of each selector call. The apply pass's
// workers call the channel ports and buffer suites too: what those touch is atomic or locked.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "Host/Registry.h"
#include "Platform/HostAPI/HostAPI.h"

struct HostReadDescriptor;
struct HostWriteDescriptor;

namespace qlhost {

// Faults a test can make the host show. Counts are of calls during the session; -1 never fails.
struct FaultInjection {
  bool noBasicSuite = false;     // sSPBasic is null
  std::string missingSuite;      // acquiring this suite name answers an error
  int stopAfterChannelReads = -1; // channel reads after this many answer STOP
  int abortAfterTiles = -1;      // abortProc answers true from its (N+1)-th call (once per tile)
  int failBufferAfter = -1;      // buffer allocations after this many answer null
  int failHandleNewAfter = -1;   // handle creations after this many answer null
  int failHandleLockAfter = -1;  // handle locks after this many answer null
};

struct SuiteCount {
  int acquired = 0;
  int released = 0;
  int Outstanding() const { return acquired - released; }
};

// Buffer suite blocks; the plug-in's workers may allocate, so it is locked.
class BufferTracker {
public:
  void* Allocate(size_t size); // zeroed; null when memory is short
  bool Dispose(void* block);   // false for a block this tracker did not hand out
  std::optional<size_t> SizeOf(void* block) const;
  size_t LiveCount() const;
  void DisposeAll();
  ~BufferTracker() { DisposeAll(); }

private:
  mutable std::mutex mutex_;
  std::map<void*, size_t> blocks_;
};

// A scripting read that asked for an item as another type than the item holds.
struct ScriptReadMismatch {
  DescriptorKeyID key = 0;
  ItemKind asked = ItemKind::Integer, held = ItemKind::Integer;
};

struct HostContext {
  HostContext();
  ~HostContext();

  FaultInjection faults;
  std::map<std::string, SuiteCount> suiteCounts;
  std::atomic<int> channelReads = 0;
  int abortChecks = 0;
  std::atomic<int> bufferAllocations = 0;
  int handleCreations = 0;
  int handleLocks = 0;

  BufferTracker buffers;
  std::unique_ptr<Registry> registry;
  std::set<ActionDescriptorRecord*> actionDescriptors; // made through the suite, not yet freed
  std::map<HostReadDescriptor*, std::unique_ptr<HostReadDescriptor>> readTokens;
  std::map<HostWriteDescriptor*, std::unique_ptr<HostWriteDescriptor>> writeTokens;
  Handle writtenDescriptor = nullptr; // the last handle a write token was closed into
  std::optional<ScriptReadMismatch> scriptReadMismatch; // the first of the session

  std::function<bool()> abortRequested;                 // e.g. Ctrl-C
  std::function<void(int32_t done, int32_t total)> progress;
  std::function<OSErr(ColorServicesInfo& info)> colorPicker; // scripted answer; empty: the dialog
  std::function<OSErr()> advanceState;                       // the session's advance-state road
  std::optional<uint32_t> seed;
  intptr_t watchSuspension = 0;
  int32_t lastProgressDone = 0, lastProgressTotal = 0;

  bool Interrupted() const { return abortRequested && abortRequested(); }
};

HostContext* ActiveHost();

// Makes `context` the active host for its lifetime, restoring the previous one afterwards.
class ActiveHostScope {
public:
  explicit ActiveHostScope(HostContext* context);
  ~ActiveHostScope();
  ActiveHostScope(const ActiveHostScope&) = delete;
  ActiveHostScope& operator=(const ActiveHostScope&) = delete;

private:
  HostContext* previous_;
};

// True when a counted call is past its fault limit (limit -1: never); counts the call.
bool CountAndFail(int& counter, int limit);
bool CountAndFail(std::atomic<int>& counter, int limit);

} // namespace qlhost
