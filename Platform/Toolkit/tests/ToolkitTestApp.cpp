#include "ToolkitTestApp.h"

#include "Platform/Toolkit/Application.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// The test program is a host without an application object: the toolkit makes the one all the
// tests share, as it would for such a host.
class ToolkitTestApp : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_NE(Toolkit::EnsureApplication(), nullptr); }
};

::testing::Environment* const kToolkitTestApp = ::testing::AddGlobalTestEnvironment(new ToolkitTestApp);

} // namespace

ModalWatchdog::ModalWatchdog() {
  mTimer.setSingleShot(true);
  QObject::connect(&mTimer, &QTimer::timeout, [] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) dialog->done(kWatchdogCode);
    }
  });
  mTimer.start(5000);
}

ModalWatchdog::~ModalWatchdog() = default;
