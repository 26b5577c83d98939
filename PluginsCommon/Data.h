// The framework's own state, kept in the host's data slot between selector calls.
#pragma once

#include "Platform/HostAPI/HostAPI.h"

struct Data {
  uint8_t* proxyBuffer1;  // source at magnification >= 1, result below
  uint8_t* proxyBuffer2;  // result at magnification >= 1, source below
  int32_t proxyWidth;     // visible preview columns; the buffers have 64 more
  int32_t proxyHeight;    // visible preview rows; the buffers have 64 more
  int32_t proxyMode;      // host image mode when the buffers were made
  int32_t proxyPlanes;
  int32_t bytesPerChannel;
  int32_t bytesPerPixel;
  int32_t proxyRowBytes;  // a multiple of 16
  uint8_t is16Bit;
  uint8_t displayConverted; // display pixels already converted to 8 bits for these contents
  int32_t displayMode;
  int32_t displayPlaneBytes;
  int32_t displayColBytes;
  int32_t displayRowBytes;
  uint8_t* displayBuffer;
  int32_t magIndex;       // 0..8 into Presets
  float magnification;
  Rect mapRect;
  Rect viewRect;
  Rect imageRect;
  Rect sourceRect;
  Rect zoomRect;
  int32_t vOffset;        // scroll offsets in display pixels, 0 = centred
  int32_t hOffset;
  int32_t vOffsetMax;
  int32_t hOffsetMax;
  int32_t vOffsetMin;
  int32_t hOffsetMin;
  int32_t rowShift;       // image row minus buffer row of the same pixel
  int32_t colShift;
  uint8_t hasTransparency;
  uint8_t showDialog;     // show the dialog when no scripting descriptor decides
  uint8_t dialogShown;    // the last start ran the dialog: finish records only then
};

// Resets what a new run must not inherit; the view geometry, scroll state and dialogShown carry over.
void InitData(Data* data);
