// The record's displayPixels: draws part of a PSPixelMap (8-bit samples) with the QPainter
// carried in ProxyDrawContext::port. Pixel (r, c) of the map is at
//   baseAddr + (r - bounds.top) * rowBytes + (c - bounds.left) * colBytes + plane * planeBytes;
// srcRect (map coordinates, clipped to the bounds) is drawn with its top-left at (dstRow, dstCol).
// Modes: grey, duotone and multichannel (first plane) as grey; RGB; CMYK (host encoding, 0 = full
// ink) as R = C*K/255 and so on; Lab through D65 sRGB. With a mask, the pixels are blended by it
// over a checkerboard of 8-pixel squares whose origin is moved by the mask phase.
#pragma once

#include "Host/HostErrors.h"
#include "Platform/HostAPI/HostAPI.h"

class QPainter;
class QImage;

namespace qlhost {

// kParamErr for a missing or malformed map or rectangle, or a mode it cannot show.
OSErr DrawPixelMap(QPainter& painter, const PSPixelMap& map, const VRect& srcRect, int32_t dstRow, int32_t dstCol);
// The image DrawPixelMap paints for srcRect (clipped to the bounds); null image on a bad map.
QImage PixelMapImage(const PSPixelMap& map, const VRect& srcRect);

OSErr HostDisplayPixels(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow, int32_t dstCol,
                        void* platformContext);

} // namespace qlhost
