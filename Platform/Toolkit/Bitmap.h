// An 8-bit RGB bitmap without alpha (3 bytes a pixel, rows padded as QImage pads them), for the
// histogram pane and the colour swatches.
#pragma once

#include <QImage>
#include <QPixmap>

#include <cstdint>

namespace Toolkit {

class RgbBitmap {
 public:
  // Black. A negative size counts as 0; a size that cannot be allocated gives an empty bitmap.
  RgbBitmap(int width, int height);

  int Width() const { return mImage.width(); }
  int Height() const { return mImage.height(); }

  // A point outside the bitmap is ignored (callers compute points from view sizes).
  void SetPixel(int x, int y, uint8_t red, uint8_t green, uint8_t blue);
  void Fill(uint8_t red, uint8_t green, uint8_t blue);

  // QImage::Format_RGB888, sharing the pixels until either side changes.
  const QImage& Image() const { return mImage; }
  QPixmap ToPixmap() const { return QPixmap::fromImage(mImage); }

 private:
  QImage mImage;
};

} // namespace Toolkit
