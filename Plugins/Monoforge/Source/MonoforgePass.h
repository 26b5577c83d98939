// The Monoforge transformer's work without the framework around it: the control slots it fills,
// the pass's tile data (sensitivities, filter, alert and zone colours, zone picks and centres), and
// one TransformTile call.
#pragma once

#include <cstdint>

#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "Plugins/Monoforge/Source/MonoforgeParameters.h"
#include "Plugins/Monoforge/Source/MonoforgeTone.h"

void FillControlSlots(const Parameters& params, int32_t* slots);

struct ZonePosition {
  int32_t x, y;
};

struct TileData : tonal::TileFacts {
  double scale = 1; // k
  double sens[7] = {};
  double filterColor[3] = {};
  RGBColor filterSwatch = {32768, 32768, 32768};
  int32_t zoneGrey[3] = {};
  int32_t zoneCentre[3] = {}; // the grey each zone is centred on: its record's `value`
  int32_t highlightAlert[3] = {};
  int32_t highLimit = 254;
  int32_t lowLimit = 1;
  int32_t blackAlert[3] = {};
  int32_t zoneColor[3][3] = {};
  ZonePosition zonePos[3] = {};
  int32_t zonePick[3][3] = {};
  int32_t zoneFourth[3] = {};
  bool isGrey = false;
  bool isCMYKImage = false;
};

TileData MakeTileData(int32_t imageMode, const Parameters& params, const int32_t* slots, bool eightBit,
                      int32_t bytesPerPixel, double depthScale);

// The same for a pass of `planes` planes.
TileData MakeMonoforgeTileData(int32_t imageMode, const Parameters& params, const int32_t* slots, bool eightBit,
                               int32_t bytesPerPixel, int32_t planes);

// The single-channel conversion: grey-like modes, or a pass of one plane.
bool ConvertsOneChannel(int32_t imageMode, int32_t planes);

// The centre the pass gives a zone picked on `pick`: the zone conversion of the pick with the pass's
// own factors (the scale at single precision) and its sensitivity test (the sliders), truncated. The
// dialog keeps a picked zone's `value` at it, so that a record replays to what the dialog showed.
int32_t PickedZoneCentre(const TileData& data, const int32_t* slots, int zone, const monoforge::Pick& pick);

void TransformMonoforgeTile(const TileData& data, int32_t* slots, const tonal::TileCall& call,
                            tonal::TransformerContext& context);

struct MonoforgePassFunctions
    : tonal::PassFunctions<TileData, FillControlSlots, MakeTileData, TransformMonoforgeTile> {};

// The tone controls, the sensitivity sliders and the colour filter of the control slots.
monoforge::ToneControls ToneControlsOf(const int32_t* slots);
void SensitivitySliders(const int32_t* slots, int32_t (&sliders)[7]);
