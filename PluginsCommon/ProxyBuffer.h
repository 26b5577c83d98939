// The dialog preview's three buffers: the source (the visible part of the image at the preview
// scale), the result the transformer writes, and the display buffer the result is enlarged into at
// 1:1 and above. All state lives in gData; everything runs on the host's main thread.
//
// Buffer 1 is the source at magnification >= 1 and the result below; buffer 2 the other way round.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

// Extra rows and columns of every preview buffer: the enlargement writes up to four source pixels
// (64 display pixels at 16:1) beyond the view without a bounds check per pixel.
constexpr int32_t kProxyMargin = 64;

struct Parameters;
struct ImageStatistics;

// First set-up for the view's inner rectangle (origin 0, 0). 0, -30900 (a suite is missing) or -108.
int32_t InitProxy(Rect view);
// New buffers for a resized view; offsets are kept and clamped. 0, -108 or the buffer support's code.
int32_t RefreshProxy(Rect view);
// Frees the buffers and returns the suites the preview acquired.
void DeleteProxyBuffer();
// The three buffers for the current proxyWidth and proxyHeight (64 extra rows and columns). 0 or -108.
int32_t CreateProxyBuffer();

// Reads the document rectangle `src` scaled into the buffer rectangle `dst` of `buffer`.
void FillProxyBuffer(Rect src, Rect dst, uint8_t* buffer);
// The same into a buffer of its own row pitch, laid out like the preview buffers otherwise.
void FillProxyBuffer(Rect src, Rect dst, uint8_t* buffer, int32_t rowBytes);

// Refill the source buffer, run the preview transform, enlarge for display.
void UpdateProxyBuffer(const Parameters* params);
void UpdateProxyBufferStatistics(const Parameters* params, const ImageStatistics* statistics);
// Refill the result buffer straight from the image and enlarge it: the unfiltered preview.
void UpdateProxyBufferNoTransform();

// The result starts as a copy of the source, so pixels outside the transformed area stay unfiltered.
void CopyProxySrcToDest();

// What the preview transform works on: src and dst address the area's top-left pixel, width and
// height are the whole filter rectangle at the preview scale, and x0..x1 (exclusive) by y0..y1 is
// the visible area relative to the filter rectangle. Both buffers share proxyRowBytes.
void GetProxySrcDestMag(uint8_t*& src, uint8_t*& dst, int32_t& width, int32_t& height,
                        int32_t& planes, int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1);
void GetProxySrcDestMag(uint8_t** src, uint8_t** dst, int32_t* width, int32_t* height,
                        int32_t* planes, int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1);

// One value of the unfiltered image at a filter-relative point: value `index` of the two pixels
// (x, y) and (x + 1, y), interleaved, so index proxyPlanes + k is plane k of the second pixel.
int32_t ProxySrc(int32_t x, int32_t y, int32_t index);

int32_t ProxyBitDepth();  // 16 or 8
double ProxyBit16();      // 32768 / 255 for 16-bit previews, else 1: scales 8-bit values to the buffers
// The buffers' extent (proxyHeight + 64, proxyWidth + 64, proxyPlanes), which bounds any preview area.
void GetProxyMaxSize(int32_t& rows, int32_t& cols, int32_t& planes);
