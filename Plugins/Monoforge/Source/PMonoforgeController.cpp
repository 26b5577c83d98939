/*
 * Runs the dialog: setParameters spreads a record over the controls, getParameters gathers it
 * again, and controlChanged updates the controls that depend on the one changed. Zone picks have
 * no control that holds them, so they live in mZones, with mPicked marking those clicked in the
 * preview. mProxyImageClicked is the number, 1 to 3, of the zone whose dropper is armed, or 0. A
 * click on the preview fills that zone's pick, and its centre is then worked out through the same
 * tile data the pass uses and shown in the swatch.
 */
#include "Plugins/Monoforge/Source/PMonoforgeController.h"

#include <algorithm>

#include "Platform/Toolkit/Assertions.h"
#include "Platform/Toolkit/Cursors.h"
#include "Platform/Toolkit/Tags.h"
#include "Plugins/Monoforge/Source/PMonoforge.h"
#include "PluginsCommon/Cocoa/CProxyView.h"
#include "PluginsCommon/Cocoa/ScaledSliderField.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/ProxyBuffer.h"

using namespace monoforge_dialog;

namespace {

bool On(int32_t value) { return value != 0; }

// The fractional fields: the slider holds the stored units, the field shows them as a fraction.
constexpr ScaledSliderField kExposure{kExposureSlider, kExposureField, 100, 2};
constexpr ScaledSliderField kMultigrade{kMultigradeSlider, kMultigradeField, 10, 1};

// The member pointer chooses which of a zone's tags to compare, so one search serves the use,
// show, dropper and reset controls. Null means that no zone has this tag there, and controlChanged
// goes on to its next test.
const ZoneControls* ZoneOfTag(int32_t tag, int32_t ZoneControls::*member) {
  for (const ZoneControls& z : kZones)
    if (z.*member == tag) return &z;
  return nullptr;
}

// Takes the position from the address, so z must be an element of kZones itself and not a copy.
// The first zone is 1, which leaves 0 free for no zone.
int32_t NumberOf(const ZoneControls& z) { return int32_t(&z - kZones.data()) + 1; }

} // namespace

// An 8-bit grey is scaled to the host's 16-bit range: 128 gives 16448.75, cut to 16448. A deeper
// one is taken as it is. The clamp comes before the conversion because a double outside the range
// of uint16_t has no defined result there.
RGBColor monoforge_dialog::ZoneSwatch(int32_t v, bool eightBit) {
  const double level = eightBit ? double(v) * 128.50197 + 0.5 : double(v);
  const auto channel = uint16_t(std::clamp(level, 0.0, 65535.0));
  return {channel, channel, channel};
}

void PMonoforgeController::awakeFromNib() {
  PTonalController::awakeFromNib();
  for (const ScaledSliderField& f : {kExposure, kMultigrade}) f.setUpField(*this);
}

// A control that is absent leaves its field as it was, so callers that start from a fresh record
// run InitParameters on it first.
void PMonoforgeController::getParameters(Parameters* p) {
  GetPlainControls(*this, kParameterRows, p);
  if (previewPopup()) p->PrvM = ControlValue::Int(previewPopup());
  if (updatingCB()) p->LiveUpdate = Boolean(On(ControlValue::Int(updatingCB())));
  if (estimateCB()) p->EPTm = Boolean(ControlValue::Int(estimateCB()) == 1);
  if (tabView1()) {
    p->Tab1 = tabView1()->currentIndex();
    // The tab without zones has an index of its own but is recorded as zone 0; the other tabs
    // record their index.
    p->ZoneDisplay = p->Tab1 == kNoZonesTab ? 0 : p->Tab1;
  }
  // The sliders hold whole stored units: what was shown comes back unchanged.
  p->Exposure = getControlValue(kExposureSlider);
  p->Multigrade = getControlValue(kMultigradeSlider);
  p->HighlightAlertColor = getSwatchColorPS(kHighlightAlertSwatch);
  p->BlackAlertColor = getSwatchColorPS(kBlackAlertSwatch);
  RGBColor* shown[] = {&p->ShowZoneAColor, &p->ShowZoneBColor, &p->ShowZoneCColor};
  Boolean* show[] = {&p->ShowZoneA, &p->ShowZoneB, &p->ShowZoneC};
  ZoneValue* value[] = {&p->ZoneAValue, &p->ZoneBValue, &p->ZoneCValue};
  for (size_t i = 0; i < kZones.size(); ++i) {
    *shown[i] = getSwatchColorPS(kZones[i].showSwatch);
    *show[i] = Boolean(On(getControlValue(kZones[i].showZone)));
    *value[i] = mZones[i];
  }
  // Has to come last: it computes from the finished record and replaces the zone values just
  // copied from mZones.
  followPicks(p);
}

// A picked zone's centre depends on the tone controls, the sensitivities and the filter, so it is
// worked out anew each time the record is gathered. Zones that were loaded and not clicked keep
// their stored value, as do picked zones not in use.
void PMonoforgeController::followPicks(Parameters* p) {
  const Boolean use[] = {p->UseZoneA, p->UseZoneB, p->UseZoneC};
  ZoneValue* value[] = {&p->ZoneAValue, &p->ZoneBValue, &p->ZoneCValue};
  if (std::none_of(mPicked.begin(), mPicked.end(), [](bool picked) { return picked; })) return;
  const int32_t mode = gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor);
  int32_t controlSlots[param_rows::kControlSlotCount] = {};
  FillControlSlots(*p, controlSlots);
  const tonal::PixelFormat format = tonal::PixelFormatOf(mode, 3);
  const TileData data = MakeMonoforgeTileData(mode, *p, controlSlots, format.eightBit, format.bytesPerPixel, 3);
  for (size_t i = 0; i < kZones.size(); ++i) {
    if (!mPicked[i] || use[i] == 0) continue;
    const ZoneValue& z = mZones[i];
    const int32_t centre = PickedZoneCentre(data, controlSlots, int(i), {z.r, z.g, z.b, z.a});
    // The record gets the centre even when it has not moved; the stored zone and its swatch are
    // touched only on a change.
    value[i]->value = centre;
    if (mZones[i].value == centre) continue;
    mZones[i].value = centre;
    setSwatchColorPS(kZones[i].pickSwatch, ZoneSwatch(centre, ProxyBitDepth() == 8));
  }
}

// Loads the controls first and settles what depends on them afterwards, since doAddFilter,
// doColorSwatch and doUseZone read their state back from the controls. Drawing is switched off for
// the whole of it and on again as the last step.
void PMonoforgeController::setParameters(Parameters* p) {
  setDrawing(false);
  // The filter colour's slider has no text and the fractional fields are set below; every other
  // plain control takes its row's value.
  SetPlainControls(*this, kParameterRows, p);
  if (previewPopup()) ControlValue::SetInt(previewPopup(), p->PrvM);
  if (updatingCB()) ControlValue::SetInt(updatingCB(), p->LiveUpdate);
  kExposure.show(*this, p->Exposure);
  kMultigrade.show(*this, p->Multigrade);
  setSwatchColorPS(kHighlightAlertSwatch, p->HighlightAlertColor);
  setSwatchColorPS(kBlackAlertSwatch, p->BlackAlertColor);
  enableControl(kHighlightAlertSwatch, p->HighlightAle != 0);
  enableControl(kBlackAlertSwatch, p->BlackAlert != 0);

  const RGBColor shown[] = {p->ShowZoneAColor, p->ShowZoneBColor, p->ShowZoneCColor};
  const Boolean show[] = {p->ShowZoneA, p->ShowZoneB, p->ShowZoneC};
  const Boolean use[] = {p->UseZoneA, p->UseZoneB, p->UseZoneC};
  const ZoneValue value[] = {p->ZoneAValue, p->ZoneBValue, p->ZoneCValue};
  const bool eight = ProxyBitDepth() == 8;
  for (size_t i = 0; i < kZones.size(); ++i) {
    setControlValue(kZones[i].showZone, show[i]);
    setSwatchColorPS(kZones[i].showSwatch, shown[i]);
    enableControl(kZones[i].showSwatch, use[i] != 0 && show[i] != 0);
    // Kept here because getParameters takes the zones from mZones; without this the loaded picks
    // would be lost at the next read.
    mZones[i] = value[i];
    setSwatchColorPS(kZones[i].pickSwatch, ZoneSwatch(value[i].value, eight));
  }
  // Remembered for later clicks: it decides whether a pick reads a fourth plane.
  mIsCMYK = p->CMYKMode != 0;

  if (p->ColorImage == 1) {
    doUseColorFilterPane(true);
    doUseFilmPane(true);
    enableControl(kPreserveColoursCheckBox, true);
  } else {
    // Without a colour image the filter choice and colour preservation are reset as well as
    // disabled, so the next getParameters does not read an old choice back.
    setControlValue(kFilterPopup, 0);
    doUseColorFilterPane(false);
    doUseFilmPane(false);
    setControlValue(kPreserveColoursCheckBox, 0);
    enableControl(kPreserveColoursCheckBox, false);
  }
  setControlValue(tonal_dialog::kHistogramScale, p->HsZm);
  if (estimateCB()) ControlValue::SetInt(estimateCB(), p->EPTm);
  if (tabView1()) tabView1()->setCurrentIndex(p->Tab1);

  // The pane above was enabled as a whole; this narrows the strength, colour slider and swatch to
  // the state of the filter check box.
  doAddFilter();
  doColorSwatch();
  for (int32_t zone = 1; zone <= 3; ++zone) doUseZone(zone, use[zone - 1] != 0);
  setDrawing(true);
}

// Updates the dependent controls first and hands over to the base class last, so that the base
// sees the dialog already consistent.
void PMonoforgeController::controlChanged(QObject* sender) {
  const int32_t tag = Toolkit::Tag(sender);
  for (const ScaledSliderField& f : {kExposure, kMultigrade}) {
    // A change in one half of a slider and field pair is carried to the other here. The base is
    // then told with a null sender, and the tests below are skipped.
    if (f.follow(*this, tag)) {
      PGUIControllerC::controlChanged(nullptr);
      return;
    }
  }
  if (tag >= kFirstSensitivitySlider && tag < kFirstSensitivitySlider + kSensitivityCount) {
    // A slider moved by hand no longer matches a preset, so the popup goes to the entry for own
    // values, which doFilmPresets leaves alone.
    if (getControlValue(kFilmPopup) != kOwnFilm) setControlValue(kFilmPopup, kOwnFilm);
  } else if (const ZoneControls* z = ZoneOfTag(tag, &ZoneControls::use)) {
    const int32_t zone = NumberOf(*z);
    const bool on = getControlValue(tag) == 1;
    doUseZone(zone, on);
    // A zone switched off must not keep its dropper armed, or the next click on the preview would
    // still pick for it.
    if (!on && mProxyImageClicked == zone) turnOffDropper(z->dropper);
  } else if (const ZoneControls* z = ZoneOfTag(tag, &ZoneControls::showZone)) {
    enableControl(z->showSwatch, getControlValue(tag) == 1);
  } else if (const ZoneControls* z = ZoneOfTag(tag, &ZoneControls::dropper)) {
    dropperButtonChanged(NumberOf(*z));
  } else if (const ZoneControls* z = ZoneOfTag(tag, &ZoneControls::reset)) {
    doZoneReset(NumberOf(*z));
  } else {
    switch (tag) {
      case kFilterColourSlider: case kStrengthSlider: case kStrengthSlider + kFieldOffset: doColorSwatch(); break;
      case kAddFilterCheckBox:
        doAddFilter();
        doColorSwatch();
        break;
      case kFilterPopup: doColorFilterPopup(); break;
      case kFilmPopup: doFilmPresets(); break;
      case kPrintResetButton: doPrintReset(); break;
      case kHighlightAlertCheckBox: enableControl(kHighlightAlertSwatch, getControlValue(tag) == 1); break;
      case kBlackAlertCheckBox: enableControl(kBlackAlertSwatch, getControlValue(tag) == 1); break;
      default: break;
    }
  }
  PGUIControllerC::controlChanged(sender);
}

void PMonoforgeController::tabView(QTabWidget* tabs, int selectedIndex) {
  // The armed dropper belongs to the tab being left. The range test also keeps 0, no dropper, from
  // indexing kZones at -1.
  if (mProxyImageClicked >= 1 && mProxyImageClicked <= 3) turnOffDropper(kZones[size_t(mProxyImageClicked - 1)].dropper);
  PGUIControllerC::tabView(tabs, selectedIndex);
}

// ---- Panes

void PMonoforgeController::doUseColorFilterPane(bool enable) {
  enableControl(kAddFilterCheckBox, enable);
  enableControl(kFilterPopup, enable);
  enableControl(kFilterColourSlider, enable);
  enableStaticTextControl(kFilterColourLabel, enable);
  enableControl(kFilterSwatch, enable);
  enableDisableSlider(kStrengthSlider, kStrengthLabel, enable);
}

void PMonoforgeController::doUseFilmPane(bool enable) {
  enableControl(kFilmPopup, enable);
  for (int32_t i = 0; i < kSensitivityCount; ++i)
    enableDisableSlider(kFirstSensitivitySlider + i, kFirstSensitivitySlider + i + kLabelOffset, enable);
}

void PMonoforgeController::doUseZone(int32_t zone, bool enable) {
  // Clamped before indexing: a zone of 0 acts on the first and one of 4 on the last.
  const ZoneControls& z = kZones[size_t(std::clamp(zone, 1, 3) - 1)];
  enableControl(z.dropper, enable);
  enableControl(z.pickSwatch, enable);
  for (int32_t i = 0; i < 4; ++i) enableDisableSlider(z.firstSlider + i, z.firstSlider + i + kLabelOffset, enable);
  enableControl(z.showZone, enable);
  // The swatch needs both the zone in use and its show box ticked, so enabling the zone alone does
  // not enable it.
  enableControl(z.showSwatch, enable && getControlValue(z.showZone) == 1);
}

void PMonoforgeController::doAddFilter() {
  const bool on = On(getControlValue(kAddFilterCheckBox));
  enableDisableSlider(kStrengthSlider, kStrengthLabel, on);
  enableControl(kFilterColourSlider, on);
  enableStaticTextControl(kFilterColourLabel, on);
  enableControl(kFilterSwatch, on);
}

void PMonoforgeController::doColorFilterPopup() {
  const int32_t p = getControlValue(kFilterPopup);
  // Refuses a choice outside 0..kRedFilter before it can index colors.
  if (!Toolkit::ToolkitAssert(p >= 0 && p <= kRedFilter, "PMonoforgeController::doColorFilterPopup", __FILE__,
                              __LINE__, QStringLiteral("filterColorID >= 0 && filterColorID <= kRedFilter")))
    return;
  // Entry 0 switches the filter off and leaves the colour slider where it is; any other entry
  // switches it on and moves the slider to that entry's position.
  if (p == 0) {
    setControlValue(kAddFilterCheckBox, 0);
  } else {
    setControlValue(kAddFilterCheckBox, 1);
    setControlValue(kFilterColourSlider, int32_t(colors[p]));
  }
  doColorSwatch();
  doAddFilter();
}

void PMonoforgeController::doFilmPresets() {
  const int32_t p = getControlValue(kFilmPopup);
  // The own-film entry has no preset row: choosing it, or having nothing selected, leaves the
  // sliders as they are.
  if (p < 0 || p >= kOwnFilm) return;
  for (int32_t i = 0; i < kSensitivityCount; ++i) setSliderAndText(kFirstSensitivitySlider + i, films[p][i]);
}

void PMonoforgeController::doPrintReset() {
  for (const int32_t tag : {1208, 1203, 1204, 1209, 1207, 1205, 1206}) setSliderAndText(tag, 0);
  // These two do not rest at 0. A multigrade of 0, for one, would give the tone step a factor of
  // -40, while 20 gives none.
  setSliderAndText(1210, tonal_dialog::RowDefault(kParameterRows, "GrIn"));
  kExposure.show(*this, 0);
  kMultigrade.show(*this, tonal_dialog::RowDefault(kParameterRows, "MGrd"));
}

void PMonoforgeController::doZoneReset(int32_t zone) {
  const ZoneControls& z = kZones[size_t(std::clamp(zone, 1, 3) - 1)];
  // Starts at 1, so the zone's first slider keeps its setting, as do its pick and its use box.
  for (int32_t i = 1; i < 4; ++i) setSliderAndText(z.firstSlider + i, 0);
}

// Gathers the whole record instead of the filter controls alone, because the swatch colour comes
// out of the full tile data. With a live preview this also sets up the preview's data again.
void PMonoforgeController::doColorSwatch() {
  Parameters local{};
  InitParameters(&local);
  getParameters(&local);
  if (const TileData* data = GetTileData(&local)) setSwatchColorPS(kFilterSwatch, data->filterSwatch);
}

// ---- Zone droppers

void PMonoforgeController::dropperButtonChanged(int32_t zone) {
  const ZoneControls& z = kZones[size_t(zone - 1)];
  if (getControlValue(z.dropper) != 1) {
    resetDropper();
    return;
  }
  // One dropper at a time: the other buttons are released before this one is armed, since a single
  // number records which zone the next click belongs to.
  for (const ZoneControls& other : kZones)
    if (&other != &z) setControlValue(other.dropper, 0);
  doDropperClicked(z.kind);
  mProxyImageClicked = zone;
}

void PMonoforgeController::doDropperClicked(int32_t kind) {
  CProxyView* view = proxyView();
  if (!view) return;
  // The zone's kind selects the cursor shown over the preview; without a preview view there is
  // nothing to arm.
  for (const ZoneControls& z : kZones)
    if (z.kind == kind) view->setCurrentCursorFileName(QString::fromLatin1(z.cursor));
  view->setReportsLeftClicks(true);
}

void PMonoforgeController::turnOffDropper(int32_t buttonTag) {
  setControlValue(buttonTag, 0);
  resetDropper();
  mProxyImageClicked = 0;
}

void PMonoforgeController::proxyViewWasClicked(const Toolkit::Notification&) {
  if (!proxyView()) return;
  const int32_t zone = mProxyImageClicked;
  if (!Toolkit::ToolkitAssert(zone >= 1 && zone <= 3, "PMonoforgeController::proxyViewWasClicked", __FILE__,
                              __LINE__, QStringLiteral("proxyViewWasClicked: shouldn't happen")))
    return;
  // The zone is passed by reference, so the pick lands directly in mZones. mProxyImageClicked is
  // still set during the call, which uses it to find the zone's number.
  doProxyImageClicked(proxyView()->mouseDownPosition(), mZones[size_t(zone - 1)], kZones[size_t(zone - 1)].dropper);
  updateProxyItem();
}

void PMonoforgeController::doProxyImageClicked(QPointF where, ZoneValue& zone, int32_t buttonTag) {
  int32_t x = 0, y = 0;
  // Maps the click (the side-by-side preview's right half too), resets the cursor, the button off.
  PTonalController::doProxyImageClicked(where, buttonTag, x, y);
  zone.r = ProxySrc(x, y, 0);
  zone.g = ProxySrc(x, y, 1);
  zone.b = ProxySrc(x, y, 2);
  // Read for CMYK images only; in other modes a keeps its earlier value.
  if (mIsCMYK) zone.a = ProxySrc(x, y, 3);
  zone.x = x;
  zone.y = y;
  // Set before setZoneColor, whose getParameters call leads to followPicks, and that works out a
  // centre for marked zones only.
  mPicked[size_t(mProxyImageClicked - 1)] = true;
  setZoneColor(mProxyImageClicked);
  // Cleared last, as the two steps above still need the number.
  mProxyImageClicked = 0;
}

void PMonoforgeController::setZoneColor(int32_t zone) {
  if (!Toolkit::ToolkitAssert(zone >= 1 && zone <= 3, "PMonoforgeController::setZoneColor", __FILE__, __LINE__,
                              QStringLiteral("setZoneColor: shouldn't happen")))
    return;
  const bool eight = ProxyBitDepth() == 8;
  Parameters local{};
  InitParameters(&local);
  // Runs followPicks, so for a zone in use the record already holds the new centre when it is read
  // below.
  getParameters(&local);
  const TileData* data = GetTileData(&local);
  if (!data) return;
  // A zone in use takes the centre the pass gives its pick (getParameters above has put it into the
  // record); one not in use, the set-up's grey of it.
  const ZoneValue* picked[] = {&local.ZoneAValue, &local.ZoneBValue, &local.ZoneCValue};
  const Boolean use[] = {local.UseZoneA, local.UseZoneB, local.UseZoneC};
  const int32_t v = use[zone - 1] != 0 ? picked[zone - 1]->value : data->zoneGrey[zone - 1];
  setSwatchColorPS(kZones[size_t(zone - 1)].pickSwatch, ZoneSwatch(v, eight));
  // Stored back so that the next getParameters returns the value the swatch shows, also for a zone
  // not in use, which followPicks skips.
  mZones[size_t(zone - 1)].value = v;
}
