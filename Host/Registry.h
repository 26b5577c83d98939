// The descriptor registry: descriptors kept under key strings between runs.
//
// A persistent entry is one JSON file per key in the registry folder:
//   { "key": "<the key string>", "descriptor": { ...Descriptor.h format... } }
// The file name is the key percent-encoded (every byte outside A-Z a-z 0-9 . _ - becomes %XX)
// plus ".json", so no key can name a path outside the folder. Files are replaced atomically
// (AtomicFileWriter), so a crash or kill mid-write leaves the old entry and no temporary file.
// An unreadable or non-regular entry is ignored with a warning on stderr. A damaged one (not a
// registry entry of this key, nested too deep, too large: kMaxDescriptorFileBytes) is set aside
// as "<file>.damaged", with a warning, so that the next run meets no entry and keeps quiet.
// Entries registered as not persistent live in memory for the life of the Registry object.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "Host/Descriptor.h"

namespace qlhost {

// $XDG_STATE_HOME/qlhost/registry, else ~/.local/state/qlhost/registry.
std::filesystem::path DefaultRegistryDir();

// The entry's file name for `key`; empty when the encoded key would be too long for a file name.
std::string RegistryFileName(const std::string& key);

// The descriptor an entry file's text holds for `key`; throws DescriptorError.
Descriptor DescriptorOfRegistryEntry(const std::string& text, const std::string& key);

class Registry {
public:
  explicit Registry(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // False (and a message on stderr) when the entry could not be stored; the old one stays.
  bool Register(const std::string& key, const Descriptor& descriptor, bool persistent);
  std::optional<Descriptor> Get(const std::string& key) const;
  bool Erase(const std::string& key);

  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path EntryPath(const std::string& key) const; // empty for an unusable key

private:
  std::filesystem::path dir_;
  std::map<std::string, Descriptor> session_;
};

} // namespace qlhost
