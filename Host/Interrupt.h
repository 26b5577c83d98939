// Ctrl-C during a run: the first SIGINT sets a flag that the host's abort check and channel reads
// answer; the second ends the process at once.
#pragma once

namespace qlhost {

void InstallInterruptHandler();
bool InterruptRequested();

} // namespace qlhost
