#include "Host/Bundle.h"

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Host/ModeNames.h"

namespace qlhost {
namespace {

constexpr const char* kBundleSuffix = ".plugin";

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

int16_t ModeOfJson(const nlohmann::json& mode, const std::filesystem::path& file) {
  if (mode.is_number_integer()) return int16_t(mode.get<int>());
  if (mode.is_string())
    if (std::optional<int16_t> m = ModeOfName(mode.get<std::string>())) return *m;
  throw BundleError(file.string() + ": unknown image mode " + mode.dump());
}

std::string StringField(const nlohmann::json& info, const char* field, const std::filesystem::path& file) {
  if (!info.contains(field)) return {};
  if (!info[field].is_string()) throw BundleError(file.string() + ": \"" + field + "\" must be a string");
  return info[field].get<std::string>();
}

} // namespace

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
  std::ifstream in(file);
  if (!in) throw BundleError("plug-in bundle " + bundleDir.string() + " has no Info.json");
  nlohmann::json info = nlohmann::json::parse(in, nullptr, false);
  if (info.is_discarded() || !info.is_object()) throw BundleError(file.string() + " is not a JSON object");
  bundle.displayName = StringField(info, "displayName", file);
  if (bundle.displayName.empty()) bundle.displayName = bundle.name;
  bundle.category = StringField(info, "category", file);
  bundle.version = StringField(info, "version", file);
  if (!info.contains("modes") || !info["modes"].is_array())
    throw BundleError(file.string() + ": \"modes\" must list the image modes the plug-in accepts");
  for (const nlohmann::json& mode : info["modes"]) bundle.modes.push_back(ModeOfJson(mode, file));
  return bundle;
}

std::vector<BundleInfo> FindBundles() {
  std::map<std::string, BundleInfo> found;
  for (const std::filesystem::path& folder : PluginSearchPath()) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const std::filesystem::path& dir = entry.path();
      if (dir.extension() != kBundleSuffix || !entry.is_directory(ec) || found.count(dir.stem().string())) continue;
      try {
        BundleInfo bundle = ReadBundleInfo(dir);
        found.emplace(bundle.name, std::move(bundle));
      } catch (const BundleError& e) {
        std::cerr << "qlhost: warning: " << e.what() << "\n";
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
  throw BundleError("no plug-in bundle " + name + kBundleSuffix + " found; searched:" + searched +
                    "\n(`qlhost list` shows the installed plug-ins; QL_PLUGIN_PATH adds folders)");
}

PluginMainProc LoadPluginMain(const BundleInfo& bundle) {
  const std::filesystem::path library = bundle.LibraryPath();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(library, ec))
    throw BundleError("plug-in bundle " + bundle.dir.string() + " has no library " + library.filename().string());
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw BundleError("cannot load " + library.string() + ": " + ::dlerror());
  void* entry = ::dlsym(handle, kPluginMainName);
  if (!entry) {
    ::dlclose(handle);
    throw BundleError(library.string() + " does not export " + kPluginMainName + "; it is not a plug-in");
  }
  return reinterpret_cast<PluginMainProc>(entry);
}

} // namespace qlhost
