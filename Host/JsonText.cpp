/*
 * Counts open brackets outside strings in one loop, without recursion, so that ParseJsonText can
 * refuse deep text before the parser sees it.
 */
#include "Host/JsonText.h"

namespace qlhost {

void CheckJsonNesting(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonNesting)
        throw JsonTextError("nested more than " + std::to_string(kMaxJsonNesting) + " levels deep (at byte " +
                            std::to_string(i) + ")");
    } else if (c == ']' || c == '}') {
      // Stray closers may take this below zero; the parser rejects such text afterwards.
      --depth;
    }
  }
}

} // namespace qlhost
