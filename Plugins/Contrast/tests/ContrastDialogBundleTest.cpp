// The Contrast dialog as a user meets it: the bundle loaded by the host, the dialog opened on a
// sample photo, then OK or Cancel; what the run stores and records is replayed afterwards.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "Host/Bundle.h"
#include "Host/Document.h"
#include "Host/ImageFile.h"
#include "Host/PluginSession.h"
#include "Host/CommandLine.h"
#include "Host/QlhostCommand.h"
#include "Host/tests/support/TempDir.h"
#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/Screenshot.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/tests/DialogLayoutCheck.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPhoto = fs::path(QL_SOURCE_DIR) / "samples/photos/coffee.png";

class ContrastBundleDialog : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_NE(Toolkit::EnsureApplication(), nullptr); }

  void SetUp() override {
    options.showDialog = true;
    options.registryDir = temp / "registry";
  }

  static QDialog* OpenDialog() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(window);
      if (dialog && dialog->objectName() == QStringLiteral("window") && dialog->isVisible()) return dialog;
    }
    return nullptr;
  }

  // `act` runs once the dialog is up and must end it.
  int16_t Run(qlhost::Document& doc, const std::function<void(QDialog*)>& act) {
    bool acted = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QDialog* dialog = OpenDialog();
      if (acted || !dialog) return;
      acted = true;
      act(dialog);
    });
    poll.start(50);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      if (QDialog* dialog = OpenDialog()) dialog->done(0);
      ADD_FAILURE() << "the dialog stayed open";
    });
    watchdog.start(30000);
    session = std::make_unique<qlhost::PluginSession>(qlhost::FindBundle("Contrast"));
    const int16_t result = session->Apply(doc, options);
    EXPECT_TRUE(acted) << "the dialog never came up";
    return result;
  }

  static void Press(QDialog* dialog, const char* name) {
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Moves a slider as the user does: its action follows.
  static void Slide(QDialog* dialog, int tag, int from) {
    auto* slider = qobject_cast<QSlider*>(Toolkit::ViewWithTag(dialog, tag));
    ASSERT_NE(slider, nullptr) << tag;
    slider->setValue(from);
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
  }

  static QTabWidget* Tabs(QDialog* dialog) { return dialog->findChild<QTabWidget*>(QStringLiteral("tabView1")); }

  qlhost::testing::TempDir temp;
  qlhost::RunOptions options;
  qlhost::Document photo = qlhost::ReadImageFile(kPhoto);
  std::unique_ptr<qlhost::PluginSession> session;
};

QString ScreenshotDir() {
  const char* dir = std::getenv("QL_SCREENSHOT_DIR");
  return dir && *dir ? QString::fromLocal8Bit(dir) : QStringLiteral(QL_SCREENSHOT_DIR);
}

TEST_F(ContrastBundleDialog, ShowsATidyDialogOnThePhoto) {
  bool shot = false;
  const qlhost::Document original = photo;
  EXPECT_EQ(Run(photo,
                [&](QDialog* dialog) {
                  EXPECT_EQ(DialogLayoutViolations(dialog), std::vector<std::string>{});
                  QDir().mkpath(ScreenshotDir());
                  shot = Toolkit::GrabWidgetToPng(dialog, ScreenshotDir() + QStringLiteral("/Contrast.png"));
                  // Each page as well, for a reviewer; the last page holds the second tab view.
                  QTabWidget* tabs = Tabs(dialog);
                  auto* inner = dialog->findChild<QTabWidget*>(QStringLiteral("tabView2"));
                  ASSERT_NE(inner, nullptr);
                  for (int i = 0; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    shot &= Toolkit::GrabWidgetToPng(dialog, ScreenshotDir() + QStringLiteral("/Contrast-page%1.png").arg(i));
                  }
                  for (int i = 0; i < inner->count(); ++i) {
                    inner->setCurrentIndex(i);
                    shot &= Toolkit::GrabWidgetToPng(dialog, ScreenshotDir() + QStringLiteral("/Contrast-limits%1.png").arg(i));
                  }
                  Press(dialog, "cancelButton");
                }),
            userCanceledErr);
  EXPECT_TRUE(shot);
  EXPECT_EQ(qlhost::FirstDifference(photo, original), "") << "Cancel leaves the image alone";
}

TEST_F(ContrastBundleDialog, CancelStoresTheDialogStateOnly) {
  const qlhost::Document original = photo;
  EXPECT_EQ(Run(photo,
                [](QDialog* dialog) {
                  Tabs(dialog)->setCurrentIndex(3);
                  Slide(dialog, 1001, 30);
                  Press(dialog, "cancelButton");
                }),
            userCanceledErr);
  EXPECT_EQ(qlhost::FirstDifference(photo, original), "");
  Run(photo, [](QDialog* dialog) {
    EXPECT_EQ(Tabs(dialog)->currentIndex(), 3) << "the dialog state is kept";
    auto* slider = qobject_cast<QSlider*>(Toolkit::ViewWithTag(dialog, 1001));
    EXPECT_EQ(slider->value(), 0) << "the cancelled value is not";
    Press(dialog, "cancelButton");
  });
}

TEST_F(ContrastBundleDialog, OkIsRepeatedSilentlyAndItsRecordReplays) {
  qlhost::Document viaDialog = photo;
  ASSERT_EQ(Run(viaDialog,
                [](QDialog* dialog) {
                  Tabs(dialog)->setCurrentIndex(1);
                  Slide(dialog, 1001, 30);
                  Slide(dialog, 1002, -50);
                  Press(dialog, "okButton");
                }),
            noErr);
  ASSERT_NE(qlhost::FirstDifference(viaDialog, photo), "");
  ASSERT_TRUE(session->RecordedDescriptor().has_value());
  const qlhost::Descriptor recorded = *session->RecordedDescriptor();

  qlhost::Document repeated = photo;
  options.showDialog = false;
  session = std::make_unique<qlhost::PluginSession>(qlhost::FindBundle("Contrast"));
  ASSERT_EQ(session->Apply(repeated, options), noErr);
  EXPECT_EQ(qlhost::FirstDifference(repeated, viaDialog), "") << "the registry repeats the dialog's values";

  const fs::path action = temp / "action.json", out = temp / "replayed.png";
  std::ofstream(action) << recorded.ToText();
  const std::string command = "XDG_STATE_HOME='" + (temp / "state").string() + "' '" QLHOST_PATH
                              "' apply Contrast --action '" + action.string() + "' '" + kPhoto.string() +
                              "' -o '" + out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(qlhost::FirstDifference(qlhost::ReadImageFile(out), viaDialog), "") << "the record replays";
}

// The qlhost command itself, in this process so that the test can drive the dialog it opens.
class ContrastQlhostDialog : public ContrastBundleDialog {
protected:
  void SetUp() override {
    ContrastBundleDialog::SetUp();
    ::setenv("XDG_STATE_HOME", (temp / "state").c_str(), 1);
  }

  int Qlhost(const std::vector<std::string>& args, const std::function<void(QDialog*)>& act = {}) {
    bool acted = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QDialog* dialog = OpenDialog();
      if (acted || !dialog || !act) return;
      acted = true;
      act(dialog);
    });
    poll.start(50);
    const int status = qlhost::RunQlhost(qlhost::ParseCommandLine(args));
    EXPECT_EQ(acted, bool(act)) << "the dialog showed exactly when expected";
    return status;
  }

  const std::string out = (temp / "out.png").string();
  const std::string record = (temp / "record.json").string();
};

TEST_F(ContrastQlhostDialog, CancelWritesNoOutput) {
  EXPECT_EQ(Qlhost({"apply", "Contrast", kPhoto.string(), "-o", out},
                   [](QDialog* dialog) {
                     Slide(dialog, 1001, 30);
                     Press(dialog, "cancelButton");
                   }),
            qlhost::kExitCancelled);
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(ContrastQlhostDialog, RecordOfTheDialogRunReplaysToTheSameOutput) {
  ASSERT_EQ(Qlhost({"apply", "Contrast", kPhoto.string(), "-o", out, "--record", record},
                   [](QDialog* dialog) {
                     Tabs(dialog)->setCurrentIndex(1);
                     Slide(dialog, 1005, -60);
                     Press(dialog, "okButton");
                   }),
            0);
  ASSERT_TRUE(fs::exists(record));
  const std::string replayed = (temp / "replayed.png").string();
  ::setenv("XDG_STATE_HOME", (temp / "other-state").c_str(), 1); // no last-used values to fall back on
  ASSERT_EQ(Qlhost({"apply", "Contrast", "--action", record, kPhoto.string(), "-o", replayed}), 0);
  const qlhost::Document dialogOutput = qlhost::ReadImageFile(out);
  EXPECT_NE(qlhost::FirstDifference(dialogOutput, photo), "");
  EXPECT_EQ(qlhost::FirstDifference(qlhost::ReadImageFile(replayed), dialogOutput), "");
}

} // namespace
