#include "PluginsCommon/HostPixelTransfer.h"

#include "PluginsCommon/Geometry.h"
#include "PluginsCommon/ImageMode.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

bool ResultHoldsError(const int16_t* result) { return result && *result != noErr; }
int16_t ResultOf(const int16_t* result) { return result ? *result : int16_t(noErr); }

int16_t MapHostAnswer(SPErr answer, int16_t* result) {
  if (answer == 0) return noErr;
  const int16_t code = answer == kHostStopCode ? userCanceledErr : errPlugInHostInsufficient;
  if (result) *result = code;
  return code;
}

PixelMemoryDesc Describe(uint8_t* data, int rowBits, int pixelBits, int depth) {
  PixelMemoryDesc desc;
  desc.data = data;
  desc.rowBits = rowBits;
  desc.colBits = pixelBits;
  desc.bitOffset = 0;
  desc.depth = depth;
  return desc;
}

int16_t ReadPlane(const ReadChannelDesc& channel, const VRect& rect, uint8_t* data, int rowBits,
                  int pixelBits, int16_t* result) {
  const PixelMemoryDesc desc = Describe(data, rowBits, pixelBits, channel.depth);
  return MapHostAnswer(channelPortsProcs->ReadPixelsFromLevel(channel.port, 0, &rect, &desc), result);
}

int16_t WritePlane(const ReadChannelDesc& channel, const VRect& rect, uint8_t* data, int rowBits,
                   int pixelBits, int16_t* result) {
  const PixelMemoryDesc desc = Describe(data, rowBits, pixelBits, channel.depth);
  return MapHostAnswer(channelPortsProcs->WritePixelsToBaseLevel(channel.writePort, &rect, &desc),
                       result);
}

using PlaneIO = int16_t (*)(const ReadChannelDesc&, const VRect&, uint8_t*, int, int, int16_t*);

int BufferPlanes(int pixelBits, int bytesPerChannel) {
  return bytesPerChannel > 0 ? pixelBits / (8 * bytesPerChannel) : 0;
}

// All planes but the last, the transparency's, when the transparency is targeted.
int ColourPlanes(int planes) { return TargetedTransparency() ? planes - 1 : planes; }

// Each colour channel of the transfer list at its own plane (`targetedOnly`: only the targeted
// ones); stops at the first error. A list longer than the buffer's colour planes stops there.
int16_t WalkColourChannels(Rect rect, uint8_t* buffer, int rowBits, int pixelBits,
                           int bytesPerChannel, PlaneIO io, bool targetedOnly, int16_t* result) {
  VRect area;
  CopyRect(area, rect);
  const int colourPlanes = ColourPlanes(BufferPlanes(pixelBits, bytesPerChannel));
  int plane = 0;
  for (const ReadChannelDesc* channel = TransferChannels(); channel && plane < colourPlanes;
       channel = channel->next, ++plane) {
    if (targetedOnly && !channel->target) continue;
    if (const int16_t error = io(*channel, area, buffer + ptrdiff_t(plane) * bytesPerChannel,
                                 rowBits, pixelBits, result))
      return error;
  }
  return noErr;
}

} // namespace

const ReadChannelDesc* TransferChannels() {
  const DocumentInfo* info = gFilterRecord ? gFilterRecord->documentInfo : nullptr;
  if (!info) return nullptr;
  return info->targetCompositeChannels ? info->targetCompositeChannels : info->alphaChannels;
}

const ReadChannelDesc* TargetedTransparency() {
  const DocumentInfo* info = gFilterRecord ? gFilterRecord->documentInfo : nullptr;
  if (!info || !info->targetTransparency || !info->targetTransparency->target) return nullptr;
  return info->targetTransparency;
}

int16_t FillTileBuffer(Rect rect, uint8_t* buffer, int rowBits, int pixelBits, int bytesPerChannel,
                       int16_t* result) {
  if (ResultHoldsError(result)) return *result;
  if (const int16_t error = WalkColourChannels(rect, buffer, rowBits, pixelBits, bytesPerChannel,
                                                ReadPlane, false, result))
    return error;
  const ReadChannelDesc* transparency = TargetedTransparency();
  const int planes = BufferPlanes(pixelBits, bytesPerChannel);
  if (transparency && planes > 0) {
    VRect area;
    CopyRect(area, rect);
    return ReadPlane(*transparency, area, buffer + ptrdiff_t(planes - 1) * bytesPerChannel,
                     rowBits, pixelBits, result);
  }
  return ResultOf(result);
}

int16_t WriteTileBuffer(Rect rect, uint8_t* buffer, int rowBits, int pixelBits, int bytesPerChannel,
                        int16_t* result) {
  if (ResultHoldsError(result)) return *result;
  WalkColourChannels(rect, buffer, rowBits, pixelBits, bytesPerChannel, WritePlane, true, result);
  return ResultOf(result);
}

int16_t WriteLayerData(const ReadChannelDesc* channel, uint8_t* data, Rect rect, int rowBits,
                       int pixelBits, int16_t* result) {
  VRect area;
  CopyRect(area, rect);
  WritePlane(*channel, area, data, rowBits, pixelBits, result);
  return ResultOf(result);
}

int CountChannels(const ReadChannelDesc* list) {
  int count = 0;
  for (; list; list = list->next) ++count;
  return count;
}

int CountTargetChannels(const ReadChannelDesc* list) {
  int count = 0;
  for (; list; list = list->next) count += list->target ? 1 : 0;
  return count;
}

int GetPlanesSpecial(int imageMode) {
  // The 16-bit form counts its channels as the 8-bit one does: the record's plane count would
  // count a transparency plane the tiles manager adds again.
  if (imageMode != plugInModeMultichannel && imageMode != plugInModeDeepMultichannel) return GetPlanes(imageMode);
  const DocumentInfo* info = gFilterRecord ? gFilterRecord->documentInfo : nullptr;
  if (!info) return GetPlanes(imageMode);
  // Every channel keeps its own plane, so the count is the whole list's; the transparency is
  // never one of these planes (counting it here too would leave one plane that no channel fills).
  return CountChannels(TransferChannels());
}
