// Preview geometry: the nine magnifications, scrolling and its limits, which document rectangle is
// read into the preview buffers and where it lands, view points to image points, the enlargement
// into the display buffer and the host pixel map the view draws. Works on gData and gFilterRecord.
//
// Offsets are display pixels (magnified at 1:1 and above, reduced below); 0 centres the image.
// Coordinates are 32-bit throughout, so magnified documents of 32768 pixels and more do not wrap.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

constexpr int32_t kPresetCount = 9;
constexpr int32_t kDefaultMagIndex = 4; // 1:1
// 1/16, 1/8, 1/4, 1/2, 1, 2, 4, 8, 16
extern const float Presets[kPresetCount];

// 0, or 1 when the index was clamped up to 0 (or is 0), 2 when clamped down to 8 (or is 8). Rescales
// the offsets; the caller then calls MagnificationChanged and redraws.
uint8_t SetMagnification(int32_t index);
float GetMagnification();
int32_t GetMagnificationNumber();
// The reduction r below 1:1 (2..16), else 1.
int32_t GetScaleFactor();
// The magnification slider's range: from the first index at which the whole filter rectangle fits.
void GetSliderMinMax(int32_t& min, int32_t& max);
void MagnificationChanged();
void ValidateProxyBounds();
void GetDragMinMax(int32_t& hMin, int32_t& vMin, int32_t& hMax, int32_t& vMax);
// Scrolls by a drag delta within the limits; true when the preview moved (and was refilled unfiltered).
bool AdjustProxyImage(int32_t dh, int32_t dv);
// Suspend the host's watch cursor for a drag or an update.
void StartDrag();
void EndDrag();

// The image column (row) under a point of the view's inner area, relative to the filter rectangle;
// `remainder` (optional) receives the position within the magnified pixel.
int32_t GetProxyX(int32_t x, int32_t* remainder = nullptr);
int32_t GetProxyY(int32_t y, int32_t* remainder = nullptr);
// Both at once, packed into a 16-bit Point: positions beyond 32767 saturate, so views of wider
// documents use GetProxyX/GetProxyY.
Point GetProxyXY(Point p, int32_t* hRemainder, int32_t* vRemainder);

// First visible display row and column of the magnified filter rectangle (magnification above 1).
void GetColRow(int32_t& row, int32_t& col);
void GetColRow(int32_t* row, int32_t* col);

// src: the document rectangle to read; dst: the buffer rectangle it lands in. Both update the
// preview geometry in gData (proxy size, row bytes, imageRect, sourceRect, shifts).
void CalcScalingRectsMaximize(Rect& src, Rect& dst); // magnification 1 and above
void CalcScalingRectsMinimize(Rect& src, Rect& dst); // below 1

// Enlarges the visible part of the result buffer into the display buffer by pixel replication and
// sets zoomRect (magnified document coordinates) to the block written.
void ZoomInProxy(Rect src, Rect dst);

// The host pixel map of the preview (and its transparency mask); converts 16-bit display data to
// 8 bits in place once per refill.
void SetupPixelMapForDrawing(PSPixelMap& map, PSPixelMask& mask, Rect bounds);
void SetupPixelMapForDrawing(PSPixelMap* map, PSPixelMask* mask, Rect bounds);
