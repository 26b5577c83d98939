/*
 * Corrects a tile in two stages: the first three channels are shifted from source to destination,
 * then those with a sharpening amount are sharpened in the destination. The tiles manager works
 * out from the settings how far these stages reach beyond a tile, and uses that margin both to set
 * up the apply pass and to walk the tiles.
 */
#include "Plugins/Prismshift/Source/PrismshiftPass.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "Plugins/Prismshift/Source/ChannelShift.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/Tonal/ErrorOk.h"

void TransformPrismshiftTile(const PrismshiftTileData& data, const int32_t* slots, const tonal::TileCall& call,
                             tonal::TransformerContext& context) {
  if (context.isPreview && !slots[slot::liveUpdate]) return;
  // Fewer than three samples hold no three channels to shift.
  if (call.planes < 3 || call.right <= call.left || call.bottom <= call.top) return;
  const prismshift::Frame frame{call.width, call.height, call.left, call.right, call.top, call.bottom};
  static constexpr int kLateral[] = {slot::redCyan, slot::greenMagenta, slot::blueYellow};
  static constexpr int kSharpen[] = {slot::sharpenRed, slot::sharpenGreen, slot::sharpenBlue};
  try {
    prismshift::WorkArray work(frame);
    for (int32_t c = 0; c < 3; ++c)
      prismshift::ShiftChannel(call.src, call.dst, work, frame, c, slots[kLateral[c]], context.scale, data.maxValue);
  } catch (const std::bad_alloc&) {
    // Without its work array the tile cannot be corrected: the run ends instead of leaving it.
    ErrorOk("Tile buffer memory allocation failed\nNot enough free RAM");
    if (gResult) *gResult = memFullErr;
    return;
  }
  // This must follow the shifts, because the kernel works on the shifted pixels in the
  // destination. An amount of 0 skips the channel.
  for (int32_t c = 0; c < 3; ++c)
    if (slots[kSharpen[c]] != 0)
      prismshift::SharpenChannel(call.dst, frame, c, prismshift::WeightsFor(slots[kSharpen[c]], context.scale),
                                 data.maxValue);
}

// Only the largest shift counts, whatever its sign: 250 and -120 with sharpening give 3 + 1 = 4
// pixels. 990 with sharpening reaches 11, which a 5 x 3 rectangle holds at 5.
int32_t PrismshiftPadding(const Parameters& p, int64_t filterWidth, int64_t filterHeight) {
  const int32_t largest = std::max({std::abs(p.redCyan), std::abs(p.greenMagenta), std::abs(p.blueYellow)});
  const bool sharpening = p.sharpenRed != 0 || p.sharpenGreen != 0 || p.sharpenBlue != 0;
  const int64_t reach = prismshift::ReachOf(largest, sharpening);
  // The 0 among the maxima keeps the upper bound from dropping below the lower one when both sides
  // are negative, which std::clamp does not allow.
  return int32_t(std::clamp<int64_t>(reach, 0, std::max<int64_t>({filterWidth, filterHeight, 0})));
}

int32_t MPrismshiftTilesManager::TilePaddingSize(const Parameters* p) {
  if (!p || !gFilterRecord) return 0;
  const Rect& r = gFilterRecord->filterRect;
  return PrismshiftPadding(*p, int64_t(r.right) - r.left, int64_t(r.bottom) - r.top);
}

int32_t MPrismshiftTilesManager::SetupForApply() { return SetupPaddedTilesSideBySide(TilePaddingSize(gParams)); }

void MPrismshiftTilesManager::DoTransformImage(const Parameters* p) {
  const FilterRecord& record = *gFilterRecord;
  if (record.outTileWidth <= 0 || record.outTileHeight <= 0) {
    *gResult = -30100;
    return;
  }
  const int32_t planes = Planes();
  SetGlobals(1, FilterCase(), planes);
  SetupTileData(record.imageMode, p, planes);
  // SetupForApply took its margin from gParams and this one comes from p, so both must hold the
  // same settings for setup and walk to agree.
  WalkPaddedTilesSideBySide(TilePaddingSize(p));
}
