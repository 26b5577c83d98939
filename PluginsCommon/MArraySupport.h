// Typed work arrays for filter classes: ten numbered slots, each one array of one to three
// dimensions with elements of 1, 2 or 4 bytes, memory from the host's Buffer suite. Each slot carries
// accessors picked for its shape: checked ones for general use, unchecked fast ones for inner loops.
// A table may be private to one object or shared by every object of the plug-in (sArrays).
//
// Element order: z fastest, then x, then y. With a border b a stored row holds width + 2b cells and
// cell (x, y) sits at ((y + b) * (width + 2b) + (x + b)) * d + z, d = depth or 1.
// Loads widen 1- and 2-byte elements without sign; stores keep the low 8, 16 or 32 bits.
#pragma once

#include <cstdint>

struct arrayInfoT;

// Callers pass the slot's own index and the table they call through.
using getArrayProc = int32_t (*)(int slot, int x, int y, int z, arrayInfoT* table);
// 1 stored, 0 refused.
using putArrayProc = int32_t (*)(int slot, int x, int y, int z, int value, arrayInfoT* table);

struct arrayInfoT {
  void* data;          // null when the slot is empty
  int32_t width;       // elements along x
  int32_t height;      // rows along y; 0 = no y dimension
  int32_t depth;       // values per cell along z; 0 = no z dimension (a depth of 1 is stored as 0)
  int32_t elementSize; // 1, 2 or 4 bytes
  int32_t border;      // cells kept before x = 0 and y = 0
  int32_t farBorder;   // cells allowed after the last x and y by the general accessors' checks
  putArrayProc put;    // checked
  getArrayProc get;
  putArrayProc putFast; // unchecked: the caller keeps every coordinate in range
  getArrayProc getFast;
};

constexpr int kArraySlots = 10;

// One-dimensional: 0 <= x < width.
int32_t getArrayX(int slot, int x, int y, int z, arrayInfoT* table);
int32_t putArrayX(int slot, int x, int y, int z, int value, arrayInfoT* table);
int32_t getArrayFastX(int slot, int x, int y, int z, arrayInfoT* table);
int32_t putArrayFastX(int slot, int x, int y, int z, int value, arrayInfoT* table);
// Two-dimensional.
int32_t getArrayXY(int slot, int x, int y, int z, arrayInfoT* table);
int32_t putArrayXY(int slot, int x, int y, int z, int value, arrayInfoT* table);
int32_t getArrayFastXY(int slot, int x, int y, int z, arrayInfoT* table);
int32_t putArrayFastXY(int slot, int x, int y, int z, int value, arrayInfoT* table);
// Three-dimensional; the fast pair comes per element size.
int32_t getArrayXYZ(int slot, int x, int y, int z, arrayInfoT* table);
int32_t putArrayXYZ(int slot, int x, int y, int z, int value, arrayInfoT* table);
int32_t getArrayFastXYZ1byte(int slot, int x, int y, int z, arrayInfoT* table);
int32_t putArrayFastXYZ1byte(int slot, int x, int y, int z, int value, arrayInfoT* table);
int32_t getArrayFastXYZ2byte(int slot, int x, int y, int z, arrayInfoT* table);
int32_t putArrayFastXYZ2byte(int slot, int x, int y, int z, int value, arrayInfoT* table);
int32_t getArrayFastXYZ4byte(int slot, int x, int y, int z, arrayInfoT* table);
int32_t putArrayFastXYZ4byte(int slot, int x, int y, int z, int value, arrayInfoT* table);
// Any other element size: 1- and 2-byte elements only; others read 0 and store nothing.
int32_t getArrayFastXYZ(int slot, int x, int y, int z, arrayInfoT* table);
int32_t putArrayFastXYZ(int slot, int x, int y, int z, int value, arrayInfoT* table);
// Every other shape; honours the borders.
int32_t getArrayGeneral(int slot, int x, int y, int z, arrayInfoT* table);
int32_t putArrayGeneral(int slot, int x, int y, int z, int value, arrayInfoT* table);
int32_t getArrayGeneralFast(int slot, int x, int y, int z, arrayInfoT* table);
int32_t putArrayGeneralFast(int slot, int x, int y, int z, int value, arrayInfoT* table);
// Bordered arrays (allocArrayPad), 1- and 2-byte elements: x and y run from -border to the far
// border (one cell less than the near one); the XY form ignores z.
int32_t getArrayPaddingXY(int slot, int x, int y, int z, arrayInfoT* table);
int32_t putArrayPaddingXY(int slot, int x, int y, int z, int value, arrayInfoT* table);
int32_t getArrayPaddingXYZ(int slot, int x, int y, int z, arrayInfoT* table);
int32_t putArrayPaddingXYZ(int slot, int x, int y, int z, int value, arrayInfoT* table);

class MArraySupport {
public:
  // No table unless useArrays; shared 0: a table of its own, else the plug-in's shared one (made by
  // the first sharing object, which owns it). Throws the int -108 when the host gives no memory.
  MArraySupport(bool useArrays, unsigned int shared);
  virtual ~MArraySupport();
  MArraySupport(const MArraySupport&) = delete;
  MArraySupport& operator=(const MArraySupport&) = delete;

  // (Re)allocates one slot; false for a slot outside 0..9, a negative or overflowing size, or no
  // memory (the slot is then empty). The new contents are undefined until filled.
  bool allocArray(int slot, int width, int height, int depth, int elementSize);
  // The same with `border` extra cells on every side of x and y (0: exactly allocArray); 1 or 0.
  int allocArrayPad(int slot, int width, int height, int planes, int elementSize, int border);
  int set_array_mode(int mode); // no modes exist: answers 1
  void fillArray(int slot, int value); // borders included
  int freeArray(int slot); // 1 always
  void CleanupArrays();

  arrayInfoT* arrays = nullptr; // kArraySlots slots, or null
  bool ownsArrays = false;

  static arrayInfoT* sArrays;

private:
  void AllocateArrays();
  bool AllocateSlot(int slot, int width, int height, int depth, int elementSize, int border);
};
