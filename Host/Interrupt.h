// Ctrl-C and SIGTERM during a run: the first sets a flag that the host's abort check, channel
// reads and file writers answer; a second one ends the process at once. SIGHUP and SIGQUIT end
// it at once. Whatever ends it first removes the temporary files registered here.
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
bool InterruptRequested();
// 128 + the signal that asked for the stop: 130 for Ctrl-C, 143 for SIGTERM.
int InterruptExitStatus();
// Throws Interrupted when a stop was asked for.
void ThrowIfInterrupted();

// Named temporary files that a signal ending the process removes (up to 16 at a time; more
// are kept only on the ordinary paths).
void RegisterTemporaryFile(const std::string& path);
void ForgetTemporaryFile(const std::string& path);

} // namespace qlhost
