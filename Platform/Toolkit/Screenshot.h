#pragma once

#include <QString>
#include <QWidget>

namespace Toolkit {

// Renders the widget as it would show (offscreen too) into a PNG file; false when it cannot be
// written.
bool GrabWidgetToPng(QWidget* widget, const QString& path);

} // namespace Toolkit
