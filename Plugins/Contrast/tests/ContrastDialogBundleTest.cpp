// The Contrast dialog as a user meets it: the bundle loaded by the host, the dialog opened on a
// sample photo, then OK or Cancel; what the run stores and records is replayed afterwards.
#include <gtest/gtest.h>

#include "Platform/Toolkit/Screenshot.h"
#include "Plugins/TestKit/DialogRun.h"

namespace {

using namespace testkit;

class ContrastBundleDialog : public BundleDialog {
protected:
  ContrastBundleDialog() : BundleDialog("Contrast") {}
};

TEST_F(ContrastBundleDialog, ShowsATidyDialogOnThePhoto) {
  // The last page holds the second tab view.
  ExpectTidyDialog([](QDialog* dialog) {
    auto* inner = dialog->findChild<QTabWidget*>(QStringLiteral("tabView2"));
    EXPECT_NE(inner, nullptr);
    if (!inner) return false;
    bool shot = true;
    for (int i = 0; i < inner->count(); ++i) {
      inner->setCurrentIndex(i);
      shot &= Toolkit::GrabWidgetToPng(dialog, ScreenshotDir() + QStringLiteral("/Contrast-limits%1.png").arg(i));
    }
    return shot;
  });
}

TEST_F(ContrastBundleDialog, CancelStoresTheDialogStateOnly) { ExpectCancelStoresTheDialogStateOnly(3, 1001); }

TEST_F(ContrastBundleDialog, OkIsRepeatedSilentlyAndItsRecordReplays) {
  const DialogOk ok = ExpectOkRepeatedSilently([](QDialog* dialog) {
    Tabs(dialog)->setCurrentIndex(1);
    Slide(dialog, 1001, 30);
    Slide(dialog, 1002, -50);
    Press(dialog, "okButton");
  });
  ASSERT_TRUE(ok.recorded.has_value());
  ExpectRecordReplays(*ok.recorded, ok.viaDialog);
}

class ContrastQlhostDialog : public QlhostDialog {
protected:
  ContrastQlhostDialog() : QlhostDialog("Contrast") {}
};

TEST_F(ContrastQlhostDialog, CancelWritesNoOutput) { ExpectCancelWritesNoOutput(1001); }

TEST_F(ContrastQlhostDialog, RecordOfTheDialogRunReplaysToTheSameOutput) {
  ExpectRecordOfTheDialogRunReplays([](QDialog* dialog) {
    Tabs(dialog)->setCurrentIndex(1);
    Slide(dialog, 1005, -60);
    Press(dialog, "okButton");
  });
}

} // namespace
