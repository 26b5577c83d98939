// The Contourink tiles managers. MTBufferTilesManager gives its preview transformer the two work
// buffers and runs the work-buffer TransformTile over the visible area. MContourinkTilesManager
// applies the filter in strips across the whole width of the filter rectangle, whatever the host's
// tiles: corner removal carries a chain along each row as far as the row goes, so only whole rows
// give the result of one call over the image. The strips go in full-width bands of one strip per
// thread, each band read with the rows its strips' edge test and clean-up reach above and below
// it (as they were before any band was written), its strips drawn side by side and the band
// written back whole: a cancel takes effect between bands.
#pragma once

#include <cstdint>
#include <vector>

#include "Plugins/Contourink/Source/ContourDrawing.h"
#include "PluginsCommon/MTilesManager.h"

class MTBufferTilesManager : public MTilesManager {
public:
  explicit MTBufferTilesManager(bool isPreview, Workers workers = Workers::perTileBand)
      : MTilesManager(isPreview, workers) {}
  using MTilesManager::TransformProxyBuffer;
  void TransformProxyBuffer(const Parameters* p) override;
};

class MContourinkTilesManager final : public MTBufferTilesManager {
public:
  explicit MContourinkTilesManager(bool isPreview);
  ~MContourinkTilesManager() override;

  // The bands' buffers and each thread's drawing scratch.
  int32_t SetupForApply() override;
  void DoTransformImage(const Parameters* p) override;
  // The rows of context around a strip.
  int32_t TilePaddingSize(const Parameters* p) override;

  // How the filter rectangle is cut: rows per strip, at least the rows of context, so that a
  // strip's context above lies in the strip before it.
  struct Strips {
    int32_t rows = 0, context = 0, count = 0;
  };
  static Strips StripsFor(int32_t filterHeight, int32_t rowBytes, int32_t context, int32_t threads);

private:
  // The strips of the pass `p` over the host's filter rectangle.
  Strips StripsOfThePass(const Parameters& p);
  // Each thread's scratch for the pass `p`; throws when memory is short.
  void Reserve(const Parameters& p);

  std::vector<contourink::DrawScratch> scratch_;
};

// The rows of context a strip needs for the settings: the edge test's reach and the clean-up's.
int32_t ContourinkPadding(const Parameters& p);
