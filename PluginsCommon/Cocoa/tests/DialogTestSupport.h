// Runs the fixture plug-in's dialog in-process, through the host's session: the start selector
// opens the dialog and a test script drives it from inside its modal loop.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <type_traits>

#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Host/PluginSession.h"
#include "Host/tests/support/TempDir.h"
#include "PluginsCommon/Cocoa/tests/DialogFixture.h"

class DialogTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // The whole run with the dialog; `script` runs once the dialog is on screen and idle, and must
  // end it (ok or cancel). A dialog still open after a few seconds is cancelled and the test fails.
  template <class Controller = fixture::FixtureController>
  int16_t RunDialog(const std::type_identity_t<std::function<void(Controller&)>>& script) {
    return Run([&](PGUIControllerC& controller) {
      auto* typed = dynamic_cast<Controller*>(&controller);
      ASSERT_NE(typed, nullptr) << "another controller runs the dialog";
      script(*typed);
    });
  }
  // Ends the dialog with OK or Cancel the way the user does: by clicking the button.
  static void Click(PGUIControllerC& controller, const char* buttonName);

  int16_t Run(const std::function<void(PGUIControllerC&)>& script);

  qlhost::Document document = qlhost::MakeDocument(plugInModeRGBColor, 600, 400);
  qlhost::RunOptions options;
  std::unique_ptr<qlhost::PluginSession> session;
  qlhost::testing::TempDir temp;
};

// A gradient document: red follows x, green follows y, blue is 128.
qlhost::Document PatternDocument(int16_t imageMode, int32_t width, int32_t height);

// Where screenshots go (created on demand).
QString ScreenshotPath(const QString& name);
