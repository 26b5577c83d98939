/*
 * Saves a widget's rendering as PNG; a null widget answers false.
 */
#include "Platform/Toolkit/Screenshot.h"

#include <QPixmap>

namespace Toolkit {

bool GrabWidgetToPng(QWidget* widget, const QString& path) {
  return widget && widget->grab().save(path, "PNG");
}

} // namespace Toolkit
