/*
 * Drives a plug-in's dialog from inside its own modal loop and checks what Cancel, OK and a
 * recorded run leave behind. Running the plug-in blocks until the dialog closes, so a DialogDriver
 * is set up first: its timer finds the window and hands it once to the test's act, which has to
 * close it. BundleDialog goes through a PluginSession, or through the qlhost command called in
 * this process so that the same timers reach its dialog. QlhostDialog builds on the second way.
 */
#include "Plugins/TestKit/DialogRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSlider>
#include <QtTest/QTest>

#include <cstdlib>
#include <fstream>

#include "Host/Bundle.h"
#include "Host/CommandLine.h"
#include "Host/ImageFile.h"
#include "Host/QlhostCommand.h"
#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/Screenshot.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/tests/DialogLayoutCheck.h"

namespace testkit {

namespace fs = std::filesystem;

const fs::path kDialogPhoto = fs::path(QL_SOURCE_DIR) / "samples/photos/coffee.png";

// Finds the dialog by its object name and skips hidden windows, so one that has been closed but
// not yet destroyed is not taken for the current one.
QDialog* OpenDialog() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(window);
    if (dialog && dialog->objectName() == QStringLiteral("window") && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

// A failed ASSERT returns from this helper only. The calling act carries on, and if this press was
// meant to close the dialog, the watchdog has to do it.
void Press(QDialog* dialog, const char* name) {
  auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

// The page step goes through triggerAction, as a user's move does, and setValue first makes the
// end point predictable: from 30 with a page step of 10 the slider ends at 40.
void Slide(QDialog* dialog, int tag, int from) {
  auto* slider = qobject_cast<QSlider*>(Toolkit::ViewWithTag(dialog, tag));
  ASSERT_NE(slider, nullptr) << tag;
  slider->setValue(from);
  slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
}

QTabWidget* Tabs(QDialog* dialog) { return dialog->findChild<QTabWidget*>(QStringLiteral("tabView1")); }

// The environment variable wins over the path of the same name built in at compile time; an empty
// variable counts as unset.
QString ScreenshotDir() {
  const char* dir = std::getenv("QL_SCREENSHOT_DIR");
  return dir && *dir ? QString::fromLocal8Bit(dir) : QStringLiteral(QL_SCREENSHOT_DIR);
}

// The timers start here but fire only once an event loop runs, which is normally the dialog's own.
DialogDriver::DialogDriver(DialogAct act) : mAct(std::move(act)) {
  QObject::connect(&mPoll, &QTimer::timeout, [this] {
    QDialog* dialog = OpenDialog();
    // An empty act never marks the driver as acted. A dialog that opens all the same is then
    // closed and reported by the watchdog.
    if (mActed || !dialog || !mAct) return;
    // Set before the call because the act's clicks and grabs can process events, and a poll tick
    // arriving then would start the act a second time.
    mActed = true;
    mAct(dialog);
  });
  mPoll.start(50);
  mWatchdog.setSingleShot(true);
  QObject::connect(&mWatchdog, &QTimer::timeout, [] {
    // Closing the dialog ends its modal loop, so the blocked run returns and the test fails
    // instead of hanging.
    if (QDialog* dialog = OpenDialog()) dialog->done(0);
    ADD_FAILURE() << "the dialog stayed open";
  });
  mWatchdog.start(30000);
}

BundleDialog::BundleDialog(std::string plugin)
    : plugin(std::move(plugin)), photo(qlhost::ReadImageFile(kDialogPhoto)) {}

// `photo` and `photoFile` change together, so in-process runs and commands still start from the
// same image. For coffee.png the file is layered-coffee.tif.
void BundleDialog::UseLayeredPhoto() {
  if (!photo.transparency) photo.AddTransparency(uint16_t(photo.MaxSample()));
  photoFile = temp / ("layered-" + kDialogPhoto.stem().string() + ".tif");
  qlhost::WriteImageFile(photo, photoFile);
}

void BundleDialog::SetUpTestSuite() { ASSERT_NE(Toolkit::EnsureApplication(), nullptr); }

// `fixedSeed` has to be set before this runs, since it is copied into the options here. LayoutArgs
// gives command runs the same seed and single thread, so that their outputs can be compared.
void BundleDialog::SetUp() {
  options.showDialog = true;
  options.registryDir = temp / "registry";
  if (fixedSeed) {
    options.seed = fixedSeed;
    options.threads = 1;
  }
}

std::vector<std::string> BundleDialog::LayoutArgs() const {
  if (!fixedSeed) return {};
  return {"--seed", std::to_string(*fixedSeed), "--threads", "1"};
}

// `doc` is changed in place. The session stays in the member after the run so that a caller can
// still ask it for the recorded descriptor.
int16_t BundleDialog::Run(qlhost::Document& doc, const DialogAct& act) {
  DialogDriver driver(act);
  session = std::make_unique<qlhost::PluginSession>(qlhost::FindBundle(plugin));
  const int16_t result = session->Apply(doc, options);
  EXPECT_TRUE(driver.acted()) << "the dialog never came up";
  return result;
}

// Without an act the run is expected to show no dialog.
int BundleDialog::Qlhost(const std::vector<std::string>& args, const DialogAct& act) {
  DialogDriver driver(act);
  const int status = qlhost::RunQlhost(qlhost::ParseCommandLine(args));
  EXPECT_EQ(driver.acted(), bool(act)) << "the dialog showed exactly when expected";
  return status;
}

void BundleDialog::ExpectTidyDialog(const std::function<bool(QDialog*)>& morePages) {
  bool shot = false;
  // Run works on `photo` itself, so the comparison after Cancel needs this copy.
  const qlhost::Document original = photo;
  const QString name = QString::fromStdString(plugin);
  EXPECT_EQ(Run(photo,
                [&](QDialog* dialog) {
                  EXPECT_EQ(DialogLayoutViolations(dialog), std::vector<std::string>{});
                  QDir().mkpath(ScreenshotDir());
                  shot = Toolkit::GrabWidgetToPng(dialog, ScreenshotDir() + QStringLiteral("/%1.png").arg(name));
                  // Each page as well, for a reviewer.
                  if (QTabWidget* tabs = Tabs(dialog)) {
                    for (int i = 0; i < tabs->count(); ++i) {
                      tabs->setCurrentIndex(i);
                      // `&=` still takes the remaining pictures after one fails, and `shot` stays
                      // false for the check at the end.
                      shot &= Toolkit::GrabWidgetToPng(
                          dialog, ScreenshotDir() + QStringLiteral("/%1-page%2.png").arg(name).arg(i));
                    }
                  }
                  // A second tab view (inside one of the pages) as well.
                  if (auto* inner = dialog->findChild<QTabWidget*>(QStringLiteral("tabView2"))) {
                    // Its own page in view first, or the pictures show the last outer page.
                    if (QTabWidget* tabs = Tabs(dialog)) {
                      for (int i = 0; i < tabs->count(); ++i)
                        if (tabs->widget(i)->isAncestorOf(inner)) tabs->setCurrentIndex(i);
                    }
                    for (int i = 0; i < inner->count(); ++i) {
                      inner->setCurrentIndex(i);
                      shot &= Toolkit::GrabWidgetToPng(
                          dialog, ScreenshotDir() + QStringLiteral("/%1-inner%2.png").arg(name).arg(i));
                    }
                  }
                  // Called even if an earlier picture failed. It must leave the dialog open for
                  // the Cancel press below.
                  if (morePages) shot &= morePages(dialog);
                  Press(dialog, "cancelButton");
                }),
            userCanceledErr);
  EXPECT_TRUE(shot);
  EXPECT_EQ(qlhost::FirstDifference(photo, original), "") << "Cancel leaves the image alone";
}

// Takes two runs: the first changes the dialog state and the slider `tag`, then cancels; the
// second reopens the dialog and reads both. With page 2 and a slider that opened at 0, the second
// run must show page 2 and 0 again.
void BundleDialog::ExpectCancelStoresTheDialogStateOnly(int page, int tag) {
  // Without tabs the preview popup's choice stands for the dialog state; without that popup too,
  // the estimate box (page -2).
  const auto popup = [](QDialog* dialog) { return dialog->findChild<QComboBox*>(QStringLiteral("previewPopup")); };
  const auto estimate = [](QDialog* dialog) { return dialog->findChild<QCheckBox*>(QStringLiteral("estimateCB")); };
  const auto state = [&](QDialog* dialog) {
    if (page >= 0) return Tabs(dialog)->currentIndex();
    if (page == -1) return popup(dialog)->currentIndex();
    return int(estimate(dialog)->isChecked());
  };
  const qlhost::Document original = photo;
  int stored = 0, kept = 0;
  EXPECT_EQ(Run(photo,
                [&](QDialog* dialog) {
                  // Read before Slide moves it. If the slider is missing, `stored` stays 0 and the
                  // second run's assertion reports it.
                  if (auto* slider = qobject_cast<QSlider*>(Toolkit::ViewWithTag(dialog, tag))) stored = slider->value();
                  if (page >= 0) {
                    Tabs(dialog)->setCurrentIndex(page);
                  } else if (page == -1) {
                    popup(dialog)->setCurrentIndex(2);
                    // setCurrentIndex alone does not emit `activated`, which Qt keeps for a user's
                    // choice, so it is emitted by hand.
                    emit popup(dialog)->activated(2);
                  } else {
                    estimate(dialog)->click();
                  }
                  // Read back from the control, because the check box's new state depends on how
                  // it stood before the click.
                  kept = state(dialog);
                  Slide(dialog, tag, 30);
                  Press(dialog, "cancelButton");
                }),
            userCanceledErr);
  EXPECT_EQ(qlhost::FirstDifference(photo, original), "");
  Run(photo, [&](QDialog* dialog) {
    EXPECT_EQ(state(dialog), kept) << "the dialog state is kept";
    auto* slider = qobject_cast<QSlider*>(Toolkit::ViewWithTag(dialog, tag));
    ASSERT_NE(slider, nullptr) << tag;
    EXPECT_EQ(slider->value(), stored) << "the cancelled value is not";
    Press(dialog, "cancelButton");
  });
}

// The dialog run works on a copy, leaving `photo` as the input for the silent run and as proof
// that the act changed something.
DialogOk BundleDialog::ExpectOkRepeatedSilently(const DialogAct& act) {
  DialogOk ok{photo, std::nullopt};
  EXPECT_EQ(Run(ok.viaDialog, act), noErr);
  EXPECT_NE(qlhost::FirstDifference(ok.viaDialog, photo), "");
  // Must come before `session` is replaced below, as the record belongs to the dialog's session.
  ok.recorded = session->RecordedDescriptor();

  qlhost::Document repeated = photo;
  // Stays off afterwards, so a later Run in the same test shows no dialog unless the option is
  // turned on again.
  options.showDialog = false;
  session = std::make_unique<qlhost::PluginSession>(qlhost::FindBundle(plugin));
  EXPECT_EQ(session->Apply(repeated, options), noErr);
  EXPECT_EQ(qlhost::FirstDifference(repeated, ok.viaDialog), "") << "the registry repeats the dialog's values";
  return ok;
}

// Replays in a separate qlhost process whose state folder is not the registry the dialog run used,
// so the settings have to come from the action file. `photoFile` must hold the image the dialog
// run started from.
void BundleDialog::ExpectRecordReplays(const qlhost::Descriptor& recorded, const qlhost::Document& viaDialog) {
  const fs::path action = temp / "action.json", out = temp / "replayed.png";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // command reads it.
  std::ofstream(action) << recorded.ToText();
  std::string layout;
  for (const std::string& arg : LayoutArgs()) layout += " " + arg;
  const std::string command = "XDG_STATE_HOME='" + (temp / "state").string() + "' '" QLHOST_PATH "' apply " +
                              plugin + layout + " --action '" + action.string() + "' '" + photoFile.string() +
                              "' -o '" + out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(qlhost::FirstDifference(qlhost::ReadImageFile(out), viaDialog), "") << "the record replays";
}

// The command called in this process takes its state folder from the environment, so the variable
// is set before a test body runs.
void QlhostDialog::SetUp() {
  BundleDialog::SetUp();
  ::setenv("XDG_STATE_HOME", (temp / "state").c_str(), 1);
}

void QlhostDialog::ExpectCancelWritesNoOutput(int tag) {
  EXPECT_EQ(Qlhost({"apply", plugin, photoFile.string(), "-o", out},
                   [&](QDialog* dialog) {
                     Slide(dialog, tag, 30);
                     Press(dialog, "cancelButton");
                   }),
            qlhost::kExitCancelled);
  EXPECT_FALSE(fs::exists(out));
}

// The first run records what the act chose; the second replays it with no act, so a dialog
// appearing there fails the test.
void QlhostDialog::ExpectRecordOfTheDialogRunReplays(const DialogAct& act) {
  const auto withLayout = [&](std::vector<std::string> args) {
    for (const std::string& arg : LayoutArgs()) args.push_back(arg);
    return args;
  };
  ASSERT_EQ(Qlhost(withLayout({"apply", plugin, photoFile.string(), "-o", out, "--record", record}), act), 0);
  ASSERT_TRUE(fs::exists(record));
  const std::string replayed = (temp / "replayed.png").string();
  ::setenv("XDG_STATE_HOME", (temp / "other-state").c_str(), 1); // no last-used values to fall back on
  ASSERT_EQ(Qlhost(withLayout({"apply", plugin, "--action", record, photoFile.string(), "-o", replayed})), 0);
  const qlhost::Document dialogOutput = qlhost::ReadImageFile(out);
  // Without this check, two runs that both left the photo alone would pass as a faithful replay.
  EXPECT_NE(qlhost::FirstDifference(dialogOutput, photo), "");
  EXPECT_EQ(qlhost::FirstDifference(qlhost::ReadImageFile(replayed), dialogOutput), "");
}

} // namespace testkit
