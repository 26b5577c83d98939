/*
 * Turns a rectangle of a plug-in's pixel map into an opaque RGB image and paints it. The callback
 * checks its pointers and takes the painter from the context, then the drawing step asks for the
 * image and places it. Each pixel is converted by colour mode first and blended over the
 * checkerboard after that, so the mask works on RGB values. No state is kept between calls.
 */
#include "Host/DisplayPixels.h"

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QPainter>


namespace qlhost {
namespace {

constexpr int kCheckerSize = 8;
constexpr int kCheckerLight = 255, kCheckerDark = 204;

struct Rgb {
  int r, g, b;
};

// Clamping comes before rounding, so the result stays within 0..255 for out-of-range input.
int ToByte(double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); }

// Cube above 6/29 and a straight line below; both give about 0.00886 at the joint, so there is no
// step.
double LabInverse(double t) { return t > 6.0 / 29.0 ? t * t * t : 3.0 * (6.0 / 29.0) * (6.0 / 29.0) * (t - 4.0 / 29.0); }

// Lab can describe colours outside sRGB, whose linear values fall below 0 or above 1; the clamp
// pins them to the nearest end.
double SrgbGamma(double linear) {
  linear = std::clamp(linear, 0.0, 1.0);
  return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

// L 0..255 for 0..100, a and b offset by 128.
Rgb LabToRgb(int l8, int a8, int b8) {
  double L = l8 * 100.0 / 255.0, a = a8 - 128.0, b = b8 - 128.0;
  double fy = (L + 16.0) / 116.0, fx = fy + a / 500.0, fz = fy - b / 200.0;
  double X = 0.95047 * LabInverse(fx), Y = LabInverse(fy), Z = 1.08883 * LabInverse(fz);
  double r = 3.2406 * X - 1.5372 * Y - 0.4986 * Z;
  double g = -0.9689 * X + 1.8758 * Y + 0.0415 * Z;
  double bl = 0.0557 * X - 0.2040 * Y + 1.0570 * Z;
  return {ToByte(SrgbGamma(r) * 255.0), ToByte(SrgbGamma(g) * 255.0), ToByte(SrgbGamma(bl) * 255.0)};
}

// 0 marks a mode that cannot be shown. PixelMapImage must refuse it, since PixelColour would treat
// it as grey.
int PlanesOfMode(int32_t mode) {
  switch (mode) {
  case plugInModeGrayScale:
  case plugInModeDuotone:
  case plugInModeMultichannel: return 1;
  case plugInModeRGBColor:
  case plugInModeLabColor: return 3;
  case plugInModeCMYKColor: return 4;
  default: return 0;
  }
}

Rgb PixelColour(int32_t mode, const uint8_t* pixel, int32_t planeBytes) {
  auto plane = [&](int k) { return int(pixel[k * planeBytes]); };
  switch (mode) {
  case plugInModeRGBColor: return {plane(0), plane(1), plane(2)};
  case plugInModeCMYKColor: {
    int k = plane(3);
    // Adding 127 rounds to nearest: C 200 with K 100 gives 20127 / 255 = 78.
    return {(plane(0) * k + 127) / 255, (plane(1) * k + 127) / 255, (plane(2) * k + 127) / 255};
  }
  case plugInModeLabColor: return LabToRgb(plane(0), plane(1), plane(2));
  default: return {plane(0), plane(0), plane(0)};
  }
}

// Rounds towards minus infinity for a positive d: -1 / 8 gives -1 and -9 / 8 gives -2. Plain
// division would make the square around 0 nearly twice as wide.
int FloorDiv(int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

// An odd negative sum leaves -1, which still counts as dark, so the pattern carries on across 0.
int CheckerAt(int row, int col) {
  return (FloorDiv(row, kCheckerSize) + FloorDiv(col, kCheckerSize)) % 2 ? kCheckerDark : kCheckerLight;
}

// Rectangles that do not overlap give bottom <= top or right <= left, which the caller has to
// test.
VRect Clip(const VRect& r, const VRect& bounds) {
  return VRect{std::max(r.top, bounds.top), std::max(r.left, bounds.left), std::min(r.bottom, bounds.bottom),
               std::min(r.right, bounds.right)};
}

} // namespace

QImage PixelMapImage(const PSPixelMap& map, const VRect& srcRect) {
  if (map.version < 1 || !map.baseAddr || PlanesOfMode(map.imageMode) == 0) return QImage();
  const VRect src = Clip(srcRect, map.bounds);
  if (src.bottom <= src.top || src.right <= src.left) return QImage();
  const PSPixelMask* mask = map.masks;
  QImage image(src.right - src.left, src.bottom - src.top, QImage::Format_RGB32);
  const uint8_t* base = static_cast<const uint8_t*>(map.baseAddr);
  for (int32_t r = src.top; r < src.bottom; ++r) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(r - src.top));
    for (int32_t c = src.left; c < src.right; ++c) {
      // Widened before multiplying, so offsets in a large map do not overflow 32 bits.
      ptrdiff_t at = ptrdiff_t(r - map.bounds.top) * map.rowBytes + ptrdiff_t(c - map.bounds.left) * map.colBytes;
      Rgb rgb = PixelColour(map.imageMode, base + at, map.planeBytes);
      if (mask && mask->maskData) {
        const uint8_t* m = static_cast<const uint8_t*>(mask->maskData);
        int alpha = m[ptrdiff_t(r - map.bounds.top) * mask->rowBytes + ptrdiff_t(c - map.bounds.left) * mask->colBytes];
        // Counted in map coordinates, not from srcRect, so parts drawn separately show one
        // continuous pattern.
        int checker = CheckerAt(r - map.maskPhaseRow, c - map.maskPhaseCol);
        // Alpha 255 keeps the pixel and 0 shows the checker. Example: 100 at alpha 128 over 204
        // gives (12800 + 25908 + 127) / 255 = 152.
        auto over = [&](int v) { return (v * alpha + checker * (255 - alpha) + 127) / 255; };
        rgb = {over(rgb.r), over(rgb.g), over(rgb.b)};
      }
      line[c - src.left] = qRgb(rgb.r, rgb.g, rgb.b);
    }
  }
  return image;
}

OSErr DrawPixelMap(QPainter& painter, const PSPixelMap& map, const VRect& srcRect, int32_t dstRow, int32_t dstCol) {
  QImage image = PixelMapImage(map, srcRect);
  if (image.isNull()) return kParamErr;
  // The image does not carry its origin, so the clip is repeated here. With srcRect.left -10,
  // bounds.left 0 and dstCol 50, drawing starts at column 60.
  const VRect src = Clip(srcRect, map.bounds);
  // Clipping the source moves its visible part by as much within the destination.
  painter.drawImage(dstCol + (src.left - srcRect.left), dstRow + (src.top - srcRect.top), image);
  return noErr;
}

OSErr HostDisplayPixels(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow, int32_t dstCol,
                        void* platformContext) {
  const ProxyDrawContext* context = static_cast<const ProxyDrawContext*>(platformContext);
  if (!source || !srcRect || !context || !context->port) return kParamErr;
  return DrawPixelMap(*static_cast<QPainter*>(context->port), *source, *srcRect, dstRow, dstCol);
}

} // namespace qlhost
