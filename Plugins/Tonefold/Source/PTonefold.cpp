#include "Plugins/Tonefold/Source/PTonefold.h"

#include <new>

#include "PluginsCommon/Tonal/ErrorOk.h"

tonefold::ToneTable PTonefold::table;

void PTonefold::SetupTileData(int imageMode, const Parameters* params, int planes) {
  TonalTransformer::SetupTileData(imageMode, params, planes);
  tileData->table = nullptr;
  try {
    table.Update(ToneSettingsOf(ctl_array), tileData->is8Bit);
  } catch (const std::bad_alloc&) {
    // Without a table the pass leaves the image as it was rather than mapping it to black.
    table = {};
    ErrorOk("Couldn't create lookup table.");
    return;
  }
  tileData->table = &table;
}
