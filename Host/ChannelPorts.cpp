/*
 * Gives plug-ins read, write and scaled-read access to image planes through a table of functions.
 * The Suite functions check their pointers and, for reads, whether the run should stop, then pass
 * the work to ReadPlane, WritePlane or ReadPlaneScaled. Those check the geometry and memory layout
 * before touching a sample, choose the sample type once from the plane's depth, and go row by row
 * through SampleAddress. Where a write port has a WrittenRows, SuiteWrite reports to it before and
 * after the transfer, so that another thread can learn which rows are finished.
 */
#include "Host/ChannelPorts.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Host/HostContext.h"

namespace qlhost {
namespace {

// Only equal edges count as empty. A reversed rectangle does not, which is why callers test
// IsOrdered first.
bool IsEmpty(const VRect& r) { return r.top == r.bottom || r.left == r.right; }
bool IsOrdered(const VRect& r) { return r.top <= r.bottom && r.left <= r.right; }
bool Inside(const VRect& inner, const VRect& outer) {
  return inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
         inner.right <= outer.right;
}
VRect BoundsOf(const Plane& plane) { return VRect{0, 0, plane.height, plane.width}; }

// Where the caller's samples of a transfer lie: row y of the rectangle starts at RowStart(y), its
// samples Step() bytes apart (any whole-byte stride: negative, zero or overlapping).
class SampleAddress {
public:
  // Both arguments are kept by reference and must outlive this object.
  SampleAddress(const PixelMemoryDesc& desc, const VRect& rect) : desc_(desc), rect_(rect) {}
  uint8_t* RowStart(int32_t y) const {
    // The offset is computed in 64 bits, as a row number times a row's bits can pass the 32-bit
    // range in a large image. Dividing by 8 is exact, also for negative strides, because
    // DescribesBytes has already required whole bytes.
    const int64_t bit = int64_t(desc_.bitOffset) + int64_t(y - rect_.top) * desc_.rowBits;
    return static_cast<uint8_t*>(desc_.data) + bit / 8;
  }
  ptrdiff_t Step() const { return desc_.colBits / 8; }

private:
  const PixelMemoryDesc& desc_;
  const VRect& rect_;
};

bool DescribesBytes(const PixelMemoryDesc& desc, int32_t depth) {
  return desc.data && desc.depth == depth && desc.bitOffset % 8 == 0 && desc.rowBits % 8 == 0 &&
         desc.colBits % 8 == 0;
}

// Copying bytes instead of casting the pointer matters because a whole-byte stride may put a
// 16-bit sample at an odd address.
template <typename Sample> Sample Load(const uint8_t* at) {
  Sample value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <typename Sample> void Store(uint8_t* at, Sample value) { std::memcpy(at, &value, sizeof value); }

// Calls body(Sample{}) with the sample type of `depth`: uint8_t for 8, uint16_t for 16.
template <typename Body> void WithSampleType(int32_t depth, Body body) {
  // Any depth other than 8 is handled as 16-bit, so planes must have one of these two depths.
  if (depth == 8)
    body(uint8_t());
  else
    body(uint16_t());
}

// Calls body(step), as a compile-time constant for a plane alone and the usual interleavings
// (2 to 4 planes), so that their loops compile to fixed strides. Writes gain from it; reads,
// whose stores are the strided side, measured slower with it and keep the run-time step.
template <typename Sample, typename Body> void WithStep(ptrdiff_t step, Body body) {
  constexpr ptrdiff_t kSize = sizeof(Sample);
  switch (step) {
  case kSize: body(std::integral_constant<ptrdiff_t, kSize>()); break;
  case 2 * kSize: body(std::integral_constant<ptrdiff_t, 2 * kSize>()); break;
  case 3 * kSize: body(std::integral_constant<ptrdiff_t, 3 * kSize>()); break;
  case 4 * kSize: body(std::integral_constant<ptrdiff_t, 4 * kSize>()); break;
  default: body(step);
  }
}

// One row from the plane into the caller's memory. Samples are stored in x order, so
// overlapping strides end as they would sample by sample.
template <typename Sample> void ReadRow(const uint8_t* planeRow, uint8_t* to, ptrdiff_t step, int32_t count) {
  if (step == ptrdiff_t(sizeof(Sample))) {
    std::memcpy(to, planeRow, size_t(count) * sizeof(Sample));
    return;
  }
  for (int32_t i = 0; i < count; ++i) Store(to + i * step, Load<Sample>(planeRow + size_t(i) * sizeof(Sample)));
}

// One row from the caller's memory into the plane, 16-bit samples clamped to 32768.
template <typename Sample, typename Step>
void WriteRow(const uint8_t* from, Step step, uint8_t* planeRow, int32_t count) {
  constexpr Sample kMax = sizeof(Sample) == 1 ? Sample(kMaxSample8) : Sample(kMaxSample16);
  for (int32_t i = 0; i < count; ++i)
    Store(planeRow + size_t(i) * sizeof(Sample), std::min(Load<Sample>(from + i * step), kMax));
}

// Source spans [first, last) of each destination index along one axis.
std::vector<std::pair<int32_t, int32_t>> BoxSpans(int32_t srcStart, int32_t srcLength, int32_t dstStart,
                                                  int32_t dstLength, int32_t from, int32_t to) {
  std::vector<std::pair<int32_t, int32_t>> spans;
  spans.reserve(size_t(to - from));
  for (int32_t d = from; d < to; ++d) {
    // The index is 64-bit so that its product with the source length cannot overflow. Shrinking 10
    // samples to 4 gives the spans [0,2), [2,5), [5,7) and [7,10), which meet without gaps.
    int64_t i = d - dstStart;
    int32_t first = srcStart + int32_t(i * srcLength / dstLength);
    int32_t last = srcStart + int32_t((i + 1) * srcLength / dstLength);
    // When enlarging, a span can come out empty and is widened to one sample: 2 samples to 4 gives
    // [0,1), [0,1), [1,2), [1,2). The averaging divides by the span size, so it must not be zero.
    last = std::min(std::max(last, first + 1), srcStart + srcLength);
    spans.emplace_back(first, last);
  }
  return spans;
}

// STOP when the user stopped the run or the fault says so.
SPErr ReadVerdict() {
  HostContext* host = ActiveHost();
  // Without an active host there is nobody to stop the run, so the read goes ahead.
  if (!host) return noErr;
  if (CountAndFail(host->channelReads, host->faults.stopAfterChannelReads) || host->Interrupted())
    return kHostStopCode;
  return noErr;
}

SPErr SuiteRead(ChannelReadPort port, int32_t level, const VRect* rect, const PixelMemoryDesc* destination) {
  if (!port || !port->plane || !rect || !destination || level != 0) return kSPBadParameterError;
  // Asked only after the arguments pass, so a call refused for bad pointers or level is not
  // counted as a read.
  if (SPErr verdict = ReadVerdict()) return verdict;
  return ReadPlane(*port->plane, *rect, *destination);
}

SPErr SuiteWrite(ChannelWritePort port, const VRect* rect, const PixelMemoryDesc* source) {
  if (!port || !port->plane || !rect || !source) return kSPBadParameterError;
  WrittenRows* rows = port->writtenRows;
  // A write the plane refuses touches nothing, so it counts nothing either.
  if (!rows || !IsOrdered(*rect) || !Inside(*rect, BoundsOf(*port->plane)))
    return WritePlane(*port->plane, *rect, *source);
  // This must precede the transfer: a rewrite of a finished row has to be flagged before its
  // samples change, as a reader may already rely on them.
  rows->BeforeWrite(*rect);
  const SPErr answer = WritePlane(*port->plane, *rect, *source);
  // The rectangle was checked above, but WritePlane can still refuse the memory description;
  // counting then would declare rows complete that were not written.
  if (answer == noErr) rows->Wrote(*rect);
  return answer;
}

SPErr SuiteReadScaled(ChannelReadPort port, const VRect* readRect, const PSScaling* scaling,
                      const PixelMemoryDesc* destination) {
  if (!port || !port->plane || !readRect || !scaling || !destination) return kSPBadParameterError;
  if (SPErr verdict = ReadVerdict()) return verdict;
  return ReadPlaneScaled(*port->plane, *readRect, *scaling, *destination);
}

} // namespace

WrittenRows::WrittenRows(int32_t height, int64_t samplesPerRow)
    : height_(std::max(height, 0)), samplesPerRow_(samplesPerRow),
      written_(std::make_unique<std::atomic<int64_t>[]>(size_t(height_))) {}

// Any write that touches an already full row spoils the record for good. One such row is enough,
// so the search stops there.
void WrittenRows::BeforeWrite(const VRect& rect) {
  const int32_t top = std::max(rect.top, 0), bottom = std::min(rect.bottom, height_);
  for (int32_t y = top; y < bottom; ++y) {
    if (written_[size_t(y)].load(std::memory_order_relaxed) >= samplesPerRow_) {
      const std::lock_guard lock(mutex_);
      spoiled_ = true;
      return;
    }
  }
}

void WrittenRows::Wrote(const VRect& rect) {
  const int32_t top = std::max(rect.top, 0), bottom = std::min(rect.bottom, height_);
  const int64_t samples = int64_t(rect.right) - rect.left;
  // The release pairs with the acquire in CompleteRows: a thread that sees the full count also
  // sees the samples behind it. Samples are counted without their positions, so a full count means
  // a full row only if no sample was written twice.
  for (int32_t y = top; y < bottom; ++y) written_[size_t(y)].fetch_add(samples, std::memory_order_release);
}

// Counts complete rows from the top without a gap: with rows 0 to 4 and row 6 full but row 5 not,
// the answer is 5. Counts never fall, so each call can resume where the last one stopped.
int32_t WrittenRows::CompleteRows() {
  while (complete_ < height_ && written_[size_t(complete_)].load(std::memory_order_acquire) >= samplesPerRow_)
    ++complete_;
  return complete_;
}

bool WrittenRows::Spoiled() {
  const std::lock_guard lock(mutex_);
  return spoiled_;
}

SPErr ReadPlane(const Plane& plane, const VRect& rect, const PixelMemoryDesc& destination) {
  if (!IsOrdered(rect)) return kSPBadParameterError;
  // An empty rectangle succeeds before the memory is looked at, so it may come with a null data
  // pointer or lie outside the plane.
  if (IsEmpty(rect)) return noErr;
  const int32_t depth = plane.Depth();
  if (!DescribesBytes(destination, depth) || !Inside(rect, BoundsOf(plane))) return kSPBadParameterError;
  const SampleAddress to(destination, rect);
  WithSampleType(depth, [&](auto sample) {
    using Sample = decltype(sample);
    for (int32_t y = rect.top; y < rect.bottom; ++y)
      ReadRow<Sample>(plane.Row(y) + size_t(rect.left) * sizeof(Sample), to.RowStart(y), to.Step(),
                      rect.right - rect.left);
  });
  return noErr;
}

SPErr WritePlane(Plane& plane, const VRect& rect, const PixelMemoryDesc& source) {
  if (!IsOrdered(rect)) return kSPBadParameterError;
  if (IsEmpty(rect)) return noErr;
  const int32_t depth = plane.Depth();
  if (!DescribesBytes(source, depth) || !Inside(rect, BoundsOf(plane))) return kSPBadParameterError;
  const SampleAddress from(source, rect);
  WithSampleType(depth, [&](auto sample) {
    using Sample = decltype(sample);
    // The step is chosen outside the row loop, so the switch runs once per transfer.
    WithStep<Sample>(from.Step(), [&](auto step) {
      for (int32_t y = rect.top; y < rect.bottom; ++y)
        WriteRow<Sample>(from.RowStart(y), step, plane.Row(y) + size_t(rect.left) * sizeof(Sample),
                         rect.right - rect.left);
    });
  });
  return noErr;
}

SPErr ReadPlaneScaled(const Plane& plane, const VRect& readRect, const PSScaling& scaling,
                      const PixelMemoryDesc& destination) {
  const VRect& src = scaling.sourceRect;
  const VRect& dst = scaling.destinationRect;
  if (!IsOrdered(readRect)) return kSPBadParameterError;
  if (IsEmpty(readRect)) return noErr;
  const int32_t depth = plane.Depth();
  // These checks also protect BoxSpans: non-empty rectangles rule out a division by zero, and a
  // read rectangle inside the destination keeps the spans inside the source.
  if (!DescribesBytes(destination, depth) || !IsOrdered(src) || !IsOrdered(dst) || IsEmpty(src) ||
      IsEmpty(dst) || !Inside(src, BoundsOf(plane)) || !Inside(readRect, dst))
    return kSPBadParameterError;
  // Each axis is worked out once up front, since the same column spans serve every row.
  auto rows = BoxSpans(src.top, src.bottom - src.top, dst.top, dst.bottom - dst.top, readRect.top, readRect.bottom);
  auto cols = BoxSpans(src.left, src.right - src.left, dst.left, dst.right - dst.left, readRect.left, readRect.right);
  const SampleAddress to(destination, readRect);
  WithSampleType(depth, [&](auto sample) {
    using Sample = decltype(sample);
    for (int32_t y = readRect.top; y < readRect.bottom; ++y) {
      auto [y0, y1] = rows[size_t(y - readRect.top)];
      uint8_t* out = to.RowStart(y);
      for (int32_t x = readRect.left; x < readRect.right; ++x) {
        auto [x0, x1] = cols[size_t(x - readRect.left)];
        uint64_t sum = 0;
        for (int32_t sy = y0; sy < y1; ++sy) {
          const uint8_t* row = plane.Row(sy);
          for (int32_t sx = x0; sx < x1; ++sx) sum += Load<Sample>(row + size_t(sx) * sizeof(Sample));
        }
        const uint64_t count = uint64_t(y1 - y0) * uint64_t(x1 - x0);
        // Adding half the count rounds the average to nearest, halves upward: samples 1 and 2 give
        // (3 + 1) / 2 = 2.
        Store(out + (x - readRect.left) * to.Step(), Sample((sum + count / 2) / count));
      }
    }
  });
  return noErr;
}

const PSChannelPortsSuite1* ChannelPortsSuite() {
  // The functions are matched to the suite's members by position, so their order here must follow
  // the struct. Being static, the table stays valid for callers that keep the pointer.
  static const PSChannelPortsSuite1 suite{SuiteRead, SuiteWrite, SuiteReadScaled};
  return &suite;
}

} // namespace qlhost
