// The cursors the preview shows: the standard ones, and images from the bundle's resources.
#pragma once

#include <QCursor>
#include <QString>

#include <optional>

namespace Toolkit {

QCursor ArrowCursor();
QCursor OpenHandCursor();
QCursor ClosedHandCursor();
QCursor CrosshairCursor();

// A cursor made of the image file `fileName` (with its extension) in `resourcesDir`, hot spot at
// its top-left corner (0, 0). Empty when the file is missing or not an image.
std::optional<QCursor> CursorFromBundleImage(const QString& resourcesDir, const QString& fileName);

} // namespace Toolkit
