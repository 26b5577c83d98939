// The Phimark dialog in-process, through the host's session: the frame sliders bounded by the filter
// size, the golden-ratio buttons, the resets and the size switch, and the round trip of the record.
#include <QAbstractButton>
#include <QSlider>

#include <gtest/gtest.h>

#include "Plugins/Phimark/Source/PPhimarkController.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

using namespace phimark_dialog;
using namespace testkit;

// Drives the dialog's controller through a session on a 1000 by 600 RGB document and checks its
// controls against the live record, gParams. Each test passes Run a body that works on the
// controller and ends with Cancel. One test follows the golden-ratio buttons through a chain of
// frame sizes, another the switch that enables the frame controls. The last two use tables of tags
// and member pointers to check that controls and record fields stay matched in both directions.
class PhimarkDialog : public ControllerDialog<PPhimarkController> {
protected:
  // The expected numbers below depend on this size: the frame starts as the whole filter
  // rectangle, 1000 wide and 600 high.
  PhimarkDialog() : ControllerDialog("Phimark") { document = qlhost::MakeDocument(plugInModeRGBColor, 1000, 600, 120); }
};

// QAbstractButton::click() does nothing on a disabled button, so a test must have the control
// enabled before it relies on the effect.
void Click(PPhimarkController& c, int32_t tag) { Control<QAbstractButton>(c, tag)->click(); }

// The steps build on each other: each click changes the frame side from which the next button's
// number is computed, so reordering them changes the expected values.
TEST_F(PhimarkDialog, FrameButtonsOfAThousandBySixHundred) {
  Run([](PPhimarkController& c) {
    EXPECT_EQ(Control<QSlider>(c, kFrameHeightSlider)->maximum(), 600);
    EXPECT_EQ(Control<QSlider>(c, kFrameWidthSlider)->maximum(), 1000);
    // Width suggestions come from the height and drop the fraction: 600 x 0.618 = 370.8 gives 370,
    // and 600 x 1.618 = 970.8 gives 970, which still fits in 1000 columns.
    EXPECT_EQ(Text(c, kWidthGoldenButton), QStringLiteral("370"));
    EXPECT_EQ(Text(c, kWidthGoldenLongButton), QStringLiteral("970"));
    EXPECT_TRUE(Enabled(c, kWidthGoldenLongButton));
    // 1000 x 0.618 passes the filter's 600 rows, as 1000 x 1.618 does.
    for (const int32_t tag : {kHeightGoldenButton, kHeightGoldenLongButton}) {
      EXPECT_EQ(Text(c, tag), QString(kTooLarge)) << tag;
      EXPECT_FALSE(Enabled(c, tag)) << tag;
    }
    Click(c, kWidthGoldenLongButton);
    EXPECT_EQ(c.getControlValue(kFrameWidthSlider), 970);
    EXPECT_EQ(gParams->frameWidth, 970);
    // Now 970 x 0.618 = 599 rows fit.
    EXPECT_EQ(Text(c, kHeightGoldenButton), QStringLiteral("599"));
    Click(c, kHeightGoldenButton);
    EXPECT_EQ(c.getControlValue(kFrameHeightSlider), 599);
    // The height is now 599, and 599 x 0.618 = 370.18 still gives 370.
    Click(c, kWidthGoldenButton);
    EXPECT_EQ(c.getControlValue(kFrameWidthSlider), 370);
    // The title counts with 1.618034, the click with 1618 thousandths: 233 rows show 377, set 376.
    c.setSliderAndText(kFrameHeightSlider, 233);
    c.adjustSizeButtons();
    // 233 x 1.618034 = 377.002 is cut to 377, while 233 x 1618 / 1000 = 376.994 is cut to 376.
    EXPECT_EQ(Text(c, kWidthGoldenLongButton), QStringLiteral("377"));
    Click(c, kWidthGoldenLongButton);
    EXPECT_EQ(c.getControlValue(kFrameWidthSlider), 376);
    Click(c, kResetSizeButton);
    EXPECT_EQ(c.getControlValue(kFrameWidthSlider), 1000);
    EXPECT_EQ(c.getControlValue(kFrameHeightSlider), 600);
    EXPECT_EQ(gParams->frameHeight, 600);
    Cancel(c);
  });
}

TEST_F(PhimarkDialog, TheSizeSwitchEnablesTheFrameControls) {
  Run([](PPhimarkController& c) {
    // The two height golden buttons are left out because at width 1000 their results exceed 600
    // rows, so they stay disabled even with the switch on.
    const int32_t frameControls[] = {kFrameHeightSlider, kFrameHeightSlider + kFieldOffset, kFrameHeightLabel,
                                     kFrameWidthSlider,  kFrameWidthSlider + kFieldOffset,  kFrameWidthLabel,
                                     kHeightRatioText,   kWidthRatioText,                   kResetSizeButton,
                                     kWidthGoldenButton, kWidthGoldenLongButton};
    // useFrameSize starts at 1, so the first click turns it off and the second restores it.
    Click(c, kSizeCheckBox);
    EXPECT_EQ(gParams->useFrameSize, 0);
    for (const int32_t tag : frameControls) EXPECT_FALSE(Enabled(c, tag)) << tag;
    EXPECT_TRUE(Enabled(c, kThinOutlineCheckBox)) << "the outline is drawn without a frame size too";
    Click(c, kSizeCheckBox);
    for (const int32_t tag : frameControls) EXPECT_TRUE(Enabled(c, tag)) << tag;
    EXPECT_FALSE(Enabled(c, kHeightGoldenLongButton)) << "its title is Too large";
    Cancel(c);
  });
}

using ToggleCase = testkit::ToggleCase<Parameters>;
// The tags repeat those in kParameterRows by hand, so a row whose check box gets a new tag needs
// the same change here.
const ToggleCase kToggles[] = {
    {5001, &Parameters::goldenSection},   {5002, &Parameters::goldenSpiral},     {5003, &Parameters::spiralSections},
    {5004, &Parameters::goldenTriangles}, {5005, &Parameters::flipHorizontal},   {5006, &Parameters::flipVertical},
    {5007, &Parameters::rotate},          {5008, &Parameters::ruleOfThirds},     {5009, &Parameters::harmonicTriangles},
    {5010, &Parameters::diagonals},       {5011, &Parameters::apexTop},          {5012, &Parameters::apexBottom},
    {5013, &Parameters::apexRight},       {5014, &Parameters::apexLeft},         {5016, &Parameters::thinOutline},
    {5015, &Parameters::useFrameSize},
};
using SliderCase = testkit::SliderCase<Parameters>;
// 1003 and 1005 have no tag in kParameterRows, since the controller moves the frame sliders
// itself; 1006 and 1007 match their rows.
const SliderCase kSliders[] = {{1003, &Parameters::frameHeight}, {1005, &Parameters::frameWidth},
                               {1006, &Parameters::thickness},   {1007, &Parameters::darkness}};

TEST_F(PhimarkDialog, EveryControlMovesItsFieldAndRefreshesThePreview) {
  Run([](PPhimarkController& c) {
    ExpectEverySliderMovesItsField<Parameters>(c, kSliders, *gParams);
    ExpectEveryCheckBoxFlipsItsField<Parameters>(c, kToggles, *gParams);
    Cancel(c);
  });
}

TEST_F(PhimarkDialog, SetThenGetRoundTripsEveryFieldAndTheOriginReset) {
  Run([](PPhimarkController& c) {
    Parameters p = *gParams;
    // The values differ from the defaults yet lie within each control's range, such as 321 of 600
    // rows and 17 of at most 100, so limiting cannot alter them.
    p.frameHeight = 321;
    p.frameWidth = 654;
    p.thickness = 17;
    p.darkness = 201;
    p.previewMode = 2;
    p.liveUpdate = 0;
    p.estimateTime = 0;
    constexpr Boolean Parameters::*kFlags[] = {
        &Parameters::goldenSection, &Parameters::goldenSpiral, &Parameters::spiralSections,
        &Parameters::goldenTriangles, &Parameters::flipHorizontal, &Parameters::flipVertical, &Parameters::rotate,
        &Parameters::diagonals, &Parameters::apexTop, &Parameters::apexBottom, &Parameters::apexRight,
        &Parameters::apexLeft, &Parameters::ruleOfThirds, &Parameters::harmonicTriangles, &Parameters::thinOutline};
    // Flipping instead of setting 1 tests both directions: from the defaults, goldenSection and
    // thinOutline go to 0 and the others to 1.
    for (auto flag : kFlags) p.*flag = Boolean(!(p.*flag));
    c.setParameters(&p);
    Parameters q = p;
    // Neither -1 nor the 2 below is a value p holds in these fields, so one that getParameters
    // fails to write shows up in the comparisons.
    q.frameHeight = q.frameWidth = q.thickness = q.darkness = q.previewMode = -1;
    for (auto flag : kFlags) q.*flag = 2;
    q.originX = q.originY = 5;
    c.getParameters(&q);
    EXPECT_EQ(q.frameHeight, 321);
    EXPECT_EQ(q.frameWidth, 654);
    EXPECT_EQ(q.thickness, 17);
    EXPECT_EQ(q.darkness, 201);
    EXPECT_EQ(q.previewMode, 2);
    EXPECT_EQ(q.liveUpdate, 0);
    EXPECT_EQ(q.estimateTime, 0);
    EXPECT_EQ(q.originX, 0) << "only the origin reset sets the origin, to 0";
    EXPECT_EQ(q.originY, 0);
    for (size_t i = 0; i < std::size(kFlags); ++i) EXPECT_EQ(q.*kFlags[i], p.*kFlags[i]) << "switch " << i;
    Click(c, kResetOriginButton);
    EXPECT_EQ(gParams->originX, 0);
    Cancel(c);
  });
}

} // namespace
