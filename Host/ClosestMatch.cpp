/*
 * Finds a spelling suggestion by computing a two-row edit distance from the word to each candidate
 * and keeping the nearest one within a limit.
 */
#include "Host/ClosestMatch.h"

#include <algorithm>
#include <cctype>

namespace qlhost {
namespace {

// Edits between the two, letter case aside.
size_t Edits(const std::string& a, const std::string& b) {
  auto same = [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); };
  std::vector<size_t> row(b.size() + 1), next(b.size() + 1);
  // Turning an empty prefix of a into the first j characters of b takes j insertions.
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    next[0] = i;
    for (size_t j = 1; j <= b.size(); ++j)
      next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
    std::swap(row, next);
  }
  return row[b.size()];
}

} // namespace

std::optional<std::string> ClosestMatch(const std::string& word, const std::vector<std::string>& candidates) {
  std::optional<std::string> best;
  size_t bestEdits = 0;
  for (const std::string& candidate : candidates) {
    if (candidate == word) continue;
    const size_t edits = Edits(word, candidate);
    // For a 5-letter word 1 edit passes (3 <= 5) and 2 do not (6 > 5). On a tie the earlier
    // candidate stays.
    if (3 * edits > word.size()) continue; // at most a third of the letters
    if (!best || edits < bestEdits) {
      best = candidate;
      bestEdits = edits;
    }
  }
  return best;
}

} // namespace qlhost
