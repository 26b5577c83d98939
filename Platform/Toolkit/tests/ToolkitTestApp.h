#pragma once

#include <QDialog>
#include <QTimer>

// Ends a modal loop that a test left running, so a broken loop fails the test instead of hanging
// the run: after a few seconds every open dialog is ended with kWatchdogCode.
inline constexpr int kWatchdogCode = -7;

class ModalWatchdog {
 public:
  ModalWatchdog();
  ~ModalWatchdog();

 private:
  QTimer mTimer;
};
