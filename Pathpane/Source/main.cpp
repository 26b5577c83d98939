#include "CandidateFolders.h"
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
  // An unpacked installation tree holds bin/Pathpane beside lib/qlhost/plug-ins; run from the
  // build tree, the build's own plug-ins are installed.
  const QCommandLineOption source(
      QStringLiteral("source"), QStringLiteral("Folder of the plug-ins to install."), QStringLiteral("folder"),
      pathpane::DefaultBundleSource(QCoreApplication::applicationDirPath(), QStringLiteral(QL_BUILD_BUNDLE_DIR)));
  options.addOption(source);
  options.process(app);

  Pathpane pane({QDir::cleanPath(options.value(source)), QStringLiteral(QL_INSTALL_PREFIX)});
  pane.setWindowTitle(pane.title());
  pane.show();
  return app.exec();
}
