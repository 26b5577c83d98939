#include "Platform/Toolkit/EventLoop.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace Toolkit {
namespace {

std::vector<QPointer<QDialog>>& ModalStack() {
  static std::vector<QPointer<QDialog>> stack;
  return stack;
}

// A dialog's reject() may do nothing (a controller that only agrees to the close), which would
// leave its window closed and its loop running; closing therefore ends the loop here.
class CloseEndsModal : public QObject {
 public:
  explicit CloseEndsModal(QDialog* dialog) : mDialog(dialog) { dialog->installEventFilter(this); }
  ~CloseEndsModal() override {
    if (mDialog) mDialog->removeEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // done() sends its own close event, which QDialog consumes before it gets here.
    if (watched == mDialog && event->type() == QEvent::Close) mDialog->done(kModalCancel);
    return false;
  }

 private:
  QPointer<QDialog> mDialog;
};

bool IsCancelKey(const QKeyEvent& key) {
  return key.key() == Qt::Key_Escape ||
         (key.key() == Qt::Key_Period && key.modifiers().testFlag(Qt::ControlModifier));
}

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

struct HeldCall {
  QPointer<const QObject> context;
  std::function<void()> call;
};

class InputHold;

struct TransformState {
  int depth = 0;
  bool pumping = false;
  std::atomic<bool> cancelRequested = false;
  std::unique_ptr<InputHold> hold;
  std::vector<HeldCall> heldCalls;
};

TransformState& State() {
  static TransformState state;
  return state;
}

// Application-wide while a transform runs: no input reaches a widget, so nothing the user does
// can start another transform or change the dialog under the running one.
class InputHold : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (IsCancelKey(*static_cast<QKeyEvent*>(event))) State().cancelRequested = true;
        return true;
      case QEvent::ShortcutOverride:
        event->accept(); // the press then arrives as a key event, not as a shortcut
        return true;
      case QEvent::Close:
        if (!event->spontaneous()) return false; // the program's own close goes ahead
        event->ignore();
        return true;
      default:
        return IsUserInput(event->type());
    }
  }
};

} // namespace

int RunModal(QDialog* dialog) {
  if (!dialog) return kModalCancel;
  CloseEndsModal closeWatch(dialog);
  ModalStack().emplace_back(dialog);
  // exec() shows the window; raising it once it is up makes it the key window.
  QTimer::singleShot(0, dialog, [dialog] {
    dialog->raise();
    dialog->activateWindow();
  });
  const int code = dialog->exec();
  ModalStack().pop_back();
  return code;
}

void StopModal(int code) {
  std::vector<QPointer<QDialog>>& stack = ModalStack();
  if (!stack.empty() && stack.back()) stack.back()->done(code);
}

void PerformLater(const QObject* context, std::function<void()> call) {
  if (!context) context = QCoreApplication::instance();
  QPointer<const QObject> guard(context);
  QTimer::singleShot(0, context, [guard, call = std::move(call)]() mutable {
    if (IsTransformInProgress()) {
      State().heldCalls.push_back({guard, std::move(call)});
    } else {
      call();
    }
  });
}

TransformScope::TransformScope() {
  TransformState& state = State();
  if (state.depth++ > 0) return;
  state.cancelRequested = false;
  if (QCoreApplication* app = QCoreApplication::instance()) {
    state.hold = std::make_unique<InputHold>();
    app->installEventFilter(state.hold.get());
  }
}

TransformScope::~TransformScope() {
  TransformState& state = State();
  if (--state.depth > 0) return;
  if (state.hold) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(state.hold.get());
    state.hold.reset();
  }
  for (HeldCall& held : std::exchange(state.heldCalls, {})) {
    if (held.context) PerformLater(held.context.data(), std::move(held.call));
  }
}

bool IsTransformInProgress() { return State().depth > 0; }

bool CheckEventQueueForUserCancel() {
  TransformState& state = State();
  const QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread() || state.pumping) return state.cancelRequested;
  TransformScope scope;
  state.pumping = true;
  QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers);
  state.pumping = false;
  return state.cancelRequested;
}

} // namespace Toolkit
