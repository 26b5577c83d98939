// The Exposure dialog as a user meets it: the bundle loaded by the host, the dialog opened on a
// sample photo, then OK or Cancel; what the run stores and records is replayed afterwards.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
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
#include "Host/CommandLine.h"
#include "Host/Document.h"
#include "Host/ImageFile.h"
#include "Host/PluginSession.h"
#include "Host/QlhostCommand.h"
#include "Host/tests/support/TempDir.h"
#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/Screenshot.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/tests/DialogLayoutCheck.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPhoto = fs::path(QL_SOURCE_DIR) / "samples/photos/coffee.png";
constexpr int kExposurePage = 1;

QDialog* OpenDialog() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(window);
    if (dialog && dialog->objectName() == QStringLiteral("window") && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

// Calls `act` on the dialog once it is up; `act` must end it.
class DialogDriver {
public:
  explicit DialogDriver(std::function<void(QDialog*)> act) : mAct(std::move(act)) {
    QObject::connect(&mPoll, &QTimer::timeout, [this] {
      QDialog* dialog = OpenDialog();
      if (mActed || !dialog || !mAct) return;
      mActed = true;
      mAct(dialog);
    });
    mPoll.start(50);
    mWatchdog.setSingleShot(true);
    QObject::connect(&mWatchdog, &QTimer::timeout, [] {
      if (QDialog* dialog = OpenDialog()) dialog->done(0);
      ADD_FAILURE() << "the dialog stayed open";
    });
    mWatchdog.start(30000);
  }
  bool acted() const { return mActed; }

private:
  std::function<void(QDialog*)> mAct;
  bool mActed = false;
  QTimer mPoll;
  QTimer mWatchdog;
};

void Press(QDialog* dialog, const char* name) {
  auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

// Moves a slider as the user does: its action follows.
void Slide(QDialog* dialog, int tag, int from) {
  auto* slider = qobject_cast<QSlider*>(Toolkit::ViewWithTag(dialog, tag));
  ASSERT_NE(slider, nullptr) << tag;
  slider->setValue(from);
  slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
}

// Types stops into the exposure field, one keystroke at a time.
void TypeStops(QDialog* dialog, const char* stops) {
  auto* field = qobject_cast<QLineEdit*>(Toolkit::ViewWithTag(dialog, 2001));
  ASSERT_NE(field, nullptr);
  field->selectAll();
  QTest::keyClicks(field, QString::fromLatin1(stops));
}

QTabWidget* Tabs(QDialog* dialog) { return dialog->findChild<QTabWidget*>(QStringLiteral("tabView1")); }

QString ScreenshotDir() {
  const char* dir = std::getenv("QL_SCREENSHOT_DIR");
  return dir && *dir ? QString::fromLocal8Bit(dir) : QStringLiteral(QL_SCREENSHOT_DIR);
}

class ExposureBundleDialog : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_NE(Toolkit::EnsureApplication(), nullptr); }

  void SetUp() override {
    options.showDialog = true;
    options.registryDir = temp / "registry";
  }

  int16_t Run(qlhost::Document& doc, std::function<void(QDialog*)> act) {
    DialogDriver driver(std::move(act));
    session = std::make_unique<qlhost::PluginSession>(qlhost::FindBundle("Exposure"));
    const int16_t result = session->Apply(doc, options);
    EXPECT_TRUE(driver.acted()) << "the dialog never came up";
    return result;
  }

  qlhost::testing::TempDir temp;
  qlhost::RunOptions options;
  qlhost::Document photo = qlhost::ReadImageFile(kPhoto);
  std::unique_ptr<qlhost::PluginSession> session;
};

TEST_F(ExposureBundleDialog, ShowsATidyDialogOnThePhoto) {
  bool shot = false;
  const qlhost::Document original = photo;
  EXPECT_EQ(Run(photo,
                [&](QDialog* dialog) {
                  EXPECT_EQ(DialogLayoutViolations(dialog), std::vector<std::string>{});
                  QDir().mkpath(ScreenshotDir());
                  shot = Toolkit::GrabWidgetToPng(dialog, ScreenshotDir() + QStringLiteral("/Exposure.png"));
                  QTabWidget* tabs = Tabs(dialog);
                  for (int i = 0; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    shot &= Toolkit::GrabWidgetToPng(dialog, ScreenshotDir() + QStringLiteral("/Exposure-page%1.png").arg(i));
                  }
                  Press(dialog, "cancelButton");
                }),
            userCanceledErr);
  EXPECT_TRUE(shot);
  EXPECT_EQ(qlhost::FirstDifference(photo, original), "") << "Cancel leaves the image alone";
}

TEST_F(ExposureBundleDialog, CancelStoresTheDialogStateOnly) {
  const qlhost::Document original = photo;
  EXPECT_EQ(Run(photo,
                [](QDialog* dialog) {
                  Tabs(dialog)->setCurrentIndex(3);
                  Slide(dialog, 1002, 30);
                  Press(dialog, "cancelButton");
                }),
            userCanceledErr);
  EXPECT_EQ(qlhost::FirstDifference(photo, original), "");
  Run(photo, [](QDialog* dialog) {
    EXPECT_EQ(Tabs(dialog)->currentIndex(), 3) << "the dialog state is kept";
    EXPECT_EQ(qobject_cast<QSlider*>(Toolkit::ViewWithTag(dialog, 1002))->value(), 0) << "the cancelled value is not";
    Press(dialog, "cancelButton");
  });
}

TEST_F(ExposureBundleDialog, OkIsRepeatedSilentlyAndItsRecordReplays) {
  qlhost::Document viaDialog = photo;
  ASSERT_EQ(Run(viaDialog,
                [](QDialog* dialog) {
                  Tabs(dialog)->setCurrentIndex(kExposurePage);
                  TypeStops(dialog, "0.65");
                  EXPECT_EQ(qobject_cast<QSlider*>(Toolkit::ViewWithTag(dialog, 1001))->value(), 65);
                  EXPECT_EQ(qobject_cast<QLineEdit*>(Toolkit::ViewWithTag(dialog, 2001))->text(),
                            QStringLiteral("0.65")) << "the field is not rewritten while typed into";
                  Slide(dialog, 1203, -50);
                  Press(dialog, "okButton");
                }),
            noErr);
  ASSERT_NE(qlhost::FirstDifference(viaDialog, photo), "");
  ASSERT_TRUE(session->RecordedDescriptor().has_value());
  const qlhost::Descriptor recorded = *session->RecordedDescriptor();
  const qlhost::DescriptorItem* exposure = recorded.Find(MakeFourCC("ExSt"));
  ASSERT_NE(exposure, nullptr);
  EXPECT_EQ(exposure->integer, 65) << "the exposure travels as stops x 100";

  qlhost::Document repeated = photo;
  options.showDialog = false;
  session = std::make_unique<qlhost::PluginSession>(qlhost::FindBundle("Exposure"));
  ASSERT_EQ(session->Apply(repeated, options), noErr);
  EXPECT_EQ(qlhost::FirstDifference(repeated, viaDialog), "") << "the registry repeats the dialog's values";

  const fs::path action = temp / "action.json", out = temp / "replayed.png";
  std::ofstream(action) << recorded.ToText();
  const std::string command = "XDG_STATE_HOME='" + (temp / "state").string() + "' '" QLHOST_PATH
                              "' apply Exposure --action '" + action.string() + "' '" + kPhoto.string() + "' -o '" +
                              out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(qlhost::FirstDifference(qlhost::ReadImageFile(out), viaDialog), "") << "the record replays";
}

TEST_F(ExposureBundleDialog, QlhostCancelWritesNoOutput) {
  ::setenv("XDG_STATE_HOME", (temp / "state").c_str(), 1);
  const std::string out = (temp / "out.png").string();
  DialogDriver driver([](QDialog* dialog) {
    Slide(dialog, 1002, 30);
    Press(dialog, "cancelButton");
  });
  EXPECT_EQ(qlhost::RunQlhost(qlhost::ParseCommandLine({"apply", "Exposure", kPhoto.string(), "-o", out})),
            qlhost::kExitCancelled);
  EXPECT_TRUE(driver.acted());
  EXPECT_FALSE(fs::exists(out));
}

} // namespace
