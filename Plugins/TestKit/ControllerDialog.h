// A filter's dialog in-process, through the host's session: the start selector opens the real
// layout, and each test drives the filter's controller from inside its modal loop.
#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Host/PluginSession.h"
#include "Host/tests/support/TempDir.h"
#include "Platform/Toolkit/Application.h"
#include "Platform/Toolkit/EventLoop.h"
#include "PluginsCommon/Cocoa/PGUIControllerC.h"
#include "PluginsCommon/PluginEntry.h"

namespace testkit {

// The host's colour picker, answering one fixed colour.
inline OSErr PickFixedColor(ColorServicesInfo& info) {
  info.colorComponents[0] = 10;
  info.colorComponents[1] = 200;
  info.colorComponents[2] = 90;
  return OSErr(noErr);
}

template <class Controller>
class ControllerDialog : public ::testing::Test {
protected:
  explicit ControllerDialog(const char* plugin) : mPlugin(plugin) {}

  static void SetUpTestSuite() { ASSERT_NE(Toolkit::EnsureApplication(), nullptr); }

  void SetUp() override {
    options.showDialog = true;
    options.registryDir = temp / "registry";
  }

  // `script` runs once the dialog is up and idle and must end it; a dialog left open is cancelled.
  int16_t Run(const std::function<void(Controller&)>& script) {
    bool ran = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* c = dynamic_cast<Controller*>(PGUIControllerC::instance());
      if (ran || !c || !c->window() || !c->window()->isVisible() || Toolkit::IsTransformInProgress()) return;
      ran = true;
      poll.stop();
      script(*c);
    });
    poll.start(10);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { Toolkit::StopModal(Toolkit::kModalCancel); });
    watchdog.start(20000);
    session = std::make_unique<qlhost::PluginSession>(PluginMain, mPlugin);
    const int16_t result = session->Apply(document, options);
    EXPECT_TRUE(ran) << "the dialog never came up";
    return result;
  }

  static void Cancel(PGUIControllerC& c) { c.cancel(nullptr); }

  qlhost::testing::TempDir temp;
  qlhost::RunOptions options;
  qlhost::Document document = qlhost::MakeDocument(plugInModeRGBColor, 200, 150, 100);
  std::unique_ptr<qlhost::PluginSession> session;

private:
  const char* mPlugin;
};

template <class T>
T* Control(PGUIControllerC& c, int32_t tag) {
  T* control = dynamic_cast<T*>(c.viewWithTag(tag));
  EXPECT_NE(control, nullptr) << "tag " << tag;
  return control;
}

inline QString Text(PGUIControllerC& c, int32_t tag) {
  return Control<QWidget>(c, tag)->property("text").toString();
}

inline bool Enabled(PGUIControllerC& c, int32_t tag) { return Control<QWidget>(c, tag)->isEnabled(); }

} // namespace testkit
