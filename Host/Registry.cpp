#include "Host/Registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace qlhost {
namespace {

constexpr size_t kMaxFileNameLength = 200; // below NAME_MAX

bool IsPlainByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

} // namespace

std::filesystem::path DefaultRegistryDir() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::filesystem::path base;
  if (state && *state)
    base = state;
  else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : ".") / ".local" / "state";
  }
  return base / "qlhost" / "registry";
}

std::string RegistryFileName(const std::string& key) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string name;
  for (unsigned char c : key) {
    if (IsPlainByte(c))
      name.push_back(char(c));
    else {
      name.push_back('%');
      name.push_back(kDigits[c >> 4]);
      name.push_back(kDigits[c & 15]);
    }
  }
  name += ".json";
  if (name.size() > kMaxFileNameLength) return {};
  return name;
}

std::filesystem::path Registry::EntryPath(const std::string& key) const {
  std::string name = RegistryFileName(key);
  return name.empty() ? std::filesystem::path() : dir_ / name;
}

bool Registry::Register(const std::string& key, const Descriptor& descriptor, bool persistent) {
  if (!persistent) {
    session_[key] = descriptor;
    return true;
  }
  std::filesystem::path path = EntryPath(key);
  if (path.empty()) {
    std::cerr << "qlhost: registry key too long to store: \"" << key << "\"\n";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  nlohmann::ordered_json entry;
  entry["key"] = key;
  entry["descriptor"] = descriptor.ToJson();
  try {
    WriteFileAtomically(path, entry.dump(2) + "\n");
  } catch (const std::exception& e) {
    std::cerr << "qlhost: cannot write registry entry " << e.what() << "\n";
    return false;
  }
  session_.erase(key);
  return true;
}

std::optional<Descriptor> Registry::Get(const std::string& key) const {
  if (auto it = session_.find(key); it != session_.end()) return it->second;
  std::filesystem::path path = EntryPath(key);
  if (path.empty()) return std::nullopt;
  try {
    std::optional<std::string> text = ReadSmallFile(path, kMaxDescriptorFileBytes);
    if (!text) return std::nullopt;
    nlohmann::ordered_json entry = nlohmann::ordered_json::parse(*text);
    if (!entry.is_object() || entry.value("key", std::string()) != key || !entry.contains("descriptor"))
      throw DescriptorError("not a registry entry for this key");
    return Descriptor::FromJson(entry["descriptor"]);
  } catch (const FileError& e) {
    std::cerr << "qlhost: warning: ignoring registry entry " << e.what() << "\n";
    return std::nullopt;
  } catch (const std::exception& e) {
    std::cerr << "qlhost: warning: ignoring damaged registry entry " << path << " (" << e.what() << ")\n";
    return std::nullopt;
  }
}

bool Registry::Erase(const std::string& key) {
  bool erased = session_.erase(key) > 0;
  std::filesystem::path path = EntryPath(key);
  std::error_code ec;
  if (!path.empty() && std::filesystem::remove(path, ec)) erased = true;
  return erased;
}

} // namespace qlhost
