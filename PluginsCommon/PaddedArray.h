// Addressing of the bordered arrays that MArraySupport::allocArrayPad makes. The slot accessors
// (getArrayPaddingXY and the rest) and the typed plane view below share it, so an inner loop that
// cannot afford a call through the slot for every element still reads and writes by the same rules.
#pragma once

#include <cstdint>
#include <cstring>

#include "PluginsCommon/MArraySupport.h"

// x and y run from -border up to, not including, the size plus the far border.
inline bool PaddedInside(const arrayInfoT& a, int x, int y) {
  return x >= -int64_t(a.border) && x < int64_t(a.width) + a.farBorder && y >= -int64_t(a.border) &&
         y < int64_t(a.height) + a.farBorder;
}

// Element index of (x, y, z): planes interleaved, each stored row width + 2 x border cells.
inline int64_t PaddedIndex(const arrayInfoT& a, int x, int y, int z) {
  const int64_t b = a.border;
  const int64_t cell = (int64_t(y) + b) * (int64_t(a.width) + 2 * b) + x + b;
  return a.depth ? cell * a.depth + z : cell;
}

// One plane of a bordered array with T-sized elements. A position outside the valid range reads 0
// and stores nothing, as through the slot's accessors; a missing array or plane reads 0 everywhere.
template <class T>
class PaddedPlane {
public:
  PaddedPlane(const arrayInfoT& a, int plane)
      : a_(a), plane_(plane),
        data_(a.data && sizeof(T) == size_t(a.elementSize) && plane >= 0 && plane < (a.depth ? a.depth : 1)
                  ? static_cast<uint8_t*>(a.data)
                  : nullptr) {}

  int32_t Get(int x, int y) const {
    if (!data_ || !PaddedInside(a_, x, y)) return 0;
    T v;
    std::memcpy(&v, data_ + PaddedIndex(a_, x, y, plane_) * int64_t(sizeof(T)), sizeof v);
    return v;
  }
  void Put(int x, int y, int32_t value) const {
    if (!data_ || !PaddedInside(a_, x, y)) return;
    const T v = T(value);
    std::memcpy(data_ + PaddedIndex(a_, x, y, plane_) * int64_t(sizeof(T)), &v, sizeof v);
  }

private:
  const arrayInfoT a_; // a copy: stores through data_ cannot change the geometry the loop reads
  int plane_;
  uint8_t* data_;
};
