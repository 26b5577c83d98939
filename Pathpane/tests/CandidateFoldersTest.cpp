#include "CandidateFolders.h"
#include "TreeFixture.h"

namespace {

using pathpane::CandidateFolders;
using pathpane::FirstExistingFolder;

QProcessEnvironment Environment(std::initializer_list<std::pair<const char*, QString>> variables) {
  QProcessEnvironment environment;
  for (const auto& [name, value] : variables) environment.insert(QString::fromLatin1(name), value);
  return environment;
}

TEST(CandidateFoldersTest, UserPluginFolderThenInstalledOneThenHomeThenRoot) {
  EXPECT_EQ(CandidateFolders(Environment({{"HOME", "/home/ann"}}), "/opt/ql"),
            QStringList({"/home/ann/.local/share/qlhost/plug-ins", "/opt/ql/lib/qlhost/plug-ins", "/home/ann", "/"}));
  EXPECT_EQ(CandidateFolders(Environment({{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data"}}), "/usr")[0],
            "/data/qlhost/plug-ins");
  EXPECT_EQ(CandidateFolders(Environment({{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "data"}}), "/usr")[0],
            "/home/ann/.local/share/qlhost/plug-ins")
      << "a relative XDG_DATA_HOME is ignored";
  EXPECT_EQ(CandidateFolders(Environment({}), "/usr"), QStringList({"/usr/lib/qlhost/plug-ins", "/"}));
}

struct Proposal {
  std::vector<const char*> folders;  // made under the scratch folder
  std::vector<const char*> files;
  const char* proposed;              // relative to the scratch folder, or "/" for the root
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
  const QString expected = QString(s.proposed) == "/" ? QStringLiteral("/") : Path(s.proposed);
  EXPECT_EQ(FirstExistingFolder(CandidateFolders(environment, Path("prefix"))), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ProposalTest,
    ::testing::Values(Proposal{{"home/.local/share/qlhost/plug-ins", "prefix/lib/qlhost/plug-ins"}, {},
                            "home/.local/share/qlhost/plug-ins"},
                      Proposal{{"home", "prefix/lib/qlhost/plug-ins"}, {}, "prefix/lib/qlhost/plug-ins"},
                      Proposal{{"home/.local/share/qlhost", "prefix/lib/qlhost"}, {}, "home"},
                      Proposal{{"home/.local/share/qlhost"}, {"home/.local/share/qlhost/plug-ins"}, "home"},
                      Proposal{{}, {}, "/"}));

}  // namespace
