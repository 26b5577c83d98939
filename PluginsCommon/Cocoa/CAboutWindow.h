// The about box: a frameless window that still takes the keyboard focus and closes on any click
// or key, once its delegate agrees.
#pragma once

#include <QDialog>

class CAboutWindowDelegate {
public:
  virtual ~CAboutWindowDelegate() = default;
  virtual bool windowShouldClose(QWidget* window) = 0;
};

class CAboutWindow : public QDialog {
  Q_OBJECT

public:
  explicit CAboutWindow(QWidget* parent = nullptr);

  void setDelegate(CAboutWindowDelegate* delegate) { mDelegate = delegate; }
  CAboutWindowDelegate* delegate() const { return mDelegate; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void closeIfDelegateAgrees();

  CAboutWindowDelegate* mDelegate = nullptr;
};
