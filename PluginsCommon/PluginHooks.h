// What makes a plug-in a particular filter: the hooks each plug-in defines once, and its build
// switches. The framework is one static library; a plug-in describes itself through these symbols.
#pragma once

#include <cstddef>
#include <cstdint>

struct Parameters;
class MTilesManager;
class MTileTransformer;
class PGUIControllerC;

// Hooks every plug-in defines.
void InitParameters(Parameters* params); // writes only through its argument
MTilesManager* BuildTilesManager(bool isPreview);
MTileTransformer* BuildTileTransformer(bool isPreview);
PGUIControllerC* BuildCocoaGUIController();
bool IgnoreScriptParameter(uint32_t key, const Parameters* params);
void ReadScriptParametersDone(Parameters* params);

// Build switches and the hooks only some plug-ins define. Each plug-in defines one `kPluginTraits`.
// A plug-in names only what it has: the switches default to off and the optional hooks to absent.
struct PluginTraits {
  size_t parametersSize = 0;            // sizeof the plug-in's Parameters
  bool enumeratedScriptValues = false;  // the descriptor form with enumerated values
  bool applyWithoutWorkers = false;     // one transformer, no worker threads
  bool workersUseTBuffers = false;      // workers run the temporary-buffer TransformTile
  // The apply pass's bands wait for one another at every tile: the whole tile is read before any
  // band starts and written after all have ended. A filter whose pre-flight reads the tile, or
  // whose bands share state, needs it; otherwise each band moves its own rows and runs ahead.
  bool bandsNeedWholeTile = false;

  uint32_t (*GetEnumValue)(uint32_t enumType, uint32_t fieldValue, const Parameters* params) = nullptr;
  int16_t (*GetValueForEnum)(uint32_t enumType, uint32_t enumValue, Parameters* params, int32_t& out) = nullptr;
  void (*ReadRegistryParametersDone)() = nullptr;
  void (*WriteRegistryParametersDone)() = nullptr;
  bool (*FilterCanRun)() = nullptr;
};

extern const PluginTraits kPluginTraits;
