// Ctrl-C and SIGTERM during a run: the first sets a flag that the host's abort check, channel
// reads and file writers answer; a second one ends the process at once. SIGHUP and SIGQUIT end
// it at once, except SIGHUP while a dialog is open, which stops the run like SIGTERM. Whatever
// ends it first removes the temporary files registered here.
//
// A stop while a dialog is open (or one that comes before the dialog shows) closes it, which
// answers Cancel: the modal loop sleeps, and no abort check would ever see the flag.
#pragma once

#include <stdexcept>
#include <string>

namespace qlhost {

// A write or run stopped because the user asked for it.
class Interrupted : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

void InstallInterruptHandler();
// After InstallInterruptHandler, once the QApplication exists: a stop closes the open dialogs.
void StopClosesDialogs();
bool InterruptRequested();
// 128 + the signal that asked for the stop: 130 for Ctrl-C, 143 for SIGTERM, 129 for SIGHUP.
int InterruptExitStatus();
// Throws Interrupted when a stop was asked for.
void ThrowIfInterrupted();

// Named temporary files that a signal ending the process removes (up to 16 at a time; more
// are kept only on the ordinary paths).
void RegisterTemporaryFile(const std::string& path);
void ForgetTemporaryFile(const std::string& path);

} // namespace qlhost
