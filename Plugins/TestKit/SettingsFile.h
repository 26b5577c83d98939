// Reading a settings file as bytes: its big-endian words and its twelve-character names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testkit {

std::vector<uint8_t> ReadAll(const std::filesystem::path& path);
uint32_t BigEndian(const std::vector<uint8_t>& bytes, size_t at);
// The name of value row `row` (rows of 16 bytes after the 48-byte header).
std::string NameAt(const std::vector<uint8_t>& bytes, int row);

} // namespace testkit
