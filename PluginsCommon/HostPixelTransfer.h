// Moving a tile between the host's channels and an interleaved tile buffer through the ChannelPorts
// suite (the caller holds it). The buffer's plane count comes from its pixel stride. Channel k of
// the transfer list sits at plane k whether targeted or not, so filters always see whole pixels in
// their usual order; the targeted transparency sits at the last plane. Every colour channel is
// read, only targeted ones are written. Host errors become the result word: STOP -128, anything
// else -30900. A band of the apply pass that moves its own rows passes its own result word, so
// that bands never write one word at once.
#pragma once

#include <cstdint>

#include "Platform/HostAPI/HostAPI.h"
#include "PluginsCommon/PluginGlobals.h"

// Reads every colour channel of the transfer list, then the targeted transparency.
int16_t FillTileBuffer(Rect rect, uint8_t* buffer, int rowBits, int pixelBits, int bytesPerChannel,
                       int16_t* result = gResult);
// Writes every targeted colour channel back (the transparency goes through WriteLayerData).
int16_t WriteTileBuffer(Rect rect, uint8_t* buffer, int rowBits, int pixelBits, int bytesPerChannel,
                        int16_t* result = gResult);
// Writes one plane starting at `data` to the channel's write port.
int16_t WriteLayerData(const ReadChannelDesc* channel, uint8_t* data, Rect rect, int rowBits,
                       int pixelBits, int16_t* result = gResult);

// The colour planes of a pass; in multichannel mode every channel of the transfer list, targeted or
// not (the targeted transparency's plane is added by the tiles manager).
int GetPlanesSpecial(int imageMode);
int CountChannels(const ReadChannelDesc* list);
int CountTargetChannels(const ReadChannelDesc* list);

// The colour channels of a transfer: the target's composite channels, or the alpha channels of a
// document without any.
const ReadChannelDesc* TransferChannels();
// The target transparency channel when it exists and is targeted, else null.
const ReadChannelDesc* TargetedTransparency();