/*
 * Runs InstallBundles on real files in a scratch tree and checks both what it reports and what
 * ends up on disk. Trouble with one bundle comes back as text in that bundle's outcome while the
 * other is still installed; trouble with the source or destination folder as a whole is thrown as
 * InstallError. Tests prepare the tree first and then install once. Several compare a complete
 * folder listing, so a stray entry fails them just as a missing one does.
 */
#include "BundleInstaller.h"
#include "TreeFixture.h"

#include <gmock/gmock.h>

namespace {

using pathpane::InstallBundles;
using pathpane::InstallError;
using ::testing::HasSubstr;

class BundleInstallerTest : public TreeFixture {
 protected:
  std::vector<pathpane::BundleOutcome> Install() const { return InstallBundles(LocalPath("source"), LocalPath("chosen")); }
};

TEST_F(BundleInstallerTest, CopiesEveryBundleWithItsFilesAndNothingElse) {
  // A newly written file has no execute permission, so the bits are set on the source before
  // installing; the isExecutable check at the end then shows that the copy keeps them.
  QFile::setPermissions(Path("source/Brightness.plugin/Brightness.so"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
  const auto outcomes = Install();
  // The source also holds README.txt, so a count of two means that only the *.plugin folders were
  // taken.
  ASSERT_EQ(outcomes.size(), 2u);
  for (const auto& outcome : outcomes) EXPECT_EQ(outcome.failure, "") << outcome.bundle;
  EXPECT_EQ(Entries("chosen"), QStringList({"Brightness.plugin", "Contrast.plugin"}));
  EXPECT_EQ(ReadFile("chosen/Brightness.plugin/Brightness.so"), "brightness code");
  EXPECT_EQ(ReadFile("chosen/Brightness.plugin/Resources/Brightness.ui"), "<ui/>");
  EXPECT_EQ(ReadFile("chosen/Contrast.plugin/Contrast.so"), "contrast code");
  EXPECT_TRUE(QFileInfo(Path("chosen/Brightness.plugin/Brightness.so")).isExecutable());
}

TEST_F(BundleInstallerTest, ReplacesAnEarlierCopyWholeAndLeavesNoStagingFolder) {
  WriteFile("chosen/Contrast.plugin/Contrast.so", "old code");
  // The new bundle has no Obsolete.ui. Copying over the old folder file by file would leave it
  // behind; only replacing the folder whole removes it.
  WriteFile("chosen/Contrast.plugin/Obsolete.ui", "old layout");
  WriteFile("chosen/Other.plugin/Other.so", "someone else's plug-in");
  const auto outcomes = Install();
  for (const auto& outcome : outcomes) EXPECT_EQ(outcome.failure, "") << outcome.bundle;
  EXPECT_EQ(ReadFile("chosen/Contrast.plugin/Contrast.so"), "contrast code");
  EXPECT_FALSE(QFileInfo::exists(Path("chosen/Contrast.plugin/Obsolete.ui")));
  EXPECT_EQ(ReadFile("chosen/Other.plugin/Other.so"), "someone else's plug-in");
  // Entries lists hidden names too, so a staging folder left under a dot name would show up here.
  EXPECT_EQ(Entries("chosen"), QStringList({"Brightness.plugin", "Contrast.plugin", "Other.plugin"}));
}

// Something prepared under a bundle's name: a link to a folder elsewhere, a link to a file
// elsewhere, a plain file.
enum class Hostile { LinkToFolder, LinkToFile, File };

// GoogleTest finds this by argument-dependent lookup and prints these words for the parameter in
// place of its raw value.
void PrintTo(Hostile hostile, std::ostream* os) {
  *os << (hostile == Hostile::LinkToFolder ? "link to a folder" : hostile == Hostile::LinkToFile ? "link to a file" : "file");
}

class HostileEntryTest : public BundleInstallerTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileEntryTest, IsLeftAloneAndThatBundleFailsWithoutWritingOutside) {
  // One file serves both link cases: it lies in the linked folder in the first and is the link's
  // target in the second, so a write through either link shows in the checks on "outside".
  WriteFile("outside/victim", "precious");
  switch (GetParam()) {
    case Hostile::LinkToFolder:
      MakeLink("chosen/Brightness.plugin", "outside");
      break;
    case Hostile::LinkToFile:
      MakeLink("chosen/Brightness.plugin", "outside/victim");
      break;
    case Hostile::File:
      WriteFile("chosen/Brightness.plugin", "a file");
      break;
  }
  const QFileInfo before(Path("chosen/Brightness.plugin"));

  const auto outcomes = Install();
  // A wrong count must stop the test here, because the next lines index both outcomes. Brightness
  // is expected first, in name order.
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].bundle, "Brightness.plugin");
  EXPECT_THAT(outcomes[0].failure, HasSubstr("link or file"));
  EXPECT_EQ(outcomes[1].failure, "") << "the other bundles are still installed";

  EXPECT_EQ(Entries("outside"), QStringList({"victim"}));
  EXPECT_EQ(ReadFile("outside/victim"), "precious");
  const QFileInfo after(Path("chosen/Brightness.plugin"));
  EXPECT_EQ(after.isSymLink(), before.isSymLink());
  EXPECT_EQ(after.symLinkTarget(), before.symLinkTarget());
  EXPECT_EQ(Entries("chosen"), QStringList({"Brightness.plugin", "Contrast.plugin"}));
}

INSTANTIATE_TEST_SUITE_P(Entries, HostileEntryTest,
                         ::testing::Values(Hostile::LinkToFolder, Hostile::LinkToFile, Hostile::File));

TEST_F(BundleInstallerTest, RemovingAnEarlierCopyNeverFollowsTheLinksInIt) {
  WriteFile("outside/victim", "precious");
  WriteFile("chosen/Contrast.plugin/Contrast.so", "old code");
  // Contrast.plugin itself is a real folder, so it is replaced rather than refused. A removal that
  // descended through this link would delete outside/victim.
  MakeLink("chosen/Contrast.plugin/Resources", "outside");
  for (const auto& outcome : Install()) EXPECT_EQ(outcome.failure, "") << outcome.bundle;
  EXPECT_EQ(ReadFile("outside/victim"), "precious");
  EXPECT_FALSE(QFileInfo(Path("chosen/Contrast.plugin/Resources")).isSymLink());
}

TEST_F(BundleInstallerTest, CopiesLinksInsideABundleAsLinks) {
  MakeLink("source/Contrast.plugin/Current.so", "source/Contrast.plugin/Contrast.so");
  for (const auto& outcome : Install()) EXPECT_EQ(outcome.failure, "") << outcome.bundle;
  EXPECT_TRUE(QFileInfo(Path("chosen/Contrast.plugin/Current.so")).isSymLink());
}

struct Refusal {
  const char* source;
  const char* destination;
  const char* reason;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.source << " into " << r.destination; }

class RefusedInstallTest : public TreeFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedInstallTest, ThrowsWithAReasonAndWritesNothing) {
  // The fixture makes no empty folder, and the "empty" case needs one that opens but holds no
  // bundles.
  ASSERT_TRUE(QDir().mkpath(Path("empty")));
  const Refusal& r = GetParam();
  try {
    InstallBundles(LocalPath(r.source), LocalPath(r.destination));
    ADD_FAILURE() << "installed from " << r.source << " into " << r.destination;
  } catch (const InstallError& e) {
    EXPECT_THAT(e.what(), HasSubstr(r.reason));
  }
  EXPECT_TRUE(Entries("chosen").isEmpty());
  // In the last case the destination is this very bundle, so a copy begun there would add entries
  // beside Contrast.so.
  EXPECT_EQ(Entries("source/Contrast.plugin"), QStringList({"Contrast.so"}));
}

// The last two cases show that "inside" includes the source folder itself as well as a bundle
// within it.
INSTANTIATE_TEST_SUITE_P(
    Folders, RefusedInstallTest,
    ::testing::Values(Refusal{"missing", "chosen", "cannot open the folder of plug-ins"},
                      Refusal{"empty", "chosen", "there are no plug-ins"},
                      Refusal{"source", "missing", "cannot open the destination folder"},
                      Refusal{"source/README.txt", "chosen", "Not a directory"},
                      Refusal{"source", "source", "lies inside it"},
                      Refusal{"source", "source/Contrast.plugin", "lies inside it"}));

}  // namespace
