// The record's colorServices: the colour picker. Only the choose-colour selector in RGB is
// served. The run's scripted answer (RunOptions::colorPicker) decides when set; otherwise a
// QColorDialog opens when a display is available, and without one the answer is userCanceledErr.
#pragma once

#include "Platform/HostAPI/HostAPI.h"

namespace qlhost {

// A QApplication exists on a platform that shows windows (not offscreen or minimal).
bool DisplayAvailable();
OSErr HostColorServices(ColorServicesInfo* info);

} // namespace qlhost
