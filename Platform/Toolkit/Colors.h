// Colour objects as the toolkit keeps them, and the colours of controls.
#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>

namespace Toolkit {

// Red, green, blue and alpha in 0..1, kept exactly as given (a QColor rounds them to 16 bits).
struct Color {
  double red = 0, green = 0, blue = 0, alpha = 1;

  static Color FromRgb16(uint16_t red, uint16_t green, uint16_t blue); // toolkit scale 0..65535
  static Color FromQColor(const QColor& color);
  QColor ToQColor() const;
};

// The toolkit's 16-bit scale 0..65535 and QColor's match exactly.
QColor QColorFromRgb16(uint16_t red, uint16_t green, uint16_t blue);

// A text field's or colour well's colour: shown as its background, answered back unrounded.
void SetBackgroundColor(QWidget* widget, const Color& color);
Color BackgroundColor(const QWidget* widget);

// The contrast of two colours as the accessibility guidelines measure it: 1 (the same luminance)
// to 21 (black on white). Text reads well from 4.5 up.
double ContrastRatio(const QColor& a, const QColor& b);
// Black or white, whichever reads better on `background`: at least 4.5:1 on any colour.
QColor ReadableTextColor(const QColor& background);

QColor ControlTextColor();
QColor DisabledControlTextColor();
void SetTextColor(QWidget* widget, const QColor& color);

} // namespace Toolkit
