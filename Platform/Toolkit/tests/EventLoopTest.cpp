/*
 * Drives modal loops from the inside. RunModal blocks its caller, so each modal test first queues,
 * with PerformLater, the step that will end the loop, and then checks the code RunModal answers.
 * The PerformLater tests at the end run no modal loop and turn the event loop by hand.
 */
#include "Platform/Toolkit/EventLoop.h"

#include "ToolkitTestApp.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest/QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Toolkit::kModalCancel;
using Toolkit::kModalOK;
using Toolkit::PerformLater;
using Toolkit::RunModal;
using Toolkit::StopModal;

// A window whose controller agrees to every close but stops no loop for it.
class AgreeingDialog : public QDialog {
 public:
  // QDialog answers a close request by calling reject(), which would hide it and finish it. Doing
  // nothing here means the loop cannot count on the dialog ending itself.
  void reject() override {}
};

// Closes the native window, not the widget, as the title bar's button does. The handle exists only
// once the window has been created, so call this while the dialog is showing.
void PressCloseControl(QDialog* dialog) { dialog->windowHandle()->close(); }

class ModalTest : public ::testing::Test {
 protected:
  ModalWatchdog watchdog;
};

class ModalCodeTest : public ModalTest, public ::testing::WithParamInterface<int> {};

TEST_P(ModalCodeTest, LoopAnswersTheStopCode) {
  QDialog dialog;
  PerformLater(&dialog, [] { StopModal(GetParam()); });
  EXPECT_EQ(RunModal(&dialog), GetParam());
  EXPECT_FALSE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(OkAndCancel, ModalCodeTest, ::testing::Values(kModalOK, kModalCancel));

TEST_F(ModalTest, CloseControlEndsTheLoopAsCancel) {
  QDialog plain;
  AgreeingDialog agreeing;
  for (QDialog* dialog : {static_cast<QDialog*>(&plain), static_cast<QDialog*>(&agreeing)}) {
    PerformLater(dialog, [dialog] { PressCloseControl(dialog); });
    EXPECT_EQ(RunModal(dialog), kModalCancel) << dialog->metaObject()->className();
    EXPECT_FALSE(dialog->isVisible());
  }
}

TEST_F(ModalTest, ProgramClosingTheWindowEndsTheLoopAsCancel) {
  AgreeingDialog dialog;
  PerformLater(&dialog, [&dialog] { dialog.close(); });
  EXPECT_EQ(RunModal(&dialog), kModalCancel);
}

TEST_F(ModalTest, NestedLoopStopsInnermostFirst) {
  QDialog dialog;
  AgreeingDialog about;
  std::vector<std::string> log;
  PerformLater(&dialog, [&] {
    // Queued before the inner loop starts, so it runs inside that loop and must stop it alone; the
    // log then checks that the outer dialog is still visible.
    PerformLater(&about, [] { StopModal(kModalCancel); });
    log.push_back("about=" + std::to_string(RunModal(&about)));
    log.push_back(dialog.isVisible() ? "dialog still open" : "dialog closed");
    // The same window is run a second time, now ended by its close control, which must also answer
    // 0.
    PerformLater(&about, [&] { PressCloseControl(&about); });
    log.push_back("about=" + std::to_string(RunModal(&about)));
    StopModal(kModalOK);
  });
  EXPECT_EQ(RunModal(&dialog), kModalOK);
  EXPECT_THAT(log, ::testing::ElementsAre("about=0", "dialog still open", "about=0"));
}

// Keys typed while a preview runs reach the dialog in order, up to the one that closes it; what
// follows goes nowhere (a key delivered to the closed dialog would change values already applied).
TEST_F(ModalTest, HeldKeysArriveUntilOneClosesTheDialog) {
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* field = new QLineEdit(&dialog);
  auto* ok = new QPushButton("OK", &dialog);
  layout->addWidget(field);
  layout->addWidget(ok);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, [] { StopModal(kModalOK); });
  QString textAtOk;
  // Connected after the slot that stops the loop, so it runs second and records the text as it
  // stands at the OK click.
  QObject::connect(ok, &QPushButton::clicked, [&] { textAtOk = field->text(); });
  PerformLater(&dialog, [&] {
    field->setFocus();
    // All three keys are sent while this scope lives: "7" edits the field, Return presses the
    // default button and so stops the loop, and "8" must be lost.
    Toolkit::TransformScope transform;
    QTest::keyClicks(field, "7");
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, "8");
  });
  EXPECT_EQ(RunModal(&dialog), kModalOK);
  EXPECT_EQ(textAtOk, "7");
  EXPECT_FALSE(Toolkit::IsInputWaiting());
  // One more turn would deliver a left-over "8" and make the text "78".
  QCoreApplication::processEvents();
  EXPECT_EQ(field->text(), "7");
}

TEST(StopModalTest, WithoutALoopDoesNothing) { StopModal(kModalOK); }

TEST(PerformLaterTest, RunsOnTheNextTurnInRequestOrder) {
  std::vector<std::string> log;
  QObject context;
  PerformLater(&context, [&] {
    log.push_back("first");
    PerformLater(&context, [&] { log.push_back("requested by first"); });
  });
  PerformLater(&context, [&] { log.push_back("second"); });
  log.push_back("caller goes on");
  QCoreApplication::processEvents();
  // Leaves a further turn for the call requested from within "first", which must come after
  // "second", already queued by then.
  QCoreApplication::processEvents();
  EXPECT_THAT(log, ::testing::ElementsAre("caller goes on", "first", "second", "requested by first"));
}

TEST(PerformLaterTest, CallIsDroppedWhenItsContextGoesFirst) {
  bool called = false;
  auto context = std::make_unique<QObject>();
  PerformLater(context.get(), [&] { called = true; });
  // The context dies before the event loop turns, so the queued call must never run.
  context.reset();
  QCoreApplication::processEvents();
  EXPECT_FALSE(called);
}

} // namespace
