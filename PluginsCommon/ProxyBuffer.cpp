#include "PluginsCommon/ProxyBuffer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "PluginsCommon/Data.h"
#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/MBufferSupport.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyZoom.h"
#include "PluginsCommon/RectUtils.h"

namespace {

constexpr int32_t kReadOutBytes = 128;

// A view smaller than its frame has no inner area rather than a negative one.
Rect InnerArea(Rect view) {
  view.bottom = std::max(view.bottom, view.top);
  view.right = std::max(view.right, view.left);
  return view;
}

int32_t HostResult() { return gResult ? *gResult : 0; }

// The suite references the preview holds, so that it returns exactly those it took.
struct PreviewSuites {
  bool buffer = false, channelPorts = false, colorSpace = false;
};
PreviewSuites sHeld;

bool Hold(bool& held, int32_t (*acquire)()) {
  if (!held) held = acquire() == 0;
  return held;
}

void Drop(bool& held, void (*release)()) {
  if (held) release();
  held = false;
}

int32_t CountChannels(const ReadChannelDesc* list, bool targetsOnly) {
  int32_t n = 0;
  for (; list; list = list->next) n += !targetsOnly || list->target;
  return n;
}

int32_t TargetCount(const DocumentInfo* doc) {
  return doc ? CountChannels(doc->targetCompositeChannels, true) + CountChannels(doc->targetTransparency, true) : 0;
}

// With any target, the planes of the apply pass (every colour channel at its own plane, the
// targeted transparency last), so the preview shows what the apply will do; without one, every
// alpha and transparency channel. Modes the framework has no plane rule for follow the first rule.
void DecidePlanes(int32_t& planes, bool& transparency) {
  const DocumentInfo* doc = gFilterRecord->documentInfo;
  if (TargetCount(doc) != 0) {
    transparency = CountChannels(doc->targetTransparency, true) != 0;
    planes = GetPlanesSpecial(gFilterRecord->imageMode) + (transparency ? 1 : 0);
    return;
  }
  planes = doc ? CountChannels(doc->alphaChannels, false) + CountChannels(doc->targetTransparency, false) : 0;
  transparency = doc && doc->targetTransparency;
}

// The channels the preview's colour planes show, in plane order.
const ReadChannelDesc* PreviewChannels(const DocumentInfo* doc) {
  return TargetCount(doc) != 0 ? TransferChannels() : doc->alphaChannels;
}

// The apply writes only targeted channels: the preview result keeps the source in the others.
void KeepUntargetedPlanes(const uint8_t* source, uint8_t* result) {
  const Data& d = *gData;
  if (!source || !result || d.bytesPerPixel <= 0) return;
  const int32_t colourPlanes = d.proxyPlanes - (d.hasTransparency ? 1 : 0);
  const ptrdiff_t pixels = d.proxyRowBytes / d.bytesPerPixel;
  int32_t plane = 0;
  for (const ReadChannelDesc* c = PreviewChannels(gFilterRecord->documentInfo); c && plane < colourPlanes;
       c = c->next, ++plane) {
    if (c->target) continue;
    for (int32_t row = 0; row < d.proxyHeight; ++row)
      for (ptrdiff_t pixel = 0; pixel < pixels; ++pixel) {
        const ptrdiff_t at = ptrdiff_t(row) * d.proxyRowBytes + pixel * d.bytesPerPixel + ptrdiff_t(plane) * d.bytesPerChannel;
        std::memcpy(result + at, source + at, size_t(d.bytesPerChannel));
      }
  }
}

int32_t DisplayModeFor16Bit(int32_t mode) {
  switch (mode) {
  case plugInModeGray16: return plugInModeGrayScale;
  case plugInModeRGB48: return plugInModeRGBColor;
  case plugInModeLab48: return plugInModeLabColor;
  case plugInModeCMYK64: return plugInModeCMYKColor;
  case plugInModeDuotone16: return plugInModeDuotone;
  case plugInModeGrayScale: case plugInModeRGBColor: case plugInModeCMYKColor:
  case plugInModeMultichannel: case plugInModeDuotone: case plugInModeLabColor: return mode;
  default: return 0;
  }
}

// 16-bit contents are drawn as 8-bit pixels of half the row step once converted in place.
void SetDisplaySettings() {
  Data& d = *gData;
  d.is16Bit = d.bytesPerChannel != 1;
  d.displayPlaneBytes = 1;
  d.displayMode = d.is16Bit ? DisplayModeFor16Bit(d.proxyMode) : d.proxyMode;
  d.displayColBytes = d.is16Bit ? d.bytesPerPixel / 2 : d.bytesPerPixel;
  d.displayRowBytes = d.is16Bit ? d.proxyRowBytes / 2 : d.proxyRowBytes;
}

int32_t RowBytesFor(int32_t pixels) {
  const size_t rowBytes = MBufferSupport::AlignedRowBytes(size_t(std::max(gData->bytesPerPixel, 0)),
                                                          size_t(std::max(pixels, 0)));
  return rowBytes > size_t(INT32_MAX) ? 0 : int32_t(rowBytes);
}

void Dispose(uint8_t*& buffer) {
  if (buffer && bufferProcs && bufferProcs->Dispose) {
    void* raw = buffer;
    bufferProcs->Dispose(&raw);
  }
  buffer = nullptr;
}

void FreeProxyBuffers() {
  Data& d = *gData;
  if (d.displayBuffer != d.proxyBuffer1) Dispose(d.displayBuffer);
  d.displayBuffer = nullptr;
  Dispose(d.proxyBuffer1);
  Dispose(d.proxyBuffer2);
}

uint8_t* NewBuffer(size_t size) {
  if (!bufferProcs || !bufferProcs->New) return nullptr;
  return static_cast<uint8_t*>(bufferProcs->New(nullptr, std::max<size_t>(size, 1)));
}

// Three new blocks of rowBytes x rows in place of any old ones; 0, or -108 with all three freed.
int32_t AllocateProxyBuffers(int32_t rowBytes, int32_t rows) {
  Data& d = *gData;
  FreeProxyBuffers();
  const size_t size = size_t(std::max(rowBytes, 0)) * size_t(std::max(rows, 0));
  d.proxyBuffer1 = rowBytes > 0 ? NewBuffer(size) : nullptr;
  if (d.proxyBuffer1) d.proxyBuffer2 = NewBuffer(size);
  if (d.proxyBuffer2) d.displayBuffer = NewBuffer(size);
  if (d.displayBuffer) return 0;
  FreeProxyBuffers();
  return memFullErr;
}

int32_t CeilDiv(int32_t value, int32_t divisor) { return (value + divisor - 1) / divisor; }

// Keeps the part of [s0, s1) inside [lo, hi) in whole steps of the scale, and its destination
// with it. A pair that is not a whole ratio is left to the host.
bool ClipSpan(int32_t lo, int32_t hi, int32_t& s0, int32_t& s1, int32_t& d0, int32_t& d1) {
  const int32_t sourceSize = s1 - s0, destinationSize = d1 - d0;
  if (sourceSize <= 0 || destinationSize <= 0) return false;
  if (sourceSize % destinationSize != 0) return true;
  const int32_t scale = sourceSize / destinationSize;
  if (s0 < lo) {
    const int32_t cut = CeilDiv(lo - s0, scale);
    s0 += cut * scale;
    d0 += cut;
  }
  if (s1 > hi) {
    const int32_t cut = CeilDiv(s1 - hi, scale);
    s1 -= cut * scale;
    d1 -= cut;
  }
  return d0 < d1;
}

// The host reads only inside a channel, and the preview's source rectangle may reach past the
// document (above 1:1 it spans a view's worth of pixels around the visible centre).
bool ClipToChannel(const VRect& bounds, VRect& src, VRect& dst) {
  return ClipSpan(bounds.left, bounds.right, src.left, src.right, dst.left, dst.right) &&
         ClipSpan(bounds.top, bounds.bottom, src.top, src.bottom, dst.top, dst.bottom);
}

// One channel into one plane of an interleaved buffer laid out like the preview buffers.
void ReadScaled(const ReadChannelDesc& channel, VRect src, VRect dst, uint8_t* planeData, int32_t rowBytes) {
  if (!ClipToChannel(channel.bounds, src, dst)) return;
  const Data& d = *gData;
  PixelMemoryDesc memory;
  memory.data = planeData;
  memory.rowBits = static_cast<int32_t>(int64_t(rowBytes) * 8);
  memory.colBits = d.bytesPerChannel * 8 * d.proxyPlanes;
  memory.bitOffset = static_cast<int32_t>(int64_t(dst.top) * memory.rowBits + int64_t(dst.left) * memory.colBits);
  memory.depth = d.bytesPerChannel * 8;
  const PSScaling scaling{src, dst};
  channelPortsProcs->ReadScaledPixels(channel.port, &dst, &scaling, &memory); // answers not inspected
}

void CalcScalingRects(Rect& src, Rect& dst) {
  if (gData->magnification >= 1) CalcScalingRectsMaximize(src, dst);
  else CalcScalingRectsMinimize(src, dst);
}

// Points the preview transformer at the area GetProxySrcDestMag gives (nothing without buffers).
void PointPreviewTransformer() {
  if (!MTilesManager::sInstance) return;
  uint8_t *src, *dst;
  int32_t width, height, planes, x0, x1, y0, y1;
  GetProxySrcDestMag(src, dst, width, height, planes, x0, x1, y0, y1);
  MTilesManager::sInstance->ProxyTileTransformer()->UpdateBuffersForProxy(src, dst, y0, x0, y1, x1,
                                                                           gData->proxyRowBytes);
}

int32_t RefreshPreviewTransformerBuffers(int32_t rows, int32_t cols) {
  return MTilesManager::sInstance ? MTilesManager::sInstance->ProxyTileTransformer()->RefreshBuffers(rows, cols) : 0;
}

// Refills one buffer, points the transformer at it, runs `transform` and enlarges for display.
// `intoSource`: the source buffer (the transform writes the result), else the result buffer.
template <typename Transform>
void RefillPreview(bool intoSource, Transform&& transform) {
  Data& d = *gData;
  if (!d.proxyBuffer1) return;
  Rect src, dst;
  CalcScalingRects(src, dst);
  const bool magnified = d.magnification >= 1;
  d.displayConverted = 0;
  uint8_t* filled = magnified == intoSource ? d.proxyBuffer1 : d.proxyBuffer2;
  FillProxyBuffer(src, dst, filled);
  PointPreviewTransformer();
  try {
    transform();
  } catch (...) {
    // The result keeps what the transform wrote over the copied source; the display shows it.
  }
  if (intoSource) KeepUntargetedPlanes(filled, magnified ? d.proxyBuffer2 : d.proxyBuffer1);
  if (magnified) ZoomInProxy(src, dst);
}

// The area of the preview transform, as offsets from the buffers' first byte.
struct ProxyArea {
  ptrdiff_t offset = 0;
  int32_t width = 0, height = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

ProxyArea MagnifiedArea() {
  const Data& d = *gData;
  const Rect& f = gFilterRecord->filterRect;
  const int32_t m = std::max(1, static_cast<int32_t>(d.magnification));
  const int32_t fw = RectWidth(f), fh = RectHeight(f);
  const int32_t W = d.proxyWidth, H = d.proxyHeight;
  ProxyArea a;
  if (m == 1) {
    a.x0 = std::max(0, d.sourceRect.left + d.colShift);
    a.x1 = a.x0 + RectWidth(d.sourceRect);
    a.y0 = std::max(0, d.sourceRect.top + d.rowShift);
    a.y1 = a.y0 + RectHeight(d.sourceRect);
  } else {
    // Both starts are the first image pixel any part of which is visible (GetColRow / m).
    a.x0 = f.left + std::max(0, (fw * m - W) / 2 - d.hOffset) / m;
    a.x1 = std::min({f.right, a.x0 + (3 * m + W) / m, a.x0 + RectWidth(d.sourceRect)});
    a.y0 = f.top + std::max(0, (fh * m - H) / 2 - d.vOffset) / m;
    a.y1 = std::min({f.bottom, a.y0 + (3 * m + H) / m, a.y0 + RectHeight(d.sourceRect)});
  }
  a.offset = ptrdiff_t(a.y0 - d.rowShift) * d.proxyRowBytes + ptrdiff_t(a.x0 - d.colShift) * d.bytesPerPixel;
  a.width = fw;
  a.height = fh;
  a.x0 -= f.left;
  a.x1 -= f.left;
  a.y0 -= f.top;
  a.y1 -= f.top;
  return a;
}

ProxyArea ReducedArea() {
  const Data& d = *gData;
  const Rect& f = gFilterRecord->filterRect;
  const int32_t r = GetScaleFactor();
  Rect src, dst;
  CalcScalingRectsMinimize(src, dst);
  const int32_t fwr = RectWidth(f) / r, fhr = RectHeight(f) / r;
  const int32_t W = d.proxyWidth, H = d.proxyHeight;
  // The reduced, filter-relative position of the buffer's first pixel.
  const int32_t left = fwr <= W ? -dst.left : d.colShift - f.left / r;
  const int32_t top = fhr <= H ? -dst.top : d.rowShift - f.top / r;
  ProxyArea a;
  // The horizontal span allows one column more than the view, the vertical one does not.
  a.x0 = std::max(0, left);
  a.x1 = std::min(fwr, a.x0 + std::min(fwr, W + 1));
  a.y0 = std::max(0, top);
  a.y1 = std::min(fhr, a.y0 + std::min(fhr, H));
  a.offset = ptrdiff_t(a.y0 - top) * d.proxyRowBytes + ptrdiff_t(a.x0 - left) * d.bytesPerPixel;
  a.width = fwr;
  a.height = fhr;
  return a;
}

} // namespace

int32_t InitProxy(Rect view) {
  Data& d = *gData;
  if (!Hold(sHeld.buffer, AcquireBufferProcs) || !Hold(sHeld.channelPorts, AcquireChannelPortProcs) ||
      !Hold(sHeld.colorSpace, AcquireColorSpaceProcs)) {
    if (gResult) *gResult = errPlugInHostInsufficient;
    return errPlugInHostInsufficient;
  }
  view = InnerArea(view);
  d.proxyMode = gFilterRecord->imageMode;
  d.vOffset = d.hOffset = 0;
  d.mapRect = d.viewRect = view;
  GetDragMinMax(d.hOffsetMin, d.vOffsetMin, d.hOffsetMax, d.vOffsetMax);
  Rect src, dst;
  CalcScalingRects(src, dst);
  const int32_t result = CreateProxyBuffer();
  if (result == 0) UpdateProxyBufferNoTransform();
  return result;
}

int32_t CreateProxyBuffer() {
  Data& d = *gData;
  int32_t planes = 0;
  bool transparency = false;
  DecidePlanes(planes, transparency);
  if (transparency) d.hasTransparency = 1; // cleared only by InitData
  d.bytesPerChannel = std::max(1, gFilterRecord->depth / 8);
  d.bytesPerPixel = planes * d.bytesPerChannel;
  d.proxyPlanes = planes;
  d.proxyMode = gFilterRecord->imageMode;
  d.proxyRowBytes = RowBytesFor(d.proxyWidth + kProxyMargin);
  SetDisplaySettings();
  return AllocateProxyBuffers(d.proxyRowBytes, d.proxyHeight + kProxyMargin);
}

int32_t RefreshProxy(Rect view) {
  Data& d = *gData;
  view = InnerArea(view);
  const int32_t W = RectWidth(view) + kProxyMargin, H = RectHeight(view) + kProxyMargin;
  d.proxyRowBytes = RowBytesFor(W);
  int32_t result = AllocateProxyBuffers(d.proxyRowBytes, H);
  // Until the next scaling computation sets them back to the view's size.
  d.proxyWidth = W;
  d.proxyHeight = H;
  d.mapRect = d.viewRect = view;
  d.displayRowBytes = d.is16Bit ? d.proxyRowBytes / 2 : d.proxyRowBytes;
  MagnificationChanged(); // validates the offsets, recomputes their limits and clamps
  if (result == 0) {
    result = RefreshPreviewTransformerBuffers(H, W);
    if (result == 0) {
      UpdateProxyBufferNoTransform();
      return 0;
    }
  }
  FreeProxyBuffers();
  Rect src, dst;
  CalcScalingRects(src, dst);
  PointPreviewTransformer(); // at no buffers: nothing stale stays reachable
  return result;
}

void DeleteProxyBuffer() {
  FreeProxyBuffers();
  PointPreviewTransformer();
  Drop(sHeld.buffer, ReleaseBufferProcs);
  Drop(sHeld.channelPorts, ReleaseChannelPortProcs);
  Drop(sHeld.colorSpace, ReleaseColorSpaceProcs);
}

void FillProxyBuffer(Rect src, Rect dst, uint8_t* buffer) { FillProxyBuffer(src, dst, buffer, gData->proxyRowBytes); }

void FillProxyBuffer(Rect src, Rect dst, uint8_t* buffer, int32_t rowBytes) {
  const Data& d = *gData;
  const DocumentInfo* doc = gFilterRecord->documentInfo;
  if (!buffer || !doc || !channelPortsProcs || !channelPortsProcs->ReadScaledPixels) return;
  const VRect source{src.top, src.left, src.bottom, src.right};
  const VRect destination{dst.top, dst.left, dst.bottom, dst.right};
  // Plane k is channel k of the list, targeted or not; the transparency is the last plane.
  const int32_t colourPlanes = d.proxyPlanes - (d.hasTransparency ? 1 : 0);
  int32_t plane = 0;
  for (const ReadChannelDesc* c = PreviewChannels(doc); c && plane < colourPlanes && HostResult() == 0;
       c = c->next, ++plane)
    ReadScaled(*c, source, destination, buffer + ptrdiff_t(plane) * d.bytesPerChannel, rowBytes);
  if (d.hasTransparency && d.proxyPlanes > 0 && doc->targetTransparency)
    ReadScaled(*doc->targetTransparency, source, destination, buffer + ptrdiff_t(d.proxyPlanes - 1) * d.bytesPerChannel,
               rowBytes);
}

void UpdateProxyBuffer(const Parameters* params) {
  RefillPreview(true, [params] { TransformProxyBuffer(params); });
}

void UpdateProxyBufferStatistics(const Parameters* params, const ImageStatistics* statistics) {
  RefillPreview(true, [params, statistics] { TransformProxyBufferStatistics(params, statistics); });
}

void UpdateProxyBufferNoTransform() {
  RefillPreview(false, [] {});
}

void CopyProxySrcToDest() {
  const Data& d = *gData;
  if (!d.proxyBuffer1 || !d.proxyBuffer2) return;
  const size_t bytes = size_t(std::max(d.proxyHeight, 0)) * size_t(std::max(d.proxyRowBytes, 0));
  if (d.magIndex > 3) std::memcpy(d.proxyBuffer2, d.proxyBuffer1, bytes);
  else std::memcpy(d.proxyBuffer1, d.proxyBuffer2, bytes);
}

void GetProxySrcDestMag(uint8_t*& src, uint8_t*& dst, int32_t& width, int32_t& height,
                        int32_t& planes, int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1) {
  const Data& d = *gData;
  const bool magnified = d.magIndex > 3;
  const ProxyArea a = magnified ? MagnifiedArea() : ReducedArea();
  width = a.width;
  height = a.height;
  planes = d.proxyPlanes;
  x0 = a.x0;
  x1 = a.x1;
  y0 = a.y0;
  y1 = a.y1;
  uint8_t* from = magnified ? d.proxyBuffer1 : d.proxyBuffer2;
  uint8_t* to = magnified ? d.proxyBuffer2 : d.proxyBuffer1;
  if (!from || !to) { // no buffers: nothing to work on
    src = dst = nullptr;
    x1 = x0;
    y1 = y0;
    return;
  }
  src = from + a.offset;
  dst = to + a.offset;
}

void GetProxySrcDestMag(uint8_t** src, uint8_t** dst, int32_t* width, int32_t* height,
                        int32_t* planes, int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1) {
  GetProxySrcDestMag(*src, *dst, *width, *height, *planes, *x0, *x1, *y0, *y1);
}

int32_t ProxySrc(int32_t x, int32_t y, int32_t index) {
  const Data& d = *gData;
  const Rect& f = gFilterRecord->filterRect;
  // Two pixels of any plane count, and never less than the 128 bytes read-outs have always indexed.
  const size_t bytes = std::max<size_t>(kReadOutBytes, 2 * size_t(std::max(d.bytesPerPixel, 0)));
  std::vector<uint8_t> block(bytes, 0);
  FillProxyBuffer(Rect{y + f.top, x + f.left, y + f.top + 1, x + f.left + 2}, Rect{0, 0, 1, 2}, block.data());
  if (!d.is16Bit) return block[size_t(std::clamp<int64_t>(index, 0, int64_t(bytes) - 1))];
  uint16_t value;
  std::memcpy(&value, block.data() + 2 * std::clamp<int64_t>(index, 0, int64_t(bytes / 2) - 1), sizeof value);
  return value;
}

int32_t ProxyBitDepth() { return gData->is16Bit ? 16 : 8; }

double ProxyBit16() { return gData->is16Bit ? 32768.0 / 255.0 : 1.0; }

void GetProxyMaxSize(int32_t& rows, int32_t& cols, int32_t& planes) {
  rows = gData->proxyHeight + kProxyMargin;
  cols = gData->proxyWidth + kProxyMargin;
  planes = gData->proxyPlanes;
}
