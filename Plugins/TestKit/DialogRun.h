// A filter's dialog driven as a user meets it: the bundle loaded by the host library or the qlhost
// command run in-process, the dialog found once it is up, buttons pressed and sliders moved; and
// the checks every dialog makes (Cancel keeps only the dialog state, OK is repeated silently, the
// record replays).
#pragma once

#include <QDialog>
#include <QString>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Host/Descriptor.h"
#include "Host/Document.h"
#include "Host/PluginSession.h"
#include "Host/tests/support/TempDir.h"

namespace testkit {

using DialogAct = std::function<void(QDialog*)>;

extern const std::filesystem::path kDialogPhoto;

QDialog* OpenDialog();
void Press(QDialog* dialog, const char* name);
// Moves a slider as the user does: its action follows.
void Slide(QDialog* dialog, int tag, int from);
QTabWidget* Tabs(QDialog* dialog);
QString ScreenshotDir();

// Calls `act` on the dialog once it is up; `act` must end it.
class DialogDriver {
public:
  explicit DialogDriver(DialogAct act);
  bool acted() const { return mActed; }

private:
  DialogAct mAct;
  bool mActed = false;
  QTimer mPoll;
  QTimer mWatchdog;
};

struct DialogOk {
  qlhost::Document viaDialog;
  std::optional<qlhost::Descriptor> recorded;
};

class BundleDialog : public ::testing::Test {
protected:
  explicit BundleDialog(std::string plugin);
  static void SetUpTestSuite();
  void SetUp() override;

  int16_t Run(qlhost::Document& doc, const DialogAct& act);
  // The qlhost command itself, in this process so that the test can drive the dialog it opens.
  int Qlhost(const std::vector<std::string>& args, const DialogAct& act = {});

  // Grabs the dialog and each page of its tab view, after checking its layout; then cancels.
  void ExpectTidyDialog(const std::function<bool(QDialog*)>& morePages = {});
  // Cancel after turning to `page` and moving `tag` keeps the page, not the value. A page of -1: a
  // dialog without tabs, whose preview popup keeps its choice instead.
  void ExpectCancelStoresTheDialogStateOnly(int page, int tag);
  // OK through `act` changes the photo; the silent repeat gives the same image.
  DialogOk ExpectOkRepeatedSilently(const DialogAct& act);
  void ExpectRecordReplays(const qlhost::Descriptor& recorded, const qlhost::Document& viaDialog);

  // The qlhost arguments that fix the layout and seed to the runs' own, for a filter that draws at
  // any settings; none otherwise.
  std::vector<std::string> LayoutArgs() const;

  // For a filter that works on a layer's transparency: the photo, in process and as the qlhost
  // command reads it, gets an opaque transparency plane.
  void UseLayeredPhoto();

  const std::string plugin;
  qlhost::testing::TempDir temp;
  qlhost::RunOptions options;
  qlhost::Document photo;
  std::filesystem::path photoFile = kDialogPhoto; // `photo` as a file
  std::unique_ptr<qlhost::PluginSession> session;
  // Set before SetUp: every run on one thread at this seed, in process and through qlhost.
  std::optional<uint32_t> fixedSeed;
};

// The qlhost command with a state folder of the test's own.
class QlhostDialog : public BundleDialog {
protected:
  using BundleDialog::BundleDialog;
  void SetUp() override;

  void ExpectCancelWritesNoOutput(int tag);
  // OK through `act` with --record; the record replays to the same output without last-used values.
  void ExpectRecordOfTheDialogRunReplays(const DialogAct& act);

  const std::string out = (temp / "out.png").string();
  const std::string record = (temp / "record.json").string();
};

} // namespace testkit
