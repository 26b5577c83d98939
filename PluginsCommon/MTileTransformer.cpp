/*
 * Supplies the base behaviour that filters' transformers inherit: hooks that do nothing until
 * overridden, a scratch array, preview progress and a random generator. Transformers built with a
 * nonzero sharedPutGet use one array through the static sArray; the one that allocated it owns it,
 * and the rest hold a bare pointer. Each transformer keeps its own random state, while the control
 * slots are common to all.
 */
#include "PluginsCommon/MTileTransformer.h"

#include <cstring>

#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/MThread.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"

int32_t MCtlSupport::ctl_array[256] = {};
uint8_t* MPutGetSupport::sArray = nullptr;

MPutGetSupport::MPutGetSupport(bool allocate, unsigned shared) {
  if (!allocate) return;
  if (shared == 0) {
    AllocateArray();
  } else if (!sArray) {
    AllocateArray();
    sArray = array;
  } else {
    // Borrowed: ownArray stays false, so this object's destructor leaves the block alone. The
    // pointer is good only as long as the owner lives.
    array = sArray;
  }
}

MPutGetSupport::~MPutGetSupport() {
  if (!ownArray || !array) return;
  // Cleared so that the next sharing transformer allocates a new array instead of picking up a
  // disposed one.
  if (sArray == array) sArray = nullptr;
  void* raw = array;
  bufferProcs->Dispose(&raw);
  ReleaseBufferProcs();
}

void MPutGetSupport::AllocateArray() {
  if (AcquireBufferProcs() != 0) throw int(errPlugInHostInsufficient);
  size_t size = kArrayBytes;
  void* block = bufferProcs->New ? bufferProcs->New(&size, kArrayBytes) : nullptr;
  if (!block) {
    // Balances the acquire above, since ownArray is still false and the destructor would not
    // release it.
    ReleaseBufferProcs();
    throw int(memFullErr);
  }
  std::memset(block, 0, kArrayBytes);
  array = static_cast<uint8_t*>(block);
  ownArray = true;
}

MConvolution::MConvolution(unsigned sharedPutGet, unsigned sharedBuffers)
    : MPutGetSupport(true, sharedPutGet), MBufferSupport(sharedBuffers) {}

void MConvolution::ResetConvolution() {
  convolutionRow = 0;
  convolutionColumn = 0;
}

MTileTransformer::MTileTransformer(bool isPreview, unsigned sharedPutGet, unsigned sharedBuffers)
    : MConvolution(sharedPutGet, sharedBuffers), isPreview(isPreview),
      processorCount(isPreview || kPluginTraits.applyWithoutWorkers ? 1 : MThread::ProcessorCount()) {}

void MTileTransformer::SetupTileData(int, const Parameters*, int) {}
void MTileTransformer::SetupControlArray(const Parameters*) {}
void MTileTransformer::TransformTile(int, int, int, int, int, int, int, uint8_t*, uint8_t*, int, int) {}
void MTileTransformer::TransformTile(int, int, int, int, int, int, int, uint8_t*, uint8_t*, uint8_t*,
                                     uint8_t*, int, int, int) {}
void MTileTransformer::TransformTilePreFlight(int, int, int, int, int, int, int, uint8_t*, uint8_t*,
                                              int, int) {}
void MTileTransformer::OnFilterStart(int, int, int, int, int, bool) {}
void MTileTransformer::OnFilterEnd() {}
void MTileTransformer::OnCtl(int, int, int, int, int, int, int, uint8_t*, uint8_t*, int, int) {}

bool MTileTransformer::updateProgress(int row, int total) {
  if (!isPreview || row % 20 != 0) return false;
  ReportProgress(row, total);
  return CheckAbort();
}

int MTileTransformer::Rand_Internal() { return NextRandom(randomSeed); }

uint32_t MTileTransformer::AdvancedState(uint32_t state, uint64_t draws) {
  // n steps of s -> a s + c are one step of s -> A s + C; square the step for each bit of n.
  uint32_t a = 1103515245u, c = 12345u;
  // A and C start as the step that changes nothing, so 0 draws return the state itself. For 5
  // draws, binary 101, the 1-step and the 4-step are combined in three rounds instead of five.
  // Unsigned wrap-around matches NextRandom's.
  uint32_t A = 1, C = 0;
  for (; draws; draws >>= 1) {
    if (draws & 1) {
      A *= a;
      C = C * a + c;
    }
    // Doing the step twice gives a(as + c) + c, so the new c is c(a + 1); it needs the old a and
    // must come before the squaring.
    c *= a + 1;
    a *= a;
  }
  return A * state + C;
}

void MTileTransformer::rst(unsigned seed) {
  // All transformers get the same seed, so bands that draw from their own state repeat one
  // sequence.
  if (MTilesManager::sInstance) MTilesManager::sInstance->ResetRandomSeed(seed);
}

// In the apply pass CurrentExceptionCode turns this positive code into memFullErr, not into a
// cancel.
void MTileTransformer::abort() { throw int(999); }

void MTileTransformer::UpdatePixelSizeForAlphaChannel(bool eightBit, int planes, int& bytesPerPixel) {
  const int needed = eightBit ? planes : 2 * planes;
  // Only ever raised: 4 planes of 16 bits need 8, so 6 becomes 8 and a larger value stays.
  if (bytesPerPixel < needed) bytesPerPixel = needed;
}
