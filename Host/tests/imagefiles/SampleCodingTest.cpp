#include <gtest/gtest.h>

#include "Host/ImageFileInternal.h"

namespace qlhost::imagefile {
namespace {

constexpr SampleCoding kCodings[] = {SampleCoding::Plain, SampleCoding::InkAmount, SampleCoding::SignedAB};

TEST(SampleCodingTest, EveryHostValueSurvivesAFileRoundTrip) {
  for (SampleCoding coding : kCodings) {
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
  EXPECT_EQ(HostToFile(255, 8, 8, SampleCoding::InkAmount), 0);
  EXPECT_EQ(HostToFile(0, 16, 16, SampleCoding::InkAmount), 65535);
  EXPECT_EQ(FileToHost(0, 16, SampleCoding::InkAmount), 32768);
}

TEST(SampleCodingTest, LabABAreSignedInFilesAndOffsetInDocuments) {
  EXPECT_EQ(FileToHost(0, 8, SampleCoding::SignedAB), 128);
  EXPECT_EQ(FileToHost(0x80, 8, SampleCoding::SignedAB), 0);   // -128
  EXPECT_EQ(FileToHost(0x7F, 8, SampleCoding::SignedAB), 255); // +127
  EXPECT_EQ(FileToHost(0, 16, SampleCoding::SignedAB), 16384);
  EXPECT_EQ(FileToHost(0x8000, 16, SampleCoding::SignedAB), 0);     // -32768: a* = -128
  EXPECT_EQ(FileToHost(0x7FFF, 16, SampleCoding::SignedAB), 32768); // +32767: the top
  EXPECT_EQ(FileToHost(uint16_t(-256), 16, SampleCoding::SignedAB), 16384 - 128); // a* = -1
  EXPECT_EQ(HostToFile(32768, 16, 16, SampleCoding::SignedAB), 0x7FFF);
  EXPECT_EQ(HostToFile(16384 + 128, 16, 16, SampleCoding::SignedAB), 256);
}

TEST(SampleCodingTest, SixteenBitDocumentsReduceToEightBitFiles) {
  EXPECT_EQ(HostToFile(32768, 16, 8, SampleCoding::Plain), 255);
  EXPECT_EQ(HostToFile(0, 16, 8, SampleCoding::Plain), 0);
  EXPECT_EQ(HostToFile(16384, 16, 8, SampleCoding::Plain), 128); // 127.5 rounds up
  for (uint32_t v = 0; v <= 255; ++v) // 8-bit values widened the host's way come back
    ASSERT_EQ(HostToFile(uint16_t((v * 32768 + 127) / 255), 16, 8, SampleCoding::Plain), v);
}

} // namespace
} // namespace qlhost::imagefile
