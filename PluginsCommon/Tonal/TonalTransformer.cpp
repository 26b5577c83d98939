#include "PluginsCommon/Tonal/TonalTransformer.h"

#include "PluginsCommon/ImageMode.h"

namespace tonal {

PixelFormat PixelFormatOf(int imageMode, int planes) {
  bool eightBit = true;
  int bytesPerPixel = 1;
  double depthScale = 1.0;
  GetImageStuff(imageMode, eightBit, bytesPerPixel, depthScale);
  MTileTransformer::UpdatePixelSizeForAlphaChannel(eightBit, planes, bytesPerPixel);
  return {eightBit, bytesPerPixel, depthScale};
}

} // namespace tonal
