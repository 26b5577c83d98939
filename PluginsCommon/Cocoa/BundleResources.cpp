#include "PluginsCommon/Cocoa/BundleResources.h"

#include "Platform/Toolkit/Application.h"

QString PluginResourcesPath() {
  // Any object of ours lies in the binary the framework was linked into.
  static const char marker = 0;
  return Toolkit::BundleResourcesPath(&marker);
}
