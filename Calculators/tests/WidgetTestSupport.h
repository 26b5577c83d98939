#pragma once

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// Widget tests share one QApplication for the whole test program.
class WidgetTestApp : public ::testing::Environment {
 public:
  void SetUp() override { mApp = std::make_unique<QApplication>(mArgc, mArgv); }
  void TearDown() override { mApp.reset(); }

 private:
  int mArgc = 1;
  char mName[6] = "tests";
  char* mArgv[2] = {mName, nullptr};
  std::unique_ptr<QApplication> mApp;
};

inline ::testing::Environment* const kWidgetTestApp = ::testing::AddGlobalTestEnvironment(new WidgetTestApp);

// Runs the event loop until the program ends it, with `action` as the first event; gives -1 if
// the program is still running after a few seconds.
template <class Action>
int RunEventLoopAfter(Action action) {
  QTimer::singleShot(0, action);
  QTimer::singleShot(5000, [] { QCoreApplication::exit(-1); });
  return QCoreApplication::exec();
}

// Shows `window` and saves a picture of it as <name>.png in $QL_SCREENSHOT_DIR, or else in the
// folder the build chose.
inline void SaveScreenshot(QWidget& window, const QString& name) {
  QString folder = qEnvironmentVariable("QL_SCREENSHOT_DIR");
  if (folder.isEmpty()) folder = QStringLiteral(QL_SCREENSHOT_DEFAULT_DIR);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();  // lets a pending re-layout happen before the picture
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
  EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
}
