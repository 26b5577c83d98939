/*
 * Samples the whole filter rectangle through the host at a reduced size and hands the pixels to a
 * plug-in's statistics hooks. SetupFilterRecordForScan writes the request into the shared filter
 * record, advanceState fetches the pixels, and the hooks run in the order init, scan, done. The
 * apply pass scans once its buffers are set up; the free DoScan runs the same scan on the live
 * manager's transformer. The statistics form of TransformProxyBuffer runs that transformer over
 * the preview.
 */
#include "PluginsCommon/MScanSupport.h"

#include <algorithm>

#include "PluginsCommon/Data.h"
#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/ImageMode.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyBuffer.h"
#include "PluginsCommon/ProxyZoom.h"

namespace {

constexpr int32_t kScanSide = 300;

MScanSupport* LiveScanner() {
  MTilesManager* manager = MTilesManager::sInstance;
  // The cast gives null for a transformer that does not scan, so callers test one pointer for both
  // cases.
  return manager ? dynamic_cast<MScanSupport*>(manager->ProxyTileTransformer()) : nullptr;
}

} // namespace

void MScanSupport::InitImageStats(ImageStatistics*) {}
void MScanSupport::ScanImage(int, int, int, void*, int, int, ImageStatistics*) {}
void MScanSupport::ScanDone(ImageStatistics*) {}

void MScanSupport::SetupFilterRecordForScan() {
  FilterRecord& record = *gFilterRecord;
  const int32_t h = record.filterRect.bottom - record.filterRect.top;
  const int32_t w = record.filterRect.right - record.filterRect.left;
  int32_t percent = 100;
  Fixed rate = kFixedOne;
  if (h > kScanSide || w > kScanSide) {
    // side / min(side, 300), written so that an empty side counts 1 instead of dividing by 0.
    const auto factor = [](int32_t side) { return side > kScanSide ? float(side) / kScanSide : 1.0f; };
    const float f = std::max(factor(h), factor(w));
    // Truncated: a 1000 by 450 rectangle at the origin gives f = 3.333, percent 333, a rate of
    // 218235 (3.33 in 16.16) and sides of 300 and 135. A side of 302 gives percent 100 and stays
    // 302.
    percent = int32_t(f * 100.0f);
    // The rate is the factor the rectangle below is reduced by (percent / 100), not only its
    // integer part: a rate of floor(f) would leave the far side of the image unscanned.
    rate = Fixed((int64_t(percent) * kFixedOne + 50) / 100);
  }
  Rect in = record.filterRect;
  // The edges are divided, not the sizes; the 64-bit product keeps a large coordinate times 100
  // from overflowing.
  for (int32_t* c : {&in.top, &in.left, &in.bottom, &in.right})
    *c = int32_t(int64_t(*c) * 100 / percent);
  record.inRect = in;
  if (record.haveMask) record.maskRect = in;
  record.inputRate = record.maskRate = rate;
  record.inputPadding = record.maskPadding = 255;
  record.outRect = Rect{};
  record.outLoPlane = record.outHiPlane = 0;
  record.inLoPlane = 0;
  record.inHiPlane = int16_t(GetPlanes(record.imageMode) - 1);
}

void MScanSupport::DoScan(ImageStatistics* statistics, bool) {
  SetupFilterRecordForScan();
  InitImageStats(statistics);
  FilterRecord& record = *gFilterRecord;
  *gResult = record.advanceState ? record.advanceState() : int16_t(errPlugInHostInsufficient);
  // On this return the statistics hold just what InitImageStats put there.
  if (*gResult != noErr) return;
  ScanImage(record.inRect.right - record.inRect.left, record.inRect.bottom - record.inRect.top,
            GetPlanesSpecial(record.imageMode), record.inData, record.inRowBytes, record.imageMode,
            statistics);
  ScanDone(statistics);
}

bool MScanTilesManager::DoUI() {
  try {
    return DoPluginUI(statistics);
  } catch (...) {
    return false;
  }
}

int32_t MScanTilesManager::SetupForApply() {
  if (const int32_t result = MTilesManager::SetupForApply(); result != 0) return result;
  if (MScanSupport* scanner = dynamic_cast<MScanSupport*>(ProxyTileTransformer()))
    scanner->DoScan(statistics, false);
  // A failed scan shows only in *gResult; DoFilter takes the 0 as leave to start the transform.
  return 0;
}

void MScanTilesManager::TransformProxyBuffer(const Parameters*) {}

void MScanTilesManager::TransformProxyBuffer(const Parameters* p, const ImageStatistics*) {
  uint8_t* src = nullptr;
  uint8_t* dst = nullptr;
  int32_t width = 0, height = 0, planes = 0, left = 0, right = 0, top = 0, bottom = 0;
  GetProxySrcDestMag(src, dst, width, height, planes, left, right, top, bottom);
  // The base rule, not a subclass override: a pass without a transparency plane is a flat image.
  SetGlobals(GetScaleFactor(), MTilesManager::FilterCase(), gData->proxyPlanes);
  try {
    const bool estimating = EstimatingProcessingTime();
    StartingProxyTransform();
    SetupTileData(gData->proxyMode, p, planes);
    // The clock starts after the set-up, so only the copy and the transform are scaled up to the
    // whole image.
    const uint64_t start = estimating ? Microseconds() : 0;
    CopyProxySrcToDest();
    const int32_t rowBytes = gData->proxyRowBytes;
    ProxyTileTransformer()->TransformTile(width, height, planes, left, right, top, bottom, src, dst,
                                          rowBytes, rowBytes);
    // 50,000 microseconds for a visible 200 by 100 area of a 2000 by 1000 filter rectangle give 5
    // seconds.
    const int32_t seconds =
        estimating ? EstimatedSeconds(Microseconds() - start, left, right, top, bottom) : 0;
    EndProxyPass(gData->proxyHeight, seconds);
  } catch (...) {
    // Any exception ends the pass here, including the 999 thrown by MTileTransformer::abort.
    EndingProxyTransform(0);
  }
}

void DoScan(ImageStatistics* statistics, bool fromDialog) {
  if (MScanSupport* scanner = LiveScanner()) scanner->DoScan(statistics, fromDialog);
}
