/*
 * Changes a document's colour model in place, and turns a single RGB colour into four 8-bit
 * components for an image mode. ConvertDocumentModel gets the new planes from ConvertedPlanes,
 * where an empty list means the pair is not offered and leads to a throw before the document is
 * touched. Otherwise it fills a fresh document and assigns that over the old one. FilterColorOf
 * stands apart from this path, but its Lab branch uses the same white and curve constants as the
 * Lab to RGB planes, so the two directions agree.
 */
#include "Host/ModeConversion.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qlhost {
namespace {

// A multichannel document keeps its planes in alphaChannels, not channels, so the count is taken
// there.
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

// sRGB's gamma curve and its inverse on linear light 0..1.
double LinearOf(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double EncodedOf(double v) { return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055; }

// The two branches of the curve meet at epsilon: the cube root of 216/24389 is 6/29, and (8 + 16)
// / 116 is 6/29 too.
constexpr double kLabEpsilon = 216.0 / 24389.0, kLabKappa = 24389.0 / 27.0;

double LabCurve(double t) { return t > kLabEpsilon ? std::cbrt(t) : (kLabKappa * t + 16.0) / 116.0; }
double InverseLabCurve(double f) {
  // Testing the cube against the same epsilon picks the branch that LabCurve took.
  const double cube = f * f * f;
  return cube > kLabEpsilon ? cube : (116.0 * f - 16.0) / kLabKappa;
}

// The sRGB primaries' rows, and the white they add up to: colours are referred to that white, so
// every grey has a = b = 0 exactly, and back.
constexpr double kWhiteX = 0.4124564 + 0.3575761 + 0.1804375, kWhiteZ = 0.0193339 + 0.1191920 + 0.9503041;

// CIE L*a*b* (white point D65) to sRGB, the inverse of the colours' conversion below, for planes of
// the documents' Lab encoding; colours outside sRGB are clipped.
std::vector<Plane> RGBOfLab(const Document& document) {
  const std::vector<Plane> lab = ColourPlanes(document);
  const double max = document.MaxSample();
  const double neutral = document.depth == 16 ? kLabNeutral16 : kLabNeutral8;
  // Sample steps per unit of a and b. At 16 bits a sample 1280 above neutral is a = 10, which
  // moves fx by 10 / 500 = 0.02.
  const double unit = document.depth == 16 ? 128.0 : 1.0;
  std::vector<Plane> rgb(3, Plane(document.width, document.height, document.depth));
  for (int32_t y = 0; y < document.height; ++y)
    for (int32_t x = 0; x < document.width; ++x) {
      // A lightness sample of max is L = 100, so fy = 116 / 116 = 1 and Y = 1.
      const double fy = (lab[0].Get(x, y) * 100.0 / max + 16.0) / 116.0;
      const double fx = fy + (lab[1].Get(x, y) - neutral) / unit / 500.0;
      const double fz = fy - (lab[2].Get(x, y) - neutral) / unit / 200.0;
      const double X = InverseLabCurve(fx) * kWhiteX, Y = InverseLabCurve(fy), Z = InverseLabCurve(fz) * kWhiteZ;
      const double linear[3] = {3.2404542 * X - 1.5371385 * Y - 0.4985314 * Z,
                                -0.9692660 * X + 1.8760108 * Y + 0.0415560 * Z,
                                0.0556434 * X - 0.2040259 * Y + 1.0572252 * Z};
      for (int c = 0; c < 3; ++c)
        rgb[size_t(c)].Set(x, y, uint16_t(std::lround(std::clamp(EncodedOf(std::clamp(linear[c], 0.0, 1.0)), 0.0, 1.0) * max)));
    }
  return rgb;
}

// The planes of the converted document, or none when the conversion is not offered.
std::vector<Plane> ConvertedPlanes(const Document& document, ColorModel to) {
  const ColorModel from = document.Model();
  std::vector<Plane> planes = ColourPlanes(document);
  const bool relabel1 = (from == ColorModel::Grey || from == ColorModel::Duotone || from == ColorModel::Multichannel) &&
                        (to == ColorModel::Grey || to == ColorModel::Duotone || to == ColorModel::Multichannel);
  // One plane serves all three models, so only the label changes. A multichannel document with
  // several planes matches no case below and gets the empty answer.
  if (relabel1 && IsSingleChannel(document)) return planes;
  if (from == ColorModel::RGB && to == ColorModel::Multichannel) return planes;
  if (from == ColorModel::Grey && to == ColorModel::RGB) return {planes[0], planes[0], planes[0]};
  if (from == ColorModel::Lab && to == ColorModel::RGB) return RGBOfLab(document);
  if (from == ColorModel::RGB && to == ColorModel::CMYK) {
    // The RGB planes are taken over unchanged as the first three, and the fourth is made with
    // MaxSample; FilterColorOf builds its CMYK colour the same way.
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
                                "RGB to multichannel, grey to RGB, Lab to RGB and RGB to CMYK");
  Document converted = model == ColorModel::Multichannel
                           ? MakeMultichannelDocument(document.depth, document.width, document.height, int32_t(planes.size()))
                           : MakeDocument(ImageModeOf(model, document.depth), document.width, document.height);
  std::vector<Channel>& target = model == ColorModel::Multichannel ? converted.alphaChannels : converted.channels;
  // The loop follows the target's channels, so ConvertedPlanes must return at least as many planes
  // as the new model has.
  for (size_t i = 0; i < target.size(); ++i) target[i].plane = std::move(planes[i]);
  // Going to multichannel, the old alpha channels follow the colour planes: RGB with two alphas
  // ends with five. A multichannel source moves nothing here, since its alphaChannels were the
  // planes already converted.
  if (model == ColorModel::Multichannel && document.Model() != ColorModel::Multichannel)
    for (Channel& alpha : document.alphaChannels) converted.alphaChannels.push_back(std::move(alpha));
  else if (document.Model() != ColorModel::Multichannel)
    converted.alphaChannels = std::move(document.alphaChannels);
  converted.transparency = std::move(document.transparency);
  converted.selection = std::move(document.selection);
  // Assigned last, because the branches above still ask the old document for its model.
  document = std::move(converted);
}

namespace {

// The system's one rule between the 16-bit colour range and 8 bits, in single precision as the
// plug-ins take it.
uint8_t EightBitOf(uint16_t component) {
  // 32768 comes out as 255, and larger components are capped there instead of wrapping in the
  // cast.
  return uint8_t(std::min(int32_t(float(component) / 128.50197f + 0.5f), int32_t(kMaxSample8)));
}


// Rounded and clamped before the cast, which would otherwise wrap a value below 0 or above 255.
uint8_t ByteOf(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

std::array<uint8_t, 4> LabOf(uint8_t red, uint8_t green, uint8_t blue) {
  const double r = LinearOf(red / 255.0), g = LinearOf(green / 255.0), b = LinearOf(blue / 255.0);
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / kWhiteX;
  // Needs no division by the white, as this row already adds up to 1.
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / kWhiteZ;
  const double fx = LabCurve(x), fy = LabCurve(y), fz = LabCurve(z);
  const double lightness = 116.0 * fy - 16.0;
  return {ByteOf(lightness * 255.0 / 100.0), ByteOf(500.0 * (fx - fy) + kLabNeutral8),
          ByteOf(200.0 * (fy - fz) + kLabNeutral8), 0};
}

} // namespace

std::array<uint8_t, 4> FilterColorOf(const RGBColor& colour, int16_t imageMode) {
  const uint8_t r = EightBitOf(colour.red), g = EightBitOf(colour.green), b = EightBitOf(colour.blue);
  // An unsupported mode is treated as RGB, so ColorModelOfMode is asked about supported modes
  // only.
  switch (IsSupportedImageMode(imageMode) ? ColorModelOfMode(imageMode) : ColorModel::RGB) {
  case ColorModel::Grey:
  // The weights add up to 1000, so white stays 255; the division truncates, and pure red gives
  // 76245 / 1000 = 76.
  case ColorModel::Duotone: return {uint8_t((299 * r + 587 * g + 114 * b) / 1000), 0, 0, 0};
  case ColorModel::CMYK: return {r, g, b, uint8_t(kMaxSample8)};
  case ColorModel::Lab: return LabOf(r, g, b);
  case ColorModel::RGB:
  case ColorModel::Multichannel: break;
  }
  return {r, g, b, 0};
}

} // namespace qlhost
