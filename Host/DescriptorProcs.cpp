/*
 * Implements the callbacks through which a plug-in reads and writes scripting parameters during a
 * run. Opening makes a token owned by the active host, and later calls look the token up there
 * before touching it, so without an active host each of them fails. A read token holds a parsed
 * copy of the handle's text and a cursor that getKey moves; the typed gets share one check on the
 * item under that cursor. A write token gathers puts in memory, and they become a handle only at
 * close. Closing destroys the token.
 */
#include "Host/DescriptorProcs.h"

#include <algorithm>
#include <memory>

#include "Host/Handles.h"
#include "Host/HostContext.h"

namespace qlhost {
namespace {

// Guards against an array without its terminating zero.
constexpr size_t kMaxAnnouncedKeys = 4096;

// The pointer is only compared with the map's keys, never dereferenced, so a null, closed or
// foreign token simply answers null.
HostReadDescriptor* LiveReadToken(PIReadDescriptor token) {
  HostContext* host = ActiveHost();
  return host && host->readTokens.count(token) ? token : nullptr;
}

HostWriteDescriptor* LiveWriteToken(PIWriteDescriptor token) {
  HostContext* host = ActiveHost();
  return host && host->writeTokens.count(token) ? token : nullptr;
}

// Answers null when there is no active host or the handle does not hold a readable descriptor. A
// null key array is allowed and means that close has nothing to report as missed.
PIReadDescriptor OpenRead(Handle descriptor, DescriptorKeyIDArray keys) {
  HostContext* host = ActiveHost();
  std::optional<Descriptor> parsed = DescriptorOfHandle(descriptor);
  if (!host || !parsed) return nullptr;
  auto token = std::make_unique<HostReadDescriptor>();
  token->descriptor = std::move(*parsed);
  for (size_t i = 0; keys && keys[i] != 0 && i < kMaxAnnouncedKeys; ++i) token->unread.push_back(keys[i]);
  PIReadDescriptor raw = token.get();
  host->readTokens[raw] = std::move(token);
  return raw;
}

// The result is taken before the erase, because erasing destroys the object live points to. The
// token is gone even when errAEParamMissed is answered.
OSErr CloseRead(PIReadDescriptor token) {
  HostReadDescriptor* live = LiveReadToken(token);
  if (!live) return kParamErr;
  OSErr result = live->unread.empty() ? noErr : errAEParamMissed;
  ActiveHost()->readTokens.erase(token);
  return result;
}

// Past the last item current is cleared, so a get after the end answers errAEParamMissed instead
// of the last item again.
Boolean GetKey(PIReadDescriptor token, DescriptorKeyID* key, DescriptorTypeID* type, int32_t* flags) {
  HostReadDescriptor* live = LiveReadToken(token);
  if (!live || live->next >= live->descriptor.Items().size()) {
    if (live) live->current = nullptr;
    return 0;
  }
  // The pointer goes into the token's own item list, so that list must not change while the token
  // is open.
  live->current = &live->descriptor.Items()[live->next++];
  // Every copy of the key is removed, so a key announced twice does not count as missed.
  std::erase(live->unread, live->current->key);
  if (key) *key = live->current->key;
  if (type) *type = live->current->TypeID();
  if (flags) *flags = 0;
  return 1;
}

// The item the last getKey answered, when it has `kind`; else the error to answer.
OSErr CurrentItem(PIReadDescriptor token, const void* out, ItemKind kind, const DescriptorItem** item) {
  HostReadDescriptor* live = LiveReadToken(token);
  if (!live || !out) return kParamErr;
  if (!live->current) return errAEParamMissed;
  if (live->current->kind != kind) {
    // Plug-ins answer a failed read with a cancel; the host keeps what really happened.
    HostContext* host = ActiveHost();
    // Only the first mismatch is kept; later ones may just follow from it.
    if (!host->scriptReadMismatch)
      host->scriptReadMismatch = ScriptReadMismatch{live->current->key, kind, live->current->kind};
    return OSErr(errAECoercionFail);
  }
  *item = live->current;
  return noErr;
}

// On an error *value is left untouched, as in the other typed gets.
OSErr GetInteger(PIReadDescriptor token, int32_t* value) {
  const DescriptorItem* item = nullptr;
  if (OSErr err = CurrentItem(token, value, ItemKind::Integer, &item)) return err;
  *value = item->integer;
  return noErr;
}

OSErr GetBoolean(PIReadDescriptor token, Boolean* value) {
  const DescriptorItem* item = nullptr;
  if (OSErr err = CurrentItem(token, value, ItemKind::Boolean, &item)) return err;
  *value = item->boolean ? 1 : 0;
  return noErr;
}

OSErr GetEnumerated(PIReadDescriptor token, DescriptorEnumID* value) {
  const DescriptorItem* item = nullptr;
  if (OSErr err = CurrentItem(token, value, ItemKind::Enumerated, &item)) return err;
  *value = item->enumValue;
  return noErr;
}

PIWriteDescriptor OpenWrite() {
  HostContext* host = ActiveHost();
  if (!host) return nullptr;
  auto token = std::make_unique<HostWriteDescriptor>();
  PIWriteDescriptor raw = token.get();
  host->writeTokens[raw] = std::move(token);
  return raw;
}

// The handle is also noted in the host as writtenDescriptor. The token is erased even when no
// handle could be made, so a failed close cannot be repeated with it.
OSErr CloseWrite(PIWriteDescriptor token, Handle* newDescriptor) {
  HostWriteDescriptor* live = LiveWriteToken(token);
  if (!live || !newDescriptor) return kParamErr;
  *newDescriptor = NewDescriptorHandle(live->descriptor);
  ActiveHost()->writtenDescriptor = *newDescriptor;
  ActiveHost()->writeTokens.erase(token);
  return *newDescriptor ? noErr : memFullErr;
}

OSErr PutInteger(PIWriteDescriptor token, DescriptorKeyID key, int32_t value) {
  HostWriteDescriptor* live = LiveWriteToken(token);
  if (!live) return kParamErr;
  live->descriptor.PutInteger(key, value);
  return noErr;
}

OSErr PutBoolean(PIWriteDescriptor token, DescriptorKeyID key, Boolean value) {
  HostWriteDescriptor* live = LiveWriteToken(token);
  if (!live) return kParamErr;
  live->descriptor.PutBoolean(key, value != 0);
  return noErr;
}

OSErr PutEnumerated(PIWriteDescriptor token, DescriptorKeyID key, DescriptorEnumTypeID type, DescriptorEnumID value) {
  HostWriteDescriptor* live = LiveWriteToken(token);
  if (!live) return kParamErr;
  live->descriptor.PutEnumerated(key, type, value);
  return noErr;
}

} // namespace

Handle NewDescriptorHandle(const Descriptor& descriptor) { return NewHostHandleWithBytes(descriptor.ToText()); }

// Only DescriptorError turns into nullopt; other exceptions pass to the caller.
std::optional<Descriptor> DescriptorOfHandle(Handle handle) {
  std::vector<uint8_t>* bytes = HandleBytes(handle);
  if (!bytes) return std::nullopt;
  try {
    return Descriptor::FromText(std::string(bytes->begin(), bytes->end()));
  } catch (const DescriptorError&) {
    return std::nullopt;
  }
}

ReadDescriptorProcs MakeReadDescriptorProcs() {
  ReadDescriptorProcs procs;
  procs.openReadDescriptorProc = OpenRead;
  procs.closeReadDescriptorProc = CloseRead;
  procs.getKeyProc = GetKey;
  procs.getIntegerProc = GetInteger;
  procs.getBooleanProc = GetBoolean;
  procs.getEnumeratedProc = GetEnumerated;
  return procs;
}

WriteDescriptorProcs MakeWriteDescriptorProcs() {
  WriteDescriptorProcs procs;
  procs.openWriteDescriptorProc = OpenWrite;
  procs.closeWriteDescriptorProc = CloseWrite;
  procs.putIntegerProc = PutInteger;
  procs.putBooleanProc = PutBoolean;
  procs.putEnumeratedProc = PutEnumerated;
  return procs;
}

} // namespace qlhost
