// The statistics scan: figures about the whole image, sampled down to about 300 pixels a side,
// gathered before the preview or the apply pass. The framework knows ImageStatistics only by pointer.
#pragma once

#include "PluginsCommon/MTileTransformer.h"
#include "PluginsCommon/MTilesManager.h"

struct ImageStatistics; // each scanning plug-in's own record

class MScanSupport {
public:
  virtual ~MScanSupport() = default;
  virtual void InitImageStats(ImageStatistics* statistics);
  virtual void ScanImage(int width, int height, int planes, void* data, int rowBytes, int imageMode,
                         ImageStatistics* statistics);
  virtual void ScanDone(ImageStatistics* statistics);

  // Asks the host for the sampled image and runs the three hooks; a failing advance-state leaves
  // its code in the result word and skips ScanImage and ScanDone.
  void DoScan(ImageStatistics* statistics, bool fromDialog);
  // The host's request, no output: inRect is the filter rectangle reduced by percent/100 and
  // inputRate (16.16) that same factor, so the sampled pixels cover the whole filter rectangle.
  static void SetupFilterRecordForScan();
};

class MScanTileTransformer : public MTileTransformer, public MScanSupport {
public:
  MScanTileTransformer(bool isPreview, unsigned sharedPutGet, unsigned sharedBuffers)
      : MTileTransformer(isPreview, sharedPutGet, sharedBuffers) {}
};

class MScanTilesManager : public MTilesManager {
public:
  MScanTilesManager(bool isPreview, ImageStatistics* statistics)
      : MTilesManager(isPreview), statistics(statistics) {}
  ~MScanTilesManager() override = default;

  bool DoUI() override;
  int32_t SetupForApply() override; // the buffers, then the scan; 0 whatever the scan gave
  void TransformProxyBuffer(const Parameters* p) override;
  void TransformProxyBuffer(const Parameters* p, const ImageStatistics* statistics) override;

private:
  ImageStatistics* statistics;
};

// Scans with the live manager's first transformer when it is a scanning one.
void DoScan(ImageStatistics* statistics, bool fromDialog);
