#pragma once

#include <QProcessEnvironment>
#include <QStringList>

namespace pathpane {

// The folders proposed for the plug-ins, best first: the host's own plug-in folders (the user's,
// then the installation's under `prefix`), then the user's home and finally "/".
QStringList CandidateFolders(const QProcessEnvironment& environment, const QString& prefix);

// The first candidate that is an existing folder, or the last one when none is.
QString FirstExistingFolder(const QStringList& candidates);

}  // namespace pathpane
