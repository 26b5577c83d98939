// The base of every filter's image transformer: the object that turns source pixels into result
// pixels for one band of an apply tile or for the visible preview.
//
// Coordinates: apply pass in document coordinates; preview relative to the filter rectangle (in
// reduced pixels below 1:1). right and bottom are exclusive. src/dst point at pixel (left, top);
// samples are interleaved, the transparency sample last; 16-bit samples are 0..32768.
#pragma once

#include <cstddef>
#include <cstdint>

#include "PluginsCommon/MBufferSupport.h"

struct Parameters;

// Control slots a filter fills from its Parameters before a pass and reads while the bands run.
class MCtlSupport {
public:
  virtual ~MCtlSupport() = default;
  static int32_t ctl_array[256];
};

// A 4096-byte scratch array from the Buffer suite, own or shared by all transformers.
class MPutGetSupport {
public:
  static constexpr size_t kArrayBytes = 4096;

  MPutGetSupport(bool allocate, unsigned shared);
  virtual ~MPutGetSupport();
  MPutGetSupport(const MPutGetSupport&) = delete;
  MPutGetSupport& operator=(const MPutGetSupport&) = delete;

  // Zeroed; throws the int -108 when memory is short, -30900 without the Buffer suite.
  void AllocateArray();

  uint8_t* array = nullptr;
  bool ownArray = false;
  static uint8_t* sArray;
};

// Per-tile convolution state for the filters that keep one; the core only resets the counters.
class MConvolution : public MPutGetSupport, public MBufferSupport {
public:
  MConvolution(unsigned sharedPutGet, unsigned sharedBuffers);
  ~MConvolution() override = default;

  void ResetConvolution();

  int32_t convolutionRow = 0;
  int32_t convolutionColumn = 0;
  void* convolutionData = nullptr;
  int32_t convolutionValue = 0;
  int32_t convolutionIndex = -1;
  bool convolutionFlagA = false;
  bool convolutionFlagB = false;
};

class MTileTransformer : public MCtlSupport, public MConvolution {
public:
  MTileTransformer(bool isPreview, unsigned sharedPutGet, unsigned sharedBuffers);
  ~MTileTransformer() override = default;

  // Per-run set-up on the first transformer (apply pass start, each preview transform, each pointer
  // event). A filter calls its SetupControlArray from here.
  virtual void SetupTileData(int imageMode, const Parameters* params, int planes);
  virtual void SetupControlArray(const Parameters* params);
  virtual void TransformTile(int width, int height, int planes, int left, int right, int top,
                             int bottom, uint8_t* src, uint8_t* dst, int srcRowBytes, int dstRowBytes);
  // The temporary-buffer form, run by workers built with useTBuffers.
  virtual void TransformTile(int width, int height, int planes, int left, int right, int top,
                             int bottom, uint8_t* src, uint8_t* dst, uint8_t* tbuf1, uint8_t* tbuf2,
                             int srcRowBytes, int dstRowBytes, int tRowBytes);
  virtual void TransformTilePreFlight(int width, int height, int planes, int left, int right,
                                      int top, int bottom, uint8_t* src, uint8_t* dst,
                                      int srcRowBytes, int dstRowBytes);
  virtual void OnFilterStart(int planes, int imageMode, int filterWidth, int filterHeight,
                             int planes2, bool isPreview);
  virtual void OnFilterEnd();
  // Pointer over the preview; left, right, top and bottom are -1 when it left.
  virtual void OnCtl(int width, int height, int planes, int left, int right, int top, int bottom,
                     uint8_t* src, uint8_t* dst, int srcRowBytes, int dstRowBytes);
  // Called once per row: in the preview every 20th row reports progress and answers the user's
  // cancel; in the apply pass always false (the tiles manager polls the host between tiles).
  virtual bool updateProgress(int row, int total);

  int Rand_Internal(); // 0..32767
  // The generator's step on a state of the caller's, for work that draws away from the transformer.
  static int NextRandom(uint32_t& state) {
    state = state * 1103515245u + 12345u;
    return int((state >> 16) & 0x7FFF);
  }
  // The state `draws` steps after `state`, without taking them, so that independent runs of draws
  // can start where the one sequence would have reached.
  static uint32_t AdvancedState(uint32_t state, uint64_t draws);
  void ResetRandomSeed(unsigned seed) { randomSeed = seed; }
  // Reseeds every transformer of the live tiles manager.
  static void rst(unsigned seed);
  [[noreturn]] static void abort(); // throws the int 999, caught by the preview pass
  static void UpdatePixelSizeForAlphaChannel(bool eightBit, int planes, int& bytesPerPixel);
  // 1 for the preview's transformer, the machine's count for apply transformers. A pass may build
  // a different number of transformers: code that deals work by index asks the tiles manager.
  int countProcessors() const { return processorCount; }

  uint32_t randomSeed = 1;
  bool isPreview;
  int32_t scaleX = 1;
  int32_t scaleY = 1;
  int32_t filterCase = 1;
  int32_t planes = 3;
  int32_t transformerIndex = 0;
  int32_t processorCount;
};
