// What the qlhost command does with a parsed command line.
#pragma once

#include <cstdint>
#include <string>

#include "Host/CommandLine.h"
#include "Host/Document.h"

namespace qlhost {

enum ExitStatus : int {
  kExitSuccess = 0,
  kExitFilterFailed = 1,
  kExitUsage = 2,
  kExitCancelled = 3,
  kExitFileProblem = 4,
  kExitInterrupted = 130,
};

int RunQlhost(const CommandLine& line);

// The user's words for a plug-in's result word, and the exit status it gives.
std::string ResultMessage(int16_t result);
int ExitStatusOf(int16_t result);

// A display the plug-in's dialog can open on: DISPLAY or WAYLAND_DISPLAY set, or
// QT_QPA_PLATFORM=offscreen (tests).
bool DialogCanShow();

// --channels: targets exactly the listed channels (names in CommandLine.h's help); throws
// UsageError naming the document's channels for an unknown one.
void TargetChannels(Document& document, const std::vector<std::string>& names);
// --mask: a grey image of the document's size becomes the selection; throws UsageError.
void SetSelectionFrom(Document& document, const Document& mask);

} // namespace qlhost
