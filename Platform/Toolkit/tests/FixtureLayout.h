#pragma once

#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/Layout.h"
#include "Platform/Toolkit/Tags.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The preview view of the fixture layout: its tag is its class's, as with the real one.
class TestView : public QWidget, public Toolkit::LayoutObject {
  Q_OBJECT
 public:
  explicit TestView(QWidget* parent) : QWidget(parent) { Toolkit::SetTag(this, 10000); }
  void AwakeFromLayout() override { ++awakeCalls; }
  int awakeCalls = 0;
};

// A button that sends its layout action itself, as a colour swatch does after its picker.
class TestSwatch : public QPushButton, public Toolkit::LayoutObject {
  Q_OBJECT
 public:
  explicit TestSwatch(QWidget* parent) : QPushButton(parent) {}
  bool TakeAction(const Toolkit::Action& action) override {
    mAction = action;
    return true;
  }
  void SendAction() { mAction(this); }

 private:
  Toolkit::Action mAction;
};

struct OwnerCall {
  QString what;
  QObject* sender;
  int index = -1;
  bool operator==(const OwnerCall&) const = default;
};

inline void PrintTo(const OwnerCall& call, std::ostream* os) {
  *os << call.what.toStdString() << "(" << (call.sender ? call.sender->objectName().toStdString() : "null") << ", "
      << call.index << ")";
}

// Tests/Resources/Fixture.ui loaded with an owner that records every call it gets.
class FixtureLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Toolkit::RegisterCustomWidget("CTestView", [](QWidget* parent) { return new TestView(parent); });
    Toolkit::RegisterCustomWidget("CTestSwatch", [](QWidget* parent) { return new TestSwatch(parent); });
    for (const char* name : {"controlChanged:", "radioButtonChanged:", "ok:"}) {
      owner.actions[name] = [this, name](QObject* sender) { calls.push_back({name, sender}); };
    }
    owner.textDidChange = [this](QLineEdit* field) { calls.push_back({"textDidChange", field}); };
    owner.tabDidSelect = [this](QTabWidget* tabs, int index) { calls.push_back({"tabDidSelect", tabs, index}); };
    window.reset(Toolkit::LoadLayout(TOOLKIT_TEST_RESOURCES, "Fixture", owner));
    ASSERT_NE(window, nullptr);
    window->show();
  }

  template <class T>
  T* Outlet(const char* name) {
    T* widget = Toolkit::FindOutlet<T>(window.get(), name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  Toolkit::AssertionCapture loadFailures; // lives across the load
  Toolkit::LayoutOwner owner;
  std::vector<OwnerCall> calls;
  std::unique_ptr<QWidget> window;
};
