// Multichannel documents in TIFF files: what other programs write (grey with further samples, a
// separation in other inks than CMYK) reads as multichannel, and ours reads back as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include "Host/ImageFile.h"
#include "TestFiles.h"

namespace qlhost {
namespace {

using test::RawTiff;

class MultichannelFileTest : public test::RawTiffTest {};

RawTiff Raw(uint16_t samplesPerPixel, uint16_t photometric, std::vector<uint16_t> samples) {
  RawTiff tiff;
  tiff.width = 2;
  tiff.height = 1;
  tiff.samplesPerPixel = samplesPerPixel;
  tiff.photometric = photometric;
  tiff.samples = std::move(samples);
  return tiff;
}

// A multichannel document whose channels, transparency first when it has one, take the values.
Document Multichannel(int32_t depth, int32_t channels, bool transparency,
                      std::initializer_list<std::initializer_list<uint16_t>> pixels) {
  Document doc = MakeMultichannelDocument(depth, int32_t(pixels.size()), 1, channels);
  if (transparency) doc.AddTransparency(0);
  int32_t x = 0;
  for (const auto& pixel : pixels) {
    auto v = pixel.begin();
    if (transparency) doc.transparency->plane.Set(x, 0, *v++);
    for (Channel& c : doc.alphaChannels) c.plane.Set(x, 0, *v++);
    ++x;
  }
  return doc;
}

TEST_F(MultichannelFileTest, GreyWithFurtherSamplesThatAreNoAlphaIsMultichannel) {
  RawTiff tiff = Raw(3, PHOTOMETRIC_MINISBLACK, {10, 20, 30, /**/ 255, 0, 128});
  tiff.extraSamples = {EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNSPECIFIED};
  EXPECT_EQ(FirstDifference(ReadRaw(tiff), Multichannel(8, 3, false, {{10, 20, 30}, {255, 0, 128}})), "");

  tiff.bitsPerSample = 16;
  tiff.samples = {65535, 0, 32768, /**/ 1, 2, 65534};
  EXPECT_EQ(FirstDifference(ReadRaw(tiff), Multichannel(16, 3, false, {{32768, 0, 16384}, {1, 1, 32767}})), "");

  // Two samples of which the second is an alpha stay a grey image with its transparency.
  tiff = Raw(2, PHOTOMETRIC_MINISBLACK, {10, 20, /**/ 30, 40});
  tiff.extraSamples = {EXTRASAMPLE_UNASSALPHA};
  const Document grey = ReadRaw(tiff);
  EXPECT_EQ(grey.imageMode, plugInModeGrayScale);
  EXPECT_TRUE(grey.transparency);
}

// Ink amounts become the documents' inverted samples, as a CMYK separation's do; the samples after
// the inks are the transparency (an alpha first) and further channels.
TEST_F(MultichannelFileTest, AMultiInkSeparationIsMultichannel) {
  struct Case {
    const char* what;
    uint16_t inks; // 0: no NumberOfInks tag, the inks counted from the extra samples
    std::vector<uint16_t> extras;
    Document expected;
  } cases[] = {
      {"two inks", 2, {}, Multichannel(8, 2, false, {{255, 0}, {127, 245}})},
      {"two inks, the tag missing", 0, {}, Multichannel(8, 2, false, {{255, 0}, {127, 245}})},
      {"one ink and an alpha", 1, {EXTRASAMPLE_UNASSALPHA}, Multichannel(8, 1, true, {{0, 255}, {10, 127}})},
      {"one ink, an alpha and a spot", 0, {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNSPECIFIED}, [] {
         Document d = Multichannel(8, 1, true, {{0, 255}, {10, 127}});
         d.AddAlphaChannel(0, "Channel 2");
         return d;
       }()},
  };
  for (Case& c : cases) {
    const uint16_t samples = uint16_t(c.expected.alphaChannels.size() + (c.expected.transparency ? 1 : 0));
    RawTiff tiff = Raw(samples, PHOTOMETRIC_SEPARATED, {});
    tiff.inkSet = INKSET_MULTIINK;
    tiff.numberOfInks = c.inks;
    tiff.extraSamples = c.extras;
    const uint16_t spot[2] = {77, 78};
    for (int32_t x = 0; x < 2; ++x) {
      const size_t inks = c.expected.alphaChannels.size() - (c.extras.size() > 1 ? 1 : 0);
      for (size_t i = 0; i < inks; ++i) tiff.samples.push_back(uint16_t(255 - c.expected.alphaChannels[i].plane.Get(x, 0)));
      if (c.expected.transparency) tiff.samples.push_back(c.expected.transparency->plane.Get(x, 0));
      if (c.extras.size() > 1) {
        tiff.samples.push_back(spot[x]);
        c.expected.alphaChannels.back().plane.Set(x, 0, spot[x]);
      }
    }
    EXPECT_EQ(FirstDifference(ReadRaw(tiff), c.expected), "") << c.what;
  }
}

// Ours: grey with further samples where that reads back as multichannel, a multi-ink separation
// otherwise (one channel, or with transparency), at both depths.
TEST_F(MultichannelFileTest, EveryShapeReadsBackAsItWasWritten) {
  for (int32_t depth : {8, 16})
    for (int32_t channels : {1, 2, 3, 5})
      for (bool transparency : {false, true}) {
        Document doc = MakeMultichannelDocument(depth, 37, 300, channels);
        if (transparency) doc.AddTransparency(0);
        test::FillPattern(doc);
        WriteImageFile(doc, Path("out.tif"));
        const Document back = ReadImageFile(Path("out.tif"));
        EXPECT_EQ(FirstDifference(doc, back), "") << depth << "-bit, " << channels << " channels, transparency "
                                                  << transparency;

        TIFF* tif = TIFFOpen(Path("out.tif").c_str(), "r");
        ASSERT_NE(tif, nullptr);
        uint16_t photometric = 0, samples = 0, inks = 0;
        TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(tif, TIFFTAG_NUMBEROFINKS, &inks);
        TIFFClose(tif);
        const bool asInks = transparency || channels == 1;
        EXPECT_EQ(photometric, asInks ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_MINISBLACK) << channels;
        EXPECT_EQ(samples, channels + (transparency ? 1 : 0));
        if (asInks) {
          EXPECT_EQ(inks, channels);
        }
      }
}

TEST_F(MultichannelFileTest, OnlyTiffHoldsIt) {
  const Document doc = MakeMultichannelDocument(8, 2, 2, 3);
  for (const char* name : {"out.png", "out.jpg"})
    EXPECT_THROW(WriteImageFile(doc, Path(name)), ImageFileError) << name;
}

} // namespace
} // namespace qlhost
