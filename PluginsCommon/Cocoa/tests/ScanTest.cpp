// The scanning form of the dialog: the scan runs once, before the first preview.
#include <gtest/gtest.h>

#include "PluginsCommon/Cocoa/tests/DialogTestSupport.h"

namespace {

class ScanDialogTest : public DialogTest {
protected:
  // The flag is set before the base set-up and cleared after the base tear-down, so both run with
  // it on. It is shared by the whole test program, and left on it would carry over into later
  // tests.
  void SetUp() override {
    fixture::Scanning() = true;
    DialogTest::SetUp();
  }
  void TearDown() override {
    DialogTest::TearDown();
    fixture::Scanning() = false;
  }
};

TEST_F(ScanDialogTest, ScansOnceBeforeTheFirstPreviewWhichNeedsNoStatistics) {
  document = qlhost::MakeDocument(plugInModeRGBColor, 120, 90, 50);
  std::vector<std::string> atStart;
  EXPECT_EQ(RunDialog<fixture::FixtureScanController>([&](fixture::FixtureScanController& c) {
              // Copied as soon as the dialog body runs, so the refresh further down cannot add to
              // the steps compared at the end.
              atStart = fixture::Log().scanSteps;
              EXPECT_EQ(c.imageStatistics(), nullptr);
              const int completed = fixture::Log().completed;
              c.updateProxyItem();
              EXPECT_EQ(fixture::Log().completed, completed + 1);
              Click(c, "okButton");
            }),
            noErr);
  EXPECT_EQ(atStart, (std::vector<std::string>{"startingScan", "scan", "setImageStatistics", "endingScan",
                                                "first preview"}));
  // OK applied the filter to the document itself: the fill of 50 plus the default amount.
  EXPECT_EQ(document.Get(0, 60, 45), 50 + fixture::Defaults().amount);
}

} // namespace
