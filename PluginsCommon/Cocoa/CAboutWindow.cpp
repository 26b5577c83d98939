#include "PluginsCommon/Cocoa/CAboutWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>

CAboutWindow::CAboutWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  // Frameless, and still the window that takes the keys.
  setFocusPolicy(Qt::StrongFocus);
}

void CAboutWindow::mousePressEvent(QMouseEvent* event) {
  event->accept();
  closeIfDelegateAgrees();
}

// Every key, Escape and Return included, goes to the delegate rather than to the dialog's own
// reject and accept.
void CAboutWindow::keyPressEvent(QKeyEvent* event) {
  event->accept();
  closeIfDelegateAgrees();
}

void CAboutWindow::closeIfDelegateAgrees() {
  if (mDelegate && mDelegate->windowShouldClose(this)) close();
}
