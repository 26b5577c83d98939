// The Quietpix transformer: the luminance scan for night mode, the per-pass record and the
// two-buffer pixel work of NoisePass.h.
#pragma once

#include <cstdint>

#include "Plugins/Quietpix/Source/NoisePass.h"
#include "PluginsCommon/MScanSupport.h"

class PQuietpix final : public MScanTileTransformer {
public:
  explicit PQuietpix(bool isPreview) : MScanTileTransformer(isPreview, 0, 0), data(&sData) {}

  void SetupTileData(int imageMode, const Parameters* params, int planes) override;
  void SetupControlArray(const Parameters* params) override;
  using MTileTransformer::TransformTile;
  void TransformTile(int width, int height, int planes, int left, int right, int top, int bottom, uint8_t* src,
                     uint8_t* dst, uint8_t* tbuf1, uint8_t* tbuf2, int srcRowBytes, int dstRowBytes,
                     int tRowBytes) override;

  // Rows [top, bottom) of a full-width band of `width` pixels through this transformer's own
  // temporary buffers, which hold those rows; only the rows [keepTop, keepBottom) are filtered
  // and written to dst. src and dst are at row `top`.
  void TransformRows(int planes, int width, int top, int bottom, int keepTop, int keepBottom, const uint8_t* src,
                     uint8_t* dst, int rowBytes);

  void InitImageStats(ImageStatistics* statistics) override;
  void ScanImage(int width, int height, int planes, void* data, int rowBytes, int imageMode,
                 ImageStatistics* statistics) override;
  void ScanDone(ImageStatistics* statistics) override;

  static quietpix::TileData sData;
  // The apply pass's clean-up walk, set by the tiles manager before the tiles and read-only while
  // they run; none in the preview, which cleans its own area.
  static const quietpix::CleanedRows* sCleaned;

private:
  quietpix::TileData* data;
};
