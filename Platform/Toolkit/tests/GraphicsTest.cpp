/*
 * Checks cursors, bitmaps, colours, screenshots and application setup through the Qt objects they
 * produce. Colours and pixels are compared exactly, because a value that was rounded on the way
 * would not come back the same. Files go into temporary folders that vanish with the test. An
 * application must already exist when these tests run: widgets need it, and the last test expects
 * EnsureApplication to answer that one.
 */
#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/Bitmap.h"
#include "Platform/Toolkit/Colors.h"
#include "Platform/Toolkit/Cursors.h"
#include "Platform/Toolkit/Screenshot.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

namespace {

using Toolkit::RgbBitmap;

TEST(CursorTest, BundleImageCursorHasItsHotSpotAtTheOrigin) {
  QTemporaryDir resources;
  QImage image(16, 24, QImage::Format_ARGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QDir(resources.path()).filePath("EyeDropperCursor.png")));
  // The name and the file are there but the content is no image, so this covers a failed decoding,
  // where "Missing.png" covers a failed lookup.
  QFile notAnImage(QDir(resources.path()).filePath("Notes.png"));
  ASSERT_TRUE(notAnImage.open(QIODevice::WriteOnly));
  notAnImage.write("not a picture");
  // Closing flushes the text to disk before the cursor loader reads it.
  notAnImage.close();

  const auto cursor = Toolkit::CursorFromBundleImage(resources.path(), "EyeDropperCursor.png");
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(cursor->hotSpot(), QPoint(0, 0));
  EXPECT_EQ(cursor->pixmap().size(), QSize(16, 24));
  EXPECT_FALSE(Toolkit::CursorFromBundleImage(resources.path(), "Missing.png").has_value());
  EXPECT_FALSE(Toolkit::CursorFromBundleImage(resources.path(), "Notes.png").has_value());
}

TEST(CursorTest, StandardCursors) {
  EXPECT_EQ(Toolkit::ArrowCursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(Toolkit::OpenHandCursor().shape(), Qt::OpenHandCursor);
  EXPECT_EQ(Toolkit::ClosedHandCursor().shape(), Qt::ClosedHandCursor);
  EXPECT_EQ(Toolkit::CrosshairCursor().shape(), Qt::CrossCursor);
}

TEST(BitmapTest, SetPixelWritesRedGreenBlueBytesWithoutAlpha) {
  RgbBitmap bitmap(5, 3);
  bitmap.Fill(255, 255, 255);
  bitmap.SetPixel(4, 2, 10, 20, 30);
  const QImage& image = bitmap.Image();
  EXPECT_EQ(image.format(), QImage::Format_RGB888);
  // Three bytes a pixel put column 4 at bytes 12 to 14. QImage pads rows to four bytes, here 15 to
  // 16, so the row address has to come from constScanLine.
  const uchar* pixel = image.constScanLine(2) + 3 * 4;
  EXPECT_EQ(pixel[0], 10);
  EXPECT_EQ(pixel[1], 20);
  EXPECT_EQ(pixel[2], 30);
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(bitmap.ToPixmap().size(), QSize(5, 3));
}

TEST(BitmapTest, SetPixelIgnoresPointsOutside) {
  RgbBitmap bitmap(256, 100);
  bitmap.Fill(255, 255, 255);
  // A deep copy, so that a stray write cannot change both images and go unnoticed.
  const QImage before = bitmap.Image().copy();
  // The first two points lie just past the right and bottom edges. Unchecked, x = 256 would be
  // byte 768, the start of the next row; the INT_MAX and INT_MIN points would overflow an offset
  // computed in int.
  for (const QPoint p : {QPoint(256, 0), QPoint(0, 100), QPoint(-1, 0), QPoint(0, -1), QPoint(INT_MAX, INT_MAX),
                         QPoint(INT_MIN, 5), QPoint(300, 300)}) {
    bitmap.SetPixel(p.x(), p.y(), 0, 0, 0);
  }
  EXPECT_EQ(bitmap.Image(), before);
}

TEST(BitmapTest, EmptyAndNegativeSizesHoldNoPixels) {
  for (const QSize size : {QSize(0, 0), QSize(-2, 10), QSize(10, -2)}) {
    RgbBitmap bitmap(size.width(), size.height());
    bitmap.SetPixel(0, 0, 1, 2, 3);
    bitmap.Fill(1, 2, 3);
    // One side must answer 0 even for a negative size: (-2, 10) may not give -20.
    EXPECT_EQ(bitmap.Width() * bitmap.Height(), 0);
  }
}

TEST(ColorTest, FieldBackgroundAnswersTheColourItWasGiven) {
  // A host colour c in 0..32768 goes in as c / 32768 and comes back as component × 32768,
  // truncated: only an unrounded colour gives c back.
  QLineEdit field;
  for (int c = 0; c <= 32768; ++c) {
    // Dividing by a power of two is exact in float for all these values. Kept in 16 bits instead,
    // c = 20000 would be stored as 39999 and come back as 19999.
    const double component = static_cast<float>(c * (1.0f / 32768.0f));
    Toolkit::SetBackgroundColor(&field, {component, component, component, 1});
    ASSERT_EQ(static_cast<int>(Toolkit::BackgroundColor(&field).green * 32768.0), c);
  }
  // The last pass had every component at 1, so the palette must now hold white: the colour is
  // shown as well as remembered.
  EXPECT_EQ(field.palette().color(QPalette::Base), QColor(Qt::white));
}

TEST(ColorTest, SixteenBitScaleMatchesQColorExactly) {
  // 65534 is the telling value: eight bits a channel could not keep it apart from 65535.
  for (const uint16_t v : {0, 1, 257, 32768, 65534, 65535}) {
    const QRgba64 rgb = Toolkit::QColorFromRgb16(v, 0, 65535).rgba64();
    EXPECT_EQ(rgb.red(), v);
    EXPECT_EQ(rgb.green(), 0);
    EXPECT_EQ(rgb.blue(), 65535);
    EXPECT_DOUBLE_EQ(Toolkit::Color::FromRgb16(v, 0, 0).red, v / 65535.0);
  }
}

TEST(ColorTest, UncolouredFieldAnswersItsPaletteAndTextColoursDiffer) {
  QLineEdit field;
  // No background was set on this field, so the answer has to come from its palette.
  EXPECT_EQ(Toolkit::BackgroundColor(&field).ToQColor(), field.palette().color(QPalette::Base));
  EXPECT_NE(Toolkit::ControlTextColor(), Toolkit::DisabledControlTextColor());
  QPushButton label;
  Toolkit::SetTextColor(&label, Toolkit::DisabledControlTextColor());
  EXPECT_EQ(label.palette().color(QPalette::ButtonText), Toolkit::DisabledControlTextColor());
}

TEST(ScreenshotTest, WritesAPngOfTheWidget) {
  QTemporaryDir dir;
  QPushButton button("OK");
  button.resize(80, 30);
  const QString path = QDir(dir.path()).filePath("button.png");
  ASSERT_TRUE(Toolkit::GrabWidgetToPng(&button, path));
  const QImage shot(path, "PNG");
  // The picture is in device pixels: at a ratio of 2 it measures 160 by 60.
  EXPECT_EQ(shot.size(), QSize(80, 30) * button.devicePixelRatio());
  // Saving does not create folders, so this write fails.
  EXPECT_FALSE(Toolkit::GrabWidgetToPng(&button, QDir(dir.path()).filePath("no/such/folder/button.png")));
  EXPECT_FALSE(Toolkit::GrabWidgetToPng(nullptr, path));
}

// Only its address is used, to stand for code that lives in the test executable.
void SymbolOfThisBinary() {}

TEST(ApplicationTest, BundleResourcesAreBesideTheBinaryHoldingTheSymbol) {
  // absolutePath puts both sides into the same form, so a different spelling of one folder does
  // not fail the test.
  EXPECT_EQ(QDir(Toolkit::BundleResourcesPath(reinterpret_cast<const void*>(&SymbolOfThisBinary))).absolutePath(),
            QDir(QCoreApplication::applicationDirPath() + "/Resources").absolutePath());
  EXPECT_EQ(Toolkit::BundleResourcesPath(nullptr), QString());
}

TEST(ApplicationTest, UsesTheExistingApplication) {
  QApplication* app = Toolkit::EnsureApplication();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app, QCoreApplication::instance());
  EXPECT_EQ(Toolkit::EnsureApplication(), app);
}

} // namespace
