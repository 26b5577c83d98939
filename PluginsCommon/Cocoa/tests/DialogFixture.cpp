/*
 * Supplies a small plug-in whose pixel results tests can work out by hand: it adds an amount to
 * each colour value and can invert the sum. The controller copies parameters to and from the
 * dialog, SetupFilter keeps a copy of them, and FilterRows applies that copy to each tile. Tests
 * steer and observe it through shared state that lasts for the whole process: a log, a delay per
 * preview row and a scanning switch. The switch must be set before the Build functions run, since
 * each reads it to choose its scanning variant.
 */
#include "PluginsCommon/Cocoa/tests/DialogFixture.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <thread>

#include "Platform/Toolkit/EventLoop.h"
#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

// The tables below share these keys, so a parameter has the same key when it is stored as when it
// is scripted.
constexpr FourCC kAmount = MakeFourCC("Amnt");
constexpr FourCC kInvert = MakeFourCC("Invr");
constexpr FourCC kGradient = MakeFourCC("GrdE");
constexpr FourCC kDirection = MakeFourCC("GrdD");

// The names are padded to twelve characters. A key of 0 stands for a parameter that
// DESCRIPTOR_ARRAY does not list.
constexpr ControlDesc Controls[] = {
    {"Amount______", offsetof(Parameters, amount), kParamInteger, kAmount},
    {"Invert______", offsetof(Parameters, invert), kParamBoolean, kInvert},
    {"Method______", offsetof(Parameters, method), kParamInteger, 0},
    {"TintColor___", offsetof(Parameters, tint), kParamColor, 0},
    {"UseGradient_", offsetof(Parameters, useGradient), kParamBoolean, kGradient},
    {"GradAngle___", offsetof(Parameters, gradDirection), kParamInteger, kDirection},
};

// Method and tint have keys here although they have none in Controls: they are saved but not
// scripted. The kDialogState entries describe the dialog, not the filter.
constexpr SavedParamDesc ParamsToSave[] = {
    {offsetof(Parameters, previewMode), kParamInteger | kDialogState, MakeFourCC("PrvM")},
    {offsetof(Parameters, estimateTime), kParamBoolean | kDialogState, MakeFourCC("EPTm")},
    {offsetof(Parameters, tabIndex), kParamInteger | kDialogState, MakeFourCC("Tab1")},
    {offsetof(Parameters, amount), kParamInteger, kAmount},
    {offsetof(Parameters, invert), kParamBoolean, kInvert},
    {offsetof(Parameters, method), kParamInteger, MakeFourCC("Mthd")},
    {offsetof(Parameters, tint), kParamColor, MakeFourCC("Tint")},
    {offsetof(Parameters, useGradient), kParamBoolean, kGradient},
    {offsetof(Parameters, gradDirection), kParamInteger, kDirection},
};

// The 0 at the end closes the list, so new keys go before it.
constexpr DescriptorKeyID DESCRIPTOR_ARRAY[] = {kAmount, kInvert, kGradient, kDirection, 0};

constexpr ParamRange Ranges[] = {
    {offsetof(Parameters, previewMode), 0, 1},  {offsetof(Parameters, tabIndex), 0, 3},
    {offsetof(Parameters, amount), 0, 100},     {offsetof(Parameters, method), 0, 2},
    {offsetof(Parameters, gradDirection), -180, 180},
};

} // namespace

const PluginIdentity kPluginIdentity{
    .Controls = Controls,
    .ParamsToSave = ParamsToSave,
    .DESCRIPTOR_ARRAY = DESCRIPTOR_ARRAY,
    .Ranges = Ranges,
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 1,
    .pluginID = "DLGFIXTR",
    .magichead = "DLGFIXTRPRST",
    .DefaultSettingsFilName = "DialogFixtureSettings",
    .registryKey = "Quorvellandis-DialogFixture QL-010000",
};

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
};

namespace fixture {

// Tests count on these values: the amount of 20 turns a pixel of 100 into 120, and the angle field
// starts at 45. Fields not named here are zero.
Parameters Defaults() {
  Parameters p{};
  p.previewMode = 1;
  p.estimateTime = 0;
  p.tabIndex = 0;
  p.liveUpdate = 1;
  p.amount = 20;
  p.invert = 0;
  p.method = 1;
  p.tint = RGBColor{16448, 0, 32768};
  p.useGradient = 1;
  p.gradDirection = 45;
  return p;
}

// The counts run on from one dialog to the next, so tests compare them with a count taken
// beforehand.
TransformLog& Log() {
  static TransformLog log;
  return log;
}

// Returned by reference so that a test can assign it; zero, the initial value, means no sleep.
std::chrono::microseconds& PreviewRowDelay() {
  static std::chrono::microseconds delay{0};
  return delay;
}

bool& Scanning() {
  static bool scanning = false;
  return scanning;
}

namespace {

Parameters sData{};
int sColourPlanes = 3;

} // namespace

void SetupFilter(int imageMode, const Parameters* params, int planes) {
  // With no parameters given, the copy from the previous call stays in force.
  if (params) sData = *params;
  // Planes beyond the mode's own count are left out, and FilterRows does not write them.
  sColourPlanes = std::min(planes, GetPlanesSpecial(imageMode));
}

void FilterRows(MTileTransformer& transformer, int planes, int left, int right, int top, int bottom,
                const uint8_t* src, uint8_t* dst, int srcRowBytes, int dstRowBytes) {
  const bool sixteen = gFilterRecord->depth == 16;
  // The host's 16-bit scale ends at 32768, not 65535.
  const int maximum = sixteen ? 32768 : 255;
  // The amount is in 8-bit steps, and 128 brings it to the 16-bit scale: 20 becomes 2560.
  const int offset = sData.amount * (sixteen ? 128 : 1);
  auto filtered = [&](int v) {
    // Only the upper end needs a limit, since the amount's range starts at 0. In 8 bits with
    // amount 20, 250 is held at 255, and 100 becomes 120, or 135 when inverted.
    const int shifted = std::min(maximum, v + offset);
    return sData.invert ? maximum - shifted : shifted;
  };
  TransformLog& log = Log();
  const bool preview = transformer.isPreview;
  if (preview) {
    // Counted at the start, while completed is counted after the last row, so a preview broken off
    // midway raises only this one.
    ++log.transforms;
    log.rowsLastTransform = 0;
  }
  for (int y = top; y < bottom; ++y) {
    if (transformer.updateProgress(y - top, bottom - top)) MTileTransformer::abort();
    // The buffers begin at the tile's own top left corner, so rows count from top. Widening before
    // the multiplication keeps large offsets from overflowing an int.
    const uint8_t* in = src + ptrdiff_t(y - top) * srcRowBytes;
    uint8_t* out = dst + ptrdiff_t(y - top) * dstRowBytes;
    for (int x = 0; x < right - left; ++x) {
      for (int plane = 0; plane < sColourPlanes; ++plane) {
        // Pixels are interleaved, so the stride is the full plane count: with four planes, three
        // of them colour, x = 2 fills 8, 9 and 10 and passes over 11.
        const ptrdiff_t i = ptrdiff_t(x) * planes + plane;
        if (sixteen) {
          reinterpret_cast<uint16_t*>(out)[i] = uint16_t(filtered(reinterpret_cast<const uint16_t*>(in)[i]));
        } else {
          out[i] = uint8_t(filtered(in[i]));
        }
      }
    }
    if (preview) {
      ++log.rowsLastTransform;
      // Once set, this stays set until a test clears it, so input seen during a single row is
      // enough.
      log.inputWaited = log.inputWaited || Toolkit::IsInputWaiting();
      if (PreviewRowDelay().count() > 0) std::this_thread::sleep_for(PreviewRowDelay());
    }
  }
  if (preview) ++log.completed;
}

void FixtureScanTransformer::TransformTile(int, int, int planes, int left, int right, int top, int bottom,
                                           uint8_t* src, uint8_t* dst, int srcRowBytes, int dstRowBytes) {
  // Noted next to the scan's own entry, so a test can check that the scan came first.
  if (isPreview && Log().completed == 0) Log().scanSteps.push_back("first preview");
  FilterRows(*this, planes, left, right, top, bottom, src, dst, srcRowBytes, dstRowBytes);
}

void FixtureScanTransformer::ScanImage(int, int height, int, void*, int, int, ImageStatistics* statistics) {
  Log().scanSteps.push_back("scan");
  if (statistics) statistics->scannedRows = height;
}

// The base must have succeeded before proxyView() is used.
bool FixtureController::init() {
  if (!PGUIControllerC::init()) return false;
  proxyView()->setReportsRightClicks(true);
  proxyView()->setReportsMouseMoved(true);
  return true;
}

QString FixtureController::nibName() { return QStringLiteral("DialogFixture"); }
QString FixtureController::pluginAboutName() { return QStringLiteral("QL Dialog Fixture Plug-in 1.0"); }
int32_t FixtureController::flags() { return kFlagInitBuffers; }

void FixtureController::setParameters(Parameters* p) {
  // Drawing is off while the controls are filled one by one, so that no preview is made from
  // half-set values, and it must be switched on again at the end.
  setDrawing(false);
  setSliderAndText(kAmountSlider, p->amount);
  setControlValue(kInvertCheckBox, p->invert);
  setControlValue(kMethodPopUp, p->method);
  setSwatchColorPS(kTintSwatch, p->tint);
  setControlValue(kGradientCheckBoxTag, p->useGradient);
  setSliderAndText(kAngleSlider, p->gradDirection);
  if (previewPopup()) previewPopup()->setCurrentIndex(p->previewMode);
  if (estimateCB()) estimateCB()->setChecked(p->estimateTime != 0);
  if (updatingCB()) updatingCB()->setChecked(p->liveUpdate != 0);
  if (tabView1()) tabView1()->setCurrentIndex(p->tabIndex);
  setDrawing(true);
}

void FixtureController::getParameters(Parameters* p) {
  // Read from the slider and not its field, whose text may be no number while someone is typing.
  p->amount = getControlValue(kAmountSlider);
  // Compared with 0 before narrowing, since a value of 256 cast straight to uint8_t would become
  // 0.
  p->invert = uint8_t(getControlValue(kInvertCheckBox) != 0);
  p->method = getControlValue(kMethodPopUp);
  p->tint = getSwatchColorPS(kTintSwatch);
  p->useGradient = uint8_t(getControlValue(kGradientCheckBoxTag) != 0);
  p->gradDirection = getControlValue(kAngleSlider);
  // Without the control, the parameter keeps the value it had.
  if (previewPopup()) p->previewMode = previewPopup()->currentIndex();
  if (estimateCB()) p->estimateTime = uint8_t(estimateCB()->isChecked());
  if (updatingCB()) p->liveUpdate = uint8_t(updatingCB()->isChecked());
  if (tabView1()) p->tabIndex = tabView1()->currentIndex();
}

} // namespace fixture

void InitParameters(Parameters* params) { *params = fixture::Defaults(); }
MTilesManager* BuildTilesManager(bool isPreview) {
  // Static, so that the scanned statistics outlive the manager that filled them and are shared by
  // the preview and the final run.
  static ImageStatistics statistics;
  if (fixture::Scanning()) return new MScanTilesManager(isPreview, &statistics);
  return new MTilesManager(isPreview);
}

MTileTransformer* BuildTileTransformer(bool isPreview) {
  if (fixture::Scanning()) return new fixture::FixtureScanTransformer(isPreview);
  return new fixture::FixtureTransformer(isPreview);
}

PGUIControllerC* BuildCocoaGUIController() {
  if (fixture::Scanning()) return PGUIControllerC::Create<fixture::FixtureScanController>();
  return PGUIControllerC::Create<fixture::FixtureController>();
}
bool IgnoreScriptParameter(uint32_t, const Parameters*) { return false; }
void ReadScriptParametersDone(Parameters*) {}
