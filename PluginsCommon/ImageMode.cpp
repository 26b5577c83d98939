/*
 * Maps a host image mode to its plane count, pixel size and depth scale; only the multichannel
 * modes consult the filter record.
 */
#include "PluginsCommon/ImageMode.h"

#include "PluginsCommon/PluginGlobals.h"

int GetPlanes(int imageMode) {
  switch (imageMode) {
  case plugInModeGrayScale:
  case plugInModeDuotone:
  case plugInModeGray16:
  case plugInModeDuotone16:
    return 1;
  case plugInModeRGBColor:
  case plugInModeLabColor:
  case plugInModeRGB48:
  case plugInModeLab48:
    return 3;
  case plugInModeCMYKColor:
  case plugInModeCMYK64:
    return 4;
  case plugInModeMultichannel:
  case plugInModeDeepMultichannel:
    return gFilterRecord ? gFilterRecord->planes : 1;
  default:
    return 1;
  }
}

void GetImageStuff(int imageMode, bool& eightBit, int& bytesPerPixel, double& scale) {
  struct ModeFacts {
    bool eightBit;
    int bytesPerPixel;
  };
  // Indexed by mode number; a zero byte count marks a mode that leaves the caller's values alone.
  static constexpr ModeFacts kFacts[16] = {
      {}, {true, 1}, {}, {true, 3}, {true, 4}, {}, {}, {true, 1},
      {true, 1}, {true, 3}, {false, 2}, {false, 6}, {false, 6}, {false, 8}, {false, 2}, {false, 2},
  };
  if (imageMode >= 0 && imageMode < 16 && kFacts[imageMode].bytesPerPixel != 0) {
    eightBit = kFacts[imageMode].eightBit;
    bytesPerPixel = kFacts[imageMode].bytesPerPixel;
  }
  // For unknown modes this uses the eightBit passed in, so callers must initialise it.
  scale = eightBit ? 1.0 : 32768.0 / 255.0;
}
