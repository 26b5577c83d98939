// The plain functions the plug-ins' read-out and histogram panes call. With no dialog open the
// requests are dropped and the queries answer 0.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

// The pane argument names the caller's histogram pane; there is one histogram view (tag 3403).
void startSetPixel(int32_t pane);
void setPixel(int32_t x, int32_t y, const RGBColor& color); // channels 0..255; outside points are ignored
void endSetPixel(int32_t pane);
int VDBUsToPixels(int32_t pane);
int HDBUsToPixels(int32_t pane);

// The image point under the pointer (reduced pixels below 1:1), relative to the filter rectangle.
int getPreviewCoordX();
int getPreviewCoordY();
void setPreviewCursor(int32_t cursorID); // 2: the cross cursor
