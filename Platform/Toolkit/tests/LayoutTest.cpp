/*
 * Loads layout files and checks what comes out: the widgets, the calls their owner receives and
 * the errors reported. The first group uses the shared fixture, whose owner appends each call to a
 * list, so comparing the whole list also catches surplus calls. User input is simulated with
 * QTest, and the program's own changes go through setters, because most controls must report the
 * first and keep silent about the second. The second group writes its own small layouts or loads
 * the fixture without an owner.
 */
#include "FixtureLayout.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace {

using Toolkit::FindOutlet;
using Toolkit::LayoutOwner;
using Toolkit::LoadLayout;
using Toolkit::ViewWithTag;

TEST_F(FixtureLayoutTest, BuildsRegisteredClassesConnectedAndAwake) {
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(loadFailures.Failures().empty()) << loadFailures.Failures().front().Text().toStdString();
  auto* view = Outlet<TestView>("proxyView");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->awakeCalls, 1);
  EXPECT_EQ(ViewWithTag(window.get(), 10000), view);
  EXPECT_NE(Outlet<TestSwatch>("swatch"), nullptr);
  // The search includes the root itself, not just what lies below it.
  EXPECT_EQ(FindOutlet<QWidget>(window.get(), "window"), window.get());
  EXPECT_EQ(FindOutlet<QSlider>(window.get(), "noSuchOutlet"), nullptr);
  // Neither loading nor showing the window may count as a user change.
  EXPECT_TRUE(calls.empty());
}

TEST_F(FixtureLayoutTest, SliderSendsItsActionForUserChangesOnly) {
  auto* slider = Outlet<QSlider>("amountSlider");
  slider->setValue(40);
  EXPECT_TRUE(calls.empty());
  // One step to the right takes 40 to 41 and is the only change here made by the user.
  QTest::keyClick(slider, Qt::Key_Right);
  EXPECT_EQ(slider->value(), 41);
  EXPECT_EQ(calls, (std::vector<OwnerCall>{{"controlChanged:", slider}}));
  calls.clear();
  slider->setValue(0);
  QTest::keyClick(slider, Qt::Key_Left); // already at the minimum: no change, no action
  slider->setValue(5);
  EXPECT_TRUE(calls.empty());
}

TEST_F(FixtureLayoutTest, FieldTellsItsDelegateEveryKeystrokeAndSendsItsActionOnReturn) {
  auto* field = Outlet<QLineEdit>("amountField");
  QTest::keyClicks(field, "37");
  // One call for each key typed, and no action until Return.
  EXPECT_EQ(calls, (std::vector<OwnerCall>{{"textDidChange", field}, {"textDidChange", field}}));
  calls.clear();
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(calls, (std::vector<OwnerCall>{{"controlChanged:", field}}));
  calls.clear();
  field->setText("12"); // the program's own change is no keystroke
  EXPECT_TRUE(calls.empty());
}

TEST_F(FixtureLayoutTest, PopUpSendsItsActionWhenTheUserPicksAnItem) {
  auto* popup = Outlet<QComboBox>("previewPopup");
  popup->setCurrentIndex(2);
  EXPECT_TRUE(calls.empty());
  // Up moves from item 2 to item 1; the setter above it stayed silent.
  QTest::keyClick(popup, Qt::Key_Up);
  EXPECT_EQ(popup->currentIndex(), 1);
  EXPECT_EQ(calls, (std::vector<OwnerCall>{{"controlChanged:", popup}}));
}

TEST_F(FixtureLayoutTest, ButtonGroupIsTheSenderOfItsButtonsClicks) {
  auto* modeB = Outlet<QRadioButton>("modeB");
  auto* group = window->findChild<QButtonGroup*>("modeGroup");
  ASSERT_NE(group, nullptr);
  QTest::mouseClick(modeB, Qt::LeftButton, {}, QPoint(6, modeB->height() / 2)); // on the indicator
  EXPECT_TRUE(modeB->isChecked());
  // The click lands on modeB, yet the one recorded sender is the group, so a controller handles
  // the set of buttons as a single control.
  EXPECT_EQ(calls, (std::vector<OwnerCall>{{"radioButtonChanged:", group}}));
}

TEST_F(FixtureLayoutTest, PushButtonSendsItsAction) {
  auto* ok = Outlet<QPushButton>("okButton");
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(calls, (std::vector<OwnerCall>{{"ok:", ok}}));
}

TEST_F(FixtureLayoutTest, TabWidgetTellsItsDelegateOfEverySelection) {
  auto* tabs = Outlet<QTabWidget>("tabView");
  // Unlike the slider and the pop-up, a tab widget reports selections made by the program too,
  // each with its new index.
  tabs->setCurrentIndex(1);
  tabs->setCurrentIndex(0);
  EXPECT_EQ(calls, (std::vector<OwnerCall>{{"tabDidSelect", tabs, 1}, {"tabDidSelect", tabs, 0}}));
}

TEST_F(FixtureLayoutTest, CustomWidgetThatTakesItsActionSendsItItself) {
  auto* swatch = Outlet<TestSwatch>("swatch");
  // TestSwatch answers true from TakeAction and keeps the action, so the loader must not connect
  // the click as well; otherwise one use would send it twice.
  QTest::mouseClick(swatch, Qt::LeftButton);
  EXPECT_TRUE(calls.empty());
  swatch->SendAction();
  EXPECT_EQ(calls, (std::vector<OwnerCall>{{"controlChanged:", swatch}}));
}

class LayoutFileTest : public ::testing::Test {
 protected:
  // Answers the folder, since LoadLayout takes folder and name separately. The file is closed on
  // return, so its text is on disk before a test loads it.
  QString Write(const QString& name, const QByteArray& text) {
    QFile file(QDir(dir.path()).filePath(name + ".ui"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return dir.path();
  }
  QTemporaryDir dir;
};

TEST_F(LayoutFileTest, MissingOrDamagedLayoutGivesNull) {
  // The text breaks off inside a tag, so it is not well-formed XML.
  Write("Damaged", "<ui version=\"4.0\"><widget class=\"QDialog\" name=\"w\"><property");
  EXPECT_EQ(LoadLayout(dir.path(), "Missing", {}), nullptr);
  EXPECT_EQ(LoadLayout(dir.path(), "", {}), nullptr);
  EXPECT_EQ(LoadLayout(dir.path(), "Damaged", {}), nullptr);
}

TEST_F(LayoutFileTest, LoadingLeavesTheHostsPluginsAlone) {
  // Taken before loading, as the comparison below needs the state the host had set up.
  const QStringList libraryPaths = QCoreApplication::libraryPaths();
  std::unique_ptr<QWidget> root(LoadLayout(TOOLKIT_TEST_RESOURCES, "Fixture", {}));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(QCoreApplication::libraryPaths(), libraryPaths);
  // Linux lists here every file mapped into the process, so a loaded plug-in library would show by
  // its path. One left loaded by an earlier test would show as well.
  QFile maps("/proc/self/maps");
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  EXPECT_FALSE(maps.readAll().contains("plugins/designer/")) << "a Designer plug-in was loaded";
}

TEST_F(LayoutFileTest, LayoutErrorsAreReportedAndLoadingGoesOn) {
  // Holds four separate faults: a class nobody registered, an action the owner lacks, a known
  // action on a label, which cannot send one, and a delegate request the owner has no handler for.
  Write("Faulty", R"(<ui version="4.0"><widget class="QDialog" name="w"><layout class="QVBoxLayout">
    <item><widget class="CNeverRegistered" name="mystery"/></item>
    <item><widget class="QPushButton" name="button">
      <property name="action" stdset="0"><string>noSuchAction:</string></property></widget></item>
    <item><widget class="QLabel" name="label">
      <property name="action" stdset="0"><string>controlChanged:</string></property></widget></item>
    <item><widget class="QLineEdit" name="field">
      <property name="delegate" stdset="0"><bool>true</bool></property></widget></item>
    </layout></widget>
    <customwidgets><customwidget><class>CNeverRegistered</class><extends>QWidget</extends></customwidget></customwidgets>
    </ui>)");
  // Knows "controlChanged:" so that the label is reported for its kind and not for a missing
  // action. textDidChange stays unset, which causes the field's report.
  LayoutOwner owner;
  owner.actions["controlChanged:"] = [](QObject*) {};
  // Has to be in place before the load, since the failures are raised during it.
  Toolkit::AssertionCapture failures;
  std::unique_ptr<QWidget> root(LoadLayout(dir.path(), "Faulty", owner));
  ASSERT_NE(root, nullptr);
  // The button is built although its action could not be connected.
  EXPECT_NE(root->findChild<QPushButton*>("button"), nullptr);
  std::vector<std::string> texts;
  for (const auto& failure : failures.Failures()) texts.push_back(failure.description.toStdString());
  // The reports may come in any order, but there must be exactly these four; an extra one fails
  // the test.
  EXPECT_THAT(texts, ::testing::UnorderedElementsAre(
                         ::testing::HasSubstr("no class CNeverRegistered"),
                         ::testing::HasSubstr("no action noSuchAction: for button"),
                         ::testing::HasSubstr("label (QLabel) sends no action"),
                         ::testing::HasSubstr("no delegate call for field")));
}

} // namespace
