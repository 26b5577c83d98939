/*
 * Finds plug-in bundles along the search path, turns their Info.json into BundleInfo records and
 * loads their libraries. FindBundles goes through every folder and gets past a damaged bundle with
 * a warning, while FindBundle takes the first folder that has the name and lets the error reach
 * its caller. Both rely on ReadBundleInfo, whose helpers check a field's type before taking its
 * value and throw BundleError with the place at the front of the message. Loading is a separate
 * last step that starts from a BundleInfo, so listing bundles runs no plug-in code.
 */
#include "Host/Bundle.h"

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Host/ClosestMatch.h"
#include "Host/Descriptor.h"
#include "Host/JsonText.h"
#include "Host/MessageText.h"
#include "Host/ModeNames.h"

namespace qlhost {
namespace {

constexpr const char* kBundleSuffix = ".plugin";

// An empty variable counts as unset. With neither variable set, the folder is relative to the
// current directory.
std::filesystem::path UserPluginDir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (data && *data)
    base = data;
  else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
  }
  return base / "qlhost" / "plug-ins";
}

// A name that ModeOfName does not know falls through to the same error as a value of the wrong
// type.
int16_t ModeOfJson(const nlohmann::json& mode, const std::filesystem::path& file) {
  if (mode.is_number_integer()) return int16_t(mode.get<int>());
  if (mode.is_string())
    if (std::optional<int16_t> m = ModeOfName(mode.get<std::string>())) return *m;
  throw BundleError(file.string() + ": unknown image mode " + ShownJson(mode));
}

// A missing field gives an empty string, which callers read as "not given": the display name then
// falls back to the bundle's name, and a key's label to its trimmed name. A field that is there
// with another type, null included, is an error.
std::string StringField(const nlohmann::json& info, const char* field, const std::string& where) {
  if (!info.contains(field)) return {};
  if (!info[field].is_string()) throw BundleError(where + ": \"" + field + "\" must be a string");
  return info[field].get<std::string>();
}

KeyType KeyTypeOfJson(const nlohmann::json& type, const std::string& where) {
  static const std::map<std::string, KeyType> types = {
      {"integer", KeyType::Integer}, {"boolean", KeyType::Boolean}, {"enum", KeyType::Enum}, {"color", KeyType::Color}};
  auto it = type.is_string() ? types.find(type.get<std::string>()) : types.end();
  if (it == types.end()) throw BundleError(where + ": \"type\" must be integer, boolean, enum or color");
  return it->second;
}

FourCC CodeOfJson(const nlohmann::json& code, const std::string& where, const char* what) {
  std::optional<FourCC> parsed = code.is_string() ? ParseFourCC(code.get<std::string>()) : std::nullopt;
  if (!parsed) throw BundleError(where + ": " + what + " must be four characters, got " + ShownJson(code));
  return *parsed;
}

int32_t IntegerOfJson(const nlohmann::json& entry, const char* field, const std::string& where) {
  // The value is read as 64 bits and checked before narrowing; 3000000000 is refused here instead
  // of wrapping to a negative limit.
  if (!entry.contains(field) || !entry[field].is_number_integer())
    throw BundleError(where + ": \"" + field + "\" must be a whole number");
  const int64_t value = entry[field].get<int64_t>();
  if (value < INT32_MIN || value > INT32_MAX) throw BundleError(where + ": \"" + field + "\" is out of 32-bit range");
  return int32_t(value);
}

// 0..32768 per channel, shown as #rrggbb like the colours --fg and --bg take.
std::string ColourText(const nlohmann::json& rgb) {
  // A default that is not three whole numbers is shown as its JSON text rather than refused, since
  // this text is only for display.
  if (!rgb.is_array() || rgb.size() != 3) return rgb.dump();
  std::string text = "#";
  for (const nlohmann::json& c : rgb) {
    if (!c.is_number_integer()) return rgb.dump();
    const int64_t channel = std::clamp<int64_t>(c.get<int64_t>(), 0, 32768);
    static const char digits[] = "0123456789abcdef";
    // Adding half of 32768 rounds to the nearest byte: 32768 gives 255, and 16384 gives (4177920 +
    // 16384) / 32768 = 128, written as "80".
    const int byte = int((channel * 255 + 16384) / 32768);
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

// A missing default arrives as null and gives an empty text. Strings are taken directly because
// dump() would put quotes around them.
std::string DefaultText(const nlohmann::json& value, KeyType type) {
  if (value.is_null()) return {};
  if (type == KeyType::Color) return ColourText(value);
  return value.is_string() ? value.get<std::string>() : value.dump();
}

ScriptKey ScriptKeyOfJson(const nlohmann::json& entry, const std::string& where) {
  // This has to come first: value() below throws the JSON library's own exception on anything but
  // an object, and FindBundles catches only BundleError.
  if (!entry.is_object()) throw BundleError(where + " must be an object");
  ScriptKey key;
  // A missing field becomes null here, which CodeOfJson refuses, so absence and a wrong type end
  // in the same message.
  key.key = CodeOfJson(entry.value("key", nlohmann::json()), where, "\"key\"");
  key.type = KeyTypeOfJson(entry.value("type", nlohmann::json()), where);
  key.name = StringField(entry, "name", where);
  key.label = StringField(entry, "label", where);
  // "Brightness__" becomes "Brightness". For a name that is empty or all padding the search gives
  // npos, and npos + 1 wraps to 0, so the label is empty.
  if (key.label.empty()) key.label = key.name.substr(0, key.name.find_last_not_of("_-") + 1); // the padding off
  if (key.type == KeyType::Integer) {
    key.min = IntegerOfJson(entry, "min", where);
    key.max = IntegerOfJson(entry, "max", where);
    if (key.min > key.max) throw BundleError(where + ": \"min\" is above \"max\"");
  }
  if (key.type == KeyType::Enum) {
    key.enumType = CodeOfJson(entry.value("enumType", nlohmann::json()), where, "\"enumType\"");
    if (!entry.contains("values") || !entry["values"].is_array() || entry["values"].empty())
      throw BundleError(where + ": \"values\" must list the enumeration's values");
    for (const nlohmann::json& value : entry["values"]) key.values.push_back(CodeOfJson(value, where, "a value"));
    if (entry.contains("meanings")) {
      // Meanings belong to values by position, so a list of another length would explain the wrong
      // values.
      const nlohmann::json& meanings = entry["meanings"];
      if (!meanings.is_array() || meanings.size() != key.values.size())
        throw BundleError(where + ": \"meanings\" must say what each of the values stands for");
      for (const nlohmann::json& meaning : meanings) {
        if (!meaning.is_string()) throw BundleError(where + ": \"meanings\" must be strings");
        key.meanings.push_back(meaning.get<std::string>());
      }
    }
  }
  if (key.type == KeyType::Integer) key.unit = StringField(entry, "unit", where);
  key.defaultText = DefaultText(entry.value("default", nlohmann::json()), key.type);
  if (entry.contains("dialogOnly")) {
    if (!entry["dialogOnly"].is_boolean()) throw BundleError(where + ": \"dialogOnly\" must be true or false");
    key.dialogOnly = entry["dialogOnly"].get<bool>();
  }
  return key;
}

std::vector<ScriptKey> ScriptKeysOfJson(const nlohmann::json& keys, const std::filesystem::path& file) {
  if (!keys.is_array()) throw BundleError(file.string() + ": \"keys\" must be an array");
  std::vector<ScriptKey> parsed;
  for (size_t i = 0; i < keys.size(); ++i)
    parsed.push_back(ScriptKeyOfJson(keys[i], file.string() + ": \"keys\" entry " + std::to_string(i + 1)));
  return parsed;
}

// The bundle names in the search path's folders, without reading their Info.json.
std::vector<std::string> BundleNamesOnPath() {
  std::vector<std::string> names;
  for (const std::filesystem::path& folder : PluginSearchPath()) {
    std::error_code ec;
    // With an error code, a folder that does not exist gives an end iterator instead of throwing,
    // so it is simply skipped. A name found in several folders is listed several times.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
      if (entry.path().extension() == kBundleSuffix) names.push_back(entry.path().stem().string());
  }
  return names;
}

} // namespace

// The pointer leads into this bundle's own list, so it is good only while the bundle lives and its
// keys stay unchanged. Null means either no such key or a bundle without a key list; check `keys`
// to tell them apart.
const ScriptKey* BundleInfo::FindKey(FourCC code) const {
  if (!keys) return nullptr;
  auto it = std::find_if(keys->begin(), keys->end(), [&](const ScriptKey& k) { return k.key == code; });
  return it == keys->end() ? nullptr : &*it;
}

bool BundleInfo::AcceptsMode(int16_t imageMode) const {
  return std::find(modes.begin(), modes.end(), imageMode) != modes.end();
}

std::vector<std::filesystem::path> PluginSearchPath() {
  std::vector<std::filesystem::path> path;
  if (const char* list = std::getenv("QL_PLUGIN_PATH")) {
    std::stringstream folders(list);
    for (std::string folder; std::getline(folders, folder, ':');)
      if (!folder.empty()) path.emplace_back(folder);
  }
  path.push_back(UserPluginDir());
  path.push_back(std::filesystem::path(QL_INSTALL_PREFIX) / "lib" / "qlhost" / "plug-ins");
  path.emplace_back(QL_BUILD_BUNDLE_DIR);
  // Folders are compared in normalised form, so "a/./b" and "a/b" count as one. The first
  // occurrence keeps its place, because position decides which bundle wins.
  std::vector<std::filesystem::path> unique;
  for (const std::filesystem::path& folder : path)
    if (std::find(unique.begin(), unique.end(), folder.lexically_normal()) == unique.end())
      unique.push_back(folder.lexically_normal());
  return unique;
}

BundleInfo ReadBundleInfo(const std::filesystem::path& bundleDir) {
  BundleInfo bundle;
  bundle.dir = bundleDir;
  bundle.name = bundleDir.stem().string();
  const std::filesystem::path file = bundleDir / "Info.json";
  nlohmann::json info;
  try {
    const std::optional<std::string> text = ReadSmallFile(file, kMaxDescriptorFileBytes);
    if (!text) throw BundleError("plug-in bundle " + bundleDir.string() + " has no Info.json");
    info = ParseJsonText<nlohmann::json>(*text);
  } catch (const FileError& e) {
    throw BundleError(e.what());
  } catch (const JsonTextError& e) {
    throw BundleError(file.string() + ": " + e.what());
  }
  if (!info.is_object()) throw BundleError(file.string() + " is not a JSON object");
  bundle.displayName = StringField(info, "displayName", file.string());
  if (bundle.displayName.empty()) bundle.displayName = bundle.name;
  bundle.category = StringField(info, "category", file.string());
  bundle.version = StringField(info, "version", file.string());
  if (!info.contains("modes") || !info["modes"].is_array())
    throw BundleError(file.string() + ": \"modes\" must list the image modes the plug-in accepts");
  for (const nlohmann::json& mode : info["modes"]) bundle.modes.push_back(ModeOfJson(mode, file));
  if (info.contains("layersOnly")) {
    if (!info["layersOnly"].is_boolean()) throw BundleError(file.string() + ": \"layersOnly\" must be true or false");
    bundle.layersOnly = info["layersOnly"].get<bool>();
  }
  // Without the field the optional stays empty, marking an older bundle; an empty array instead
  // gives a bundle that declares no keys.
  if (info.contains("keys")) bundle.keys = ScriptKeysOfJson(info["keys"], file);
  return bundle;
}

std::vector<BundleInfo> FindBundles() {
  // The map does two jobs: it drops later bundles of a name already found, and it leaves the rest
  // sorted.
  std::map<std::string, BundleInfo> found;
  for (const std::filesystem::path& folder : PluginSearchPath()) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const std::filesystem::path& dir = entry.path();
      if (dir.extension() != kBundleSuffix || !entry.is_directory(ec) || found.count(dir.stem().string())) continue;
      try {
        // A bundle that fails to read is not entered in `found`, so one of the same name in a
        // later folder can still take its place. FindBundle does not go on like this.
        BundleInfo bundle = ReadBundleInfo(dir);
        found.emplace(bundle.name, std::move(bundle));
      } catch (const BundleError& e) {
        Warn(e.what());
      }
    }
  }
  std::vector<BundleInfo> bundles;
  for (auto& [name, bundle] : found) bundles.push_back(std::move(bundle));
  return bundles;
}

BundleInfo FindBundle(const std::string& name) {
  std::string searched;
  for (const std::filesystem::path& folder : PluginSearchPath()) {
    std::filesystem::path dir = folder / (name + kBundleSuffix);
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return ReadBundleInfo(dir);
    searched += "\n  " + folder.string();
  }
  // The folders are listed for a suggestion only once the lookup has failed, so a successful
  // lookup does not pay for it.
  std::optional<std::string> meant = ClosestMatch(name, BundleNamesOnPath());
  throw BundleError("no plug-in bundle " + Shortened(name + kBundleSuffix) + " found" +
                    (meant ? " (did you mean " + *meant + "?)" : std::string()) + "; searched:" + searched +
                    "\n(`qlhost list` shows the installed plug-ins; QL_PLUGIN_PATH adds folders)");
}

PluginMainProc LoadPluginMain(const BundleInfo& bundle) {
  const std::filesystem::path library = bundle.LibraryPath();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(library, ec))
    throw BundleError("plug-in bundle " + bundle.dir.string() + " has no library " + library.filename().string());
  // RTLD_NOW resolves functions at load time, so an unresolved one fails here and not in the
  // middle of a run. RTLD_LOCAL keeps one plug-in's symbols from satisfying another's, which
  // matters as they all export the same entry name.
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw BundleError("cannot load " + library.string() + ": " + ::dlerror());
  void* entry = ::dlsym(handle, kPluginMainName);
  if (!entry) {
    ::dlclose(handle);
    throw BundleError(library.string() + " does not export " + kPluginMainName + "; it is not a plug-in");
  }
  // The handle is deliberately not closed on success, because the returned function lives in the
  // library and would dangle after an unload.
  return reinterpret_cast<PluginMainProc>(entry);
}

} // namespace qlhost
