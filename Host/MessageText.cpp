#include "Host/MessageText.h"

#include <cstdint>
#include <cstdio>
#include <iostream>

namespace qlhost {
namespace {

// The length of the well-formed UTF-8 sequence at `at` that encodes a printable character (so
// not a C1 control), else 0.
size_t PrintableSequence(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return uint8_t(text[i]); };
  const uint8_t lead = byte(at);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return code < 0xA0 ? 0 : length; // U+0080..U+009F are controls
}

std::string Hex(uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02x", unsigned(byte));
  return text;
}

// Appends text[at...] escaped, up to `limit` bytes of the source; answers where it stopped.
size_t AppendEscaped(std::string& out, std::string_view text, size_t at, size_t limit, bool quoting) {
  while (at < text.size() && at < limit) {
    const char c = text[at];
    if (c == '\n' && !quoting) {
      out += c;
      ++at;
      continue;
    }
    if (quoting && (c == '"' || c == '\\')) {
      out += '\\';
      out += c;
      ++at;
      continue;
    }
    if (quoting && c == '\n') {
      out += "\\n";
      ++at;
      continue;
    }
    if (quoting && c == '\t') {
      out += "\\t";
      ++at;
      continue;
    }
    const size_t length = PrintableSequence(text, at);
    if (length == 0) {
      out += Hex(uint8_t(c));
      ++at;
      continue;
    }
    if (at + length > limit && at > 0) break; // a character is never cut in two
    out.append(text.substr(at, length));
    at += length;
  }
  return at;
}

std::string Cut(std::string_view text, const char* quote) {
  std::string out = quote;
  // A little over the length is shown whole: cut, it would only grow.
  const size_t limit = text.size() > kQuotedBytes + 20 ? kQuotedBytes : text.size();
  const size_t stopped = AppendEscaped(out, text, 0, limit, *quote != 0);
  if (stopped < text.size()) out += "...";
  out += quote;
  if (stopped < text.size()) out += " (" + std::to_string(text.size()) + " bytes)";
  return out;
}

} // namespace

std::string Quoted(std::string_view text) { return Cut(text, "\""); }

std::string Shortened(std::string_view text) { return Cut(text, ""); }

std::string Printable(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  AppendEscaped(out, message, 0, message.size(), false);
  return out;
}

void Report(const std::string& message) { std::cerr << "qlhost: " << Printable(message) << "\n"; }

void Warn(const std::string& message) { std::cerr << "qlhost: warning: " << Printable(message) << "\n"; }

} // namespace qlhost
