/*
 * Supplies the plugin side that the framework needs in tests: parameter tables, the identity that
 * bundles them, and the hooks the framework calls. Hooks log their names in one shared State, and
 * several first look there for a replacement answer or factory. A test therefore calls Reset, sets
 * the answers it wants, runs framework code and then examines hookCalls. The tables and Defaults
 * describe the same Parameters struct, so a changed field has to be followed through all of them.
 */
#include "PluginsCommon/tests/support/TestPlugin.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

// Key 0 marks the rows without a scripting key here. fileOnly is absent from ParamsToSave too,
// while maskColor is saved there under its own key.
constexpr ControlDesc Controls[] = {
    {"Amount______", offsetof(Parameters, amount), kParamInteger, testplugin::kAmount},
    {"Radius______", offsetof(Parameters, radius), kParamInteger, testplugin::kRadius},
    {"FileOnly____", offsetof(Parameters, fileOnly), kParamInteger, 0},
    {"Enabled_____", offsetof(Parameters, enabled), kParamBoolean, testplugin::kEnabled},
    {"Method------", offsetof(Parameters, method), int32_t(testplugin::kMethodType), testplugin::kMethod},
    {"MaskColorRGB", offsetof(Parameters, maskColor), kParamColor, 0},
};
constexpr int32_t NUM_PARAMS = int32_t(std::size(Controls));
static_assert(NUM_PARAMS == 6);

// Rows with kDialogState hold the dialog's own state, the others filter settings. registryOnly and
// anchor appear here but have no control, and method is saved as a plain integer although its
// control has an enum type.
constexpr SavedParamDesc ParamsToSave[] = {
    {offsetof(Parameters, windowPosition), kParamInteger | kDialogState, MakeFourCC("WinP")},
    {offsetof(Parameters, windowSize), kParamInteger | kDialogState, MakeFourCC("WinS")},
    {offsetof(Parameters, estimateTime), kParamBoolean | kDialogState, MakeFourCC("EPTm")},
    {offsetof(Parameters, previewMode), kParamInteger | kDialogState, MakeFourCC("PrvM")},
    {offsetof(Parameters, tabIndex), kParamInteger | kDialogState, MakeFourCC("Tab1")},
    {offsetof(Parameters, amount), kParamInteger, testplugin::kAmount},
    {offsetof(Parameters, radius), kParamInteger, testplugin::kRadius},
    {offsetof(Parameters, enabled), kParamBoolean, testplugin::kEnabled},
    {offsetof(Parameters, registryOnly), kParamBoolean, MakeFourCC("ROnl")},
    {offsetof(Parameters, method), kParamInteger, testplugin::kMethod},
    {offsetof(Parameters, maskColor), kParamColor, MakeFourCC("Mask")},
    {offsetof(Parameters, anchor), kParamInteger, MakeFourCC("Anch")},
};

// The closing 0 ends the list, so new keys go before it.
constexpr DescriptorKeyID DESCRIPTOR_ARRAY[] = {testplugin::kAmount, testplugin::kRadius, testplugin::kEnabled,
                                                testplugin::kMethod, 0};

// The values in Defaults must stay inside these bounds, as amount 10 does in -100 to 100.
constexpr ParamRange Ranges[] = {
    {offsetof(Parameters, previewMode), 0, 4},
    {offsetof(Parameters, tabIndex), 0, 2},
    {offsetof(Parameters, amount), -100, 100},
    {offsetof(Parameters, radius), 0, 50},
    {offsetof(Parameters, method), 0, 2},
};

// Keeps the framework's dialog unless a test answers for it.
class TestTilesManager : public MTilesManager {
public:
  using MTilesManager::MTilesManager;
  // The answer is looked up at each call, so a test may set it after the manager was built.
  bool DoUI() override {
    auto& answer = testplugin::state().dialogAnswer;
    return answer ? answer() : MTilesManager::DoUI();
  }
};

// Names are appended in call order, which lets tests check sequence as well as number.
void Log(const char* hook) { testplugin::state().hookCalls.emplace_back(hook); }

} // namespace

// Designated initialisers must keep the order in which PluginIdentity declares its members.
const PluginIdentity kPluginIdentity{
    .Controls = Controls,
    .ParamsToSave = ParamsToSave,
    .DESCRIPTOR_ARRAY = DESCRIPTOR_ARRAY,
    .Ranges = Ranges,
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 3,
    .pluginID = "TESTPLUG",
    .magichead = "TESTPLUGPRST",
    .DefaultSettingsFilName = "TestplugSettings",
    .registryKey = testplugin::kRegistryKey,
};

namespace testplugin {

// Matches the whole string, so "BuildTilesManager(true)" and "BuildTilesManager(false)" are
// counted separately.
int State::Count(const std::string& hook) const { return int(std::count(hookCalls.begin(), hookCalls.end(), hook)); }

// Constructed on first use, so it is ready even if a hook runs during static initialisation.
State& state() {
  static State s;
  return s;
}

// Assigns into the existing object, so references from state() stay valid while the log, answers
// and factories return to their initial values.
void Reset() { state() = State{}; }

Parameters Defaults() {
  Parameters p{};
  p.previewMode = 1;
  p.windowPosition = Point{-1, -1};
  p.windowSize = Point{-1, -1};
  p.estimateTime = 1;
  p.tabIndex = 0;
  p.liveUpdate = 1;
  p.amount = 10;
  p.radius = 5;
  p.fileOnly = 7;
  p.enabled = 1;
  p.registryOnly = 0;
  p.method = 1;
  // Each component is a multiple of 257, so the 16-bit colour converts exactly to 8 bits: 100, 0,
  // 32.
  p.maskColor = RGBColor{25700, 0, 8224};
  p.anchor = Point{3, 4};
  // Follows the current host record, so results differ between calls if the image mode changes; -1
  // stands for no record.
  p.hostMode = gFilterRecord ? gFilterRecord->imageMode : -1;
  return p;
}

// The optional hooks; TestTraits.cpp puts them into the traits of the variants that have them.
uint32_t GetEnumValue(uint32_t enumType, uint32_t fieldValue, const Parameters*) {
  Log("GetEnumValue");
  // fieldValue is unsigned, so a negative field arrives as a huge number and is caught by the same
  // bound.
  if (enumType != kMethodType || fieldValue >= std::size(kMethodValues)) return kUnmappedMethod;
  return kMethodValues[fieldValue];
}

// The inverse of GetEnumValue: the position in kMethodValues becomes the field value. `out` is
// written only on success; kFailingMethod returns the error the test chose, and an unknown type or
// value returns -100.
int16_t GetValueForEnum(uint32_t enumType, uint32_t enumValue, Parameters*, int32_t& out) {
  Log("GetValueForEnum");
  if (enumType == kMethodType && enumValue == kFailingMethod) return state().enumFailure;
  const FourCC* found = std::find(std::begin(kMethodValues), std::end(kMethodValues), enumValue);
  if (enumType != kMethodType || found == std::end(kMethodValues)) return -100;
  out = int32_t(found - std::begin(kMethodValues));
  return 0;
}

void ReadRegistryParametersDone() { Log("ReadRegistryParametersDone"); }
void WriteRegistryParametersDone() { Log("WriteRegistryParametersDone"); }
// Without a test answer the filter may run.
bool FilterCanRun() {
  Log("FilterCanRun");
  return !state().filterCanRun || state().filterCanRun();
}

} // namespace testplugin

void InitParameters(Parameters* params) {
  Log("InitParameters");
  *params = testplugin::Defaults();
}

// Logs before asking the factory, so the call is counted whatever the factory returns. The default
// object is created with new and not kept here, so the caller has to release it.
MTilesManager* BuildTilesManager(bool isPreview) {
  Log(isPreview ? "BuildTilesManager(true)" : "BuildTilesManager(false)");
  auto& factory = testplugin::state().buildTilesManager;
  return factory ? factory(isPreview) : new TestTilesManager(isPreview);
}

MTileTransformer* BuildTileTransformer(bool isPreview) {
  Log(isPreview ? "BuildTileTransformer(true)" : "BuildTileTransformer(false)");
  auto& factory = testplugin::state().buildTileTransformer;
  // The destination already holds the source when a band runs: the base transformer copies.
  return factory ? factory(isPreview) : new MTileTransformer(isPreview, 0, 0);
}

PGUIControllerC* BuildCocoaGUIController() {
  Log("BuildCocoaGUIController");
  return nullptr;
}

// The key is logged only as a call, not by value; a test selects the keys to skip through
// ignoredKeys.
bool IgnoreScriptParameter(uint32_t key, const Parameters*) {
  Log("IgnoreScriptParameter");
  return testplugin::state().ignoredKeys.count(key) != 0;
}

void ReadScriptParametersDone(Parameters*) { Log("ReadScriptParametersDone"); }
