/*
 * Holds the pointers of the current host call and shares three host suites by reference count. The
 * first acquire fetches a suite through the host's basic suite and keeps it in its global; later
 * ones only raise the count. The release that brings the count to 0 hands the suite back and
 * clears the global.
 */
#include "PluginsCommon/PluginGlobals.h"

FilterRecord* gFilterRecord = nullptr;
intptr_t* gDataHandle = nullptr;
int16_t* gResult = nullptr;
AboutRecord* gAboutRecord = nullptr;
Parameters* gParams = nullptr;
Data* gData = nullptr;

const PSChannelPortsSuite1* channelPortsProcs = nullptr;
const PSBufferSuite1* bufferProcs = nullptr;
const PSColorSpaceSuite1* colorSpaceProcs = nullptr;
int32_t channelRefCount = 0;
int32_t bufferRefCount = 0;
int32_t colorSpaceRefCount = 0;

namespace {

// Null while gFilterRecord is null, as during the about selector; a first acquire then fails,
// though a suite already held can still be counted.
const SPBasicSuite* BasicSuite() { return gFilterRecord ? gFilterRecord->sSPBasic : nullptr; }

// The three suites differ only in name, version and globals.
template <typename Suite>
int32_t AcquireSuite(const char* name, int32_t version, const Suite*& procs, int32_t& refCount) {
  if (procs) {
    ++refCount;
    return 0;
  }
  const SPBasicSuite* basic = BasicSuite();
  if (!basic || !basic->AcquireSuite) return errPlugInHostInsufficient;
  const void* suite = nullptr;
  SPErr err = basic->AcquireSuite(name, version, &suite);
  // Neither pointer nor count has changed yet, so a failed acquire needs no release.
  if (err != 0) return err;
  if (!suite) return errPlugInHostInsufficient; // a host that answers 0 without a suite
  procs = static_cast<const Suite*>(suite);
  ++refCount;
  return 0;
}

template <typename Suite>
void ReleaseSuite(const char* name, int32_t version, const Suite*& procs, int32_t& refCount) {
  // A release without its acquire must not drive the count below 0 for the next acquire.
  if (refCount > 0) --refCount;
  // With two holders the first release leaves the count at 1 and the suite in place; the pointer
  // test makes a surplus release do nothing.
  if (refCount == 0 && procs) {
    const SPBasicSuite* basic = BasicSuite();
    if (basic && basic->ReleaseSuite) basic->ReleaseSuite(name, version);
    // Cleared even when the basic suite is out of reach, so the next acquire asks the host again.
    procs = nullptr;
  }
}

} // namespace

int32_t AcquireChannelPortProcs() {
  return AcquireSuite(kPSChannelPortsSuite, kPSChannelPortsSuiteVersion3, channelPortsProcs, channelRefCount);
}
int32_t AcquireBufferProcs() {
  return AcquireSuite(kPSBufferSuite, kPSBufferSuiteVersion1, bufferProcs, bufferRefCount);
}
int32_t AcquireColorSpaceProcs() {
  return AcquireSuite(kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, colorSpaceProcs, colorSpaceRefCount);
}
void ReleaseChannelPortProcs() {
  ReleaseSuite(kPSChannelPortsSuite, kPSChannelPortsSuiteVersion3, channelPortsProcs, channelRefCount);
}
void ReleaseBufferProcs() { ReleaseSuite(kPSBufferSuite, kPSBufferSuiteVersion1, bufferProcs, bufferRefCount); }
void ReleaseColorSpaceProcs() {
  ReleaseSuite(kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, colorSpaceProcs, colorSpaceRefCount);
}
