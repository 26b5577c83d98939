/*
 * Splits a padded tile into one band per worker thread plus a last one, lets each transformer
 * compute its band with extra context rows into its own destination, then gathers the results into
 * dst.
 */
#include "PluginsCommon/MOverlapTilesManager.h"

#include <algorithm>
#include <cstring>

#include "PluginsCommon/PluginGlobals.h"

// Rows 0 to 10 in 3 bands with overlap 2: m is 3, so the bands own 0-3, 3-6 and 6-10 and compute
// 0-5, 1-8 and 4-10, ends exclusive. The last band takes the division's remainder.
MOverlapTilesManager::Slice MOverlapTilesManager::SliceOf(int32_t k, int32_t n, int32_t top, int32_t bottom,
                                                          int32_t overlap) {
  const int32_t m = (bottom - top) / std::max(n, 1);
  const int32_t own = top + k * m;
  const int32_t end = k == n - 1 ? bottom : top + (k + 1) * m;
  return {std::max(own - overlap, top), std::min(end + overlap, bottom)};
}

void MOverlapTilesManager::TransformPaddedTile(int width, int height, int planes, int left, int right, int top,
                                               int bottom, uint8_t* src, uint8_t* dst, int srcRowBytes,
                                               int dstRowBytes, int overlap) {
  // A single band writes straight into dst, so there is nothing to gather.
  if (workerCount == 1 || threads.empty()) {
    transformers.back()->TransformTile(width, height, planes, left, right, top, bottom, src, dst, srcRowBytes,
                                       dstRowBytes);
    return;
  }
  const int32_t n = int32_t(threads.size()) + 1;
  const int32_t margin = std::max(overlap, 0);
  auto run = [&](int32_t k, auto&& go) {
    const Slice s = SliceOf(k, n, top, bottom, margin);
    const ptrdiff_t row = s.first - top;
    // Source and destination advance by the same rows, so each band's output sits at its tile
    // position.
    go(s, src + row * srcRowBytes, transformers[size_t(k)]->dest_image + row * dstRowBytes);
  };
  RunBandsOnWorkers(
      n - 1,
      [&](int32_t k) {
        run(k, [&](const Slice& s, uint8_t* from, uint8_t* to) {
          threads[size_t(k)]->DoWork(width, height, planes, left, right, s.first, s.last, from, to, srcRowBytes,
                                     dstRowBytes);
        });
      },
      [&] {
        run(n - 1, [&](const Slice& s, uint8_t* from, uint8_t* to) {
          // This band writes to transformers[n - 1]'s destination, so back() must be that same
          // transformer: one more than there are threads.
          transformers.back()->TransformTile(width, height, planes, left, right, s.first, s.last, from, to,
                                             srcRowBytes, dstRowBytes);
        });
      });
  GatherOwnRows(n, bottom - top, dst, dstRowBytes);
}
