/*
 * Checks how the proposed destination and the default source of bundles are worked out.
 * CandidateFolders builds an ordered list from the environment and the prefix, and
 * FirstExistingFolder picks from that list. The first test compares path strings alone, while the
 * others make real folders in a scratch tree because the answer depends on what exists.
 */
#include "CandidateFolders.h"
#include "TreeFixture.h"

namespace {

using pathpane::CandidateFolders;
using pathpane::DefaultBundleSource;
using pathpane::FirstExistingFolder;

// Starts from an empty environment, so the HOME and XDG_DATA_HOME of whoever runs the tests cannot
// change the results.
QProcessEnvironment Environment(std::initializer_list<std::pair<const char*, QString>> variables) {
  QProcessEnvironment environment;
  for (const auto& [name, value] : variables) environment.insert(QString::fromLatin1(name), value);
  return environment;
}

// Only folders the host searches: never the home folder or "/", where it would not look.
TEST(CandidateFoldersTest, UserPluginFolderThenInstalledOne) {
  EXPECT_EQ(CandidateFolders(Environment({{"HOME", "/home/ann"}}), "/opt/ql"),
            QStringList({"/home/ann/.local/share/qlhost/plug-ins", "/opt/ql/lib/qlhost/plug-ins"}));
  // An absolute XDG_DATA_HOME takes the place of HOME/.local/share, so /data gives
  // /data/qlhost/plug-ins even though HOME is set.
  EXPECT_EQ(CandidateFolders(Environment({{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data"}}), "/usr")[0],
            "/data/qlhost/plug-ins");
  EXPECT_EQ(CandidateFolders(Environment({{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "data"}}), "/usr")[0],
            "/home/ann/.local/share/qlhost/plug-ins")
      << "a relative XDG_DATA_HOME is ignored";
  EXPECT_EQ(CandidateFolders(Environment({}), "/usr"), QStringList({"/usr/lib/qlhost/plug-ins"}));
}

struct Proposal {
  std::vector<const char*> folders;  // made under the scratch folder
  std::vector<const char*> files;
  const char* proposed;              // relative to the scratch folder
};

void PrintTo(const Proposal& s, std::ostream* os) {
  *os << "proposes " << s.proposed << " with";
  for (const char* folder : s.folders) *os << ' ' << folder;
  for (const char* file : s.files) *os << " file " << file;
}

class ProposalTest : public TreeFixture, public ::testing::WithParamInterface<Proposal> {};

TEST_P(ProposalTest, ProposesTheFirstExistingCandidate) {
  const Proposal& s = GetParam();
  for (const char* folder : s.folders) ASSERT_TRUE(QDir().mkpath(Path(folder)));
  for (const char* file : s.files) WriteFile(file, "");
  const auto environment = Environment({{"HOME", Path("home")}});
  // With no candidate existing, the first one is still expected, so the result is a folder that
  // may have to be created.
  EXPECT_EQ(FirstExistingFolder(CandidateFolders(environment, Path("prefix"))), Path(s.proposed));
}

// In the second case the home folder exists but its plug-ins folder does not, so the prefix's
// folder wins. In the third only the parents exist, which does not count, and the choice falls
// back to the first candidate. The fourth puts a plain file at that path and expects the same
// answer.
INSTANTIATE_TEST_SUITE_P(
    Folders, ProposalTest,
    ::testing::Values(Proposal{{"home/.local/share/qlhost/plug-ins", "prefix/lib/qlhost/plug-ins"}, {},
                            "home/.local/share/qlhost/plug-ins"},
                      Proposal{{"home", "prefix/lib/qlhost/plug-ins"}, {}, "prefix/lib/qlhost/plug-ins"},
                      Proposal{{"home/.local/share/qlhost", "prefix/lib/qlhost"}, {}, "home/.local/share/qlhost/plug-ins"},
                      Proposal{{"home/.local/share/qlhost"}, {"home/.local/share/qlhost/plug-ins"},
                               "home/.local/share/qlhost/plug-ins"},
                      Proposal{{}, {}, "home/.local/share/qlhost/plug-ins"}));

// Installed, the program installs its installation's plug-ins; run from the build tree, the build's.
TEST_F(TreeFixture, TheDefaultSourceIsTheInstallationsOrTheBuildsPlugins) {
  ASSERT_TRUE(QDir().mkpath(Path("usr/bin")));
  ASSERT_TRUE(QDir().mkpath(Path("usr/lib/qlhost/plug-ins")));
  ASSERT_TRUE(QDir().mkpath(Path("build/Pathpane")));
  EXPECT_EQ(DefaultBundleSource(Path("usr/bin"), Path("build/plug-ins")), Path("usr/lib/qlhost/plug-ins"));
  // build/lib/qlhost/plug-ins does not exist, so the build's folder is returned, although that one
  // was not made either.
  EXPECT_EQ(DefaultBundleSource(Path("build/Pathpane"), Path("build/plug-ins")), Path("build/plug-ins"));
  // With no build folder given, the path beside the program's folder is returned even though it
  // does not exist.
  EXPECT_EQ(DefaultBundleSource(Path("build/Pathpane"), QString()), Path("build/lib/qlhost/plug-ins"));
}

}  // namespace
