/*
 * Drives a plug-in's modal dialog from a test script. Run arms a poll timer and a watchdog, then
 * blocks in the session's Apply; the timers fire inside the dialog's loop, the poll to run the
 * script once the window is up and idle, the watchdog to cancel a dialog left open. SetUp first
 * clears the log and row delay that the fixture shares between tests, then builds the session that
 * TearDown releases.
 */
#include "PluginsCommon/Cocoa/tests/DialogTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/EventLoop.h"
#include "PluginsCommon/PluginEntry.h"

namespace {

class DialogTestApp : public ::testing::Environment {
public:
  void SetUp() override { ASSERT_NE(Toolkit::EnsureApplication(), nullptr); }
};

::testing::Environment* const kDialogTestApp = ::testing::AddGlobalTestEnvironment(new DialogTestApp);

constexpr int kPollMs = 10;
constexpr int kWatchdogMs = 20000;

} // namespace

qlhost::Document PatternDocument(int16_t imageMode, int32_t width, int32_t height) {
  qlhost::Document doc = qlhost::MakeDocument(imageMode, width, height);
  const uint16_t max = doc.MaxSample();
  for (size_t c = 0; c < doc.channels.size(); ++c) {
    doc.channels[c].plane.Generate([&](int32_t x, int32_t y) -> uint16_t {
      const int32_t v = c == 0 ? x % 200 : c == 1 ? y % 200 : 128;
      // Scales a 0..255 value to the document's sample range: with a maximum of 65535, 128 becomes
      // 128 * 65535 / 255 = 32896.
      return uint16_t(int64_t(v) * max / 255);
    });
  }
  return doc;
}

QString ScreenshotPath(const QString& name) {
  QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
  return QStringLiteral(QL_SCREENSHOT_DIR "/") + name;
}

void DialogTest::SetUp() {
  fixture::Log() = {};
  fixture::PreviewRowDelay() = {};
  options.showDialog = true;
  options.registryDir = temp / "registry";
  session = std::make_unique<qlhost::PluginSession>(PluginMain, "DialogFixture");
}

void DialogTest::TearDown() { session.reset(); }

int16_t DialogTest::Run(const std::function<void(PGUIControllerC&)>& script) {
  bool ran = false;
  QTimer poll;
  poll.setInterval(kPollMs);
  // The script waits for the dialog's own loop: not a cancel check inside the first transform.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    PGUIControllerC* controller = PGUIControllerC::instance();
    if (ran || !controller || !controller->window() || !controller->window()->isVisible() ||
        Toolkit::IsTransformInProgress() || Toolkit::IsInputWaiting()) {
      return;
    }
    // Set before the script runs, since a script may spin a nested loop, as the about box does,
    // and another tick must not start it again.
    ran = true;
    poll.stop();
    script(*controller);
  });
  poll.start();
  QTimer watchdog;
  watchdog.setSingleShot(true);
  bool timedOut = false;
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    timedOut = true;
    Toolkit::StopModal(Toolkit::kModalCancel);
    Toolkit::StopModal(Toolkit::kModalCancel);
  });
  watchdog.start(kWatchdogMs);
  // Blocks until the dialog has ended, so the timers and the locals they capture by reference
  // outlive the callbacks.
  const int16_t result = session->Apply(document, options);
  EXPECT_TRUE(ran) << "the dialog never came up";
  EXPECT_FALSE(timedOut) << "the script left the dialog open";
  return result;
}

void DialogTest::Click(PGUIControllerC& controller, const char* buttonName) {
  auto* button = controller.window()->findChild<QPushButton*>(QString::fromLatin1(buttonName));
  ASSERT_NE(button, nullptr) << buttonName;
  QTest::mouseClick(button, Qt::LeftButton);
}
