/*
 * Checks the copying between 8- and 16-bit planes and caller memory described by bit strides and a
 * bit offset, plain or reduced and enlarged by a box average, and then the port suite that wraps
 * it. A "read" moves samples from the plane into the caller's memory, a "write" the other way.
 * Expected results come from slow reference code that works sample by sample, and whole buffers or
 * marker values are compared so that stray stores show as well. The suite tests need a host made
 * active by a scope object, since its faults and its abort callback decide when a read answers
 * STOP.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Host/ChannelPorts.h"
#include "Host/HostContext.h"

namespace qlhost {
namespace {

// A test pattern numbering the pixels row by row, kept below 256 at either depth. In a plane 10
// wide, the pixel at x 2, y 3 has number 32: it holds 32 at 8 bits, and 3200 % 256 = 128 at 16.
Plane Ramp(int32_t width, int32_t height, int32_t depth) {
  Plane plane(width, height, depth);
  plane.Generate([&](int32_t x, int32_t y) { return uint16_t((y * width + x) * (depth == 16 ? 100 : 1) % 256); });
  return plane;
}

// `byte` counts bytes, not samples, so it may be odd at 16 bits; memcpy reads the value without
// needing an aligned address.
uint16_t SampleIn(const std::vector<uint8_t>& buffer, size_t byte, int32_t depth) {
  if (depth == 8) return buffer[byte];
  uint16_t v;
  std::memcpy(&v, &buffer[byte], 2);
  return v;
}

class TransferByDepth : public ::testing::TestWithParam<int32_t> {};

// The preview's form: plane 1 of a 3-plane interleaved buffer, the destination pre-offset by the
// rectangle's own position through bitOffset.
TEST_P(TransferByDepth, ReadHonoursBitOffsetAndStrides) {
  const int32_t depth = GetParam(), bytes = depth / 8, planes = 3, bufferWidth = 12;
  Plane plane = Ramp(10, 8, depth);
  const VRect rect{2, 3, 6, 8};
  std::vector<uint8_t> buffer(size_t(bufferWidth * 8 * planes * bytes), 0xEE);
  // At 8 bits a row is 12 * 3 * 8 = 288 bits and a step 24, so the offset is 2 * 288 + 3 * 24 =
  // 648 bits, or 81 bytes. Counted from plane 1's first byte, that is buffer byte 82, which is (2
  // * 12 + 3) * 3 + 1, the spot the check below computes for x 3, y 2.
  PixelMemoryDesc desc;
  desc.data = buffer.data() + bytes; // plane 1
  desc.rowBits = bufferWidth * planes * depth;
  desc.colBits = planes * depth;
  desc.bitOffset = rect.top * desc.rowBits + rect.left * desc.colBits;
  desc.depth = depth;
  ASSERT_EQ(ReadPlane(plane, rect, desc), noErr);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < bufferWidth; ++x) {
      size_t at = size_t(((y * bufferWidth + x) * planes + 1) * bytes);
      // The buffer is two columns wider than the plane. The plane is asked for a value only inside
      // the rectangle, so columns 10 and 11 never reach `Get`; outside it the 0xEE filling must
      // survive.
      bool inside = y >= rect.top && y < rect.bottom && x >= rect.left && x < rect.right;
      uint16_t expected = inside ? plane.Get(x, y) : (depth == 8 ? 0xEE : 0xEEEE);
      EXPECT_EQ(SampleIn(buffer, at, depth), expected) << x << "," << y;
    }
}

TEST_P(TransferByDepth, WriteThenReadRoundTripsAndClamps) {
  const int32_t depth = GetParam(), bytes = depth / 8;
  const uint16_t maxValue = depth == 8 ? 255 : 32768;
  // Six samples fill the two rows of three that the rectangle {1, 1, 3, 4} covers; another count
  // would need another rectangle and row stride.
  const std::vector<uint16_t> values = {0, 1, 254, 255, maxValue, 0xFFFF};
  auto pack = [&](const std::vector<uint16_t>& samples) {
    std::vector<uint8_t> packed(samples.size() * size_t(bytes));
    for (size_t i = 0; i < samples.size(); ++i) {
      // At 8 bits 0xFFFF is cut to 0xFF before packing, so nothing above the maximum can reach the
      // plane; clamping is put to the test only at 16 bits, where 0xFFFF must come back as 32768.
      uint16_t v = depth == 8 ? uint16_t(samples[i] & 0xFF) : samples[i];
      std::memcpy(&packed[i * size_t(bytes)], &v, size_t(bytes));
    }
    return packed;
  };
  std::vector<uint8_t> source = pack(values);
  Plane plane(4, 3, depth);
  PixelMemoryDesc desc{source.data(), 3 * depth, depth, 0, depth};
  ASSERT_EQ(WritePlane(plane, VRect{1, 1, 3, 4}, desc), noErr);
  // Column 0 lies just left of the rectangle, so the write must leave it at zero.
  EXPECT_EQ(plane.Get(0, 1), 0);
  std::vector<uint8_t> back(source.size());
  // Only the address changes: the read uses the same strides as the write, so the two buffers can
  // be compared byte for byte.
  desc.data = back.data();
  ASSERT_EQ(ReadPlane(plane, VRect{1, 1, 3, 4}, desc), noErr);
  // Above the depth's maximum is clamped (0xFFFF is 255 at 8 bits, out of range at 16).
  EXPECT_EQ(back, pack({0, 1, 254, 255, maxValue, depth == 8 ? uint16_t(255) : maxValue}));
}

// Runs every TEST_P above once per depth, with 8 and 16 as the parameter.
INSTANTIATE_TEST_SUITE_P(Depths, TransferByDepth, ::testing::Values(8, 16));

// Caller memory laid out in every way the transfer allows, against the transfer's definition
// applied sample by sample in x-then-y order (so overlapping layouts end the same way).
struct Layout {
  const char* what;
  // All in bits. Strides may be zero or negative, and `colBits` comes before `rowBits` here, the
  // reverse of their order in PixelMemoryDesc.
  int32_t depth, colBits, rowBits, bitOffset;
};

// Negative strides start from an offset that brings the last row or sample back to byte 0:
// bottom-up rows begin at 672 bits, byte 84, and four steps of -21 bytes end at 0. Where samples
// or rows share bytes, the later store wins, so these layouts also fix the order of copying.
const Layout kLayouts[] = {
    {"8-bit plane alone, padded rows", 8, 8, 11 * 8, 3 * 8},
    {"8-bit interleaved RGB", 8, 24, 9 * 24, 0},
    {"8-bit odd stride", 8, 40, 8 * 40 + 8, 8},
    {"16-bit plane alone", 16, 16, 7 * 16, 16},
    {"16-bit odd byte stride, unaligned samples", 16, 24, 7 * 24 + 8, 8},
    {"16-bit interleaved RGB", 16, 48, 7 * 48, 2 * 16},
    {"bottom-up rows", 8, 24, -7 * 24, 4 * 7 * 24},
    {"right-to-left samples", 16, -32, 7 * 32, 6 * 32},
    {"every sample of a row in one place", 8, 0, 8, 0},
    {"16-bit samples overlapping by a byte", 16, 8, 9 * 8, 0},
    {"every row in one place", 16, 32, 0, 0},
};

// The members are top, left, bottom, right, with bottom and right exclusive.
constexpr VRect kRect{1, 2, 6, 9}; // 5 rows of 7, inside a 10 x 8 plane

// A buffer of recognisable bytes, with room on both sides of `Data()` for negative strides.
struct CallerMemory {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(2048);
  CallerMemory() {
    // Neighbouring bytes differ, and any two instances start out equal, which lets a test compare
    // whole buffers after separate transfers. Byte 7 holds 7 * 37 + 11 = 270, stored as 14.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 37 + 11);
  }
  uint8_t* Data() { return bytes.data() + 1024; }
};

// Puts the strides in the descriptor's own order. The descriptor only points into `memory`, which
// must outlive it.
PixelMemoryDesc DescOf(const Layout& layout, CallerMemory& memory) {
  return PixelMemoryDesc{memory.Data(), layout.rowBits, layout.colBits, layout.bitOffset, layout.depth};
}

// The address of one sample, with x and y in plane coordinates: the offset names the rectangle's
// first sample, not the plane's. For the odd byte stride at x 3, y 2 this is (8 + 176 + 24) / 8 =
// byte 26. Each layout's strides and offset are multiples of 8, so the division is exact for
// negative sums too.
uint8_t* SampleAt(const PixelMemoryDesc& desc, int32_t x, int32_t y) {
  return static_cast<uint8_t*>(desc.data) +
         (desc.bitOffset + (y - kRect.top) * desc.rowBits + (x - kRect.left) * desc.colBits) / 8;
}

// Rows outside, x inside: this order decides which sample survives in overlapping layouts, so
// swapping the loops would change the expected bytes.
void ReferenceRead(const Plane& plane, const PixelMemoryDesc& desc) {
  for (int32_t y = kRect.top; y < kRect.bottom; ++y)
    for (int32_t x = kRect.left; x < kRect.right; ++x) {
      uint16_t v = plane.Get(x, y);
      std::memcpy(SampleAt(desc, x, y), &v, size_t(desc.depth / 8)); // little-endian host
    }
}

void ReferenceWrite(Plane& plane, const PixelMemoryDesc& desc) {
  for (int32_t y = kRect.top; y < kRect.bottom; ++y)
    for (int32_t x = kRect.left; x < kRect.right; ++x) {
      // Starting from zero matters at 8 bits, where memcpy fills only the low byte.
      uint16_t v = 0;
      std::memcpy(&v, SampleAt(desc, x, y), size_t(desc.depth / 8));
      plane.Set(x, y, std::min(v, desc.depth == 16 ? uint16_t(32768) : uint16_t(255)));
    }
}

TEST(ChannelTransferLayouts, ReadsStoreExactlyWhatTheLayoutNames) {
  for (const Layout& layout : kLayouts) {
    const Plane plane = Ramp(10, 8, layout.depth);
    CallerMemory actual, expected;
    ASSERT_EQ(ReadPlane(plane, kRect, DescOf(layout, actual)), noErr) << layout.what;
    ReferenceRead(plane, DescOf(layout, expected));
    // All 2048 bytes are compared, so a store between samples, in the row padding or outside the
    // rectangle fails the test as well.
    EXPECT_EQ(actual.bytes, expected.bytes) << layout.what;
  }
}

TEST(ChannelTransferLayouts, WritesTakeExactlyWhatTheLayoutNamesAndClamp) {
  for (const Layout& layout : kLayouts) {
    CallerMemory source; // at 16 bits many of its values lie above 32768
    // Both planes start with the same pattern; comparing them whole also shows any pixel changed
    // outside the rectangle.
    Plane actual = Ramp(10, 8, layout.depth), expected = actual;
    ASSERT_EQ(WritePlane(actual, kRect, DescOf(layout, source)), noErr) << layout.what;
    ReferenceWrite(expected, DescOf(layout, source));
    EXPECT_EQ(actual, expected) << layout.what;
  }
}

TEST(ChannelTransfer, BadRequestsAreRefusedWithoutTouchingMemory) {
  Plane plane = Ramp(10, 8, 8);
  std::vector<uint8_t> buffer(64, 0xEE);
  // Eight rows of eight bytes, exactly the buffer's 64. The rectangle cases reuse it, so there the
  // rectangle alone is at fault; the plane has 10 columns and 8 rows, so a right edge of 11 or a
  // bottom of 9 is too far.
  PixelMemoryDesc good{buffer.data(), 8 * 8, 8, 0, 8};
  struct Case {
    const char* what;
    VRect rect;
    PixelMemoryDesc desc;
  } cases[] = {
      {"past the right edge", {0, 5, 2, 11}, good},
      {"above the top", {-1, 0, 2, 4}, good},
      {"below the bottom", {6, 0, 9, 4}, good},
      {"inverted", {4, 4, 2, 6}, good},
      {"16-bit into an 8-bit channel", {0, 0, 2, 2}, {buffer.data(), 8 * 16, 16, 0, 16}},
      {"a stride that is not whole bytes", {0, 0, 2, 2}, {buffer.data(), 8 * 8, 4, 0, 8}},
      {"an offset that is not whole bytes", {0, 0, 2, 2}, {buffer.data(), 8 * 8, 8, 3, 8}},
      {"no memory", {0, 0, 2, 2}, {nullptr, 8 * 8, 8, 0, 8}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadPlane(plane, c.rect, c.desc), kSPBadParameterError) << c.what;
    EXPECT_EQ(WritePlane(plane, c.rect, c.desc), kSPBadParameterError) << c.what;
  }
  // Checked once after all cases, since no refused call in either direction may have stored
  // anything.
  EXPECT_EQ(buffer, std::vector<uint8_t>(64, 0xEE));
  EXPECT_EQ(plane, Ramp(10, 8, 8));
  EXPECT_EQ(ReadPlane(plane, VRect{3, 3, 3, 9}, good), noErr); // empty: nothing to do
}

std::vector<uint8_t> Scaled(const Plane& plane, const VRect& src, const VRect& dst) {
  const int32_t w = dst.right - dst.left, h = dst.bottom - dst.top;
  std::vector<uint8_t> out(size_t(w * h));
  PixelMemoryDesc desc{out.data(), w * 8, 8, -(dst.top * w * 8 + dst.left * 8), 8};
  PSScaling scaling{src, dst};
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
  // return the pixels.
  EXPECT_EQ(ReadPlaneScaled(plane, dst, scaling, desc), noErr);
  return out;
}

TEST(ScaledRead, BoxAverageRoundsToNearest) {
  Plane plane(4, 2, 8);
  // Indexed by row, then column, as the lambda below does with y and x.
  const uint8_t values[2][4] = {{10, 11, 0, 0}, {10, 10, 255, 254}};
  plane.Generate([&](int32_t x, int32_t y) { return values[y][x]; });
  // (10+11+10+10)/4 = 10.25 -> 10; (0+0+255+254)/4 = 127.25 -> 127.
  EXPECT_EQ(Scaled(plane, {0, 0, 2, 4}, {0, 0, 1, 2}), (std::vector<uint8_t>{10, 127}));
  // One row of 4 reduced to 1: (10+10+255+254)/4 = 132.25 -> 132; the half rounds up: (10+11)/2 = 10.5 -> 11.
  EXPECT_EQ(Scaled(plane, {1, 0, 2, 4}, {0, 0, 1, 1}), (std::vector<uint8_t>{132}));
  // The case that tells rounding from cutting off: 10.25, 127.25 and 132.25 give the same result
  // either way, while 10.5 must become 11.
  EXPECT_EQ(Scaled(plane, {0, 0, 1, 2}, {0, 0, 1, 1}), (std::vector<uint8_t>{11}));
}

TEST(ScaledRead, UnevenRatiosAndEnlargementCoverEverySourcePixelOnce) {
  Plane plane(3, 1, 8);
  plane.Generate([](int32_t x, int32_t) { return uint16_t(x * 90); }); // 0 90 180
  // 3 -> 2: pixel 0 covers source 0, pixel 1 covers 1..2.
  EXPECT_EQ(Scaled(plane, {0, 0, 1, 3}, {0, 0, 1, 2}), (std::vector<uint8_t>{0, 135}));
  // 3 -> 6: every source pixel twice.
  EXPECT_EQ(Scaled(plane, {0, 0, 1, 3}, {0, 0, 1, 6}), (std::vector<uint8_t>{0, 0, 90, 90, 180, 180}));
}

TEST(ScaledRead, ReadsAPartOfTheDestinationAtItsOwnPosition) {
  Plane plane = Ramp(8, 8, 16);
  const VRect src{0, 0, 8, 8}, dst{0, 0, 4, 4}, part{1, 2, 3, 4};
  std::vector<uint16_t> out(4 * 4, 7);
  // The offset is 1 * 64 + 2 * 16 = 96 bits, 12 bytes, which is out[6]: row 1, column 2 of a 4 x 4
  // image. The other elements keep their 7.
  PixelMemoryDesc desc{out.data(), 4 * 16, 16, part.top * 4 * 16 + part.left * 16, 16};
  ASSERT_EQ(ReadPlaneScaled(plane, part, PSScaling{src, dst}, desc), noErr);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      bool inside = y >= part.top && y < part.bottom && x >= part.left && x < part.right;
      // Halving makes every destination pixel the average of a 2 x 2 block, and adding 2 before
      // dividing by 4 rounds to nearest. At x 2, y 1 the block is 208 + 52 + 240 + 84 = 584,
      // giving 146.
      uint32_t sum = plane.Get(2 * x, 2 * y) + plane.Get(2 * x + 1, 2 * y) + plane.Get(2 * x, 2 * y + 1) +
                     plane.Get(2 * x + 1, 2 * y + 1);
      EXPECT_EQ(out[size_t(y * 4 + x)], inside ? (sum + 2) / 4 : 7u) << x << "," << y;
    }
  // Five rows asked of a destination that has four; the next call names nine source rows in a
  // plane of eight.
  EXPECT_EQ(ReadPlaneScaled(plane, VRect{0, 0, 5, 4}, PSScaling{src, dst}, desc), kSPBadParameterError);
  EXPECT_EQ(ReadPlaneScaled(plane, part, PSScaling{VRect{0, 0, 9, 8}, dst}, desc), kSPBadParameterError);
}

// The box filter's definition: destination index i covers source floor(i*S/D) .. floor((i+1)*S/D)-1, at least one.
std::pair<int32_t, int32_t> Covered(int32_t i, int32_t srcStart, int32_t srcLength, int32_t dstLength) {
  // Returns a half-open range. Seven rows from 1 reduced to three: index 1 gives 1 + 7/3 = 3 and 1
  // + 14/3 = 5, so rows 3 and 4. Enlarged to fourteen, index 0 would give 1 and 1, an empty range,
  // which `first + 1` widens to row 1.
  const int32_t first = srcStart + i * srcLength / dstLength;
  const int32_t last = std::min(std::max(srcStart + (i + 1) * srcLength / dstLength, first + 1), srcStart + srcLength);
  return {first, last};
}

TEST(ScaledRead, SixteenBitIntoInterleavedMemoryMatchesTheBoxFilter) {
  Plane plane(10, 8, 16);
  // The modulus spreads the values over 0 to 32768, the whole range of a 16-bit sample here.
  plane.Generate([](int32_t x, int32_t y) { return uint16_t((x * 7919 + y * 104729) % 32769); });
  const VRect src{1, 1, 8, 10}; // 7 rows of 9
  for (const VRect& dst : {VRect{0, 0, 3, 4}, VRect{2, 1, 16, 19}}) { // reduced; enlarged, offset
    const int32_t width = dst.right - dst.left, height = dst.bottom - dst.top;
    std::vector<uint16_t> out(size_t(width * height * 3), 0xBEEF);
    // A zero offset puts the destination's first pixel at the start of the memory even when `dst`
    // begins at row 2, column 1, so the loops below count from 0.
    const PixelMemoryDesc desc{out.data() + 1, width * 48, 48, 0, 16}; // plane 1 of 3
    ASSERT_EQ(ReadPlaneScaled(plane, dst, PSScaling{src, dst}, desc), noErr);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        auto [y0, y1] = Covered(y, src.top, src.bottom - src.top, height);
        auto [x0, x1] = Covered(x, src.left, src.right - src.left, width);
        uint64_t sum = 0;
        for (int32_t sy = y0; sy < y1; ++sy)
          for (int32_t sx = x0; sx < x1; ++sx) sum += plane.Get(sx, sy);
        const uint64_t count = uint64_t(y1 - y0) * uint64_t(x1 - x0);
        const size_t at = size_t((y * width + x) * 3);
        // Half the count is added first, so halves round up; a single covered pixel comes through
        // unchanged. The neighbours' 0xBEEF lies above 32768 and cannot be mistaken for an
        // average.
        EXPECT_EQ(out[at + 1], (sum + count / 2) / count) << x << "," << y;
        EXPECT_EQ(out[at], 0xBEEF);
        EXPECT_EQ(out[at + 2], 0xBEEF);
      }
  }
}

// A square 8-bit plane behind a port, read through a host whose reads answer STOP past `limit`.
struct LimitedReads {
  LimitedReads(int32_t size, int limit) : plane(Ramp(size, size, 8)), port{&plane} {
    host.faults.stopAfterChannelReads = limit;
  }
  // The order of these members matters: they are built from top to bottom, `port` takes the
  // address of `plane` and `scope` that of `host`. Destruction runs in reverse, so the scope ends
  // while its host still exists.
  Plane plane;
  HostChannelPort port;
  HostContext host;
  ActiveHostScope scope{&host};
  const PSChannelPortsSuite1* suite = ChannelPortsSuite();
};

TEST(ChannelPortsSuite, ReadsAnswerStopAfterTheInjectedCountOrAnInterrupt) {
  LimitedReads reads(4, 2);
  HostChannelPort& port = reads.port;
  const PSChannelPortsSuite1* suite = reads.suite;
  uint8_t out[16];
  PixelMemoryDesc desc{out, 32, 8, 0, 8};
  const VRect rect{0, 0, 4, 4};
  EXPECT_EQ(suite->ReadPixelsFromLevel(&port, 0, &rect, &desc), noErr);
  EXPECT_EQ(suite->ReadPixelsFromLevel(&port, 0, &rect, &desc), noErr);
  EXPECT_EQ(suite->ReadPixelsFromLevel(&port, 0, &rect, &desc), kHostStopCode);
  // The limit is already used up here, yet a level other than 0 is answered as a bad parameter:
  // the arguments are judged before STOP is.
  EXPECT_EQ(suite->ReadPixelsFromLevel(&port, 1, &rect, &desc), kSPBadParameterError);
  EXPECT_EQ(suite->WritePixelsToBaseLevel(&port, &rect, &desc), noErr); // writes are not stopped

  HostContext interrupted;
  interrupted.abortRequested = [] { return true; };
  // From here to the end of the test the interrupted host is the active one, in place of the one
  // in `reads`.
  ActiveHostScope inner(&interrupted);
  PSScaling scaling{rect, rect};
  EXPECT_EQ(suite->ReadScaledPixels(&port, &rect, &scaling, &desc), kHostStopCode);
  EXPECT_EQ(suite->ReadPixelsFromLevel(nullptr, 0, &rect, &desc), kSPBadParameterError);
}

// The apply pass's bands read at once: every read counts once, and exactly the reads past the
// limit answer STOP.
TEST(ChannelPortsSuite, ReadsFromManyThreadsCountOnceEach) {
  LimitedReads reads(16, 100);
  std::atomic<int> passed{0}, stopped{0};
  std::vector<std::thread> bands;
  for (int band = 0; band < 8; ++band)
    bands.emplace_back([&, band] {
      uint8_t out[16];
      PixelMemoryDesc desc{out, 128, 8, 0, 8};
      // One row of 16 pixels per thread, the even rows 0 to 14, each read into the thread's own
      // buffer; the threads share the port, the host and the two counters.
      const VRect rect{band * 2, 0, band * 2 + 1, 16};
      for (int i = 0; i < 50; ++i)
        (reads.suite->ReadPixelsFromLevel(&reads.port, 0, &rect, &desc) == noErr ? passed : stopped)++;
    });
  // The counts are final only after every thread has been joined.
  for (std::thread& band : bands) band.join();
  EXPECT_EQ(passed.load(), 100);
  EXPECT_EQ(stopped.load(), 300);
  // 8 threads of 50 reads make 400: refused reads are counted too, which is why 100 passed and 300
  // stopped add up to the total.
  EXPECT_EQ(reads.host.channelReads.load(), 400);
}

} // namespace
} // namespace qlhost
