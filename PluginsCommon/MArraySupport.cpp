/*
 * Keeps a table of arrays with up to three dimensions, each slot holding its block, sizes and
 * accessor pointers. allocArray and allocArrayPad fill a slot and install the get and put
 * functions that suit its shape; these turn coordinates into an element index, then load or store
 * by element size. The fast forms leave out the slot and bounds tests, except on bordered arrays.
 * The table and the blocks come from the host's buffer procedures, and one table can be shared
 * between instances through sArrays.
 */
#include "PluginsCommon/MArraySupport.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "PluginsCommon/PaddedArray.h"
#include "PluginsCommon/PluginGlobals.h"

arrayInfoT* MArraySupport::sArrays = nullptr;

namespace {

// One- and two-byte elements are read as unsigned, four-byte ones as signed.
int32_t Load(const void* data, int64_t index, int32_t elementSize) {
  switch (elementSize) {
  case 1: return static_cast<const uint8_t*>(data)[index];
  case 2: return static_cast<const uint16_t*>(data)[index];
  case 4: return static_cast<const int32_t*>(data)[index];
  default: return 0;
  }
}

// Values are cut to the element's width, not clamped: 300 stored in one byte reads back as 44, and
// -1 as 255.
void Store(void* data, int64_t index, int32_t elementSize, int value) {
  switch (elementSize) {
  case 1: static_cast<uint8_t*>(data)[index] = static_cast<uint8_t>(value); break;
  case 2: static_cast<uint16_t*>(data)[index] = static_cast<uint16_t>(value); break;
  case 4: static_cast<int32_t*>(data)[index] = value; break;
  default: break;
  }
}

bool InRange(int v, int64_t lo, int64_t hi) { return v >= lo && v < hi; }

enum class Shape { X, XY, XYZ, General };

// Gives an index in elements, not bytes, with the planes of a pixel side by side. For XYZ with
// width 10 and depth 3, the point x 2, y 1, z 1 is (10 + 2) * 3 + 1 = 37.
template <Shape S>
int64_t IndexOf(const arrayInfoT& a, int x, int y, int z) {
  if constexpr (S == Shape::X) return x;
  if constexpr (S == Shape::XY) return int64_t(y) * a.width + x;
  if constexpr (S == Shape::XYZ) return (int64_t(y) * a.width + x) * a.depth + z;
  if constexpr (S == Shape::General) {
    // The border shifts the origin inward: with width 10, border 2 and a height, row 0 starts at 2
    // * 14 = 28 and point (0, 0) is element 30, while (-2, -2) is element 0.
    const int64_t b = a.border;
    const int64_t row = a.height ? (y + b) * (a.width + 2 * b) : 0;
    return a.depth ? (row + x + b) * a.depth + z : row + x + b;
  }
}

// A zero height or depth in the general shape means that the dimension is unused, so its
// coordinate is not tested. With width 10, border 2 and far border 1, x may run from -2 to 10.
template <Shape S>
bool Inside(const arrayInfoT& a, int x, int y, int z) {
  if constexpr (S == Shape::General) {
    return InRange(x, -int64_t(a.border), int64_t(a.width) + a.farBorder) &&
           (!a.height || InRange(y, -int64_t(a.border), int64_t(a.height) + a.farBorder)) &&
           (!a.depth || InRange(z, 0, a.depth));
  } else {
    return InRange(x, 0, a.width) && (S == Shape::X || InRange(y, 0, a.height)) &&
           (S != Shape::XYZ || InRange(z, 0, a.depth));
  }
}

// A checked access refuses a missing table or slot as well as an empty one.
arrayInfoT* CheckedSlot(int slot, arrayInfoT* table) {
  if (!table || slot < 0 || slot >= kArraySlots || !table[slot].data) return nullptr;
  return &table[slot];
}

// A refused read answers 0, which a caller can't tell from a stored 0.
template <Shape S>
int32_t CheckedGet(int slot, int x, int y, int z, arrayInfoT* table) {
  const arrayInfoT* a = CheckedSlot(slot, table);
  if (!a || !Inside<S>(*a, x, y, z)) return 0;
  return Load(a->data, IndexOf<S>(*a, x, y, z), a->elementSize);
}

// Answers 1 for an accepted position and 0 for a refused one; the result does not tell whether the
// element size could be stored.
template <Shape S>
int32_t CheckedPut(int slot, int x, int y, int z, int value, arrayInfoT* table) {
  arrayInfoT* a = CheckedSlot(slot, table);
  if (!a || !Inside<S>(*a, x, y, z)) return 0;
  Store(a->data, IndexOf<S>(*a, x, y, z), a->elementSize, value);
  return 1;
}

// Nothing is tested here: the caller guarantees the table, an allocated slot and coordinates
// within the array.
template <Shape S>
int32_t FastGet(int slot, int x, int y, int z, arrayInfoT* table) {
  const arrayInfoT& a = table[slot];
  return Load(a.data, IndexOf<S>(a, x, y, z), a.elementSize);
}

template <Shape S>
int32_t FastPut(int slot, int x, int y, int z, int value, arrayInfoT* table) {
  arrayInfoT& a = table[slot];
  Store(a.data, IndexOf<S>(a, x, y, z), a.elementSize, value);
  return 1;
}

// The fixed-size fast forms skip the element-size switch.
template <int Size>
int32_t FastGetXYZSized(int slot, int x, int y, int z, arrayInfoT* table) {
  // Size must equal the slot's elementSize, because the byte position follows from it;
  // InstallAccessors pairs them.
  const arrayInfoT& a = table[slot];
  return Load(a.data, IndexOf<Shape::XYZ>(a, x, y, z), Size);
}

template <int Size>
int32_t FastPutXYZSized(int slot, int x, int y, int z, int value, arrayInfoT* table) {
  arrayInfoT& a = table[slot];
  Store(a.data, IndexOf<Shape::XYZ>(a, x, y, z), Size, value);
  return 1;
}

// Bordered arrays hold 1- and 2-byte elements; other sizes read 0 and store nothing.
// A plane outside the depth is refused too: it would reach past the last stored row.
bool PaddedReaches(const arrayInfoT& a, int x, int y, int z) {
  return PaddedInside(a, x, y) && (!a.depth || (z >= 0 && z < a.depth));
}

int32_t PaddedGet(int slot, int x, int y, int z, arrayInfoT* table) {
  const arrayInfoT* a = CheckedSlot(slot, table);
  if (!a || !PaddedReaches(*a, x, y, z) || a->elementSize > 2) return 0;
  return Load(a->data, PaddedIndex(*a, x, y, z), a->elementSize);
}

int32_t PaddedPut(int slot, int x, int y, int z, int value, arrayInfoT* table) {
  arrayInfoT* a = CheckedSlot(slot, table);
  if (!a || !PaddedReaches(*a, x, y, z)) return 0;
  if (a->elementSize <= 2) Store(a->data, PaddedIndex(*a, x, y, z), a->elementSize, value);
  return 1;
}

// Dispose receives the address of this local copy, so the caller's own pointer stays set and must
// be cleared by the caller, as FreeSlot does.
void DisposeBlock(void* block) {
  if (block && bufferProcs && bufferProcs->Dispose) bufferProcs->Dispose(&block);
}

void FreeSlot(arrayInfoT& a) {
  DisposeBlock(a.data);
  a = arrayInfoT{};
}

// width * elementSize * height (when set) * depth (when set), or false when it overflows.
bool ByteCount(int64_t width, int64_t height, int64_t depth, int64_t elementSize, size_t& bytes) {
  int64_t total = 0;
  if (__builtin_mul_overflow(width, elementSize, &total)) return false;
  // Zero means an unused dimension rather than an empty one: 100 wide, 50 high, depth 0 and 2-byte
  // elements need 10000 bytes. A zero width does give 0 bytes.
  if (height && __builtin_mul_overflow(total, height, &total)) return false;
  if (depth && __builtin_mul_overflow(total, depth, &total)) return false;
  bytes = size_t(total);
  return true;
}

// A bordered array's fast entries hold the checking accessors too.
void InstallPaddingAccessors(arrayInfoT& a) {
  // A single-plane array lands here too, since AllocateSlot stores depth 1 as 0.
  if (a.width && a.height && !a.depth) {
    a.put = a.putFast = putArrayPaddingXY;
    a.get = a.getFast = getArrayPaddingXY;
  } else if (a.width && a.height) {
    a.put = a.putFast = putArrayPaddingXYZ;
    a.get = a.getFast = getArrayPaddingXYZ;
  } else {
    a.put = a.putFast = putArrayGeneral;
    a.get = a.getFast = getArrayGeneral;
  }
}

// The shape follows from which dimensions are non-zero. Combinations outside X, XY and XYZ, such
// as a depth without a height, take the general accessors.
void InstallAccessors(arrayInfoT& a) {
  if (a.width && !a.height && !a.depth) {
    a.put = putArrayX, a.get = getArrayX, a.putFast = putArrayFastX, a.getFast = getArrayFastX;
  } else if (a.width && a.height && !a.depth) {
    a.put = putArrayXY, a.get = getArrayXY, a.putFast = putArrayFastXY, a.getFast = getArrayFastXY;
  } else if (a.width && a.height) {
    a.put = putArrayXYZ, a.get = getArrayXYZ;
    switch (a.elementSize) {
    case 1: a.putFast = putArrayFastXYZ1byte, a.getFast = getArrayFastXYZ1byte; break;
    case 2: a.putFast = putArrayFastXYZ2byte, a.getFast = getArrayFastXYZ2byte; break;
    case 4: a.putFast = putArrayFastXYZ4byte, a.getFast = getArrayFastXYZ4byte; break;
    default: a.putFast = putArrayFastXYZ, a.getFast = getArrayFastXYZ; break;
    }
  } else {
    a.put = putArrayGeneral, a.get = getArrayGeneral;
    a.putFast = putArrayGeneralFast, a.getFast = getArrayGeneralFast;
  }
}

template <typename T>
void FillElements(void* data, int64_t count, int value) {
  std::fill_n(static_cast<T*>(data), count, static_cast<T>(value));
}

} // namespace

// The accessors share one signature so that any of them fits a slot's function pointers.
// Coordinates that the shape lacks are ignored, as y and z are here.
int32_t getArrayX(int s, int x, int y, int z, arrayInfoT* t) { return CheckedGet<Shape::X>(s, x, y, z, t); }
int32_t putArrayX(int s, int x, int y, int z, int v, arrayInfoT* t) { return CheckedPut<Shape::X>(s, x, y, z, v, t); }
int32_t getArrayFastX(int s, int x, int y, int z, arrayInfoT* t) { return FastGet<Shape::X>(s, x, y, z, t); }
int32_t putArrayFastX(int s, int x, int y, int z, int v, arrayInfoT* t) { return FastPut<Shape::X>(s, x, y, z, v, t); }

int32_t getArrayXY(int s, int x, int y, int z, arrayInfoT* t) { return CheckedGet<Shape::XY>(s, x, y, z, t); }
int32_t putArrayXY(int s, int x, int y, int z, int v, arrayInfoT* t) { return CheckedPut<Shape::XY>(s, x, y, z, v, t); }
int32_t getArrayFastXY(int s, int x, int y, int z, arrayInfoT* t) { return FastGet<Shape::XY>(s, x, y, z, t); }
int32_t putArrayFastXY(int s, int x, int y, int z, int v, arrayInfoT* t) { return FastPut<Shape::XY>(s, x, y, z, v, t); }

int32_t getArrayXYZ(int s, int x, int y, int z, arrayInfoT* t) { return CheckedGet<Shape::XYZ>(s, x, y, z, t); }
int32_t putArrayXYZ(int s, int x, int y, int z, int v, arrayInfoT* t) { return CheckedPut<Shape::XYZ>(s, x, y, z, v, t); }
int32_t getArrayFastXYZ1byte(int s, int x, int y, int z, arrayInfoT* t) { return FastGetXYZSized<1>(s, x, y, z, t); }
int32_t putArrayFastXYZ1byte(int s, int x, int y, int z, int v, arrayInfoT* t) { return FastPutXYZSized<1>(s, x, y, z, v, t); }
int32_t getArrayFastXYZ2byte(int s, int x, int y, int z, arrayInfoT* t) { return FastGetXYZSized<2>(s, x, y, z, t); }
int32_t putArrayFastXYZ2byte(int s, int x, int y, int z, int v, arrayInfoT* t) { return FastPutXYZSized<2>(s, x, y, z, v, t); }
int32_t getArrayFastXYZ4byte(int s, int x, int y, int z, arrayInfoT* t) { return FastGetXYZSized<4>(s, x, y, z, t); }
int32_t putArrayFastXYZ4byte(int s, int x, int y, int z, int v, arrayInfoT* t) { return FastPutXYZSized<4>(s, x, y, z, v, t); }

int32_t getArrayFastXYZ(int s, int x, int y, int z, arrayInfoT* t) {
  return t[s].elementSize <= 2 ? FastGet<Shape::XYZ>(s, x, y, z, t) : 0;
}
// Sizes above 2 store nothing here yet still report 1.
int32_t putArrayFastXYZ(int s, int x, int y, int z, int v, arrayInfoT* t) {
  return t[s].elementSize <= 2 ? FastPut<Shape::XYZ>(s, x, y, z, v, t) : 1;
}

int32_t getArrayGeneral(int s, int x, int y, int z, arrayInfoT* t) { return CheckedGet<Shape::General>(s, x, y, z, t); }
int32_t putArrayGeneral(int s, int x, int y, int z, int v, arrayInfoT* t) { return CheckedPut<Shape::General>(s, x, y, z, v, t); }
int32_t getArrayGeneralFast(int s, int x, int y, int z, arrayInfoT* t) { return FastGet<Shape::General>(s, x, y, z, t); }
int32_t putArrayGeneralFast(int s, int x, int y, int z, int v, arrayInfoT* t) { return FastPut<Shape::General>(s, x, y, z, v, t); }

// The plane index is ignored in two dimensions.
int32_t getArrayPaddingXY(int s, int x, int y, int, arrayInfoT* t) { return PaddedGet(s, x, y, 0, t); }
int32_t putArrayPaddingXY(int s, int x, int y, int, int v, arrayInfoT* t) { return PaddedPut(s, x, y, 0, v, t); }
int32_t getArrayPaddingXYZ(int s, int x, int y, int z, arrayInfoT* t) { return PaddedGet(s, x, y, z, t); }
int32_t putArrayPaddingXYZ(int s, int x, int y, int z, int v, arrayInfoT* t) { return PaddedPut(s, x, y, z, v, t); }

MArraySupport::MArraySupport(bool useArrays, unsigned int shared) {
  if (!useArrays) return;
  // The first shared instance creates the table and owns it; later ones borrow it and must not use
  // it after the owner has gone.
  if (shared && sArrays) {
    arrays = sArrays; // borrowed: the owner frees it
    return;
  }
  AllocateArrays();
  if (shared) sArrays = arrays;
}

MArraySupport::~MArraySupport() { CleanupArrays(); }

// Leaves either a cleared, owned table or an int error code thrown. The buffer procedures are
// acquired first, as the table itself comes from them.
void MArraySupport::AllocateArrays() {
  const int32_t err = AcquireBufferProcs();
  if (err != 0) throw int(err);
  void* block = bufferProcs->New ? bufferProcs->New(nullptr, sizeof(arrayInfoT) * kArraySlots) : nullptr;
  if (!block) {
    // A constructor that throws gets no destructor call, so the procedures have to be given back
    // here.
    ReleaseBufferProcs();
    throw int(memFullErr);
  }
  // Cleared here: the host's memory is not promised to be.
  auto* table = static_cast<arrayInfoT*>(block);
  for (int i = 0; i < kArraySlots; ++i) new (&table[i]) arrayInfoT{};
  arrays = table;
  ownsArrays = true;
}

bool MArraySupport::AllocateSlot(int slot, int width, int height, int depth, int elementSize, int border) {
  if (!arrays || slot < 0 || slot >= kArraySlots) return false;
  arrayInfoT& a = arrays[slot];
  // The old array goes before the new sizes are checked, so a failed allocation leaves the slot
  // empty rather than with its former contents.
  FreeSlot(a);
  // One plane is stored as no depth, which makes the accessors ignore the plane index.
  const int32_t storedDepth = depth == 1 ? 0 : depth;
  // The border is added on both sides: 10 x 5 two-byte elements with border 2 take 14 * 9 * 2 =
  // 252 bytes.
  const int64_t b2 = 2 * int64_t(border);
  size_t bytes = 0;
  if (width < 0 || height < 0 || depth < 0 || elementSize < 0 || border < 0 ||
      !ByteCount(width + b2, height ? height + b2 : 0, storedDepth, elementSize, bytes))
    return false;
  // An empty array still gets a block, so it counts as allocated and its checks refuse every access.
  void* data = bufferProcs && bufferProcs->New ? bufferProcs->New(nullptr, std::max<size_t>(bytes, 1)) : nullptr;
  if (!data) return false;
  a.data = data;
  a.width = width;
  a.height = height;
  a.depth = storedDepth;
  a.elementSize = elementSize;
  a.border = border;
  a.farBorder = border ? border - 1 : 0; // one cell less on the far side
  return true;
}

// Accessors are chosen only after the slot holds its sizes, because the choice reads them back
// from the slot.
bool MArraySupport::allocArray(int slot, int width, int height, int depth, int elementSize) {
  if (!AllocateSlot(slot, width, height, depth, elementSize, 0)) return false;
  InstallAccessors(arrays[slot]);
  return true;
}

int MArraySupport::allocArrayPad(int slot, int width, int height, int planes, int elementSize, int border) {
  // Without a border the plain accessors apply, and their fast forms do no bounds tests.
  if (border == 0) return allocArray(slot, width, height, planes, elementSize);
  if (!AllocateSlot(slot, width, height, planes, elementSize, border)) return 0;
  InstallPaddingAccessors(arrays[slot]);
  return 1;
}

int MArraySupport::set_array_mode(int) { return 1; }

// Fills the border cells along with the image; an empty slot is left alone.
void MArraySupport::fillArray(int slot, int value) {
  if (!arrays || slot < 0 || slot >= kArraySlots || !arrays[slot].data) return;
  const arrayInfoT& a = arrays[slot];
  const int64_t b2 = 2 * int64_t(a.border);
  // Width 10, height 5, border 2 and depth 3 make 14 * 9 * 3 = 378 elements.
  const int64_t count = (a.width + b2) * (a.height ? a.height + b2 : 1) * (a.depth ? a.depth : 1);
  // Zero can be set bytewise for any element size, whereas other values need whole elements once
  // these are wider than a byte. A non-zero value for a size other than 1, 2 or 4 changes nothing.
  if (value == 0 || a.elementSize == 1)
    std::memset(a.data, value & 0xFF, size_t(count * a.elementSize));
  else if (a.elementSize == 2)
    FillElements<uint16_t>(a.data, count, value);
  else if (a.elementSize == 4)
    FillElements<int32_t>(a.data, count, value);
}

// Answers 1 even for a slot out of range or already empty.
int MArraySupport::freeArray(int slot) {
  if (arrays && slot >= 0 && slot < kArraySlots) FreeSlot(arrays[slot]);
  return 1;
}

void MArraySupport::CleanupArrays() {
  // Only the owner frees. The slots go first because their pointers live in the table, then the
  // table, and the buffer procedures last because DisposeBlock needs them.
  if (arrays && ownsArrays) {
    for (int i = 0; i < kArraySlots; ++i) FreeSlot(arrays[i]);
    // Forgetting the shared table lets the next shared instance create a new one.
    if (sArrays == arrays) sArrays = nullptr;
    DisposeBlock(arrays);
    ReleaseBufferProcs();
  }
  // Owner and borrower both end without a table, so a second call does nothing.
  arrays = nullptr;
  ownsArrays = false;
}
