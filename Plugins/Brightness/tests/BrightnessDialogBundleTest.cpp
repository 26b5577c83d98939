// The Brightness dialog as a user meets it: the bundle loaded by the host, the dialog opened on a
// sample photo, then OK or Cancel; what the run stores and records is replayed afterwards.
#include <gtest/gtest.h>

#include "Plugins/TestKit/DialogRun.h"

namespace {

using namespace testkit;

class BrightnessBundleDialog : public BundleDialog {
protected:
  BrightnessBundleDialog() : BundleDialog("Brightness") {}
};

TEST_F(BrightnessBundleDialog, ShowsATidyDialogOnThePhoto) { ExpectTidyDialog(); }

TEST_F(BrightnessBundleDialog, CancelStoresTheDialogStateOnly) { ExpectCancelStoresTheDialogStateOnly(3, 1001); }

TEST_F(BrightnessBundleDialog, OkIsRepeatedSilentlyAndItsRecordReplays) {
  const DialogOk ok = ExpectOkRepeatedSilently([](QDialog* dialog) {
    Tabs(dialog)->setCurrentIndex(1);
    Slide(dialog, 1001, 30);
    Slide(dialog, 1201, -50);
    Press(dialog, "okButton");
  });
  ASSERT_TRUE(ok.recorded.has_value());
  ExpectRecordReplays(*ok.recorded, ok.viaDialog);
}

class BrightnessQlhostDialog : public QlhostDialog {
protected:
  BrightnessQlhostDialog() : QlhostDialog("Brightness") {}
};

TEST_F(BrightnessQlhostDialog, CancelWritesNoOutput) { ExpectCancelWritesNoOutput(1001); }

TEST_F(BrightnessQlhostDialog, RecordOfTheDialogRunReplaysToTheSameOutput) {
  ExpectRecordOfTheDialogRunReplays([](QDialog* dialog) {
    Tabs(dialog)->setCurrentIndex(1);
    Slide(dialog, 1002, -60);
    Press(dialog, "okButton");
  });
}

} // namespace
