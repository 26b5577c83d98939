// The host's suites, handed out by name and version through the basic suite, and the small
// procedures of the filter record (properties, progress, abort). All of them work on the active
// host (HostContext.h): its fault injection, counters, buffers and registry.
//
// Suites offered (name, version): the channel ports (3), buffer (1), colour space (1), descriptor
// registry (1) and action descriptor (2) suites of HostAPI.h; anything else answers
// kSPSuiteNotFoundError.
#pragma once

#include "Host/HostErrors.h"
#include "Platform/HostAPI/HostAPI.h"

namespace qlhost {

const SPBasicSuite* BasicSuite();
const PSBufferSuite1* BufferSuite();
const PSColorSpaceSuite1* ColorSpaceSuite();
const PSDescriptorRegistryProcs* DescriptorRegistrySuite();
const PSActionDescriptorProcs* ActionDescriptorSuite();

// 0..32768 to 0..255, v * 255 / 32768 rounded (values above 32768 count as 32768).
uint8_t Convert16To8Sample(uint16_t value);

// Properties: "wtch" (watch-cursor suspension) can be read and set; propRandomSeed can be read
// when the run has a seed. Others answer errPlugInPropertyUndefined.
PropertyProcs MakePropertyProcs();

void HostProgress(int32_t done, int32_t total);
Boolean HostTestAbort();

} // namespace qlhost
