/*
 * Checks that a posted notification reaches the handlers registered under its name, in the order
 * they were added, and that handlers may add and remove observers while a post is running. The
 * fixture gives a test its own center and a log that the handlers append to. Post has run its
 * handlers by the time it returns, so the tests compare the log right after it, without an event
 * loop.
 */
#include "Platform/Toolkit/Notifications.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Toolkit::Notification;
using Toolkit::NotificationCenter;

constexpr char kResized[] = "CProxyViewDidResizeNotification";
constexpr char kDragged[] = "CProxyViewWasDraggedNotification";

class NotificationsTest : public ::testing::Test {
 protected:
  // The handler keeps its own copy of who but points back to the fixture for the log, so it must
  // not be called after the test has ended.
  NotificationCenter::Handler Record(std::string who) {
    return [this, who](const Notification& n) { log.push_back(who + ":" + n.name); };
  }
  NotificationCenter center;
  std::vector<std::string> log;
  int first = 0, second = 0, third = 0; // observers are identified by address only
};

TEST_F(NotificationsTest, PostCallsTheObserversOfThatNameInRegistrationOrder) {
  QObject sender;
  QObject* seenObject = nullptr;
  QVariant seenInfo;
  // second is added before first, so the expected order can come from registration alone; the
  // kDragged entry between them must stay silent.
  center.AddObserver(&second, kResized, Record("second"));
  center.AddObserver(&first, kDragged, Record("first"));
  center.AddObserver(&first, kResized, [&](const Notification& n) {
    log.push_back("first:" + n.name);
    seenObject = n.object;
    seenInfo = n.userInfo;
  });
  center.Post(kResized, &sender, 42);
  EXPECT_THAT(log, ::testing::ElementsAre("second:CProxyViewDidResizeNotification",
                                          "first:CProxyViewDidResizeNotification"));
  EXPECT_EQ(seenObject, &sender);
  EXPECT_EQ(seenInfo.toInt(), 42);
  log.clear();
  center.Post("CNoSuchNotification", &sender);
  EXPECT_TRUE(log.empty());
}

TEST_F(NotificationsTest, RemovingAnObserverRemovesAllItsNames) {
  center.AddObserver(&first, kResized, Record("first"));
  center.AddObserver(&first, kDragged, Record("first"));
  center.AddObserver(&second, kDragged, Record("second"));
  center.RemoveObserver(&first);
  center.Post(kResized, nullptr);
  center.Post(kDragged, nullptr);
  EXPECT_THAT(log, ::testing::ElementsAre("second:CProxyViewWasDraggedNotification"));
}

TEST_F(NotificationsTest, ChangesMadeByAHandlerDuringAPost) {
  // first removes itself (as a controller going away would) and third, and adds second.
  center.AddObserver(&first, kResized, [this](const Notification&) {
    log.push_back("first");
    center.RemoveObserver(&first);
    center.RemoveObserver(&third);
    center.AddObserver(&second, kResized, Record("second"));
  });
  center.AddObserver(&third, kResized, Record("third"));
  // The observers change under this running post: third is removed before its turn and stays
  // silent, and second, added meanwhile, is first called by the next post.
  center.Post(kResized, nullptr);
  EXPECT_THAT(log, ::testing::ElementsAre("first"));
  center.Post(kResized, nullptr);
  EXPECT_THAT(log, ::testing::ElementsAre("first", "second:CProxyViewDidResizeNotification"));
}

TEST(NotificationCenterTest, DefaultIsOneCentre) {
  EXPECT_EQ(&NotificationCenter::Default(), &NotificationCenter::Default());
}

} // namespace
