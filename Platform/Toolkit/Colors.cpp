/*
 * Converts colours between doubles, 16-bit channels and QColor, picks black or white text by
 * contrast, and colours widgets through their palettes. SetBackgroundColor also stores the four
 * doubles in a widget property, which BackgroundColor prefers over the palette, so the exact value
 * comes back rather than QColor's rounded one.
 */
#include "Platform/Toolkit/Colors.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace Toolkit {
namespace {

// Plain numbers: a type of our own in a QVariant would be registered process-wide, under one
// name for every plug-in's copy of the toolkit.
constexpr char kColorProperty[] = "toolkitColor";

// Undoes the sRGB curve, since the luminance weights apply to linear light: 0.5 becomes about
// 0.214.
double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double RelativeLuminance(const QColor& color) {
  const QColor rgb = color.toRgb();
  return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  // Runs from 1 for equal luminance to 21 for black on white, (1 + 0.05) / (0 + 0.05); the order
  // of a and b doesn't matter.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextColor(const QColor& background) {
  const QColor black(Qt::black), white(Qt::white);
  // Black wins from a luminance of about 0.18 upwards: grey 128 (0.216) gives 5.3 against black
  // and 3.9 against white.
  return ContrastRatio(background, black) >= ContrastRatio(background, white) ? black : white;
}

Color Color::FromRgb16(uint16_t red, uint16_t green, uint16_t blue) {
  return {red / 65535.0, green / 65535.0, blue / 65535.0, 1.0};
}

Color Color::FromQColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

QColor Color::ToQColor() const {
  return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                          static_cast<float>(alpha));
}

QColor QColorFromRgb16(uint16_t red, uint16_t green, uint16_t blue) {
  return QColor::fromRgba64(red, green, blue);
}

void SetBackgroundColor(QWidget* widget, const Color& color) {
  widget->setProperty(kColorProperty, QVariantList{color.red, color.green, color.blue, color.alpha});
  QPalette palette = widget->palette();
  for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window}) {
    palette.setColor(role, color.ToQColor());
  }
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

Color BackgroundColor(const QWidget* widget) {
  const QVariantList stored = widget->property(kColorProperty).toList();
  // A widget without the property yields an empty list and falls through to the palette.
  if (stored.size() == 4) {
    return {stored[0].toDouble(), stored[1].toDouble(), stored[2].toDouble(), stored[3].toDouble()};
  }
  return Color::FromQColor(widget->palette().color(QPalette::Base));
}

QColor ControlTextColor() { return QApplication::palette().color(QPalette::Active, QPalette::WindowText); }

QColor DisabledControlTextColor() {
  return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  // Disabled is set too, so a disabled widget keeps this colour instead of a greyed one.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::WindowText, color);
    palette.setColor(group, QPalette::Text, color);
    palette.setColor(group, QPalette::ButtonText, color);
  }
  widget->setPalette(palette);
}

} // namespace Toolkit
