/*
 * Works out what a pass needs before its pixel loops: the sample format from the image mode, and
 * for graduated filters the depth, columns, channels and gradient angle.
 */
#include "PluginsCommon/Tonal/TonalTransformer.h"

#include "PluginsCommon/ImageMode.h"

namespace tonal {

PixelFormat PixelFormatOf(int imageMode, int planes) {
  bool eightBit = true;
  int bytesPerPixel = 1;
  double depthScale = 1.0;
  GetImageStuff(imageMode, eightBit, bytesPerPixel, depthScale);
  // Takes the depth and pixel size GetImageStuff has just filled in, so it has to come second.
  MTileTransformer::UpdatePixelSizeForAlphaChannel(eightBit, planes, bytesPerPixel);
  return {eightBit, bytesPerPixel, depthScale};
}

GraduatedTileFrame GraduatedTileFrameOf(double depthScale, int32_t previewMode, int32_t liveUpdate,
                                        int32_t gradDirection, const TileCall& call,
                                        const TransformerContext& context) {
  return {DepthFactsFor(depthScale), PreviewShowsSourceOnly(context.isPreview, previewMode, liveUpdate),
          ProcessedColumns(context.isPreview, previewMode, call.left, call.right),
          ColourChannels(call.planes, context.filterCase), GradientAngle(WrapDirection(gradDirection))};
}

} // namespace tonal
