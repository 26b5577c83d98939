// A horizontal colour scale that answers where it was clicked: each column shows the colour of its
// scale position, and a click sends the layout's action; the controller then reads the position
// under the click. The left edge is the scale's low end, the right edge its high end.
#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "Platform/Toolkit/Layout.h"

class CRainbowBar : public QWidget, public Toolkit::LayoutObject {
public:
  // A scale position's colour.
  using ColourAt = std::function<QColor(int32_t position)>;

  explicit CRainbowBar(QWidget* parent = nullptr);

  void setScale(int32_t low, int32_t high);
  int32_t low() const { return mLow; }
  int32_t high() const { return mHigh; }
  void setColours(ColourAt colours);

  // trunc((high - low) x / width + low), x held to 0..width; a bar without width answers low.
  static int32_t PositionAt(double x, double width, int32_t low, int32_t high);
  int32_t positionAt(double x) const;
  // Where the last click fell, in the bar's coordinates, and its scale position.
  double lastClickX() const { return mLastClickX; }
  int32_t clickedPosition() const { return positionAt(mLastClickX); }

  bool TakeAction(const Toolkit::Action& action) override;

  QSize sizeHint() const override;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  int32_t mLow = 0;
  int32_t mHigh = 255;
  ColourAt mColours;
  double mLastClickX = 0;
  Toolkit::Action mAction;
};
