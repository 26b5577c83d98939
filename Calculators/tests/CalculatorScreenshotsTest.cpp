/*
 * Hands each calculator window to SaveScreenshot twice: as first built, and after a refused length
 * has marked an input and filled the message line. The two states use different picture names.
 */
#include "MainWindow.h"
#include "PhimarkWindow.h"
#include "WidgetTestSupport.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Types a bad length into `input` and presses `button`, to show the refused state.
void ShowRefusedInput(QWidget& window, const char* input, const char* button) {
  auto* field = window.findChild<QLineEdit*>(QString::fromLatin1(input));
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_NE(field, nullptr);
  field->setText(QStringLiteral("12abc"));
  window.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

TEST(CalculatorScreenshots, PhimarkProject) {
  PhimarkWindow window;
  SaveScreenshot(window, QStringLiteral("PhimarkProject"));
  ShowRefusedInput(window, "PM2b", "Push Button 2");
  SaveScreenshot(window, QStringLiteral("PhimarkProject-refused"));
}

TEST(CalculatorScreenshots, PM3) {
  // The window's constructor takes its title from this name, so it is set first.
  QCoreApplication::setApplicationName(QString::fromLatin1(pm3::kApplicationName));
  pm3::MainWindow window;
  SaveScreenshot(window, QStringLiteral("PM3"));
  ShowRefusedInput(window, "C1", "Go1");
  SaveScreenshot(window, QStringLiteral("PM3-refused"));
}

}  // namespace
