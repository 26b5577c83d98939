// The globals through which the framework reaches the host during one selector call, and the
// reference-counted host suites. Written only on the host's calling thread.
#pragma once

#include "Platform/HostAPI/HostAPI.h"

struct Parameters; // each plug-in's own record
struct Data;

extern FilterRecord* gFilterRecord;
extern intptr_t* gDataHandle; // the host's data slot; holds the Data handle once created
extern int16_t* gResult;
extern AboutRecord* gAboutRecord;
extern Parameters* gParams; // valid between lock and unlock
extern Data* gData;         // valid between lock and unlock

extern const PSChannelPortsSuite1* channelPortsProcs;
extern const PSBufferSuite1* bufferProcs;
extern const PSColorSpaceSuite1* colorSpaceProcs;
extern int32_t channelRefCount;
extern int32_t bufferRefCount;
extern int32_t colorSpaceRefCount;

// 0, -30900 when the host has no basic suite, or the host's error. Each success needs one release.
int32_t AcquireChannelPortProcs();
int32_t AcquireBufferProcs();
int32_t AcquireColorSpaceProcs();
void ReleaseChannelPortProcs();
void ReleaseBufferProcs();
void ReleaseColorSpaceProcs();
