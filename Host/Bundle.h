// Plug-in bundles: <Name>.plugin/ holding <Name>.so (exporting PluginMain), Resources/ and
// Info.json:
//   { "displayName": "Brightness", "category": "Adjust", "version": "4.3",
//     "modes": ["grey", "rgb", "cmyk", "lab", "grey16", "rgb48", ...] }
// A mode is a HostAPI mode number or its name (ModeNames.h).
//
// Search path, first match of a name wins: every folder of $QL_PLUGIN_PATH (colon-separated),
// $XDG_DATA_HOME/qlhost/plug-ins (default ~/.local/share/qlhost/plug-ins),
// <prefix>/lib/qlhost/plug-ins, and the build tree's bundle folder.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/HostAPI/HostAPI.h"

namespace qlhost {

class BundleError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct BundleInfo {
  std::string name; // <Name> of <Name>.plugin
  std::filesystem::path dir;
  std::string displayName;
  std::string category;
  std::string version;
  std::vector<int16_t> modes;

  bool AcceptsMode(int16_t imageMode) const;
  std::filesystem::path LibraryPath() const { return dir / (name + ".so"); }
  std::filesystem::path ResourcesDir() const { return dir / "Resources"; }
};

std::vector<std::filesystem::path> PluginSearchPath();

// Reads <dir>/Info.json; throws BundleError naming the file and what is wrong.
BundleInfo ReadBundleInfo(const std::filesystem::path& bundleDir);
// Every bundle on the search path (first of a name wins), sorted by name. Damaged bundles are
// reported on stderr and left out.
std::vector<BundleInfo> FindBundles();
// Throws BundleError naming the folders searched.
BundleInfo FindBundle(const std::string& name);

// Loads the bundle's library with RTLD_LOCAL and answers its PluginMain. Throws BundleError when
// the library is missing or cannot load, or exports no PluginMain. The library stays loaded.
PluginMainProc LoadPluginMain(const BundleInfo& bundle);

} // namespace qlhost
