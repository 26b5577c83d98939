/*
 * Runs the PM3 window until Qt's event loop ends, naming the application first because the window
 * title reads it.
 */
#include "MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(pm3::kApplicationName));
  QGuiApplication::setDesktopFileName(QStringLiteral("PM3"));
  pm3::MainWindow window;
  window.show();
  return app.exec();
}
