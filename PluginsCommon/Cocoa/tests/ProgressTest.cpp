// Progress, the processing-time estimate, the read-out fields and the histogram bitmap, through
// the plain functions the core calls.
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include "PluginsCommon/Cocoa/tests/DialogTestSupport.h"
#include "PluginsCommon/DialogGlue.h"

namespace {

using fixture::FixtureController;

class ProgressTest : public DialogTest {};

TEST_F(ProgressTest, TheBarMovesInTwoPercentSteps) {
  RunDialog([](FixtureController& c) {
    QProgressBar* bar = c.progressBar();
    ASSERT_NE(bar, nullptr);
    struct Step {
      int part, whole, shown;
    };
    // 1000 parts: one step is 20; a new range is drawn from its first part on.
    const Step steps[] = {{0, 1000, 0}, {10, 1000, 0}, {19, 1000, 0}, {20, 1000, 20}, {20, 1000, 20},
                          {999, 1000, 999}, {0, 400, 0}, {7, 400, 0}, {8, 400, 8}, {400, 400, 400}};
    // The rows build on each other, since the bar keeps its value until the next step is due. Of
    // 400 parts a step is 8, so 7 still shows 0 and 8 is drawn.
    for (const Step& step : steps) {
      ReportProgress(step.part, step.whole);
      EXPECT_EQ(bar->value(), step.shown) << step.part << " of " << step.whole;
      EXPECT_EQ(bar->maximum(), step.whole);
    }
    ReportProgress(5, 0); // an empty range is ignored
    // 400 is what the last row left.
    EXPECT_EQ(bar->value(), 400);
    Click(c, "cancelButton");
  });
}

TEST_F(ProgressTest, TheEstimateTitleTellsSecondsOrMinutes) {
  RunDialog([](FixtureController& c) {
    QCheckBox* box = c.estimateCB();
    ASSERT_NE(box, nullptr);
    box->setChecked(false);
    EXPECT_FALSE(EstimatingProcessingTime());
    StartingProxyTransform();
    EXPECT_EQ(box->text(), QStringLiteral("Estimate processing time"));
    // With the box off even a measured time leaves the title alone.
    EndingProxyTransform(30);
    EXPECT_EQ(box->text(), QStringLiteral("Estimate processing time"));

    box->setChecked(true);
    EXPECT_TRUE(EstimatingProcessingTime());
    StartingProxyTransform();
    EXPECT_EQ(box->text(), QStringLiteral("Estimating processing time..."));
    // Up to 119 the title gives seconds; from 120 on it gives whole minutes, cut and not rounded,
    // so 179 / 60 reads 2.
    const std::pair<int, const char*> cases[] = {{119, "Estimated processing time = 119 sec."},
                                                 {120, "Estimated processing time = 2 min."},
                                                 {179, "Estimated processing time = 2 min."},
                                                 {0, "Estimated processing time = 0 sec."}};
    for (const auto& [seconds, title] : cases) {
      // Needs no new start in between: each call replaces the title.
      EndingProxyTransform(seconds);
      EXPECT_EQ(box->text(), QString::fromLatin1(title));
    }
    // A real transform with the box on ends with an estimate.
    c.updateProxyItem();
    // Only the beginning is compared, because the time itself depends on the machine.
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("Estimated processing time = ")));
    Click(c, "cancelButton");
  });
}

TEST_F(ProgressTest, ReadOutTextGoesToTheMappedField) {
  RunDialog([](FixtureController& c) {
    // The core's control numbers are mapped to view tags, and 0 means that the number has no view.
    EXPECT_EQ(c.findPaneForFMControlID(207), 3411);
    EXPECT_EQ(c.findPaneForFMControlID(16), 3403);
    EXPECT_EQ(c.findPaneForFMControlID(208), 0);
    SetControlTextFM(207, "42 %");
    EXPECT_EQ(dynamic_cast<QLabel*>(c.viewWithTag(3411))->text(), QStringLiteral("42 %"));
    SetControlTextFM(208, "lost"); // no view answers tag 0
    // Takes the formatting route, which ends in SetControlTextFM and so uses the same mapping.
    setCtlTextv(207, "%d.%d", 12, 5);
    EXPECT_EQ(dynamic_cast<QLabel*>(c.viewWithTag(3411))->text(), QStringLiteral("12.5"));
    Click(c, "cancelButton");
  });
}

TEST_F(ProgressTest, TheHistogramBitmapIsTheViewLessItsFrameAndIgnoresOutsidePoints) {
  RunDialog([](FixtureController& c) {
    // 16 is the histogram's control number, mapped to view 3403; these two calls give the size of
    // its bitmap.
    EXPECT_EQ(HDBUsToPixels(16), 256);
    EXPECT_EQ(VDBUsToPixels(16), 64);
    startSetPixel(16);
    setPixel(0, 0, RGBColor{255, 0, 0});
    setPixel(255, 63, RGBColor{0, 0, 255});
    // The last valid point is (255, 63), so 256 and 64 are each one past the edge. Green appears
    // nowhere else, so any that got through would stand out.
    for (const auto& [x, y] : {std::pair{-1, 0}, {256, 0}, {0, 64}, {100000, 100000}, {-5, -5}}) {
      setPixel(x, y, RGBColor{0, 255, 0});
    }
    endSetPixel(16);
    // Read after endSetPixel, once the drawing has been handed to the label.
    const QImage image = dynamic_cast<QLabel*>(c.viewWithTag(3403))->pixmap().toImage();
    ASSERT_EQ(image.size(), QSize(256, 64));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(255, 63), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(1, 0), QColor(255, 255, 255)) << "erased to white";
    EXPECT_EQ(image.pixelColor(255, 0), QColor(255, 255, 255));
    Click(c, "cancelButton");
  });
}

// A plain TEST, so the dialog fixture is not set up. The requests pass by returning at all, the
// queries by answering false or 0.
TEST(DialogGlueWithoutDialog, RequestsAreDroppedAndQueriesAnswerNothing) {
  // With a controller still alive the calls below would reach a dialog and prove nothing.
  ASSERT_EQ(PGUIControllerC::instance(), nullptr);
  ReportProgress(1, 2);
  StartingProxyTransform();
  EndingProxyTransform(5);
  SetControlTextFM(207, "x");
  startSetPixel(16);
  setPixel(0, 0, RGBColor{});
  endSetPixel(16);
  setPreviewCursor(2);
  EXPECT_FALSE(EstimatingProcessingTime());
  EXPECT_EQ(VDBUsToPixels(16), 0);
  EXPECT_EQ(HDBUsToPixels(16), 0);
  EXPECT_EQ(getPreviewCoordX(), 0);
  EXPECT_EQ(getPreviewCoordY(), 0);
}

} // namespace
