// Text from outside (command-line arguments, the contents of files) as qlhost's messages show it:
// never so long that the message is lost in it, and never able to drive the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qlhost {

// Quoted text is cut to about this many bytes.
constexpr size_t kQuotedBytes = 60;

// `text` in double quotes with control characters, quotes, backslashes and bytes that are not
// UTF-8 escaped (\n, \", \x1b); longer than kQuotedBytes, it is cut and its length given:
// "abc..." (4194304 bytes).
std::string Quoted(std::string_view text);
// The same without the quotes, for text that shows its own form (a JSON value).
std::string Shortened(std::string_view text);

// A whole message for the terminal: control characters other than newline escaped as \xNN, and
// bytes that are not UTF-8 too.
std::string Printable(std::string_view message);

// "qlhost: <message>" and "qlhost: warning: <message>" on stderr, Printable.
void Report(const std::string& message);
void Warn(const std::string& message);

} // namespace qlhost
