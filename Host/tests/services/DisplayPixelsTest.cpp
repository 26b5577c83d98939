/*
 * Checks how pixel maps become pictures: PixelMapImage turns a map into a QImage, and
 * HostDisplayPixels draws part of a map through the QPainter carried in the proxy context. The
 * tests build small maps in memory, make the call and compare single pixels with worked values. A
 * map only points at its pixel and mask bytes, so the vectors behind them have to outlive it.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Host/DisplayPixels.h"

namespace qlhost {
namespace {

// A 3 x 2 map at bounds (10, 20), interleaved planes.
struct Map {
  // map.baseAddr points into this vector, so a copy of the whole struct would still refer to the
  // source object's bytes.
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> mask;
  PSPixelMask pixelMask;
  PSPixelMap map;

  Map(int32_t mode, int planes, std::vector<uint8_t> data) : pixels(std::move(data)) {
    // VRect lists top, left, bottom, right: rows 10 and 11, columns 20 to 22. With three planes a
    // pixel takes 3 bytes and a row 9.
    map.bounds = VRect{10, 20, 12, 23};
    map.imageMode = mode;
    map.colBytes = planes;
    map.rowBytes = 3 * planes;
    map.planeBytes = 1;
    map.baseAddr = pixels.data();
  }
};

// Drops the alpha byte, which qRgb sets to 255; expected values are masked the same way.
QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

TEST(DisplayPixels, ModesConvertToRgb) {
  struct Case {
    const char* what;
    int32_t mode;
    int planes;
    std::vector<uint8_t> pixel;
    QRgb expected;
  } cases[] = {
      {"grey", plugInModeGrayScale, 1, {90}, qRgb(90, 90, 90)},
      {"duotone", plugInModeDuotone, 1, {200}, qRgb(200, 200, 200)},
      {"multichannel", plugInModeMultichannel, 1, {7}, qRgb(7, 7, 7)},
      {"rgb", plugInModeRGBColor, 3, {10, 20, 30}, qRgb(10, 20, 30)},
      // Host CMYK: 255 = no ink. Half black over no colour ink gives grey 128.
      {"cmyk", plugInModeCMYKColor, 4, {255, 255, 0, 128}, qRgb(128, 128, 0)},
      {"lab white", plugInModeLabColor, 3, {255, 128, 128}, qRgb(255, 255, 255)},
      {"lab black", plugInModeLabColor, 3, {0, 128, 128}, qRgb(0, 0, 0)},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> data;
    for (int i = 0; i < 6; ++i) data.insert(data.end(), c.pixel.begin(), c.pixel.end());
    Map m(c.mode, c.planes, data);
    QImage image = PixelMapImage(m.map, m.map.bounds);
    ASSERT_FALSE(image.isNull()) << c.what;
    // Image coordinates count from the corner of the bounds, so (2, 1) is row 11, column 22, the
    // last of the six pixels.
    EXPECT_EQ(At(image, 2, 1), c.expected & 0xFFFFFF) << c.what;
  }
  // Bitmap mode is not converted: the answer is a null image, which callers have to check for.
  Map bitmap(plugInModeBitmap, 1, std::vector<uint8_t>(6));
  EXPECT_TRUE(PixelMapImage(bitmap.map, bitmap.map.bounds).isNull());
}

TEST(DisplayPixels, DrawsTheSourcePartAtTheDestinationThroughThePainter) {
  std::vector<uint8_t> data;
  // The first row holds 0, 40, 80 and the second 120, 160, 200, so src below picks 160 and 200.
  for (int i = 0; i < 6; ++i) data.push_back(uint8_t(i * 40));
  Map m(plugInModeGrayScale, 1, data);
  QImage target(8, 8, QImage::Format_RGB32);
  target.fill(Qt::red);
  {
    QPainter painter(&target);
    ProxyDrawContext context;
    context.port = &painter;
    const VRect src{11, 21, 12, 23}; // the second row's last two pixels
    // 5 is the row and 3 the column, so the two pixels land at x = 3 and 4, y = 5, and their
    // neighbours stay red.
    ASSERT_EQ(HostDisplayPixels(&m.map, &src, 5, 3, &context), noErr);
    EXPECT_EQ(HostDisplayPixels(&m.map, &src, 5, 3, nullptr), kParamErr);
  }
  EXPECT_EQ(At(target, 3, 5), qRgb(160, 160, 160) & 0xFFFFFF);
  EXPECT_EQ(At(target, 4, 5), qRgb(200, 200, 200) & 0xFFFFFF);
  EXPECT_EQ(At(target, 5, 5), qRgb(255, 0, 0) & 0xFFFFFF);
  EXPECT_EQ(At(target, 3, 4), qRgb(255, 0, 0) & 0xFFFFFF);
}

TEST(DisplayPixels, MaskBlendsOverACheckerboardShiftedByThePhase) {
  // A wide grey map, fully transparent, so only the checkerboard shows.
  std::vector<uint8_t> pixels(16, 0), mask(16, 0);
  PSPixelMask pixelMask;
  pixelMask.maskData = mask.data();
  pixelMask.rowBytes = 16;
  pixelMask.colBytes = 1;
  PSPixelMap map;
  map.bounds = VRect{0, 0, 1, 16};
  map.imageMode = plugInModeGrayScale;
  map.rowBytes = 16;
  map.colBytes = 1;
  map.planeBytes = 1;
  map.baseAddr = pixels.data();
  map.masks = &pixelMask;
  QImage plain = PixelMapImage(map, map.bounds);
  // The squares are 8 pixels wide: white up to column 7, grey 204 from column 8.
  EXPECT_EQ(qRed(plain.pixel(0, 0)), 255);
  EXPECT_EQ(qRed(plain.pixel(7, 0)), 255);
  EXPECT_EQ(qRed(plain.pixel(8, 0)), 204);
  map.maskPhaseCol = -3; // the squares start 3 pixels earlier: column c lies at c + 3
  QImage shifted = PixelMapImage(map, map.bounds);
  // Column 4 lies at 7, still white; column 5 lies at 8, in the grey square.
  EXPECT_EQ(qRed(shifted.pixel(4, 0)), 255);
  EXPECT_EQ(qRed(shifted.pixel(5, 0)), 204);
  // Assigning the same number of bytes keeps the vector's storage, so maskData stays valid.
  mask.assign(16, 255); // opaque: the pixels themselves
  EXPECT_EQ(qRed(PixelMapImage(map, map.bounds).pixel(5, 0)), 0);
}

} // namespace
} // namespace qlhost
