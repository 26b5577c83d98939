// The Levels dialog as a user meets it: the bundle loaded by the host, the dialog opened on a sample
// photo, then OK or Cancel; what the run stores is repeated afterwards.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest/QTest>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "Host/Bundle.h"
#include "Host/Document.h"
#include "Host/ImageFile.h"
#include "Host/PluginSession.h"
#include "Host/tests/support/TempDir.h"
#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/Screenshot.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/tests/DialogLayoutCheck.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPhoto = fs::path(QL_SOURCE_DIR) / "samples/photos/coffee.png";

class LevelsBundleDialog : public ::testing::Test {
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
    session = std::make_unique<qlhost::PluginSession>(qlhost::FindBundle("Levels"));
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

  static int SliderValue(QDialog* dialog, int tag) {
    auto* slider = qobject_cast<QSlider*>(Toolkit::ViewWithTag(dialog, tag));
    return slider ? slider->value() : -1;
  }

  qlhost::testing::TempDir temp;
  qlhost::RunOptions options;
  qlhost::Document photo = qlhost::ReadImageFile(kPhoto);
  std::unique_ptr<qlhost::PluginSession> session;
};

QString ScreenshotDir() {
  const char* dir = std::getenv("QL_SCREENSHOT_DIR");
  return dir && *dir ? QString::fromLocal8Bit(dir) : QStringLiteral(QL_SCREENSHOT_DIR);
}

TEST_F(LevelsBundleDialog, ShowsATidyDialogOnThePhoto) {
  bool shot = false;
  const qlhost::Document original = photo;
  EXPECT_EQ(Run(photo,
                [&](QDialog* dialog) {
                  EXPECT_EQ(DialogLayoutViolations(dialog), std::vector<std::string>{});
                  QDir().mkpath(ScreenshotDir());
                  shot = Toolkit::GrabWidgetToPng(dialog, ScreenshotDir() + QStringLiteral("/Levels.png"));
                  Press(dialog, "cancelButton");
                }),
            userCanceledErr);
  EXPECT_TRUE(shot);
  EXPECT_EQ(qlhost::FirstDifference(photo, original), "") << "Cancel leaves the image alone";
}

TEST_F(LevelsBundleDialog, CancelStoresTheDialogStateOnly) {
  const qlhost::Document original = photo;
  EXPECT_EQ(Run(photo,
                [](QDialog* dialog) {
                  auto* popup = dialog->findChild<QComboBox*>(QStringLiteral("previewPopup"));
                  popup->setCurrentIndex(2);
                  emit popup->activated(2);
                  Slide(dialog, 1001, 30);
                  Press(dialog, "cancelButton");
                }),
            userCanceledErr);
  EXPECT_EQ(qlhost::FirstDifference(photo, original), "");
  Run(photo, [](QDialog* dialog) {
    EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("previewPopup"))->currentIndex(), 2)
        << "the dialog state is kept";
    EXPECT_EQ(SliderValue(dialog, 1001), 0) << "the cancelled value is not";
    Press(dialog, "cancelButton");
  });
}

TEST_F(LevelsBundleDialog, OkIsRepeatedSilently) {
  qlhost::Document viaDialog = photo;
  ASSERT_EQ(Run(viaDialog,
                [](QDialog* dialog) {
                  Slide(dialog, 1001, 30);
                  Slide(dialog, 1006, 100);
                  Slide(dialog, 1011, 20);
                  Press(dialog, "okButton");
                }),
            noErr);
  ASSERT_NE(qlhost::FirstDifference(viaDialog, photo), "");

  qlhost::Document repeated = photo;
  options.showDialog = false;
  session = std::make_unique<qlhost::PluginSession>(qlhost::FindBundle("Levels"));
  ASSERT_EQ(session->Apply(repeated, options), noErr);
  EXPECT_EQ(qlhost::FirstDifference(repeated, viaDialog), "") << "the registry repeats the dialog's values";
}

} // namespace
