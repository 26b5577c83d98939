/*
 * Turns the settings into what the drawing code reads and hands it the preview's tile.
 * SetupTileData fills the control slots and the shared sData, and has to run before TransformTile,
 * which wraps the tile's buffers in views and calls DrawContours with this object as the receiver
 * of progress.
 */
#include "Plugins/Contourink/Source/PContourink.h"

#include "Plugins/Contourink/Source/ContourinkParameters.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyZoom.h"
#include "PluginsCommon/Tonal/ColourForms.h"

contourink::ContourFacts PContourink::sData{};

void PContourink::SetupControlArray(const Parameters* params) {
  // Widt has no slot in its row, so the line width reaches the drawing through sData instead.
  FillRowSlots(kParameterRows, *params, ctl_array, tonal::PackColorClamped);
}

void PContourink::SetupTileData(int imageMode, const Parameters* params, int) {
  SetupControlArray(params);
  // Transparency needs both the setting and a filter case that allows it, so a stored Tran has no
  // effect on other layers. The apply pass works at scale 1.
  sData = contourink::FactsOf(imageMode, params->Widt, params->Tran && filtercase::HasEditableTransparency(filterCase),
                              isPreview ? GetScaleFactor() : 1);
}

void PContourink::OnFilterStart(int, int, int, int, int, bool) {
  if (gParams && gFilterRecord) SetImageModeFields(gParams, gFilterRecord->imageMode);
}

// The tile's bottom and right are inclusive while VRect's are exclusive: rows 0 to 99 become 0 to
// 100.
tonal::TileView PContourink::View(uint8_t* buffer, int32_t rowBytes) const {
  return {buffer, tile_left, tile_top, rowBytes, bytesperpixel, is8bit,
          VRect{tile_top, tile_left, tile_bottom + 1, tile_right + 1}};
}

void PContourink::TransformTile(int, int height, int planes, int left, int right, int top, int bottom, uint8_t*,
                                uint8_t*, uint8_t*, uint8_t*, int, int, int) {
  // Every buffer is addressed through the tile it holds; the pointer arguments say the same.
  if (!src_image || !dest_image) return;
  contourink::ContourCall call{planes,
                               left,
                               right,
                               top,
                               bottom,
                               View(src_image, src_rowbytes),
                               View(dest_image, dest_rowbytes),
                               buf1_image ? View(buf1_image, buf1_rowbytes) : tonal::TileView{},
                               buf2_image ? View(buf2_image, buf2_rowbytes) : tonal::TileView{},
                               isPreview,
                               filterCase,
                               this,
                               isPreview ? bottom : height};
  contourink::DrawContours(sData, ctl_array, call);
}

void PContourink::RowDone(int32_t row, int32_t total) {
  // A true result from updateProgress ends the drawing through abort.
  if (updateProgress(row, total)) abort();
}
