#include "Host/ChannelPorts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Host/HostContext.h"

namespace qlhost {
namespace {

bool IsEmpty(const VRect& r) { return r.top == r.bottom || r.left == r.right; }
bool IsOrdered(const VRect& r) { return r.top <= r.bottom && r.left <= r.right; }
bool Inside(const VRect& inner, const VRect& outer) {
  return inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
         inner.right <= outer.right;
}
VRect BoundsOf(const Plane& plane) { return VRect{0, 0, plane.height, plane.width}; }

// Where the caller's samples of a transfer lie.
class SampleAddress {
public:
  SampleAddress(const PixelMemoryDesc& desc, const VRect& rect) : desc_(desc), rect_(rect) {}
  uint8_t* At(int32_t x, int32_t y) const {
    int64_t bit = int64_t(desc_.bitOffset) + int64_t(y - rect_.top) * desc_.rowBits +
                  int64_t(x - rect_.left) * desc_.colBits;
    return static_cast<uint8_t*>(desc_.data) + bit / 8;
  }

private:
  const PixelMemoryDesc& desc_;
  const VRect& rect_;
};

bool DescribesBytes(const PixelMemoryDesc& desc, int32_t depth) {
  return desc.data && desc.depth == depth && desc.bitOffset % 8 == 0 && desc.rowBits % 8 == 0 &&
         desc.colBits % 8 == 0;
}

void StoreSample(uint8_t* at, int32_t depth, uint16_t value) {
  if (depth == 8)
    *at = uint8_t(value);
  else
    std::memcpy(at, &value, 2);
}

uint16_t LoadSample(const uint8_t* at, int32_t depth) {
  if (depth == 8) return *at;
  uint16_t value;
  std::memcpy(&value, at, 2);
  return value;
}

// Source spans [first, last) of each destination index along one axis.
std::vector<std::pair<int32_t, int32_t>> BoxSpans(int32_t srcStart, int32_t srcLength, int32_t dstStart,
                                                  int32_t dstLength, int32_t from, int32_t to) {
  std::vector<std::pair<int32_t, int32_t>> spans;
  spans.reserve(size_t(to - from));
  for (int32_t d = from; d < to; ++d) {
    int64_t i = d - dstStart;
    int32_t first = srcStart + int32_t(i * srcLength / dstLength);
    int32_t last = srcStart + int32_t((i + 1) * srcLength / dstLength);
    last = std::min(std::max(last, first + 1), srcStart + srcLength);
    spans.emplace_back(first, last);
  }
  return spans;
}

// STOP when the user stopped the run or the fault says so.
SPErr ReadVerdict() {
  HostContext* host = ActiveHost();
  if (!host) return noErr;
  if (CountAndFail(host->channelReads, host->faults.stopAfterChannelReads) || host->Interrupted())
    return kHostStopCode;
  return noErr;
}

SPErr SuiteRead(ChannelReadPort port, int32_t level, const VRect* rect, const PixelMemoryDesc* destination) {
  if (!port || !port->plane || !rect || !destination || level != 0) return kSPBadParameterError;
  if (SPErr verdict = ReadVerdict()) return verdict;
  return ReadPlane(*port->plane, *rect, *destination);
}

SPErr SuiteWrite(ChannelWritePort port, const VRect* rect, const PixelMemoryDesc* source) {
  if (!port || !port->plane || !rect || !source) return kSPBadParameterError;
  return WritePlane(*port->plane, *rect, *source);
}

SPErr SuiteReadScaled(ChannelReadPort port, const VRect* readRect, const PSScaling* scaling,
                      const PixelMemoryDesc* destination) {
  if (!port || !port->plane || !readRect || !scaling || !destination) return kSPBadParameterError;
  if (SPErr verdict = ReadVerdict()) return verdict;
  return ReadPlaneScaled(*port->plane, *readRect, *scaling, *destination);
}

} // namespace

SPErr ReadPlane(const Plane& plane, const VRect& rect, const PixelMemoryDesc& destination) {
  if (!IsOrdered(rect)) return kSPBadParameterError;
  if (IsEmpty(rect)) return noErr;
  const int32_t depth = plane.Depth();
  if (!DescribesBytes(destination, depth) || !Inside(rect, BoundsOf(plane))) return kSPBadParameterError;
  SampleAddress to(destination, rect);
  for (int32_t y = rect.top; y < rect.bottom; ++y)
    for (int32_t x = rect.left; x < rect.right; ++x) StoreSample(to.At(x, y), depth, plane.Get(x, y));
  return noErr;
}

SPErr WritePlane(Plane& plane, const VRect& rect, const PixelMemoryDesc& source) {
  if (!IsOrdered(rect)) return kSPBadParameterError;
  if (IsEmpty(rect)) return noErr;
  const int32_t depth = plane.Depth();
  if (!DescribesBytes(source, depth) || !Inside(rect, BoundsOf(plane))) return kSPBadParameterError;
  const uint16_t maxSample = MaxSampleValue(depth);
  SampleAddress from(source, rect);
  for (int32_t y = rect.top; y < rect.bottom; ++y)
    for (int32_t x = rect.left; x < rect.right; ++x)
      plane.Set(x, y, std::min(LoadSample(from.At(x, y), depth), maxSample));
  return noErr;
}

SPErr ReadPlaneScaled(const Plane& plane, const VRect& readRect, const PSScaling& scaling,
                      const PixelMemoryDesc& destination) {
  const VRect& src = scaling.sourceRect;
  const VRect& dst = scaling.destinationRect;
  if (!IsOrdered(readRect)) return kSPBadParameterError;
  if (IsEmpty(readRect)) return noErr;
  const int32_t depth = plane.Depth();
  if (!DescribesBytes(destination, depth) || !IsOrdered(src) || !IsOrdered(dst) || IsEmpty(src) ||
      IsEmpty(dst) || !Inside(src, BoundsOf(plane)) || !Inside(readRect, dst))
    return kSPBadParameterError;
  auto rows = BoxSpans(src.top, src.bottom - src.top, dst.top, dst.bottom - dst.top, readRect.top, readRect.bottom);
  auto cols = BoxSpans(src.left, src.right - src.left, dst.left, dst.right - dst.left, readRect.left, readRect.right);
  SampleAddress to(destination, readRect);
  for (int32_t y = readRect.top; y < readRect.bottom; ++y) {
    auto [y0, y1] = rows[size_t(y - readRect.top)];
    for (int32_t x = readRect.left; x < readRect.right; ++x) {
      auto [x0, x1] = cols[size_t(x - readRect.left)];
      uint64_t sum = 0;
      for (int32_t sy = y0; sy < y1; ++sy)
        for (int32_t sx = x0; sx < x1; ++sx) sum += plane.Get(sx, sy);
      uint64_t count = uint64_t(y1 - y0) * uint64_t(x1 - x0);
      StoreSample(to.At(x, y), depth, uint16_t((sum + count / 2) / count));
    }
  }
  return noErr;
}

const PSChannelPortsSuite1* ChannelPortsSuite() {
  static const PSChannelPortsSuite1 suite{SuiteRead, SuiteWrite, SuiteReadScaled};
  return &suite;
}

} // namespace qlhost
