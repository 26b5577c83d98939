// The dialog frame: a plug-in's controls layout loaded into it as one dialog, or a clear failure;
// and the layout check that sliders line up across tab pages.
#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/BundleResources.h"
#include "PluginsCommon/Cocoa/CColorSwatch.h"
#include "PluginsCommon/Cocoa/PGUIControllerC.h"
#include "PluginsCommon/Cocoa/tests/DialogLayoutCheck.h"

namespace {

class FrameTest : public ::testing::Test {
protected:
  // The layouts name these two classes as text, so their factories have to be registered before a
  // test loads one; once per suite is enough.
  static void SetUpTestSuite() {
    ASSERT_NE(Toolkit::EnsureApplication(), nullptr);
    Toolkit::RegisterCustomWidget(QStringLiteral("CProxyView"), [](QWidget* parent) { return new CProxyView(parent); });
    Toolkit::RegisterCustomWidget(QStringLiteral("CColorSwatch"), [](QWidget* parent) { return new CColorSwatch(parent); });
  }

  FrameTest() {
    for (const char* name : {"ok:", "cancel:", "about:", "openSettingsFile:", "saveSettingsFile:", "controlChanged:",
                             "doMagnification:", "doUseGraduatedEffect:"}) {
      // `name` is captured by value: it points to a string literal, which outlives the loop,
      // whereas a reference to the loop variable would dangle. Each action only records itself and
      // its sender, in order of arrival.
      owner.actions[QString::fromLatin1(name)] = [this, name](QObject* sender) { calls.push_back({name, sender}); };
    }
    owner.textDidChange = [](QLineEdit*) {};
    owner.tabDidSelect = [](QTabWidget*, int) {};
  }

  // A resources folder holding the frame and one layout `name` with the given root widget.
  QString FolderWith(const char* name, const char* rootClass, const char* rootName) {
    // The real frame goes beside the odd layout, so a refusal comes from the layout and not from a
    // missing frame. QFile::copy does not overwrite: on a second call in the same test it fails
    // and the first copy stays in use.
    QFile::copy(QDir(PluginResourcesPath()).filePath(QStringLiteral("DialogFrame.ui")), dir.filePath(QStringLiteral("DialogFrame.ui")));
    QFile file(dir.filePath(QString::fromLatin1(name) + QStringLiteral(".ui")));
    // WriteOnly truncates, so a later call with the same name replaces the earlier layout. The
    // file is flushed and closed when `file` goes out of scope, before the caller loads it.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<ui version=\"4.0\"><widget class=\"%1\" name=\"%2\">"
                              "<property name=\"windowTitle\"><string>Odd</string></property></widget></ui>")
                   .arg(QString::fromLatin1(rootClass), QString::fromLatin1(rootName))
                   .toUtf8());
    return dir.path();
  }

  struct Call {
    std::string action;
    QObject* sender;
    // Compares the sender by pointer, so an expected call matches only if that very widget sent
    // it.
    bool operator==(const Call&) const = default;
  };
  Toolkit::LayoutOwner owner;
  std::vector<Call> calls;
  QTemporaryDir dir;
};

TEST_F(FrameTest, PutsTheControlsInTheFrameAsOneConnectedDialog) {
  std::unique_ptr<QWidget> root(LoadFramedLayout(PluginResourcesPath(), QStringLiteral("DialogFixture"), owner));
  auto* dialog = qobject_cast<QDialog*>(root.get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->objectName(), QStringLiteral("window"));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Dialog Fixture"));

  // The stand-in is gone: the one "controls" is the plug-in's, with its tab view, beside the preview.
  const auto controls = dialog->findChildren<QWidget*>(QStringLiteral("controls"));
  ASSERT_EQ(controls.size(), 1);
  EXPECT_NE(controls[0]->findChild<QTabWidget*>(QStringLiteral("tabView1")), nullptr);
  EXPECT_EQ(controls[0]->parentWidget(), dialog);
  dialog->resize(900, 560);
  // Showing the dialog activates its layout; before that the positions compared below would not be
  // settled.
  dialog->show();
  auto* preview = Toolkit::ViewWithTag<QWidget>(dialog, kProxyViewTag);
  ASSERT_NE(preview, nullptr);
  EXPECT_LT(preview->mapTo(dialog, QPoint()).x(), controls[0]->mapTo(dialog, QPoint()).x());

  // Both layouts send their actions to the owner.
  auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("okButton"));
  auto* amount = Toolkit::ViewWithTag<QSlider>(dialog, 1001);
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(amount, nullptr);
  QTest::mouseClick(ok, Qt::LeftButton);
  // The Right key moves the slider by one step wherever its handle is drawn, so the test needs no
  // pixel position. OK and the slider are found in the one dialog, and `calls` must hold exactly
  // these two actions in this order.
  QTest::keyClick(amount, Qt::Key_Right);
  EXPECT_EQ(calls, (std::vector<Call>{{"ok:", ok}, {"controlChanged:", amount}}));
}

TEST_F(FrameTest, RefusesALayoutThatDoesNotFitTheFrame) {
  struct Case {
    const char* what;
    const char* rootClass;
    const char* rootName;
  };
  const Case cases[] = {
      {"a whole dialog of its own", "QDialog", "controls"},
      {"a root named other than the frame's stand-in", "QWidget", "panel"},
      {"a root named like a widget of the frame", "QWidget", "proxyView"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case rewrites Odd.ui in the same folder, so only the root's class and name differ from
    // one case to the next.
    const QString folder = FolderWith("Odd", c.rootClass, c.rootName);
    // Created inside the loop so that the count of one failure below belongs to this case alone.
    Toolkit::AssertionCapture capture;
    EXPECT_EQ(LoadFramedLayout(folder, QStringLiteral("Odd"), owner), nullptr);
    ASSERT_EQ(capture.Failures().size(), 1u);
    EXPECT_TRUE(capture.Failures()[0].description.contains(QStringLiteral("Odd"))) << capture.Failures()[0].Text().toStdString();
  }
}

TEST_F(FrameTest, AnswersNothingWithoutTheLayoutOrTheFrame) {
  EXPECT_EQ(LoadFramedLayout(PluginResourcesPath(), QStringLiteral("NoSuchLayout"), owner), nullptr);
  QFile::copy(QDir(PluginResourcesPath()).filePath(QStringLiteral("DialogFixture.ui")), dir.filePath(QStringLiteral("DialogFixture.ui")));
  // Starts after the first load above, so whatever that one reported is not counted here.
  Toolkit::AssertionCapture capture;
  EXPECT_EQ(LoadFramedLayout(dir.path(), QStringLiteral("DialogFixture"), owner), nullptr) << "no frame beside it";
  // (The swatches complain too, outside a host's run.)
  EXPECT_EQ(std::count_if(capture.Failures().begin(), capture.Failures().end(),
                          [](const Toolkit::AssertionFailure& f) { return f.method == QStringLiteral("LoadFramedLayout"); }),
            1);
}

} // namespace

namespace {

// Two tab pages of one slider each (label, slider, field tagged 1000 above), the second page's
// label column `labelWidth` wide.
std::unique_ptr<QDialog> TwoPages(int labelWidth) {
  // The dialog owns everything made below: addTab and addWidget give the raw pointers a parent, so
  // releasing the returned pointer frees the whole tree.
  auto dialog = std::make_unique<QDialog>();
  auto* tabs = new QTabWidget(dialog.get());
  for (int page = 0; page < 2; ++page) {
    auto* w = new QWidget;
    auto* grid = new QGridLayout(w);
    auto* label = new QLabel(QStringLiteral("Amount"));
    // The label column decides where the slider starts. With 100 on both pages the sliders line
    // up; with 140 the second one starts further right.
    label->setMinimumWidth(page == 0 ? 100 : labelWidth);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("slider%1").arg(page));
    // Tags pair up as 1001 with 2001 and 1002 with 2002, the offset of 1000 by which the check
    // finds a slider's field.
    slider->setProperty("tag", 1001 + page);
    auto* field = new QLineEdit;
    field->setProperty("tag", 2001 + page);
    // With one fixed width the fields sit at the same right-hand place on both pages, so a wider
    // label shifts only the slider's start.
    field->setFixedWidth(52);
    grid->addWidget(label, 0, 0);
    grid->addWidget(slider, 0, 1);
    grid->addWidget(field, 0, 2);
    tabs->addTab(w, QStringLiteral("Page"));
  }
  (new QVBoxLayout(dialog.get()))->addWidget(tabs);
  dialog->resize(500, 200);
  dialog->show();
  return dialog;
}

TEST(SliderColumns, SlidersOnAnyTabPageLineUp) {
  ASSERT_NE(Toolkit::EnsureApplication(), nullptr);
  // The temporary dialog lives until the end of the full expression, long enough for the check to
  // walk its pages.
  EXPECT_EQ(SliderColumnViolations(TwoPages(100).get()), std::vector<std::string>{});
  // The check collects slider0 twice, once from the page shown at first and once on its walk
  // through the pages, then slider1. Both pairs with slider1 break the rule with the same text,
  // which is reported once.
  EXPECT_EQ(SliderColumnViolations(TwoPages(140).get()), std::vector<std::string>{"slider0 and slider1 not lined up"});
}

} // namespace
