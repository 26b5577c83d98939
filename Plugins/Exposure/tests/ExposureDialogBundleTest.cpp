// The Exposure dialog as a user meets it: the bundle loaded by the host, the dialog opened on a
// sample photo, then OK or Cancel; what the run stores and records is replayed afterwards.
#include <QLineEdit>
#include <QSlider>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "Platform/Toolkit/Tags.h"
#include "Plugins/TestKit/DialogRun.h"

namespace {

using namespace testkit;

constexpr int kExposurePage = 1;

// Types stops into the exposure field, one keystroke at a time.
void TypeStops(QDialog* dialog, const char* stops) {
  auto* field = qobject_cast<QLineEdit*>(Toolkit::ViewWithTag(dialog, 2001));
  ASSERT_NE(field, nullptr);
  field->selectAll();
  QTest::keyClicks(field, QString::fromLatin1(stops));
}

class ExposureBundleDialog : public BundleDialog {
protected:
  ExposureBundleDialog() : BundleDialog("Exposure") {}
};

TEST_F(ExposureBundleDialog, OkIsRepeatedSilentlyAndItsRecordReplays) {
  const DialogOk ok = ExpectOkRepeatedSilently([](QDialog* dialog) {
    Tabs(dialog)->setCurrentIndex(kExposurePage);
    TypeStops(dialog, "0.65");
    EXPECT_EQ(qobject_cast<QSlider*>(Toolkit::ViewWithTag(dialog, 1001))->value(), 65);
    EXPECT_EQ(qobject_cast<QLineEdit*>(Toolkit::ViewWithTag(dialog, 2001))->text(), QStringLiteral("0.65"))
        << "the field is not rewritten while typed into";
    Slide(dialog, 1203, -50);
    Press(dialog, "okButton");
  });
  ASSERT_TRUE(ok.recorded.has_value());
  const qlhost::DescriptorItem* exposure = ok.recorded->Find(MakeFourCC("ExSt"));
  ASSERT_NE(exposure, nullptr);
  EXPECT_EQ(exposure->integer, 65) << "the exposure travels as stops x 100";
  ExpectRecordReplays(*ok.recorded, ok.viaDialog);
}

} // namespace
