// The fixture plug-in as a user meets it: its bundle loaded by the host, the dialog opened by the
// start selector, and OK, Cancel or the window's close control pressed.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

#include <gtest/gtest.h>

#include "Host/Bundle.h"
#include "Host/Document.h"
#include "Host/PluginSession.h"
#include "Host/tests/support/TempDir.h"
#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/Screenshot.h"
#include "PluginsCommon/Cocoa/tests/DialogLayoutCheck.h"

namespace {

class BundleDialogTest : public ::testing::Test {
protected:
  // Widgets need an application object, so it is made once before the first test of the suite.
  static void SetUpTestSuite() { ASSERT_NE(Toolkit::EnsureApplication(), nullptr); }

  void SetUp() override {
    options.showDialog = true;
    // The registry directory lies in this test's temporary directory, so each test starts with one
    // of its own.
    options.registryDir = temp / "registry";
    session = std::make_unique<qlhost::PluginSession>(qlhost::FindBundle("DialogFixture"));
  }

  // Only a visible window counts, so a dialog that is already closed but not yet deleted is not
  // taken for the open one.
  static QDialog* OpenDialog() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(window);
      if (dialog && dialog->objectName() == QStringLiteral("window") && dialog->isVisible()) return dialog;
    }
    return nullptr;
  }

  // `act` is repeated while the dialog stays open: input that arrives while a preview transform
  // runs is held back by the plug-in, as a user's would be.
  int16_t Run(const std::function<void(QDialog*)>& act) {
    // Apply does not return while the dialog is open, so the test acts from timers that fire in
    // the dialog's own event loop.
    int attempts = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (QDialog* dialog = OpenDialog()) {
        ++attempts;
        act(dialog);
      }
    });
    poll.start(50);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Ends the dialog after 20 seconds so that Apply can return and the test fails instead of
    // hanging.
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      if (QDialog* dialog = OpenDialog()) dialog->done(0);
      ADD_FAILURE() << "the dialog stayed open";
    });
    watchdog.start(20000);
    const int16_t result = session->Apply(document, options);
    // Without this check, a run that returned before showing a dialog could pass on its result
    // code alone.
    EXPECT_GT(attempts, 0) << "the dialog never came up";
    return result;
  }

  // A missing button is passed over silently; the dialog then stays open and the watchdog reports
  // it.
  static void Press(QDialog* dialog, const char* name) {
    if (auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name))) QTest::mouseClick(button, Qt::LeftButton);
  }

  qlhost::testing::TempDir temp;
  qlhost::RunOptions options;
  qlhost::Document document = qlhost::MakeDocument(plugInModeRGBColor, 320, 240, 100);
  std::unique_ptr<qlhost::PluginSession> session;
};

TEST_F(BundleDialogTest, OkAppliesTheDialogsValues) {
  bool shot = false;
  EXPECT_EQ(Run([&](QDialog* dialog) {
              // The action may run several times, but the picture is taken only until one grab
              // succeeds, and before OK closes the window.
              if (!shot) {
                QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
                shot = Toolkit::GrabWidgetToPng(dialog, QStringLiteral(QL_SCREENSHOT_DIR "/DialogFixture.png"));
              }
              Press(dialog, "okButton");
            }),
            noErr);
  EXPECT_TRUE(shot);
  // The document is filled with 100 and the default amount is 20, hence 120. The two reads cover
  // the first pixel of the first plane and the last pixel of the third.
  EXPECT_EQ(document.Get(0, 0, 0), 120);
  EXPECT_EQ(document.Get(2, 319, 239), 120);
  EXPECT_TRUE(session->RecordedDescriptor().has_value()) << "a dialog run is recorded";
}

TEST_F(BundleDialogTest, CancelAndTheCloseControlWriteNothing) {
  const qlhost::Document original = document;
  EXPECT_EQ(Run([](QDialog* dialog) { Press(dialog, "cancelButton"); }), userCanceledErr);
  EXPECT_EQ(qlhost::FirstDifference(document, original), "");
  // The same session runs again after a cancelled run, so this also checks that cancelling leaves
  // it usable.
  EXPECT_EQ(Run([](QDialog* dialog) { dialog->close(); }), userCanceledErr);
  EXPECT_EQ(qlhost::FirstDifference(document, original), "");
}

TEST_F(BundleDialogTest, TheLayoutFollowsTheConvention) {
  Run([](QDialog* dialog) {
    EXPECT_EQ(DialogLayoutViolations(dialog), std::vector<std::string>{});
    Press(dialog, "cancelButton");
  });
}

} // namespace
