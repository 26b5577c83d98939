/*
 * Pins down the in-memory Document: the planes its factories lay out for a mode, the modes and
 * sizes they refuse, how samples are stored, and what CheckConsistent and FirstDifference report.
 * A table of ModeCase rows feeds one parameterized test, which builds a document per row and
 * compares it channel by channel. The other tests build their own documents, so no state passes
 * between them and their order does not matter. Where a test breaks a document on purpose, it
 * starts again from a fresh or copied one before the next change, so that each expectation sees a
 * single difference.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <utility>

#include "Host/Document.h"

namespace qlhost {
namespace {

using ::testing::HasSubstr;

// One row of the mode table. names and types run in parallel, one entry per colour channel in
// document order, and the test indexes types by the size of names, so the two lists must be
// equally long.
struct ModeCase {
  int16_t mode;
  int32_t depth;
  std::vector<std::string> names;
  std::vector<int16_t> types;
};

class DocumentModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DocumentModeTest, MakeDocumentLaysOutTheModesChannels) {
  const ModeCase& c = GetParam();
  const Document doc = MakeDocument(c.mode, 5, 3, 77);
  EXPECT_EQ(doc.depth, c.depth);
  // 16-bit samples run from 0 to 32768 rather than 65535, so full scale is not the largest value
  // the word can hold.
  EXPECT_EQ(doc.MaxSample(), c.depth == 16 ? 32768 : 255);
  // An ASSERT, because the loop below indexes doc.channels by the size of names and must not run
  // past a shorter list.
  ASSERT_EQ(doc.channels.size(), c.names.size());
  for (size_t i = 0; i < c.names.size(); ++i) {
    EXPECT_EQ(doc.channels[i].name, c.names[i]);
    EXPECT_EQ(doc.channels[i].channelType, c.types[i]);
    EXPECT_TRUE(doc.channels[i].target);
    EXPECT_EQ(doc.channels[i].plane.bytesPerSample, c.depth / 8);
    // In a 5 by 3 document (4, 2) is the last pixel, so the fill value has to reach the end of
    // every colour plane.
    EXPECT_EQ(doc.Get(i, 4, 2), 77);
  }
  EXPECT_FALSE(doc.transparency);
  EXPECT_TRUE(doc.alphaChannels.empty());
  EXPECT_FALSE(doc.selection);
  EXPECT_NO_THROW(doc.CheckConsistent());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DocumentModeTest,
    ::testing::Values(ModeCase{plugInModeGrayScale, 8, {"Gray"}, {ctBlack}},
                      ModeCase{plugInModeGray16, 16, {"Gray"}, {ctBlack}},
                      ModeCase{plugInModeRGBColor, 8, {"Red", "Green", "Blue"}, {ctRed, ctGreen, ctBlue}},
                      ModeCase{plugInModeRGB48, 16, {"Red", "Green", "Blue"}, {ctRed, ctGreen, ctBlue}},
                      ModeCase{plugInModeCMYKColor, 8, {"Cyan", "Magenta", "Yellow", "Black"},
                               {ctCyan, ctMagenta, ctYellow, ctBlack}},
                      ModeCase{plugInModeCMYK64, 16, {"Cyan", "Magenta", "Yellow", "Black"},
                               {ctCyan, ctMagenta, ctYellow, ctBlack}},
                      ModeCase{plugInModeLabColor, 8, {"Lightness", "a", "b"}, {ctL, ctA, ctB}},
                      ModeCase{plugInModeLab48, 16, {"Lightness", "a", "b"}, {ctL, ctA, ctB}},
                      ModeCase{plugInModeDuotone, 8, {"Duotone"}, {ctDuotone}},
                      ModeCase{plugInModeDuotone16, 16, {"Duotone"}, {ctDuotone}}));

TEST(DocumentTest, MultichannelKeepsItsChannelsAsAlphaChannels) {
  const Document doc = MakeMultichannelDocument(16, 4, 4, 3, 1000);
  EXPECT_EQ(doc.imageMode, plugInModeDeepMultichannel);
  EXPECT_TRUE(doc.channels.empty());
  ASSERT_EQ(doc.alphaChannels.size(), 3u);
  // Default names count from 1, so index 2 is "Channel 3".
  EXPECT_EQ(doc.alphaChannels[2].name, "Channel 3");
  EXPECT_EQ(doc.alphaChannels[0].plane.Get(3, 3), 1000);
  EXPECT_NO_THROW(doc.CheckConsistent());
  // A multichannel mode does not say how many channels there are, and MakeDocument takes no count,
  // so it refuses the mode; MakeMultichannelDocument takes the count and refuses 0.
  EXPECT_THROW(MakeDocument(plugInModeMultichannel, 4, 4), std::invalid_argument);
  EXPECT_THROW(MakeMultichannelDocument(8, 4, 4, 0), std::invalid_argument);
}

TEST(DocumentTest, RefusesModesAndSizesItCannotHold) {
  for (int16_t mode : std::initializer_list<int16_t>{plugInModeBitmap, plugInModeIndexedColor, plugInModeHSLColor, plugInModeHSBColor, 16}) {
    EXPECT_FALSE(IsSupportedImageMode(mode)) << mode;
    EXPECT_THROW(MakeDocument(mode, 2, 2), std::invalid_argument) << mode;
  }
  EXPECT_THROW(MakeDocument(plugInModeRGBColor, 0, 2), std::invalid_argument);
  EXPECT_THROW(MakeDocument(plugInModeRGBColor, 2, -1), std::invalid_argument);
  EXPECT_THROW(ImageModeOf(ColorModel::RGB, 12), std::invalid_argument);
}

TEST(DocumentTest, ModeHelpersAgree) {
  for (int16_t mode = 0; mode <= 16; ++mode) {
    if (!IsSupportedImageMode(mode)) continue;
    // Splitting a mode into colour model and depth and joining them again must give the same mode:
    // plugInModeRGB48 gives RGB and 16, which lead back to plugInModeRGB48.
    EXPECT_EQ(ImageModeOf(ColorModelOfMode(mode), DepthOfMode(mode)), mode);
    // Relies on the numbering of the modes: among the supported ones, those from plugInModeGray16
    // upwards are the 16-bit ones.
    EXPECT_EQ(DepthOfMode(mode), mode >= plugInModeGray16 ? 16 : 8);
  }
}

TEST(DocumentTest, SixteenBitSamplesAreHostOrderWords) {
  Document doc = MakeDocument(plugInModeRGB48, 3, 2);
  doc.Set(1, 2, 1, 32768);
  // Column 2 times 2 bytes per sample is byte 4 of the 6-byte row. Copying the two bytes into a
  // uint16_t reads them in the host's order without assuming the pointer is aligned.
  const uint8_t* p = doc.channels[1].plane.Row(1) + 2 * 2;
  uint16_t stored;
  std::memcpy(&stored, p, 2);
  EXPECT_EQ(stored, 32768);
  EXPECT_EQ(doc.channels[1].plane.RowBytes(), 6u);
  EXPECT_EQ(doc.Get(1, 2, 1), 32768);
  // The same pixel of another channel keeps the default fill of 0, so Set touches one plane.
  EXPECT_EQ(doc.Get(0, 2, 1), 0);
}

TEST(DocumentTest, ExtraPlanesFollowTheDocument) {
  Document doc = MakeDocument(plugInModeGray16, 4, 2);
  doc.AddTransparency(32768);
  doc.AddAlphaChannel(5);
  doc.AddAlphaChannel(6, "Mask");
  doc.AddSelection(255);
  EXPECT_EQ(doc.transparency->channelType, ctTransparency);
  EXPECT_EQ(doc.transparency->plane.bytesPerSample, 2);
  EXPECT_EQ(doc.alphaChannels[0].name, "Alpha 1");
  EXPECT_EQ(doc.alphaChannels[1].name, "Mask");
  EXPECT_EQ(doc.selection->bytesPerSample, 1); // the mask stays 8-bit in a 16-bit document
  // as_const picks the overload that returns const pointers. The order is colour channels,
  // transparency, alpha channels: 1 + 1 + 2 = 4 here, with the selection left out.
  const std::vector<const Channel*> all = std::as_const(doc).AllChannels();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[1], &*doc.transparency);
  EXPECT_EQ(all[3], &doc.alphaChannels[1]);
  EXPECT_NO_THROW(doc.CheckConsistent());
}

TEST(DocumentTest, CheckConsistentFindsMismatchedPlanes) {
  Document doc = MakeDocument(plugInModeRGBColor, 4, 4);
  // Three rows in a document of four: the depth and width still match, so the height alone must be
  // noticed.
  doc.channels[2].plane = Plane(4, 3, 8);
  EXPECT_THROW(doc.CheckConsistent(), std::logic_error);
  doc = MakeDocument(plugInModeRGBColor, 4, 4);
  doc.channels.pop_back();
  EXPECT_THROW(doc.CheckConsistent(), std::logic_error);
  doc = MakeDocument(plugInModeRGBColor, 4, 4);
  // AddSelection returns a reference to the new mask, so the assignment swaps in a 16-bit plane of
  // the right size, which the 8-bit rule for masks forbids.
  doc.AddSelection(0) = Plane(4, 4, 16);
  EXPECT_THROW(doc.CheckConsistent(), std::logic_error);
}

TEST(DocumentTest, FirstDifferenceNamesTheSampleAndHonoursTolerance) {
  Document a = MakeDocument(plugInModeRGBColor, 4, 4, 10);
  Document b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(FirstDifference(a, b), "");
  b.Set(2, 3, 1, 12);
  EXPECT_NE(a, b);
  EXPECT_THAT(FirstDifference(a, b), HasSubstr("\"Blue\" at (3, 1): 10 vs 12"));
  // The tolerance is inclusive: 10 and 12 differ by exactly 2 and count as equal.
  EXPECT_EQ(FirstDifference(a, b, 2), "");
  b = a;
  b.AddTransparency(255);
  EXPECT_THAT(FirstDifference(a, b), HasSubstr("transparency only in the second"));
  b = a;
  // The samples are still identical here; a differing target flag is enough to make two documents
  // differ.
  b.channels[0].target = false;
  EXPECT_THAT(FirstDifference(a, b), HasSubstr("target"));
  EXPECT_THAT(FirstDifference(a, MakeDocument(plugInModeRGB48, 4, 4)), HasSubstr("depth"));
}

} // namespace
} // namespace qlhost
