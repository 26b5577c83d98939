// The Contourink dialog in-process: every control carries its field, the method enables only the
// sliders it uses, the output choice enables the swatches, grey images get grey swatches, the
// transparent background is offered on layers only, and the resets.
#include <QAbstractButton>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include "Host/Document.h"
#include "Plugins/Contourink/Source/PContourinkController.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "PluginsCommon/Cocoa/CColorSwatch.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

using namespace contourink;
using namespace testkit;

// Tests built on this fixture prepare the document first, since the controller passed to the body
// of Run already reflects it. The body then works the controls and reads gParams to see what
// reached the record, or calls setParameters and getParameters directly.
class ContourinkDialog : public ControllerDialog<PContourinkController> {
protected:
  ContourinkDialog() : ControllerDialog("Contourink") {}
};

using P = Parameters;
// The names label failures. Edge, CLnM and previewMode are menu choices and BlWt is a radio pair,
// yet all travel as plain integers like the sliders.
const IntCase<P> kInts[] = {{"Thrh", &P::Thrh, 200}, {"Widt", &P::Widt, 7},  {"Dirc", &P::Dirc, 120},
                            {"NFlt", &P::NFlt, 33},  {"Edge", &P::Edge, 2},  {"CLnM", &P::CLnM, 4},
                            {"BlWt", &P::BlWt, 0},   {"previewMode", &P::previewMode, 3}};
// Tran is left out because a flat image gives it back as 0 whatever was set; it has its own tests
// below.
const FlagCase<P> kFlags[] = {{"liveUpdate", &P::liveUpdate}, {"estimateTime", &P::estimateTime}};
// Channels run from 0 to 32768, so 16448 is level 128, 129 is level 1 and 2570 is level 20.
const ColourCase<P> kColours[] = {{&P::FCol, {32768, 16448, 0}}, {&P::BCol, {129, 2570, 30000}}};

TEST_F(ContourinkDialog, SetThenGetRoundTripsEveryField) {
  Run([](PContourinkController& c) {
    const CarriedFields<P> carried{{kInts}, {kFlags}, kColours};
    Parameters p = *gParams;
    carried.Set(p);
    // The capture has to exist before setParameters runs, or a failed control lookup there would
    // go unnoticed.
    Toolkit::AssertionCapture capture;
    c.setParameters(&p);
    Parameters q = p;
    // q starts as a copy of p, so these are spoiled first: a getParameters that never wrote them
    // would leave -1 and fail below.
    q.FClR = q.FClG = q.FClB = -1;
    c.getParameters(&q);
    EXPECT_TRUE(capture.Failures().empty()) << "every control the controller sets is in the layout";
    carried.ExpectCarried(q, p);
    // The integers follow the swatches.
    EXPECT_EQ(q.FClR, 255);
    EXPECT_EQ(q.FClG, 128);
    EXPECT_EQ(q.FClB, 0);
    EXPECT_EQ(q.BClR, 1);
    EXPECT_EQ(q.BClG, 20);
    Cancel(c);
  });
}

TEST_F(ContourinkDialog, TheMethodEnablesOnlyTheSlidersItUses) {
  Run([](PContourinkController& c) {
    struct Case {
      int32_t method;
      bool width, direction, noise;
    } cases[] = {{0, false, false, true}, {1, true, true, false}, {2, true, false, false}};
    // The threshold slider is not in the table because each method uses the threshold. Method 0
    // adds the noise filter, 1 adds width and direction, and 2 adds width alone.
    for (const Case& k : cases) {
      ChooseItem(c, Control<QComboBox>(c, kMethodPopup), k.method);
      // One slider is three controls: the slider at its own tag, its number field at +1000 and its
      // label at +3000. All three must change state together.
      for (int32_t offset : {0, 1000, 3000}) {
        EXPECT_EQ(Enabled(c, kWidthSlider + offset), k.width) << k.method << " " << offset;
        EXPECT_EQ(Enabled(c, kDirectionSlider + offset), k.direction) << k.method << " " << offset;
        EXPECT_EQ(Enabled(c, kNoiseSlider + offset), k.noise) << k.method << " " << offset;
      }
      EXPECT_EQ(gParams->Edge, k.method);
    }
    Cancel(c);
  });
}

// Each slider is moved while the method that uses it is chosen; the menus and the box likewise
// reach the record through the preview's refresh.
TEST_F(ContourinkDialog, EveryControlMovesItsField) {
  // Without a transparency plane the transparent box is disabled, and its check further down could
  // not flip the field.
  document.AddTransparency(255);
  Run([](PContourinkController& c) {
    struct Case {
      int32_t method;
      SliderCase<P> slider;
    } cases[] = {{0, {kNoiseSlider, &P::NFlt}},
                 {0, {kThresholdSlider, &P::Thrh}},
                 {1, {kWidthSlider, &P::Widt}},
                 {1, {kDirectionSlider, &P::Dirc}}};
    for (const Case& k : cases) {
      // The method comes first because it decides which sliders are enabled; width and direction,
      // for example, need method 1.
      ChooseItem(c, Control<QComboBox>(c, kMethodPopup), k.method);
      ExpectSliderMovesItsField(c, k.slider.tag, gParams->*k.slider.field, true);
    }
    ChooseItem(c, Control<QComboBox>(c, kCleanUpPopup), 3);
    EXPECT_EQ(gParams->CLnM, 3);
    ChooseItem(c, c.previewPopup(), 4);
    EXPECT_EQ(gParams->previewMode, 4);
    ExpectCheckBoxFlipsItsField(c, kTransparentBox, gParams->Tran);
    // The swatches are disabled for black on white, so chosen colours must be selected before
    // either is clicked.
    Control<QRadioButton>(c, kChosenColoursRadio)->click();
    ExpectSwatchTakesThePickedColour(c, kLineSwatch, gParams->FCol);
    ExpectSwatchTakesThePickedColour(c, kBackgroundSwatch, gParams->BCol);
    Cancel(c);
  });
}

TEST_F(ContourinkDialog, TheOutputChoiceEnablesTheSwatches) {
  Run([](PContourinkController& c) {
    Control<QRadioButton>(c, kChosenColoursRadio)->click();
    EXPECT_EQ(gParams->BlWt, 0);
    // The colour reset button follows the swatches, as it has nothing to act on while they are
    // disabled.
    for (int32_t tag : {kLineSwatch, kBackgroundSwatch, kResetColoursButton}) EXPECT_TRUE(Enabled(c, tag)) << tag;
    Control<QRadioButton>(c, kBlackOnWhiteRadio)->click();
    EXPECT_EQ(gParams->BlWt, 1);
    for (int32_t tag : {kLineSwatch, kBackgroundSwatch, kResetColoursButton}) EXPECT_FALSE(Enabled(c, tag)) << tag;
    Cancel(c);
  });
}

TEST_F(ContourinkDialog, TheResets) {
  Run([](PContourinkController& c) {
    Parameters p = *gParams;
    // BlWt is 0 so that the colour reset button is enabled when it is clicked later. NFlt gets 50
    // to show that the settings reset leaves it alone.
    p.Thrh = 100, p.Widt = 9, p.Dirc = 90, p.NFlt = 50, p.BlWt = 0;
    p.FCol = {1000, 2000, 3000};
    c.setParameters(&p);
    Control<QAbstractButton>(c, kResetSettingsButton)->click();
    EXPECT_EQ(gParams->Thrh, 220);
    EXPECT_EQ(gParams->Widt, 1);
    EXPECT_EQ(gParams->Dirc, 0) << "the reset's direction, not the record's default";
    EXPECT_EQ(gParams->NFlt, 50);
    // The colour reset copies these two controller fields into the swatches and the record. Known
    // values here make the result independent of the colours the dialog opened with.
    c.mForeColorPS = {10, 20, 30};
    c.mBackColorPS = {32768, 0, 0};
    Control<QAbstractButton>(c, kResetColoursButton)->click();
    EXPECT_TRUE(gParams->FCol == (RGBColor{10, 20, 30}));
    EXPECT_TRUE(gParams->BCol == (RGBColor{32768, 0, 0}));
    Cancel(c);
  });
}

TEST_F(ContourinkDialog, AFlatImageOffersNoTransparentBackground) {
  Run([](PContourinkController& c) {
    Parameters p = *gParams;
    p.Tran = 1;
    c.setParameters(&p);
    EXPECT_FALSE(Enabled(c, kTransparentBox));
    // q still holds Tran = 1, so the 0 expected below must be written by getParameters.
    Parameters q = p;
    c.getParameters(&q);
    EXPECT_EQ(q.Tran, 0);
    Cancel(c);
  });
}

TEST_F(ContourinkDialog, ALayerOffersTheTransparentBackground) {
  document.AddTransparency(255);
  Run([](PContourinkController& c) {
    Parameters p = *gParams;
    EXPECT_TRUE(p.transparencyAvailable);
    p.Tran = 1;
    c.setParameters(&p);
    EXPECT_TRUE(Enabled(c, kTransparentBox));
    Parameters q = p;
    // Cleared so that the 1 can only come from the box, the reverse of the flat-image test.
    q.Tran = 0;
    c.getParameters(&q);
    EXPECT_EQ(q.Tran, 1);
    Cancel(c);
  });
}

TEST_F(ContourinkDialog, AGreyImageHasGreySwatches) {
  Uniform(plugInModeGrayScale, {128});
  Run([](PContourinkController& c) {
    EXPECT_TRUE(c.mIsGreyScale);
    Parameters p = *gParams;
    // With BlWt at 1 the swatches would show black and white, hiding the grey conversion.
    p.BlWt = 0;
    // The grey is the mean of the channels: (300 + 600 + 900) / 3 = 600, and for the background
    // (32768 + 0 + 1) / 3 = 10923. The record's own colours need not be grey beforehand.
    p.FCol = {300, 600, 900};
    p.BCol = {32768, 0, 1};
    c.setParameters(&p);
    EXPECT_TRUE(c.getSwatchColorPS(kLineSwatch) == (RGBColor{600, 600, 600}));
    EXPECT_TRUE(c.getSwatchColorPS(kBackgroundSwatch) == (RGBColor{10923, 10923, 10923}));
    // A picked colour turns into its grey.
    Control<CColorSwatch>(c, kLineSwatch)->click();
    // The record must hold the grey, not the colour as picked, so it is compared with the swatch
    // and across its channels. Differing from 600 proves that the click changed it.
    const RGBColor picked = gParams->FCol;
    EXPECT_TRUE(picked == c.getSwatchColorPS(kLineSwatch));
    EXPECT_EQ(picked.red, picked.green);
    EXPECT_EQ(picked.green, picked.blue);
    EXPECT_NE(picked.red, 600);
    // Black on white shows as black and white swatches.
    Control<QRadioButton>(c, kBlackOnWhiteRadio)->click();
    EXPECT_TRUE(c.getSwatchColorPS(kLineSwatch) == (RGBColor{0, 0, 0}));
    EXPECT_TRUE(c.getSwatchColorPS(kBackgroundSwatch) == (RGBColor{32768, 32768, 32768}));
    Cancel(c);
  });
}

} // namespace
