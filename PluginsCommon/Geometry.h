// Rectangle arithmetic on the host's Rect and the direction of a vector.
// Rect is 32-bit here (bottom and right exclusive), so documents wider than 32767 pixels don't wrap;
// intermediate products are 64-bit.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/RectUtils.h" // OffsetRect, InsetRect, SectRect

// Each coordinate becomes coordinate * num / den, truncated toward zero; den 0 changes nothing.
void ScaleRect(Rect& r, int32_t num, int32_t den);
void CopyRect(VRect& to, const Rect& from);
void OffsetRectTo(Rect& r, int32_t x, int32_t y); // left = x, top = y, same size

// Direction of (x, y) in 1024ths of a turn: 0 along +x, 256 along +y, 512 along -x; -511..512.
int c2d(int x, int y);

// The direction in degrees a point (dx, dy) from a centre points to, rows growing downward:
// 0 straight above, 90 to the right, 180 straight below, towards -179 below and to the left.
int DirectionOfOffset(int dx, int dy);
