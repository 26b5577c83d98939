/*
 * Works out where the preview's whole scaled image lies in the active proxy buffer, then copies
 * its border pixels outward in place. EdgePadSourceBuffer derives that rectangle from the proxy
 * globals, and EdgePadBuffer does the copying in buffer coordinates. The proxy buffer must already
 * hold its pixels.
 */
#include "PluginsCommon/EdgePadSourceBuffer.h"

#include <algorithm>
#include <cstring>

#include "PluginsCommon/Data.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyBuffer.h"

void EdgePadBuffer(uint8_t* buffer, int32_t cols, int32_t rows, ptrdiff_t rowBytes, int32_t bytesPerPixel,
                   const Rect& image, int32_t n) {
  if (!buffer || n <= 0 || cols <= 0 || rows <= 0 || bytesPerPixel <= 0) return;
  const size_t bytes = size_t(bytesPerPixel);
  auto at = [&](int64_t x, int64_t y) { return buffer + y * rowBytes + x * ptrdiff_t(bytesPerPixel); };
  // The part of the image inside the buffer; the 64-bit values keep sums such as image.left - n
  // from wrapping.
  const int64_t top = std::max<int64_t>(image.top, 0), bottom = std::min<int64_t>(image.bottom, rows);
  const int64_t left = std::max<int64_t>(image.left, 0), right = std::min<int64_t>(image.right, cols);
  if (top >= bottom || left >= right) return;
  // A side is padded only where its edge pixels are in the buffer.
  for (int64_t y = top; y < bottom; ++y) {
    // With image.left 5 and n 3, columns 2, 3 and 4 take the pixel of column 5; the start is held
    // at column 0.
    if (image.left >= 0 && image.left < cols)
      for (int64_t x = std::max<int64_t>(int64_t(image.left) - n, 0); x < image.left; ++x)
        std::memcpy(at(x, y), at(image.left, y), bytes);
    if (image.right - 1 >= 0 && image.right - 1 < cols)
      for (int64_t x = image.right; x < std::min<int64_t>(int64_t(image.right) + n, cols); ++x)
        std::memcpy(at(x, y), at(image.right - 1, y), bytes);
  }
  // Walks the image's own columns only, which leaves the corners alone.
  for (int64_t x = left; x < right; ++x) {
    if (image.top >= 0 && image.top < rows)
      for (int64_t y = std::max<int64_t>(int64_t(image.top) - n, 0); y < image.top; ++y)
        std::memcpy(at(x, y), at(x, image.top), bytes);
    if (image.bottom - 1 >= 0 && image.bottom - 1 < rows)
      for (int64_t y = image.bottom; y < std::min<int64_t>(int64_t(image.bottom) + n, rows); ++y)
        std::memcpy(at(x, y), at(x, image.bottom - 1), bytes);
  }
}

void EdgePadSourceBuffer(int32_t n) {
  if (!gData || n <= 0) return;
  const Data& d = *gData;
  // This must be the buffer src points into, since the offset below is the distance between the
  // two.
  uint8_t* buffer = d.magIndex > 3 ? d.proxyBuffer1 : d.proxyBuffer2;
  uint8_t *src = nullptr, *dst = nullptr;
  int32_t width = 0, height = 0, planes = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  GetProxySrcDestMag(src, dst, width, height, planes, x0, x1, y0, y1);
  if (!buffer || !src || d.bytesPerPixel <= 0 || d.proxyRowBytes <= 0) return;
  // The visible area's first pixel sits at a place in the buffer; the whole image at the
  // preview's scale lies around it.
  const ptrdiff_t offset = src - buffer;
  // With 300-byte rows and 3-byte pixels, offset 1215 is row 4, column 5. If x0 is 2 and y0 is 10,
  // image.left becomes 3 and image.top -6, so the top edge gets no padding.
  const int32_t bufferRow = int32_t(offset / d.proxyRowBytes);
  const int32_t bufferColumn = int32_t((offset % d.proxyRowBytes) / d.bytesPerPixel);
  Rect image;
  image.top = bufferRow - y0;
  image.left = bufferColumn - x0;
  image.bottom = image.top + height;
  image.right = image.left + width;
  int32_t rows = 0, cols = 0, channels = 0;
  GetProxyMaxSize(rows, cols, channels);
  // Columns stop at what one row can hold, so padding never runs into the next row.
  EdgePadBuffer(buffer, std::min(cols, d.proxyRowBytes / d.bytesPerPixel), rows, d.proxyRowBytes, d.bytesPerPixel,
                image, n);
}
