/*
 * Pixels live in a QImage whose size bounds SetPixel, so an image that couldn't be allocated has
 * size 0 and ignores every point.
 */
#include "Platform/Toolkit/Bitmap.h"

#include <QColor>

#include <algorithm>

namespace Toolkit {

RgbBitmap::RgbBitmap(int width, int height)
    : mImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB888) {
  mImage.fill(Qt::black);
}

void RgbBitmap::SetPixel(int x, int y, uint8_t red, uint8_t green, uint8_t blue) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  // scanLine finds the row whatever its padding, and first detaches pixels shared with a copy of
  // Image().
  uint8_t* pixel = mImage.scanLine(y) + 3 * static_cast<ptrdiff_t>(x);
  pixel[0] = red;
  pixel[1] = green;
  pixel[2] = blue;
}

void RgbBitmap::Fill(uint8_t red, uint8_t green, uint8_t blue) { mImage.fill(QColor(red, green, blue)); }

} // namespace Toolkit
