#include <algorithm>
#include <cstring>

#include "Host/ImageFileInternal.h"

namespace qlhost::imagefile {
namespace {

// Rounded to nearest: 0 -> 0, 65535 -> 32768, and ToFile16(ToHost16(h)) == h for every h.
uint16_t ToHost16(uint32_t v) { return uint16_t((v * 65536u + 65535u) / 131070u); }
uint16_t ToFile16(uint32_t h) { return uint16_t((h * 131070u + 32768u) / 65536u); }

// The file's signed a/b (a* x 256) against the host's 16384 + a* x 128. Halves round up, so the
// host's 32768 (file 32767 after clamping) and 0 (file -32768) come back exactly.
uint16_t SignedABToHost16(uint16_t v) { return uint16_t(kLabNeutral16 + ((int32_t(int16_t(v)) + 1) >> 1)); }
uint16_t HostToSignedAB16(uint16_t h) {
  return uint16_t(int16_t(std::min<int32_t>(32767, (int32_t(h) - kLabNeutral16) * 2)));
}

uint16_t LoadSample(const uint8_t* p, int32_t depth) {
  if (depth == 8) return *p;
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void StoreSample(uint8_t* p, int32_t depth, uint16_t v) {
  if (depth == 8)
    *p = uint8_t(v);
  else
    std::memcpy(p, &v, sizeof v);
}

// The sample that premultiplication leaves unchanged: black, no ink, neutral a/b.
uint16_t PremultiplyZero(SampleCoding coding, uint16_t maxSample, int32_t depth) {
  switch (coding) {
  case SampleCoding::Plain: return 0;
  case SampleCoding::InkAmount: return maxSample;
  case SampleCoding::SignedAB: return depth == 16 ? kLabNeutral16 : kLabNeutral8;
  }
  return 0;
}

} // namespace

std::vector<SampleCoding> FileCodingsOf(const Document& doc) {
  // Composite channels come first in file order; transparency and alpha channels are plain.
  std::vector<SampleCoding> codings(doc.AllChannels().size(), SampleCoding::Plain);
  for (size_t i = 0; i < doc.channels.size(); ++i) {
    if (doc.Model() == ColorModel::CMYK) codings[i] = SampleCoding::InkAmount;
    if (doc.Model() == ColorModel::Lab && i > 0) codings[i] = SampleCoding::SignedAB;
  }
  return codings;
}

uint16_t FileToHost(uint16_t v, int32_t depth, SampleCoding coding) {
  const bool deep = depth == 16;
  switch (coding) {
  case SampleCoding::Plain: return deep ? ToHost16(v) : v;
  case SampleCoding::InkAmount: return deep ? uint16_t(kMaxSample16 - ToHost16(v)) : uint16_t(kMaxSample8 - v);
  case SampleCoding::SignedAB: return deep ? SignedABToHost16(v) : uint16_t(v ^ 0x80);
  }
  return v;
}

uint16_t HostToFile(uint16_t h, int32_t hostDepth, int32_t fileDepth, SampleCoding coding) {
  h = std::min(h, MaxSampleValue(hostDepth)); // a plug-in may have left a sample out of range
  if (hostDepth == 16 && fileDepth == 8) return uint16_t((uint32_t(h) * 255u + 16384u) / 32768u);
  const bool deep = hostDepth == 16;
  switch (coding) {
  case SampleCoding::Plain: return deep ? ToFile16(h) : h;
  case SampleCoding::InkAmount: return deep ? ToFile16(kMaxSample16 - h) : uint16_t(kMaxSample8 - h);
  case SampleCoding::SignedAB: return deep ? HostToSignedAB16(h) : uint16_t(h ^ 0x80);
  }
  return h;
}

RowUnpacker::RowUnpacker(Document& doc)
    : channels_(doc.AllChannels()), codings_(FileCodingsOf(doc)), depth_(doc.depth) {}

void RowUnpacker::Unpack(const uint8_t* src, int32_t x0, int32_t y, int32_t count) const {
  for (size_t i = 0; i < channels_.size(); ++i)
    UnpackChannel(i, src + i * size_t(depth_ / 8), channels_.size(), x0, y, count);
}

void RowUnpacker::UnpackChannel(size_t index, const uint8_t* src, size_t step, int32_t x0, int32_t y,
                                int32_t count) const {
  Plane& plane = channels_[index]->plane;
  const size_t stride = step * size_t(depth_ / 8);
  for (int32_t i = 0; i < count; ++i, src += stride)
    plane.Set(x0 + i, y, FileToHost(LoadSample(src, depth_), depth_, codings_[index]));
}

RowPacker::RowPacker(const Document& doc, int32_t fileDepth)
    : channels_(doc.AllChannels()), codings_(FileCodingsOf(doc)), fileDepth_(fileDepth),
      row_(size_t(doc.width) * channels_.size() * size_t(fileDepth / 8)) {}

uint8_t* RowPacker::Pack(int32_t y) {
  const size_t sampleBytes = size_t(fileDepth_ / 8);
  const size_t stride = channels_.size() * sampleBytes;
  for (size_t i = 0; i < channels_.size(); ++i) {
    const Plane& plane = channels_[i]->plane;
    uint8_t* p = row_.data() + i * sampleBytes;
    for (int32_t x = 0; x < plane.width; ++x, p += stride)
      StoreSample(p, fileDepth_, HostToFile(plane.Get(x, y), plane.Depth(), fileDepth_, codings_[i]));
  }
  return row_.data();
}

void UnpremultiplyColour(Document& doc) {
  if (!doc.transparency) return;
  const std::vector<SampleCoding> codings = FileCodingsOf(doc);
  const int32_t maxSample = doc.MaxSample();
  const Plane& alpha = doc.transparency->plane;
  for (size_t c = 0; c < doc.channels.size(); ++c) {
    Plane& plane = doc.channels[c].plane;
    const int32_t zero = PremultiplyZero(codings[c], doc.MaxSample(), doc.depth);
    plane.Generate([&](int32_t x, int32_t y) {
      const int32_t a = alpha.Get(x, y);
      if (a == 0) return uint16_t(zero);
      const int64_t offset = int64_t(plane.Get(x, y)) - zero;
      const int64_t scaled = (2 * offset * maxSample + (offset < 0 ? -a : a)) / (2 * a); // rounded, away from 0
      return uint16_t(std::clamp<int64_t>(zero + scaled, 0, maxSample));
    });
  }
}

} // namespace qlhost::imagefile
