// A plug-in inside its host's process: the host's application object and the plug-in's bundle.
#pragma once

#include <QApplication>
#include <QString>

namespace Toolkit {

// The host owns the QApplication; a plug-in makes one only when its host has none, and keeps it
// for the rest of the process. Null when the host runs a non-widget application object.
QApplication* EnsureApplication();

// `<bundle>/Resources` for the bundle whose binary holds `anySymbolInTheBundle` (the folder of
// that .so); empty when the address lies in no loaded binary.
QString BundleResourcesPath(const void* anySymbolInTheBundle);

} // namespace Toolkit
