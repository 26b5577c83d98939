#include "Host/ModeConversion.h"

#include <string>

namespace qlhost {
namespace {

bool IsSingleChannel(const Document& document) {
  return document.Model() == ColorModel::Multichannel ? document.alphaChannels.size() == 1
                                                       : document.channels.size() == 1;
}

std::vector<Plane> ColourPlanes(const Document& document) {
  std::vector<Plane> planes;
  for (const Channel& channel : document.Model() == ColorModel::Multichannel ? document.alphaChannels : document.channels)
    planes.push_back(channel.plane);
  return planes;
}

// The planes of the converted document, or none when the conversion is not offered.
std::vector<Plane> ConvertedPlanes(const Document& document, ColorModel to) {
  const ColorModel from = document.Model();
  std::vector<Plane> planes = ColourPlanes(document);
  const bool relabel1 = (from == ColorModel::Grey || from == ColorModel::Duotone || from == ColorModel::Multichannel) &&
                        (to == ColorModel::Grey || to == ColorModel::Duotone || to == ColorModel::Multichannel);
  if (relabel1 && IsSingleChannel(document)) return planes;
  if (from == ColorModel::RGB && to == ColorModel::Multichannel) return planes;
  if (from == ColorModel::Grey && to == ColorModel::RGB) return {planes[0], planes[0], planes[0]};
  if (from == ColorModel::RGB && to == ColorModel::CMYK) {
    planes.emplace_back(document.width, document.height, document.depth, document.MaxSample());
    return planes;
  }
  return {};
}

} // namespace

void ConvertDocumentModel(Document& document, ColorModel model) {
  if (document.Model() == model) return;
  std::vector<Plane> planes = ConvertedPlanes(document, model);
  if (planes.empty())
    throw std::invalid_argument(std::string("cannot convert a ") + ColorModelName(document.Model()) + " image to " +
                                ColorModelName(model) +
                                "; --mode offers grey/duotone/multichannel (one channel) into each other, "
                                "RGB to multichannel, grey to RGB and RGB to CMYK");
  Document converted = model == ColorModel::Multichannel
                           ? MakeMultichannelDocument(document.depth, document.width, document.height, int32_t(planes.size()))
                           : MakeDocument(ImageModeOf(model, document.depth), document.width, document.height);
  std::vector<Channel>& target = model == ColorModel::Multichannel ? converted.alphaChannels : converted.channels;
  for (size_t i = 0; i < target.size(); ++i) target[i].plane = std::move(planes[i]);
  if (model == ColorModel::Multichannel && document.Model() != ColorModel::Multichannel)
    for (Channel& alpha : document.alphaChannels) converted.alphaChannels.push_back(std::move(alpha));
  else if (document.Model() != ColorModel::Multichannel)
    converted.alphaChannels = std::move(document.alphaChannels);
  converted.transparency = std::move(document.transparency);
  converted.selection = std::move(document.selection);
  document = std::move(converted);
}

} // namespace qlhost
