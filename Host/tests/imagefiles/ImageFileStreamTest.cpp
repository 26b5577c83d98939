// A file written while a run completes the document's rows: the same bytes as a file written after
// it, nothing at all when the run does not succeed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "Host/ChannelPorts.h"
#include "Host/ImageFile.h"
#include "TestFiles.h"

namespace qlhost {
namespace {

using ::testing::ElementsAre;

// Tall enough for several batches of strips, so rows go out before the last ones are written.
constexpr int32_t kWidth = 500;
constexpr int32_t kHeight = 2400;

struct StreamCase {
  const char* name;
  int16_t mode;
  bool transparency;
  int untargeted; // a channel the run leaves alone (-1: none)
  TiffCompression compression;
  int32_t step; // rows the run completes at a time
};

class ImageFileStreamTest : public test::ScratchDirTest, public ::testing::WithParamInterface<StreamCase> {
protected:
  // `before` turned into `after` the way a run does it: band by band, every targeted channel
  // written through the rows' counter, the stream told after each band.
  static void RunWrites(Document& before, const Document& after, ImageFileStream& stream, int32_t step,
                        int32_t toRow = kHeight) {
    WrittenRows* rows = stream.Rows();
    ASSERT_NE(rows, nullptr);
    std::vector<Channel*> channels = before.AllChannels();
    const std::vector<const Channel*> finals = after.AllChannels();
    for (int32_t y0 = 0; y0 < toRow; y0 += step) {
      const int32_t y1 = std::min(y0 + step, toRow);
      for (size_t c = 0; c < channels.size(); ++c) {
        if (!channels[c]->target) continue;
        // Two writes per row, as two tiles side by side.
        for (const auto& [x0, x1] : {std::pair{0, before.width / 3}, std::pair{before.width / 3, before.width}}) {
          const VRect rect{y0, x0, y1, x1};
          rows->BeforeWrite(rect);
          const size_t sample = size_t(before.depth / 8);
          for (int32_t y = y0; y < y1; ++y)
            std::memcpy(channels[c]->plane.Row(y) + size_t(x0) * sample, finals[c]->plane.Row(y) + size_t(x0) * sample,
                        size_t(x1 - x0) * sample);
          rows->Wrote(rect);
        }
      }
      stream.RowsMoved();
      // Time for the writer to take what is complete, as it has while a run transforms the next rows.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // The document before the run and after it (every targeted channel changed).
  static std::pair<Document, Document> BeforeAndAfter(const StreamCase& c) {
    Document after = MakeDocument(c.mode, kWidth, kHeight);
    if (c.transparency) after.AddTransparency(0);
    test::FillPattern(after);
    Document before = MakeDocument(c.mode, kWidth, kHeight, 7);
    if (c.transparency) before.AddTransparency(9);
    if (c.untargeted >= 0) {
      before.AllChannels()[size_t(c.untargeted)]->target = false;
      after.AllChannels()[size_t(c.untargeted)]->target = false;
      after.AllChannels()[size_t(c.untargeted)]->plane = before.AllChannels()[size_t(c.untargeted)]->plane;
    }
    return {std::move(before), std::move(after)};
  }

  ImageWriteOptions Options() const {
    ImageWriteOptions options;
    options.tiffCompression = GetParam().compression;
    return options;
  }

  // What writing the finished document after the run gives.
  test::Bytes Expected(const Document& after) {
    WriteImageFile(after, Path("expected.tif"), Options());
    test::Bytes bytes = test::ReadBytes(Path("expected.tif"));
    std::filesystem::remove(Path("expected.tif"));
    return bytes;
  }
};

TEST_P(ImageFileStreamTest, WritesTheBytesOfAFileWrittenAfterTheRun) {
  auto [before, after] = BeforeAndAfter(GetParam());
  const test::Bytes expected = Expected(after);
  ImageFileStream stream(before, Path("out.tif"), Options());
  RunWrites(before, after, stream, GetParam().step);
  EXPECT_THAT(FileNames(), ElementsAre()); // nothing has a name before the commit
  stream.Commit();
  EXPECT_EQ(test::ReadBytes(Path("out.tif")), expected);
  EXPECT_THAT(FileNames(), ElementsAre("out.tif"));
}

TEST_P(ImageFileStreamTest, RowsWrittenAgainAfterTheyWentOutAreWrittenAfresh) {
  auto [before, after] = BeforeAndAfter(GetParam());
  const Document first = after;
  for (Channel* channel : after.AllChannels())
    if (channel->target)
      for (int32_t x = 0; x < after.width; ++x) channel->plane.Set(x, 3, uint16_t(x % 200));
  const test::Bytes expected = Expected(after);
  ImageFileStream stream(before, Path("out.tif"), Options());
  RunWrites(before, first, stream, GetParam().step);
  std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the first rows have gone out by now
  RunWrites(before, after, stream, kHeight);                  // and the run goes over all rows again
  stream.Commit();
  EXPECT_EQ(test::ReadBytes(Path("out.tif")), expected);
  EXPECT_THAT(FileNames(), ElementsAre("out.tif"));
}

TEST_P(ImageFileStreamTest, ARunThatDoesNotSucceedLeavesTheOldFileAndNothingElse) {
  test::WriteBytes(Path("out.tif"), {'o', 'l', 'd'});
  for (const int32_t written : {0, kHeight / 2, kHeight}) {
    auto [before, after] = BeforeAndAfter(GetParam());
    {
      ImageFileStream stream(before, Path("out.tif"), Options());
      RunWrites(before, after, stream, GetParam().step, written);
    }
    EXPECT_EQ(test::ReadBytes(Path("out.tif")), (test::Bytes{'o', 'l', 'd'})) << written << " rows written";
    EXPECT_THAT(FileNames(), ElementsAre("out.tif"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ImageFileStreamTest,
    ::testing::Values(StreamCase{"rgb8_raw", plugInModeRGBColor, false, -1, TiffCompression::None, 256},
                      StreamCase{"rgb16_raw", plugInModeRGB48, false, -1, TiffCompression::None, 37},
                      StreamCase{"grey16_alpha_deflate", plugInModeGray16, true, -1, TiffCompression::Deflate, 100},
                      StreamCase{"cmyk8_lzw_one_channel_left", plugInModeCMYKColor, false, 2, TiffCompression::Lzw,
                                 300},
                      StreamCase{"rgb8_alpha_left", plugInModeRGBColor, true, 3, TiffCompression::None, 7}),
    [](const auto& info) { return std::string(info.param.name); });

class ImageFileStreamWholeTest : public test::ScratchDirTest {};

// Formats that do not stream and a document blended by its selection after the run: the file is
// written whole at the commit.
TEST_F(ImageFileStreamWholeTest, OtherFilesAreWrittenWholeAtTheCommit) {
  Document doc = MakeDocument(plugInModeRGBColor, 40, 30);
  test::FillPattern(doc);
  Document selected = doc;
  selected.AddSelection(255);
  for (const auto& [name, document, streams] :
       {std::tuple{"out.png", &doc, false}, std::tuple{"out.jpg", &doc, false}, std::tuple{"sel.tif", &selected, false},
        std::tuple{"out.tif", &doc, true}}) {
    ImageFileStream stream(*document, Path(name), {});
    EXPECT_EQ(stream.Rows() != nullptr, streams) << name;
    EXPECT_FALSE(std::filesystem::exists(Path(name))) << name;
    stream.Commit();
    EXPECT_EQ(ReadImageFile(Path(name)).width, 40) << name;
  }
}

// The channel ports feed the counter: rows complete once every targeted channel wrote them, and
// a write into a complete row spoils what was read.
TEST(WrittenRowsTest, PortWritesCompleteRowsAndARewriteSpoilsThem) {
  Document doc = MakeDocument(plugInModeGrayScale, 10, 6);
  doc.AddTransparency(0);
  WrittenRows rows(doc.height, 2 * int64_t(doc.width));
  HostChannelPort grey{&doc.channels[0].plane, &rows}, alpha{&doc.transparency->plane, &rows};
  std::vector<uint8_t> samples(100, 200);
  PixelMemoryDesc desc{samples.data(), 10 * 8, 8, 0, 8};
  const auto write = [&](HostChannelPort& port, VRect rect) {
    ASSERT_EQ(ChannelPortsSuite()->WritePixelsToBaseLevel(&port, &rect, &desc), noErr);
  };
  write(grey, {0, 0, 4, 10});
  EXPECT_EQ(rows.CompleteRows(), 0); // the transparency is still to come
  write(alpha, {0, 0, 2, 6});
  write(alpha, {0, 6, 3, 10});
  EXPECT_EQ(rows.CompleteRows(), 2);
  VRect outside{0, 0, 1, 11};
  EXPECT_NE(ChannelPortsSuite()->WritePixelsToBaseLevel(&alpha, &outside, &desc), noErr);
  EXPECT_EQ(rows.CompleteRows(), 2); // a refused write counts nothing
  int reads = 0;
  EXPECT_TRUE(rows.ReadUnspoiled([&] { ++reads; }));
  write(grey, {4, 0, 6, 10}); // rows not complete yet: no harm
  EXPECT_FALSE(rows.Spoiled());
  write(grey, {1, 0, 2, 10});
  EXPECT_TRUE(rows.Spoiled());
  EXPECT_FALSE(rows.ReadUnspoiled([&] { ++reads; }));
  EXPECT_EQ(reads, 1);
}

} // namespace
} // namespace qlhost
