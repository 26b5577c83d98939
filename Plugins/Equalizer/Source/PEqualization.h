// The Equalizer plug-in's image transformer: one per band of the apply pass, one for the preview.
// The statistics scan of the same class builds the equalisation table the bands read.
#pragma once

#include <cstdint>
#include <vector>

#include "PluginsCommon/MScanSupport.h"
#include "PluginsCommon/Tonal/TonalTransformer.h"
#include "Plugins/Equalizer/Source/EqualizerPass.h"

// The Equalizer's statistics record: the table is the scan's result, the record only says it ran.
struct ImageStatistics {
  bool scanDone = false;
};

// The record the tiles manager scans into.
extern ImageStatistics gStats;

class PEqualization final : public tonal::TonalTransformer<EqualizerPassFunctions>, public MScanSupport {
public:
  explicit PEqualization(bool isPreview) : TonalTransformer(isPreview) {}

  void SetupTileData(int imageMode, const Parameters* params, int planes) override;

  void InitImageStats(ImageStatistics* statistics) override;
  void ScanImage(int width, int height, int planes, void* data, int rowBytes, int imageMode,
                 ImageStatistics* statistics) override;
  void ScanDone(ImageStatistics* statistics) override;

  // The table of the last scan, read by every transformer of the pass; written only by the scan,
  // on the host's thread before any band. Empty when the scan could not build one.
  static std::vector<uint32_t> table;
};
