/*
 * Works out where plug-ins should be installed and where the ones to install come from, using the
 * environment, an installation prefix and a look at which folders exist. CandidateFolders builds
 * an ordered list and FirstExistingFolder chooses from it. Nothing is created here.
 */
#include "CandidateFolders.h"

#include <QDir>
#include <QFileInfo>

namespace pathpane {
namespace {

constexpr char kPluginFolder[] = "qlhost/plug-ins";

// A relative XDG_DATA_HOME is invalid and ignored, as the base-directory convention asks.
QString UserDataHome(const QProcessEnvironment& environment, const QString& home) {
  const QString dataHome = environment.value(QStringLiteral("XDG_DATA_HOME"));
  // An unset variable reads as an empty string, which is not absolute either, so both cases fall
  // back to HOME.
  if (QDir::isAbsolutePath(dataHome)) return dataHome;
  return home.isEmpty() ? QString() : QDir(home).filePath(QStringLiteral(".local/share"));
}

}  // namespace

QStringList CandidateFolders(const QProcessEnvironment& environment, const QString& prefix) {
  const QString home = environment.value(QStringLiteral("HOME"));
  QStringList candidates;
  // With neither variable usable, only the folder under the prefix is proposed.
  if (const QString dataHome = UserDataHome(environment, home); !dataHome.isEmpty())
    candidates << QDir(dataHome).filePath(QLatin1String(kPluginFolder));
  candidates << QDir(prefix).filePath(QStringLiteral("lib/") + QLatin1String(kPluginFolder));
  return candidates;
}

QString FirstExistingFolder(const QStringList& candidates) {
  for (const QString& candidate : candidates)
    if (QFileInfo(candidate).isDir()) return candidate;
  // value(0) yields an empty string for an empty list, where indexing would be invalid.
  return candidates.value(0);
}

QString DefaultBundleSource(const QString& applicationDir, const QString& buildBundleDir) {
  const QString installed =
      QDir::cleanPath(QDir(applicationDir).filePath(QStringLiteral("../lib/") + QLatin1String(kPluginFolder)));
  // Without a build folder the installed path is returned even if it does not exist.
  if (QFileInfo(installed).isDir() || buildBundleDir.isEmpty()) return installed;
  return QDir::cleanPath(buildBundleDir);
}

}  // namespace pathpane
