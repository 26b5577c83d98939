/*
 * Allocates, shares and releases the source, destination and two temporary pixel buffers of a tile
 * or preview. Set-up fixes the pixel size, then acquires the Buffer suite, then allocates, because
 * NewBuffer depends on both. Static pointers let later objects borrow what the first one
 * allocated, while the own flags record which object must dispose of each buffer. An owner
 * therefore has to outlive its borrowers. The update methods then move the tile frame and strides
 * over the existing memory, and CleanUpBuffers gives everything back.
 */
#include "PluginsCommon/MBufferSupport.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <tuple>

#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/ProxyBuffer.h"

uint8_t* MBufferSupport::sSharedsrc_image = nullptr;
uint8_t* MBufferSupport::sShareddest_image = nullptr;
uint8_t* MBufferSupport::sSharedbuf1_image = nullptr;
uint8_t* MBufferSupport::sSharedbuf2_image = nullptr;
int32_t MBufferSupport::b_planes = 0;
int32_t MBufferSupport::b_bytesperchannel = 0;
bool MBufferSupport::b_usesTBuffers = false;

namespace {
constexpr int32_t kOutOfMemory = memFullErr;
}

MBufferSupport::MBufferSupport(unsigned shared) : shared(shared) {}

MBufferSupport::~MBufferSupport() { CleanUpBuffers(); }

// Adding 15 before the integer division rounds up: 3 bytes by 100 columns is 300, and 315 / 16 *
// 16 gives 304. Zero columns give 0.
size_t MBufferSupport::AlignedRowBytes(size_t bytesPerPixel, size_t cols) {
  return (bytesPerPixel * cols + 15) / 16 * 16;
}

// Depth is in bits per channel, so 3 planes at 16 bits give 2 * 3 = 6 bytes per pixel. The b_
// fields are static and hold the latest set-up of any object, while bytesperpixel belongs to this
// one.
void MBufferSupport::SetGeometry(int planes, int depth) {
  b_bytesperchannel = depth / 8;
  b_planes = planes;
  bytesperpixel = b_bytesperchannel * b_planes;
}

int32_t MBufferSupport::AcquireSuite() {
  // Repeated set-ups acquire the suite once per object, which matches the single release in
  // CleanUpBuffers.
  if (holdsSuite) return 0;
  const int32_t result = AcquireBufferProcs();
  holdsSuite = result == 0;
  return result;
}

uint8_t* MBufferSupport::NewBuffer(int rows, int cols, int32_t& rowBytes) const {
  if (rows < 0 || cols < 0 || bytesperpixel <= 0 || !bufferProcs || !bufferProcs->New) return nullptr;
  const size_t stride = AlignedRowBytes(size_t(bytesperpixel), size_t(cols));
  // Strides are stored as int32_t, so a wider row is refused before the narrowing cast below.
  if (stride > size_t(INT32_MAX)) return nullptr;
  // Never ask for 0 bytes: an empty tile is refused later, by the pass, with its own code.
  size_t size = std::max<size_t>(stride * size_t(rows), 1);
  void* buffer = bufferProcs->New(&size, size);
  if (buffer) rowBytes = int32_t(stride);
  return static_cast<uint8_t*>(buffer);
}

void MBufferSupport::DisposeBuffer(uint8_t*& buffer) {
  if (buffer && bufferProcs && bufferProcs->Dispose) {
    void* raw = buffer;
    bufferProcs->Dispose(&raw);
  }
  buffer = nullptr;
}

// Only the allocating object gets own set. A borrower computes the stride from its own cols and
// the existing buffer's size is not checked, so all sharers must pass the same geometry.
bool MBufferSupport::UseShared(uint8_t*& mine, uint8_t*& sharedBuffer, bool& own, int rows, int cols,
                               int32_t& rowBytes) {
  if (!sharedBuffer) {
    sharedBuffer = NewBuffer(rows, cols, rowBytes);
    if (!sharedBuffer) return false;
    own = true;
  } else {
    rowBytes = int32_t(AlignedRowBytes(size_t(bytesperpixel), size_t(cols)));
  }
  mine = sharedBuffer;
  return true;
}

int32_t MBufferSupport::InitBuffersForApply(int rows, int cols, int planes, int depth, bool tbuffers) {
  SetGeometry(planes, depth);
  if (const int32_t result = AcquireSuite(); result != 0) return result;
  // Unshared objects still share one source, but each gets its own destination and temporary
  // buffers. Shared objects use one set of all four.
  if (shared == 0) {
    int32_t result = AllocateSrcDestBuffers(rows, cols);
    if (result == 0 && tbuffers) {
      result = AllocateBuffers(rows, cols);
      if (result == 0) b_usesTBuffers = true;
    }
    return result;
  }
  bool ok = UseShared(src_image, sSharedsrc_image, own_src, rows, cols, src_rowbytes) &&
            UseShared(dest_image, sShareddest_image, own_dest, rows, cols, dest_rowbytes);
  if (tbuffers) {
    ok = ok && UseShared(buf1_image, sSharedbuf1_image, own_buf1, rows, cols, buf1_rowbytes) &&
         UseShared(buf2_image, sSharedbuf2_image, own_buf2, rows, cols, buf2_rowbytes);
    buf1_image = sSharedbuf1_image;
    buf2_image = sSharedbuf2_image;
    b_usesTBuffers = true;
  }
  return ok ? 0 : kOutOfMemory;
}

int32_t MBufferSupport::AllocateSrcDestBuffers(int rows, int cols) {
  if (own_dest) { // a repeated set-up replaces the destination rather than leaking it
    // The static pointer is compared first because DisposeBuffer nulls dest_image, after which the
    // match could no longer be found.
    if (sShareddest_image == dest_image) sShareddest_image = nullptr;
    DisposeBuffer(dest_image);
    own_dest = false;
  }
  if (UseShared(src_image, sSharedsrc_image, own_src, rows, cols, src_rowbytes)) {
    dest_image = NewBuffer(rows, cols, dest_rowbytes);
    if (dest_image) {
      own_dest = true;
      // The first destination is also published, so an object set up later with sharing on borrows
      // it instead of allocating.
      if (!sShareddest_image) sShareddest_image = dest_image;
      return 0;
    }
  }
  // Reached when either allocation failed. A source this object allocated is given back; a
  // borrowed one is only forgotten, since its owner still uses it.
  if (own_src) {
    if (sSharedsrc_image == src_image) sSharedsrc_image = nullptr;
    DisposeBuffer(src_image);
  }
  src_image = nullptr;
  own_src = false;
  return kOutOfMemory;
}

void MBufferSupport::FreeTemporaryBuffers() {
  // The tuples hold addresses, so writes through them change the members and statics themselves.
  // Borrowed buffers are nulled without being disposed of.
  for (auto [buffer, own, sharedBuffer] :
       {std::tuple{&buf1_image, &own_buf1, &sSharedbuf1_image},
        std::tuple{&buf2_image, &own_buf2, &sSharedbuf2_image}}) {
    if (*own) {
      if (*sharedBuffer == *buffer) *sharedBuffer = nullptr;
      DisposeBuffer(*buffer);
    }
    *buffer = nullptr;
    *own = false;
  }
}

int32_t MBufferSupport::AllocateBuffers(int rows, int cols) {
  FreeTemporaryBuffers();
  buf1_image = NewBuffer(rows, cols, buf1_rowbytes);
  own_buf1 = buf1_image != nullptr;
  buf2_image = NewBuffer(rows, cols, buf2_rowbytes);
  own_buf2 = buf2_image != nullptr;
  // Both or neither: if one allocation fails, the other is released too, so callers never see half
  // a pair.
  if (own_buf1 && own_buf2) return 0;
  FreeTemporaryBuffers();
  return kOutOfMemory;
}

void MBufferSupport::InitBuffers(int rows, int cols, int planes, int depth) {
  SetGeometry(planes, depth);
  const bool acquired = AcquireSuite() == 0;
  if (rows == 0 || cols == 0) {
    buf1_image = buf2_image = nullptr;
    b_usesTBuffers = false;
    return;
  }
  if (acquired) {
    AllocateBuffers(rows, cols); // a failure leaves both null; RefreshBuffers retries
    b_usesTBuffers = true;
  }
}

int32_t MBufferSupport::RefreshBuffers(int rows, int cols) {
  // The flag is static, so a set-up by one object also makes the others allocate here.
  return b_usesTBuffers ? AllocateBuffers(rows, cols) : 0;
}

void MBufferSupport::UpdateBuffersForProxy(uint8_t* source, uint8_t* result, int top, int left,
                                           int bottom, int right, int rowBytes) {
  // These pointers are borrowed from the caller and the own flags stay as they were. The bottom
  // and right arguments are exclusive but stored inclusive: bottom 100 becomes tile_bottom 99.
  src_image = source;
  dest_image = result;
  tile_top = top;
  tile_left = left;
  tile_bottom = bottom - 1;
  tile_right = right - 1;
  src_rowbytes = dest_rowbytes = buf1_rowbytes = buf2_rowbytes = rowBytes;
  is8bit = ProxyBitDepth() == 8;
}

// With tile_top 10, tile_left 20, a stride of 304 and 3 bytes per pixel, (22, 11) lies at 304 + 6
// = 310. Nothing is range-checked, so the position must lie inside the tile.
void MBufferSupport::GetTBuffersXY(int x, int y, char*& first, char*& second,
                                   int& rowBytes) const {
  // Both buffers share one geometry, so one offset serves the pair.
  const ptrdiff_t offset = ptrdiff_t(y - tile_top) * buf1_rowbytes + ptrdiff_t(x - tile_left) * bytesperpixel;
  first = reinterpret_cast<char*>(buf1_image) + offset;
  second = reinterpret_cast<char*>(buf2_image) + offset;
  rowBytes = buf1_rowbytes;
}

void MBufferSupport::UpdateBuffers(int top, int left, int bottom, int right, int srcRowBytes,
                                   int dstRowBytes, int depth) {
  tile_top = top;
  tile_left = left;
  tile_bottom = bottom - 1;
  tile_right = right - 1;
  src_rowbytes = srcRowBytes;
  dest_rowbytes = dstRowBytes;
  const size_t columns = size_t(std::max(right - left, 0));
  // The temporary strides follow the current tile's width, not the allocated one. Clamping to 0
  // keeps a negative value from wrapping to a huge size_t.
  buf1_rowbytes = buf2_rowbytes = int32_t(AlignedRowBytes(size_t(std::max(bytesperpixel, 0)), columns));
  is8bit = depth == 8;
}

void MBufferSupport::CopySourceToDest() {
  // An object that merely borrows its destination copies nothing.
  if (!own_dest || !src_image || !dest_image) return;
  const ptrdiff_t rows = ptrdiff_t(tile_bottom) + 1 - std::max(tile_top, 0);
  if (rows <= 0) return;
  if (src_rowbytes == dest_rowbytes) {
    std::memcpy(dest_image, src_image, size_t(rows) * size_t(src_rowbytes));
    return;
  }
  // With unequal strides the shorter one bounds each copy, so neither row is overrun.
  const size_t rowBytes = size_t(std::min(src_rowbytes, dest_rowbytes));
  for (ptrdiff_t row = 0; row < rows; ++row)
    std::memcpy(dest_image + row * dest_rowbytes, src_image + row * src_rowbytes, rowBytes);
}

void MBufferSupport::CleanUpBuffers() {
  // Makes a second call harmless, such as the destructor's after an explicit clean-up.
  if (!holdsSuite) return;
  for (auto [buffer, own, sharedBuffer] :
       {std::tuple{&src_image, &own_src, &sSharedsrc_image},
        std::tuple{&dest_image, &own_dest, &sShareddest_image}}) {
    if (*own) {
      if (*sharedBuffer == *buffer) *sharedBuffer = nullptr;
      DisposeBuffer(*buffer);
    }
    *own = false;
  }
  FreeTemporaryBuffers();
  src_image = dest_image = nullptr;
  // Released last, because DisposeBuffer needs the suite's procs.
  ReleaseBufferProcs();
  holdsSuite = false;
}
