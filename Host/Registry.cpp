/*
 * Keeps descriptors under string keys in two places: a map that lasts as long as the object, and
 * one JSON file per key. Get asks the map first, so a map entry hides a file of the same key; a
 * persistent Register therefore drops the map entry once the file is written, and Erase clears
 * both. Get, though const, can rename a file on disk when its contents turn out damaged.
 */
#include "Host/Registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "Host/JsonText.h"
#include "Host/MessageText.h"

namespace qlhost {
namespace {

// Counts the ".json" ending too, and leaves room for SetAside's suffix: 200 + 8 = 208 bytes.
constexpr size_t kMaxFileNameLength = 200; // below NAME_MAX

// Moves a damaged entry out of the way, unless the name already leads to another file (a run
// beside this one has stored a new entry meanwhile).
void SetAside(const std::filesystem::path& path, const FileIdentity& read, const std::string& reason) {
  struct stat st {};
  const std::filesystem::path aside = path.string() + ".damaged";
  if (::lstat(path.c_str(), &st) != 0 || FileIdentity{st.st_dev, st.st_ino} != read) return;
  // Replaces an earlier .damaged file of this key. If it fails, the entry stays and the next Get
  // meets it again.
  if (::rename(path.c_str(), aside.c_str()) != 0) {
    Warn("ignoring damaged registry entry " + path.string() + " (" + reason + ")");
    return;
  }
  Warn("damaged registry entry " + path.string() + " (" + reason + ") set aside as " + aside.string() +
       "; the defaults are used");
}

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
  // unsigned char keeps bytes from 0x80 up positive, so c >> 4 stays within kDigits. As % is
  // itself encoded, two keys cannot share a name: "a/b" becomes a%2Fb.json, "a%2Fb" becomes
  // a%252Fb.json.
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
  // 195 plain bytes or 65 encoded ones still fit.
  if (name.size() > kMaxFileNameLength) return {};
  return name;
}

std::filesystem::path Registry::EntryPath(const std::string& key) const {
  std::string name = RegistryFileName(key);
  // An empty name must not be joined to dir_, since the result would be the folder itself.
  return name.empty() ? std::filesystem::path() : dir_ / name;
}

bool Registry::Register(const std::string& key, const Descriptor& descriptor, bool persistent) {
  if (!persistent) {
    session_[key] = descriptor;
    return true;
  }
  std::filesystem::path path = EntryPath(key);
  if (path.empty()) {
    Report("registry key too long to store: " + Quoted(key));
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  nlohmann::ordered_json entry;
  entry["key"] = key;
  entry["descriptor"] = descriptor.ToJson();
  // dump belongs inside the try: it throws on a string that is not valid UTF-8, which a key may
  // be.
  try {
    // A stopped run still keeps the plug-in's own state (a cancelled dialog's window place).
    WriteFileAtomically(path, entry.dump(2) + "\n", OnStop::Keep);
  } catch (const std::exception& e) {
    Report(std::string("cannot write registry entry ") + e.what());
    return false;
  }
  // Only after a successful write: the old map entry would otherwise hide the new file.
  session_.erase(key);
  return true;
}

Descriptor DescriptorOfRegistryEntry(const std::string& text, const std::string& key) {
  nlohmann::ordered_json entry;
  try {
    entry = ParseJsonText<nlohmann::ordered_json>(text);
  } catch (const JsonTextError& e) {
    throw DescriptorError(e.what());
  }
  const auto field = entry.is_object() ? entry.find("key") : entry.end();
  // The tests run left to right, so field is dereferenced only when found and read as text only
  // when it is a string. Comparing the key refuses a file copied under another key's name.
  if (field == entry.end() || !field->is_string() || field->get<std::string>() != key || !entry.contains("descriptor"))
    throw DescriptorError("not a registry entry for this key");
  return Descriptor::FromJson(entry["descriptor"]);
}

std::optional<Descriptor> Registry::Get(const std::string& key) const {
  if (auto it = session_.find(key); it != session_.end()) return it->second;
  std::filesystem::path path = EntryPath(key);
  if (path.empty()) return std::nullopt;
  // Declared outside the try so the handlers can tell SetAside which file was read.
  FileIdentity read;
  try {
    std::optional<std::string> text = ReadSmallFile(path, kMaxDescriptorFileBytes, &read);
    if (!text) return std::nullopt;
    return DescriptorOfRegistryEntry(*text, key);
  } catch (const OversizedFileError& e) {
    SetAside(path, read, std::string(e.what()).substr(path.string().size() + 2)); // without "<path>: "
  } catch (const FileError& e) {
    Warn(std::string("ignoring registry entry ") + e.what());
  } catch (const std::exception& e) {
    SetAside(path, read, e.what());
  }
  return std::nullopt;
}

bool Registry::Erase(const std::string& key) {
  bool erased = session_.erase(key) > 0;
  std::filesystem::path path = EntryPath(key);
  std::error_code ec;
  if (!path.empty() && std::filesystem::remove(path, ec)) erased = true;
  return erased;
}

} // namespace qlhost
