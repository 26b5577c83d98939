/*
 * Checks the registry, which keeps descriptors under string keys, in memory for a session or as
 * one JSON file per key in a folder. The key is percent-escaped into the file name, so it cannot
 * name a path elsewhere. The tests often open a second Registry on the same folder, which can only
 * know what reached the disk. The later ones put damaged, leftover or interrupted files there and
 * check what Get still answers.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Host/Registry.h"
#include "Host/tests/support/TempDir.h"

namespace qlhost {
namespace {

using qlhost::testing::TempDir;

constexpr FourCC kCount = MakeFourCC("Cnt ");
constexpr FourCC kBulk = MakeFourCC("Bulk");

// Count and filler bytes both come from n, so an entry mixed from two writes would not equal
// Numbered of its own count.
Descriptor Numbered(int32_t n, size_t bulk = 16) {
  Descriptor d;
  d.PutInteger(kCount, n);
  d.PutData(kBulk, std::vector<uint8_t>(bulk, uint8_t(n)));
  return d;
}

TEST(RegistryFileName, KeysBecomeSafeFileNames) {
  struct Case {
    const char* key;
    const char* name;
  } cases[] = {
      {"Quorvellandis-Brightness QL-040300-2", "Quorvellandis-Brightness%20QL-040300-2.json"},
      {"Fixture Filter-QL 1/../x", "Fixture%20Filter-QL%201%2F..%2Fx.json"},
      {"..", "...json"},
      {"/etc/passwd", "%2Fetc%2Fpasswd.json"},
      {"a\\b%c", "a%5Cb%25c.json"},
      {"\xC3\xA9", "%C3%A9.json"},
  };
  // The percent sign is escaped too, so a key that already contains %20 cannot share a file with
  // one that contains a space. The suffix turns the key \"..\" into the ordinary name \"...json\".
  for (const Case& c : cases) EXPECT_EQ(RegistryFileName(c.key), c.name) << c.key;
  // A key too long for a file name gives an empty name.
  EXPECT_EQ(RegistryFileName(std::string(300, 'k')), "");
}

TEST(RegistryFileName, NoKeyReachesOutsideTheFolder) {
  Registry registry("/var/reg");
  for (const char* key : {"../up", "a/../../b", "/abs", ".", "..", "x/y/z", "~"}) {
    std::filesystem::path path = registry.EntryPath(key);
    EXPECT_EQ(path.parent_path(), std::filesystem::path("/var/reg")) << key;
    EXPECT_EQ(path.filename().string().find('/'), std::string::npos);
  }
}

TEST(Registry, PersistentEntriesSurviveTheRegistryObject) {
  TempDir dir;
  // The temporary Registry is gone after this statement, so the reads below have to come from the
  // file. The test does not create the reg folder itself.
  EXPECT_TRUE(Registry(dir.Path() / "reg").Register("Plug-in key 1", Numbered(3), true));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "reg" / "Plug-in%20key%201.json"));
  Registry later(dir.Path() / "reg");
  EXPECT_EQ(later.Get("Plug-in key 1"), Numbered(3));
  EXPECT_EQ(later.Get("Plug-in key 2"), std::nullopt);
  EXPECT_TRUE(later.Erase("Plug-in key 1"));
  EXPECT_EQ(later.Get("Plug-in key 1"), std::nullopt);
}

TEST(Registry, SessionEntriesStayInMemory) {
  TempDir dir;
  Registry registry(dir.Path());
  // The last argument chooses persistence; false writes no file, so another Registry on the folder
  // finds nothing.
  EXPECT_TRUE(registry.Register("k", Numbered(4), false));
  EXPECT_EQ(registry.Get("k"), Numbered(4));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  EXPECT_EQ(Registry(dir.Path()).Get("k"), std::nullopt);
}

TEST(Registry, DamagedEntriesAreIgnoredWithAWarning) {
  TempDir dir;
  Registry registry(dir.Path());
  // In order: cut off in the middle, stored for another key, not an object, empty, and a boolean
  // where a long is declared.
  const char* damaged[] = {"{\"key\": \"k\", \"descriptor\": {\"Cnt \": {\"type\": \"lo",
                           "{\"key\": \"other\", \"descriptor\": {}}", "[]", "",
                           "{\"key\": \"k\", \"descriptor\": {\"Cnt \": {\"type\": \"long\", \"value\": true}}}"};
  for (const char* text : damaged) {
    // The temporary stream closes at the end of the statement, so the text is on disk before Get
    // reads it.
    std::ofstream(dir / "k.json") << text;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(registry.Get("k"), std::nullopt) << text;
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("damaged registry entry"), std::string::npos) << text;
    // Set aside: the next read meets no entry, and says nothing.
    EXPECT_FALSE(std::filesystem::exists(dir / "k.json")) << text;
    EXPECT_TRUE(std::filesystem::exists(dir / "k.json.damaged")) << text;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(registry.Get("k"), std::nullopt) << text;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << text;
  }
  EXPECT_TRUE(registry.Register("k", Numbered(1), true)); // a damaged entry is simply replaced
  EXPECT_EQ(registry.Get("k"), Numbered(1));
}

TEST(Registry, ALeftoverTemporaryFileLeavesTheEntryIntact) {
  TempDir dir;
  Registry registry(dir.Path());
  ASSERT_TRUE(registry.Register("k", Numbered(1), true));
  std::ofstream(dir / "k.json.tmp.abcdef") << "{\"key\": \"k\", \"descr"; // a writer that died
  EXPECT_EQ(registry.Get("k"), Numbered(1));
  ASSERT_TRUE(registry.Register("k", Numbered(2), true));
  EXPECT_EQ(registry.Get("k"), Numbered(2));
}

TEST(Registry, AWriterKilledMidWriteLeavesAWholeEntry) {
  TempDir dir;
  // An entry exists before the fork, so Get finds one even if the child never finishes a write. A
  // megabyte of filler makes it likelier that the kill lands inside a write.
  ASSERT_TRUE(Registry(dir.Path()).Register("k", Numbered(0, 1 << 20), true));
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Registry writer(dir.Path());
    // The loop has no exit, so the child never runs on into the rest of the test.
    for (int32_t n = 1;; ++n) writer.Register("k", Numbered(n & 0x7F, 1 << 20), true);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Confirms that a signal ended the child, not an exit of its own.
  ASSERT_TRUE(WIFSIGNALED(status));
  std::optional<Descriptor> entry = Registry(dir.Path()).Get("k");
  ASSERT_TRUE(entry.has_value());
  // Whatever round the writer reached, the entry is one whole round: its bytes match its count.
  int32_t n = entry->Find(kCount)->integer;
  EXPECT_EQ(*entry, Numbered(n, 1 << 20));
}

} // namespace
} // namespace qlhost
