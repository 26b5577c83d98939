// The framework's test plug-in: a small Parameters record with the framework's dialog-state fields
// and one field of each kind the tables describe, its tables and identity, and hooks whose answers
// and factories a test can set. Link a variant library (ql_test_plugin, ...) with PluginsCommon.
//
// Variants (PluginsCommon/tests/support/CMakeLists.txt, ql_test_plugin_variant()):
//   ql_test_plugin        enumerated script values, registry Done hooks and FilterCanRun present
//   ql_test_plugin_plain  no enumerations, no optional hooks (the build most filters use)
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/ParameterTables.h"

class MTilesManager;
class MTileTransformer;

struct Parameters {
  // Dialog state.
  int32_t previewMode;
  Point windowPosition;
  Point windowSize;
  uint8_t estimateTime;
  int32_t tabIndex;
  uint8_t liveUpdate; // stored nowhere
  // Filter values.
  int32_t amount;       // -100..100, scripted Amnt
  int32_t radius;       // 0..50, scripted Rads
  int32_t fileOnly;     // filed, not scripted, not stored
  uint8_t enabled;      // scripted Enbl
  uint8_t registryOnly; // stored only
  int32_t method;       // enumeration MthT: 0..2 scripted as MthA, MthB, MthC
  RGBColor maskColor;   // filed and stored
  Point anchor;         // stored as the integer its four bytes form
  int32_t hostMode;     // derived from the host's image mode, stored nowhere
};

namespace testplugin {

inline constexpr FourCC kAmount = MakeFourCC("Amnt");
inline constexpr FourCC kRadius = MakeFourCC("Rads");
inline constexpr FourCC kEnabled = MakeFourCC("Enbl");
inline constexpr FourCC kMethod = MakeFourCC("Mthd");
inline constexpr FourCC kMethodType = MakeFourCC("MthT");
inline constexpr FourCC kMethodValues[3] = {MakeFourCC("MthA"), MakeFourCC("MthB"), MakeFourCC("MthC")};
inline constexpr FourCC kUnmappedMethod = MakeFourCC("MthX");   // GetValueForEnum answers -100
inline constexpr FourCC kFailingMethod = MakeFourCC("Fail");    // answers State::enumFailure
inline constexpr const char* kRegistryKey = "Quorvellandis-Testplug QL-010000";

// Everything a test may set; Reset() restores the defaults (call it in SetUp).
struct State {
  std::function<bool()> dialogAnswer;         // unset: the framework's own dialog (headless: Cancel)
  std::function<bool()> filterCanRun;         // unset: true
  std::function<MTilesManager*(bool)> buildTilesManager;        // unset: TestTilesManager
  std::function<MTileTransformer*(bool)> buildTileTransformer;  // unset: a copying transformer
  std::set<uint32_t> ignoredKeys;             // IgnoreScriptParameter answers true for these
  int16_t enumFailure = -50;                  // GetValueForEnum's answer for kFailingMethod

  std::vector<std::string> hookCalls;         // every hook call in order, by hook name
  int Count(const std::string& hook) const;
};

State& state();
void Reset();

// The defaults InitParameters writes (hostMode from the current host record).
Parameters Defaults();

} // namespace testplugin
