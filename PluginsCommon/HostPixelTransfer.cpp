#include "PluginsCommon/HostPixelTransfer.h"

#include "PluginsCommon/Geometry.h"
#include "PluginsCommon/ImageMode.h"
#include "PluginsCommon/PluginGlobals.h"

namespace {

bool ResultHoldsError() { return gResult && *gResult != noErr; }

int16_t MapHostAnswer(SPErr answer) {
  if (answer == 0) return noErr;
  const int16_t code = answer == kHostStopCode ? userCanceledErr : errPlugInHostInsufficient;
  if (gResult) *gResult = code;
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
                  int pixelBits) {
  const PixelMemoryDesc desc = Describe(data, rowBits, pixelBits, channel.depth);
  return MapHostAnswer(channelPortsProcs->ReadPixelsFromLevel(channel.port, 0, &rect, &desc));
}

int16_t WritePlane(const ReadChannelDesc& channel, const VRect& rect, uint8_t* data, int rowBits,
                   int pixelBits) {
  const PixelMemoryDesc desc = Describe(data, rowBits, pixelBits, channel.depth);
  return MapHostAnswer(channelPortsProcs->WritePixelsToBaseLevel(channel.writePort, &rect, &desc));
}

using PlaneIO = int16_t (*)(const ReadChannelDesc&, const VRect&, uint8_t*, int, int);

// Each targeted channel of the transfer list at its plane; stops at the first error.
int16_t WalkTargetedChannels(Rect rect, uint8_t* buffer, int rowBits, int pixelBits,
                             int bytesPerChannel, PlaneIO io, int& plane) {
  VRect area;
  CopyRect(area, rect);
  plane = 0;
  for (const ReadChannelDesc* channel = TransferChannels(); channel; channel = channel->next) {
    if (!channel->target) continue;
    if (const int16_t error = io(*channel, area, buffer + ptrdiff_t(plane) * bytesPerChannel,
                                 rowBits, pixelBits))
      return error;
    ++plane;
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

int TransparencyPlane() { return CountTargetChannels(TransferChannels()); }

int16_t FillTileBuffer(Rect rect, uint8_t* buffer, int rowBits, int pixelBits, int bytesPerChannel) {
  if (ResultHoldsError()) return *gResult;
  int plane = 0;
  if (const int16_t error =
          WalkTargetedChannels(rect, buffer, rowBits, pixelBits, bytesPerChannel, ReadPlane, plane))
    return error;
  if (const ReadChannelDesc* transparency = TargetedTransparency()) {
    VRect area;
    CopyRect(area, rect);
    return ReadPlane(*transparency, area, buffer + ptrdiff_t(plane) * bytesPerChannel, rowBits,
                     pixelBits);
  }
  return gResult ? *gResult : int16_t(noErr);
}

int16_t WriteTileBuffer(Rect rect, uint8_t* buffer, int rowBits, int pixelBits, int bytesPerChannel) {
  if (ResultHoldsError()) return *gResult;
  int plane = 0;
  WalkTargetedChannels(rect, buffer, rowBits, pixelBits, bytesPerChannel, WritePlane, plane);
  return gResult ? *gResult : int16_t(noErr);
}

int16_t WriteLayerData(const ReadChannelDesc* channel, uint8_t* data, Rect rect, int rowBits,
                       int pixelBits) {
  VRect area;
  CopyRect(area, rect);
  WritePlane(*channel, area, data, rowBits, pixelBits);
  return gResult ? *gResult : int16_t(noErr);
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
  if (imageMode != plugInModeMultichannel) return GetPlanes(imageMode);
  const DocumentInfo* info = gFilterRecord ? gFilterRecord->documentInfo : nullptr;
  if (!info) return GetPlanes(imageMode);
  if (gFilterRecord->imageMode == info->imageMode)
    return CountChannels(info->alphaChannels) + CountChannels(info->targetTransparency);
  return CountTargetChannels(info->targetCompositeChannels) +
         CountTargetChannels(info->targetTransparency);
}
