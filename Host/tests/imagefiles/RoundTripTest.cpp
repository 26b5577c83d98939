/*
 * Builds documents in memory, writes them with WriteImageFile into a scratch folder, reads them
 * back with ReadImageFile and compares the two. Lossless formats must return each sample exactly,
 * while JPEG is compared with an 8-bit version of the source and some tolerance. The remaining
 * scratch-folder tests check what reading and writing do to quality, file names, channel state and
 * out-of-range samples. The photo tests write nothing: they read fixed sample pictures and check
 * size, mode and consistency.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "Host/ImageFile.h"
#include "TestFiles.h"

namespace qlhost {
namespace {

using test::ScratchDirTest;

class ImageFileTest : public ScratchDirTest {};

// `ext` includes its dot and also picks the format to write, so one case fixes both the file name
// and the encoder.
struct LosslessCase {
  const char* ext;
  int16_t mode;
  bool transparency;
  int alphaChannels;
};

// GoogleTest accepts only letters, digits and underscores in a case name and needs each name to be
// unique, so `c.ext + 1` steps over the dot. A ".tiff" case with transparency and one alpha
// channel ends in "_transparent_alpha1".
std::string CaseName(const LosslessCase& c) {
  std::string name = std::string(c.ext + 1) + "_mode" + std::to_string(c.mode);
  if (c.transparency) name += "_transparent";
  if (c.alphaChannels) name += "_alpha" + std::to_string(c.alphaChannels);
  return name;
}

class LosslessRoundTripTest : public ScratchDirTest, public ::testing::WithParamInterface<LosslessCase> {};

// Wider than one TIFF strip of rows and odd-sized, so strip ends and row strides are exercised.
TEST_P(LosslessRoundTripTest, EverySampleComesBack) {
  const LosslessCase& c = GetParam();
  Document doc = MakeDocument(c.mode, 37, 300);
  if (c.transparency) doc.AddTransparency(0);
  // Extra planes are added before FillPattern runs, so they get a pattern too; left at the
  // constant 0, swapped or lost planes could go unnoticed.
  for (int i = 0; i < c.alphaChannels; ++i) doc.AddAlphaChannel(0);
  test::FillPattern(doc);
  const auto path = Path(std::string("out") + c.ext);
  WriteImageFile(doc, path);
  const Document back = ReadImageFile(path);
  EXPECT_EQ(FirstDifference(doc, back), "");
}

// CMYK, Lab and extra alpha channels appear only with TIFF, as PNG has no place for them. The
// spellings ".tif", ".tiff" and ".TIF" check that the extension is matched in each form.
INSTANTIATE_TEST_SUITE_P(
    Formats, LosslessRoundTripTest,
    ::testing::Values(LosslessCase{".png", plugInModeGrayScale, false, 0}, LosslessCase{".png", plugInModeGray16, true, 0},
                      LosslessCase{".png", plugInModeRGBColor, true, 0}, LosslessCase{".png", plugInModeRGB48, false, 0},
                      LosslessCase{".png", plugInModeRGB48, true, 0}, LosslessCase{".tif", plugInModeGrayScale, true, 0},
                      LosslessCase{".tif", plugInModeGray16, false, 0}, LosslessCase{".tif", plugInModeRGBColor, false, 0},
                      LosslessCase{".tiff", plugInModeRGB48, true, 1}, LosslessCase{".tif", plugInModeCMYKColor, false, 0},
                      LosslessCase{".tif", plugInModeCMYK64, true, 0}, LosslessCase{".tif", plugInModeLabColor, true, 0},
                      LosslessCase{".TIF", plugInModeLab48, false, 2}),
    [](const auto& info) { return CaseName(info.param); });

// A smooth picture, as JPEG is made for.
Document SmoothDocument(int16_t mode) {
  Document doc = MakeDocument(mode, 64, 48);
  const double max = doc.MaxSample();
  for (size_t c = 0; c < doc.channels.size(); ++c)
    doc.channels[c].plane.Generate([&](int32_t x, int32_t y) {
      // The wave stays between 0.1 and 0.9 of the maximum, so nothing clips: 8-bit samples run
      // from about 26 to 230. Each channel is shifted by 7 pixels, so that exchanged channels
      // differ.
      return uint16_t(std::lround(max * (0.5 + 0.4 * std::sin((x + 7.0 * double(c)) / 11.0) * std::cos(y / 13.0))));
    });
  return doc;
}

class JpegRoundTripTest : public ScratchDirTest, public ::testing::WithParamInterface<int16_t> {};

TEST_P(JpegRoundTripTest, ComesBackCloseAtEightBits) {
  const Document doc = SmoothDocument(GetParam());
  const auto path = Path("out.jpg");
  WriteImageFile(doc, path);
  const Document back = ReadImageFile(path);
  const bool deep = doc.depth == 16;
  // JPEG files here hold 8 bits per sample, so a 16-bit document comes back in the 8-bit mode of
  // the same colour model.
  EXPECT_EQ(back.imageMode, ImageModeOf(doc.Model(), 8));
  EXPECT_EQ(back.channels.size(), doc.channels.size());
  Document expected = MakeDocument(back.imageMode, doc.width, doc.height);
  for (size_t c = 0; c < doc.channels.size(); ++c)
    expected.channels[c].plane.Generate([&](int32_t x, int32_t y) {
      const uint32_t v = doc.Get(c, x, y);
      // Scales 0..32768 to 0..255, with half the divisor added to round to nearest: 16384 gives
      // (4177920 + 16384) / 32768 = 128.
      return uint16_t(deep ? (v * 255 + 16384) / 32768 : v);
    });
  EXPECT_EQ(FirstDifference(expected, back, 6), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, JpegRoundTripTest,
                         ::testing::Values(plugInModeGrayScale, plugInModeRGBColor, plugInModeRGB48));

TEST_F(ImageFileTest, JpegQualityChangesTheFile) {
  const Document doc = SmoothDocument(plugInModeRGBColor);
  WriteImageFile(doc, Path("low.jpg"), ImageWriteOptions{20});
  // No options are passed here, so the strict comparisons below place the default quality between
  // 20 and 100.
  WriteImageFile(doc, Path("default.jpg"));
  WriteImageFile(doc, Path("high.jpeg"), ImageWriteOptions{100});
  const auto low = std::filesystem::file_size(Path("low.jpg"));
  const auto standard = std::filesystem::file_size(Path("default.jpg"));
  const auto high = std::filesystem::file_size(Path("high.jpeg"));
  EXPECT_LT(low, standard);
  EXPECT_LT(standard, high);
  EXPECT_EQ(FirstDifference(doc, ReadImageFile(Path("high.jpeg")), 4), "");
}

TEST_F(ImageFileTest, FormatIsRecognisedByContentNotName) {
  Document doc = MakeDocument(plugInModeRGBColor, 5, 5);
  test::FillPattern(doc);
  WriteImageFile(doc, Path("a.png"));
  WriteImageFile(doc, Path("b.tif"));
  // The writer picks the format from the extension, so each file is written under its true name
  // first and only then given a misleading one.
  std::filesystem::rename(Path("a.png"), Path("a.jpg"));
  std::filesystem::rename(Path("b.tif"), Path("b.png"));
  EXPECT_EQ(FirstDifference(doc, ReadImageFile(Path("a.jpg"))), "");
  EXPECT_EQ(FirstDifference(doc, ReadImageFile(Path("b.png"))), "");
}

TEST_F(ImageFileTest, ReadDocumentsAreFlatTargetedAndUnselected) {
  Document doc = MakeDocument(plugInModeRGBColor, 3, 3);
  // Neither a cleared target flag nor a selection may survive the PNG, so both are set to values
  // that a freshly read document must not show.
  doc.channels[1].target = false;
  doc.AddSelection(128);
  WriteImageFile(doc, Path("x.png"));
  const Document back = ReadImageFile(Path("x.png"));
  EXPECT_TRUE(back.channels[1].target);
  EXPECT_FALSE(back.selection);
  EXPECT_FALSE(back.transparency);
}

TEST_F(ImageFileTest, OutOfRangeSixteenBitSamplesAreClampedOnWrite) {
  Document doc = MakeDocument(plugInModeGray16, 2, 1);
  // 40000 lies above the 16-bit host maximum of 32768. Scaled without a clamp it would be 79999,
  // which wraps to 14463 in 16 bits; clamped, it is stored as 65535 and reads back as 32768.
  doc.Set(0, 0, 0, 40000);
  WriteImageFile(doc, Path("x.png"));
  EXPECT_EQ(ReadImageFile(Path("x.png")).Get(0, 0, 0), 32768);
}

struct PhotoCase {
  const char* name;
  int32_t width, height;
  int16_t mode;
};

// Needs no scratch folder, because these tests only read.
class SamplePhotoTest : public ::testing::TestWithParam<PhotoCase> {};

TEST_P(SamplePhotoTest, ReadsWithItsSizeAndMode) {
  const PhotoCase& c = GetParam();
  const Document doc = ReadImageFile(test::SamplePhoto(c.name));
  EXPECT_EQ(doc.width, c.width);
  EXPECT_EQ(doc.height, c.height);
  EXPECT_EQ(doc.imageMode, c.mode);
  EXPECT_FALSE(doc.transparency);
  EXPECT_NO_THROW(doc.CheckConsistent());
}

INSTANTIATE_TEST_SUITE_P(Photos, SamplePhotoTest,
                         ::testing::Values(PhotoCase{"astronaut.png", 512, 512, plugInModeRGBColor},
                                           PhotoCase{"chelsea.png", 451, 300, plugInModeRGBColor},
                                           PhotoCase{"coffee.png", 600, 400, plugInModeRGBColor},
                                           PhotoCase{"rocket.jpg", 640, 427, plugInModeRGBColor},
                                           PhotoCase{"chessboard_gray16.tif", 200, 200, plugInModeGray16}));

} // namespace
} // namespace qlhost
