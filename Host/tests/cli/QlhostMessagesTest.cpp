// What qlhost says when a command line cannot run as given: each message names the problem and
// what to do, in a line a terminal shows as it is (no control characters, no megabyte of echo).
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "Host/tests/cli/CliRun.h"
#include "Host/tests/imagefiles/TestFiles.h"

namespace qlhost {
namespace {

// Counted in bytes without the newline. A message that echoed a 4,000,000 byte key whole would go
// far past it, so long input has to be shortened before it is printed.
constexpr size_t kLongestLine = 400;

// One row of the table below. Rows are filled in by position, so the order of the fields matters
// and a new field belongs at the end with a default.
struct MessageCase {
  const char* what;
  std::function<std::vector<std::string>()> args; // made when the case runs, in the test's folder
  int status;
  // Each text must occur somewhere in the error output, in any order. An empty list asks for
  // nothing.
  std::vector<std::string> says;
  // Texts that must not occur, such as a raw library error or advice that does not fit the case.
  std::vector<std::string> never = {};
  std::function<EnvChanges()> env = [] { return EnvChanges(); };
  // File size limit for the child, which stands in for a full disk: under POSIX a write past such
  // a limit fails with EFBIG, the error the disk cases look for.
  rlim_t fileBytes = RLIM_INFINITY;
};

class QlhostMessages : public QlhostCli {
protected:
  // The stream is a temporary, so the file is flushed and closed at the end of that statement,
  // before any child can read it.
  std::string WriteText(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return Path(name);
  }
  // Adds --no-dialog every time, so a case that needs the dialog must spell out its own arguments.
  std::vector<std::string> Apply(const std::string& in, const std::string& out, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"apply", "FixtureFilter", in, "-o", out, "--no-dialog"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  // 300 x 300 of noise: no format packs it below a few hundred kilobytes.
  std::string Noise(const std::string& name) {
    Document doc = MakeDocument(plugInModeRGBColor, 300, 300);
    // The fixed seed gives the same picture on every run. Three channels of 300 x 300 make 270,000
    // samples, well above the 65,536 bytes (64 << 10) that the image cases allow.
    uint32_t state = 12345;
    for (size_t c = 0; c < doc.channels.size(); ++c)
      for (int32_t y = 0; y < doc.height; ++y)
        for (int32_t x = 0; x < doc.width; ++x) {
          state = state * 1664525u + 1013904223u;
          // Takes the top 8 bits, because the low bits of a generator that wraps at 2^32 repeat
          // after short periods. The first state is 87628868, which gives the sample 5.
          doc.Set(c, x, y, uint16_t(state >> 24));
        }
    return WriteImage(name, doc);
  }
  // Nested(3) is [[[]]]: well-formed JSON, so that depth is the only thing to object to.
  static std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }
};

// Lines the terminal shows as they are: printable, and short enough to read.
void ExpectReadable(const std::string& err, const char* what) {
  std::stringstream lines(err);
  // Splitting at newlines keeps them out of the control byte check. Empty output has no lines and
  // passes.
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), kLongestLine) << what << ": " << line.substr(0, 200);
    // Unsigned, so that the bytes of UTF-8 text, 0x80 and up, do not turn negative and count as
    // control bytes. A tab does fail.
    for (unsigned char c : line) {
      EXPECT_TRUE(c >= 0x20 && c != 0x7F) << what << ": control byte " << int(c) << " in " << line.substr(0, 200);
      // One failure per line is enough; a line full of control bytes would otherwise flood the
      // log.
      if (c < 0x20 || c == 0x7F) break;
    }
  }
}

TEST_F(QlhostMessages, EachNamesTheProblemAndWhatToDo) {
  const std::string in = WriteImage("in.png", Grey(4, 4, 10));
  const std::string flat = WriteImage("flat.png", MakeDocument(plugInModeRGBColor, 4, 4));
  // The sides differ, so the expected "7x3 image" also shows that width comes before height.
  const std::string tiny = WriteImage("tiny.png", Grey(7, 3, 10));
  const std::string lab = WriteImage("lab.tif", MakeDocument(plugInModeLabColor, 4, 4, 128));
  std::filesystem::create_directories(dir / "adir");
  // Its modes leave out grey and lab, which is why both kinds of image are refused with the --mode
  // advice.
  const std::string colourOnly = FixtureCopy(R"({"modes": ["rgb", "cmyk"]})", "colour-only");
  // The depth sits under "notes", beside a valid "modes".
  const std::string deepInfo = FixtureCopy(R"({"modes": ["grey"], "notes": )" + Nested(100000) + "}", "deep-info");
  // Used by the record cases, which run without --no-dialog and so must not be told that recording
  // needs the dialog.
  const EnvChanges dialogOk = {{"QL_FIXTURE_DIALOG", "amount:4"}};
  // The lambdas capture the locals above by reference, which holds because the cases run inside
  // this function.
  const std::vector<MessageCase> cases = {
      {"-o names a folder", [&] { return Apply(in, Path("adir")); }, 2,
       {"-o " + Path("adir") + " is a folder", "adir/in.png", "--out-dir " + Path("adir")},
       {"unknown output format \"\""}},
      {"-o without an extension", [&] { return Apply(in, Path("result")); }, 2,
       {Path("result"), "has no extension", ".png, .tif, .tiff, .jpg or .jpeg"}},
      {"--out-dir names a file",
       [&] { return std::vector<std::string>{"apply", "FixtureFilter", in, "--out-dir", tiny, "--no-dialog"}; }, 2,
       {"--out-dir " + tiny + " is a file, not a folder", "name a folder"}, {"filesystem error"}},
      {"a flat image to a filter that changes transparency",
       [&] { return std::vector<std::string>{"apply", "Transparency", flat, "-o", Path("out.png"), "--no-dialog"}; },
       1, {"Transparency works on a layer's transparency", flat + " is flat", "with an alpha channel"},
       {"cancelled", "ReportError"}, [] { return EnvChanges{{"QL_PLUGIN_PATH", QL_BUNDLE_DIR}}; }},
      {"a grey image to a colour filter", [&] { return Apply(in, Path("out.png")); }, 1,
       {"does not accept grey images", "--mode rgb converts the image first"}, {},
       [&] { return EnvChanges{{"QL_PLUGIN_PATH", colourOnly}}; }},
      {"a Lab image to a filter that takes its planes for colours", [&] { return Apply(lab, Path("out.png")); }, 1,
       {"does not accept lab images", "--mode rgb converts the image first"}, {},
       [&] { return EnvChanges{{"QL_PLUGIN_PATH", colourOnly}}; }},
      {"a 4 MB key in an action file",
       [&] {
         return Apply(in, Path("out.png"),
                      {"--action", WriteText("big.json", "{\"" + std::string(4000000, 'K') + R"(": {"type": "long", "value": 1}})")});
       },
       4, {"big.json", "is not four characters", "(4000000 bytes)"}},
      {"escape sequences in an action file's key",
       [&] {
         return Apply(in, Path("out.png"),
                      {"--action", WriteText("esc.json", R"({"\u001b[2J\u001b[31mAB": {"type": "long", "value": 1}})")});
       },
       4, {"esc.json", "\\x1b[2J\\x1b[31mAB"}},
      {"escape sequences in a --set key", [&] { return Apply(in, Path("out.png"), {"--set", "\x1b[31mAB=1"}); }, 2,
       {"the key must be four characters", "\\x1b[31mAB"}},
      {"an action file nested too deep",
       [&] {
         return Apply(in, Path("out.png"),
                      {"--action", WriteText("deep.json", R"({"Amnt": {"type": )" + Nested(100000) + R"(, "value": 1}})")});
       },
       4, {"deep.json", "nested more than 64 levels deep"}},
      {"a number beyond any range in an action file",
       [&] { return Apply(in, Path("out.png"), {"--action", WriteText("huge.json", R"({"Amnt": {"type": "long", "value": 1e999}})")}); },
       4, {"huge.json", "not valid JSON"}},
      {"an Info.json nested too deep", [] { return std::vector<std::string>{"keys", "FixtureFilter"}; }, 4,
       {"Info.json", "nested more than 64 levels deep"}, {},
       [&] { return EnvChanges{{"QL_PLUGIN_PATH", deepInfo}}; }},
      {"a record that cannot be written",
       [&] {
         return std::vector<std::string>{"apply", "FixtureFilter", in, "-o", Path("out.png"), "--record",
                                         Path("no/such/folder/rec.json")};
       },
       4, {"rec.json", "nothing recorded for", "could not be written"}, {"only when the dialog was shown"},
       [&] { return dialogOk; }},
      {"a record on a full disk",
       [&] {
         // 16 bytes would stop a PNG too, whose signature and header chunk alone take 33, yet the
         // message must name the record.
         return std::vector<std::string>{"apply", "FixtureFilter", in, "-o", Path("out.png"), "--record", Path("rec.json")};
       },
       4, {"rec.json", std::strerror(EFBIG), "could not be written"}, {"only when the dialog was shown"},
       [&] { return dialogOk; }, 16},
      {"a PNG on a full disk", [&] { return Apply(Noise("noise.png"), Path("out.png")); }, 4,
       {"out.png", "cannot write", std::strerror(EFBIG)}, {}, [] { return EnvChanges(); }, 64 << 10},
      {"a TIFF on a full disk", [&] { return Apply(Noise("noise.png"), Path("out.tif")); }, 4,
       {"out.tif", "cannot write the TIFF file", std::strerror(EFBIG)}, {}, [] { return EnvChanges(); }, 64 << 10},
      {"a JPEG on a full disk", [&] { return Apply(Noise("noise.png"), Path("out.jpg")); }, 4,
       {"out.jpg", "cannot write", std::strerror(EFBIG)}, {}, [] { return EnvChanges(); }, 64 << 10},
      {"a tile below the smallest side", [&] { return Apply(in, Path("out.png"), {"--tile", "1x1"}); }, 0,
       {"warning: --tile 1x1: a side is at least 16 pixels; 16x16 is used instead"}},
      {"a tile far larger than the image", [&] { return Apply(tiny, Path("out.png"), {"--tile", "65536x65536"}); }, 0,
       {"warning: --tile 65536x65536:", "7x3 image", "256x256 is used instead"}},
      {"a small tile that is kept", [&] { return Apply(in, Path("out.png"), {"--tile", "100x37"}); }, 0, {}, {"--tile"}},
  };
  for (const MessageCase& c : cases) {
    std::error_code ec;
    // A file left by an earlier case would fail the checks for absent output below. The error code
    // overload keeps a missing file from throwing.
    for (const char* name : {"out.png", "out.tif", "out.jpg", "rec.json"}) std::filesystem::remove(dir / name, ec);
    // Arguments and environment are made here, so input files such as noise.png are written before
    // the child starts and outside its size limit.
    Outcome o = Child(c.args(), WithDefaults(c.env()), {}, c.fileBytes).Finish();
    EXPECT_EQ(o.status, c.status) << c.what << ": " << o.err.substr(0, 2000);
    for (const std::string& text : c.says)
      EXPECT_NE(o.err.find(text), std::string::npos) << c.what << ": wants " << text << "\n" << o.err.substr(0, 2000);
    for (const std::string& text : c.never)
      EXPECT_EQ(o.err.find(text), std::string::npos) << c.what << ": has " << text << "\n" << o.err.substr(0, 2000);
    ExpectReadable(o.err, c.what);
    // A failed run must leave no image behind, not even a partly written one. This covers the
    // record cases too, where only the record is at fault.
    if (c.status != 0) {
      EXPECT_FALSE(std::filesystem::exists(dir / "out.png")) << c.what;
      EXPECT_FALSE(std::filesystem::exists(dir / "out.tif")) << c.what;
      EXPECT_FALSE(std::filesystem::exists(dir / "out.jpg")) << c.what;
    }
  }
}

} // namespace
} // namespace qlhost
