/*
 * Checks that writing an image either puts a complete new file in place or leaves the folder as it
 * was. The tests write through WriteImageFile, or AtomicFileWriter directly, in a scratch folder,
 * then compare the target's bytes with the old ones and list the folder to catch stray temporary
 * files. Success, an abandoned writer, a full write that fails midway, a failing rename and a
 * missing folder each have a test. A table of documents that a format cannot hold then runs
 * through one parameterised test, which expects the refusal before the target is touched.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "Host/ImageFile.h"
#include "TestFiles.h"

namespace qlhost {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class AtomicWriteTest : public test::ScratchDirTest {
protected:
  // An existing output that a failed write must leave alone.
  test::Bytes PutOldFile(const std::string& name) {
    const test::Bytes old{'o', 'l', 'd'};
    test::WriteBytes(Path(name), old);
    return old;
  }
};

TEST_F(AtomicWriteTest, ReplacesTheTargetAndLeavesNoTemporaryFile) {
  PutOldFile("out.png");
  Document doc = MakeDocument(plugInModeGrayScale, 8, 8);
  test::FillPattern(doc);
  WriteImageFile(doc, Path("out.png"));
  EXPECT_THAT(FileNames(), ElementsAre("out.png"));
  // Reading the file back and comparing whole documents shows that the target holds the new image,
  // not only that it is no longer the old one.
  EXPECT_EQ(ReadImageFile(Path("out.png")), doc);
}

// A large old file is let go on a thread of its own; the result is the same.
TEST_F(AtomicWriteTest, ReplacesALargeTargetAndKeepsItsMode) {
  // The old file is 3 MiB and the new image only 30 x 20 pixels, so any remainder of the old
  // content would show in the size or the reading.
  test::WriteBytes(Path("out.tif"), test::Bytes(size_t(3) << 20, 'o'));
  ASSERT_EQ(::chmod(Path("out.tif").c_str(), 0640), 0);
  Document doc = MakeDocument(plugInModeRGBColor, 30, 20);
  test::FillPattern(doc);
  WriteImageFile(doc, Path("out.tif"));
  EXPECT_THAT(FileNames(), ElementsAre("out.tif"));
  EXPECT_EQ(ReadImageFile(Path("out.tif")), doc);
  struct stat st {};
  ASSERT_EQ(::stat(Path("out.tif").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(AtomicWriteTest, NewFilesGetTheUsualMode) {
  // A new file should get 0666 less the umask: with 027 that is 0640. A temporary file made by
  // mkstemp would have 0600 and give itself away here. The umask belongs to the whole process, so
  // it is put back before anything is checked.
  const mode_t old = ::umask(027);
  WriteImageFile(MakeDocument(plugInModeGrayScale, 2, 2), Path("out.tif"));
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(Path("out.tif").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(AtomicWriteTest, UncommittedWriterLeavesTargetUntouched) {
  const test::Bytes old = PutOldFile("out.jpg");
  {
    // The writer lives only in this block and is never committed; its destructor at the closing
    // brace has to drop the data.
    AtomicFileWriter writer(Path("out.jpg"));
    ASSERT_EQ(::write(writer.Fd(), "new", 3), 3);
    EXPECT_THAT(FileNames(), ElementsAre("out.jpg")); // the data has no name yet
  }
  EXPECT_EQ(test::ReadBytes(Path("out.jpg")), old);
  EXPECT_THAT(FileNames(), ElementsAre("out.jpg"));
}

// The file size limit makes a write fail part way through the batches of strips.
TEST_F(AtomicWriteTest, WriteFailingMidwayIsReportedAndKeepsTheOldFile) {
  const test::Bytes old = PutOldFile("out.tif");
  // 2000 x 2000 pixels of three bytes are 12 million bytes, and compression is turned off below,
  // so the file is sure to pass the limit of 3 MiB after part of it has been written.
  Document doc = MakeDocument(plugInModeRGBColor, 2000, 2000);
  test::FillPattern(doc);
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Only the soft limit is lowered. The hard limit keeps its value, so the old soft limit can be
  // restored without special rights.
  const struct rlimit small = {size_t(3) << 20, limit.rlim_max};
  // By default, passing the limit kills the process with SIGXFSZ. Ignored, the signal lets the
  // write fail with an error that the code can report, so this must come before the limit is set.
  void (*const previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ImageWriteOptions options;
  options.tiffCompression = TiffCompression::None;
  EXPECT_THAT([&] { WriteImageFile(doc, Path("out.tif"), options); },
              ::testing::ThrowsMessage<ImageFileError>(HasSubstr("cannot write the TIFF file")));
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previous);
  // Limit and signal handler apply to the whole process and are restored first. The check above is
  // an EXPECT, so a failure there does not skip the restoring.
  EXPECT_EQ(test::ReadBytes(Path("out.tif")), old);
  EXPECT_THAT(FileNames(), ElementsAre("out.tif"));
}

TEST_F(AtomicWriteTest, FailingRenameIsReportedAndCleansUp) {
  // A folder with something in it cannot be replaced by a file, so the failure comes at the last
  // step, when all the image data has been written.
  std::filesystem::create_directories(Path("out.png") / "inside");
  EXPECT_THROW(WriteImageFile(MakeDocument(plugInModeGrayScale, 2, 2), Path("out.png")), ImageFileError);
  EXPECT_THAT(FileNames(), ElementsAre("out.png"));
}

TEST_F(AtomicWriteTest, MissingFolderIsReported) {
  try {
    WriteImageFile(MakeDocument(plugInModeGrayScale, 2, 2), Path("no/such/out.png"));
    FAIL();
  } catch (const ImageFileError& e) {
    EXPECT_THAT(e.what(), HasSubstr("cannot create a temporary file"));
  }
}

struct Refusal {
  const char* name;
  const char* fileName;
  // A function rather than a Document, so the image is built when its test runs and not when the
  // table is registered.
  std::function<Document()> make;
  // Cases that are not about quality pass 92, which is in range, so that only the fault they name
  // can cause the refusal.
  int jpegQuality;
  const char* expected;
};

Document WithTransparency(int16_t mode) {
  Document doc = MakeDocument(mode, 2, 2);
  doc.AddTransparency(0);
  return doc;
}
Document WithAlphaChannel(int16_t mode) {
  Document doc = MakeDocument(mode, 2, 2);
  doc.AddAlphaChannel(0);
  return doc;
}
std::function<Document()> Plain(int16_t mode) {
  return [mode] { return MakeDocument(mode, 2, 2); };
}

class RefusedWriteTest : public AtomicWriteTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedWriteTest, IsRefusedBeforeTouchingTheTarget) {
  const Refusal& r = GetParam();
  const test::Bytes old = PutOldFile(r.fileName);
  const Document doc = r.make();
  // The check made ahead of time and the write itself must agree: a caller that asks first gets
  // the same kind of error without having tried to write.
  EXPECT_THROW(CheckCanWrite(doc, Path(r.fileName), ImageWriteOptions{r.jpegQuality}), ImageFileError);
  try {
    WriteImageFile(doc, Path(r.fileName), ImageWriteOptions{r.jpegQuality});
    FAIL();
  } catch (const ImageFileError& e) {
    EXPECT_THAT(e.what(), HasSubstr(Path(r.fileName).string()));
    EXPECT_THAT(e.what(), HasSubstr(r.expected));
  }
  EXPECT_EQ(test::ReadBytes(Path(r.fileName)), old);
  // Just the old file remains, so the refusal left no temporary file either.
  EXPECT_EQ(FileNames().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedWriteTest,
    ::testing::Values(
        Refusal{"UnknownExtension", "out.bmp", Plain(plugInModeRGBColor), 92, "unknown output format \".bmp\""},
        Refusal{"NoExtension", "out", Plain(plugInModeRGBColor), 92, "unknown output format"},
        Refusal{"CmykPng", "out.png", Plain(plugInModeCMYKColor), 92, "PNG cannot hold a CMYK document (use .tif)"},
        Refusal{"LabJpeg", "out.jpg", Plain(plugInModeLab48), 92, "JPEG cannot hold a Lab document"},
        Refusal{"DuotoneTiff", "out.tif", Plain(plugInModeDuotone), 92, "TIFF cannot hold a duotone document"},
        Refusal{"MultichannelPng", "out.png", [] { return MakeMultichannelDocument(8, 2, 2, 2); }, 92,
                "PNG cannot hold a multichannel document (use .tif)"},
        Refusal{"TransparentJpeg", "out.jpg", [] { return WithTransparency(plugInModeRGBColor); }, 92,
                "JPEG cannot hold transparency"},
        Refusal{"AlphaChannelPng", "out.png", [] { return WithAlphaChannel(plugInModeGrayScale); }, 92,
                "PNG cannot hold alpha channels"},
        Refusal{"QualityZero", "out.jpg", Plain(plugInModeRGBColor), 0, "JPEG quality must be 1 to 100"},
        Refusal{"QualityTooHigh", "out.jpeg", Plain(plugInModeRGBColor), 101, "JPEG quality must be 1 to 100"},
        Refusal{"Malformed", "out.tif",
                [] {
                  Document doc = MakeDocument(plugInModeRGBColor, 2, 2);
                  // The document still says 2 x 2, but its first channel is now 1 x 1, so a writer
                  // that trusted the declared size would read past the plane.
                  doc.channels[0].plane = Plane(1, 1, 8);
                  return doc;
                },
                92, "malformed document"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qlhost
