/*
 * Paints a strip of colours that a supplied function gives for a scale from mLow to mHigh, and
 * runs the layout's action on a left click. Columns are turned into scale values by PositionAt,
 * whose result stays between the scale's ends. A click stores mLastClickX before the action runs,
 * so the action finds the new place.
 */
#include "PluginsCommon/Cocoa/CRainbowBar.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

CRainbowBar::CRainbowBar(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(16);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

void CRainbowBar::setScale(int32_t low, int32_t high) {
  mLow = low;
  mHigh = high;
  update();
}

void CRainbowBar::setColours(ColourAt colours) {
  mColours = std::move(colours);
  update();
}

int32_t CRainbowBar::PositionAt(double x, double width, int32_t low, int32_t high) {
  // Written as a negation so that a NaN width is caught along with zero and negative ones.
  if (!(width > 0)) return low;
  // Points beside the bar count as its ends. On a scale of 0 to 360 and a width of 150, x = 75.5
  // gives 181.2, so 181.
  const double within = std::clamp(x, 0.0, width);
  // The scale's span first, as a double, so that the ends come out exactly.
  return int32_t(std::trunc((double(high) - double(low)) * within / width + double(low)));
}

int32_t CRainbowBar::positionAt(double x) const { return PositionAt(x, width(), mLow, mHigh); }

bool CRainbowBar::TakeAction(const Toolkit::Action& action) {
  mAction = action;
  return true;
}

QSize CRainbowBar::sizeHint() const { return {150, 16}; }

void CRainbowBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  mLastClickX = event->position().x();
  event->accept();
  if (mAction) mAction(this);
}

void CRainbowBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width(), h = height();
  const QColor background = palette().color(QPalette::Window);
  for (int x = 0; x < w; ++x) {
    // The column's middle stands for it.
    QColor c = mColours ? mColours(positionAt(x + 0.5)) : background;
    // A disabled bar is mixed half and half with the background: red 255 over 205 gives 230.
    if (!isEnabled()) {
      c = QColor((c.red() + background.red()) / 2, (c.green() + background.green()) / 2,
                 (c.blue() + background.blue()) / 2);
    }
    painter.setPen(c);
    painter.drawLine(x, 0, x, h - 1);
  }
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Mid));
  // The outline reaches one pixel past the given size, so w - 1 and h - 1 keep it inside the
  // widget.
  painter.drawRect(0, 0, w - 1, h - 1);
}
