#include "Platform/Toolkit/EventLoop.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <deque>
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

// A copy of an input event that arrived while it could not be delivered, and where it went.
struct HeldInput {
  QPointer<QObject> receiver;
  std::unique_ptr<QEvent> event;
};

class InputHold;

struct TransformState {
  int depth = 0;
  bool pumping = false;
  std::atomic<bool> cancelRequested = false;
  std::unique_ptr<InputHold> hold;
  std::vector<HeldCall> heldCalls;
  std::deque<HeldInput> heldInput;
  bool deliveryPosted = false;
  // The modal depth at which a held event is being delivered, -1 when none is: what that event
  // sets off (a window's event passed on to its widget) goes straight through.
  int deliveringAtModalDepth = -1;
};

TransformState& State() {
  static TransformState state;
  return state;
}

void PostDelivery();

// Application-wide while a transform runs, and afterwards until every input held during it has
// been delivered: no input reaches a widget while the filter runs, so nothing the user does can
// start another transform or change the dialog under the running one, and input that comes in
// the meantime queues behind the held input so that everything arrives in the order it was made.
class InputHold : public QObject {
 public:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    TransformState& state = State();
    const bool transforming = state.depth > 0;
    const bool delivering = state.deliveringAtModalDepth == int(ModalStack().size());
    if (!transforming && (state.heldInput.empty() || delivering)) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
        // The cancel key belongs to the running preview; it must not close the dialog later.
        if (transforming && IsCancelKey(*static_cast<QKeyEvent*>(event))) {
          state.cancelRequested = true;
          return true;
        }
        Hold(receiver, *event);
        return true;
      case QEvent::ShortcutOverride:
        event->accept(); // the press then arrives as a key event, not as a shortcut
        return true;
      case QEvent::Close:
        // The program's own close goes ahead (a window's close() arrives as spontaneous too), and
        // so does any close once the filter is done: what waits for a closed window is dropped.
        if (!transforming || !event->spontaneous()) return false;
        Hold(receiver, *event);
        event->ignore();
        return true;
      case QEvent::Enter:
      case QEvent::Leave:
      case QEvent::HoverEnter:
      case QEvent::HoverLeave:
      case QEvent::HoverMove:
        // The pointer's crossings are news, not input: the held moves bring them about again.
        return transforming;
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::DragLeave:
      case QEvent::Drop:
        // A drag wants its answer at once; during a transform it is refused rather than held.
        return transforming;
      default:
        if (!IsUserInput(event->type())) return false;
        Hold(receiver, *event);
        return true;
    }
  }

 private:
  static bool IsMove(QEvent::Type type) {
    return type == QEvent::MouseMove || type == QEvent::NonClientAreaMouseMove || type == QEvent::TabletMove;
  }

  static bool SameButtons(const QSinglePointEvent& a, const QSinglePointEvent& b) {
    return a.buttons() == b.buttons() && a.modifiers() == b.modifiers();
  }

  // Of moves in a row with the same buttons held, only the last one matters.
  static void Hold(QObject* receiver, const QEvent& event) {
    TransformState& state = State();
    std::deque<HeldInput>& held = state.heldInput;
    if (IsMove(event.type()) && event.isSinglePointEvent() && !held.empty() && held.back().receiver == receiver &&
        held.back().event->type() == event.type() &&
        SameButtons(static_cast<const QSinglePointEvent&>(*held.back().event),
                    static_cast<const QSinglePointEvent&>(event))) {
      held.back().event.reset(event.clone());
      return;
    }
    held.push_back({receiver, std::unique_ptr<QEvent>(event.clone())});
    if (state.depth == 0) PostDelivery();
  }
};

void InstallHold() {
  TransformState& state = State();
  if (state.hold) return;
  if (QCoreApplication* app = QCoreApplication::instance()) {
    state.hold = std::make_unique<InputHold>();
    app->installEventFilter(state.hold.get());
  }
}

void RemoveHoldWhenIdle() {
  TransformState& state = State();
  if (!state.hold || state.depth > 0 || !state.heldInput.empty()) return;
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(state.hold.get());
  state.hold.reset();
}

// A receiver that can take input: a window that is gone or hidden would never have had it.
bool CanReceive(const QObject* receiver) {
  if (!receiver) return false;
  if (const auto* widget = qobject_cast<const QWidget*>(receiver)) return widget->isVisible();
  if (const auto* window = qobject_cast<const QWindow*>(receiver)) return window->isVisible();
  return true;
}

// Delivers the oldest held event, one per turn of the loop, so that what its handler defers
// runs before the next one arrives, as it would have between two real events.
void DeliverHeldInput() {
  TransformState& state = State();
  state.deliveryPosted = false;
  if (state.depth > 0) return; // the transform's end asks again
  while (!state.heldInput.empty() && !CanReceive(state.heldInput.front().receiver)) state.heldInput.pop_front();
  if (state.heldInput.empty()) {
    RemoveHoldWhenIdle();
    return;
  }
  HeldInput next = std::move(state.heldInput.front());
  state.heldInput.pop_front();
  const int outer = std::exchange(state.deliveringAtModalDepth, int(ModalStack().size()));
  QCoreApplication::sendEvent(next.receiver, next.event.get());
  state.deliveringAtModalDepth = outer;
  if (state.heldInput.empty()) RemoveHoldWhenIdle();
  else PostDelivery();
}

void PostDelivery() {
  TransformState& state = State();
  QCoreApplication* app = QCoreApplication::instance();
  if (state.deliveryPosted || !app) return;
  state.deliveryPosted = true;
  QTimer::singleShot(0, app, DeliverHeldInput);
}

// A closed dialog's held input goes nowhere, and must not wait for a loop that may never run.
void DropHeldInputOf(const QDialog* dialog) {
  std::deque<HeldInput>& held = State().heldInput;
  std::erase_if(held, [dialog](const HeldInput& h) {
    const QObject* receiver = h.receiver;
    if (const auto* window = qobject_cast<const QWindow*>(receiver)) return window == dialog->windowHandle();
    for (const QObject* o = receiver; o; o = o->parent())
      if (o == dialog) return true;
    return receiver == nullptr;
  });
  RemoveHoldWhenIdle();
}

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
  DropHeldInputOf(dialog);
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
  InstallHold();
}

TransformScope::~TransformScope() {
  TransformState& state = State();
  if (--state.depth > 0) return;
  for (HeldCall& held : std::exchange(state.heldCalls, {})) {
    if (held.context) PerformLater(held.context.data(), std::move(held.call));
  }
  if (state.heldInput.empty()) RemoveHoldWhenIdle();
  else PostDelivery();
}

bool IsTransformInProgress() { return State().depth > 0; }

bool IsInputWaiting() { return !State().heldInput.empty(); }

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
