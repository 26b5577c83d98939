/*
 * Builds, checks and compares planar image documents. One table ties each colour model to its
 * 8-bit and 16-bit mode numbers, and the lookups of model, depth and name go through it. The
 * factories make a checked empty document and then add planes of its size; callers may add
 * transparency, alpha channels and a selection afterwards. The consistency check restates what the
 * factories set up, for documents changed later. Comparison returns text, where an empty string
 * means equal, and stops at the first difference.
 */
#include "Host/Document.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace qlhost {
namespace {

struct ModeRow {
  int16_t mode8;
  int16_t mode16;
  ColorModel model;
  const char* name;
};

// A mode number may stand in one row only, as the first match wins. A new model needs a row here
// and a case in CompositeChannelsOf.
constexpr ModeRow kModes[] = {
    {plugInModeGrayScale, plugInModeGray16, ColorModel::Grey, "grey"},
    {plugInModeRGBColor, plugInModeRGB48, ColorModel::RGB, "RGB"},
    {plugInModeCMYKColor, plugInModeCMYK64, ColorModel::CMYK, "CMYK"},
    {plugInModeMultichannel, plugInModeDeepMultichannel, ColorModel::Multichannel, "multichannel"},
    {plugInModeDuotone, plugInModeDuotone16, ColorModel::Duotone, "duotone"},
    {plugInModeLabColor, plugInModeLab48, ColorModel::Lab, "Lab"},
};

// Answers null for an unknown mode, for callers that only ask; RequireMode throws instead.
const ModeRow* FindMode(int16_t imageMode) {
  for (const ModeRow& row : kModes)
    if (row.mode8 == imageMode || row.mode16 == imageMode) return &row;
  return nullptr;
}

const ModeRow& ModeRowOf(ColorModel model) {
  for (const ModeRow& row : kModes)
    if (row.model == model) return row;
  throw std::invalid_argument("unknown colour model");
}

const ModeRow& RequireMode(int16_t imageMode) {
  const ModeRow* row = FindMode(imageMode);
  if (!row) throw std::invalid_argument("unsupported image mode " + std::to_string(imageMode));
  return *row;
}

struct ChannelName {
  const char* name;
  int16_t type;
};

// The order here is the order of Document::channels, and the number of entries is what
// CheckConsistent demands. Multichannel has none because its channels are kept as alpha channels.
std::vector<ChannelName> CompositeChannelsOf(ColorModel model) {
  switch (model) {
  case ColorModel::Grey: return {{"Gray", ctBlack}};
  case ColorModel::Duotone: return {{"Duotone", ctDuotone}};
  case ColorModel::RGB: return {{"Red", ctRed}, {"Green", ctGreen}, {"Blue", ctBlue}};
  case ColorModel::CMYK:
    return {{"Cyan", ctCyan}, {"Magenta", ctMagenta}, {"Yellow", ctYellow}, {"Black", ctBlack}};
  case ColorModel::Lab: return {{"Lightness", ctL}, {"a", ctA}, {"b", ctB}};
  case ColorModel::Multichannel: return {};
  }
  // Reached only by a value outside the enumeration, which counts as having no channels.
  return {};
}

void RequireSize(int32_t width, int32_t height) {
  if (width < 1 || height < 1)
    throw std::invalid_argument("document size must be at least 1 x 1, not " + std::to_string(width) +
                                " x " + std::to_string(height));
}

// Throws for a bad size or an unsupported mode before anything is allocated. No planes are made
// yet, so the caller must add the colour channels the mode needs.
Document EmptyDocument(int16_t imageMode, int32_t width, int32_t height) {
  RequireSize(width, height);
  Document doc;
  doc.width = width;
  doc.height = height;
  doc.depth = DepthOfMode(imageMode);
  doc.imageMode = imageMode;
  return doc;
}

// For messages, such as "RGB 8-bit 640 x 480".
std::string Shape(const Document& d) {
  return std::string(ColorModelName(d.Model())) + " " + std::to_string(d.depth) + "-bit " +
         std::to_string(d.width) + " x " + std::to_string(d.height);
}

// Shapes must agree before the loop, since b is read at a's coordinates. A difference equal to the
// tolerance passes: with tolerance 1, 100 matches 101 but not 102. The scan goes row by row, so
// the topmost difference is the one reported.
std::string ComparePlanes(const std::string& what, const Plane& a, const Plane& b, uint16_t tolerance) {
  if (a.width != b.width || a.height != b.height || a.bytesPerSample != b.bytesPerSample)
    return what + ": plane shapes differ";
  for (int32_t y = 0; y < a.height; ++y)
    for (int32_t x = 0; x < a.width; ++x) {
      const int va = a.Get(x, y), vb = b.Get(x, y);
      if (std::abs(va - vb) > tolerance)
        return what + " at (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(va) +
               " vs " + std::to_string(vb);
    }
  return {};
}

// Name, type and target must match exactly; the tolerance applies to samples only.
std::string CompareChannels(const std::string& what, const Channel& a, const Channel& b, uint16_t tolerance) {
  if (a.name != b.name || a.channelType != b.channelType || a.target != b.target)
    return what + ": name, type or target differ (\"" + a.name + "\" vs \"" + b.name + "\")";
  return ComparePlanes(what + " \"" + a.name + "\"", a.plane, b.plane, tolerance);
}

std::string CompareChannelLists(const std::string& what, const std::vector<Channel>& a,
                                const std::vector<Channel>& b, uint16_t tolerance) {
  if (a.size() != b.size())
    return what + " counts differ: " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
  // The index counts from 0 and the name is added further down, giving text such as: channel 0
  // "Red" at (3, 0): 10 vs 20.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::string d = CompareChannels(what + " " + std::to_string(i), a[i], b[i], tolerance); !d.empty())
      return d;
  return {};
}

// compare runs only when both sides hold a value; two empty sides are equal.
template <typename T, typename Compare>
std::string CompareOptional(const std::string& what, const std::optional<T>& a, const std::optional<T>& b,
                            Compare compare) {
  if (a.has_value() != b.has_value())
    return what + (a ? " only in the first document" : " only in the second document");
  return a ? compare(*a, *b) : std::string();
}

// The depth is passed apart from the document because a selection has 8 bits even in a 16-bit
// document. The byte count is checked too, as it can drift from the stated width and height when
// the fields are changed directly.
void CheckPlane(const Plane& plane, const Document& doc, int32_t depth, const std::string& what) {
  if (plane.width != doc.width || plane.height != doc.height || plane.Depth() != depth ||
      plane.bytes.size() != plane.RowBytes() * size_t(plane.height))
    throw std::logic_error(what + ": plane does not match the " + Shape(doc) + " document");
}

// One body serves the const and the mutable AllChannels. Colour channels come first, then
// transparency, then alpha channels; the selection is not a channel and is left out. The pointers
// go into the document, so they become invalid when its channel lists grow or shrink.
template <typename ChannelT, typename DocumentT>
std::vector<ChannelT*> ChannelsOf(DocumentT& doc) {
  std::vector<ChannelT*> all;
  for (ChannelT& c : doc.channels) all.push_back(&c);
  if (doc.transparency) all.push_back(&*doc.transparency);
  for (ChannelT& c : doc.alphaChannels) all.push_back(&c);
  return all;
}

} // namespace

bool IsSupportedImageMode(int16_t imageMode) { return FindMode(imageMode) != nullptr; }

ColorModel ColorModelOfMode(int16_t imageMode) { return RequireMode(imageMode).model; }

// Throws for an unsupported mode, so a result is always 8 or 16.
int32_t DepthOfMode(int16_t imageMode) { return RequireMode(imageMode).mode16 == imageMode ? 16 : 8; }

// The inverse of ColorModelOfMode and DepthOfMode together: RGB with 16 gives plugInModeRGB48.
int16_t ImageModeOf(ColorModel model, int32_t depth) {
  if (depth != 8 && depth != 16) throw std::invalid_argument("depth must be 8 or 16, not " + std::to_string(depth));
  const ModeRow& row = ModeRowOf(model);
  return depth == 16 ? row.mode16 : row.mode8;
}

int32_t CompositeChannelCount(ColorModel model) { return int32_t(CompositeChannelsOf(model).size()); }

const char* ColorModelName(ColorModel model) { return ModeRowOf(model).name; }

// ---------------------------------------------------------------------------------------------

Plane::Plane(int32_t width, int32_t height, int32_t depth, uint16_t fill)
    : width(width), height(height), bytesPerSample(depth == 16 ? 2 : 1),
      bytes(size_t(width) * size_t(height) * size_t(bytesPerSample)) {
  // The byte count above uses the member bytesPerSample, which therefore has to be declared before
  // bytes. Any depth other than 16 is taken as one byte per sample.
  if (fill != 0) Fill(fill); // the bytes start at 0
}

// In an 8-bit plane only the low byte of the value is kept, so 0x1FF fills with 0xFF.
void Plane::Fill(uint16_t value) {
  if (bytesPerSample == 1) {
    std::fill(bytes.begin(), bytes.end(), uint8_t(value));
    return;
  }
  // Samples are stored in the machine's own byte order; copying the bytes avoids treating the byte
  // buffer as an array of uint16_t.
  for (size_t at = 0; at < bytes.size(); at += sizeof value) std::memcpy(&bytes[at], &value, sizeof value);
}

// The function is called once per pixel, left to right and top to bottom, so one that keeps state
// gives repeatable results.
void Plane::Generate(const std::function<uint16_t(int32_t x, int32_t y)>& sample) {
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) Set(x, y, sample(x, y));
}

// ---------------------------------------------------------------------------------------------

Channel& Document::AddTransparency(uint16_t fill) {
  // Replaces any transparency already there, which ends the use of pointers to its samples.
  transparency = Channel{"Transparency", ctTransparency, true, Plane(width, height, depth, fill)};
  return *transparency;
}

// An empty name is numbered from the current count: the first becomes "Alpha 1". The returned
// reference holds only until the next channel is added, as the vector may move its elements.
Channel& Document::AddAlphaChannel(uint16_t fill, std::string name) {
  if (name.empty()) name = "Alpha " + std::to_string(alphaChannels.size() + 1);
  alphaChannels.push_back(Channel{std::move(name), ctUnspecified, true, Plane(width, height, depth, fill)});
  return alphaChannels.back();
}

// Always 8 bits deep, whatever the document's depth; a selection already present is replaced.
Plane& Document::AddSelection(uint8_t fill) {
  selection = Plane(width, height, 8, fill);
  return *selection;
}

std::vector<const Channel*> Document::AllChannels() const { return ChannelsOf<const Channel>(*this); }

std::vector<Channel*> Document::AllChannels() { return ChannelsOf<Channel>(*this); }

// Size and mode come first because the later messages describe the document by them. An
// unsupported mode leaves DepthOfMode as std::invalid_argument, which is itself a
// std::logic_error, so one handler catches every failure found here.
void Document::CheckConsistent() const {
  if (width < 1 || height < 1 || DepthOfMode(imageMode) != depth)
    throw std::logic_error("document size, depth or mode is invalid (" + std::to_string(width) + " x " +
                           std::to_string(height) + ", depth " + std::to_string(depth) + ", mode " +
                           std::to_string(imageMode) + ")");
  if (int32_t(channels.size()) != CompositeChannelCount(Model()))
    throw std::logic_error("a " + Shape(*this) + " document needs " + std::to_string(CompositeChannelCount(Model())) +
                           " colour channels, not " + std::to_string(channels.size()));
  for (const Channel* c : AllChannels()) CheckPlane(c->plane, *this, depth, "channel \"" + c->name + "\"");
  if (selection) CheckPlane(*selection, *this, 8, "selection");
}

// ---------------------------------------------------------------------------------------------

Document MakeDocument(int16_t imageMode, int32_t width, int32_t height, uint16_t fill) {
  // For plugInModeRGBColor this gives Red, Green and Blue planes, each filled with the same value,
  // and no transparency. Multichannel is refused because the mode alone does not say how many
  // channels to make.
  Document doc = EmptyDocument(imageMode, width, height);
  if (doc.Model() == ColorModel::Multichannel)
    throw std::invalid_argument("a multichannel document is made with MakeMultichannelDocument");
  for (const ChannelName& c : CompositeChannelsOf(doc.Model()))
    doc.channels.push_back(Channel{c.name, c.type, true, Plane(width, height, doc.depth, fill)});
  return doc;
}

// The channels go into alphaChannels, named "Channel 1", "Channel 2" and so on, while
// Document::channels stays empty as CheckConsistent expects for this model.
Document MakeMultichannelDocument(int32_t depth, int32_t width, int32_t height, int32_t channelCount, uint16_t fill) {
  if (channelCount < 1) throw std::invalid_argument("a multichannel document needs at least one channel");
  Document doc = EmptyDocument(ImageModeOf(ColorModel::Multichannel, depth), width, height);
  for (int32_t i = 0; i < channelCount; ++i) doc.AddAlphaChannel(fill, "Channel " + std::to_string(i + 1));
  return doc;
}

// Compares the header first, then colour channels, transparency, alpha channels and selection. The
// tolerance counts raw sample steps, so the same number applies to an 8-bit selection and to
// 16-bit channels.
std::string FirstDifference(const Document& a, const Document& b, uint16_t tolerance) {
  if (a.width != b.width || a.height != b.height || a.depth != b.depth || a.imageMode != b.imageMode)
    return "documents differ in size, depth or mode: mode " + std::to_string(a.imageMode) + " " +
           std::to_string(a.depth) + "-bit " + std::to_string(a.width) + " x " + std::to_string(a.height) +
           " vs mode " + std::to_string(b.imageMode) + " " + std::to_string(b.depth) + "-bit " +
           std::to_string(b.width) + " x " + std::to_string(b.height);
  if (std::string d = CompareChannelLists("channel", a.channels, b.channels, tolerance); !d.empty()) return d;
  if (std::string d = CompareOptional("transparency", a.transparency, b.transparency,
                                      [&](const Channel& x, const Channel& y) {
                                        return CompareChannels("transparency", x, y, tolerance);
                                      });
      !d.empty())
    return d;
  if (std::string d = CompareChannelLists("alpha channel", a.alphaChannels, b.alphaChannels, tolerance); !d.empty())
    return d;
  return CompareOptional("selection", a.selection, b.selection,
                         [&](const Plane& x, const Plane& y) { return ComparePlanes("selection", x, y, tolerance); });
}

// The start is rounded up and the end down to 2 MiB, so the advice never reaches memory outside
// the block. Example: a block of 5 MiB starting at 3 MiB is advised from 4 to 8 MiB. A block that
// holds no whole aligned 2 MiB page is left alone.
void AdviseLargePages(void* block, size_t bytes) {
  constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
  const uintptr_t start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1), last = (start + bytes) & ~(kLargePage - 1);
  // Refused where the system has no such pages; the block works all the same.
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace qlhost
