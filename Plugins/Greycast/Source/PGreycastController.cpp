/*
 * Runs the Greycast dialog, turning control changes and preview clicks into filter colours,
 * visible panes and parameter values. Changes are routed by control tag, dependent controls are
 * updated, and the base controller is then normally told. A grey pick takes two steps: its button
 * stores a tag in mProxyImageClicked, and the next preview click is handled by that tag, which
 * samples the colour, keeps the position in mPicks and disarms the button. The automatic filter
 * colours also depend on mStats, so new statistics recompute the swatch. Loading and storing the
 * record walk the same kPickGroups table that the clicks use.
 */
#include "Plugins/Greycast/Source/PGreycastController.h"

#include <algorithm>
#include <cstdlib>

#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/Cursors.h"
#include "Platform/Toolkit/EventLoop.h"
#include "Platform/Toolkit/Layout.h"
#include "Platform/Toolkit/Tags.h"
#include "PluginsCommon/Cocoa/CProxyView.h"
#include "PluginsCommon/Cocoa/ColorConversions.h"
#include "PluginsCommon/Cocoa/PaneStack.h"
#include "PluginsCommon/Cocoa/ScaledSliderField.h"
#include "PluginsCommon/MScanSupport.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/ProxyZoom.h"

using namespace greycast_dialog;

namespace greycast_dialog {

// Null when no group belongs to the method; setParameters and getParameters use that to skip
// methods without picks.
const PickGroup* PickGroupOf(int32_t method) {
  for (const PickGroup& g : kPickGroups)
    if (g.method == method) return &g;
  return nullptr;
}

// The tests run outwards from zero, so each needs only its outer bound: 7 fails the bounds 2 and 5
// and stops at 8, giving KR 6. The last name on either side takes whatever lies beyond, so no
// value is left without a text. The two sides have different steps and cannot be folded into one
// by sign.
const char* WrattenName(int32_t n) {
  if (n == 0) return "Wratten filter: none";
  if (n > 0) {
    if (n <= 2) return "KR 1,5 = Wratten 81A";
    if (n <= 5) return "KR 3 = Wratten 81C";
    if (n <= 8) return "KR 6 = Wratten 81EF";
    if (n <= 11) return "KR 9 = Wratten 85C";
    if (n <= 15) return "KR 12 = Wratten 85B";
    return "KR 20 = Wratten 85B + 81EF";
  }
  if (n >= -2) return "KB 1,5 = Wratten 82A";
  if (n >= -5) return "KB 3 = Wratten 82C";
  if (n >= -8) return "KB 6 = Wratten 80D";
  if (n >= -11) return "KB 9 = Wratten 80C";
  if (n >= -14) return "KB 12 = Wratten 80B";
  if (n >= -18) return "KB 15 = Wratten 80A";
  return "KB 20 = Wratten 78AA";
}

namespace {

// The ratio of the two scale tops, 32768 / 255. Slider values are multiplied by it to meet 16-bit
// figures, and the finished colour is divided by it again for the 8-bit conversion.
constexpr float kHostScale = 128.50197f;

// The colour of a colour difference (Cb, Cr) at its brightest, on a scale of top M.
struct Rgb8 {
  int32_t r, g, b;
};

// Starts from the top M and lowers Y by a positive Cb and by the size of Cr, to leave room for the
// channels that rise. The room may not suffice, hence the clamp: Cb = 0, Cr = 20, M = 255 gives Y
// = 235, red 235 + 36 = 271 held at 255, green 217 and blue 235. No difference at all gives white.
Rgb8 ColourOfDifference(int32_t Cb, int32_t Cr, int32_t M) {
  const int32_t Y = M - std::max(Cb, 0) - std::abs(Cr);
  const auto clamp = [M](int32_t v) { return std::clamp(v, 0, M); };
  return {clamp(Y + (7020 * Cr) / 3900), clamp(Y - (3588 * Cr + 1737 * Cb) / 3900), clamp(Y + (8848 * Cb) / 3900)};
}

// Integer forms of CbOf and CrOf that truncate towards zero. The weights of each sum to zero, so
// equal channels give exactly 0.
int32_t Cb8(int32_t r, int32_t g, int32_t b) { return (280 * b - 95 * r - 185 * g) / 714; }
int32_t Cr8(int32_t r, int32_t g, int32_t b) { return (60 * r - 50 * g - 10 * b) / 153; }

} // namespace

// Adds the sliders to the opposite of the measured cast, weakened by the strength in percent. With
// the sliders at 0, a bright Cb of 10 and strength 50, method 0 gives Cb = -5; strength 0 leaves
// the sliders alone. Orange-cyan enters Cb and Cr with opposite signs.
RGBColor AutomaticFilterColour(const FilterColourInputs& in) {
  const float s = in.sixteen ? kHostScale : 1.0f;
  const int32_t M = in.sixteen ? 32768 : 255;
  const int32_t cbSliders = int32_t(float(in.orangeCyan + in.yellowBlue) * s);
  const int32_t crSliders = int32_t(float(in.greenMagenta - in.orangeCyan) * s);
  const ImageStatistics& k = in.stats;
  const int32_t A = in.strength;
  int32_t Cb = 0, Cr = 0;
  switch (in.method) {
    case 0:
      Cb = cbSliders - (k.k8 * A) / 100;
      Cr = crSliders - (k.k9 * A) / 100;
      break;
    case 1:
      Cb = cbSliders - (k.k4 * A) / 100;
      Cr = crSliders - (k.k5 * A) / 100;
      break;
    case 2:
      // Two thirds of the sum of both casts, truncated before the strength is applied: 10 and 8
      // give 12, and strength 50 makes that 6. Reordering the integer divisions would change the
      // rounding.
      Cb = cbSliders - (((2 * (k.k6 + k.k8)) / 3) * A) / 100;
      Cr = crSliders - (((2 * (k.k7 + k.k9)) / 3) * A) / 100;
      break;
    default:
      // The Wratten number replaces the statistics here. On the 8-bit scale 5 takes 9 from Cb and
      // adds 6 to Cr, so positive numbers warm and negative ones cool. The sum stays in floating
      // point until the end, so it is truncated only once.
      Cb = int32_t(cbSliders - double(in.wratten) * s * 18 / 10);
      Cr = int32_t(crSliders + double(in.wratten) * 12 / 10 * s);
      break;
  }
  const Rgb8 c = ColourOfDifference(Cb, Cr, M);
  return Convert8bitTo16bitPSRGB(int32_t(float(c.r) / s), int32_t(float(c.g) / s), int32_t(float(c.b) / s));
}

// The filter must carry the picked colour to the wanted one, so the difference of their casts is
// added to the sliders: a picked Cb of 12 and a wanted one of 0 give -12 with the sliders at 0.
// Without changeTo the two colours are ignored. The sums are brought back to the 8-bit scale
// before the colour is formed, whatever the depth.
RGBColor PickedFilterColour(int32_t orangeCyan, int32_t yellowBlue, int32_t greenMagenta, bool changeTo,
                            RGBColor picked, RGBColor changeToColour, bool sixteen) {
  const float f = sixteen ? float(32768.0 / 255.0) : 1.0f;
  const int32_t Cb0 = int32_t(float(orangeCyan + yellowBlue) * f);
  const int32_t Cr0 = int32_t(float(greenMagenta - orangeCyan) * f);
  int32_t Cb = Cb0, Cr = Cr0;
  if (changeTo) {
    const int32_t pr = Rval(picked), pg = Gval(picked), pb = Bval(picked);
    const int32_t tr = Rval(changeToColour), tg = Gval(changeToColour), tb = Bval(changeToColour);
    Cb = int32_t(float(Cb8(tr, tg, tb) - Cb8(pr, pg, pb)) * f + float(Cb0));
    Cr = int32_t(float(Cr8(tr, tg, tb) - Cr8(pr, pg, pb)) * f + float(Cr0));
  }
  const Rgb8 c = ColourOfDifference(int32_t(float(Cb) / f), int32_t(float(Cr) / f), 255);
  return Convert8bitTo16bitPSRGB(c.r, c.g, c.b);
}

// A colour has only two differences, so it can settle only two sliders; orange-cyan, which mixes
// both, is not derived.
FilterSliders SlidersOfFilterColour(RGBColor colour) {
  const int32_t R = Rval(colour), G = Gval(colour), B = Bval(colour);
  return {Cb8(R, G, B), Cr8(R, G, B)};
}

} // namespace greycast_dialog

namespace {

// Indexed by cursor number less 10, so kDropperCursor selects the first file; armPick clamps the
// index to the table.
constexpr const char* kCursorFiles[] = {"EyeDropperCursor.png", "EyeWhiteUpCursor.png", "EyeGreyUpCursor.png"};
constexpr int32_t kDropperCursor = 10;
constexpr ScaledSliderField kExposure{kExposureSlider, kExposureField, 100, 2}; // hundredths

bool IsPickButton(int32_t tag) {
  for (const PickGroup& g : kPickGroups)
    for (int32_t i = 0; i < g.count; ++i)
      if (g.buttons[size_t(i)] == tag) return true;
  return false;
}

// The group and pick a button arms.
std::pair<const PickGroup*, int32_t> PickOfButton(int32_t tag) {
  for (const PickGroup& g : kPickGroups)
    for (int32_t i = 0; i < g.count; ++i)
      if (g.buttons[size_t(i)] == tag) return {&g, i};
  // proxyViewWasClicked tests for this null group, whereas controlChanged asks IsPickButton first
  // and then uses the group unchecked.
  return {nullptr, -1};
}

// A view into the group's own array, cut to the buttons in use; the group must outlive it.
std::span<const int32_t> ButtonsOf(const PickGroup& g) { return {g.buttons.data(), size_t(g.count)}; }

} // namespace

void PGreycastController::awakeFromNib() {
  PTonalController::awakeFromNib();
  setupControls();
  kExposure.setUpField(*this);
}

void PGreycastController::setupControls() {
  QWidget* root = window();
  const auto find = [root](const char* name) { return panes::FindPane(root, QString::fromLatin1(name)); };
  QWidget* adjust = find("adjustFilterColorPane");
  // The index is the method number. Methods 0, 1, 2 and 4 share one pane, so code that shows or
  // hides panes has to compare pointers as well as indices.
  mPaneList = {adjust, adjust, adjust, find("wrattenPane"), adjust, find("threeGreys50Pane"),
               find("threeGreys60Pane"), find("fourGreysPane"), find("fourGreysOnePane"), find("sixGreysPane")};
  mSecondPaneList = {};
  mSecondPaneList[3] = find("brightnessRangePane");
  mSecondPaneList[4] = find("pickAColorPane");
  // Every pane stands where the first one does; a second pane directly beneath its first.
  for (size_t i = 1; i < mPaneList.size(); ++i) {
    // The shared pane turns up again at 1, 2 and 4 and must not be stacked after itself.
    if (mPaneList[i] != mPaneList[0]) panes::StackAfter(mPaneList[0], mPaneList[i]);
    if (mSecondPaneList[i]) panes::StackAfter(mPaneList[i], mSecondPaneList[i]);
  }
  // The window opens at the size all panes together would take: fit it to the shown ones once it
  // is up.
  if (QWidget* owner = window()) Toolkit::PerformLater(owner, [this] { panes::FitWindow(pane(method())); });
}

// Brings panes, buttons and filter colour in line with the method popup. It reads the popup
// itself, so the control has to hold the new method before the call.
void PGreycastController::doMethodChanged() {
  const int32_t m = method();
  QWidget* selected = pane(m);
  for (int32_t i = 0; i < int32_t(mPaneList.size()); ++i) {
    QWidget* second = mSecondPaneList[size_t(i)];
    if (mPaneList[size_t(i)] != selected) {
      panes::ShowPane(mPaneList[size_t(i)], false);
      panes::ShowPane(second, false);
    } else if (i == m) {
      panes::ShowPane(mPaneList[size_t(i)], true);
      panes::ShowPane(second, true);
    } else {
      // Another method with the same first pane: that pane must stay, but a second pane of the
      // other method has to go. For method 0, the turn of index 4 hides the pick-a-colour pane and
      // leaves the shared one shown.
      panes::ShowPane(second, false);
    }
  }
  panes::FitWindow(selected);
  // The pick buttons of all groups go off, since their pane may just have been hidden. The dropper
  // does not depend on the method, so when it is armed it stays as it is.
  for (const PickGroup& g : kPickGroups) turnOffToggles(ButtonsOf(g), tonal_dialog::kDropperButton);
  if (mProxyImageClicked != tonal_dialog::kDropperButton) resetDropper();
  doFilterColorSliderChanged();
  doEnableDisableControls();
}

// Methods 0 to 3 derive the swatch from statistics or the Wratten number, method 4 from the picked
// colour. The remaining methods leave the swatch alone.
void PGreycastController::doFilterColorSliderChanged() {
  const int32_t m = method();
  if (m >= 0 && m <= 3) autoAdjust(m);
  if (m == 4) colorPickerAdjust();
}

void PGreycastController::doEnableDisableControls() {
  const int32_t m = method();
  if (m < 0 || m > 9) return;
  // The strength scales a measured cast, which AutomaticFilterColour uses for methods 0 to 2 only.
  if (m <= 2)
    enableSlider(kStrengthSlider, kStrengthField, kStrengthLabel);
  else
    disableSlider(kStrengthSlider, kStrengthField, kStrengthLabel);
}

void PGreycastController::doUseBrightnessRange(QObject* sender) {
  const bool on = Toolkit::Tag(sender) != Toolkit::kNoTag && getControlValue(Toolkit::Tag(sender)) == 1;
  // Relies on consecutive tags: four sliders from kDarkLimitSlider and four labels from
  // kFirstRangeLabel, in the same order, with each field at a fixed offset from its slider.
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t slider = kDarkLimitSlider + i;
    if (on)
      enableSlider(slider, slider + tonal_dialog::kFieldOffset, kFirstRangeLabel + i);
    else
      disableSlider(slider, slider + tonal_dialog::kFieldOffset, kFirstRangeLabel + i);
  }
  enableControl(kMaskCheckBox, on);
  enableControl(kMaskSwatch, on);
  // Has to come last: the swatch was just enabled by the range box alone, and this call also asks
  // for the mask box.
  doMaskOutOfRange();
}

void PGreycastController::doMaskOutOfRange() {
  enableControl(kMaskSwatch, getControlValue(kUseRangeCheckBox) == 1 && getControlValue(kMaskCheckBox) == 1);
}

void PGreycastController::setupBrightnessRangeSliders(int32_t dark, int32_t light, int32_t target) {
  tonal_dialog::ShowBrightnessRange(*this, {kDarkLimitSlider, kLightLimitSlider, kTargetSlider}, dark, light, target);
}

// The three handlers below differ only in the rule they pass, chosen by which slider moved. The
// rule takes and returns all three values, since moving one may affect the others.
void PGreycastController::moveBrightnessRange(brightness_range::Sliders (*rule)(brightness_range::Sliders)) {
  tonal_dialog::MoveBrightnessRange(*this, {kDarkLimitSlider, kLightLimitSlider, kTargetSlider}, rule);
}

void PGreycastController::doBrightnessDarkLimit() { moveBrightnessRange(brightness_range::AfterDarkLimitMoved); }
void PGreycastController::doBrightnessLightLimit() { moveBrightnessRange(brightness_range::AfterLightLimitMoved); }
void PGreycastController::doBrightnessTarget() { moveBrightnessRange(brightness_range::AfterTargetMoved); }

void PGreycastController::doWrattenNumber() {
  setControlStringValue(kWrattenText, QString::fromLatin1(WrattenName(getControlValue(kWrattenSlider))));
}

void PGreycastController::doResetExposure() {
  // Exposure goes through kExposure because its field does not show the slider's raw count of
  // hundredths; the other two show plain numbers.
  kExposure.show(*this, 0);
  for (const int32_t tag : {kOffsetSlider, kBlackpointSlider}) setSliderAndText(tag, 0);
}

void PGreycastController::doResetCorrection() {
  for (const int32_t tag : {kLightsSlider, kMidtonesSlider, kDarksSlider}) setSliderAndText(tag, 100);
}

void PGreycastController::doResetWratten() {
  for (const int32_t tag : {kWrattenOrangeCyanSlider, kWrattenYellowBlueSlider, kWrattenGreenMagentaSlider,
                            kWrattenSlider})
    setSliderAndText(tag, 0);
  // Reads the slider, so it must follow the reset.
  doWrattenNumber();
}

void PGreycastController::doResetFilterColor() {
  for (const int32_t tag : {kOrangeCyanSlider, kYellowBlueSlider, kGreenMagentaSlider}) setSliderAndText(tag, 0);
  // Full strength is the starting point, not 0: at 100 the whole measured cast is taken off, at 0
  // the automatic methods would follow the sliders alone.
  setSliderAndText(kStrengthSlider, 100);
}

void PGreycastController::doResetGreys(const PickGroup& group) {
  // The group's adjustment sliders must have consecutive tags from firstAdjustSlider on.
  for (int32_t i = 0; i < group.count; ++i) setSliderAndText(group.firstAdjustSlider + i, 0);
}

void PGreycastController::doCopySwatchColor() { setSwatchColorPS(kChangeToSwatch, getSwatchColorPS(kPickedSwatch)); }

// The opposite way to autoAdjust: here the swatch is the source and two sliders follow it.
void PGreycastController::doAdjustFilterColorSwatch(int32_t swatch, int32_t yellowBlueSlider,
                                                    int32_t greenMagentaSlider) {
  const FilterSliders s = SlidersOfFilterColour(getSwatchColorPS(swatch));
  setSliderAndText(yellowBlueSlider, s.yellowBlue);
  setSliderAndText(greenMagentaSlider, s.greenMagenta);
}

// Method 3 has its own three sliders and swatch, the automatic methods share the others. Strength
// and Wratten number are read every time, and AutomaticFilterColour picks the one its method
// needs.
void PGreycastController::autoAdjust(int32_t m) {
  const bool wratten = m == 3;
  FilterColourInputs in{};
  in.method = m;
  in.orangeCyan = getControlValue(wratten ? kWrattenOrangeCyanSlider : kOrangeCyanSlider);
  in.yellowBlue = getControlValue(wratten ? kWrattenYellowBlueSlider : kYellowBlueSlider);
  in.greenMagenta = getControlValue(wratten ? kWrattenGreenMagentaSlider : kGreenMagentaSlider);
  in.strength = getControlValue(kStrengthSlider);
  in.wratten = getControlValue(kWrattenSlider);
  in.stats = mStats;
  in.sixteen = ProxyBitDepth() == 16;
  setSwatchColorPS(wratten ? kWrattenSwatch : kFilterColorSwatch, AutomaticFilterColour(in));
}

void PGreycastController::colorPickerAdjust() {
  setSwatchColorPS(kFilterColorSwatch,
                   PickedFilterColour(getControlValue(kOrangeCyanSlider), getControlValue(kYellowBlueSlider),
                                      getControlValue(kGreenMagentaSlider), getControlValue(kChangeToCheckBox) != 0,
                                      getSwatchColorPS(kPickedSwatch), getSwatchColorPS(kChangeToSwatch),
                                      ProxyBitDepth() == 16));
}

void PGreycastController::setImageStatistics(const ImageStatistics& statistics) {
  // Stored first, because the recomputation reads mStats.
  mStats = statistics;
  doFilterColorSliderChanged();
}

void PGreycastController::startUp(Parameters*, ImageStatistics* statistics) {
  // The scan has to fill the record before it is copied to mStats, from which the preview refresh
  // then takes its figures.
  DoScan(statistics, true);
  if (statistics) setImageStatistics(*statistics);
  updateProxyItem();
}

void PGreycastController::updateProxyItem(const Parameters* params, bool doTransform) {
  // The callback holds the params pointer itself, so the record must live until refreshPreview has
  // run it.
  refreshPreview(doTransform, [this, params] { UpdateProxyBufferStatistics(params, &mStats); });
}

// ---- Picks

void PGreycastController::turnOffToggles(std::span<const int32_t> buttons, int32_t keep) {
  for (const int32_t tag : buttons)
    if (tag != keep) setControlValue(tag, 0);
  // The dropper button is switched off as well unless it is the one to keep, so that a newly armed
  // pick is not left beside an active dropper.
  if (keep != tonal_dialog::kDropperButton) setControlValue(tonal_dialog::kDropperButton, 0);
}

void PGreycastController::armPick(int32_t cursor) {
  CProxyView* view = proxyView();
  if (!view) return;
  // Makes the view report the click that proxyViewWasClicked then answers.
  view->setReportsLeftClicks(true);
  view->setCurrentCursorFileName(QString::fromLatin1(kCursorFiles[std::clamp(cursor - 10, 0, 2)]));
}

void PGreycastController::proxyViewWasClicked(const Toolkit::Notification&) {
  if (!proxyView()) return;
  const QPointF p = proxyView()->mouseDownPosition();
  const int32_t armed = mProxyImageClicked;
  // Tested ahead of the group lookup, which would find this button too: the colour pick has no
  // large-pick box and must recompute the filter colour. Its position is the third x, y pair of
  // mPicks.
  if (armed == kPickColorButton) {
    doProxyImageClicked(kPickColorButton, kPickedSwatch, kChangeToCheckBox, 0, p, mPicks[4], mPicks[5]);
    colorPickerAdjust();
    updateProxyItem();
  } else if (armed == tonal_dialog::kDropperButton) {
    PTonalController::doProxyImageClicked(p, tonal_dialog::kDropperButton, dropper.x, dropper.y);
    dropper.set = 1;
    dropper.shown = 1;
    // The base version was called directly, so the disarming at the end of this class's own
    // doProxyImageClicked has not happened.
    mProxyImageClicked = 0;
    updateProxyItem();
  } else if (const auto [group, i] = PickOfButton(armed); group) {
    // Picks are numbered across the groups and stored as x, y pairs: pick 3 uses elements 6 and 7.
    const size_t pick = size_t(group->firstPick + i);
    doProxyImageClicked(armed, group->swatches[size_t(i)], group->uses[size_t(i)], group->largePicks, p,
                        mPicks[2 * pick], mPicks[2 * pick + 1]);
    updateProxyItem();
  } else {
    Toolkit::ToolkitAssert(false, "PGreycastController::proxyViewWasClicked", __FILE__, __LINE__,
                           QStringLiteral("shouldn't happen: proxyViewWasClicked"));
  }
}

// Samples the clicked point, or the mean of 5 by 5 points when the large-pick box is on, then
// fills the swatch, ticks the use box and disarms the button. A tag of 0 means that the pick has
// no such control. The reported position is the clicked point even for a large pick.
void PGreycastController::doProxyImageClicked(int32_t button, int32_t swatch, int32_t checkBox, int32_t largePicks,
                                              QPointF point, int32_t& outX, int32_t& outY) {
  int32_t c = 0, r = 0;
  PTonalController::doProxyImageClicked(point, button, c, r);
  int32_t rgb[3] = {};
  if (largePicks != 0 && getControlValue(largePicks) != 0) {
    uint8_t* src = nullptr;
    uint8_t* dst = nullptr;
    int32_t width = 0, height = 0, planes = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    GetProxySrcDestMag(src, dst, width, height, planes, x0, x1, y0, y1);
    // The neighbourhood is the preview's: one step is one preview pixel, and a neighbour past the
    // visible part is mirrored into it (and kept inside it, for a part narrower than the pick).
    const int32_t step = std::max(GetScaleFactor(), 1);
    const auto inside = [step](int32_t centre, int32_t offset, int32_t lo, int32_t hi) {
      // With step 2 and a visible part from 0 to 100, centre 2 and offset -2 give -2, which lies
      // outside and is mirrored to 6.
      int32_t at = centre + offset * step;
      if (at < lo * step || at >= hi * step) at = centre - offset * step;
      // The inner max keeps the upper bound from falling below the lower one when the visible part
      // is empty, as std::clamp requires.
      return std::clamp(at, lo * step, std::max(lo, hi - 1) * step);
    };
    int32_t sum[3] = {};
    for (int32_t i = -2; i <= 2; ++i)
      for (int32_t j = -2; j <= 2; ++j) {
        const int32_t x = inside(c, j, x0, x1), y = inside(r, i, y0, y1);
        for (int32_t ch = 0; ch < 3; ++ch) sum[ch] += ProxySrc(x, y, ch);
      }
    // Mirrored points are counted again, so the divisor is 25 at the edges too.
    for (int32_t ch = 0; ch < 3; ++ch) rgb[ch] = sum[ch] / 25;
  } else {
    for (int32_t ch = 0; ch < 3; ++ch) rgb[ch] = ProxySrc(c, r, ch);
  }
  outX = c;
  outY = r;
  if (swatch != 0) {
    // 16-bit samples go into the swatch as they are; 8-bit ones have to be widened first.
    setSwatchColorPS(swatch, ProxyBitDepth() == 16 ? RGBColor{uint16_t(rgb[0]), uint16_t(rgb[1]), uint16_t(rgb[2])}
                                                   : Convert8bitTo16bitPSRGB(rgb[0], rgb[1], rgb[2]));
  }
  // For the colour pick this is the change-to box, without which colorPickerAdjust would ignore
  // the colour just picked.
  if (checkBox != 0) setControlValue(checkBox, 1);
  if (CProxyView* view = proxyView()) view->setCurrentCursor(Toolkit::OpenHandCursor());
  setControlValue(button, 0);
  mProxyImageClicked = 0;
}

// ---- Dispatch

void PGreycastController::controlChanged(QObject* sender) {
  const int32_t tag = Toolkit::Tag(sender);
  if (tag == tonal_dialog::kDropperButton) {
    // Arming returns without telling the base controller; switching the dropper off resets it and
    // does pass the change on.
    if (getControlValue(tag) == 1) {
      for (const PickGroup& g : kPickGroups) turnOffToggles(ButtonsOf(g), tonal_dialog::kDropperButton);
      armPick(kDropperCursor);
      mProxyImageClicked = tonal_dialog::kDropperButton;
      return;
    }
    resetDropper();
    mProxyImageClicked = 0;
    PGUIControllerC::controlChanged(sender);
    return;
  }
  if (IsPickButton(tag)) {
    const auto [group, i] = PickOfButton(tag);
    if (getControlValue(tag) == 1) {
      // The pick-a-colour button switches the six-greys pane's buttons off with the dropper.
      const PickGroup& list = tag == kPickColorButton ? *PickGroupOf(9) : *group;
      // Keeping this tag also turns the dropper off, so the next click can only mean this pick.
      turnOffToggles(ButtonsOf(list), tag);
      armPick(group->cursors[size_t(i)]);
      mProxyImageClicked = tag;
    } else {
      resetDropper();
      mProxyImageClicked = 0;
    }
    PGUIControllerC::controlChanged(sender);
    return;
  }
  switch (tag) {
    case kMethodPopup: doMethodChanged(); break;
    case kExposureSlider:
    case kExposureField:
      kExposure.follow(*this, tag);
      // Passes no sender, and returns so that the change is not reported a second time below.
      PGUIControllerC::controlChanged(nullptr);
      return;
    case kResetExposureButton: doResetExposure(); break;
    case kWhitesAlertCheckBox: enableDisableColorSwatch(kWhitesAlertCheckBox, tonal_dialog::kWhitesAlertSwatch); break;
    case kBlacksAlertCheckBox: enableDisableColorSwatch(kBlacksAlertCheckBox, tonal_dialog::kBlacksAlertSwatch); break;
    case tonal_dialog::kResetZonesButton: doResetCorrection(); break;
    case kWrattenOrangeCyanSlider: case kWrattenYellowBlueSlider: case kWrattenGreenMagentaSlider:
    // A field's tag is its slider's plus 1000, so a typed number takes the same path as a moved
    // slider.
    case kWrattenOrangeCyanSlider + 1000: case kWrattenYellowBlueSlider + 1000: case kWrattenGreenMagentaSlider + 1000:
      autoAdjust(3);
      break;
    case kWrattenSlider: case kWrattenSlider + 1000: case kWrattenText:
      doWrattenNumber();
      autoAdjust(3);
      break;
    // The sliders follow the edited swatch, and the swatch is not recomputed from them here, so
    // the chosen colour stays as set.
    case kWrattenSwatch: doAdjustFilterColorSwatch(kWrattenSwatch, kWrattenYellowBlueSlider, kWrattenGreenMagentaSlider); break;
    case kResetWrattenButton:
      doResetWratten();
      // The swatch still shows the colour of the old slider values and has to be worked out again.
      doFilterColorSliderChanged();
      break;
    case kDarkLimitSlider: doBrightnessDarkLimit(); break;
    case kLightLimitSlider: doBrightnessLightLimit(); break;
    case kTargetSlider:
      doBrightnessTarget();
      // The slider may still be tracking the pointer: settle the order once more after it let go.
      if (QWidget* owner = window()) Toolkit::PerformLater(owner, [this] { doBrightnessTarget(); });
      break;
    case kUseRangeCheckBox: doUseBrightnessRange(sender); break;
    case kMaskCheckBox: case tonal_dialog::kMaskCheckBox: doMaskOutOfRange(); break;
    case kOrangeCyanSlider: case kYellowBlueSlider: case kGreenMagentaSlider: case kStrengthSlider:
    case kOrangeCyanSlider + 1000: case kYellowBlueSlider + 1000: case kGreenMagentaSlider + 1000: case kStrengthField:
      doFilterColorSliderChanged();
      break;
    case kResetFilterColorButton:
      doResetFilterColor();
      doFilterColorSliderChanged();
      break;
    case kFilterColorSwatch: doAdjustFilterColorSwatch(kFilterColorSwatch, kYellowBlueSlider, kGreenMagentaSlider); break;
    case kChangeToSwatch: case kPickedSwatch: case kChangeToCheckBox: colorPickerAdjust(); break;
    case kCopyColorButton:
      doCopySwatchColor();
      colorPickerAdjust();
      break;
    default:
      for (const PickGroup& g : kPickGroups)
        if (g.reset != 0 && g.reset == tag) doResetGreys(g);
      break;
  }
  PGUIControllerC::controlChanged(sender);
}

// ---- Values

void PGreycastController::setParameters(Parameters* p) {
  // Drawing stays off until every control is set, so the preview does not follow half-loaded
  // values. Controls are filled first; the handlers at the end read them back to set panes,
  // enabled states and swatches.
  setDrawing(false);
  if (previewPopup()) ControlValue::SetInt(previewPopup(), p->previewMode);
  if (updatingCB()) ControlValue::SetInt(updatingCB(), p->liveUpdate);
  // The plain rows' controls; the rest below are this dialog's own.
  SetPlainControls(*this, kParameterRows, p);
  setControlValue(kMethodPopup, p->method);
  kExposure.show(*this, p->exposure);

  setSwatchColorPS(tonal_dialog::kWhitesAlertSwatch, p->whiteAlertColor);
  setSwatchColorPS(tonal_dialog::kBlacksAlertSwatch, p->blackAlertColor);

  // The record holds one set of these three values, and both slider sets are loaded from it, so a
  // change between method 3 and the others starts from the same numbers.
  setSliderAndText(kWrattenOrangeCyanSlider, p->orangeCyan);
  setSliderAndText(kWrattenYellowBlueSlider, p->yellowBlue);
  setSliderAndText(kWrattenGreenMagentaSlider, p->greenMagenta);
  setSliderAndText(kWrattenSlider, p->wratten);
  doWrattenNumber();

  setupBrightnessRangeSliders(p->darkLimit, p->lightLimit, p->target);
  setSwatchColorPS(kMaskSwatch, p->maskColor);

  setSliderAndText(kOrangeCyanSlider, p->orangeCyan);
  setSliderAndText(kYellowBlueSlider, p->yellowBlue);
  setSliderAndText(kGreenMagentaSlider, p->greenMagenta);

  setSwatchColorPS(kPickedSwatch, p->pickedColor);
  setSwatchColorPS(kChangeToSwatch, p->changeToColor);
  // Method 4 keeps the change-to box in useZoneC, a flag that the grey methods use for a zone.
  setControlValue(kChangeToCheckBox, p->useZoneC);

  for (const PickGroup& g : kPickGroups)
    if (g.largePicks != 0) setControlValue(g.largePicks, p->largePick);

  // Every grey pane's swatches start from the record's pick colours, so that a pane first shown
  // later offers them rather than the layout's blank.
  for (const PickGroup& g : kPickGroups)
    if (g.method >= 5)
      for (int32_t i = 0; i < g.count; ++i) setSwatchColorPS(g.swatches[size_t(i)], (&p->zoneColorA)[i]);

  if (p->method == 4) setControlValue(kChangeToCheckBox, p->useZoneC);
  if (const PickGroup* g = PickGroupOf(p->method); g && p->method >= 5) {
    // The zone fields are walked as arrays from their first member, so in the record those of one
    // kind must stand next to each other in zone order.
    const int32_t* adjust = &p->adjustA;
    const Boolean* use = &p->useZoneA;
    const RGBColor* colour = &p->zoneColorA;
    for (int32_t i = 0; i < g->count; ++i) {
      setSliderAndText(g->firstAdjustSlider + i, adjust[i]);
      setControlValue(g->uses[size_t(i)], use[i]);
      setSwatchColorPS(g->swatches[size_t(i)], colour[i]);
    }
  }

  setParametersHistogram({p->antiPosterize, p->histogramType, p->histogramZoom, p->isRGB != 0, p->isCMYK != 0,
                          p->isLab != 0, p->isGrey != 0});
  if (estimateCB()) ControlValue::SetInt(estimateCB(), p->estimateTime);

  enableDisableColorSwatch(kWhitesAlertCheckBox, tonal_dialog::kWhitesAlertSwatch);
  enableDisableColorSwatch(kBlacksAlertCheckBox, tonal_dialog::kBlacksAlertSwatch);
  doMethodChanged();
  doMaskOutOfRange();
  // Given the box itself as sender, because the handler reads the on state through the sender's
  // tag.
  doUseBrightnessRange(viewWithTag(kUseRangeCheckBox));
  doEnableDisableControls();
  doFilterColorSliderChanged();
  // Each rule runs once as if its slider had moved, so limits from the record go through the same
  // ordering as those the user sets.
  doBrightnessDarkLimit();
  doBrightnessLightLimit();
  doBrightnessTarget();
  setDrawing(true);
}

void PGreycastController::getParameters(Parameters* p) {
  using tonal_dialog::IsSet;
  if (previewPopup()) p->previewMode = ControlValue::Int(previewPopup());
  if (updatingCB()) p->liveUpdate = IsSet(ControlValue::Int(updatingCB()));

  p->method = getControlValue(kMethodPopup);
  p->autoExposure = IsSet(getControlValue(kAutoExposureCheckBox));
  // The slider counts hundredths: the value comes back as it went in.
  p->exposure = getControlValue(kExposureSlider);
  p->offset = getControlValue(kOffsetSlider);
  p->blackpoint = getControlValue(kBlackpointSlider);

  p->whiteAlertColor = getSwatchColorPS(tonal_dialog::kWhitesAlertSwatch);
  p->blackAlertColor = getSwatchColorPS(tonal_dialog::kBlacksAlertSwatch);
  p->whiteAlert = IsSet(getControlValue(kWhitesAlertCheckBox));
  p->blackAlert = IsSet(getControlValue(kBlacksAlertCheckBox));

  p->autoFilter = getControlValue(kStrengthSlider);
  p->lights = getControlValue(kLightsSlider);
  p->midtones = getControlValue(kMidtonesSlider);
  p->darks = getControlValue(kDarksSlider);

  // Only the slider set of the chosen method is stored; what the other set shows is dropped.
  const bool wratten = p->method == 3;
  p->orangeCyan = getControlValue(wratten ? kWrattenOrangeCyanSlider : kOrangeCyanSlider);
  p->yellowBlue = getControlValue(wratten ? kWrattenYellowBlueSlider : kYellowBlueSlider);
  p->greenMagenta = getControlValue(wratten ? kWrattenGreenMagentaSlider : kGreenMagentaSlider);
  p->filterColor = getSwatchColorPS(wratten ? kWrattenSwatch : kFilterColorSwatch);

  p->wratten = getControlValue(kWrattenSlider);
  p->darkLimit = getControlValue(kDarkLimitSlider);
  p->lightLimit = getControlValue(kLightLimitSlider);
  p->target = getControlValue(kTargetSlider);
  p->softness = getControlValue(kSoftnessSlider);
  p->maskOutOfRange = IsSet(getControlValue(kMaskCheckBox));
  p->maskColor = getSwatchColorPS(kMaskSwatch);
  p->pickedColor = getSwatchColorPS(kPickedSwatch);
  p->changeToColor = getSwatchColorPS(kChangeToSwatch);

  int32_t* adjust = &p->adjustA;
  Boolean* use = &p->useZoneA;
  RGBColor* colour = &p->zoneColorA;
  // Cleared first, so that a method with three picks leaves no flags or adjustments of an earlier
  // one in zones 4 to 6. The zone colours are not cleared and keep the record's values beyond the
  // group's count.
  for (int32_t i = 0; i < 6; ++i) {
    use[i] = 0;
    adjust[i] = 0;
  }
  // Must follow the loop above, which has just cleared the zone flags.
  if (p->method == 4) p->useZoneC = IsSet(getControlValue(kChangeToCheckBox));
  if (const PickGroup* g = PickGroupOf(p->method); g && p->method >= 5) {
    p->largePick = IsSet(getControlValue(g->largePicks));
    for (int32_t i = 0; i < g->count; ++i) {
      adjust[i] = getControlValue(g->firstAdjustSlider + i);
      use[i] = IsSet(getControlValue(g->uses[size_t(i)]));
      colour[i] = getSwatchColorPS(g->swatches[size_t(i)]);
    }
  }
  ColorToColors(p);

  int32_t* picks = &p->pick1X;
  // Copies the x, y pairs in one run, so the record's coordinates must follow one another from
  // pick1X in the order of mPicks.
  for (size_t i = 0; i < mPicks.size(); ++i) picks[i] = mPicks[i];
  p->antiPosterize = getControlValue(tonal_dialog::kAntiPosterizeSlider);
  p->histogramType = getControlValue(tonal_dialog::kHistogramPopup);
  p->histogramZoom = getControlValue(tonal_dialog::kHistogramScale);
  p->dropper = dropper;

  // The limits were stored above whatever this box says, so switching the range off does not lose
  // them.
  p->brightnessRange = IsSet(getControlValue(kUseRangeCheckBox));
  if (estimateCB()) p->estimateTime = tonal_dialog::IsOn(ControlValue::Int(estimateCB()));
}
