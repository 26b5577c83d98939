// Key presses delivered to a window's controller before the focused control sees them, in the
// form a controller's keyDown: reads: the characters the key stands for and the four modifier
// flags. Command is the shortcut modifier of the platform (Ctrl on Linux), Control the other one.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace Toolkit {

struct KeyDown {
  QString characters; // a letter key gives its lower-case letter whatever the modifiers
  bool shift = false;
  bool control = false;
  bool option = false;
  bool command = false;
};

// Calls `handler` for every key press aimed at `window` or a view inside it, while the window
// lives, ahead of the focused control (so a text field's own Ctrl+A comes second). True from the
// handler ends the press there; false lets it go on, and a press that the focused control passes
// to its parents may then be offered again. Presses swallowed during a transform never arrive.
void RouteKeyDowns(QWidget* window, std::function<bool(const KeyDown&)> handler);

} // namespace Toolkit
