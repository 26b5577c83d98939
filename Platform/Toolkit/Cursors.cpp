/*
 * Makes cursors from Qt's standard shapes or from an image file; a file that yields no pixmap
 * gives an empty optional, so the caller can choose its own fallback.
 */
#include "Platform/Toolkit/Cursors.h"

#include <QDir>
#include <QPixmap>

namespace Toolkit {

QCursor ArrowCursor() { return QCursor(Qt::ArrowCursor); }
QCursor OpenHandCursor() { return QCursor(Qt::OpenHandCursor); }
QCursor ClosedHandCursor() { return QCursor(Qt::ClosedHandCursor); }
QCursor CrosshairCursor() { return QCursor(Qt::CrossCursor); }

std::optional<QCursor> CursorFromBundleImage(const QString& resourcesDir, const QString& fileName) {
  const QPixmap image(QDir(resourcesDir).filePath(fileName));
  if (image.isNull()) return std::nullopt;
  return QCursor(image, 0, 0);
}

} // namespace Toolkit
