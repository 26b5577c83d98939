#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace pathpane {

// Nothing could be installed: the source or the destination folder is unusable.
class InstallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BundleOutcome {
  std::string bundle;   // folder name, e.g. "Brightness.plugin"
  std::string failure;  // empty when the bundle was installed
};

// Copies every bundle (a folder named *.plugin) of `source` into `destination`, replacing an
// earlier copy of the same bundle in one step. Below `destination` nothing is ever followed:
// a link or file that has a bundle's name is left alone and that bundle fails.
std::vector<BundleOutcome> InstallBundles(const std::string& source, const std::string& destination);

}  // namespace pathpane
