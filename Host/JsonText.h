// JSON text that qlhost reads from files it may not have written (action files, registry
// entries, a bundle's Info.json). Only text nested a little deep is parsed: the code that copies,
// compares or prints a parsed value recurses once per level, and a few hundred kilobytes of
// brackets would overflow its stack.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Host/MessageText.h"

namespace qlhost {

// Deeper than any file qlhost writes or reads needs (a descriptor is two levels, Info.json three).
constexpr int kMaxJsonNesting = 64;

class JsonTextError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Throws JsonTextError when arrays and objects in `text` nest more than kMaxJsonNesting deep.
void CheckJsonNesting(std::string_view text);

// `text` as JSON; throws JsonTextError saying what is wrong: "not valid JSON (at byte N)" or the
// nesting.
template <typename Json> Json ParseJsonText(std::string_view text) {
  CheckJsonNesting(text);
  try {
    return Json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw JsonTextError("not valid JSON (at byte " + std::to_string(e.byte) + ")");
  } catch (const nlohmann::json::exception&) {
    throw JsonTextError("not valid JSON (a number beyond any range)"); // 1e999: the parser's only other failure
  }
}

// A value from such a file as a message shows it: a string quoted, anything else as JSON, cut.
template <typename Json> std::string ShownJson(const Json& value) {
  return value.is_string() ? Quoted(value.template get<std::string>()) : Shortened(value.dump());
}

} // namespace qlhost
