#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Host/ImageFileInternal.h"

namespace qlhost::imagefile {
namespace {

constexpr SampleCoding kCodings[] = {SampleCoding::Plain, SampleCoding::InkAmount, SampleCoding::SignedAB};

// Holds at 16 bits because the file has more steps (65536) than the host (32769). The opposite
// trip is not exact: file value 32767 becomes host 16384, which is written as 32768.
TEST(SampleCodingTest, EveryHostValueSurvivesAFileRoundTrip) {
  for (SampleCoding coding : kCodings) {
    // The upper bound is included, since 32768 itself is a valid host sample.
    for (uint32_t h = 0; h <= kMaxSample16; ++h)
      ASSERT_EQ(FileToHost(HostToFile(uint16_t(h), 16, 16, coding), 16, coding), h) << int(coding);
    for (uint32_t h = 0; h <= kMaxSample8; ++h)
      ASSERT_EQ(FileToHost(HostToFile(uint16_t(h), 8, 8, coding), 8, coding), h) << int(coding);
  }
}

TEST(SampleCodingTest, SixteenBitEndsAndRounding) {
  EXPECT_EQ(FileToHost(0, 16, SampleCoding::Plain), 0);
  EXPECT_EQ(FileToHost(65535, 16, SampleCoding::Plain), 32768);
  EXPECT_EQ(HostToFile(32768, 16, 16, SampleCoding::Plain), 65535);
  EXPECT_EQ(HostToFile(0, 16, 16, SampleCoding::Plain), 0);
  EXPECT_EQ(FileToHost(32767, 16, SampleCoding::Plain), 16384); // 16383.75
  EXPECT_EQ(FileToHost(1, 16, SampleCoding::Plain), 1);         // 0.50001 rounds up
  EXPECT_EQ(HostToFile(16384, 16, 16, SampleCoding::Plain), 32768); // 32767.5 rounds up
  EXPECT_EQ(HostToFile(40000, 16, 16, SampleCoding::Plain), 65535); // out of range: clamped
}

TEST(SampleCodingTest, CmykFilesHoldInkAmounts) {
  // Host 0 is full ink; the file says 100 %.
  EXPECT_EQ(HostToFile(0, 8, 8, SampleCoding::InkAmount), 255);
  // Ink is the complement of the host value, taken from the maximum of the depth: 255 - 255 = 0
  // here, and file 0 gives 32768 at 16 bits below.
  EXPECT_EQ(HostToFile(255, 8, 8, SampleCoding::InkAmount), 0);
  EXPECT_EQ(HostToFile(0, 16, 16, SampleCoding::InkAmount), 65535);
  EXPECT_EQ(FileToHost(0, 16, SampleCoding::InkAmount), 32768);
}

TEST(SampleCodingTest, LabABAreSignedInFilesAndOffsetInDocuments) {
  EXPECT_EQ(FileToHost(0, 8, SampleCoding::SignedAB), 128);
  EXPECT_EQ(FileToHost(0x80, 8, SampleCoding::SignedAB), 0);   // -128
  EXPECT_EQ(FileToHost(0x7F, 8, SampleCoding::SignedAB), 255); // +127
  // At 16 bits the host value is half the signed file value plus 16384. So -256 gives 16384 - 128,
  // and 32767 gives 32767.5, rounded up to 32768.
  EXPECT_EQ(FileToHost(0, 16, SampleCoding::SignedAB), 16384);
  EXPECT_EQ(FileToHost(0x8000, 16, SampleCoding::SignedAB), 0);     // -32768: a* = -128
  EXPECT_EQ(FileToHost(0x7FFF, 16, SampleCoding::SignedAB), 32768); // +32767: the top
  EXPECT_EQ(FileToHost(uint16_t(-256), 16, SampleCoding::SignedAB), 16384 - 128); // a* = -1
  // The inverse, (32768 - 16384) * 2 = 32768, does not fit a signed 16-bit sample, so it is held
  // at 32767.
  EXPECT_EQ(HostToFile(32768, 16, 16, SampleCoding::SignedAB), 0x7FFF);
  EXPECT_EQ(HostToFile(16384 + 128, 16, 16, SampleCoding::SignedAB), 256);
}

TEST(SampleCodingTest, SixteenBitDocumentsReduceToEightBitFiles) {
  EXPECT_EQ(HostToFile(32768, 16, 8, SampleCoding::Plain), 255);
  EXPECT_EQ(HostToFile(0, 16, 8, SampleCoding::Plain), 0);
  EXPECT_EQ(HostToFile(16384, 16, 8, SampleCoding::Plain), 128); // 127.5 rounds up
  // For example, 1 widens to (32768 + 127) / 255 = 129, and 129 * 255 / 32768 is 1.004, which
  // rounds back to 1.
  for (uint32_t v = 0; v <= 255; ++v) // 8-bit values widened the host's way come back
    ASSERT_EQ(HostToFile(uint16_t((v * 32768 + 127) / 255), 16, 8, SampleCoding::Plain), v);
}

// `index` counts samples, not bytes. The copy avoids reading a uint16_t through a byte pointer
// that may not be aligned for it.
uint16_t SampleIn(const uint8_t* row, size_t index, int32_t depth) {
  if (depth == 8) return row[index];
  uint16_t v;
  std::memcpy(&v, row + 2 * index, 2);
  return v;
}

// Every value a sample can hold, through the row converters of every coding, against the
// sample-by-sample conversions (16-bit host values above 32768 too, as a plug-in may leave them);
// plain documents of one to five planes (transparency and alpha channels added) as well.
TEST(RowConversion, EverySampleValueConvertsAsSampleBySample) {
  const struct {
    int16_t mode;
    int extraPlanes;
  } cases[] = {{plugInModeCMYKColor, 0}, {plugInModeLabColor, 0}, {plugInModeCMYK64, 0}, {plugInModeLab48, 0},
               {plugInModeGrayScale, 0}, {plugInModeGray16, 1},   {plugInModeRGBColor, 0}, {plugInModeRGB48, 0},
               {plugInModeRGBColor, 1},  {plugInModeRGB48, 2}};
  for (const auto& [mode, extraPlanes] : cases) {
    // The document is one row with as many pixels as the depth has values, 256 or 65536, so each
    // channel holds each value exactly once.
    const int32_t depth = DepthOfMode(mode), values = 1 << depth;
    Document doc = MakeDocument(mode, values, 1);
    // The first extra plane is the transparency and later ones are alpha channels. The casts to
    // void give both arms of the conditional the same type.
    for (int k = 0; k < extraPlanes; ++k) k == 0 ? (void)doc.AddTransparency(0) : (void)doc.AddAlphaChannel(0);
    // Taken after the extra planes are added, so that codings[c] and planes[c] below describe the
    // same channel.
    const std::vector<SampleCoding> codings = FileCodingsOf(doc);
    const size_t channels = codings.size();
    // Each channel starts elsewhere in the values, so a channel in the wrong place shows.
    const auto value = [&](int32_t x, size_t c) { return uint16_t((x + int32_t(c) * 37) % values); };
    const std::vector<Channel*> planes = doc.AllChannels();
    for (size_t c = 0; c < channels; ++c)
      planes[c]->plane.Generate([&](int32_t x, int32_t) { return value(x, c); });
    // A 16-bit document is packed at full depth and then reduced to 8 bits; for an 8-bit document
    // both passes are the same.
    for (int32_t fileDepth : {depth, 8}) {
      RowPacker packer(doc, fileDepth);
      const uint8_t* row = packer.Pack(0);
      for (int32_t x = 0; x < values; ++x)
        for (size_t c = 0; c < channels; ++c)
          ASSERT_EQ(SampleIn(row, size_t(x) * channels + c, fileDepth), HostToFile(value(x, c), depth, fileDepth, codings[c]))
              << "mode " << mode << " file depth " << fileDepth << " channel " << c << " value " << value(x, c);
    }
    std::vector<uint8_t> fileRow(size_t(values) * channels * size_t(depth / 8));
    for (size_t i = 0; i < size_t(values) * channels; ++i) {
      // Samples are interleaved, so with three channels i = 7 is channel 1 of pixel 2.
      const uint16_t v = value(int32_t(i / channels), i % channels);
      std::memcpy(fileRow.data() + i * size_t(depth / 8), &v, size_t(depth / 8)); // little-endian host
    }
    // Unpacking writes into the document itself, so the results are read through the `planes`
    // pointers collected above.
    RowUnpacker(doc).Unpack(fileRow.data(), 0, 0, values);
    for (size_t c = 0; c < channels; ++c)
      for (int32_t x = 0; x < values; ++x)
        ASSERT_EQ(planes[c]->plane.Get(x, 0), FileToHost(value(x, c), depth, codings[c]))
            << "mode " << mode << " channel " << c << " value " << value(x, c);
  }
}

TEST(RowBands, EveryRowIsConvertedOnceWhateverTheSplit) {
  const struct {
    // The sizes include a single row, rows of zero bytes and rows of up to 1 GiB; only the number
    // is passed, no such memory is allocated.
    int32_t count;
    size_t rowBytes;
  } cases[] = {{1, 0}, {1, size_t(1) << 30}, {7, 1}, {97, 12004}, {4000, 18000}, {3, size_t(64) << 20}};
  for (const auto& c : cases) {
    std::vector<int> seen(size_t(c.count), 0);
    ForEachRowBand(c.count, c.rowBytes, [&](int32_t first, int32_t last) {
      // Bands are half-open, so a shared boundary row counts once. A gap would leave 0 and an
      // overlap 2. Separate rows touch separate ints, so no lock is needed even if bands run at
      // the same time.
      for (int32_t r = first; r < last; ++r) ++seen[size_t(r)];
    });
    EXPECT_EQ(seen, std::vector<int>(size_t(c.count), 1)) << c.count << " rows of " << c.rowBytes << " bytes";
  }
}

} // namespace
} // namespace qlhost::imagefile
