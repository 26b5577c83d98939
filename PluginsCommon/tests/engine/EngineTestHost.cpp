/*
 * Plays the image host in memory: it stores channel samples in vectors, hands out the channel and
 * buffer suites, and counts what the plug-in does with them. The suite functions are plain
 * callbacks without a context argument, so they find their state through TestHost::current, which
 * the constructor sets as its last step. Pixel transfers go from a port to its TestChannel and
 * copy sample by sample between that channel and the memory the caller describes. Injected faults
 * are limits compared with the running counters, and a negative limit switches the fault off.
 */
#include "EngineTestHost.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/tests/support/TestPlugin.h"

// Points back at the channel that owns it, so a TestChannel must stay at its address; TestHost
// keeps each one behind a unique_ptr for that reason.
struct HostChannelPort {
  enginetest::TestChannel* channel;
};

namespace enginetest {

TestHost* TestHost::current = nullptr;

namespace {

constexpr SPErr kSuiteMissing = MakeFourCC("!sui");

// Offsets are in bits and count from the rectangle's corner, not from the image's. With bitOffset
// 8, rowBits 6144 and colBits 24, the sample 2 columns right and 1 row down lies at 8 + 6144 + 48
// = 6200 bits, or byte 775.
uint8_t* SampleAddress(const PixelMemoryDesc& desc, const VRect& rect, int32_t x, int32_t y) {
  const int64_t bit = int64_t(desc.bitOffset) + int64_t(y - rect.top) * desc.rowBits +
                      int64_t(x - rect.left) * desc.colBits;
  return static_cast<uint8_t*>(desc.data) + bit / 8;
}

// Bottom and right are exclusive, so they may equal the height and width.
bool InBounds(const TestChannel& c, const VRect& r) {
  return r.top >= 0 && r.left >= 0 && r.bottom <= c.height && r.right <= c.width;
}

SPErr ReadPixels(ChannelReadPort port, int32_t level, const VRect* rect, const PixelMemoryDesc* to) {
  TestHost& host = *TestHost::current;
  {
    // The bands of the apply pass read and write at once.
    std::lock_guard lock(host.transferMutex);
    // Check and count share one lock, so exactly the allowed number of reads gets through even
    // when bands run at once. A limit of 0 stops the first read.
    if (host.faults.readsBeforeStop >= 0 && host.reads >= host.faults.readsBeforeStop)
      return kHostStopCode;
    ++host.reads;
  }
  const TestChannel& c = *port->channel;
  // Only level 0 exists here and depths are not converted. A read refused at this point has
  // already been counted.
  if (level != 0 || !InBounds(c, *rect) || to->depth != c.depth) return MakeFourCC("Parm");
  for (int32_t y = rect->top; y < rect->bottom; ++y)
    for (int32_t x = rect->left; x < rect->right; ++x) {
      // Two-byte samples go through memcpy because the address need not be aligned for a uint16_t.
      uint8_t* at = SampleAddress(*to, *rect, x, y);
      const uint16_t v = c.Get(x, y);
      if (c.depth == 8)
        *at = uint8_t(v);
      else
        std::memcpy(at, &v, 2);
    }
  return 0;
}

SPErr WritePixels(ChannelWritePort port, const VRect* rect, const PixelMemoryDesc* from) {
  TestHost& host = *TestHost::current;
  TestChannel& c = *port->channel;
  if (!InBounds(c, *rect) || from->depth != c.depth) return MakeFourCC("Parm");
  {
    // The lock covers the list only. The pixels are stored outside it, so bands that write at the
    // same time must cover different pixels. A refused write is not listed.
    std::lock_guard lock(host.transferMutex);
    host.writes.push_back(*rect);
  }
  for (int32_t y = rect->top; y < rect->bottom; ++y)
    for (int32_t x = rect->left; x < rect->right; ++x) {
      const uint8_t* at = SampleAddress(*from, *rect, x, y);
      uint16_t v = *at;
      if (c.depth == 16) std::memcpy(&v, at, 2);
      c.Set(x, y, v);
    }
  return 0;
}

void* NewBuffer(size_t* requested, size_t minimum) {
  TestHost& host = *TestHost::current;
  // Once the limit is reached the counter stands still, so every later request fails too. With a
  // limit of 1 the first call succeeds and the second returns null.
  if (host.faults.allocationsBeforeFailure >= 0 &&
      host.allocations >= host.faults.allocationsBeforeFailure)
    return nullptr;
  ++host.allocations;
  // The block has the minimum size, and that is what the caller gets back as the granted size,
  // whatever it asked for.
  void* block = std::malloc(minimum);
  if (!block) return nullptr;
  std::memset(block, 0xCD, minimum); // what a careless read would find
  ++host.liveBuffers;
  if (requested) *requested = minimum;
  return block;
}

// Clears the caller's pointer, so a second call on the same variable does nothing and the live
// count falls once per block.
void DisposeBuffer(void** buffer) {
  if (!*buffer) return;
  std::free(*buffer);
  *buffer = nullptr;
  --TestHost::current->liveBuffers;
}

const PSChannelPortsSuite1 kChannelPorts{ReadPixels, WritePixels, nullptr};
const PSBufferSuite1 kBuffers{NewBuffer, DisposeBuffer, nullptr};

// Name and version must both match. A refusal leaves the caller's pointer untouched and is not
// counted, so a balanced plug-in ends with as many releases as acquires.
SPErr Acquire(const char* name, int32_t version, const void** suite) {
  TestHost& host = *TestHost::current;
  if (std::strcmp(name, kPSChannelPortsSuite) == 0 && version == 3 && !host.faults.noChannelPorts)
    *suite = &kChannelPorts;
  else if (std::strcmp(name, kPSBufferSuite) == 0 && version == 1 && !host.faults.noBufferSuite)
    *suite = &kBuffers;
  else
    return kSuiteMissing;
  ++host.acquires;
  return 0;
}

SPErr Release(const char*, int32_t) {
  ++TestHost::current->releases;
  return 0;
}

void Progress(int32_t done, int32_t total) { TestHost::current->progress.emplace_back(done, total); }

// Compares with the progress calls made so far, so once it answers true it keeps doing so. A limit
// of 0 aborts at the first poll.
Boolean Abort() {
  const TestHost& host = *TestHost::current;
  return host.faults.tilesBeforeAbort >= 0 &&
         int(host.progress.size()) >= host.faults.tilesBeforeAbort;
}

} // namespace

TestChannel::TestChannel(int32_t width, int32_t height, int32_t depth, int16_t type, bool target)
    : width(width), height(height), depth(depth),
      bytes(size_t(width) * size_t(height) * size_t(depth / 8)), port(new HostChannelPort{this}) {
  // One port object serves reading and writing.
  desc.port = port.get();
  desc.writePort = port.get();
  desc.depth = depth;
  desc.target = target;
  desc.channelType = type;
  desc.bounds = VRect{0, 0, height, width};
}

// Defined here because the header only declares HostChannelPort, and unique_ptr needs the full
// type to delete it.
TestChannel::~TestChannel() = default;

// Rows are packed without padding: at 16 bits and width 4, the sample x 1, y 2 starts at byte (2 *
// 4 + 1) * 2 = 18.
uint16_t TestChannel::Get(int32_t x, int32_t y) const {
  const size_t at = (size_t(y) * size_t(width) + size_t(x)) * size_t(depth / 8);
  if (depth == 8) return bytes[at];
  uint16_t v;
  std::memcpy(&v, &bytes[at], 2);
  return v;
}

// An 8-bit channel keeps the low byte, so 300 is stored as 44.
void TestChannel::Set(int32_t x, int32_t y, uint16_t value) {
  const size_t at = (size_t(y) * size_t(width) + size_t(x)) * size_t(depth / 8);
  if (depth == 8)
    bytes[at] = uint8_t(value);
  else
    std::memcpy(&bytes[at], &value, 2);
}

TestHost::TestHost(int32_t width, int32_t height, int32_t depth, int16_t imageMode,
                   int colourChannels, bool withTransparency, int32_t tileWidth, int32_t tileHeight) {
  testplugin::Reset(); // a fresh host meets a fresh plug-in
  for (int i = 0; i < colourChannels; ++i)
    colour.push_back(std::make_unique<TestChannel>(width, height, depth, int16_t(ctRed + i), true));
  // Written as i + 1 < size because size - 1 would wrap for an empty list. The transparency stays
  // out of this chain and is passed by its own pointer.
  for (size_t i = 0; i + 1 < colour.size(); ++i) colour[i]->desc.next = &colour[i + 1]->desc;
  if (withTransparency)
    transparency = std::make_unique<TestChannel>(width, height, depth, ctTransparency, true);
  info.imageMode = imageMode;
  info.depth = depth;
  info.bounds = VRect{0, 0, height, width};
  // Multichannel documents have no composite, so their channels are offered as alpha channels
  // instead.
  if (imageMode == plugInModeMultichannel || imageMode == plugInModeDeepMultichannel)
    info.alphaChannels = colour.empty() ? nullptr : &colour.front()->desc;
  else
    info.targetCompositeChannels = colour.empty() ? nullptr : &colour.front()->desc;
  info.targetTransparency = transparency ? &transparency->desc : nullptr;

  basic.AcquireSuite = Acquire;
  basic.ReleaseSuite = Release;
  record.sSPBasic = &basic;
  record.documentInfo = &info;
  record.imageMode = imageMode;
  record.depth = int16_t(depth);
  record.planes = int16_t(colourChannels + (withTransparency ? 1 : 0));
  record.filterRect = Rect{0, 0, height, width};
  record.outTileWidth = tileWidth;
  record.outTileHeight = tileHeight;
  record.filterCase = withTransparency ? filterCaseEditableTransparencyNoSelection
                                       : filterCaseFlatImageNoSelection;
  record.progressProc = Progress;
  record.abortProc = Abort;
  Install();
}

TestHost::~TestHost() {
  // A host replaced by a newer one must not clear the globals that now belong to its successor.
  if (current == this) {
    current = nullptr;
    gFilterRecord = nullptr;
    gResult = nullptr;
  }
}

void TestHost::Install() {
  current = this;
  gFilterRecord = &record;
  gResult = &result;
}

std::vector<TestChannel*> TestHost::AllChannels() {
  std::vector<TestChannel*> all;
  for (auto& c : colour) all.push_back(c.get());
  if (transparency) all.push_back(transparency.get());
  return all;
}

// Channel numbers follow AllChannels, so the transparency's index equals the number of colour
// channels.
void TestHost::Generate(const std::function<uint16_t(int, int32_t, int32_t)>& sample) {
  const std::vector<TestChannel*> all = AllChannels();
  for (size_t i = 0; i < all.size(); ++i)
    for (int32_t y = 0; y < all[i]->height; ++y)
      for (int32_t x = 0; x < all[i]->width; ++x) all[i]->Set(x, y, sample(int(i), x, y));
}

} // namespace enginetest
