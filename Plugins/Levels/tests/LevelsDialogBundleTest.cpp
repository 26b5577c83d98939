// The Levels dialog as a user meets it: the bundle loaded by the host, the dialog opened on a sample
// photo, then OK or Cancel; what the run stores is repeated afterwards.
#include <QComboBox>
#include <QSlider>

#include <gtest/gtest.h>

#include "Platform/Toolkit/Tags.h"
#include "Plugins/TestKit/DialogRun.h"

namespace {

using namespace testkit;

int SliderValue(QDialog* dialog, int tag) {
  auto* slider = qobject_cast<QSlider*>(Toolkit::ViewWithTag(dialog, tag));
  return slider ? slider->value() : -1;
}

class LevelsBundleDialog : public BundleDialog {
protected:
  LevelsBundleDialog() : BundleDialog("Levels") {}
};

TEST_F(LevelsBundleDialog, ShowsATidyDialogOnThePhoto) { ExpectTidyDialog(); }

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
  ExpectOkRepeatedSilently([](QDialog* dialog) {
    Slide(dialog, 1001, 30);
    Slide(dialog, 1006, 100);
    Slide(dialog, 1011, 20);
    Press(dialog, "okButton");
  });
}

} // namespace
