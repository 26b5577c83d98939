// Settings files through the panels, the about box.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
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
  // Installs itself for its own lifetime and keeps the provider it replaced, which the destructor
  // puts back; nested instances must therefore be destroyed in reverse order.
  ScriptedPanels() : mPrevious(Toolkit::SetPanelProvider(this)) {}
  ~ScriptedPanels() override { Toolkit::SetPanelProvider(mPrevious); }

  void BeginOpenSheet(QWidget*, const Toolkit::PanelFileType& type, Toolkit::PanelCompletion done) override {
    openType = type;
    // Calls the completion before returning, so a test can check the result on the line after
    // openSettingsFile or saveSettingsFile.
    done(code, path);
  }
  void BeginSaveSheet(QWidget*, const QString& message, const QString& presetName, const Toolkit::PanelFileType& type,
                      Toolkit::PanelCompletion done) override {
    saveMessage = message;
    savePreset = presetName;
    saveType = type;
    done(code, path);
  }

  // One code and one path answer both kinds of sheet; a test changes them between calls to play
  // another choice.
  int code = Toolkit::kPanelOK;
  QString path;
  QString saveMessage, savePreset;
  Toolkit::PanelFileType openType, saveType;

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
    EXPECT_EQ(panels.savePreset, QStringLiteral("DialogFixtureSettings.prst"));
    EXPECT_EQ(panels.saveType.suffix, QStringLiteral("prst"));
    EXPECT_GT(QFile(panels.path).size(), 48);

    // Moves every control away from the saved values, so that only the file can bring 33, 1, 2 and
    // -60 back.
    ShowValues(c, 5, 0, 0, 10);
    // Set after the save, so a file that carried dialog state could show itself by overwriting
    // them.
    c.estimateCB()->setChecked(true);
    c.previewPopup()->setCurrentIndex(0);
    // Opening the file changes several controls at once; the count taken here shows that this
    // costs one preview transform and not one per control.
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
    // Longer than a settings file, so writing over it without truncating would leave the size at
    // 4096 and fail the check below.
    old.write(QByteArray(4096, 'x'));
  }
  const std::filesystem::path folder = temp / "folder.prst"; // already named as a settings file
  // The inner folder makes it non-empty and serves as the witness at the end: it must survive a
  // save aimed at its parent.
  std::filesystem::create_directories(folder / "inside");
  RunDialog([&](FixtureController& c) {
    panels.path = QString::fromStdString(file.string());
    c.saveSettingsFile(nullptr);
    QFile written(panels.path);
    // A failed ASSERT returns from the script only. The dialog then stays open until the watchdog
    // in Run cancels it.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_LT(written.size(), 4096) << "nothing of the old file is left";
    EXPECT_TRUE(written.read(12) == "DLGFIXTRPRST");

    panels.path = QString::fromStdString(folder.string());
    c.saveSettingsFile(nullptr);
    Click(c, "cancelButton");
  });
  EXPECT_TRUE(std::filesystem::is_directory(folder / "inside"));
}

// A refused file leaves the dialog as it was and says, on the dialog, which file and why.
TEST_F(PanelsTest, AFileThatCannotBeReadIsNamedWithTheReason) {
  ScriptedPanels panels;
  const auto write = [&](const char* name, const QByteArray& bytes) {
    QFile file(QString::fromStdString((temp / name).string()));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  };
  const QString saved = QString::fromStdString((temp / "mine.prst").string());
  struct Case {
    QString path;
    const char* reason;
  } cases[] = {
      {write("action.json", R"({ "Amnt": {"type": "long", "value": 40}, "Invr": {"type": "bool", "value": true} })"),
       "it is not a settings file"},
      {write("short.prst", "DLGF"), "the file ends too soon"},
      {QString::fromStdString((temp / "gone.prst").string()), "no such file or directory"},
      {saved, "it holds another filter's settings"},
  };
  RunDialog([&](FixtureController& c) {
    panels.path = saved;
    c.saveSettingsFile(nullptr);
    QFile other(saved);
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    // ReadWrite does not truncate, and writing starts at offset 0, so only the first eight bytes,
    // DLGFIXTR, are replaced. The PRST after them and the values stay, which makes it a
    // well-formed file of another filter.
    other.write("OTHERPLG");
    other.close();
    ShowValues(c, 17, 0, 1, 10);
    for (const Case& t : cases) {
      panels.path = t.path;
      c.openSettingsFile(nullptr);
      // The alert is looked up as a child of the dialog and is still showing after
      // openSettingsFile has returned, so it does not block the script.
      auto* alert = c.window()->findChild<QMessageBox*>();
      ASSERT_NE(alert, nullptr) << t.reason;
      EXPECT_TRUE(alert->isVisible());
      EXPECT_TRUE(alert->text().contains(QFileInfo(t.path).fileName())) << alert->text().toStdString();
      EXPECT_TRUE(alert->text().contains(QString::fromLatin1(t.reason))) << alert->text().toStdString();
      EXPECT_EQ(c.getControlValue(fixture::kAmountSlider), 17) << t.reason;
      EXPECT_EQ(c.getControlValue(fixture::kMethodPopUp), 1) << t.reason;
      // Removed before the next case, or findChild could return this old alert with the previous
      // reason.
      delete alert;
    }
    Click(c, "cancelButton");
  });
}

TEST_F(PanelsTest, TheAboutBoxShowsTheNamesAndClosesOnAClick) {
  QString text;
  bool shot = false;
  RunDialog([&](FixtureController& c) {
    // Scheduled before about(), which blocks until the box closes: the timer fires inside that
    // wait, and its click is what lets the call return.
    QTimer::singleShot(50, [&] {
      CAboutWindow* about = c.aboutWindow();
      ASSERT_NE(about, nullptr);
      // Copied while the box is open, because the window is gone by the time the text is checked.
      // The screenshot also has to come before the click.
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
    // Counts the requests, so the test can tell a window that asked and was refused from one that
    // never asked.
    ++asked;
    return false;
  }
  int asked = 0;
};

TEST(AboutWindow, StaysOpenWithoutADelegateThatAgrees) {
  CAboutWindow window;
  window.show();
  // With no delegate set, neither a click nor Escape may close the window.
  QTest::mouseClick(&window, Qt::LeftButton);
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
  Refusing refusing;
  window.setDelegate(&refusing);
  QTest::mouseClick(&window, Qt::LeftButton);
  QTest::keyClick(&window, Qt::Key_A);
  // One request for the click and one for the key; a plain letter counts as much as Escape would.
  EXPECT_EQ(refusing.asked, 2);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
}

} // namespace
