// The scripting keys a bundle lists (Bundle.h), as qlhost shows them and checks replayed items
// against them before a plug-in runs.
#pragma once

#include <string>
#include <vector>

#include "Host/Bundle.h"
#include "Host/Descriptor.h"

namespace qlhost {

// "integer", "boolean", "enum" (the key list's words for these types), "data".
std::string KindName(ItemKind kind);
// "an integer", "a boolean": a type word as a sentence needs it.
std::string WithArticle(const std::string& word);

// An item the user replays (`source` names where it came from, e.g. "--set BrtP=500"). Throws
// UsageError for a key the bundle does not list (naming the nearest) or a value of another type;
// an integer out of range is clamped and a warning appended. A bundle without a list passes all.
void CheckReplayItem(const BundleInfo& bundle, DescriptorItem& item, const std::string& source,
                     std::vector<std::string>& warnings);

// `qlhost keys`: one line per key with its label, type, range or values, and default.
std::string KeysTable(const BundleInfo& bundle);

} // namespace qlhost
