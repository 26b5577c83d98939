/*
 * Drives the destination page as a user would, by showing it, clicking its buttons and pressing
 * keys, and then reads the path field, the two message labels and the scratch tree. Showing the
 * page triggers the first proposal, so tests show it before choosing or installing. Choose works
 * the folder chooser from click to close, and Install clicks the button and lets the test read the
 * result straight away. Success and refusal have separate labels, since one install can produce
 * both.
 */
#include "Pathpane.h"
#include "TreeFixture.h"
#include "WidgetTestSupport.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;

class PathpaneTest : public TreeFixture {
 protected:
  // The base tree must exist first. The home folder is made without a plug-ins folder inside it,
  // so the prefix's folder is the one proposed unless a test changes that.
  void SetUp() override {
    TreeFixture::SetUp();
    for (const char* folder : {"home", "prefix/lib/qlhost/plug-ins"}) ASSERT_TRUE(QDir().mkpath(Path(folder)));
  }

  // The environment holds HOME alone, so the real user's folders and XDG_DATA_HOME play no part.
  PathpaneSettings Settings() const {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), Path("home"));
    return {Path("source"), Path("prefix"), environment};
  }

  // Opens the folder chooser with the page's button and ends it with OK on `folder`, or Cancel.
  static void Choose(Pathpane& pane, const QString& folder, bool ok = true) {
    // The click has to return while the chooser is still open; a chooser that ran its own blocking
    // loop would hang the test here.
    QTest::mouseClick(pane.chooseButton(), Qt::LeftButton);
    auto* chooser = pane.window()->findChild<QFileDialog*>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(QDir(chooser->directory()).absolutePath(), pane.installPath()) << "the chooser starts at the folder shown";
    chooser->setDirectory(folder);
    // QFileDialog makes accept() protected, but it is public in QDialog. Calling through the base
    // reference still runs QFileDialog's override.
    QDialog& sheet = *chooser;
    if (ok)
      sheet.accept();
    else
      sheet.reject();
    // Deferred deletions otherwise wait for an event loop. Running them now keeps a closed chooser
    // from being found by a later findChild.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The labels and the install button are looked up by object name, so those names must stay the
  // same in the page and here.
  static QLabel& Status(const Pathpane& pane) { return *pane.findChild<QLabel*>(QStringLiteral("status")); }
  static QLabel& Refusals(const Pathpane& pane) { return *pane.findChild<QLabel*>(QStringLiteral("refusals")); }
  static void Install(Pathpane& pane) {
    QTest::mouseClick(pane.findChild<QPushButton*>(QStringLiteral("installButton")), Qt::LeftButton);
  }
};

TEST_F(PathpaneTest, FirstEntryProposesTheHostFolderAndShowsIt) {
  Pathpane pane(Settings());
  EXPECT_EQ(pane.title(), "Plug-ins Destination");
  // A null path, not just an empty one, marks a page that has not been entered yet.
  EXPECT_TRUE(pane.installPath().isNull()) << "nothing is proposed before the page is entered";
  pane.show();
  EXPECT_EQ(pane.installPath(), Path("prefix/lib/qlhost/plug-ins"));
  EXPECT_EQ(pane.pathControl()->text(), Path("prefix/lib/qlhost/plug-ins"));
}

// On an account without any plug-ins folder, the user's own is proposed and made on Install.
TEST_F(PathpaneTest, WithoutAPluginsFolderTheUsersOwnIsProposedAndCreated) {
  // With this folder gone neither candidate exists, so the proposal falls back to the first one,
  // under the home folder.
  ASSERT_TRUE(QDir(Path("prefix/lib/qlhost/plug-ins")).removeRecursively());
  Pathpane pane(Settings());
  pane.show();
  EXPECT_EQ(pane.installPath(), Path("home/.local/share/qlhost/plug-ins"));
  Install(pane);
  EXPECT_EQ(Entries("home/.local/share/qlhost/plug-ins"), QStringList({"Brightness.plugin", "Contrast.plugin"}));
  EXPECT_FALSE(Status(pane).property("failure").toBool());
  EXPECT_TRUE(Refusals(pane).isHidden());
}

TEST_F(PathpaneTest, EscapeAndCtrlWCloseThePage) {
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
    Pathpane pane(Settings());
    pane.show();
    pane.activateWindow();
    // Key sequences reach the page's shortcuts only while its window is active, so the test waits
    // for that before typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
    QTest::keySequence(&pane, keys);
    EXPECT_FALSE(pane.isVisible()) << keys.toString().toStdString();
  }
}

TEST_F(PathpaneTest, AChosenFolderReplacesTheProposalAndIsKeptOnReturning) {
  Pathpane pane(Settings());
  pane.show();
  Choose(pane, Path("chosen"));
  EXPECT_EQ(pane.installPath(), Path("chosen"));
  EXPECT_EQ(pane.pathControl()->text(), Path("chosen"));

  pane.hide();
  // This is the first candidate, and it now exists. A second proposal would therefore pick it over
  // the chosen folder and fail the checks below.
  ASSERT_TRUE(QDir().mkpath(Path("home/.local/share/qlhost/plug-ins")));
  pane.show();
  EXPECT_EQ(pane.installPath(), Path("chosen")) << "no new proposal on a later entry";
  EXPECT_EQ(pane.pathControl()->text(), Path("chosen"));
}

TEST_F(PathpaneTest, CancellingTheChooserChangesNothing) {
  Pathpane pane(Settings());
  pane.show();
  Choose(pane, Path("chosen"), false);
  EXPECT_EQ(pane.installPath(), Path("prefix/lib/qlhost/plug-ins"));
  EXPECT_EQ(pane.pathControl()->text(), Path("prefix/lib/qlhost/plug-ins"));
}

TEST_F(PathpaneTest, InstallPutsTheBundlesIntoTheFolderShownAndSaysSo) {
  Pathpane pane(Settings());
  pane.show();
  Choose(pane, Path("chosen"));
  Install(pane);
  EXPECT_EQ(Entries("chosen"), QStringList({"Brightness.plugin", "Contrast.plugin"}));
  // The folder proposed at first must stay empty, which shows that the install follows the folder
  // now shown.
  EXPECT_TRUE(Entries("prefix/lib/qlhost/plug-ins").isEmpty());
  EXPECT_FALSE(Status(pane).property("failure").toBool());
  EXPECT_EQ(Status(pane).text(), "Installed in " + Path("chosen") + ": Brightness.plugin, Contrast.plugin.");
}

TEST_F(PathpaneTest, AHostileLinkInTheChosenFolderIsReportedAndNothingIsWrittenThroughIt) {
  MakeLink("chosen/Brightness.plugin", "outside");
  Pathpane pane(Settings());
  pane.show();
  Choose(pane, Path("chosen"));
  Install(pane);
  EXPECT_TRUE(Entries("outside").isEmpty());
  // The refusal and the success are told apart, in colour too.
  EXPECT_TRUE(Refusals(pane).property("failure").toBool());
  EXPECT_THAT(Refusals(pane).text().toStdString(), HasSubstr("Brightness.plugin was not installed: a link or file"));
  EXPECT_FALSE(Status(pane).property("failure").toBool());
  EXPECT_EQ(Status(pane).text(), "Installed in " + Path("chosen") + ": Contrast.plugin.");
  // The failure property alone would not prove that a user sees a difference, so the text colours
  // actually in effect are compared.
  EXPECT_NE(Status(pane).palette().color(QPalette::WindowText), Refusals(pane).palette().color(QPalette::WindowText));
}

TEST_F(PathpaneTest, AnUnusableSourceIsReportedAsNothingInstalled) {
  // The proposed folder now does not exist, so installing would have to create it.
  ASSERT_TRUE(QDir(Path("prefix/lib/qlhost/plug-ins")).removeRecursively()); // the user's folder is proposed
  PathpaneSettings settings = Settings();
  settings.bundleSource = Path("missing");
  Pathpane pane(settings);
  pane.show();
  Install(pane);
  EXPECT_TRUE(Refusals(pane).property("failure").toBool());
  EXPECT_THAT(Refusals(pane).text().toStdString(), HasSubstr("Nothing was installed: cannot open the folder of plug-ins"));
  EXPECT_THAT(Refusals(pane).text().toStdString(), HasSubstr("--source FOLDER"));
  EXPECT_TRUE(Status(pane).text().isEmpty());
  // Looks at the parent of the plug-ins folder, so even a partly made path is caught. The source
  // must be found usable before any destination folder is created.
  EXPECT_FALSE(QFileInfo::exists(Path("home/.local/share/qlhost"))) << "nothing made for nothing to install";
}

TEST_F(PathpaneTest, Screenshots) {
  // The link blocks one bundle while the other installs, so the second picture shows both a
  // refusal and a success.
  MakeLink("chosen/Brightness.plugin", "outside");
  Pathpane pane(Settings());
  pane.setWindowTitle(pane.title());
  SaveScreenshot(pane, QStringLiteral("Pathpane"));
  Choose(pane, Path("chosen"));
  Install(pane);
  SaveScreenshot(pane, QStringLiteral("Pathpane-refused-link"));
}

}  // namespace
