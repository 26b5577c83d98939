#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The calculator's one window: row 1 divides a length in the golden ratio, row 2 shows its golden
// neighbours, each result rounded to one decimal.
class PhimarkWindow : public QWidget {
  Q_OBJECT

 public:
  explicit PhimarkWindow(QWidget* parent = nullptr);

 protected:
  // Return presses the window's default button, whichever item has the focus.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPushButton* mDefaultButton = nullptr;
};

// The row methods the "Go" buttons run, with the row's items in the order the buttons pass them.
void PM1(QLabel& smaller, QLabel& larger, QLineEdit& length);
void PM2(QLabel& minor, QLineEdit& length, QLabel& major);
