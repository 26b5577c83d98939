/*
 * Checks the helpers that make outside text fit for a message: Quoted escapes, cuts and adds
 * quotes, Shortened cuts without quotes, and Printable escapes controls but keeps line breaks.
 */
#include <gtest/gtest.h>

#include <string>

#include "Host/MessageText.h"

namespace qlhost {
namespace {

// Outside text as messages show it: escaped where a terminal would act on it, cut where it would
// bury the message, and never cut inside a character.
TEST(MessageText, QuotedTextIsEscapedAndCut) {
  const std::string sixty(60, 'a');
  struct Case {
    const char* what;
    std::string text, quoted;
  } cases[] = {
      {"plain", "Amnt", "\"Amnt\""},
      {"UTF-8 stays", "Gr\xC3\xBCn \xE2\x82\xAC", "\"Gr\xC3\xBCn \xE2\x82\xAC\""},
      {"escape sequence", "\x1b[2Jx", "\"\\x1b[2Jx\""},
      {"C1 control in UTF-8", "a\xC2\x9B" "31m", "\"a\\xc2\\x9b31m\""},
      {"bytes that are not UTF-8", "\xFF\xC3(", "\"\\xff\\xc3(\""},
      {"overlong form", "\xC0\xAF", "\"\\xc0\\xaf\""},
      {"quotes, backslash, newline, tab, DEL", "\"\\\n\t\x7F", "\"\\\"\\\\\\n\\t\\x7f\""},
      {"a little long is shown whole", std::string(75, 'b'), "\"" + std::string(75, 'b') + "\""},
      {"long is cut with its length", std::string(1000, 'c'), "\"" + std::string(60, 'c') + "...\" (1000 bytes)"},
      {"a character is not cut", std::string(59, 'd') + "\xC3\xBC" + std::string(100, 'e'),
       "\"" + std::string(59, 'd') + "...\" (161 bytes)"},
  };
  // 75 bytes pass whole, while 1000 are cut to 60 with the full length added. In the last case the
  // two-byte character fills bytes 59 and 60, so a cut after 60 bytes would split it; the cut
  // moves back to 59, and the length given is 59 + 2 + 100 = 161.
  for (const Case& c : cases) EXPECT_EQ(Quoted(c.text), c.quoted) << c.what;
  EXPECT_EQ(Shortened(std::string(100, 'f')), std::string(60, 'f') + "... (100 bytes)");
}

TEST(MessageText, PrintableKeepsLinesAndEscapesControls) {
  EXPECT_EQ(Printable("a: b\n  c \xC3\xBC"), "a: b\n  c \xC3\xBC");
  // A carriage return is escaped although a newline is kept, since it would let later text
  // overwrite the line.
  EXPECT_EQ(Printable("out\x1b]0;title\x07.png\r"), "out\\x1b]0;title\\x07.png\\x0d");
  EXPECT_EQ(Printable("\xC2\x85\xFE"), "\\xc2\\x85\\xfe");
}

} // namespace
} // namespace qlhost
