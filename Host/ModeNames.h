// The image modes' names, as the plug-in interface gives them (Platform/HostAPI/ModeNames.h).
#pragma once

#include "Platform/HostAPI/ModeNames.h"

namespace qlhost {

using hostapi::ModeName;
using hostapi::ModeOfName;

} // namespace qlhost
