/*
 * Loads a file whole and picks fields out by offset, which callers must keep within the bytes.
 */
#include "Plugins/TestKit/SettingsFile.h"

#include <fstream>
#include <iterator>

namespace testkit {

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t BigEndian(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Row 2 starts at 48 + 32 = 80; its name is bytes 80 to 91.
std::string NameAt(const std::vector<uint8_t>& b, int row) {
  const auto first = b.begin() + 48 + 16 * row;
  return std::string(first, first + 12);
}

} // namespace testkit
