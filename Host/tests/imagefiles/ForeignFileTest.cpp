// Files as other programs write them (raw libtiff, hand-built PNG chunks), and our files as other
// programs read them: the encodings must agree with the formats, not only with ourselves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include "Host/ImageFile.h"
#include "TestFiles.h"

namespace qlhost {
namespace {

using test::RawTiff;

class ForeignFileTest : public test::RawTiffTest {};

// Sets what nearly every case varies; the remaining fields keep RawTiff's defaults until a test
// changes them, such as bitsPerSample or extraSamples. Samples are given pixel by pixel unless the
// test chooses separate planes.
RawTiff Raw(uint32_t width, uint32_t height, uint16_t samplesPerPixel, uint16_t photometric,
            std::vector<uint16_t> samples) {
  RawTiff tiff;
  tiff.width = width;
  tiff.height = height;
  tiff.samplesPerPixel = samplesPerPixel;
  tiff.photometric = photometric;
  tiff.samples = std::move(samples);
  return tiff;
}

// Sets doc's pixel (x, y) from per-channel values in doc.AllChannels() order.
void SetPixel(Document& doc, int32_t x, int32_t y, std::initializer_list<uint16_t> values) {
  // Fewer values than channels leave the remaining planes as they were, which lets a test keep a
  // transparency fill; more values make at() throw.
  const std::vector<Channel*> all = doc.AllChannels();
  size_t i = 0;
  for (uint16_t v : values) all.at(i++)->plane.Set(x, y, v);
}

TEST_F(ForeignFileTest, CmykTiffInkAmountsBecomeInvertedPlanes) {
  // TIFF stores the amount of ink, the document its inverse, 255 - ink: 255 becomes 0, 128 becomes
  // 127 and 10 becomes 245.
  RawTiff tiff = Raw(2, 1, 4, PHOTOMETRIC_SEPARATED, {255, 0, 128, 10, /**/ 0, 0, 0, 0});
  Document expected = MakeDocument(plugInModeCMYKColor, 2, 1);
  SetPixel(expected, 0, 0, {0, 255, 127, 245});
  SetPixel(expected, 1, 0, {255, 255, 255, 255});
  EXPECT_EQ(FirstDifference(expected, ReadRaw(tiff)), "");

  tiff.bitsPerSample = 16;
  // At 16 bits the inverse is also scaled from 0..65535 to 0..32768, so full ink gives 0 and no
  // ink gives 32768.
  tiff.samples = {65535, 0, 0, 0, /**/ 0, 0, 0, 65535};
  expected = MakeDocument(plugInModeCMYK64, 2, 1);
  SetPixel(expected, 0, 0, {0, 32768, 32768, 32768});
  SetPixel(expected, 1, 0, {32768, 32768, 32768, 0});
  EXPECT_EQ(FirstDifference(expected, ReadRaw(tiff)), "");
}

TEST_F(ForeignFileTest, CielabTiffSignedABBecomeOffsetPlanes) {
  // CIELAB files hold a and b as signed bytes, the document as unsigned ones offset by 128: 0x80
  // is -128 and becomes 0, 0x7F is 127 and becomes 255, 0xFF is -1 and becomes 127. L passes
  // unchanged.
  RawTiff tiff = Raw(2, 1, 3, PHOTOMETRIC_CIELAB, {255, 0x80, 0x7F, /**/ 0, 0, 0xFF});
  Document expected = MakeDocument(plugInModeLabColor, 2, 1);
  SetPixel(expected, 0, 0, {255, 0, 255});
  SetPixel(expected, 1, 0, {0, 128, 127});
  EXPECT_EQ(FirstDifference(expected, ReadRaw(tiff)), "");

  tiff.bitsPerSample = 16;
  // The signed 16-bit range shrinks to 0..32768 with zero at 16384, so a step in the file counts
  // half in the document: -256 lands 128 below the middle. L is scaled from 65535 to 32768.
  tiff.samples = {65535, 0x8000, 0x7FFF, /**/ 0, 0, uint16_t(-256)};
  expected = MakeDocument(plugInModeLab48, 2, 1);
  SetPixel(expected, 0, 0, {32768, 0, 32768});
  SetPixel(expected, 1, 0, {0, 16384, 16384 - 128});
  EXPECT_EQ(FirstDifference(expected, ReadRaw(tiff)), "");
}

// Pixel (x, y), sample s of an RGBA picture; sample 3 (alpha) is opaque.
uint16_t RgbaSample(uint32_t x, uint32_t y, uint32_t s) { return s == 3 ? 255 : uint16_t((x * 7 + y * 13 + s * 50) % 256); }

// The expected picture for the layout cases. Transparency is added before the channels are listed,
// so it sits at index 3 and plane s takes sample s of RgbaSample.
Document RgbaDocument(uint32_t width, uint32_t height) {
  Document doc = MakeDocument(plugInModeRGBColor, int32_t(width), int32_t(height));
  doc.AddTransparency(0);
  const std::vector<Channel*> all = doc.AllChannels();
  for (uint32_t s = 0; s < 4; ++s)
    all[s]->plane.Generate([&](int32_t x, int32_t y) { return RgbaSample(uint32_t(x), uint32_t(y), s); });
  return doc;
}

// One way of arranging the same samples in a file. A tileSize of 0 means strips, and name becomes
// the suffix of the test's name, so it must be unique and alphanumeric.
struct LayoutCase {
  const char* name;
  uint16_t planarConfig;
  uint32_t tileSize;
};

class TiffLayoutTest : public ForeignFileTest, public ::testing::WithParamInterface<LayoutCase> {};

// Sizes that are not multiples of the tile size, so edge tiles are partly outside the image.
TEST_P(TiffLayoutTest, StripsAndTilesContiguousOrSeparateReadAlike) {
  const LayoutCase& c = GetParam();
  // With 16-pixel tiles, 37 by 21 needs three columns and two rows of tiles, and the last column
  // and the last row each hold just 5 pixels of the image.
  RawTiff tiff = Raw(37, 21, 4, PHOTOMETRIC_RGB, {});
  tiff.planarConfig = c.planarConfig;
  tiff.tileSize = c.tileSize;
  tiff.extraSamples = {EXTRASAMPLE_UNASSALPHA};
  const bool separate = c.planarConfig == PLANARCONFIG_SEPARATE;
  for (uint32_t i = 0; i < 37 * 21 * 4; ++i) {
    // Turns the running index into sample and pixel for either order. For i = 778, separate planes
    // of 777 samples give sample 1 of pixel 1; interleaved samples give sample 2 of pixel 194,
    // which is at (9, 5).
    const uint32_t s = separate ? i / (37 * 21) : i % 4, pixel = separate ? i % (37 * 21) : i / 4;
    tiff.samples.push_back(RgbaSample(pixel % 37, pixel / 37, s));
  }
  EXPECT_EQ(FirstDifference(RgbaDocument(37, 21), ReadRaw(tiff)), "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, TiffLayoutTest,
                         ::testing::Values(LayoutCase{"StripsContig", PLANARCONFIG_CONTIG, 0},
                                           LayoutCase{"StripsSeparate", PLANARCONFIG_SEPARATE, 0},
                                           LayoutCase{"TilesContig", PLANARCONFIG_CONTIG, 16},
                                           LayoutCase{"TilesSeparate", PLANARCONFIG_SEPARATE, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ForeignFileTest, AssociatedAlphaIsUnpremultiplied) {
  RawTiff tiff = Raw(3, 1, 2, PHOTOMETRIC_MINISBLACK, {50, 100, /**/ 0, 0, /**/ 255, 255});
  tiff.extraSamples = {EXTRASAMPLE_ASSOCALPHA};
  Document expected = MakeDocument(plugInModeGrayScale, 3, 1);
  expected.AddTransparency(0);
  SetPixel(expected, 0, 0, {128, 100}); // 50 * 255 / 100 = 127.5
  // With alpha 0 there is no colour to recover and nothing to divide by, so the expected sample is
  // 0.
  SetPixel(expected, 1, 0, {0, 0});
  SetPixel(expected, 2, 0, {255, 255});
  EXPECT_EQ(FirstDifference(expected, ReadRaw(tiff)), "");
}

TEST_F(ForeignFileTest, UnspecifiedExtraSamplesAreAlphaChannels) {
  RawTiff tiff = Raw(1, 1, 3, PHOTOMETRIC_MINISBLACK, {10, 20, 30});
  // The unassociated alpha comes second here. Behind an unspecified sample it does not become the
  // transparency, but stays an alpha channel in file order.
  tiff.extraSamples = {EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNASSALPHA};
  const Document doc = ReadRaw(tiff);
  EXPECT_FALSE(doc.transparency);
  ASSERT_EQ(doc.alphaChannels.size(), 2u);
  EXPECT_EQ(doc.alphaChannels[0].plane.Get(0, 0), 20);
  EXPECT_EQ(doc.alphaChannels[1].plane.Get(0, 0), 30);
}

TEST_F(ForeignFileTest, PaletteWithTransparencyBecomesRgbWithTransparency) {
  // Colour type 3 is a palette image, so the row holds indices. tRNS covers two of the three
  // palette entries, and PNG treats entries beyond its end as opaque, hence 255 for the blue
  // pixel.
  const test::Bytes png = test::PngBuilder()
                              .Header(3, 1, 8, 3)
                              .Chunk("PLTE", {255, 0, 0, /**/ 0, 255, 0, /**/ 0, 0, 255})
                              .Chunk("tRNS", {0, 128})
                              .ImageRows({{0, 1, 2}})
                              .End();
  test::WriteBytes(Path("p.png"), png);
  Document expected = MakeDocument(plugInModeRGBColor, 3, 1);
  expected.AddTransparency(0);
  SetPixel(expected, 0, 0, {255, 0, 0, 0});
  SetPixel(expected, 1, 0, {0, 255, 0, 128});
  SetPixel(expected, 2, 0, {0, 0, 255, 255});
  EXPECT_EQ(FirstDifference(expected, ReadImageFile(Path("p.png"))), "");
}

TEST_F(ForeignFileTest, LowBitGreyPngWidensToEightBits) {
  // The byte packs four 2-bit pixels from the high bits down: 0, 1, 2, 3. Widening multiplies by
  // 85, so that 3 reaches 255; pixel 0 needs no SetPixel because the document starts at 0.
  test::WriteBytes(Path("g.png"), test::PngBuilder().Header(4, 1, 2, 0).ImageRows({{0b00011011}}).End());
  Document expected = MakeDocument(plugInModeGrayScale, 4, 1);
  SetPixel(expected, 1, 0, {85});
  SetPixel(expected, 2, 0, {170});
  SetPixel(expected, 3, 0, {255});
  EXPECT_EQ(FirstDifference(expected, ReadImageFile(Path("g.png"))), "");
}

TEST_F(ForeignFileTest, InterlacedPngReadsWhole) {
  Document expected = MakeDocument(plugInModeGrayScale, 10, 9);
  // The pattern must be in place before the plane's bytes are handed to the builder, since the
  // same plane is both the source of the file and the expected result.
  test::FillPattern(expected);
  const Plane& plane = expected.channels[0].plane;
  test::WriteBytes(Path("i.png"), test::PngBuilder().Header(10, 9, 8, 0, 1).InterlacedGreyImage(10, 9, test::Bytes(plane.bytes.begin(), plane.bytes.end())).End());
  EXPECT_EQ(FirstDifference(expected, ReadImageFile(Path("i.png"))), "");
}

// What libtiff itself finds in a file we wrote, independent of our reader. The fields start at
// zero and empty, and stay so when the file cannot be opened.
struct WrittenTiff {
  uint16_t photometric = 0, inkSet = 0, samplesPerPixel = 0, compression = 0;
  uint32_t strips = 0;
  std::vector<uint16_t> extraSamples;
  std::vector<uint8_t> firstRow;
};

WrittenTiff ReadBack(const std::filesystem::path& path) {
  WrittenTiff out;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) return out;
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &out.photometric);
  // The Defaulted calls fill in the TIFF default when the tag is absent, where the plain call
  // would leave the field untouched.
  TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &out.inkSet);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &out.samplesPerPixel);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &out.compression);
  out.strips = TIFFNumberOfStrips(tif);
  uint16_t count = 0;
  const uint16_t* types = nullptr;
  // libtiff owns the array behind types, so it is copied while the file is still open.
  if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &types)) out.extraSamples.assign(types, types + count);
  // One scanline of interleaved data holds all samples of row 0, so its size covers extra samples
  // too. libtiff decompresses it, which makes the bytes comparable whatever the compression.
  out.firstRow.resize(size_t(TIFFScanlineSize(tif)));
  TIFFReadScanline(tif, out.firstRow.data(), 0, 0);
  TIFFClose(tif);
  return out;
}

TEST_F(ForeignFileTest, WrittenCmykTiffHoldsInkAmountsAndUnassociatedAlpha) {
  Document doc = MakeDocument(plugInModeCMYKColor, 1, 1);
  doc.AddTransparency(200);
  // Four values for five channels: the inks are set and the transparency keeps its fill of 200.
  SetPixel(doc, 0, 0, {0, 255, 100, 255});
  doc.AddAlphaChannel(7);
  WriteImageFile(doc, Path("c.tif"));
  const WrittenTiff t = ReadBack(Path("c.tif"));
  EXPECT_EQ(t.photometric, PHOTOMETRIC_SEPARATED);
  EXPECT_EQ(t.inkSet, INKSET_CMYK);
  EXPECT_EQ(t.samplesPerPixel, 6);
  EXPECT_THAT(t.extraSamples, ::testing::ElementsAre(EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNSPECIFIED));
  // Inks are inverted on the way out, 255 - 100 = 155 for instance, while the transparency (200)
  // and the alpha channel (7) are written as they are.
  EXPECT_THAT(t.firstRow, ::testing::ElementsAre(255, 0, 155, 0, 200, 7));
}

TEST_F(ForeignFileTest, WrittenLabTiffIsCielabWithSignedAB) {
  Document doc = MakeDocument(plugInModeLabColor, 1, 1);
  SetPixel(doc, 0, 0, {200, 0, 130});
  WriteImageFile(doc, Path("l.tif"));
  const WrittenTiff t = ReadBack(Path("l.tif"));
  EXPECT_EQ(t.photometric, PHOTOMETRIC_CIELAB);
  // Reading's offset in reverse: 0 - 128 is -128, stored as 0x80, and 130 - 128 is 2.
  EXPECT_THAT(t.firstRow, ::testing::ElementsAre(200, 0x80, 2));
}

// Pairs the writer's option with the tag value expected in the file, so that the choice is checked
// in the file itself as well as through our reader.
struct CompressionCase {
  const char* name;
  TiffCompression compression;
  uint16_t tag;
};

class TiffCompressionTest : public ForeignFileTest, public ::testing::WithParamInterface<CompressionCase> {};

// Several strips with a short last one, in every depth and sample coding, each compression.
TEST_P(TiffCompressionTest, EveryDocumentRoundTripsStripByStrip) {
  const CompressionCase& c = GetParam();
  struct Shape {
    int16_t mode;
    int32_t width, height;
    bool transparency;
    int alphaChannels;
  } shapes[] = {{plugInModeRGBColor, 3001, 97, true, 0},
                {plugInModeRGB48, 701, 101, true, 1},
                {plugInModeCMYK64, 333, 203, false, 0},
                {plugInModeLabColor, 2999, 150, false, 2},
                {plugInModeRGBColor, 1000, 2500, false, 0}}; // several batches of strips, a short last one
  for (const Shape& shape : shapes) {
    Document doc = MakeDocument(shape.mode, shape.width, shape.height);
    // Extra planes are added before FillPattern so that they carry a pattern as well; left at a
    // constant 0, swapped or misplaced samples could go unnoticed.
    if (shape.transparency) doc.AddTransparency(0);
    for (int i = 0; i < shape.alphaChannels; ++i) doc.AddAlphaChannel(0);
    test::FillPattern(doc);
    ImageWriteOptions options;
    options.tiffCompression = c.compression;
    WriteImageFile(doc, Path("out.tif"), options);
    const WrittenTiff written = ReadBack(Path("out.tif"));
    EXPECT_EQ(written.compression, c.tag) << shape.mode;
    // A single strip would leave the boundaries between strips untested, so the shapes have to be
    // large enough to need several.
    EXPECT_GT(written.strips, 1u) << shape.mode;
    ImageFileFacts facts;
    EXPECT_EQ(FirstDifference(doc, ReadImageFile(Path("out.tif"), &facts)), "") << shape.mode;
    EXPECT_EQ(facts.tiffCompression, c.compression) << shape.mode;
  }
}

INSTANTIATE_TEST_SUITE_P(Compressions, TiffCompressionTest,
                         ::testing::Values(CompressionCase{"None", TiffCompression::None, COMPRESSION_NONE},
                                           CompressionCase{"Deflate", TiffCompression::Deflate, COMPRESSION_ADOBE_DEFLATE},
                                           CompressionCase{"Lzw", TiffCompression::Lzw, COMPRESSION_LZW}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ForeignFileTest, ReadingReportsTheCompressionsTheWriterOffers) {
  // Each tag with what the reader should report. An empty optional means the file is decoded but
  // its compression is not one the writer offers, as with PackBits.
  const struct {
    uint16_t tag;
    std::optional<TiffCompression> reported;
  } cases[] = {{COMPRESSION_NONE, TiffCompression::None},
               {COMPRESSION_LZW, TiffCompression::Lzw},
               {COMPRESSION_ADOBE_DEFLATE, TiffCompression::Deflate},
               {COMPRESSION_DEFLATE, TiffCompression::Deflate}, // the older code for the same method
               {COMPRESSION_PACKBITS, std::nullopt}};
  for (const auto& c : cases) {
    RawTiff tiff = Raw(2, 2, 1, PHOTOMETRIC_MINISBLACK, {1, 2, 3, 4});
    tiff.compression = c.tag;
    test::WriteRawTiff(Path("in.tif"), tiff);
    ImageFileFacts facts;
    // Pixel (1, 1) is the last of the four samples, so the value 4 shows that the data was decoded
    // to its end.
    EXPECT_EQ(ReadImageFile(Path("in.tif"), &facts).channels[0].plane.Get(1, 1), 4) << c.tag;
    EXPECT_EQ(facts.tiffCompression, c.reported) << c.tag;
  }
  // JPEG inside a TIFF is decoded too (lossy: near the samples written), and reported as none the
  // writer offers, so an output of it is Deflate.
  RawTiff jpeg = Raw(16, 16, 1, PHOTOMETRIC_MINISBLACK, std::vector<uint16_t>(256, 100));
  jpeg.compression = COMPRESSION_JPEG;
  // Keeps the 16 rows in one strip; JPEG codes blocks of 8 rows, so the strip height has to suit
  // them.
  jpeg.rowsPerStrip = 16;
  test::WriteRawTiff(Path("jpeg.tif"), jpeg);
  ImageFileFacts jpegFacts;
  EXPECT_NEAR(ReadImageFile(Path("jpeg.tif"), &jpegFacts).channels[0].plane.Get(9, 9), 100, 2);
  EXPECT_EQ(jpegFacts.tiffCompression, std::nullopt);
  WriteImageFile(MakeDocument(plugInModeGrayScale, 2, 2), Path("in.png"));
  // Starts with a value that a PNG cannot produce, so an empty result shows that the reader resets
  // the facts instead of leaving them alone.
  ImageFileFacts facts{TiffCompression::Lzw};
  ReadImageFile(Path("in.png"), &facts);
  EXPECT_EQ(facts.tiffCompression, std::nullopt); // nothing left from an earlier file
}

} // namespace
} // namespace qlhost
