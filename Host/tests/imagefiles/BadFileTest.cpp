// Damaged, truncated, unsupported and oversized files: each gives ImageFileError naming the file
// and the fault, never a crash (the suite runs under ASan/UBSan) and never a huge allocation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Host/ImageFile.h"
#include "TestFiles.h"

namespace qlhost {
namespace {

using test::Bytes;
using ::testing::HasSubstr;

// Says which intact file a case starts from. None means that the case brings its whole content
// itself.
enum class Source { None, Png, Tiff, Jpeg, UncompressedTiff };

struct BadFile {
  const char* name;
  const char* fileName;
  Source source;
  // Takes the bytes by value, so each case edits a copy of its own.
  std::function<Bytes(Bytes)> damage;
  const char* expected; // part of the message
};

// The smaller of the two sizes is used, so a file shorter than `keep` stays as it is and is not
// padded with zeros.
std::function<Bytes(Bytes)> Cut(size_t keep) {
  return [keep](Bytes b) {
    b.resize(std::min(keep, b.size()));
    return b;
  };
}
// `drop` must not be larger than the file, as the sizes are unsigned. Dropping 12 bytes removes a
// PNG's whole IEND chunk, and dropping 2 a JPEG's end marker.
std::function<Bytes(Bytes)> CutFromEnd(size_t drop) {
  return [drop](Bytes b) {
    b.resize(b.size() - drop);
    return b;
  };
}
std::function<Bytes(Bytes)> Half() {
  return [](Bytes b) {
    b.resize(b.size() / 2);
    return b;
  };
}
std::function<Bytes(Bytes)> Set(size_t offset, std::initializer_list<uint8_t> bytes) {
  return [offset, bytes](Bytes b) {
    std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(offset));
    return b;
  };
}
std::function<Bytes(Bytes)> Flip(size_t offset) {
  return [offset](Bytes b) {
    // XOR with a value other than zero always changes the byte, whatever it was. At offset 17 of a
    // PNG it hits the width inside IHDR, whose CRC then no longer fits; at() throws if the offset
    // lies outside the file.
    b.at(offset) ^= 0x55;
    return b;
  };
}
std::function<Bytes(Bytes)> Whole(Bytes content) {
  // Ignores the bytes it is handed, which suits cases whose source is None.
  return [content](Bytes) { return content; };
}
// The JPEG's frame header (SOF0) sample precision byte set to `precision`.
std::function<Bytes(Bytes)> JpegPrecision(uint8_t precision) {
  return [precision](Bytes b) {
    // The precision follows the marker's two bytes and two bytes of length, hence i + 4. Only the
    // first frame header is changed.
    for (size_t i = 2; i + 4 < b.size(); ++i)
      if (b[i] == 0xFF && b[i + 1] == 0xC0) {
        b[i + 4] = precision;
        break;
      }
    return b;
  };
}

Bytes HugePng(uint32_t width, uint32_t height) {
  // 16-bit RGBA takes 8 bytes per pixel, so 60000 x 60000 declares 28.8 GB and 16000 x 16000 about
  // 2 GB, while the file holds a single row of 64 bytes. The larger is refused for its size alone,
  // the smaller because so little data cannot hold so many pixels.
  return test::PngBuilder().Header(width, height, 16, 6).ImageRows({Bytes(64, 0)}).End();
}

const char* const kTruncated = "truncated";

// The PNG cuts follow the layout of the format: 8 bytes end the signature, 20 fall inside IHDR and
// 33 end it. Each expected text is only the part of the message that tells the fault.
std::vector<BadFile> BadFiles() {
  return {
      {"Empty", "empty.png", Source::None, Whole({}), "the file is empty"},
      {"TextNamedPng", "notes.png", Source::None, Whole(Bytes{'h', 'e', 'l', 'l', 'o', '\n'}), "not a PNG, TIFF or JPEG"},
      {"PngSignatureFlipped", "a.png", Source::Png, Flip(1), "not a PNG, TIFF or JPEG"},
      {"PngSignatureOnly", "a.png", Source::Png, Cut(8), kTruncated},
      {"PngCutInHeader", "a.png", Source::Png, Cut(20), kTruncated},
      {"PngCutAfterHeader", "a.png", Source::Png, Cut(33), kTruncated},
      {"PngCutInHalf", "a.png", Source::Png, Half(), kTruncated},
      {"PngWithoutEnd", "a.png", Source::Png, CutFromEnd(12), kTruncated},
      {"PngCutInEndChunk", "a.png", Source::Png, CutFromEnd(1), kTruncated},
      {"PngHeaderCrcWrong", "a.png", Source::Png, Flip(17), "CRC"},
      {"PngHuge", "huge.png", Source::None, Whole(HugePng(60000, 60000)), "too large"},
      {"PngHugeButTiny", "big.png", Source::None, Whole(HugePng(16000, 16000)), "more than its"},
      {"JpegCutAfterMarker", "a.jpg", Source::Jpeg, Cut(2), "JPEG"},
      {"JpegCutInHeader", "a.jpg", Source::Jpeg, Cut(100), "JPEG"},
      {"JpegCutInHalf", "a.jpg", Source::Jpeg, Half(), kTruncated},
      {"JpegWithoutEnd", "a.jpg", Source::Jpeg, CutFromEnd(2), kTruncated},
      {"JpegTwelveBit", "a.jpg", Source::Jpeg, JpegPrecision(12), "precision"},
      {"TiffHeaderOnly", "a.tif", Source::Tiff, Cut(8), "damaged TIFF"},
      {"TiffCutInHalf", "a.tif", Source::Tiff, Half(), "damaged TIFF"},
      {"TiffDirectoryOffsetWrong", "a.tif", Source::Tiff, Set(4, {0xF0, 0xFF, 0xFF, 0x0F}), "damaged TIFF"},
      {"TiffStripCutInHalf", "a.tif", Source::UncompressedTiff, Half(), "damaged TIFF"},
      {"TiffStripOffsetBogus", "a.tif", Source::None, Whole(test::TinyTiff(4, 4, 8, 1, 1, 1000000)), "lies outside the file"},
      {"TiffHuge", "huge.tif", Source::None, Whole(test::TinyTiff(100000, 100000, 16, 1, 1, 8)), "too large"},
      {"TiffOneBit", "a.tif", Source::None, Whole(test::TinyTiff(16, 2, 1, 1, 1, 8)), "1-bit samples"},
      {"TiffFloat", "a.tif", Source::None, Whole(test::TinyTiff(2, 2, 32, 1, 1, 8, {{339, 3}})), "floating-point"},
      {"TiffYCbCr", "a.tif", Source::None, Whole(test::TinyTiff(2, 2, 8, 3, 6, 8)), "photometric 6"},
      {"TiffMoreInksThanSamples", "a.tif", Source::None, Whole(test::TinyTiff(2, 2, 8, 4, 5, 8, {{332, 2}, {334, 6}})),
       "6 inks in 4 samples per pixel"},
  };
}

class BadFileTest : public test::ScratchDirTest, public ::testing::WithParamInterface<BadFile> {
protected:
  Bytes Good(Source source) {
    if (source == Source::None) return {};
    // Comes from a sample on disk. Without compression a file cut in half simply lacks rows, with
    // no decoder to notice broken data, so the reader has to compare sizes itself.
    if (source == Source::UncompressedTiff) return test::ReadBytes(test::SamplePhoto("chessboard_gray16.tif"));
    Document doc = MakeDocument(plugInModeRGBColor, 64, 48);
    test::FillPattern(doc);
    // Named good.* so that the intact file cannot be taken for the damaged one, which the test
    // writes under the case's own name in the same folder.
    const auto path = Path(source == Source::Png ? "good.png" : source == Source::Tiff ? "good.tif" : "good.jpg");
    WriteImageFile(doc, path);
    return test::ReadBytes(path);
  }
};

TEST_P(BadFileTest, IsRefusedWithAMessageNamingFileAndFault) {
  const BadFile& bad = GetParam();
  const auto path = Path(bad.fileName);
  test::WriteBytes(path, bad.damage(Good(bad.source)));
  try {
    const Document doc = ReadImageFile(path);
    // Reached only if the damaged file was accepted; the size in the message helps to see what the
    // reader made of it.
    FAIL() << "read a " << doc.width << " x " << doc.height << " image";
  } catch (const ImageFileError& e) {
    // The path is asked for as well as the fault, so that a user who opens many files learns which
    // one is bad.
    EXPECT_THAT(e.what(), HasSubstr(path.string()));
    EXPECT_THAT(e.what(), HasSubstr(bad.expected));
  }
}

// Each case's name becomes part of its test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, ::testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

class UnreadablePathTest : public test::ScratchDirTest {};

TEST_F(UnreadablePathTest, MissingFileAndFolderAreRefused) {
  // The second path is the scratch folder itself, which exists and can be opened but holds no
  // image; it must be told apart from a file that is missing.
  for (const auto& [path, expected] : {std::pair{Path("missing.png"), "No such file"}, std::pair{dir_, "is a folder"}}) {
    try {
      ReadImageFile(path);
      // ADD_FAILURE, unlike FAIL, does not leave the function, so the second path is still tried
      // when the first one fails.
      ADD_FAILURE() << path;
    } catch (const ImageFileError& e) {
      EXPECT_THAT(e.what(), HasSubstr(path.string()));
      EXPECT_THAT(e.what(), HasSubstr(expected));
    }
  }
}

} // namespace
} // namespace qlhost
