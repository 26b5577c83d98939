// qlhost run as a child process, as a user runs it.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "Host/Descriptor.h"
#include "Host/ImageFile.h"
#include "Host/tests/cli/CliRun.h"
#include "Host/tests/imagefiles/TestFiles.h"

namespace qlhost {
namespace {

// A file that cannot be opened gives an empty string, so its absence shows in what the caller does
// with the text.
std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}


TEST_F(QlhostCli, HelpDocumentsEveryOption) {
  Outcome o = Run({"--help"});
  EXPECT_EQ(o.status, 0);
  // A plain substring search: the wording around an option may change freely, but a new option is
  // covered only once it is added here.
  for (const char* option : {"list", "keys PLUGIN", "apply", "-o OUTPUT", "--out-dir", "--no-dialog", "--set", "--action", "--dialog",
                             "--record", "--mask", "--channels", "--mode", "--fg", "--bg", "--tile", "--threads", "--seed",
                             "--progress", "--compression", "QL_PLUGIN_PATH", "Exit status"})
    EXPECT_NE(o.out.find(option), std::string::npos) << option;
}

TEST_F(QlhostCli, ListShowsBundlesWithTheirModes) {
  Outcome o = Run({"list"});
  EXPECT_EQ(o.status, 0) << o.err;
  // The bundle is found because WithDefaults points QL_PLUGIN_PATH at the test bundles. The double
  // spaces between the columns are part of the expected text.
  EXPECT_NE(o.out.find("FixtureFilter  \"Fixture Filter\"  Test  version 1.0"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("modes: grey, rgb, cmyk"), std::string::npos) << o.out;
}

// Three failures before any filtering: a bundle that is not found and a library without its entry
// point both end with status 4, a mode the bundle does not accept with status 1.
TEST_F(QlhostCli, MissingBundleMissingEntryAndRefusedModeAreClear) {
  const std::string in = WriteImage("in.png", Grey(4, 4, 1));
  Outcome missing = Run({"apply", "NoSuchFilter", in, "-o", Path("out.png"), "--no-dialog"});
  EXPECT_EQ(missing.status, 4);
  EXPECT_NE(missing.err.find("no plug-in bundle NoSuchFilter.plugin found"), std::string::npos) << missing.err;

  // The QL_PLUGIN_PATH given here wins over the default, since WithDefaults uses emplace, which
  // keeps an entry that is already there.
  Outcome noEntry = Run({"apply", "NoEntry", in, "-o", Path("out.png"), "--no-dialog"},
                        {{"QL_PLUGIN_PATH", QL_BAD_BUNDLE_DIR}});
  EXPECT_EQ(noEntry.status, 4);
  EXPECT_NE(noEntry.err.find("does not export PluginMain"), std::string::npos) << noEntry.err;

  // Refused from Info.json before the library is loaded (this one has no PluginMain either).
  std::filesystem::path bundle = dir / "plug-ins" / "RgbOnly.plugin";
  std::filesystem::create_directories(bundle);
  // The temporary stream closes at the end of the statement, so the text is on disk before qlhost
  // reads it.
  std::ofstream(bundle / "Info.json") << R"({"modes": ["rgb"]})";
  std::filesystem::copy_file(std::filesystem::path(QL_BAD_BUNDLE_DIR) / "NoEntry.plugin" / "NoEntry.so", bundle / "RgbOnly.so");
  Outcome refused = Run({"apply", "RgbOnly", in, "-o", Path("out.png"), "--no-dialog"},
                        {{"QL_PLUGIN_PATH", (dir / "plug-ins").string()}});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("RgbOnly does not accept grey images"), std::string::npos) << refused.err;
  // The library is a copy of NoEntry.so, so loading it would have brought up the PluginMain error.
  // Its absence shows that the mode was checked first.
  EXPECT_EQ(refused.err.find("PluginMain"), std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
}

TEST_F(QlhostCli, FixtureInvertsASamplePhoto) {
  const std::filesystem::path photo = std::filesystem::path(QL_SOURCE_DIR) / "samples" / "photos" / "chelsea.png";
  ASSERT_TRUE(std::filesystem::exists(photo)) << photo;
  Outcome o = Run({"apply", "FixtureFilter", photo.string(), "-o", Path("out.png"), "--no-dialog", "--threads", "2"});
  ASSERT_EQ(o.status, 0) << o.err;
  Document in = ReadImageFile(photo), out = ReadImageFile(dir / "out.png");
  // Width and channel count are asserted, not just expected, because the loops below index both
  // images by the input's measures.
  ASSERT_EQ(out.width, in.width);
  ASSERT_EQ(out.channels.size(), in.channels.size());
  // Every 7th row and 5th column of each channel is compared, which keeps the count of checks
  // small on a whole photo. The first wrong sample ends the test.
  for (size_t c = 0; c < in.channels.size(); ++c)
    for (int32_t y = 0; y < in.height; y += 7)
      for (int32_t x = 0; x < in.width; x += 5) ASSERT_EQ(out.Get(c, x, y), 255 - in.Get(c, x, y));
}

// A photographer expects the output to be like the input: a TIFF keeps its compression, unless
// --compression names another; other inputs give Deflate.
TEST_F(QlhostCli, TiffOutputsKeepTheInputsCompressionUnlessTold) {
  // Each row gives the input file, how it is written, the extra options and the compression the
  // output should have. The last two rows name a compression that differs from the input's, so
  // keeping the input's would fail them.
  struct Case {
    const char* input;
    TiffCompression inputCompression; // for a TIFF input
    std::vector<std::string> options;
    TiffCompression expected;
  } cases[] = {
      {"none.tif", TiffCompression::None, {}, TiffCompression::None},
      {"lzw.tif", TiffCompression::Lzw, {}, TiffCompression::Lzw},
      {"deflate.tif", TiffCompression::Deflate, {}, TiffCompression::Deflate},
      {"photo.png", TiffCompression::None, {}, TiffCompression::Deflate},
      {"told-lzw.tif", TiffCompression::None, {"--compression", "lzw"}, TiffCompression::Lzw},
      {"told-none.tif", TiffCompression::Deflate, {"--compression", "none"}, TiffCompression::None},
  };
  for (const Case& c : cases) {
    ImageWriteOptions options;
    options.tiffCompression = c.inputCompression;
    WriteImageFile(Grey(6, 5, 40), dir / c.input, options);
    // Each case writes the same out.tif, so from the second case on the run also replaces an
    // existing output.
    std::vector<std::string> args = {"apply", "FixtureFilter", Path(c.input), "-o", Path("out.tif"), "--no-dialog"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Outcome o = Run(args);
    ASSERT_EQ(o.status, 0) << c.input << ": " << o.err;
    ImageFileFacts facts;
    // This read also fills `facts`, so it has to come before the compression check. The sample is
    // the last one of the 6 by 5 image, expected as 215.
    EXPECT_EQ(ReadImageFile(dir / "out.tif", &facts).Get(0, 5, 4), 255 - 40) << c.input;
    EXPECT_EQ(facts.tiffCompression, c.expected) << c.input;
  }
}

TEST_F(QlhostCli, WithoutADisplayTheDialogRunStopsAndNamesTheSilentOptions) {
  const std::string in = WriteImage("in.png", Grey(4, 4, 1));
  // nullopt removes a variable from the child's environment. QT_QPA_PLATFORM has to be listed too,
  // or WithDefaults would add its offscreen setting.
  Outcome o = Run({"apply", "FixtureFilter", in, "-o", Path("out.png")},
                  {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt}});
  EXPECT_EQ(o.status, 2);
  for (const char* option : {"no display", "--no-dialog", "--set", "--action"})
    EXPECT_NE(o.err.find(option), std::string::npos) << o.err;
  // OnlyFiles looks at regular files directly in the test's folder, so folders such as "state" do
  // not count, but a leftover temporary file would.
  EXPECT_TRUE(OnlyFiles({"in.png"}));
}

TEST_F(QlhostCli, RecordedDialogRunReplaysOverManyFiles) {
  const std::string in = WriteImage("in.png", Grey(5, 3, 10));
  // QL_FIXTURE_DIALOG answers the fixture's dialog in place of a user, here with an amount of 4.
  Outcome dialog = Run({"apply", "FixtureFilter", in, "-o", Path("first.png"), "--record", Path("action.json")},
                       {{"QL_FIXTURE_DIALOG", "amount:4"}});
  ASSERT_EQ(dialog.status, 0) << dialog.err;
  // The image is inverted and the amount added: 255 - 10 + 4 = 249.
  EXPECT_EQ(ReadImageFile(dir / "first.png").Get(0, 0, 0), 255 - 10 + 4);
  std::ifstream recorded(dir / "action.json");
  std::stringstream text;
  text << recorded.rdbuf();
  Descriptor action = Descriptor::FromText(text.str());
  EXPECT_EQ(action.Find(MakeFourCC("Amnt"))->integer, 4);

  const std::string second = WriteImage("second.png", Grey(2, 2, 20));
  // The action file supplies the amount and --set turns the inversion off, so the results below
  // come out right only if both sources are applied together. This run gets no QL_FIXTURE_DIALOG.
  Outcome replay = Run({"apply", "FixtureFilter", in, second, "--action", Path("action.json"), "--set", "Invr=false",
                        "--out-dir", Path("out")});
  ASSERT_EQ(replay.status, 0) << replay.err;
  // With --out-dir each output keeps its input's file name. The samples are 10 + 4 = 14 here and
  // 20 + 4 = 24 in the second file.
  EXPECT_EQ(ReadImageFile(dir / "out" / "in.png").Get(0, 4, 2), 10 + 4);
  EXPECT_EQ(ReadImageFile(dir / "out" / "second.png").Get(0, 1, 1), 20 + 4);
}

// An enumeration's code alone stands for the value of the key's one enumeration type.
TEST_F(QlhostCli, AnEnumerationsCodeAloneIsTheWholeValue) {
  const std::string in = WriteImage("in.png", Grey(2, 2, 100));
  // The short and the full spelling must give the same picture.
  for (const char* value : {"SubV", "enum:FxMd.SubV"}) {
    Outcome o = Run({"apply", "FixtureFilter", in, "-o", Path("out.png"), "--set", "Invr=false", "--set", "Amnt=30",
                     "--set", std::string("Fmod=") + value});
    ASSERT_EQ(o.status, 0) << value << ": " << o.err;
    // Subtracting gives 100 - 30 = 70. Had the mode stayed at AddV, the sample would be 130, so
    // the check tells the two modes apart.
    EXPECT_EQ(ReadImageFile(dir / "out.png").Get(0, 1, 1), 70) << value;
    // Removed so that the second pass cannot read the first one's output, and so that the last
    // check of this test, that no file exists, means something.
    std::filesystem::remove(dir / "out.png");
  }
  // A bundle without a key list cannot tell the code's type.
  const std::string older = FixtureCopy(R"({"modes": ["grey"]})");
  Outcome o = Run({"apply", "FixtureFilter", in, "-o", Path("out.png"), "--set", "Fmod=SubV"}, {{"QL_PLUGIN_PATH", older}});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("--set Fmod=SubV: FixtureFilter lists no keys, so the enumeration's type is not known here; "
                       "give it whole, as enum:TYPE.SubV"),
            std::string::npos) << o.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
}

// Only a run that showed the dialog stores its values: a --set run says that its own were not
// stored, and the --no-dialog run after it repeats the dialog's.
TEST_F(QlhostCli, AScriptedRunSaysItsValuesAreNotRepeated) {
  const std::string in = WriteImage("in.png", Grey(2, 2, 10));
  // The part of the note that does not depend on the option, so the same string can be looked for
  // in the run that prints it and in the two that must not.
  const std::string note = "values were not stored; --no-dialog repeats the values last confirmed in the dialog";
  // The three runs share the XDG_STATE_HOME and XDG_DATA_HOME that WithDefaults places in this
  // test's folder, so they see the same stored values and no other test's.
  Outcome dialog = Run({"apply", "FixtureFilter", in, "-o", Path("dialog.png")}, {{"QL_FIXTURE_DIALOG", "amount:4"}});
  ASSERT_EQ(dialog.status, 0) << dialog.err;
  EXPECT_EQ(dialog.err.find(note), std::string::npos) << dialog.err;

  Outcome set = Run({"apply", "FixtureFilter", in, "-o", Path("set.png"), "--set", "Invr=false", "--set", "Amnt=40"});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(ReadImageFile(dir / "set.png").Get(0, 0, 0), 10 + 40);
  EXPECT_NE(set.err.find("qlhost: note: the --set " + note + "\n"), std::string::npos) << set.err;

  Outcome repeat = Run({"apply", "FixtureFilter", in, "-o", Path("repeat.png"), "--no-dialog"});
  ASSERT_EQ(repeat.status, 0) << repeat.err;
  // 249 comes from the dialog's inversion and amount of 4. Had the --set values been stored, this
  // would be 50 like the run before.
  EXPECT_EQ(ReadImageFile(dir / "repeat.png").Get(0, 0, 0), 255 - 10 + 4);
  EXPECT_EQ(repeat.err.find(note), std::string::npos) << repeat.err;
}

TEST_F(QlhostCli, SettingsSeedAndMaskShapeTheResult) {
  const std::string in = WriteImage("in.png", Grey(3, 1, 100));
  // The mask covers three cases over a uniform image: 0 at the first pixel, 255 at the second and
  // 128 at the third.
  Document maskDoc = Grey(3, 1, 0);
  maskDoc.Set(0, 1, 0, 255);
  maskDoc.Set(0, 2, 0, 128);
  const std::string mask = WriteImage("mask.png", maskDoc);
  // A 1x1 tile puts each of the three pixels in a tile of its own, so the mask has to be matched
  // to the tile's position.
  Outcome o = Run({"apply", "FixtureFilter", in, "-o", Path("out.png"), "--set", "Invr=false", "--set", "Amnt=10",
                   "--set", "Rand=true", "--set", "Fmod=enum:FxMd.AddV", "--seed", "3", "--mask", mask, "--tile", "1x1"});
  ASSERT_EQ(o.status, 0) << o.err;
  Document out = ReadImageFile(dir / "out.png");
  EXPECT_EQ(out.Get(0, 0, 0), 100);
  // Rand adds the seed to the amount, so 10 + 3 = 13 is added in full where the mask is 255. Where
  // it is 0, the pixel above keeps its 100.
  EXPECT_EQ(out.Get(0, 1, 0), 113);
  EXPECT_EQ(out.Get(0, 2, 0), 107); // 100 + 13 * 128 / 255 rounded
}

TEST_F(QlhostCli, CancelledDialogWritesNothing) {
  const std::string in = WriteImage("in.png", Grey(4, 4, 1));
  Outcome o = Run({"apply", "FixtureFilter", in, "-o", Path("out.png")}, {{"QL_FIXTURE_DIALOG", "cancel"}});
  // Cancelling has a status of its own, 3, apart from the 2 of a wrong command line and the 4 of a
  // file or bundle that cannot be used.
  EXPECT_EQ(o.status, 3);
  EXPECT_NE(o.err.find("cancelled"), std::string::npos) << o.err;
  EXPECT_TRUE(OnlyFiles({"in.png"}));
}

TEST_F(QlhostCli, CtrlCStopsTheRunAndLeavesNoOutput) {
  const std::string in = WriteImage("in.png", Grey(128, 128, 1));
  const auto inputBefore = std::filesystem::last_write_time(in);
  // The image makes 64 tiles, and with the delay the run lasts long enough for the signal to
  // arrive in the middle.
  Child child({"apply", "FixtureFilter", in, "-o", Path("out.png"), "--no-dialog", "--progress", "--tile", "16x16"},
              WithDefaults({{"QL_FIXTURE_TILE_DELAY_MS", "20"}}));
  // Progress goes to stderr, so the first percent sign shows that work has started. Signalling
  // straight after the fork could hit the child before its interrupt handler is installed.
  ASSERT_TRUE(child.WaitForError("%")); // the run has begun
  child.Signal(SIGINT);
  Outcome o = child.Finish();
  EXPECT_EQ(o.status, 130) << o.err;
  // The status alone would not settle it: a child killed outright by SIGINT is also reported as
  // 128 + 2 = 130. The message shows that qlhost ended the run itself.
  EXPECT_NE(o.err.find("was not written"), std::string::npos) << o.err;
  EXPECT_TRUE(OnlyFiles({"in.png"}));
  // The input must not be touched either, so its modification time is compared with the one taken
  // before the run.
  EXPECT_EQ(std::filesystem::last_write_time(in), inputBefore);
}

// A TIFF output goes to its unnamed file while the run goes on: stopped past the first batch of
// rows, the run still leaves the old output as it was and nothing beside it.
TEST_F(QlhostCli, CtrlCAfterRowsWereWrittenKeepsTheOldOutput) {
  const std::string in = WriteImage("in.tif", Grey(2000, 6000, 1));
  // Three bytes that are no TIFF are enough: they are only a marker, compared byte for byte at the
  // end.
  test::WriteBytes(Path("out.tif"), {'o', 'l', 'd'});
  // Tiles as wide as the image cut the 6000 rows into 60 steps of 100 rows, so the progress moves
  // straight down the file.
  Child child({"apply", "FixtureFilter", in, "-o", Path("out.tif"), "--no-dialog", "--progress", "--tile", "2000x100"},
              WithDefaults({{"QL_FIXTURE_TILE_DELAY_MS", "40"}}));
  ASSERT_TRUE(child.WaitForError("] 50%")); // 3000 rows done: a batch of strips has been written
  child.Signal(SIGINT);
  Outcome o = child.Finish();
  EXPECT_EQ(o.status, 130) << o.err;
  EXPECT_NE(o.err.find("was not written"), std::string::npos) << o.err;
  EXPECT_TRUE(OnlyFiles({"in.tif", "out.tif"}));
  EXPECT_EQ(test::ReadBytes(Path("out.tif")), (test::Bytes{'o', 'l', 'd'}));
}

TEST_F(QlhostCli, KeysPrintsLabelsTypesRangesAndDefaults) {
  Outcome o = Run({"keys", "FixtureFilter"});
  ASSERT_EQ(o.status, 0) << o.err;
  // The rows are matched with their padding, so column widths are tested too. The longest label,
  // "Add the seed", has 12 letters, which puts TYPE 14 places after the start of LABEL.
  for (const char* line : {"KEY   LABEL         TYPE     RANGE OR VALUES  DEFAULT", "Amnt  Amount        integer  -255..255        0",
                           "Invr  Invert        boolean  true, false      true", "Fmod  Mode          enum     AddV, SubV       AddV",
                           "Rand  Add the seed  boolean  true, false      false", "--set Fmod=AddV, the same as enum:FxMd.AddV"})
    EXPECT_NE(o.out.find(line), std::string::npos) << line << "\n" << o.out;

  // Each FixtureCopy in this test rewrites Info.json in the same bundle, so a run must come before
  // the next copy, and the strings returned are all the same path.
  const std::string colour = FixtureCopy(R"({"modes": ["rgb"], "keys": [
      {"key": "Colr", "name": "Colour______", "type": "color", "default": [32768, 0, 16384]}]})");
  Outcome c = Run({"keys", "FixtureFilter"}, {{"QL_PLUGIN_PATH", colour}});
  ASSERT_EQ(c.status, 0) << c.err;
  // The default is shown scaled to bytes: 32768 gives ff, 0 gives 00 and 16384 gives 80. Without a
  // "label" the name serves, with its trailing underscores dropped.
  EXPECT_NE(c.out.find("Colr  Colour  color  (--action files only)  #ff0080"), std::string::npos) << c.out;

  // What each value stands for, each on a line of its own under its key, and a scaled key's unit.
  const std::string meanings = FixtureCopy(R"({"modes": ["rgb"], "keys": [
      {"key": "Fmod", "name": "Mode________", "label": "Mode", "type": "enum", "enumType": "FxMd",
       "values": ["AddV", "SubV"], "meanings": ["Add the amount", "Subtract it"], "default": "SubV"},
      {"key": "Expo", "name": "Exposure____", "label": "Exposure", "type": "integer", "min": -500, "max": 500,
       "unit": "hundredths of a stop", "default": 0}]})");
  Outcome m = Run({"keys", "FixtureFilter"}, {{"QL_PLUGIN_PATH", meanings}});
  ASSERT_EQ(m.status, 0) << m.err;
  // One string over four lines, so the order is checked as well: the meanings come directly under
  // their key and before the next one. The unit widens the range column, which moves the default
  // SubV to the right.
  EXPECT_NE(m.out.find("Fmod  Mode      enum     AddV, SubV                        SubV\n"
                       "    AddV  Add the amount\n"
                       "    SubV  Subtract it\n"
                       "Expo  Exposure  integer  -500..500 (hundredths of a stop)  0\n"),
            std::string::npos) << m.out;
  // A key only the dialog acts on is marked, and the mark explained once.
  const std::string marked = FixtureCopy(R"({"modes": ["rgb"], "keys": [
      {"key": "Amnt", "name": "Amount______", "type": "integer", "min": 0, "max": 9, "default": 0},
      {"key": "Base", "name": "Base________", "type": "integer", "min": 0, "max": 9, "default": 0, "dialogOnly": true}]})");
  Outcome k = Run({"keys", "FixtureFilter"}, {{"QL_PLUGIN_PATH", marked}});
  ASSERT_EQ(k.status, 0) << k.err;
  // The star widens the key column for all rows, so Amnt is followed by three spaces and Base* by
  // two.
  EXPECT_NE(k.out.find("Amnt   Amount"), std::string::npos) << k.out;
  EXPECT_NE(k.out.find("Base*  Base"), std::string::npos) << k.out;
  EXPECT_NE(k.out.find("\n* read only by the dialog"), std::string::npos) << k.out;
  // `o` is the first run of this test, whose bundle marks no key, so the explanation must be
  // missing there.
  EXPECT_EQ(o.out.find("read only by the dialog"), std::string::npos) << "no mark, no note";
  // The number 1 does not pass for true: a flag of the wrong type makes the list invalid, with
  // status 4.
  const std::string wrongMark = FixtureCopy(R"({"modes": ["rgb"], "keys": [
      {"key": "Invr", "name": "Invert______", "type": "boolean", "default": false, "dialogOnly": 1}]})");
  Outcome w = Run({"keys", "FixtureFilter"}, {{"QL_PLUGIN_PATH", wrongMark}});
  EXPECT_EQ(w.status, 4);
  EXPECT_NE(w.err.find("\"dialogOnly\" must be true or false"), std::string::npos) << w.err;

  const std::string older = FixtureCopy(R"({"modes": ["rgb"]})");
  Outcome old = Run({"keys", "FixtureFilter"}, {{"QL_PLUGIN_PATH", older}});
  // A bundle without a list is no error: the reason is printed on stdout and the status stays 0.
  EXPECT_EQ(old.status, 0) << old.err;
  EXPECT_NE(old.out.find("FixtureFilter lists no keys: its bundle was built without a key list"), std::string::npos)
      << old.out;

  // A bundle that is not built yet has no key list either, and says so.
  std::filesystem::remove(dir / "plug-ins" / "FixtureFilter.plugin" / "FixtureFilter.so");
  Outcome unbuilt = Run({"keys", "FixtureFilter"}, {{"QL_PLUGIN_PATH", older}});
  EXPECT_EQ(unbuilt.status, 4);
  EXPECT_NE(unbuilt.err.find("FixtureFilter is not built: "), std::string::npos) << unbuilt.err;
  EXPECT_NE(unbuilt.err.find("has no FixtureFilter.so"), std::string::npos) << unbuilt.err;
  // `list` still succeeds over a bundle without its library and says so in the bundle's line,
  // whereas `keys` above fails for it.
  Outcome list = Run({"list"}, {{"QL_PLUGIN_PATH", older}});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("FixtureFilter  \"FixtureFilter\"  (not built: no FixtureFilter.so)"), std::string::npos)
      << list.out;
  EXPECT_EQ(list.out.find("library missing"), std::string::npos) << list.out;

  // FixtureCopy also puts back the library removed above, so what fails here is the key list. The
  // entry has a "min" but no "max", and the message counts entries from 1.
  const std::string broken = FixtureCopy(R"({"modes": ["rgb"], "keys": [{"key": "Amnt", "type": "integer", "min": 5}]})");
  Outcome bad = Run({"keys", "FixtureFilter"}, {{"QL_PLUGIN_PATH", broken}});
  EXPECT_EQ(bad.status, 4);
  EXPECT_NE(bad.err.find("\"keys\" entry 1: \"max\" must be a whole number"), std::string::npos) << bad.err;
}

// Each wrong item stops the run before anything is read or written, naming what the key takes.
TEST_F(QlhostCli, SettingsAreCheckedAgainstTheKeyListBeforeTheRun) {
  const std::string in = WriteImage("in.png", Grey(4, 4, 1));
  // Amnt is a listed key with a value of the right type, so the complaint can only be about Wide.
  std::ofstream(dir / "unknown.json") << R"({"Amnt": {"type": "long", "value": 3}, "Wide": {"type": "long", "value": 3}})";
  // Each message is a fragment of the expected error text. The rows go from wrong types and wrong
  // enumeration values to unknown keys: amnt and Invt are close enough to a listed key for a
  // suggestion, while XXXX gets the list of keys instead. The last row has the same check applied
  // to an action file, where the file's name stands in front.
  struct Case {
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {{"--set", "Amnt=true"}, "--set Amnt=true: Amnt (Amount) is an integer (-255..255), not a boolean"},
      {{"--set", "Invr=1"}, "--set Invr=1: Invr (Invert) is a boolean (true or false), not an integer"},
      {{"--set", "Invr=enum:Abcd.Efgh"}, "Invr (Invert) is a boolean (true or false), not an enum"},
      {{"--set", "Fmod=enum:FxMd.Nope"},
       "Fmod (Mode) takes AddV or SubV; give the code alone (Fmod=AddV) or whole (Fmod=enum:FxMd.AddV)"},
      {{"--set", "Fmod=enum:Abcd.AddV"}, "Fmod (Mode) takes AddV or SubV; give the code alone"},
      {{"--set", "Fmod=Nope"}, "--set Fmod=Nope: Fmod (Mode) takes AddV or SubV; give the code alone (Fmod=AddV)"},
      {{"--set", "Fmod=1"}, "--set Fmod=1: Fmod (Mode) takes AddV or SubV, not an integer; give the code alone"},
      {{"--set", "Amnt=Nope"}, "--set Amnt=Nope: Amnt (Amount) takes an integer (-255..255), not \"Nope\""},
      {{"--set", "Invr=maybe"}, "the value must be a 32-bit integer, true, false, an enumeration's code or enum:TYPE.VALUE"},
      {{"--set", "amnt=4"}, "FixtureFilter has no key amnt; did you mean Amnt (Amount)?"},
      {{"--set", "Invt=4"}, "did you mean Invr (Invert)?"},
      {{"--set", "XXXX=40"}, "FixtureFilter has no key XXXX; its keys are Amnt, Invr, Fmod, Rand (`qlhost keys FixtureFilter` lists them)"},
      {{"--action", Path("unknown.json")}, "unknown.json: Wide: FixtureFilter has no key Wide"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"apply", "FixtureFilter", in, "-o", Path("out.png")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Outcome o = Run(args);
    // Status 2 is the one for usage errors. The message is passed to the check so that a failure
    // names its row.
    EXPECT_EQ(o.status, 2) << c.message;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png")) << c.message;
  }
}

TEST_F(QlhostCli, OutOfRangeIntegersAreClampedWithAWarning) {
  const std::string in = WriteImage("in.png", Grey(2, 2, 10));
  // --dialog is given along with --set, and --record saves the values so that the last check can
  // read them.
  Outcome o = Run({"apply", "FixtureFilter", in, "-o", Path("out.png"), "--dialog", "--set", "Invr=false", "--set",
                   "Amnt=-99999", "--record", Path("action.json")});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("qlhost: warning: --set Amnt=-99999: Amnt (Amount) takes -255..255; -255 is used"),
            std::string::npos) << o.err;
  // The warning alone could hide an unchanged value. The recorded action shows that -255 is what
  // went on into the run.
  EXPECT_EQ(Descriptor::FromText(Contents(dir / "action.json")).Find(MakeFourCC("Amnt"))->integer, -255);
}

// A bundle without a key list runs as before; when the plug-in meets a value of another type the
// user hears which key and which types, not that the run was cancelled.
TEST_F(QlhostCli, OlderBundlesRunUncheckedAndNameTheTypeThePluginRead) {
  const std::string older = FixtureCopy(R"({"modes": ["grey"]})");
  const std::string in = WriteImage("in.png", Grey(2, 2, 10));
  // XXXX is refused when the bundle has a list. Here nothing can check it, so the run goes through
  // and gives the plain inversion, 245.
  Outcome unknown = Run({"apply", "FixtureFilter", in, "-o", Path("out.png"), "--set", "XXXX=40"},
                        {{"QL_PLUGIN_PATH", older}});
  EXPECT_EQ(unknown.status, 0) << unknown.err;
  EXPECT_EQ(ReadImageFile(dir / "out.png").Get(0, 0, 0), 255 - 10);
  // The loop below checks that no output exists, so this run's file has to go first.
  std::filesystem::remove(dir / "out.png");

  struct Case {
    const char* setting;
    const char* message;
  } cases[] = {
      {"Amnt=true", "FixtureFilter reads Amnt as an integer, but the value given is a boolean; nothing written"},
      {"Invr=1", "FixtureFilter reads Invr as a boolean, but the value given is an integer; nothing written"},
      {"Invr=enum:Abcd.Efgh", "FixtureFilter reads Invr as a boolean, but the value given is an enum"},
  };
  for (const Case& c : cases) {
    Outcome o = Run({"apply", "FixtureFilter", in, "-o", Path("out.png"), "--set", c.setting}, {{"QL_PLUGIN_PATH", older}});
    // A type clash met inside the plug-in counts as a usage error, status 2, and not as the 3 of a
    // cancelled dialog, which the check for "cancelled" confirms from the text.
    EXPECT_EQ(o.status, 2) << c.setting;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("cancelled"), std::string::npos) << o.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png")) << c.setting;
  }
}

TEST_F(QlhostCli, BatchProgressNamesEachFile) {
  const std::string a = WriteImage("first.png", Grey(16, 16, 1)), b = WriteImage("second.png", Grey(16, 16, 2));
  // Small tiles give each 16 by 16 image 16 steps of progress.
  Outcome o = Run({"apply", "FixtureFilter", a, b, "--out-dir", Path("out"), "--no-dialog", "--progress", "--tile", "4x4"});
  ASSERT_EQ(o.status, 0) << o.err;
  // The progress line shows the file name without its folder, though the inputs were given as full
  // paths.
  EXPECT_NE(o.err.find("FixtureFilter first.png ["), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("FixtureFilter second.png ["), std::string::npos) << o.err;
}

// The plug-in loads while the first image is read: an image that cannot be read still leaves the
// rest of the batch to run, and a plug-in that cannot load is still told when an image needs it.
TEST_F(QlhostCli, AnUnreadableFirstImageLeavesTheBatchToRun) {
  const std::string good = WriteImage("good.png", Grey(8, 8, 3));
  std::ofstream(dir / "bad.png") << "not an image at all";
  const std::string bad = (dir / "bad.png").string();
  // The unreadable file comes first on purpose, so that its failure falls while the plug-in is
  // being loaded.
  Outcome o = Run({"apply", "FixtureFilter", bad, good, "--out-dir", Path("out"), "--no-dialog"});
  // One failed file is enough for status 4, even though the other output was written.
  EXPECT_EQ(o.status, 4) << o.err;
  EXPECT_NE(o.err.find("bad.png"), std::string::npos) << o.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "out" / "good.png")) << o.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "out" / "bad.png"));

  // Here the good image does need the plug-in, so both errors must appear: the unreadable file's
  // and the missing entry point's. A second output folder keeps the good.png of the first run out
  // of the last check.
  Outcome broken = Run({"apply", "NoEntry", bad, good, "--out-dir", Path("out2"), "--no-dialog"},
                       {{"QL_PLUGIN_PATH", QL_BAD_BUNDLE_DIR}});
  EXPECT_EQ(broken.status, 4) << broken.err;
  EXPECT_NE(broken.err.find("bad.png"), std::string::npos) << broken.err;
  EXPECT_NE(broken.err.find("does not export PluginMain"), std::string::npos) << broken.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "out2" / "good.png"));
}

TEST_F(QlhostCli, MisspeltPluginNamesGetASuggestion) {
  const std::string in = WriteImage("in.png", Grey(2, 2, 1));
  // Wrong case, a missing letter and all capitals: each is near enough to lead to the one right
  // name.
  for (const char* name : {"fixturefilter", "FixtureFiltr", "FIXTUREFILTER"}) {
    Outcome o = Run({"apply", name, in, "-o", Path("out.png"), "--no-dialog"});
    EXPECT_EQ(o.status, 4) << name;
    // The name is repeated as the user typed it, followed by the suggestion in the bundle's own
    // spelling.
    EXPECT_NE(o.err.find(std::string("no plug-in bundle ") + name + ".plugin found (did you mean FixtureFilter?)"),
              std::string::npos) << o.err;
  }
  Outcome keys = Run({"keys", "fixturefilter"});
  EXPECT_EQ(keys.status, 4);
  EXPECT_NE(keys.err.find("did you mean FixtureFilter?"), std::string::npos) << keys.err;
  // NoSuchFilter ends in the same word but is too far from any bundle's name, so no suggestion may
  // be made.
  Outcome far = Run({"apply", "NoSuchFilter", in, "-o", Path("out.png"), "--no-dialog"});
  EXPECT_EQ(far.err.find("did you mean"), std::string::npos) << far.err;
}

TEST_F(QlhostCli, UnreadableActionFileGivesTheReason) {
  const std::string in = WriteImage("in.png", Grey(2, 2, 1));
  Outcome o = Run({"apply", "FixtureFilter", in, "-o", Path("out.png"), "--action", Path("nosuch.json")});
  // A file that cannot be read gives 4, unlike a readable action with a wrong item, which gives 2.
  EXPECT_EQ(o.status, 4);
  // The reason after the path is the system's own text for a missing file.
  EXPECT_NE(o.err.find("cannot read " + Path("nosuch.json") + ": No such file or directory"), std::string::npos) << o.err;
  EXPECT_TRUE(OnlyFiles({"in.png"}));
}

TEST_F(QlhostCli, NoRuntimeDirNoiseOnARun) {
  const std::string in = WriteImage("in.png", Grey(2, 2, 1));
  Outcome o = Run({"apply", "FixtureFilter", in, "-o", Path("out.png"), "--no-dialog"}, {{"XDG_RUNTIME_DIR", std::nullopt}});
  EXPECT_EQ(o.status, 0) << o.err;
  // The whole of stderr has to be empty, not merely free of the variable's name, so any other note
  // on a plain silent run fails here as well.
  EXPECT_EQ(o.err, "");
}

// The test bundles are built apart from the real ones: a plain `qlhost list` never shows them.
TEST_F(QlhostCli, TestBundlesAreNotAmongThePlugins) {
  // nullopt keeps WithDefaults from supplying the test bundle folder, so qlhost searches as it
  // does without the variable.
  Outcome o = Run({"list"}, {{"QL_PLUGIN_PATH", std::nullopt}});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out.find("FixtureFilter"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("DialogFixture"), std::string::npos) << o.out;
  // Looks at the folder on disk as well, so a test bundle that ended up there is caught even if
  // `list` did not show it.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(QL_BUNDLE_DIR) / "FixtureFilter.plugin"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(QL_BUNDLE_DIR) / "DialogFixture.plugin"));
}

} // namespace
} // namespace qlhost
