// Settings files through the real file system: the exact bytes written, and what every kind of
// damaged or foreign file does to a read.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "PluginsCommon/SaveParameters.h"
#include "PluginsCommon/tests/support/TestPlugin.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Copies an exact number of characters without a terminator, as the fields in the file have fixed
// widths.
void AppendText(Bytes& out, const char* text, size_t length) { out.insert(out.end(), text, text + length); }
// Writes the highest byte first on any machine: 0x01020304 becomes 01 02 03 04.
void AppendBE(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}
// Overwrites four bytes in place and doesn't grow the buffer, so at + 4 must not exceed its size.
void PutBE(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

struct Entry {
  // Must have at least 12 characters, because exactly 12 are copied into the file.
  const char* name;
  uint32_t value;
};

// Builds a file independently of the code under test. The header takes 48 bytes: plug-in code at
// 0, file mark at 8, format version at 12, vendor text at 16, the code again at 32, plug-in
// version at 40 and entry count at 44. Entries follow at 16 bytes each, a 12-character name and a
// 4-byte value. The count is passed separately so that a file can promise more entries than it
// has.
Bytes SettingsFile(const std::vector<Entry>& entries, int32_t count) {
  Bytes out;
  AppendText(out, "TESTPLUGPRST", 12);
  AppendBE(out, 1);
  AppendText(out, "Quorvellandis---", 16);
  AppendText(out, "TESTPLUG", 8);
  AppendBE(out, 3);
  AppendBE(out, uint32_t(count));
  for (const Entry& e : entries) {
    AppendText(out, e.name, 12);
    AppendBE(out, e.value);
  }
  return out;
}
Bytes SettingsFile(const std::vector<Entry>& entries) { return SettingsFile(entries, int32_t(entries.size())); }

class SettingsFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    testplugin::Reset();
    dir_ = fs::temp_directory_path() / ("ql-settings-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    path_ = (dir_ / "settings").string();
    params_ = testplugin::Defaults();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }

  void WriteFile(const Bytes& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are on file before
    // a test reads them.
    std::ofstream(path_, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                   std::streamsize(bytes.size()));
  }
  Bytes ReadFile() const {
    std::ifstream in(path_, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void CreateEmpty() { WriteFile({}); }
  // Takes away write permission from the file but opens the folder to everybody, so another user
  // can reach the file and is refused by the file's own permissions alone.
  void MakeReadOnly() {
    fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir_, fs::perms::all);
  }
  // Root may write anything: an unprivileged user makes the file's permissions count.
  template <typename F>
  auto AsUnprivileged(F body) {
    constexpr uid_t kNobody = 65534;
    // Remembered before the switch, because afterwards the effective id no longer tells. Only the
    // effective id changes, which is what lets the process return to root for the clean-up.
    bool asRoot = ::geteuid() == 0;
    if (asRoot && ::seteuid(kNobody) != 0) ADD_FAILURE() << "seteuid";
    auto answer = body();
    if (asRoot && ::seteuid(0) != 0) ADD_FAILURE() << "seteuid back";
    return answer;
  }

  // The read's answer and the notice text it left on stderr.
  std::pair<bool, std::string> Open() {
    ::testing::internal::CaptureStderr();
    bool ok = OpenSettingsFileNoUI(&params_, path_.c_str());
    return {ok, ::testing::internal::GetCapturedStderr()};
  }

  fs::path dir_;
  std::string path_;
  Parameters params_{};
};

// The subcode is the one part of the notice that varies, and it tells the causes of failure apart.
std::string Notice(int subcode) { return "ReportError 17001, " + std::to_string(subcode) + ", 0xdeadbeef"; }

TEST_F(SettingsFileTest, WritesTheExactBigEndianLayout) {
  CreateEmpty();
  // Negative numbers are stored in two's complement, so -2 appears as 0xFFFFFFFE.
  params_.amount = -2;
  params_.radius = 0x01020304;
  params_.fileOnly = 7;
  params_.enabled = 1;
  params_.method = 2;
  // Each channel is scaled from 0..32768 to 0..255 and rounded: 25700 * 255 / 32768 is about
  // 199.997 and gives 200, or 0xC8, and 8224 gives 64, or 0x40. Red goes into the lowest byte and
  // blue into the third, hence 0x004000C8.
  params_.maskColor = RGBColor{25700, 0, 8224};
  SaveParametersToFileNoUI(&params_, path_.c_str());

  Bytes expected = SettingsFile({{"Amount______", 0xFFFFFFFE},
                                 {"Radius______", 0x01020304},
                                 {"FileOnly____", 7},
                                 {"Enabled_____", 1},
                                 {"Method------", 2},
                                 {"MaskColorRGB", 0x004000C8}});
  EXPECT_EQ(ReadFile(), expected);
}

TEST_F(SettingsFileTest, ValuesRoundTripIncludingColoursAtTheEndsOfTheRange) {
  CreateEmpty();
  Parameters written = testplugin::Defaults();
  written.amount = -100;
  written.enabled = 0;
  written.method = 0;
  // These colours survive the narrowing to 8 bits: 25700 is stored as 200, which scales back to
  // 25700. Its neighbour 25701 is stored as 200 too and would come back as 25700, so arbitrary
  // channels don't round-trip exactly.
  for (RGBColor colour : {RGBColor{25700, 0, 8224}, RGBColor{32768, 0, 32768}, RGBColor{0, 32768, 0}}) {
    written.maskColor = colour;
    fs::remove(path_);
    CreateEmpty();
    SaveParametersToFileNoUI(&written, path_.c_str());
    // Puts the defaults back, so that the values checked below have to come from the file.
    params_ = testplugin::Defaults();
    ASSERT_TRUE(Open().first);
    EXPECT_EQ(params_.amount, -100);
    EXPECT_EQ(params_.enabled, 0);
    EXPECT_EQ(params_.method, 0);
    EXPECT_EQ(params_.maskColor.red, colour.red);
    EXPECT_EQ(params_.maskColor.green, colour.green);
    EXPECT_EQ(params_.maskColor.blue, colour.blue);
  }
  EXPECT_EQ(EncodeSettingsColor(RGBColor{32768, 32768, 32768}), 0x00FFFFFFu);
}

TEST_F(SettingsFileTest, EntriesLandByNameWhateverTheirOrderAndUnknownOnesAreSkipped) {
  // An unknown name must still use up its four value bytes, or every entry after it would be read
  // from the wrong place. One unknown entry stands between known ones and one at the end.
  WriteFile(SettingsFile({{"Method------", 0},
                          {"Unknown_____", 99},
                          {"Amount______", 42},
                          {"Enabled_____", 2},
                          {"Radius______", 9},
                          {"FileOnly____", 8},
                          {"MaskColorRGB", 0x00010203},
                          {"ExtraRowLast", 5}}));
  ASSERT_TRUE(Open().first);
  EXPECT_EQ(params_.method, 0);
  EXPECT_EQ(params_.amount, 42);
  EXPECT_EQ(params_.enabled, 1); // any non-zero byte reads back as 1
  EXPECT_EQ(params_.radius, 9);
  EXPECT_EQ(params_.fileOnly, 8);
  EXPECT_EQ(testplugin::state().Count("ReadScriptParametersDone"), 1);
}

TEST_F(SettingsFileTest, OutOfRangeValuesAreClampedBeforeTheDoneHook) {
  // Values are read as signed, so uint32_t(-7) comes back as -7 and is raised to 0. The others are
  // lowered to their limits, 5000 to 100 and 77 to 2.
  WriteFile(SettingsFile({{"Amount______", 5000}, {"Radius______", uint32_t(-7)}, {"Method------", 77}}));
  ASSERT_TRUE(Open().first);
  EXPECT_EQ(params_.amount, 100);
  EXPECT_EQ(params_.radius, 0);
  EXPECT_EQ(params_.method, 2);
}

struct DamagedFile {
  // Also serves as the test's name, so it may hold just letters, digits and underscores.
  const char* what;
  int subcode;
  std::function<void(Bytes&)> damage;
};

class DamagedSettingsFileTest : public SettingsFileTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedSettingsFileTest, FailsWithItsSubcodeAndLeavesTheHeaderCheckedRecordAlone) {
  Bytes bytes = SettingsFile({{"Amount______", 55}, {"Radius______", 44}});
  GetParam().damage(bytes);
  WriteFile(bytes);
  auto [ok, log] = Open();
  EXPECT_FALSE(ok);
  EXPECT_NE(log.find(Notice(GetParam().subcode)), std::string::npos) << log;
  // Radius is 44 in the undamaged file, so the default here means its entry was not loaded. In the
  // file cut by 20 bytes, 60 of 80 remain: the radius entry is gone and the amount entry has lost
  // its value.
  EXPECT_EQ(params_.radius, testplugin::Defaults().radius);
  EXPECT_EQ(testplugin::state().Count("ReadScriptParametersDone"), 0);
}

// Each damage hits one header field, by offset: the plug-in code at 0 and 39, the file mark at 8,
// the format version at 12, the vendor text at 20 and the plug-in version at 40. A version above
// the supported one is refused, so 2 fails for the format and 4 for the plug-in. A file that ends
// too early has one subcode wherever the end falls.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSettingsFileTest,
    ::testing::Values(
        DamagedFile{"empty", 2, [](Bytes& b) { b.clear(); }},
        DamagedFile{"only40Bytes", 2, [](Bytes& b) { b.resize(40); }},
        DamagedFile{"entriesCutShort", 2, [](Bytes& b) { b.resize(b.size() - 20); }},
        DamagedFile{"notSettings", 3, [](Bytes& b) { std::memcpy(&b[8], "JPEG", 4); }},
        DamagedFile{"otherPlugin", 5, [](Bytes& b) { std::memcpy(&b[0], "OTHERPLG", 8); }},
        DamagedFile{"newerFormat", 4, [](Bytes& b) { PutBE(b, 12, 2); }},
        DamagedFile{"otherVendor", 5, [](Bytes& b) { b[20] = 'X'; }},
        DamagedFile{"otherCode", 5, [](Bytes& b) { b[39] = 'X'; }},
        DamagedFile{"newerPlugin", 6, [](Bytes& b) { PutBE(b, 40, 4); }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SettingsFileTest, AShortFileKeepsTheEntriesBeforeTheEndClamped) {
  // The header promises six entries and two follow. A false answer therefore doesn't mean an
  // untouched record: both entries have landed, and the amount of 900 has been clamped to 100.
  Bytes bytes = SettingsFile({{"Amount______", 900}, {"Radius______", 44}}, 6);
  WriteFile(bytes);
  auto [ok, log] = Open();
  EXPECT_FALSE(ok);
  EXPECT_NE(log.find(Notice(2)), std::string::npos);
  EXPECT_EQ(params_.amount, 100);
  EXPECT_EQ(params_.radius, 44);
}

TEST_F(SettingsFileTest, AnOlderVersionLoads) {
  Bytes bytes = SettingsFile({{"Amount______", 12}});
  // Offset 40 is the plug-in version; 1 is below the current 3, and just newer ones are refused.
  PutBE(bytes, 40, 1);
  WriteFile(bytes);
  EXPECT_TRUE(Open().first);
  EXPECT_EQ(params_.amount, 12);
}

TEST_F(SettingsFileTest, AFileThatCannotBeWrittenStillLoadsButCannotBeSavedInto) {
  WriteFile(SettingsFile({{"Amount______", 33}}));
  MakeReadOnly();
  // Loading must not ask for write access, or settings on a read-only volume could not be used.
  auto [ok, log] = AsUnprivileged([&] { return Open(); });
  EXPECT_TRUE(ok) << log;
  EXPECT_EQ(params_.amount, 33);

  std::string saveLog = AsUnprivileged([&] {
    ::testing::internal::CaptureStderr();
    // Saving returns nothing, so the notice with subcode 1 is the one sign of the refusal that a
    // caller can observe here.
    SaveParametersToFileNoUI(&params_, path_.c_str());
    return ::testing::internal::GetCapturedStderr();
  });
  EXPECT_NE(saveLog.find(Notice(1)), std::string::npos) << saveLog;
}

TEST_F(SettingsFileTest, AMissingFileIsRefusedWithoutANotice) {
  auto [ok, log] = Open();
  EXPECT_FALSE(ok);
  // The read still answers false, so the caller has to rely on the result and not on a notice.
  EXPECT_EQ(log.find("ReportError"), std::string::npos);
}

TEST_F(SettingsFileTest, AFolderOrPipeIsNoSettingsFile) {
  std::string fifo = (dir_ / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Both paths exist, so a test for existence isn't enough: the kind of file has to be checked
  // before it is opened. With no writer at the other end, opening the pipe for reading would hang
  // the test instead of failing it.
  for (const std::string& path : {dir_.string(), fifo}) {
    path_ = path;
    auto [ok, log] = Open(); // a pipe would block an open
    EXPECT_FALSE(ok) << path;
  }
}

} // namespace
