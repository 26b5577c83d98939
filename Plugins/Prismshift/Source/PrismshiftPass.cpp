#include "Plugins/Prismshift/Source/PrismshiftPass.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "Plugins/Prismshift/Source/ChannelShift.h"
#include "PluginsCommon/HostPixelTransfer.h"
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
  for (int32_t c = 0; c < 3; ++c)
    if (slots[kSharpen[c]] != 0)
      prismshift::SharpenChannel(call.dst, frame, c, prismshift::WeightsFor(slots[kSharpen[c]], context.scale),
                                 data.maxValue);
}

int32_t PrismshiftPadding(const Parameters& p, int64_t filterWidth, int64_t filterHeight) {
  const int32_t largest = std::max({std::abs(p.redCyan), std::abs(p.greenMagenta), std::abs(p.blueYellow)});
  const bool sharpening = p.sharpenRed != 0 || p.sharpenGreen != 0 || p.sharpenBlue != 0;
  const int64_t reach = prismshift::ReachOf(largest, sharpening);
  return int32_t(std::clamp<int64_t>(reach, 0, std::max<int64_t>({filterWidth, filterHeight, 0})));
}

int32_t MPrismshiftTilesManager::TilePaddingSize(const Parameters* p) {
  if (!p || !gFilterRecord) return 0;
  const Rect& r = gFilterRecord->filterRect;
  return PrismshiftPadding(*p, int64_t(r.right) - r.left, int64_t(r.bottom) - r.top);
}

void MPrismshiftTilesManager::DoTransformImage(const Parameters* p) {
  const FilterRecord& record = *gFilterRecord;
  const Rect filter = record.filterRect;
  const int64_t tileWidth = record.outTileWidth, tileHeight = record.outTileHeight;
  if (tileWidth <= 0 || tileHeight <= 0) {
    *gResult = -30100;
    return;
  }
  const int64_t width = int64_t(filter.right) - filter.left, height = int64_t(filter.bottom) - filter.top;
  const int32_t planes = Planes();
  const int32_t depth = record.depth, bytesPerChannel = depth / 8;
  const int64_t pixelBytes = int64_t(planes) * bytesPerChannel;
  const int64_t pad = std::max<int32_t>(TilePaddingSize(p), 0);
  const int64_t across = width > 0 ? (width + tileWidth - 1) / tileWidth : 0;
  const int64_t down = height > 0 ? (height + tileHeight - 1) / tileHeight : 0;
  const int64_t rowBytes = pixelBytes * width;
  const int64_t tileRowBytes = pixelBytes * (std::min(tileWidth, width) + 2 * pad);
  if (width > INT32_MAX || height > INT32_MAX || rowBytes * 8 > INT32_MAX || tileRowBytes * 8 > INT32_MAX) {
    *gResult = filterBadParameters;
    return;
  }
  const int32_t total = int32_t(std::min<int64_t>(across * down, INT32_MAX));
  SetGlobals(1, FilterCase(), planes);
  SetupTileData(record.imageMode, p, planes);
  if (across == 0 || down == 0) return;

  const ReadChannelDesc* transparency = TargetedTransparency();
  const int64_t bandRows = std::min(tileHeight, height) + 2 * pad;
  std::vector<uint8_t> band, kept;
  // Each transformer's padded tile, transformed in a buffer of its own.
  std::vector<std::vector<uint8_t>> own(transformers.size());
  try {
    band.resize(size_t(bandRows * rowBytes));
    kept.resize(size_t(pad * rowBytes));
    for (auto& buffer : own) buffer.resize(size_t(tileRowBytes * bandRows));
  } catch (const std::bad_alloc&) {
    ErrorOk("Tile buffer memory allocation failed\nNot enough free RAM");
    *gResult = memFullErr;
    return;
  }
  const int32_t workers = int32_t(transformers.size());
  int64_t done = 0;
  int64_t keptTop = filter.top, keptRows = 0; // the original rows kept from the tile row before
  for (int64_t ty = 0; ty < down; ++ty) {
    const int64_t top = filter.top + ty * tileHeight, bottom = std::min(top + tileHeight, int64_t(filter.bottom));
    const Rect read{int32_t(std::max(top - pad, int64_t(filter.top))), filter.left,
                    int32_t(std::min(bottom + pad, int64_t(filter.bottom))), filter.right};
    *gResult = FillTileBuffer(read, band.data(), int32_t(rowBytes * 8), int32_t(pixelBytes * 8), bytesPerChannel);
    if (*gResult != noErr) return;
    // The margin above was written back with the tiles above: it comes back as it was read.
    for (int64_t y = std::max<int64_t>(read.top, keptTop); y < std::min<int64_t>(top, keptTop + keptRows); ++y)
      std::memcpy(band.data() + (y - read.top) * rowBytes, kept.data() + (y - keptTop) * rowBytes, size_t(rowBytes));
    if (ty + 1 < down && pad > 0) {
      keptTop = std::max(bottom - pad, int64_t(read.top));
      keptRows = bottom - keptTop;
      std::memcpy(kept.data(), band.data() + (keptTop - read.top) * rowBytes, size_t(keptRows * rowBytes));
    }
    for (int64_t first = 0; first < across; first += workers) {
      const int32_t count = int32_t(std::min<int64_t>(workers, across - first));
      struct Job {
        Rect tile, padded;
        uint8_t *src, *dst;
        int32_t stride;
      };
      std::vector<Job> jobs(static_cast<size_t>(count));
      for (int32_t k = 0; k < count; ++k) {
        Job& job = jobs[size_t(k)];
        const int64_t left = filter.left + (first + k) * tileWidth;
        job.tile = Rect{int32_t(top), int32_t(left), int32_t(bottom),
                        int32_t(std::min(left + tileWidth, int64_t(filter.right)))};
        job.padded = Rect{read.top, int32_t(std::max(left - pad, int64_t(filter.left))), read.bottom,
                          int32_t(std::min(int64_t(job.tile.right) + pad, int64_t(filter.right)))};
        job.src = band.data() + (job.padded.left - filter.left) * pixelBytes;
        job.dst = own[size_t(k)].data();
        job.stride = int32_t(pixelBytes * (int64_t(job.padded.right) - job.padded.left));
        for (int64_t y = 0; y < int64_t(job.padded.bottom) - job.padded.top; ++y)
          std::memcpy(job.dst + y * job.stride, job.src + y * rowBytes, size_t(job.stride));
        MTileTransformer& t = *transformers[size_t(k)];
        t.UpdateBuffers(job.padded.top, job.padded.left, job.padded.bottom, job.padded.right, int32_t(rowBytes),
                        job.stride, depth);
        t.ResetConvolution();
        t.TransformTilePreFlight(int32_t(width), int32_t(height), planes, job.padded.left, job.padded.right,
                                 job.padded.top, job.padded.bottom, job.src, job.dst, int32_t(rowBytes), job.stride);
      }
      const auto transform = [&](MTileTransformer& t, const Job& job) {
        t.TransformTile(int32_t(width), int32_t(height), planes, job.padded.left, job.padded.right, job.padded.top,
                        job.padded.bottom, job.src, job.dst, int32_t(rowBytes), job.stride);
      };
      if (count == 1 || threads.empty()) {
        for (int32_t k = 0; k < count; ++k) transform(*transformers[size_t(k)], jobs[size_t(k)]);
      } else {
        RunBandsOnWorkers(
            count - 1,
            [&](int32_t k) {
              const Job& job = jobs[size_t(k)];
              threads[size_t(k)]->DoWork(int32_t(width), int32_t(height), planes, job.padded.left, job.padded.right,
                                         job.padded.top, job.padded.bottom, job.src, job.dst, int32_t(rowBytes),
                                         job.stride);
            },
            [&] { transform(*transformers[size_t(count - 1)], jobs[size_t(count - 1)]); });
      }
      if (*gResult != noErr) return;
      for (const Job& job : jobs) {
        uint8_t* inner = job.dst + ptrdiff_t(job.tile.top - job.padded.top) * job.stride +
                         ptrdiff_t(job.tile.left - job.padded.left) * pixelBytes;
        WriteTileBuffer(job.tile, inner, job.stride * 8, int32_t(pixelBytes * 8), bytesPerChannel);
        if (transparency && *gResult == noErr)
          WriteLayerData(transparency, inner + ptrdiff_t(planes - 1) * bytesPerChannel, job.tile, job.stride * 8,
                         int32_t(pixelBytes * 8));
        if (*gResult != noErr) return;
        ++done;
        if (record.progressProc) record.progressProc(int32_t(std::min<int64_t>(done, INT32_MAX)), total);
        if (record.abortProc && record.abortProc()) {
          *gResult = userCanceledErr;
          return;
        }
      }
    }
  }
}
