// qlhost never loses or invents data: paths that clash, damaged and special files, signals
// during the write, files it must not replace, oversized and out-of-range settings.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "Host/Registry.h"
#include "Host/tests/cli/CliRun.h"
#include "Host/tests/imagefiles/TestFiles.h"

namespace qlhost {
namespace {

using test::Bytes;

// The fixture adds small writers to QlhostCli: each puts one file into the test's own folder and
// returns its full path as a string, so the call can stand directly in an argument list or in a
// table of cases.
class QlhostSafety : public QlhostCli {
protected:
  std::string WriteText(const std::string& name, const std::string& text) {
    // The stream is a temporary that is destroyed at the end of this statement, so the text is
    // flushed and the file closed before a child process can open it. Binary mode keeps the bytes
    // as given.
    std::ofstream(dir / name, std::ios::binary) << text;
    return Path(name);
  }
  std::string WriteFile(const std::string& name, const Bytes& bytes) {
    test::WriteBytes(dir / name, bytes);
    return Path(name);
  }
  std::string MakeFifo(const std::string& name) {
    // EXPECT rather than ASSERT, because an ASSERT can only be used in a function that returns
    // void.
    EXPECT_EQ(::mkfifo(Path(name).c_str(), 0600), 0);
    return Path(name);
  }
  // A silent run of the fixture filter (it inverts) from `in` to `out`.
  std::vector<std::string> Apply(const std::string& in, const std::string& out, std::vector<std::string> more = {}) {
    // The extra arguments go last, after --no-dialog. A test that needs the dialog cannot use this
    // helper and spells out its own arguments.
    std::vector<std::string> args = {"apply", "FixtureFilter", in, "-o", out, "--no-dialog"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  // Looks for a literal part of the error text, so a message may gain words around that part
  // without breaking a test.
  static bool Says(const Outcome& o, const std::string& text) { return o.err.find(text) != std::string::npos; }
};

TEST_F(QlhostSafety, AWrittenPathThatIsAlsoReadOrWrittenIsAUsageErrorNamingBoth) {
  const std::string in = WriteImage("in.png", Grey(4, 4, 10));
  const std::string mask = WriteImage("mask.png", Grey(4, 4, 255));
  const std::string action = WriteText("action.json", R"({"Amnt": {"type": "long", "value": 3}})");
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  // Both files are called x.png in different folders. With --out-dir each output takes its input's
  // file name, so the two would land on the same od/x.png.
  const std::string a = WriteImage("a/x.png", Grey(2, 2, 1)), b = WriteImage("b/x.png", Grey(2, 2, 2));
  const std::string out = WriteImage("out.png", Grey(2, 2, 3));
  // A hard link is a second name for the same file, with nothing in the path to show it. Comparing
  // path text, even after resolving links, would miss this case; the identity of the file has to
  // be compared.
  std::filesystem::create_hard_link(in, dir / "link.png");
  const std::string odd = Path("sub/../out.png");
  // The link points at the folder it lies in, so lnk/new.png and new.png are one file. Neither
  // exists yet when the case runs, so there is no file whose identity could be compared: the
  // folder has to be resolved first and the name added.
  std::filesystem::create_directory_symlink(".", dir / "lnk");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // Given as the user typed them where the two spellings differ, since a message that showed one
    // resolved path twice would not tell which arguments clash.
    std::string first, second; // both are named
    bool fromFolder = false;   // relative names, run in the test's folder
  } cases[] = {
      {"record over the input", Apply(in, Path("new.png"), {"--record", in}), in, in},
      {"record over the output", Apply(in, out, {"--record", out}), out, out},
      {"record over the mask", Apply(in, Path("new.png"), {"--mask", mask, "--record", mask}), mask, mask},
      {"record over the action", Apply(in, Path("new.png"), {"--action", action, "--record", action}), action, action},
      {"output over the mask", Apply(in, mask, {"--mask", mask}), mask, mask},
      {"output is a hard link to the input", Apply(in, Path("link.png")), "link.png", in},
      {"output names the input another way", Apply(out, odd), odd, out},
      {"two inputs, one output name", {"apply", "FixtureFilter", a, b, "--out-dir", Path("od"), "--no-dialog"},
       "od/x.png", "od/x.png"},
      // Names of files that do not exist yet, one relative and one not.
      {"record names the new output another way", Apply("in.png", "new.png", {"--record", "./new.png"}), "new.png",
       "./new.png", true},
      {"record reaches the new output through a link", Apply("in.png", "new.png", {"--record", "lnk/new.png"}),
       "new.png", "lnk/new.png", true},
      {"record names an --out-dir output",
       {"apply", "FixtureFilter", "in.png", "--out-dir", "od", "--record", "./od/in.png", "--no-dialog"}, "od/in.png",
       "./od/in.png", true},
  };
  // The path sub/../out.png can only be opened if sub exists, because the system walks through
  // each folder on the way. Without this line the odd spelling would name nothing at all.
  std::filesystem::create_directories(dir / "sub");
  for (const Case& c : cases) {
    // Taken afresh for every case, so a file changed by one case is reported for that case and
    // does not make the following ones fail as well.
    const Bytes inBefore = test::ReadBytes(in), maskBefore = test::ReadBytes(mask), outBefore = test::ReadBytes(out),
                actionBefore = test::ReadBytes(action);
    Outcome o = c.fromFolder ? RunHere(c.args) : Run(c.args);
    EXPECT_EQ(o.status, 2) << c.what << ": " << o.err;
    EXPECT_TRUE(Says(o, "are the same file")) << c.what << ": " << o.err;
    EXPECT_TRUE(Says(o, c.first) && Says(o, c.second)) << c.what << ": " << o.err;
    EXPECT_EQ(test::ReadBytes(in), inBefore) << c.what;
    EXPECT_EQ(test::ReadBytes(mask), maskBefore) << c.what;
    EXPECT_EQ(test::ReadBytes(out), outBefore) << c.what;
    // Checks the order of work: the clash must be found before the image is written, not when the
    // record comes to be saved over it.
    EXPECT_FALSE(std::filesystem::exists(dir / "new.png")) << c.what;
    // Not even the output folder may be made, so the names inside it have to be compared while the
    // folder is still missing.
    EXPECT_FALSE(std::filesystem::exists(dir / "od")) << c.what;
    EXPECT_EQ(test::ReadBytes(action), actionBefore) << c.what;
  }
  // An extension that names no known format is a mistake in the command line too, so it gives the
  // same status 2 as the clashes.
  Outcome unknown = Run(Apply(in, Path("out.bmp")));
  EXPECT_EQ(unknown.status, 2) << unknown.err;
  EXPECT_TRUE(Says(unknown, "unknown output format \".bmp\"")) << unknown.err;
}

// Uncompressed TIFFs that declare more rows than they hold: once libtiff's guess would have
// read the file's own header as pixels.
TEST_F(QlhostSafety, DamagedTiffsAreRefusedAndWriteNothing) {
  test::RawTiff striped;
  striped.width = 8;
  striped.height = 32;
  striped.samples.assign(8 * 32, 77);
  test::RawTiff tiled = striped;
  // A copy of the striped image made 32 wide: with 16 x 16 tiles it holds two across and two down,
  // four in all. The samples are assigned again because the copied ones fit a width of 8.
  tiled.width = 32;
  tiled.tileSize = 16;
  tiled.samples.assign(32 * 32, 77);
  test::WriteRawTiff(dir / "striped.tif", striped);
  test::WriteRawTiff(dir / "tiled.tif", tiled);
  Bytes tallStripes = test::ReadBytes(dir / "striped.tif"), tallTiles = test::ReadBytes(dir / "tiled.tif");
  // The declared height becomes 64 while the pixel data stays as written for 32 rows. The tiled
  // file would then need eight tiles and holds four.
  test::SetTiffTag(tallStripes, 257, 64);
  test::SetTiffTag(tallTiles, 257, 64);
  // Here the size is right and the place is wrong: the strip is said to start at byte 4000, beyond
  // the end of this tiny file.
  Bytes farStrip = test::TinyTiff(4, 4, 8, 1, 1, 8);
  test::SetTiffTag(farStrip, 273, 4000);
  // An uncompressed strip or tile whose byte count is cut, followed by 400 bytes its missing rows
  // would be made of.
  const auto cutChunk = [&](const test::RawTiff& raw, uint16_t tag, size_t index, uint32_t bytes) {
    test::WriteRawTiff(dir / "whole.tif", raw);
    Bytes cut = test::ReadBytes(dir / "whole.tif");
    std::filesystem::remove(dir / "whole.tif");
    // Only the recorded count shrinks; the chunk's own bytes stay where they are. With them and
    // the 400 bytes added below, the file does not run out when more is read, so the refusal has
    // to come from comparing the count with what the rows need.
    test::SetTiffTagValue(cut, tag, index, bytes);
    cut.insert(cut.end(), 400, 0xAB);
    return cut;
  };
  test::RawTiff rgb;
  rgb.width = 16;
  // 24 rows at 8 rows per strip make three strips, so index 2 in the table below is the last one.
  // A full strip takes 16 x 8 x 3 = 384 bytes, and the case leaves it 48.
  rgb.height = 24;
  rgb.samplesPerPixel = 3;
  rgb.photometric = 2;
  rgb.rowsPerStrip = 8; // strips of 384 bytes
  rgb.samples.assign(16 * 24 * 3, 50);
  // With separate planes a strip holds one channel, 16 x 8 = 128 bytes, and the strips of all
  // planes are numbered in one run. Index 8 is therefore the last strip of the third plane.
  test::RawTiff planar = rgb; // nine strips of 128 bytes, three per plane
  planar.planarConfig = 2;
  test::RawTiff tiledRgb = rgb; // four tiles of 768 bytes
  tiledRgb.width = tiledRgb.height = 32;
  tiledRgb.tileSize = 16;
  tiledRgb.samples.assign(32 * 32 * 3, 50);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* expected;
  } cases[] = {
      {"tall-stripes.tif", tallStripes, "damaged TIFF file"},
      {"tall-tiles.tif", tallTiles, "damaged TIFF file"},
      {"far-strip.tif", farStrip, "lies outside the file"},
      {"many-samples.tif", test::TinyTiff(1, 1, 16, 65535, 1, 8), "65535 channels; at most 64 are supported"},
      {"short-strip.tif", cutChunk(rgb, 279, 2, 48), "strip 2 holds 48 bytes; its 8 rows need 384"},
      {"short-planar-strip.tif", cutChunk(planar, 279, 8, 16), "strip 8 holds 16 bytes; its 8 rows need 128"},
      {"short-tile.tif", cutChunk(tiledRgb, 325, 3, 100), "tile 3 holds 100 bytes; its 16 rows need 768"},
  };
  for (const Case& c : cases) {
    const std::string in = WriteFile(c.name, c.bytes);
    Outcome o = Run(Apply(in, Path("out.png")));
    // Status 4, where clashing paths gave 2: the command line is in order and the file is at
    // fault.
    EXPECT_EQ(o.status, 4) << c.name << ": " << o.err;
    // The message must give the file's name along with the fault, and for a cut chunk its index,
    // its size and the size needed, so the user can tell which part is damaged.
    EXPECT_TRUE(Says(o, c.name) && Says(o, c.expected)) << c.name << ": " << o.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png")) << c.name;
  }
}

// A JPEG header edited to claim a size its data does not hold.
Bytes JpegClaiming(uint16_t width, uint16_t height) {
  // The small image is made in a folder of its own, so nothing extra appears in the folder of the
  // test that asks for the bytes.
  TempDir scratch;
  WriteImageFile(Grey(16, 16, 128), scratch / "small.jpg");
  Bytes jpeg = test::ReadBytes(scratch / "small.jpg");
  // The search starts behind the two-byte start marker and stops while i + 8, the last byte
  // changed below, is still inside the file.
  for (size_t i = 2; i + 8 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      // After the marker come two length bytes and the precision, so the height lies at +5 and the
      // width at +7, high byte first. A size of 20000 is 0x4E20 and is stored as 4E 20. The
      // compressed data still describes 16 x 16 pixels.
      jpeg[i + 5] = uint8_t(height >> 8), jpeg[i + 6] = uint8_t(height);
      jpeg[i + 7] = uint8_t(width >> 8), jpeg[i + 8] = uint8_t(width);
      return jpeg;
    }
  ADD_FAILURE() << "no baseline frame header";
  return jpeg;
}

// A 4 x 4 PNG whose next chunk's header claims 2^31 - 1 bytes, and which ends there.
Bytes PngClaimingAChunkOf(const char type[4]) {
  Bytes png = test::PngBuilder().Header(4, 4, 8, 0).End();
  png.resize(41); // the signature and IHDR, then a chunk header in place of IEND
  const uint8_t header[8] = {0x7F, 0xFF, 0xFF, 0xFF, uint8_t(type[0]), uint8_t(type[1]), uint8_t(type[2]), uint8_t(type[3])};
  // Offset 33 is the 8 bytes of the signature plus 25 for IHDR: 4 of length, 4 of type, 13 of data
  // and 4 of CRC. The eight bytes written here end exactly at 41, so the claimed chunk has no data
  // at all.
  std::copy(std::begin(header), std::end(header), png.begin() + 33);
  return png;
}

// Small files declaring 400 MB of pixels (or a 2 GB ancillary chunk): refused with little more memory than a small image
// takes. Pixel memory is taken as rows arrive, and no table or plane is made per declared
// sample before the channel count is checked.
TEST_F(QlhostSafety, SmallDamagedFilesCostLittleMemoryBeforeTheyAreRefused) {
#ifdef __SANITIZE_THREAD__
  GTEST_SKIP() << "ThreadSanitizer's calloc writes every page it hands out";
#endif
  const std::string small = WriteImage("small.png", Grey(16, 16, 5));
  // The peak of a good small run is measured first, with the same filter and arguments. What the
  // program, its libraries and the plug-in take is in both figures, so the limit below covers only
  // what a damaged file adds.
  const Outcome baseline = Run(Apply(small, Path("out.png")));
  ASSERT_EQ(baseline.status, 0) << baseline.err;
  // The baseline leaves an output behind; it must go, or the check that a refused file writes
  // nothing would find it.
  std::filesystem::remove(dir / "out.png");
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"text.png", PngClaimingAChunkOf("tEXt")},
      {"ztext.png", PngClaimingAChunkOf("zTXt")},
      {"itext.png", PngClaimingAChunkOf("iTXt")},
      {"unknown.png", PngClaimingAChunkOf("quIT")},
      {"claims.jpg", JpegClaiming(20000, 20000)},
      // One deflate strip of 20000 x 20000 grey whose 64 bytes are not deflate data.
      {"claims.tif", test::TinyTiff(20000, 20000, 8, 1, 1, 8, {{259, 8}})},
      {"many-samples.tif", test::TinyTiff(1, 1, 16, 65535, 1, 8)},
  };
  for (const Case& c : cases) {
    // Guards the cases themselves: with under 2000 bytes of input, a high peak can only come from
    // believing what the file declares.
    ASSERT_LT(c.bytes.size(), 2000u) << c.name;
    Outcome o = Run(Apply(WriteFile(c.name, c.bytes), Path("out.png")));
    EXPECT_EQ(o.status, 4) << c.name << ": " << o.err;
    // The allowance is 100 MiB, in KiB as the peak is. A single buffer for the declared 20000 x
    // 20000 grey pixels would be 400 million bytes, and touching it would go well past the limit.
    EXPECT_LT(o.peakKiB, baseline.peakKiB + 100 * 1024) << c.name << " (a small image peaks at " << baseline.peakKiB
                                                        << " KiB)";
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png")) << c.name;
  }
}

// Opening a FIFO for reading normally waits for a writer, and none comes here; /dev/zero can be
// read without end. So the kind of a file must be known before its content is asked for. The
// oversized action is one byte above the limit, which pins the limit exactly.
TEST_F(QlhostSafety, SpecialFilesAreRefusedAtOnce) {
  const std::string in = WriteImage("in.png", Grey(4, 4, 10));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {"FIFO input", Apply(MakeFifo("in.tif"), Path("out.png")), "is a FIFO"},
      {"FIFO mask", Apply(in, Path("out.png"), {"--mask", MakeFifo("mask.png")}), "is a FIFO"},
      {"FIFO action", Apply(in, Path("out.png"), {"--action", MakeFifo("action.json")}), "is a FIFO"},
      {"device action", Apply(in, Path("out.png"), {"--action", "/dev/zero"}), "is a device"},
      {"folder action", Apply(in, Path("out.png"), {"--action", dir.Path().string()}), "is a folder"},
      {"large action",
       Apply(in, Path("out.png"), {"--action", WriteText("large.json", std::string(kMaxDescriptorFileBytes + 1, ' '))}),
       "larger than the 4 MiB"},
      {"folder input", Apply(dir.Path().string(), Path("out.png")), "is a folder"},
  };
  for (const Case& c : cases) {
    // The status is the one for unusable files, whichever argument names the special file: input,
    // mask or action.
    Outcome o = Child(c.args, WithDefaults({})).Finish(60);
    EXPECT_EQ(o.status, 4) << c.what << ": " << o.err;
    EXPECT_TRUE(Says(o, c.expected)) << c.what << ": " << o.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png")) << c.what;
  }
}

TEST_F(QlhostSafety, NumbersOutside32BitsAreRefusedWithTheKey) {
  const std::string in = WriteImage("in.png", Grey(4, 4, 10));
  // Each value would turn into a plausible one if it were cut to 32 bits: 18446744073709551576 is
  // 2^64 - 40 and would become -40, and 4294967296 is 2^32 and would become 0. The other two lie
  // just one beyond the largest and the smallest 32-bit integer.
  for (const char* number : {"18446744073709551576", "4294967296", "2147483648", "-2147483649"}) {
    // The number is spliced in as text, so it reaches the parser digit for digit instead of first
    // passing through a C++ integer that could not hold it.
    const std::string action =
        WriteText("action.json", std::string(R"({"Amnt": {"type": "long", "value": )") + number + "}}");
    Outcome o = Run(Apply(in, Path("out.png"), {"--action", action}));
    EXPECT_EQ(o.status, 4) << number << ": " << o.err;
    // Naming the key matters in an action with many values: the range message alone would not say
    // which one to correct.
    EXPECT_TRUE(Says(o, "\"Amnt\"") && Says(o, "out of 32-bit range")) << number << ": " << o.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png")) << number;
  }
}

// The registry is never fatal: an entry that cannot be used gives the defaults, with a warning.
// A damaged one is set aside, so the next run meets no entry and says nothing; one that is not
// a file is left for the user.
TEST_F(QlhostSafety, UnusableRegistryEntriesWarnAndGiveTheDefaults) {
  const std::string in = WriteImage("in.png", Grey(4, 4, 10));
  // Made before any entry is put in place, this output is the measure of "the defaults" for every
  // case below.
  ASSERT_EQ(Run(Apply(in, Path("default.png"))).status, 0);
  const std::filesystem::path registry = dir / "state" / "qlhost" / "registry";
  // The key holds spaces, a slash and "..", so it cannot serve as a file name itself. The test
  // asks RegistryFileName for the name, so that it plants the entry where qlhost will look.
  const std::filesystem::path file = registry / RegistryFileName("Fixture Filter-QL 1/../x");
  const std::filesystem::path aside = file.string() + ".damaged";
  // Left open after "value": each case adds its number and closing braces. Three braces make it
  // complete, for Amnt, the descriptor and the entry. The oversized case is therefore valid JSON
  // followed by spaces, and its size is the only thing wrong with it.
  const std::string wrapped = R"({"key": "Fixture Filter-QL 1/../x", "descriptor": {"Amnt": {"type": "long", "value": )";
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* expected;
    bool setAside;
  } cases[] = {
      {"huge number", [&] { std::ofstream(file) << wrapped << "18446744073709551576}}}"; }, "out of 32-bit range", true},
      {"too large", [&] { std::ofstream(file) << wrapped << "7}}}" << std::string(kMaxDescriptorFileBytes, ' '); },
       "larger than the 4 MiB", true},
      {"nested too deep",
       [&] { std::ofstream(file) << wrapped << "7, \"x\": " << std::string(100000, '[') << std::string(100000, ']') << "}}}"; },
       "nested more than 64 levels deep", true},
      {"not valid JSON", [&] { std::ofstream(file) << wrapped << "7"; }, "not valid JSON", true},
      {"a folder", [&] { std::filesystem::create_directories(file); }, "is a folder", false},
  };
  for (const Case& c : cases) {
    // Clears away the entry and the .damaged file of the case before, so the checks of what exists
    // speak for this case alone.
    std::filesystem::remove_all(registry);
    std::filesystem::create_directories(registry);
    c.make();
    Outcome o = Run(Apply(in, Path("out.png")));
    // The run succeeds in spite of the entry; the warning on the error stream is the only sign of
    // it. Comparing the output with default.png then shows that no part of the entry was used.
    EXPECT_EQ(o.status, 0) << c.what << ": " << o.err;
    EXPECT_TRUE(Says(o, "warning") && Says(o, c.expected)) << c.what << ": " << o.err;
    EXPECT_EQ(test::ReadBytes(dir / "out.png"), test::ReadBytes(dir / "default.png")) << c.what;
    // Exactly one of the two names exists afterwards. A damaged entry has moved to the .damaged
    // name, so its content can still be looked at, while a folder stays under the entry's own
    // name.
    EXPECT_EQ(std::filesystem::exists(aside), c.setAside) << c.what;
    EXPECT_EQ(std::filesystem::exists(file), !c.setAside) << c.what;
    if (c.setAside) {
      EXPECT_TRUE(Says(o, "set aside as " + aside.string())) << c.what << ": " << o.err;
    }
    // The second run shows the lasting effect: with the damaged entry moved away there is nothing
    // left to warn about, but the folder is still in the way and is reported again.
    Outcome again = Run(Apply(in, Path("out.png")));
    EXPECT_EQ(again.status, 0) << c.what << ": " << again.err;
    EXPECT_EQ(Says(again, "warning"), !c.setAside) << c.what << ": " << again.err;
    EXPECT_EQ(test::ReadBytes(dir / "out.png"), test::ReadBytes(dir / "default.png")) << c.what;
  }
}

TEST_F(QlhostSafety, AReplacedOutputKeepsItsModeAndAReadOnlyOneIsKept) {
  const std::string in = WriteImage("in.png", Grey(4, 4, 10));
  const std::string out = WriteImage("out.png", Grey(2, 2, 1));
  // Mode 0600 differs from what a new file gets under a common umask, so the check below can tell
  // a kept mode from a fresh one.
  ASSERT_EQ(::chmod(out.c_str(), 0600), 0);
  Outcome replaced = Run(Apply(in, out));
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  struct stat st {};
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // The old output was 2 wide and the input is 4, so a width of 4 proves that the file really was
  // replaced and its mode was not kept by leaving it alone.
  EXPECT_EQ(ReadImageFile(out).width, 4);

  // Putting a new file in the place of an old one needs write permission on the folder, not on the
  // old file. The system would allow it here, so the read-only mode has to be looked at on
  // purpose.
  ASSERT_EQ(::chmod(out.c_str(), 0444), 0);
  const Bytes before = test::ReadBytes(out);
  Outcome kept = Run(Apply(WriteImage("other.png", Grey(3, 3, 1)), out));
  EXPECT_EQ(kept.status, 4) << kept.err;
  EXPECT_TRUE(Says(kept, out) && Says(kept, "read-only; it is not replaced")) << kept.err;
  EXPECT_EQ(test::ReadBytes(out), before);
  EXPECT_TRUE(OnlyFiles({"in.png", "out.png", "other.png"}));
}

TEST_F(QlhostSafety, OutputNamesUpTo255BytesAreWritten) {
  const std::string in = WriteImage("in.png", Grey(4, 4, 10));
  // 251 letters and the four of ".png" make 255 bytes, the longest name common Linux file systems
  // take. A temporary file named after the output with anything added would be too long to create.
  const std::string name = std::string(251, 'n') + ".png";
  Outcome o = Run(Apply(in, Path(name)));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(OnlyFiles({"in.png", name}));
}

TEST_F(QlhostSafety, ARecordThatCannotBeWrittenStopsTheImageToo) {
  const std::string in = WriteImage("in.png", Grey(4, 4, 10));
  // The arguments are written out because Apply would add --no-dialog, and this run is given a
  // dialog setting through the environment.
  Outcome o = Run({"apply", "FixtureFilter", in, "-o", Path("out.png"), "--record", Path("no/such/folder/rec.json")},
                  {{"QL_FIXTURE_DIALOG", "amount:4"}});
  EXPECT_EQ(o.status, 4) << o.err;
  EXPECT_TRUE(Says(o, "rec.json")) << o.err;
  // The image itself could have been written, but an output without the record that was asked for
  // counts as a failure, so neither is left.
  EXPECT_TRUE(OnlyFiles({"in.png"}));
}

// Signals while the output is being written: the test waits until the child holds its unnamed
// output file open, then signals it.
class SignalDuringWrite : public QlhostSafety {
protected:
  void SetUp() override {
    // 3000 x 3000 pixels of three bytes are 27 million bytes. Stored uncompressed they are quick
    // to read, while the run compresses its output with deflate, so writing lasts long enough for
    // the test to catch it.
    Document big = MakeDocument(plugInModeRGBColor, 3000, 3000);
    test::FillPattern(big);
    ImageWriteOptions raw;
    raw.tiffCompression = TiffCompression::None;
    WriteImageFile(big, dir / "in.tif", raw);
  }
  // True once the child has an unnamed file open in the test's folder.
  static bool Writing(pid_t pid, const std::filesystem::path& folder) {
    // The child may close a file or end while its list is being read. With an error code, a
    // missing folder gives an empty list and a vanished link an empty path, where the other
    // overloads would throw.
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
      const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
      // Linux shows an open file that has no name with "(deleted)" behind its path. The slash
      // after the folder keeps a neighbour whose name merely begins the same way, such as /tmp/ab1
      // for /tmp/ab, from matching.
      if (target.rfind(folder.string() + "/", 0) == 0 && target.find("(deleted)") != std::string::npos) return true;
    }
    return false;
  }
  Outcome SignalWhileWriting(const std::vector<int>& signals) {
    Child child(Apply(Path("in.tif"), Path("out.tif"), {"--compression", "deflate"}), WithDefaults({}));
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Polls every 200 microseconds so as not to miss the write. After 120 seconds it stops waiting
    // and signals anyway, which lets the caller's checks report the failure instead of hanging the
    // suite.
    while (!Writing(child.Pid(), dir.Path()) && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    // Several signals go out back to back, so the second arrives while the first may still be
    // being handled.
    for (int signal : signals) child.Signal(signal);
    return child.Finish();
  }
};

TEST_F(SignalDuringWrite, StopsTheWriteAndLeavesNothing) {
  // The expected status is 128 plus the signal's number, as shells report it: 130 for SIGINT,
  // which is 2, and 143 for SIGTERM, which is 15.
  struct Case {
    const char* what;
    std::vector<int> signals;
    int status;
  } cases[] = {
      {"Ctrl-C", {SIGINT}, 130},
      {"SIGTERM", {SIGTERM}, 143},
      {"Ctrl-C twice", {SIGINT, SIGINT}, 128 + SIGINT},
      {"SIGKILL", {SIGKILL}, 128 + SIGKILL},
  };
  for (const Case& c : cases) {
    Outcome o = SignalWhileWriting(c.signals);
    EXPECT_EQ(o.status, c.status) << c.what << ": " << o.err;
    // SIGKILL cannot be caught, so no message can follow it, and after a second Ctrl-C none is
    // demanded. Only a single catchable signal must be answered with a word about the output.
    if (c.signals.size() == 1 && c.signals[0] != SIGKILL) {
      EXPECT_TRUE(Says(o, "out.tif was not written")) << c.what << ": " << o.err;
    }
    // Holds even for SIGKILL, where no cleanup code runs: the system itself frees a file without a
    // name once the process that held it open is gone.
    EXPECT_TRUE(OnlyFiles({"in.tif"})) << c.what;
  }
}

// The last moment of a run: the output is flushed, then linked into place. A stop during the
// flush leaves nothing; one after the link finds the run complete.
TEST_F(QlhostSafety, AStopDuringTheFinalFlushWritesNothingAndOneAfterTheLinkKeepsTheOutput) {
  const std::string in = WriteImage("in.png", Grey(8, 8, 10));
  // Names the call at which the preloaded library stops the child, and what a stop at that point
  // must lead to. The link is the dividing line: before it the output has no name, after it the
  // file is complete.
  struct Case {
    const char* hold;
    int status;
    bool written;
    const char* message;
  } cases[] = {
      {"fsync", 130, false, "stopped; " },
      {"link", 0, true, "the run had finished before the stop; "},
  };
  // Options already set for the suite are kept, and the new one is added after a colon. The
  // variable may be unset, and a std::string must not be built from a null pointer.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  for (const Case& c : cases) {
    std::error_code ec;
    // The case that completes leaves an output behind. Each case must start without one, or the
    // check of what was written would see an older file.
    std::filesystem::remove(dir / "out.png", ec);
    // The sanitizer's runtime need not come first once the hold is preloaded.
    Child child(Apply(in, Path("out.png")),
                WithDefaults({{"LD_PRELOAD", QL_HOLD_CALLS_LIBRARY},
                              {"QL_TEST_HOLD", c.hold},
                              {"ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0"}}));
    // The child says when it has reached the held call, so the signal lands at that exact point
    // and not after a guessed delay. Without that report the rest would prove nothing, hence
    // ASSERT.
    ASSERT_TRUE(child.WaitForError("qlhost-test: holding")) << c.hold;
    child.Signal(SIGINT);
    Outcome o = child.Finish();
    // After the link the stop comes too late to undo anything, so the run reports success with 0
    // and not 130.
    EXPECT_EQ(o.status, c.status) << c.hold << ": " << o.err;
    EXPECT_TRUE(Says(o, std::string(c.message) + Path("out.png"))) << c.hold << ": " << o.err;
    EXPECT_EQ(std::filesystem::exists(dir / "out.png"), c.written) << c.hold;
    if (c.written) {
      // The filter inverts, so the input's 10 must come out as 245: the kept file holds the
      // finished result, not just the right name.
      EXPECT_EQ(ReadImageFile(dir / "out.png").Get(0, 3, 3), 255 - 10) << c.hold;
    }
    EXPECT_TRUE(OnlyFiles(c.written ? std::vector<std::string>{"in.png", "out.png"} : std::vector<std::string>{"in.png"}))
        << c.hold;
  }
}

// True once the child's main thread waits in its event loop with the plug-in loaded: its dialog
// is up.
bool DialogShowing(pid_t pid) {
  // The maps file lists every file mapped into the process, so the plug-in's name appears there
  // once it has been loaded. This is needed as well as the check of the system call, since a wait
  // in poll alone could come from before the plug-in is there.
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::stringstream mapped;
  mapped << maps.rdbuf();
  if (mapped.str().find("DialogFixture.so") == std::string::npos) return false;
  // The main thread's id equals the process id, hence the pid twice. The file starts with the
  // number of the system call the thread is blocked in; for a thread on the processor it holds a
  // word instead, the reading fails, and the result matches neither number below.
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/syscall");
  long number = -1;
  syscall >> number;
  // These numbers are those of x86-64; other processors number their system calls differently.
  return number == 7 || number == 271; // poll, ppoll
}

// A stop while the dialog waits for the user is the user's Cancel, at once: nothing is written,
// and the registry keeps what a Cancel keeps (the dialog-state rows over the defaults).
TEST_F(QlhostSafety, ASignalWhileTheDialogIsOpenCancelsIt) {
#ifdef __SANITIZE_THREAD__
  GTEST_SKIP() << "the dialog starts Qt's own pooled threads, which are not instrumented: ThreadSanitizer "
                  "reports their allocations as races";
#endif
  const std::string in = WriteImage("in.png", Grey(32, 24, 10));
  const std::filesystem::path registry = dir / "state" / "qlhost" / "registry";
  const std::filesystem::path entry = registry / RegistryFileName("Quorvellandis-DialogFixture QL-010000");
  struct Case {
    const char* what;
    int signal;
  } cases[] = {{"Ctrl-C", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
  for (const Case& c : cases) {
    // Removes what the case before stored, so an entry found below was written by this run.
    std::filesystem::remove_all(registry);
    Child child({"apply", "DialogFixture", in, "-o", Path("out.png")}, WithDefaults({}));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!DialogShowing(child.Pid()) && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // DialogShowing sees a wait in poll, not the window itself, so a short pause gives the dialog
    // time to settle before the signal.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    child.Signal(c.signal);
    Outcome o = child.Finish(30);
    // The stop is treated as a Cancel, but the status still tells the signal: 130, 143 and, for
    // SIGHUP, which is 1, 129.
    EXPECT_EQ(o.status, 128 + c.signal) << c.what << ": " << o.err;
    EXPECT_TRUE(Says(o, "stopped; " + Path("out.png") + " was not written")) << c.what << ": " << o.err;
    EXPECT_TRUE(OnlyFiles({"in.png"})) << c.what;
    ASSERT_TRUE(std::filesystem::exists(entry)) << c.what << ": no registry entry; " << o.err;
    std::ifstream text(entry);
    std::stringstream stored;
    stored << text.rdbuf();
    const Descriptor kept = DescriptorOfRegistryEntry(stored.str(), "Quorvellandis-DialogFixture QL-010000");
    // The entry must hold both kinds of content: PrvM, a row of dialog state that survives a
    // Cancel, and Amnt, a value of the filter that must still be the default 20.
    ASSERT_NE(kept.Find(MakeFourCC("PrvM")), nullptr) << c.what;
    EXPECT_EQ(kept.Find(MakeFourCC("Amnt"))->integer, 20) << c.what << ": the filter's values stay the defaults";
  }
}

} // namespace
} // namespace qlhost
