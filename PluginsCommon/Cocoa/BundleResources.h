// The Resources folder of the plug-in bundle this framework is linked into (for a test program:
// the Resources folder beside it).
#pragma once

#include <QString>

QString PluginResourcesPath();
