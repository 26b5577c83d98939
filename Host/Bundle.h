// Plug-in bundles: <Name>.plugin/ holding <Name>.so (exporting PluginMain), Resources/ and
// Info.json:
//   { "displayName": "Brightness", "category": "Adjust", "version": "4.3",
//     "modes": ["grey", "rgb", "cmyk", "lab", "grey16", "rgb48", ...],
//     "keys": [{"key": "BrtP", "name": "Brightness__", "label": "Brightness", "type": "integer",
//               "min": -100, "max": 100, "default": 0}, ...] }
// "layersOnly": true says the plug-in refuses flat images (those without transparency).
// A mode is a HostAPI mode number or its name (ModeNames.h). "keys" (written by the build) lists
// the scripting items the plug-in reads; a bundle without it is older and runs unchecked. A key's
// "type" is integer (with "min"/"max", and "unit" where a step is not the dialog's), boolean, enum
// (with "enumType", "values" and what each stands for in "meanings") or color (a default of
// [r, g, b], 0..32768). "dialogOnly": true marks a key that only the dialog acts on.
//
// Search path, first match of a name wins: every folder of $QL_PLUGIN_PATH (colon-separated),
// $XDG_DATA_HOME/qlhost/plug-ins (default ~/.local/share/qlhost/plug-ins),
// <prefix>/lib/qlhost/plug-ins, and the build tree's bundle folder.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/HostAPI/HostAPI.h"

namespace qlhost {

class BundleError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum class KeyType { Integer, Boolean, Enum, Color };

struct ScriptKey {
  FourCC key = 0;
  std::string name;  // the settings-file name
  std::string label; // the words a user knows it by
  KeyType type = KeyType::Integer;
  int32_t min = 0, max = 0; // integers
  FourCC enumType = 0;      // enumerations
  std::vector<FourCC> values;
  std::vector<std::string> meanings; // what each value stands for; empty in an older bundle
  std::string unit; // an integer's step where it is not the dialog's, e.g. "hundredths of a stop"
  std::string defaultText; // as a user would type it
  bool dialogOnly = false;  // a run without the dialog keeps the value but does not act on it
};

struct BundleInfo {
  std::string name; // <Name> of <Name>.plugin
  std::filesystem::path dir;
  std::string displayName;
  std::string category;
  std::string version;
  std::vector<int16_t> modes;
  bool layersOnly = false;
  std::optional<std::vector<ScriptKey>> keys; // empty optional: an older bundle

  const ScriptKey* FindKey(FourCC key) const;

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
// Throws BundleError naming the folders searched and the closest name found there.
BundleInfo FindBundle(const std::string& name);

// Loads the bundle's library with RTLD_LOCAL and answers its PluginMain. Throws BundleError when
// the library is missing or cannot load, or exports no PluginMain. The library stays loaded.
PluginMainProc LoadPluginMain(const BundleInfo& bundle);

} // namespace qlhost
