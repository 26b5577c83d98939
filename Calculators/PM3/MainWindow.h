#pragma once

#include <QMainWindow>

namespace pm3 {

// The application's name, which the main window shows as its title.
inline constexpr char kApplicationName[] = "Phimarks";

// The calculator's main window: row 1 divides a length in the golden ratio, row 2 shows its golden
// neighbours, each result rounded to a whole number.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);

 protected:
  // Return presses the "Go" button of the row that holds the focus.
  void keyPressEvent(QKeyEvent* event) override;
};

// The row methods the "Go" buttons run; each finds its row's items in the window by name.
void PM1(const QWidget& window);
void PM2(const QWidget& window);

}  // namespace pm3
