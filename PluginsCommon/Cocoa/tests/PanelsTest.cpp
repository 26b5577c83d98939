// Settings files through the panels, the about box.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QtTest/QTest>

#include <filesystem>

#include <gtest/gtest.h>

#include "Platform/Toolkit/Panels.h"
#include "Platform/Toolkit/Screenshot.h"
#include "PluginsCommon/Cocoa/CAboutWindow.h"
#include "PluginsCommon/Cocoa/tests/DialogTestSupport.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

using fixture::FixtureController;

// Answers every sheet at once, as a user who picked `path` (or cancelled) would.
class ScriptedPanels : public Toolkit::PanelProvider {
public:
  ScriptedPanels() : mPrevious(Toolkit::SetPanelProvider(this)) {}
  ~ScriptedPanels() override { Toolkit::SetPanelProvider(mPrevious); }

  void BeginOpenSheet(QWidget*, Toolkit::PanelCompletion done) override { done(code, path); }
  void BeginSaveSheet(QWidget*, const QString& message, const QString& presetName,
                      Toolkit::PanelCompletion done) override {
    saveMessage = message;
    savePreset = presetName;
    done(code, path);
  }

  int code = Toolkit::kPanelOK;
  QString path;
  QString saveMessage, savePreset;

private:
  Toolkit::PanelProvider* mPrevious;
};

void ShowValues(FixtureController& c, int amount, int invert, int method, int angle) {
  c.setSliderAndText(fixture::kAmountSlider, amount);
  c.setControlValue(fixture::kInvertCheckBox, invert);
  c.setControlValue(fixture::kMethodPopUp, method);
  c.setSliderAndText(fixture::kAngleSlider, angle);
}

class PanelsTest : public DialogTest {};

TEST_F(PanelsTest, ASavedFileOpensBackIntoTheControls) {
  ScriptedPanels panels;
  panels.path = QString::fromStdString((temp / "fixture.settings").string());
  RunDialog([&](FixtureController& c) {
    ShowValues(c, 33, 1, 2, -60);
    c.saveSettingsFile(nullptr);
    EXPECT_EQ(panels.saveMessage, QStringLiteral("Save the settings file"));
    EXPECT_EQ(panels.savePreset, QStringLiteral("DialogFixtureSettings"));
    EXPECT_GT(QFile(panels.path).size(), 48);

    ShowValues(c, 5, 0, 0, 10);
    c.estimateCB()->setChecked(true);
    c.previewPopup()->setCurrentIndex(0);
    const int before = fixture::Log().transforms;
    c.openSettingsFile(nullptr);
    EXPECT_EQ(c.getControlValue(fixture::kAmountSlider), 33);
    EXPECT_EQ(c.getControlValue(fixture::kAmountField), 33);
    EXPECT_EQ(c.getControlValue(fixture::kInvertCheckBox), 1);
    EXPECT_EQ(c.getControlValue(fixture::kMethodPopUp), 2);
    EXPECT_EQ(c.getControlValue(fixture::kAngleSlider), -60);
    EXPECT_EQ(gParams->amount, 33);
    EXPECT_TRUE(c.estimateCB()->isChecked()) << "dialog state is not in the file";
    EXPECT_EQ(c.previewPopup()->currentIndex(), 0);
    EXPECT_EQ(fixture::Log().transforms, before + 1) << "one refresh";

    // Cancelled panels change nothing.
    panels.code = Toolkit::kPanelCancel;
    ShowValues(c, 6, 0, 0, 10);
    c.openSettingsFile(nullptr);
    EXPECT_EQ(c.getControlValue(fixture::kAmountSlider), 6);
    const qint64 saved = QFile(panels.path).size();
    c.saveSettingsFile(nullptr);
    EXPECT_EQ(QFile(panels.path).size(), saved);
    Click(c, "cancelButton");
  });
}

TEST_F(PanelsTest, SavingReplacesAFileButNeverAFolder) {
  ScriptedPanels panels;
  const std::filesystem::path file = temp / "old.settings";
  {
    QFile old(QString::fromStdString(file.string()));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(4096, 'x'));
  }
  const std::filesystem::path folder = temp / "folder";
  std::filesystem::create_directories(folder / "inside");
  RunDialog([&](FixtureController& c) {
    panels.path = QString::fromStdString(file.string());
    c.saveSettingsFile(nullptr);
    QFile written(panels.path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_LT(written.size(), 4096) << "nothing of the old file is left";
    EXPECT_TRUE(written.read(12) == "DLGFIXTRPRST");

    panels.path = QString::fromStdString(folder.string());
    c.saveSettingsFile(nullptr);
    Click(c, "cancelButton");
  });
  EXPECT_TRUE(std::filesystem::is_directory(folder / "inside"));
}

TEST_F(PanelsTest, TheAboutBoxShowsTheNamesAndClosesOnAClick) {
  QString text;
  bool shot = false;
  RunDialog([&](FixtureController& c) {
    QTimer::singleShot(50, [&] {
      CAboutWindow* about = c.aboutWindow();
      ASSERT_NE(about, nullptr);
      text = c.aboutLabel()->text();
      shot = Toolkit::GrabWidgetToPng(about, ScreenshotPath(QStringLiteral("About.png")));
      QTest::mouseClick(about, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    });
    c.about(nullptr); // returns when the box has closed
    EXPECT_EQ(c.aboutWindow(), nullptr);
    EXPECT_TRUE(c.window()->isVisible());
    Click(c, "cancelButton");
  });
  EXPECT_TRUE(text.startsWith(QStringLiteral("QL Dialog Fixture Plug-in 1.0\nQuorvel Landis\n"))) << text.toStdString();
  EXPECT_TRUE(shot);
}

struct Refusing : CAboutWindowDelegate {
  bool windowShouldClose(QWidget*) override {
    ++asked;
    return false;
  }
  int asked = 0;
};

TEST(AboutWindow, StaysOpenWithoutADelegateThatAgrees) {
  CAboutWindow window;
  window.show();
  QTest::mouseClick(&window, Qt::LeftButton);
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
  Refusing refusing;
  window.setDelegate(&refusing);
  QTest::mouseClick(&window, Qt::LeftButton);
  QTest::keyClick(&window, Qt::Key_A);
  EXPECT_EQ(refusing.asked, 2);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
}

} // namespace
