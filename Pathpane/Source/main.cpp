#include "Pathpane.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Pathpane"));

  QCommandLineParser options;
  options.setApplicationDescription(QStringLiteral("Installs the filter plug-ins into a folder you choose."));
  options.addHelpOption();
  // An unpacked installation tree holds bin/Pathpane beside lib/qlhost/plug-ins.
  const QCommandLineOption source(QStringLiteral("source"), QStringLiteral("Folder of the plug-ins to install."),
                                  QStringLiteral("folder"),
                                  QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/qlhost/plug-ins")));
  options.addOption(source);
  options.process(app);

  Pathpane pane({QDir::cleanPath(options.value(source)), QStringLiteral(QL_INSTALL_PREFIX)});
  pane.setWindowTitle(pane.title());
  pane.show();
  return app.exec();
}
