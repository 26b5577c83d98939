// The host's scripting descriptor: the values of a recorded run, read back when it is replayed.
#pragma once

#include "Platform/HostAPI/HostAPI.h"

// Reads the replayed values into gParams and decides in *show whether the dialog appears.
// 0 on success (a descriptor lacking announced keys included), -1715 for a null `show`, else the
// first error met: the run is then not applied.
int ReadScriptParameters(Boolean* show);

// Records the Controls rows with a key that the plug-in does not ignore. 0, or -1715 when the host
// offers no write procedures.
int WriteScriptParameters();
