// Rectangle arithmetic on the host's Rect (bottom and right exclusive).
#pragma once

#include <algorithm>
#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

inline int32_t RectWidth(const Rect& r) { return r.right - r.left; }
inline int32_t RectHeight(const Rect& r) { return r.bottom - r.top; }

inline void OffsetRect(Rect& r, int32_t dx, int32_t dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

// Grows (negative d) or shrinks the rectangle on every side.
inline void InsetRect(Rect& r, int32_t dx, int32_t dy) {
  r.left += dx;
  r.right -= dx;
  r.top += dy;
  r.bottom -= dy;
}

// The intersection of a and b; false and an all-zero rectangle when they do not overlap.
inline bool SectRect(const Rect& a, const Rect& b, Rect& out) {
  Rect s{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
         std::min(a.right, b.right)};
  if (s.top >= s.bottom || s.left >= s.right) {
    out = Rect{};
    return false;
  }
  out = s;
  return true;
}
