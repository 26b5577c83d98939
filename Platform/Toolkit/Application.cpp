/*
 * Joins a plug-in to the QApplication of its process and finds the resources folder beside its
 * binary through dladdr.
 */
#include "Platform/Toolkit/Application.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace Toolkit {

QApplication* EnsureApplication() {
  // qobject_cast turns a QCoreApplication that isn't a QApplication into null.
  if (QCoreApplication* existing = QCoreApplication::instance()) return qobject_cast<QApplication*>(existing);
  // QApplication keeps argc and argv by reference for its whole life.
  static int argc = 1;
  static char name[] = "qlplugin";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  return application;
}

QString BundleResourcesPath(const void* anySymbolInTheBundle) {
  Dl_info info{};
  if (dladdr(anySymbolInTheBundle, &info) == 0 || !info.dli_fname || !*info.dli_fname) return {};
  // A binary at /a/b/x.so gives /a/b/Resources.
  return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QStringLiteral("/Resources");
}

} // namespace Toolkit
