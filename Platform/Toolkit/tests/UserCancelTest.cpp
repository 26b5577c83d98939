#include "Platform/Toolkit/EventLoop.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Toolkit::CheckEventQueueForUserCancel;
using Toolkit::IsTransformInProgress;
using Toolkit::PerformLater;
using Toolkit::TransformScope;

// Delivers what the loop has, held input included, until nothing waits.
void Settle() {
  QCoreApplication::sendPostedEvents();
  for (int turn = 0; turn < 1000 && (Toolkit::IsInputWaiting() || IsTransformInProgress()); ++turn)
    QCoreApplication::processEvents();
}

// A dialog-like window whose controls count what reaches them.
class UserCancelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    button = new QPushButton("Apply", &window);
    field = new QLineEdit(&window);
    layout->addWidget(button);
    layout->addWidget(field);
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    window.show();
    field->setFocus();
  }
  void TearDown() override { Settle(); }

  // A key press waiting in the queue, as one arrives from the window system.
  void QueueKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, key, modifiers, QKeySequence(key).toString()));
  }

  // Rows of a preview transform that checks for a cancel every second row, as the core does;
  // `duringRow` plays the user. Answers the row at which the cancel was seen.
  template <class DuringRow>
  std::optional<int> RunTransform(int rows, DuringRow duringRow) {
    TransformScope scope;
    for (int row = 0; row < rows; ++row) {
      duringRow(row);
      if (row % 2 == 0 && CheckEventQueueForUserCancel()) return row;
    }
    return std::nullopt;
  }

  QWidget window;
  QPushButton* button = nullptr;
  QLineEdit* field = nullptr;
  int clicks = 0;
};

TEST_F(UserCancelTest, EscapeStopsTheTransformAndTheOtherInputWaitsForItsEnd) {
  const std::optional<int> cancelledAt = RunTransform(40, [this](int row) {
    if (row == 3) {
      QTest::mouseClick(button, Qt::LeftButton);
      QTest::keyClicks(field, "ab");
      QueueKey(Qt::Key_C);
    }
    if (row == 10) QueueKey(Qt::Key_Escape);
  });
  EXPECT_EQ(cancelledAt, 10);
  EXPECT_EQ(clicks, 0) << "nothing reaches a control while the filter runs";
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(IsTransformInProgress());
  EXPECT_TRUE(Toolkit::IsInputWaiting());
  // Typed after the transform but before the held keys are through: it queues behind them.
  QTest::keyClicks(field, "d");
  EXPECT_EQ(field->text(), "");
  Settle();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(field->text(), "abCd") << "every key, in the order typed; the cancel key is not among them";
  EXPECT_FALSE(Toolkit::IsInputWaiting());
  // With nothing waiting, input flows at once again.
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::keyClicks(field, "e");
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(field->text(), "abCde");
}

TEST_F(UserCancelTest, InputHeldForAWindowHiddenMeanwhileIsDropped) {
  RunTransform(4, [this](int row) {
    if (row == 1) QTest::keyClicks(field, "ab");
  });
  window.hide();
  Settle();
  EXPECT_FALSE(Toolkit::IsInputWaiting());
  window.show();
  EXPECT_EQ(field->text(), "");
}

// A transform set off by a held key holds the keys after it in turn: each key in a row of keys,
// typed while the previews run, lands once and in order.
TEST_F(UserCancelTest, KeysThatStartTransformsOfTheirOwnAllArriveInOrder) {
  int transforms = 0;
  QObject::connect(field, &QLineEdit::textEdited, [&] {
    ++transforms;
    RunTransform(3, [&](int row) {
      if (row == 1 && transforms == 1) QTest::keyClicks(field, "97");
    });
  });
  QTest::keyClicks(field, "-");
  Settle();
  EXPECT_EQ(field->text(), "-97");
  EXPECT_EQ(transforms, 3);
}

struct KeyCase {
  int key;
  Qt::KeyboardModifiers modifiers;
  bool cancels;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << QKeySequence(c.key | c.modifiers.toInt()).toString().toStdString();
}

class CancelKeyTest : public UserCancelTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CancelKeyTest, OnlyEscapeAndControlPeriodCancel) {
  const KeyCase& c = GetParam();
  const auto cancelledAt = RunTransform(4, [&](int row) {
    if (row == 0) QTest::keyClick(field, static_cast<Qt::Key>(c.key), c.modifiers);
  });
  EXPECT_EQ(cancelledAt.has_value(), c.cancels);
  EXPECT_EQ(field->text(), "");
}

INSTANTIATE_TEST_SUITE_P(Keys, CancelKeyTest,
                         ::testing::Values(KeyCase{Qt::Key_Escape, Qt::NoModifier, true},
                                           KeyCase{Qt::Key_Period, Qt::ControlModifier, true},
                                           KeyCase{Qt::Key_Period, Qt::NoModifier, false},
                                           KeyCase{Qt::Key_A, Qt::ControlModifier, false},
                                           KeyCase{Qt::Key_A, Qt::NoModifier, false}));

TEST_F(UserCancelTest, CancelLastsForTheTransformAndTheNextOneStartsClear) {
  std::optional<TransformScope> transform;
  transform.emplace();
  QueueKey(Qt::Key_Escape);
  EXPECT_TRUE(CheckEventQueueForUserCancel());
  EXPECT_TRUE(CheckEventQueueForUserCancel());
  transform.reset();
  EXPECT_EQ(RunTransform(4, [](int) {}), std::nullopt);
}

TEST_F(UserCancelTest, CheckOutsideATransformSeesOnlyWhatCameDuringIt) {
  QueueKey(Qt::Key_Escape);
  EXPECT_TRUE(CheckEventQueueForUserCancel());
  EXPECT_FALSE(CheckEventQueueForUserCancel());
  QueueKey(Qt::Key_X);
  EXPECT_FALSE(CheckEventQueueForUserCancel());
  EXPECT_EQ(field->text(), "");
  Settle();
  EXPECT_EQ(field->text(), "X") << "the key came during the check: it waited, it was not lost";
}

TEST_F(UserCancelTest, DeferredCallsAndTimersWaitForTheEndOfTheTransform) {
  std::vector<std::string> log;
  PerformLater(&window, [&] { log.push_back("deferred"); });
  QTimer::singleShot(1, &window, [&] { log.push_back("timer"); });
  RunTransform(6, [&](int) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    PerformLater(&window, [&] { log.push_back("deferred during"); });
  });
  EXPECT_TRUE(log.empty());
  QTest::qWait(20);
  EXPECT_THAT(log, ::testing::IsSupersetOf({"deferred", "timer", "deferred during"}));
  EXPECT_EQ(std::count(log.begin(), log.end(), "deferred during"), 6);
}

// An event handler that itself checks for a cancel (a redraw during the pump, say) must not
// deliver further events from inside the first check.
class CheckingReceiver : public QObject {
 public:
  explicit CheckingReceiver(std::vector<std::string>& log) : mLog(log) {}
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    const std::string name = "event " + std::to_string(++mCount);
    mLog.push_back(name + " begins");
    CheckEventQueueForUserCancel();
    mLog.push_back(name + " ends");
    return true;
  }

 private:
  std::vector<std::string>& mLog;
  int mCount = 0;
};

TEST_F(UserCancelTest, NestedCheckDeliversNothing) {
  std::vector<std::string> log;
  CheckingReceiver receiver(log);
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  RunTransform(1, [](int) {});
  EXPECT_THAT(log, ::testing::ElementsAre("event 1 begins", "event 1 ends", "event 2 begins", "event 2 ends"));
}

TEST_F(UserCancelTest, WorkerThreadReadsTheRecordedCancel) {
  TransformScope scope;
  QTest::keyClick(field, Qt::Key_Escape);
  bool seenByWorker = false;
  std::thread worker([&] { seenByWorker = CheckEventQueueForUserCancel(); });
  worker.join();
  EXPECT_TRUE(seenByWorker);
}

} // namespace
