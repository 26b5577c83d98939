/*
 * Applies the blur to the filter rectangle in full-width bands, with several transformers working
 * on each band. SetupForApply sizes the buffers, then DoTransformImage sets the shared tile data
 * and walks the bands. The column parts read the rows that the row parts wrote into the same
 * destination, so the two RunParts calls must keep their order.
 */
#include "Plugins/Softness/Source/MSoftnessTilesManager.h"

#include "Plugins/Softness/Source/PSoftness.h"
#include "PluginsCommon/PluginGlobals.h"

int32_t MSoftnessTilesManager::SetupForApply() {
  const int32_t padding = TilePaddingSize(gParams);
  // This must match the band and padding given to WalkFullWidthBands. A padding of 151 makes bands
  // of 1208 rows and buffers of 1510.
  return SetupFullWidthBuffers(SoftnessBandRows(padding) + 2 * padding);
}

void MSoftnessTilesManager::DoTransformImage(const Parameters* p) {
  const Rect filter = gFilterRecord->filterRect;
  const int32_t planes = Planes();
  SetGlobals(1, FilterCase(), planes);
  SetupTileData(gFilterRecord->imageMode, p, planes);
  const int32_t width = filter.right - filter.left, height = filter.bottom - filter.top;
  const int32_t padding = TilePaddingSize(p);
  // The transformers see the band measured from the filter rectangle's corner, as the preview sees
  // its area, with the filter rectangle's size for the fade.
  WalkFullWidthBands(SoftnessBandRows(padding), padding,
                     [&](const FullWidthBand& band, uint8_t* src, uint8_t* dst, int32_t rowBytes) {
                       const SoftnessCall call{width, height, planes, 0, width, band.paddedTop - filter.top,
                                               band.paddedBottom - filter.top, src, dst, rowBytes};
                       const int32_t rows = band.paddedBottom - band.paddedTop;
                       RunParts([&](int32_t k, int32_t n, MTileTransformer& t) {
                         const Slice s = SliceOf(k, n, 0, rows, 0);
                         static_cast<PSoftness&>(t).BandRows(call, s.first, s.last);
                       });
                       // Column parts in whole cache lines of samples.
                       RunParts([&](int32_t k, int32_t n, MTileTransformer& t) {
                         auto edge = [&](int32_t j) {
                           // Width 1000 in three parts gives edges 0, 320, 656 and 1000. The last
                           // part takes the remainder, and a narrow image may leave a part empty.
                           return j == n ? width : int32_t(int64_t(width) * j / n) / 16 * 16;
                         };
                         static_cast<PSoftness&>(t).BandColumns(call, edge(k), edge(k + 1), band.top - filter.top,
                                                                band.bottom - filter.top);
                       });
                     });
}
