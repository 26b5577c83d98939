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

constexpr size_t kMaxFileNameLength = 200; // below NAME_MAX with room for the temporary suffix

bool IsPlainByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Writes `text` to a fresh temporary file beside `target` and renames it over the target.
bool ReplaceFileAtomically(const std::filesystem::path& target, const std::string& text) {
  std::string tempName = target.string() + ".tmp.XXXXXX";
  int fd = ::mkstemp(tempName.data());
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tempName.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(tempName.c_str());
  return ok;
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
  if (!ReplaceFileAtomically(path, entry.dump(2) + "\n")) {
    std::cerr << "qlhost: cannot write registry entry " << path << ": " << std::strerror(errno) << "\n";
    return false;
  }
  session_.erase(key);
  return true;
}

std::optional<Descriptor> Registry::Get(const std::string& key) const {
  if (auto it = session_.find(key); it != session_.end()) return it->second;
  std::filesystem::path path = EntryPath(key);
  if (path.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  try {
    nlohmann::ordered_json entry = nlohmann::ordered_json::parse(text.str());
    if (!entry.is_object() || entry.value("key", std::string()) != key || !entry.contains("descriptor"))
      throw DescriptorError("not a registry entry for this key");
    return Descriptor::FromJson(entry["descriptor"]);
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
