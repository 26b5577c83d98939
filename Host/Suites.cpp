/*
 * Answers the calls a plug-in makes back into the host. The plug-in acquires a table of functions
 * by name and version through the basic suite, then calls its entries. Entries that need run state
 * ask ActiveHost() on each call, so they act on whichever host is active then, and answer an
 * error, null or zero when there is none. Action descriptors are handles recorded in the host's
 * actionDescriptors set: making one adds it, freeing one removes it, and the other descriptor and
 * registry calls check a handle there before using it.
 */
#include "Host/Suites.h"

#include <cstring>
#include <iostream>
#include <string_view>

#include "Host/ChannelPorts.h"
#include "Host/Descriptor.h"
#include "Host/HostContext.h"

namespace qlhost {
namespace {

// Data items beyond this are refused; registry items are a few bytes.
constexpr int32_t kMaxDataItemBytes = 1 << 24;

struct OfferedSuite {
  const char* name;
  int32_t version;
  const void* (*table)();
};

// A version has to match exactly, so asking for version 2 of the buffer suite finds nothing. The
// captureless lambdas convert to plain function pointers and hide each table's own type.
const OfferedSuite kSuites[] = {
    {kPSChannelPortsSuite, kPSChannelPortsSuiteVersion3, [] { return static_cast<const void*>(ChannelPortsSuite()); }},
    {kPSBufferSuite, kPSBufferSuiteVersion1, [] { return static_cast<const void*>(BufferSuite()); }},
    {kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, [] { return static_cast<const void*>(ColorSpaceSuite()); }},
    {kPSDescriptorRegistrySuite, kPSDescriptorRegistrySuiteVersion1,
     [] { return static_cast<const void*>(DescriptorRegistrySuite()); }},
    {kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion2,
     [] { return static_cast<const void*>(ActionDescriptorSuite()); }},
};

// Acquire and release both come through here, so a suite hidden by the missingSuite fault is
// unknown to both.
const OfferedSuite* FindSuite(const char* name, int32_t version) {
  HostContext* host = ActiveHost();
  // The null test comes first because both comparisons below it read the characters of `name`.
  if (!name || (host && host->faults.missingSuite == name)) return nullptr;
  for (const OfferedSuite& suite : kSuites)
    if (version == suite.version && std::string_view(name) == suite.name) return &suite;
  return nullptr;
}

SPErr AcquireSuite(const char* name, int32_t version, const void** suite) {
  if (!suite) return kSPBadParameterError;
  const OfferedSuite* offered = FindSuite(name, version);
  if (!offered) return kSPSuiteNotFoundError;
  *suite = offered->table();
  // Counted only once the table was found: a refused request changes neither the counter nor
  // `*suite`.
  if (HostContext* host = ActiveHost()) ++host->suiteCounts[name].acquired;
  return noErr;
}

SPErr ReleaseSuite(const char* name, int32_t version) {
  // Release frees nothing; it checks the name and version and counts.
  if (!FindSuite(name, version)) return kSPSuiteNotFoundError;
  if (HostContext* host = ActiveHost()) ++host->suiteCounts[name].released;
  return noErr;
}

// --- buffer suite

void* BufferNew(size_t* requestedSize, size_t minimumSize) {
  HostContext* host = ActiveHost();
  if (!host || CountAndFail(host->bufferAllocations, host->faults.failBufferAfter)) return nullptr;
  // The larger of the two wins: a request of 100 with a minimum of 4096 gives 4096. Without a
  // request the minimum alone decides.
  size_t size = requestedSize ? std::max(*requestedSize, minimumSize) : minimumSize;
  void* block = host->buffers.Allocate(size);
  // The size is reported back only on success, so after a failure the caller still has its own
  // request.
  if (block && requestedSize) *requestedSize = size;
  return block;
}

// Takes the address of the caller's pointer so that it can be nulled; a second dispose through the
// same variable then returns early.
void BufferDispose(void** buffer) {
  HostContext* host = ActiveHost();
  if (!buffer || !*buffer) return;
  // A pointer the host does not know is reported but not freed, and the caller's variable is
  // nulled all the same.
  if (!host || !host->buffers.Dispose(*buffer))
    std::cerr << "qlhost: warning: a plug-in disposed a buffer the host did not hand out\n";
  *buffer = nullptr;
}

size_t BufferGetSize(void* buffer) {
  HostContext* host = ActiveHost();
  std::optional<size_t> size = host ? host->buffers.SizeOf(buffer) : std::nullopt;
  // An unknown buffer, or no active host, reads as size 0.
  return size.value_or(0);
}

// --- colour space suite

SPErr Convert16to8(const uint16_t* input, uint8_t* output, int16_t count) {
  // A count of 0 is accepted even with null pointers, as nothing is then read or written.
  if (count < 0 || (count > 0 && (!input || !output))) return kSPBadParameterError;
  // Front to back: byte i is written after sample i (bytes 2i, 2i+1) was read, so the output may
  // alias the input.
  const uint8_t* in = reinterpret_cast<const uint8_t*>(input);
  for (int16_t i = 0; i < count; ++i) {
    uint16_t v;
    // Copying the two bytes makes the read independent of the alignment of the address.
    std::memcpy(&v, in + 2 * size_t(i), 2);
    output[i] = Convert16To8Sample(v);
  }
  return noErr;
}

// --- action descriptor suite

Descriptor* LiveDescriptor(PIActionDescriptor descriptor) {
  HostContext* host = ActiveHost();
  // The set is asked about the pointer's value before anything is read through it, so a handle
  // that is no longer in the set gives null instead of a read of freed memory.
  if (!host || !host->actionDescriptors.count(descriptor)) return nullptr;
  return &descriptor->descriptor;
}

// The plug-in holds the new record until it passes it to FreeDescriptor.
SPErr MakeDescriptor(PIActionDescriptor* descriptor) {
  HostContext* host = ActiveHost();
  if (!descriptor || !host) return kSPBadParameterError;
  *descriptor = new ActionDescriptorRecord;
  host->actionDescriptors.insert(*descriptor);
  return noErr;
}

SPErr FreeDescriptor(PIActionDescriptor descriptor) {
  HostContext* host = ActiveHost();
  // A non-null answer also proves that `host` is not null, which the next line needs.
  if (!LiveDescriptor(descriptor)) return kSPBadParameterError;
  // Out of the set before the delete, so that the set does not hold a dangling handle.
  host->actionDescriptors.erase(descriptor);
  delete descriptor;
  return noErr;
}

SPErr HasKey(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean* hasKey) {
  Descriptor* d = LiveDescriptor(descriptor);
  if (!d || !hasKey) return kSPBadParameterError;
  *hasKey = d->Find(key) ? 1 : 0;
  return noErr;
}

SPErr PutInteger(PIActionDescriptor descriptor, DescriptorKeyID key, int32_t value) {
  Descriptor* d = LiveDescriptor(descriptor);
  if (!d) return kSPBadParameterError;
  d->PutInteger(key, value);
  return noErr;
}

SPErr PutBoolean(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean value) {
  Descriptor* d = LiveDescriptor(descriptor);
  if (!d) return kSPBadParameterError;
  // Any non-zero Boolean counts as true.
  d->PutBoolean(key, value != 0);
  return noErr;
}

SPErr PutData(PIActionDescriptor descriptor, DescriptorKeyID key, int32_t length, const void* data) {
  Descriptor* d = LiveDescriptor(descriptor);
  // Lengths from 0 to 16,777,216 pass. Null data is accepted only with length 0, which stores an
  // empty item.
  if (!d || length < 0 || length > kMaxDataItemBytes || (length > 0 && !data)) return kSPBadParameterError;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  d->PutData(key, std::vector<uint8_t>(bytes, bytes + length));
  return noErr;
}

// The item under `key` when it has `kind`; else the error to answer.
SPErr FindItem(PIActionDescriptor descriptor, DescriptorKeyID key, const void* out, ItemKind kind,
               const DescriptorItem** item) {
  Descriptor* d = LiveDescriptor(descriptor);
  // `out` is only tested for null, so that the getters below share one argument check; they write
  // the value themselves.
  if (!d || !out) return kSPBadParameterError;
  *item = d->Find(key);
  if (!*item) return errAEParamMissed;
  // A missing key and a key of another type get different errors, and no conversion between types
  // is tried.
  if ((*item)->kind != kind) return errAECoercionFail;
  return noErr;
}

SPErr GetInteger(PIActionDescriptor descriptor, DescriptorKeyID key, int32_t* value) {
  const DescriptorItem* item = nullptr;
  // noErr is zero, so any other answer returns here and leaves `*value` as it was.
  if (SPErr err = FindItem(descriptor, key, value, ItemKind::Integer, &item)) return err;
  *value = item->integer;
  return noErr;
}

SPErr GetBoolean(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean* value) {
  const DescriptorItem* item = nullptr;
  if (SPErr err = FindItem(descriptor, key, value, ItemKind::Boolean, &item)) return err;
  *value = item->boolean ? 1 : 0;
  return noErr;
}

SPErr GetDataLength(PIActionDescriptor descriptor, DescriptorKeyID key, int32_t* length) {
  const DescriptorItem* item = nullptr;
  if (SPErr err = FindItem(descriptor, key, length, ItemKind::Data, &item)) return err;
  *length = int32_t(item->data.size());
  return noErr;
}

// There is no length parameter: the whole item is copied, so the caller's buffer must hold what
// GetDataLength answered.
SPErr GetData(PIActionDescriptor descriptor, DescriptorKeyID key, void* data) {
  const DescriptorItem* item = nullptr;
  if (SPErr err = FindItem(descriptor, key, data, ItemKind::Data, &item)) return err;
  if (!item->data.empty()) std::memcpy(data, item->data.data(), item->data.size());
  return noErr;
}

// --- registry suite

SPErr RegistryRegister(const char* key, PIActionDescriptor descriptor, Boolean isPersistent) {
  HostContext* host = ActiveHost();
  Descriptor* d = LiveDescriptor(descriptor);
  if (!key || !d) return kSPBadParameterError;
  // `d` is non-null only with an active host, so `host` can be used from here on.
  if (!host->registry) return errPlugInHostInsufficient;
  return host->registry->Register(key, *d, isPersistent != 0) ? noErr : SPErr(errPlugInHostInsufficient);
}

SPErr RegistryErase(const char* key) {
  HostContext* host = ActiveHost();
  if (!key || !host) return kSPBadParameterError;
  if (!host->registry) return errPlugInHostInsufficient;
  // The caller is not told whether the key was there.
  host->registry->Erase(key);
  return noErr;
}

SPErr RegistryGet(const char* key, PIActionDescriptor* descriptor) {
  HostContext* host = ActiveHost();
  if (!key || !descriptor || !host) return kSPBadParameterError;
  *descriptor = nullptr;
  if (!host->registry) return errPlugInHostInsufficient;
  std::optional<Descriptor> stored = host->registry->Get(key);
  // An unknown key is no error: the call succeeds and leaves `*descriptor` null, so callers must
  // test the pointer as well as the result.
  if (!stored) return noErr;
  // The stored items go into a new record, which the plug-in has to free like one it made itself.
  if (SPErr err = MakeDescriptor(descriptor)) return err;
  (*descriptor)->descriptor = std::move(*stored);
  return noErr;
}

// --- properties

OSErr GetProperty(FourCC /*signature*/, FourCC key, int32_t /*index*/, intptr_t* simpleProperty,
                  ComplexProperty* complexProperty) {
  HostContext* host = ActiveHost();
  if (!host || !simpleProperty) return errPlugInPropertyUndefined;
  // Cleared before the key is looked at, so it is null for undefined properties too.
  if (complexProperty) *complexProperty = nullptr;
  if (key == propWatchSuspension) {
    *simpleProperty = host->watchSuspension;
    return noErr;
  }
  // Without a seed this falls through to the undefined answer, which a plug-in can tell from any
  // seed value.
  if (key == propRandomSeed && host->seed) {
    *simpleProperty = intptr_t(*host->seed);
    return noErr;
  }
  return errPlugInPropertyUndefined;
}

OSErr SetProperty(FourCC /*signature*/, FourCC key, int32_t /*index*/, intptr_t simpleProperty,
                  ComplexProperty /*complexProperty*/) {
  HostContext* host = ActiveHost();
  if (!host || key != propWatchSuspension) return errPlugInPropertyUndefined;
  host->watchSuspension = simpleProperty;
  return noErr;
}

} // namespace

uint8_t Convert16To8Sample(uint16_t value) {
  // Without the limit 65535 would come out as 510 and wrap to 254 in the byte.
  uint32_t v = std::min<uint32_t>(value, 32768);
  // Adding half the divisor rounds to nearest: 16384 gives (4177920 + 16384) / 32768 = 128. The
  // largest sum, 8372224, fits 32 bits easily.
  return uint8_t((v * 255 + 16384) / 32768);
}

const SPBasicSuite* BasicSuite() {
  // Static, so the pointer handed out stays valid after the call.
  static const SPBasicSuite suite{AcquireSuite, ReleaseSuite};
  return &suite;
}

const PSBufferSuite1* BufferSuite() {
  static const PSBufferSuite1 suite{BufferNew, BufferDispose, BufferGetSize};
  return &suite;
}

const PSColorSpaceSuite1* ColorSpaceSuite() {
  static const PSColorSpaceSuite1 suite{Convert16to8};
  return &suite;
}

const PSDescriptorRegistryProcs* DescriptorRegistrySuite() {
  static const PSDescriptorRegistryProcs suite{RegistryRegister, RegistryErase, RegistryGet};
  return &suite;
}

const PSActionDescriptorProcs* ActionDescriptorSuite() {
  // The entries are matched by position, so their order must follow the fields of the struct.
  static const PSActionDescriptorProcs suite{MakeDescriptor, FreeDescriptor, HasKey,     PutInteger,
                                             PutBoolean,     PutData,        GetInteger, GetBoolean,
                                             GetDataLength,  GetData};
  return &suite;
}

PropertyProcs MakePropertyProcs() {
  PropertyProcs procs;
  procs.getPropertyProc = GetProperty;
  procs.setPropertyProc = SetProperty;
  return procs;
}

void HostProgress(int32_t done, int32_t total) {
  HostContext* host = ActiveHost();
  if (!host) return;
  // Recorded even when no progress callback is set.
  host->lastProgressDone = done;
  host->lastProgressTotal = total;
  if (host->progress) host->progress(done, total);
}

Boolean HostTestAbort() {
  HostContext* host = ActiveHost();
  if (!host) return 0;
  // Runs ahead of the interrupt test, so each check reaches the counter whether or not an
  // interrupt is pending.
  bool injected = CountAndFail(host->abortChecks, host->faults.abortAfterTiles);
  return (injected || host->Interrupted()) ? 1 : 0;
}

} // namespace qlhost
