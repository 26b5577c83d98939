#pragma once

#include <QProcessEnvironment>
#include <QStringList>

namespace pathpane {

// The folders proposed for the plug-ins, best first: the host's own plug-in folders, the user's
// ($XDG_DATA_HOME/qlhost/plug-ins, ~/.local/share/qlhost/plug-ins) then the installation's under
// `prefix`. Only folders the host searches are ever proposed.
QStringList CandidateFolders(const QProcessEnvironment& environment, const QString& prefix);

// The first candidate that is an existing folder, or the first one (Install creates it).
QString FirstExistingFolder(const QStringList& candidates);

// The plug-ins to install when none are named: those of the installation tree the program sits in
// (<appDir>/../lib/qlhost/plug-ins), else those of the build tree it was built in.
QString DefaultBundleSource(const QString& applicationDir, const QString& buildBundleDir);

}  // namespace pathpane
