#include "Host/Interrupt.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace qlhost {
namespace {

// Set by the handler, read by the calling thread and by workers in their channel reads.
std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler writes it");

// A slot is free (0), being filled or emptied (1) or holds a path the handlers may remove (2).
constexpr int kSlots = 16;
std::atomic<int> gSlotState[kSlots];
char gSlotPath[kSlots][PATH_MAX];

void RemoveTemporaryFiles() {
  for (int i = 0; i < kSlots; ++i)
    if (gSlotState[i].load() == 2) ::unlink(gSlotPath[i]);
}

void EndNow(int signal) {
  RemoveTemporaryFiles();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void OnStop(int signal) {
  if (gStopSignal.load()) {
    EndNow(signal);
    return;
  }
  gStopSignal.store(signal);
  static const char kMessage[] = "\nqlhost: stopping (Ctrl-C again to quit at once)\n";
  ssize_t ignored = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  (void)ignored;
}

void Install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

} // namespace

void InstallInterruptHandler() {
  Install(SIGINT, OnStop);
  Install(SIGTERM, OnStop);
  Install(SIGHUP, EndNow);
  Install(SIGQUIT, EndNow);
}

bool InterruptRequested() { return gStopSignal.load() != 0; }

int InterruptExitStatus() {
  const int signal = gStopSignal.load();
  return 128 + (signal ? signal : SIGINT);
}

void ThrowIfInterrupted() {
  if (InterruptRequested()) throw Interrupted("stopped");
}

void RegisterTemporaryFile(const std::string& path) {
  if (path.size() >= PATH_MAX) return;
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (!gSlotState[i].compare_exchange_strong(expected, 1)) continue;
    std::memcpy(gSlotPath[i], path.c_str(), path.size() + 1);
    gSlotState[i].store(2);
    return;
  }
}

void ForgetTemporaryFile(const std::string& path) {
  for (int i = 0; i < kSlots; ++i) {
    int expected = 2;
    if (!gSlotState[i].compare_exchange_strong(expected, 1)) continue;
    if (path == gSlotPath[i]) {
      gSlotState[i].store(0);
      return;
    }
    gSlotState[i].store(2);
  }
}

} // namespace qlhost
