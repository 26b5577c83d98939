/*
 * Scales, copies and moves rectangles, and turns vectors into directions.
 */
#include "PluginsCommon/Geometry.h"

#include <algorithm>
#include <cmath>

void ScaleRect(Rect& r, int32_t num, int32_t den) {
  if (den == 0) return;
  for (int32_t* c : {&r.top, &r.left, &r.bottom, &r.right}) *c = int32_t(int64_t(*c) * num / den);
}

void CopyRect(VRect& to, const Rect& from) {
  to.top = from.top;
  to.left = from.left;
  to.bottom = from.bottom;
  to.right = from.right;
}

void OffsetRectTo(Rect& r, int32_t x, int32_t y) { OffsetRect(r, x - r.left, y - r.top); }

int c2d(int x, int y) {
  if (y == 0) return x < 0 ? 512 : 0;
  if (x == 0) return y > 0 ? 256 : -256;
  const float angle = std::atan(float(y) / float(x));
  const int a = int(double(angle) / M_PI * 512.0);
  if (x > 0) return a;
  if (y > 0) return a + 512;
  // A shallow vector such as (-1000, -1) truncates to a = 0; the clamp then answers -511.
  return std::max(a - 512, -511);
}

// Absolute values keep c2d within one quadrant, and each sign case adds its base: (-1, -1) gives a
// = 128, then -45.
int DirectionOfOffset(int dx, int dy) {
  const int a = c2d(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  if (dx >= 0) return dy >= 0 ? 90 + (a * 90) / 256 : 90 - (a * 90) / 256;
  return dy >= 0 ? -90 - (a * 90) / 256 : -(((256 - a) * 90) / 256);
}
