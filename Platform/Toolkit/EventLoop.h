// The modal loops, deferred calls and the cancel-key check, all on the GUI thread.
#pragma once

#include <QDialog>
#include <QObject>

#include <functional>

namespace Toolkit {

inline constexpr int kModalOK = 1;
inline constexpr int kModalCancel = 0;

// Brings the dialog to the front, makes it the key window and runs a modal loop for it until
// StopModal; answers the code given there. Loops nest (the about box inside the dialog).
// Closing the window with its own close control, or close(), ends its loop with kModalCancel
// whatever the dialog's reject() does, so a host is never left waiting on a closed window.
int RunModal(QDialog* dialog);

// Ends the innermost running modal loop with `code`; nothing when no loop runs.
void StopModal(int code);

// Calls `call` on the next turn of whichever loop is running (modal ones included), after the
// current event, in the order of the requests. Dropped when `context` is destroyed first.
// Requests falling due during a transform wait until it ends, so they cannot re-enter it.
void PerformLater(const QObject* context, std::function<void()> call);

// Marks a synchronous transform on the GUI thread (scopes nest). While one lives, user input
// (keys, mouse, wheel, touch, the close control) is held, not dispatched: once the outermost
// scope ends it is delivered in the order it came, one event per turn of the loop, and input that
// arrives before the held input is through waits behind it. A cancel key (Escape, or Ctrl+.)
// pressed during the transform is recorded instead and never reaches the window. Input held for
// a window that is closed or hidden by then is dropped. Deferred calls wait. Views that rebuild
// state on a resize should defer that work with PerformLater while IsTransformInProgress().
class TransformScope {
 public:
  TransformScope();
  ~TransformScope();
  TransformScope(const TransformScope&) = delete;
  TransformScope& operator=(const TransformScope&) = delete;
};

bool IsTransformInProgress();

// Whether input held during a transform is still waiting to be delivered.
bool IsInputWaiting();

// Whether the user asked to cancel: delivers the pending window-system and posted events
// (timers and socket notifiers stay queued) with input held back as in a TransformScope, and
// answers true once a cancel key arrived since the outermost scope began (for a call outside
// any scope: during this call). A nested call, or one from another thread, does not deliver
// events and answers what has been recorded.
bool CheckEventQueueForUserCancel();

} // namespace Toolkit
