#include "Host/Interrupt.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <set>

namespace qlhost {
namespace {

// Set by the handler, read by the calling thread and by workers in their channel reads.
std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler writes it");

// A slot is free (0), being filled or emptied (1) or holds a path the handlers may remove (2).
constexpr int kSlots = 16;
std::atomic<int> gSlotState[kSlots];
char gSlotPath[kSlots][PATH_MAX];

// The handler writes a byte here so the GUI thread wakes from its modal loop (StopClosesDialogs).
int gWakeFds[2] = {-1, -1};
// Modal windows showing, kept by the GUI thread for the SIGHUP handler.
std::atomic<int> gModalWindows{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads it");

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
  if (gWakeFds[1] >= 0) ignored = ::write(gWakeFds[1], "s", 1);
  (void)ignored;
}

// A closed terminal ends a run at once, but a dialog open on the display is answered with Cancel
// so that its window place is kept as a Cancel keeps it.
void OnHangUp(int signal) {
  if (gModalWindows.load() > 0)
    OnStop(signal);
  else
    EndNow(signal);
}

bool IsModalWindow(QObject* object) {
  const auto* widget = qobject_cast<QWidget*>(object);
  return widget && widget->isWindow() && widget->isModal();
}

// Innermost first (a colour picker above the dialog). A window that will not close is hidden,
// which ends its loop as well.
void CloseModalWindows() {
  for (int i = 0; i < 32; ++i) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    const QPointer<QWidget> guard(modal);
    if (!modal->close() && guard) {
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->hide();
    }
    if (guard && QApplication::activeModalWidget() == modal) modal->hide();
  }
}

class DialogStopper : public QObject {
public:
  explicit DialogStopper(int wakeFd) : notifier_(wakeFd, QSocketNotifier::Read, this) {
    connect(&notifier_, &QSocketNotifier::activated, this, [wakeFd] {
      char drained[64];
      while (::read(wakeFd, drained, sizeof drained) > 0) {
      }
      CloseModalWindows();
    });
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && IsModalWindow(watched)) {
      if (event->type() == QEvent::Show) {
        showing_.insert(watched);
        // The stop came before the dialog was up: it closes as soon as its loop runs.
        if (InterruptRequested()) QTimer::singleShot(0, this, [] { CloseModalWindows(); });
      } else {
        showing_.erase(watched);
      }
      gModalWindows.store(int(showing_.size()));
    }
    return false;
  }

private:
  QSocketNotifier notifier_;
  std::set<QObject*> showing_;
};

void Install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

} // namespace

void InstallInterruptHandler() {
  if (gWakeFds[0] < 0 && ::pipe2(gWakeFds, O_CLOEXEC | O_NONBLOCK) != 0) gWakeFds[0] = gWakeFds[1] = -1;
  Install(SIGINT, OnStop);
  Install(SIGTERM, OnStop);
  Install(SIGHUP, OnHangUp);
  Install(SIGQUIT, EndNow);
}

void StopClosesDialogs() {
  static DialogStopper* stopper = nullptr;
  if (stopper || !qApp || gWakeFds[0] < 0) return;
  stopper = new DialogStopper(gWakeFds[0]);
  stopper->setParent(qApp);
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
