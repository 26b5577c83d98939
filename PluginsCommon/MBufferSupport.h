// The pixel buffers of the current tile (apply pass) or of the preview, as a transformer sees them.
// Memory comes from the host's Buffer suite. Rows are 16-byte aligned; sizes are computed in 64 bits.
#pragma once

#include <cstddef>
#include <cstdint>

class MBufferSupport {
public:
  explicit MBufferSupport(unsigned shared);
  virtual ~MBufferSupport();
  MBufferSupport(const MBufferSupport&) = delete;
  MBufferSupport& operator=(const MBufferSupport&) = delete;

  // Row stride of a buffer of `cols` pixels: bytesPerChannel * planes * cols rounded up to 16.
  static size_t AlignedRowBytes(size_t bytesPerPixel, size_t cols);

  // Apply set-up; rows and cols include the padding on both sides. 0, -108 or the suite's error.
  int32_t InitBuffersForApply(int rows, int cols, int planes, int depth, bool tbuffers);
  int32_t AllocateSrcDestBuffers(int rows, int cols);
  int32_t AllocateBuffers(int rows, int cols); // the two temporary buffers
  // Preview set-up of the temporary buffers; 0 rows or cols means none.
  void InitBuffers(int rows, int cols, int planes, int depth);
  int32_t RefreshBuffers(int rows, int cols);
  void UpdateBuffersForProxy(uint8_t* source, uint8_t* result, int top, int left, int bottom,
                             int right, int rowBytes);
  void UpdateBuffers(int top, int left, int bottom, int right, int srcRowBytes, int dstRowBytes,
                     int depth);
  void CopySourceToDest();
  // The two temporary buffers at image position (x, y) of the current tile or preview.
  void GetTBuffersXY(int x, int y, char*& first, char*& second, int& rowBytes) const;
  void CleanUpBuffers();

  uint32_t shared;
  bool own_src = false, own_dest = false, own_buf1 = false, own_buf2 = false;
  uint8_t* src_image = nullptr;
  int32_t src_rowbytes = 0;
  int32_t bytesperpixel = 0;
  uint8_t* dest_image = nullptr;
  int32_t dest_rowbytes = 0;
  uint8_t* buf1_image = nullptr;
  int32_t buf1_rowbytes = 0;
  uint8_t* buf2_image = nullptr;
  int32_t buf2_rowbytes = 0;
  int32_t tile_top = 0;
  int32_t tile_left = 0;
  int32_t tile_bottom = 0; // last row, inclusive
  int32_t tile_right = 0;  // last column, inclusive
  bool is8bit = true;

  static uint8_t* sSharedsrc_image;
  static uint8_t* sShareddest_image;
  static uint8_t* sSharedbuf1_image;
  static uint8_t* sSharedbuf2_image;
  static int32_t b_planes;
  static int32_t b_bytesperchannel;
  static bool b_usesTBuffers;

private:
  void SetGeometry(int planes, int depth);
  int32_t AcquireSuite(); // 0 or the suite's code; held until CleanUpBuffers
  // One buffer of the size rule, or null; `rowBytes` receives its stride.
  uint8_t* NewBuffer(int rows, int cols, int32_t& rowBytes) const;
  static void DisposeBuffer(uint8_t*& buffer);
  // Points `mine` at `*shared`, allocating it first (and owning it) when it is null.
  bool UseShared(uint8_t*& mine, uint8_t*& shared, bool& own, int rows, int cols, int32_t& rowBytes);
  void FreeTemporaryBuffers();

  bool holdsSuite = false;
};
