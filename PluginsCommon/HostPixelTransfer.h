// Moving a tile between the host's channels and an interleaved tile buffer through the ChannelPorts
// suite (the caller holds it). Plane k of the buffer is the k-th targeted channel of the transfer
// list; the targeted transparency follows at plane TransparencyPlane(). Host errors become the
// result word: STOP -128, anything else -30900.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"

// Reads every targeted channel, then the targeted transparency.
int16_t FillTileBuffer(Rect rect, uint8_t* buffer, int rowBits, int pixelBits, int bytesPerChannel);
// Writes every targeted channel back (the transparency goes through WriteLayerData).
int16_t WriteTileBuffer(Rect rect, uint8_t* buffer, int rowBits, int pixelBits, int bytesPerChannel);
// Writes one plane starting at `data` to the channel's write port.
int16_t WriteLayerData(const ReadChannelDesc* channel, uint8_t* data, Rect rect, int rowBits,
                       int pixelBits);

int GetPlanesSpecial(int imageMode);
int CountChannels(const ReadChannelDesc* list);
int CountTargetChannels(const ReadChannelDesc* list);

// The colour channels of a transfer: the target's composite channels, or the alpha channels of a
// document without any.
const ReadChannelDesc* TransferChannels();
// The target transparency channel when it exists and is targeted, else null.
const ReadChannelDesc* TargetedTransparency();
// The plane FillTileBuffer reads the transparency into: one past the targeted colour channels.
int TransparencyPlane();
