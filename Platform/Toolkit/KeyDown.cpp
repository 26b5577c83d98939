/*
 * Offers one window's key presses to a handler through an event filter on qApp, which sees them
 * before the receiving widget does. The handler's answer becomes the filter's own, so true stops
 * the press.
 */
#include "Platform/Toolkit/KeyDown.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace Toolkit {

namespace {

class KeyDownFilter : public QObject {
public:
  KeyDownFilter(QWidget* window, std::function<bool(const KeyDown&)> handler)
      : QObject(window), window_(window), handler_(std::move(handler)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !window_ || widget->window() != window_) return false;
    return handler_(From(*static_cast<QKeyEvent*>(event)));
  }

private:
  static KeyDown From(const QKeyEvent& e) {
    KeyDown down;
    const int key = e.key();
    // With a modifier held, text() may be empty or a control character, so letters come from the
    // key code: Key_C gives "c".
    down.characters = key >= Qt::Key_A && key <= Qt::Key_Z ? QString(QChar('a' + (key - Qt::Key_A))) : e.text();
    const Qt::KeyboardModifiers m = e.modifiers();
    down.shift = m.testFlag(Qt::ShiftModifier);
    down.command = m.testFlag(Qt::ControlModifier);
    down.control = m.testFlag(Qt::MetaModifier);
    down.option = m.testFlag(Qt::AltModifier);
    return down;
  }

  QPointer<QWidget> window_;
  std::function<bool(const KeyDown&)> handler_;
};

} // namespace

void RouteKeyDowns(QWidget* window, std::function<bool(const KeyDown&)> handler) {
  if (!window || !handler || !qApp) return;
  // The window is the filter's parent, so the filter is deleted along with it.
  qApp->installEventFilter(new KeyDownFilter(window, std::move(handler)));
}

} // namespace Toolkit
