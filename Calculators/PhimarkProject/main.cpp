/*
 * Runs the Phimark window and returns the exit code of Qt's event loop.
 */
#include "PhimarkWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("PhimarkProject"));
  QGuiApplication::setDesktopFileName(QStringLiteral("PhimarkProject"));
  PhimarkWindow window;
  window.show();
  return app.exec();
}
