/*
 * Tests the open and save panel calls from two sides. An injected provider that answers at once
 * shows what the calls hand to a provider and what they pass back to the completion. The fixture
 * further down drives the real file dialogs, which it finds as children of its window and accepts
 * or rejects by hand. The provider is shared by the whole program, so a test that installs its own
 * must take it out again before it ends.
 */
#include "Platform/Toolkit/Panels.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Toolkit::BeginOpenPanelSheet;
using Toolkit::BeginSavePanelSheet;
using Toolkit::kPanelCancel;
using Toolkit::kPanelOK;

struct Answer {
  int code;
  QString path;
  // Comparing code and path together lets a test check a whole answer, or a whole list of them, in
  // one expectation.
  bool operator==(const Answer&) const = default;
};

// Answers every panel at once, as a test wants.
class AnsweringPanels : public Toolkit::PanelProvider {
 public:
  void BeginOpenSheet(QWidget* window, const Toolkit::PanelFileType&, Toolkit::PanelCompletion done) override {
    openWindow = window;
    // The completion runs before this method returns, so a test sets answer first and can read the
    // result straight after the call.
    done(answer.code, answer.path);
  }
  void BeginSaveSheet(QWidget* window, const QString& message, const QString& presetName,
                      const Toolkit::PanelFileType&, Toolkit::PanelCompletion done) override {
    saveWindow = window;
    saveMessage = message;
    savePresetName = presetName;
    done(answer.code, answer.path);
  }
  Answer answer{kPanelCancel, {}};
  QWidget* openWindow = nullptr;
  QWidget* saveWindow = nullptr;
  QString saveMessage, savePresetName;
};

TEST(PanelsTest, InjectedProviderAnswersTheSheets) {
  AnsweringPanels panels;
  // The call hands back the provider it replaces; it is kept to check at the end that the same one
  // returns.
  Toolkit::PanelProvider* fileDialogs = Toolkit::SetPanelProvider(&panels);
  QDialog window;
  std::optional<Answer> opened, saved;
  panels.answer = {kPanelOK, "/tmp/settings.qls"};
  BeginOpenPanelSheet(&window, {}, [&](int code, const QString& path) { opened = Answer{code, path}; });
  panels.answer = {kPanelCancel, {}};
  BeginSavePanelSheet(&window, "Save the settings file", "Untitled.qls", {},
                      [&](int code, const QString& path) { saved = Answer{code, path}; });
  EXPECT_EQ(opened, (Answer{kPanelOK, "/tmp/settings.qls"}));
  EXPECT_EQ(saved, (Answer{kPanelCancel, {}}));
  EXPECT_EQ(panels.openWindow, &window);
  EXPECT_EQ(panels.saveWindow, &window);
  EXPECT_EQ(panels.saveMessage, "Save the settings file");
  EXPECT_EQ(panels.savePresetName, "Untitled.qls");
  // panels is a local, so it must be uninstalled before it goes out of scope. Passing null brings
  // back the initial provider, as the next call shows by returning it.
  EXPECT_EQ(Toolkit::SetPanelProvider(nullptr), &panels);
  EXPECT_EQ(Toolkit::SetPanelProvider(nullptr), fileDialogs);
}

// The file dialogs themselves, driven as a user would.
class FileDialogPanelsTest : public ::testing::Test {
 protected:
  // The open dialog accepts existing files only, so one is created first; the file is closed when
  // this function ends.
  void SetUp() override {
    QFile file(existing());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    window.show();
  }
  QString existing() const { return QDir(dir.path()).filePath("settings.qls"); }
  // Null when the window has no panel. With two panels alive it could return the older one, so a
  // closed panel must really be deleted before the next is looked up.
  QFileDialog* Sheet() { return window.findChild<QFileDialog*>(); }
  // The OK button's slot; QFileDialog keeps its override protected.
  static void Accept(QDialog* sheet) { sheet->accept(); }
  // Answers are appended, not overwritten, so a completion called twice would show up as a second
  // entry.
  Toolkit::PanelCompletion Record() {
    return [this](int code, const QString& path) { answers.push_back({code, path}); };
  }

  QTemporaryDir dir;
  QDialog window;
  std::vector<Answer> answers;
};

TEST_F(FileDialogPanelsTest, OpenSheetIsWindowModalForOneExistingFile) {
  BeginOpenPanelSheet(&window, {}, Record());
  QFileDialog* sheet = Sheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  EXPECT_EQ(sheet->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(sheet->acceptMode(), QFileDialog::AcceptOpen);
  sheet->setDirectory(dir.path());
  sheet->selectFile(dir.path()); // a folder is opened for browsing, never chosen
  Accept(sheet);
  // Accepting a folder gives no answer and leaves the panel in use, so the same sheet can go on to
  // pick the file.
  EXPECT_TRUE(answers.empty());
  sheet->selectFile(existing());
  Accept(sheet);
  EXPECT_EQ(answers, (std::vector<Answer>{{kPanelOK, existing()}}));
}

TEST_F(FileDialogPanelsTest, SaveSheetShowsTheMessageAndPresetNameAndCancels) {
  BeginSavePanelSheet(&window, "Save the settings file", "Preset.qls", {}, Record());
  QFileDialog* sheet = Sheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  EXPECT_EQ(sheet->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(sheet->windowTitle(), "Save the settings file");
  ASSERT_FALSE(sheet->selectedFiles().isEmpty());
  EXPECT_TRUE(sheet->selectedFiles().front().endsWith("/Preset.qls"));
  sheet->reject();
  EXPECT_EQ(answers, (std::vector<Answer>{{kPanelCancel, {}}}));
  // Closing the panel only schedules its deletion, and no event loop runs here, so the deferred
  // delete has to be sent by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Sheet(), nullptr);
}

// A typed panel offers that type first and saves under its suffix, however the name was given.
TEST_F(FileDialogPanelsTest, TypedPanelsFilterOnTheSuffixAndSaveAddsIt) {
  const Toolkit::PanelFileType type{"Settings files", "qls"};
  BeginOpenPanelSheet(&window, type, Record());
  QFileDialog* open = Sheet();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->nameFilters(), (QStringList{"Settings files (*.qls)", "All Files (*)"}));
  open->reject();
  // Without this the open panel could still be a child of the window, and the next Sheet() might
  // find it instead of the save panel.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  BeginSavePanelSheet(&window, "Save the settings file", "Preset", type, Record());
  QFileDialog* save = Sheet();
  ASSERT_NE(save, nullptr);
  // Unlike the open panel, the save panel offers no entry for all files.
  EXPECT_EQ(save->nameFilters(), (QStringList{"Settings files (*.qls)"}));
  EXPECT_EQ(save->defaultSuffix(), "qls");
  EXPECT_TRUE(save->selectedFiles().value(0).endsWith("/Preset.qls")) << save->selectedFiles().value(0).toStdString();
  save->reject();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // This provider returns paths untouched, so a suffix seen below was added by BeginSavePanelSheet
  // itself: to the preset name before the provider is called, and to the chosen path afterwards. A
  // path that already has a suffix is kept, even a different one: /tmp/mine.txt stays as it is.
  AnsweringPanels panels;
  Toolkit::SetPanelProvider(&panels);
  struct Case {
    QString chosen, saved;
  } cases[] = {{"/tmp/mine", "/tmp/mine.qls"}, {"/tmp/mine.qls", "/tmp/mine.qls"}, {"/tmp/mine.txt", "/tmp/mine.txt"}};
  for (const Case& c : cases) {
    panels.answer = {kPanelOK, c.chosen};
    answers.clear();
    BeginSavePanelSheet(&window, "Save the settings file", "Preset", type, Record());
    EXPECT_EQ(panels.savePresetName, "Preset.qls");
    EXPECT_EQ(answers, (std::vector<Answer>{{kPanelOK, c.saved}})) << c.chosen.toStdString();
  }
  Toolkit::SetPanelProvider(nullptr);
}

} // namespace
