// The channel ports suite over a document's planes.
//
// Transfers: pixel (x, y) of the rectangle is the sample at bit
//   data*8 + bitOffset + (y-top)*rowBits + (x-left)*colBits
// of the caller's memory, `depth` bits wide (8: a byte; 16: a uint16_t in host order, 0..32768).
// The strides and the offset must be whole bytes and the depth the channel's own; a rectangle must
// lie inside the channel (an empty one transfers nothing). Anything else answers
// kSPBadParameterError and touches no memory. Writes clamp 16-bit samples to 32768.
//
// Scaled reads reduce (or enlarge) sourceRect to destinationRect with a box filter: destination
// pixel i of a row averages the source pixels floor(i*S/D) .. floor((i+1)*S/D)-1 (at least one),
// rounded to nearest; readRect is a part of destinationRect, addressed like a plain read.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "Host/Document.h"
#include "Host/HostErrors.h"
#include "Platform/HostAPI/HostAPI.h"

namespace qlhost {

// Which rows of a document a run has finished writing, so that its file can be written while the
// run goes on. Every write port adds the samples it wrote to each row; a row is complete once it
// has had as many as the document's targeted channels hold. A write into a complete row (a
// plug-in going back over rows) spoils what was read of them: the reader must start again.
class WrittenRows {
public:
  WrittenRows(int32_t height, int64_t samplesPerRow);

  // The ports' side, on any thread: before a write (waits while a reader holds the rows) and
  // after it.
  void BeforeWrite(const VRect& rect);
  void Wrote(const VRect& rect);

  // The reader's side, one thread: how many rows from the top are complete.
  int32_t CompleteRows();
  // Runs read() unless the rows were spoiled, shutting out writes into complete rows meanwhile;
  // false when spoiled.
  template <typename Read> bool ReadUnspoiled(Read read) {
    const std::lock_guard lock(mutex_);
    if (spoiled_) return false;
    read();
    return true;
  }
  bool Spoiled();

private:
  int32_t height_;
  int64_t samplesPerRow_;
  std::unique_ptr<std::atomic<int64_t>[]> written_;
  int32_t complete_ = 0;
  std::mutex mutex_;
  bool spoiled_ = false;
};

} // namespace qlhost

struct HostChannelPort {
  qlhost::Plane* plane = nullptr;
  qlhost::WrittenRows* writtenRows = nullptr; // counts the port's writes when set
};

namespace qlhost {

SPErr ReadPlane(const Plane& plane, const VRect& rect, const PixelMemoryDesc& destination);
SPErr WritePlane(Plane& plane, const VRect& rect, const PixelMemoryDesc& source);
SPErr ReadPlaneScaled(const Plane& plane, const VRect& readRect, const PSScaling& scaling,
                      const PixelMemoryDesc& destination);

// The suite; its reads answer STOP when the active host is interrupted or past its STOP fault.
const PSChannelPortsSuite1* ChannelPortsSuite();

} // namespace qlhost
