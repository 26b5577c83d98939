// The Contourink tiles managers. MTBufferTilesManager gives its preview transformer the two work
// buffers and runs the work-buffer TransformTile over the visible area. MContourinkTilesManager
// applies the filter in strips across the whole width of the filter rectangle, whatever the host's
// tiles: corner removal carries a chain along each row as far as the row goes, so only whole rows
// give the result of one call over the image. Each strip is read with the rows its edge test and
// clean-up reach above and below it (as they were before any strip was written), drawn by one
// thread and written back without them; the threads take the strips one after another.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Plugins/Contourink/Source/ContourDrawing.h"
#include "PluginsCommon/MTilesManager.h"

class MTBufferTilesManager : public MTilesManager {
public:
  explicit MTBufferTilesManager(bool isPreview) : MTilesManager(isPreview) {}
  using MTilesManager::TransformProxyBuffer;
  void TransformProxyBuffer(const Parameters* p) override;
};

class MContourinkTilesManager final : public MTBufferTilesManager {
public:
  explicit MContourinkTilesManager(bool isPreview);
  ~MContourinkTilesManager() override;

  // The strips' buffers, one set per thread, and the rows kept between strips.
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
  class Walk;
  struct Band {
    std::vector<uint8_t> src, dst;
    contourink::DrawScratch scratch;
  };

  // Buffers for the pass `p` over the host's filter rectangle; throws when memory is short.
  void Allocate(const Parameters& p);

  std::vector<Band> bands_;
  std::vector<uint8_t> seams_; // the rows above each strip, kept before the strip before it is written
  int32_t seamSlots_ = 0;
};

// The rows of context a strip needs for the settings: the edge test's reach and the clean-up's.
int32_t ContourinkPadding(const Parameters& p);
