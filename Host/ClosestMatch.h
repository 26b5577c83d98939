// The name a user probably meant: for suggestions after a misspelt or wrongly cased name.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qlhost {

// The candidate nearest to `word` by edits, letter case aside; none when even
// the nearest differs in more than a third of the word.
std::optional<std::string> ClosestMatch(const std::string& word, const std::vector<std::string>& candidates);

} // namespace qlhost
