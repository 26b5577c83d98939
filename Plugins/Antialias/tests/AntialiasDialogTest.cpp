// The Antialias dialog in-process: every control carries its field, the transparent-edges switch
// exists only for layers, the mask stays grey on one-channel images and follows the show-changed
// switch, and the reset leaves the trail length.
#include <QAbstractButton>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Host/Document.h"
#include "Host/Handles.h"
#include "Plugins/Antialias/Source/PAntialiasController.h"
#include "Plugins/TestKit/ControllerDialog.h"
#include "Plugins/TestKit/PluginRun.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

using namespace antialias_dialog;
using namespace testkit;

class AntialiasDialog : public ControllerDialog<PAntialiasController> {
protected:
  AntialiasDialog() : ControllerDialog("Antialias") {}

  // Must come before Run: the dialog opens on the record made for this document, and
  // hasTransparency is set there.
  void Layer() { document.AddTransparency(document.MaxSample()); }
};

using P = Parameters;
// The values differ from one another, so that two controls with swapped fields would show. Edge
// may pass 100 because its range ends at 110.
const IntCase<P> kInts[] = {{"amount", &P::amount, 35},  {"maxTrailOff", &P::maxTrailOff, 17},
                            {"edge", &P::edge, 101},     {"jag", &P::jag, 12},
                            {"previewMode", &P::previewMode, 3}};
const FlagCase<P> kFlags[] = {{"showChanged", &P::showChanged},         {"doublePass", &P::doublePass},
                              {"transparentEdges", &P::transparentEdges}, {"liveUpdate", &P::liveUpdate},
                              {"estimateTime", &P::estimateTime}};
// Three different components, so that a swapped pair shows; each is a multiple of 257 (32, 100 and
// 0 times), which an 8-bit component can hold exactly.
const ColourCase<P> kColours[] = {{&P::maskColor, {8224, 25700, 0}}};

TEST_F(AntialiasDialog, SetThenGetRoundTripsEveryFieldOnALayer) {
  Layer();
  Run([](PAntialiasController& c) {
    const CarriedFields<P> carried{{kInts}, {kFlags}, {kColours}};
    // Starting from the live record keeps hasTransparency at 1; with 0, setOwnParameters would
    // load the switch as off and transparentEdges could not come back as set.
    Parameters p = *gParams;
    ASSERT_EQ(p.hasTransparency, 1);
    carried.Set(p);
    Toolkit::AssertionCapture capture;
    c.setParameters(&p);
    Parameters q = p;
    // The marks differ from what p holds, hasTransparency being 1 there, so a copy of the record's
    // own value would be noticed.
    q.hostFilterCase = -1, q.singleChannel = 7, q.hasTransparency = 9; // the dialog never writes these
    c.getParameters(&q);
    EXPECT_TRUE(capture.Failures().empty()) << "every control the controller sets is in the layout";
    carried.ExpectCarried(q, p);
    EXPECT_EQ(std::tuple(q.hostFilterCase, q.singleChannel, q.hasTransparency), std::tuple(-1, 7, 9));
    EXPECT_TRUE(Enabled(c, kTransparentEdgesCheckBox));
    Cancel(c);
  });
}

TEST_F(AntialiasDialog, EveryControlChangesItsField) {
  // Without a layer the transparent-edges box is disabled, and its case below could not flip the
  // field.
  Layer();
  Run([](PAntialiasController& c) {
    Parameters& live = *gParams;
    // 1002 is the tag of the trail length's slider, which has no named constant because the
    // controller never addresses it.
    const SliderCase<P> sliders[] = {{kAmountSlider, &P::amount}, {1002, &P::maxTrailOff}, {kEdgeSlider, &P::edge},
                                     {kJagSlider, &P::jag}};
    ExpectEverySliderMovesItsField<P>(c, sliders, live);
    const ToggleCase<P> boxes[] = {{kShowChangedCheckBox, &P::showChanged},
                                   {kDoublePassCheckBox, &P::doublePass},
                                   {kTransparentEdgesCheckBox, &P::transparentEdges}};
    ExpectEveryCheckBoxFlipsItsField<P>(c, boxes, live);
    Cancel(c);
  });
}

// A flat image has no transparency to smooth: the switch is off and disabled whatever the record
// held (here from a replayed descriptor), and OK stores it off.
TEST_F(AntialiasDialog, AFlatImageHasNoTransparentEdgesSwitch) {
  qlhost::Descriptor d;
  d.PutBoolean(Key("Tran"), true);
  // The descriptor asks for the switch although the image is flat, so the zero below has to come
  // from the hasTransparency test in setOwnParameters and not from a default.
  options.descriptor = d;
  const int16_t result = Run([](PAntialiasController& c) {
    EXPECT_EQ(gParams->hasTransparency, 0);
    EXPECT_FALSE(Enabled(c, kTransparentEdgesCheckBox));
    EXPECT_EQ(c.getControlValue(kTransparentEdgesCheckBox), 0);
    c.ok(nullptr);
  });
  EXPECT_EQ(result, noErr);
  const std::vector<uint8_t>* bytes = qlhost::HandleBytes(session->ParametersHandle());
  // An ASSERT, since the copy below reads sizeof(Parameters) bytes and must not run past a missing
  // or shorter handle.
  ASSERT_TRUE(bytes && bytes->size() >= sizeof(Parameters));
  Parameters kept;
  std::memcpy(&kept, bytes->data(), sizeof kept);
  EXPECT_EQ(kept.transparentEdges, 0);
}

// On a one-channel image the stored mask shows, and leaves, as the grey of its components' mean,
// and so does any colour picked.
TEST_F(AntialiasDialog, TheMaskStaysGreyOnAOneChannelImage) {
  // Replaced before Run, so that the record is set up for a grey image and singleChannel is 1.
  document = qlhost::MakeDocument(plugInModeGrayScale, 200, 150, 100);
  Run([](PAntialiasController& c) {
    Parameters p = *gParams;
    ASSERT_EQ(p.singleChannel, 1);
    // Pure red makes the mean differ from every component: 32768 / 3 rounds down to 10922.
    p.maskColor = {32768, 0, 0};
    p.showChanged = 1;
    c.setParameters(&p);
    EXPECT_TRUE(c.getSwatchColorPS(kMaskSwatch) == (RGBColor{10922, 10922, 10922}));
    // Starts zeroed, so the grey found in it can only have come from the swatch.
    Parameters q{};
    c.getParameters(&q);
    EXPECT_TRUE(q.maskColor == (RGBColor{10922, 10922, 10922}));

    Control<CColorSwatch>(c, kMaskSwatch)->click();
    const RGBColor picked = c.getSwatchColorPS(kMaskSwatch);
    EXPECT_TRUE(picked == (RGBColor{12850, 12850, 12850}));
    // The live record holds the grey and not the colour picked, because controlChanged greys the
    // swatch before it calls the base handler.
    EXPECT_TRUE(gParams->maskColor == picked);
    Cancel(c);
  });
}

TEST_F(AntialiasDialog, TheMaskSwatchFollowsTheShowChangedSwitch) {
  Run([](PAntialiasController& c) {
    Parameters p = *gParams;
    // Set explicitly, so that the first click is known to turn the display on and the second to
    // turn it off.
    p.showChanged = 0;
    c.setParameters(&p);
    EXPECT_FALSE(Enabled(c, kMaskSwatch));
    Control<QAbstractButton>(c, kShowChangedCheckBox)->click();
    EXPECT_TRUE(Enabled(c, kMaskSwatch));
    ExpectSwatchTakesThePickedColour(c, kMaskSwatch, gParams->maskColor);
    Control<QAbstractButton>(c, kShowChangedCheckBox)->click();
    EXPECT_FALSE(Enabled(c, kMaskSwatch));
    Cancel(c);
  });
}

TEST_F(AntialiasDialog, TheResetLeavesTheTrailLengthAndTheSwitches) {
  // On a flat image transparentEdges would be loaded as 0, and the check that the reset keeps it
  // at 1 would fail.
  Layer();
  Run([](PAntialiasController& c) {
    Parameters p = *gParams;
    // None of the first three is at its default of 80, 70 and 70, so each must move for the reset
    // to pass.
    p.amount = 10, p.edge = 20, p.jag = 30, p.maxTrailOff = 22;
    p.showChanged = 1, p.doublePass = 1, p.transparentEdges = 1;
    c.setParameters(&p);
    Control<QAbstractButton>(c, kResetButton)->click();
    const Parameters& now = *gParams;
    EXPECT_EQ(std::tuple(now.amount, now.edge, now.jag), std::tuple(80, 70, 70));
    EXPECT_EQ(now.maxTrailOff, 22);
    EXPECT_EQ(std::tuple(now.showChanged, now.doublePass, now.transparentEdges), std::tuple(1, 1, 1));
    // A slider's text field has the slider's tag plus 1000. The reset has to update both, or the
    // dialog would show a number the record does not hold.
    EXPECT_EQ(Text(c, kAmountSlider + 1000).toInt(), 80);
    Cancel(c);
  });
}

} // namespace
