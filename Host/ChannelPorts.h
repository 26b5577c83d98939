// The channel ports suite over a document's planes.
//
// Transfers: pixel (x, y) of the rectangle is the sample at bit
//   data*8 + bitOffset + (y-top)*rowBits + (x-left)*colBits
// of the caller's memory, `depth` bits wide (8: a byte; 16: a uint16_t in host order, 0..32768).
// The strides and the offset must be whole bytes and the depth the channel's own; a rectangle must
// lie inside the channel (an empty one transfers nothing). Anything else answers
// kSPBadParameterError and touches no memory. Writes clamp 16-bit samples to 32768.
//
// Scaled reads reduce (or enlarge) sourceRect to destinationRect with a box filter: destination
// pixel i of a row averages the source pixels floor(i*S/D) .. floor((i+1)*S/D)-1 (at least one),
// rounded to nearest; readRect is a part of destinationRect, addressed like a plain read.
#pragma once

#include "Host/Document.h"
#include "Host/HostErrors.h"
#include "Platform/HostAPI/HostAPI.h"

struct HostChannelPort {
  qlhost::Plane* plane = nullptr;
};

namespace qlhost {

SPErr ReadPlane(const Plane& plane, const VRect& rect, const PixelMemoryDesc& destination);
SPErr WritePlane(Plane& plane, const VRect& rect, const PixelMemoryDesc& source);
SPErr ReadPlaneScaled(const Plane& plane, const VRect& readRect, const PSScaling& scaling,
                      const PixelMemoryDesc& destination);

// The suite; its reads answer STOP when the active host is interrupted or past its STOP fault.
const PSChannelPortsSuite1* ChannelPortsSuite();

} // namespace qlhost
