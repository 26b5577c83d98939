// Result codes of qlhost's own, beside the ones HostAPI.h defines.
#pragma once

#include "Platform/HostAPI/HostAPI.h"

namespace qlhost {

constexpr SPErr kSPBadParameterError = MakeFourCC("Parm");  // a suite call with a bad argument
constexpr SPErr kSPSuiteNotFoundError = MakeFourCC("S!Fd"); // no suite of that name and version
constexpr SPErr errAECoercionFail = -1700;                  // a descriptor item of another type
constexpr OSErr kParamErr = -50;                            // a record procedure with a bad argument
constexpr OSErr errPlugInPropertyUndefined = -30901;        // a property the host does not have

} // namespace qlhost
