/*
 * Converts samples between the interleaved rows of image files and the document's separate planes,
 * in both directions. Each channel has a coding, and a lookup table built beforehand for each
 * coding in use turns a sample into its other form. Readers construct a RowUnpacker and feed it
 * rows, directly or through UnpackRows; writers construct a RowPacker and take rows from Pack or
 * PackInto. Channel and coding lists are matched by index, so both must keep the same order.
 * ForEachRowBand spreads rows over the shared worker pool, and UnpremultiplyColour runs last, once
 * colour and alpha are both decoded.
 */
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "Host/ImageFileInternal.h"
#include "Host/WorkerPool.h"
#include "Platform/MP/MP.h"

namespace qlhost::imagefile {
namespace {

// Rounded to nearest: 0 -> 0, 65535 -> 32768, and ToFile16(ToHost16(h)) == h for every h.
uint16_t ToHost16(uint32_t v) { return uint16_t((v * 65536u + 65535u) / 131070u); }
// The largest valid input, 32768, gives 4294934528 before the division, just inside 32 bits; 32769
// would wrap, so callers clamp first.
uint16_t ToFile16(uint32_t h) { return uint16_t((h * 131070u + 32768u) / 65536u); }

// The file's signed a/b (a* x 256) against the host's 16384 + a* x 128. Halves round up, so the
// host's 32768 (file 32767 after clamping) and 0 (file -32768) come back exactly.
uint16_t SignedABToHost16(uint16_t v) { return uint16_t(kLabNeutral16 + ((int32_t(int16_t(v)) + 1) >> 1)); }
uint16_t HostToSignedAB16(uint16_t h) {
  // Only the top end needs the clamp: 32768 doubles to +32768, one more than int16_t holds, while
  // 0 gives exactly -32768.
  return uint16_t(int16_t(std::min<int32_t>(32767, (int32_t(h) - kLabNeutral16) * 2)));
}

// A row pointer is only byte-aligned, so a 16-bit sample is copied out instead of being read
// through a cast pointer.
template <typename Sample> Sample Load(const uint8_t* p) {
  Sample v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename Sample> void Store(uint8_t* p, Sample v) { std::memcpy(p, &v, sizeof v); }

// `count` samples through `table`, read `inStep` bytes apart and written `outStep` bytes apart.
template <typename In, typename Out>
void ConvertSamples(const uint8_t* in, size_t inStep, uint8_t* out, size_t outStep, int32_t count,
                    const SampleTable& table) {
  // The table needs an entry for every value of In, 256 or 65536, because the lookup has no bounds
  // check.
  const uint16_t* to = table.data();
  for (size_t i = 0; i < size_t(count); ++i) Store(out + i * outStep, Out(to[Load<In>(in + i * inStep)]));
}

// The depths that meet: equal ones, and a 16-bit document written to an 8-bit file.
void ConvertRow(int32_t inDepth, int32_t outDepth, const uint8_t* in, size_t inStep, uint8_t* out, size_t outStep,
                int32_t count, const SampleTable& table) {
  // An 8-bit input implies an 8-bit output; outDepth is looked at only for 16-bit input.
  if (inDepth == 8)
    ConvertSamples<uint8_t, uint8_t>(in, inStep, out, outStep, count, table);
  else if (outDepth == 8)
    ConvertSamples<uint16_t, uint8_t>(in, inStep, out, outStep, count, table);
  else
    ConvertSamples<uint16_t, uint16_t>(in, inStep, out, outStep, count, table);
}

// Whole pixels of three or four one-byte samples split into their planes, or joined from them, in
// one pass over the row: the common RGB and RGBA rows, about twice as fast as a pass per channel.
template <size_t N> void SplitPixels(const uint8_t* __restrict in, uint8_t* const* planes, int32_t count) {
  uint8_t* __restrict a = planes[0];
  uint8_t* __restrict b = planes[1];
  uint8_t* __restrict c = planes[2];
  // With N == 3 this is planes[2] again, which keeps the index valid; nothing is then accessed
  // through d, so the __restrict promise holds.
  uint8_t* __restrict d = planes[N - 1];
  for (size_t i = 0; i < size_t(count); ++i) {
    a[i] = in[i * N];
    b[i] = in[i * N + 1];
    c[i] = in[i * N + 2];
    if constexpr (N == 4) d[i] = in[i * N + 3];
  }
}

template <size_t N> void JoinPixels(const uint8_t* const* planes, uint8_t* __restrict out, int32_t count) {
  const uint8_t* __restrict a = planes[0];
  const uint8_t* __restrict b = planes[1];
  const uint8_t* __restrict c = planes[2];
  const uint8_t* __restrict d = planes[N - 1];
  for (size_t i = 0; i < size_t(count); ++i) {
    out[i * N] = a[i];
    out[i * N + 1] = b[i];
    out[i * N + 2] = c[i];
    if constexpr (N == 4) out[i * N + 3] = d[i];
  }
}

// True when rows of `channels` at 8 bits, file and host alike, can be split and joined whole.
bool TakesWholePixels(size_t channels, int32_t hostDepth, int32_t fileDepth, const SampleTables& tables) {
  // At 8 bits a plain table maps every value to itself, so the bytes can be moved without a
  // lookup. Any other coding has to go through ConvertRow.
  return hostDepth == 8 && fileDepth == 8 && (channels == 3 || channels == 4) && tables.AllPlain();
}

// One entry for every value a `depth`-bit sample can hold.
template <typename Convert> SampleTable TableOf(int32_t depth, Convert convert) {
  SampleTable table(size_t(1) << depth);
  // The counter is wider than a sample: a uint16_t would wrap to 0 after 65535 and the loop would
  // never end at 16 bits.
  for (size_t v = 0; v < table.size(); ++v) table[v] = convert(uint16_t(v));
  return table;
}

// The sample that premultiplication leaves unchanged: black, no ink, neutral a/b.
uint16_t PremultiplyZero(SampleCoding coding, uint16_t maxSample, int32_t depth) {
  switch (coding) {
  case SampleCoding::Plain: return 0;
  // The host stores ink inverted (see FileToHost), so no ink is the largest sample.
  case SampleCoding::InkAmount: return maxSample;
  case SampleCoding::SignedAB: return depth == 16 ? kLabNeutral16 : kLabNeutral8;
  }
  return 0;
}

// Divides the distance from `zero` by alpha as a fraction of maxSample. At 8 bits with zero 0,
// value 64 under alpha 128 gives (32640 + 128) / 256 = 128; an ink of 191 with zero 255 has offset
// -64 and gives 255 - 128 = 127.
uint16_t Unpremultiplied(int32_t value, int32_t alpha, int32_t zero, int32_t maxSample) {
  // Nothing of the colour survives under zero alpha, and the division below would fail.
  if (alpha == 0) return uint16_t(zero);
  // 64 bits are needed: 2 * 32768 * 32768 is already one more than int32_t holds.
  const int64_t offset = int64_t(value) - zero;
  const int64_t scaled = (2 * offset * maxSample + (offset < 0 ? -alpha : alpha)) / (2 * alpha); // rounded, away from 0
  // A colour further from zero than its alpha allows, such as 200 under alpha 100, would scale to
  // 510 and is held at 255.
  return uint16_t(std::clamp<int64_t>(zero + scaled, 0, maxSample));
}

} // namespace

// Lists the channels in the order of a file pixel's samples. A multichannel document keeps its
// colours in alphaChannels, so these go first and the transparency follows them. The pointers lead
// into the document, which must outlive them.
template <typename ChannelT, typename DocumentT> std::vector<ChannelT*> FileChannels(DocumentT& doc) {
  if (doc.Model() != ColorModel::Multichannel) return doc.AllChannels();
  std::vector<ChannelT*> channels;
  for (ChannelT& c : doc.alphaChannels) channels.push_back(&c);
  if (doc.transparency) channels.push_back(&*doc.transparency);
  return channels;
}

std::vector<const Channel*> FileChannelsOf(const Document& doc) { return FileChannels<const Channel>(doc); }

std::vector<Channel*> FileChannelsOf(Document& doc) { return FileChannels<Channel>(doc); }

// Chooses inks where a grey TIFF would not read back as multichannel: ReadModel takes a single
// grey sample, or grey with an alpha, for a Grey image. Two or more channels without transparency
// can stay grey with extra samples.
bool MultichannelAsInks(const Document& doc) {
  return doc.Model() == ColorModel::Multichannel && (doc.transparency || doc.alphaChannels.size() < 2);
}

// Counts the leading entries of FileChannelsOf that carry colour; whatever follows them is
// transparency or alpha.
size_t FileColourChannels(const Document& doc) {
  return doc.Model() == ColorModel::Multichannel ? doc.alphaChannels.size() : doc.channels.size();
}

std::vector<SampleCoding> FileCodingsOf(const Document& doc) {
  // Colour channels come first in file order; transparency and alpha channels are plain.
  std::vector<SampleCoding> codings(FileChannelsOf(doc).size(), SampleCoding::Plain);
  for (size_t i = 0; i < FileColourChannels(doc); ++i) {
    if (doc.Model() == ColorModel::CMYK || MultichannelAsInks(doc)) codings[i] = SampleCoding::InkAmount;
    // Lightness, at index 0, stays plain; only a and b are signed in the file.
    if (doc.Model() == ColorModel::Lab && i > 0) codings[i] = SampleCoding::SignedAB;
  }
  return codings;
}

uint16_t FileToHost(uint16_t v, int32_t depth, SampleCoding coding) {
  const bool deep = depth == 16;
  switch (coding) {
  case SampleCoding::Plain: return deep ? ToHost16(v) : v;
  case SampleCoding::InkAmount: return deep ? uint16_t(kMaxSample16 - ToHost16(v)) : uint16_t(kMaxSample8 - v);
  // Flipping the top bit moves signed bytes to an offset of 128: -128 (0x80) becomes 0, 0 becomes
  // 128 and 127 becomes 255. HostToFile undoes it with the same flip.
  case SampleCoding::SignedAB: return deep ? SignedABToHost16(v) : uint16_t(v ^ 0x80);
  }
  return v;
}

// Inverse of FileToHost when the depths are equal. The clamp also keeps the ink subtractions from
// wrapping below zero and ToFile16 within 32 bits.
uint16_t HostToFile(uint16_t h, int32_t hostDepth, int32_t fileDepth, SampleCoding coding) {
  h = std::min(h, MaxSampleValue(hostDepth)); // a plug-in may have left a sample out of range
  // Scales 0..32768 to 0..255, rounded: 16384 gives 128 and 32768 gives 255. This path returns
  // before the coding is looked at.
  if (hostDepth == 16 && fileDepth == 8) return uint16_t((uint32_t(h) * 255u + 16384u) / 32768u);
  const bool deep = hostDepth == 16;
  switch (coding) {
  case SampleCoding::Plain: return deep ? ToFile16(h) : h;
  case SampleCoding::InkAmount: return deep ? ToFile16(kMaxSample16 - h) : uint16_t(kMaxSample8 - h);
  case SampleCoding::SignedAB: return deep ? HostToSignedAB16(h) : uint16_t(h ^ 0x80);
  }
  return h;
}

template <typename Convert>
SampleTables::SampleTables(const Document& doc, int32_t depth, Convert convert, std::vector<SampleCoding> codings)
    : codings_(codings.empty() ? FileCodingsOf(doc) : std::move(codings)) {
  // Tables are pushed in this fixed order, with an empty one for an unused coding, so a coding's
  // position never depends on the document. Skipping unused codings saves up to 65536 conversions
  // each.
  for (SampleCoding coding : {SampleCoding::Plain, SampleCoding::InkAmount, SampleCoding::SignedAB}) {
    const bool used = std::find(codings_.begin(), codings_.end(), coding) != codings_.end();
    byCoding_.push_back(used ? TableOf(depth, [&](uint16_t v) { return convert(v, coding); }) : SampleTable());
  }
}

bool SampleTables::AllPlain() const {
  return std::all_of(codings_.begin(), codings_.end(), [](SampleCoding c) { return c == SampleCoding::Plain; });
}

// Empty lists select the document's own file order and codings; a caller passing its own must keep
// the two parallel. The initialisers build on each other: the conversion reads depth_, and
// wholePixels_ needs channels_, depth_ and tables_ ready.
RowUnpacker::RowUnpacker(Document& doc, std::vector<SampleCoding> codings, std::vector<Channel*> channels)
    : channels_(channels.empty() ? FileChannelsOf(doc) : std::move(channels)), depth_(doc.depth),
      tables_(
          doc, depth_, [this](uint16_t v, SampleCoding coding) { return FileToHost(v, depth_, coding); },
          std::move(codings)),
      wholePixels_(TakesWholePixels(channels_.size(), depth_, depth_, tables_)) {}

void RowUnpacker::Unpack(const uint8_t* src, int32_t x0, int32_t y, int32_t count) const {
  if (wholePixels_) {
    uint8_t* planes[4] = {};
    // This path runs at 8 bits only, so x0 counts bytes as well as pixels.
    for (size_t i = 0; i < channels_.size(); ++i) planes[i] = channels_[i]->plane.Row(y) + x0;
    if (channels_.size() == 3)
      SplitPixels<3>(src, planes, count);
    else
      SplitPixels<4>(src, planes, count);
    return;
  }
  // Each channel starts at its own sample of the first pixel and steps over whole pixels: in
  // 16-bit RGB, channel 1 starts at byte 2 and advances 6 bytes.
  for (size_t i = 0; i < channels_.size(); ++i)
    UnpackChannel(i, src + i * size_t(depth_ / 8), channels_.size(), x0, y, count);
}

// `step` counts samples, not bytes: the channel count for interleaved rows, 1 when the file stores
// each plane separately.
void RowUnpacker::UnpackChannel(size_t index, const uint8_t* src, size_t step, int32_t x0, int32_t y,
                                int32_t count) const {
  Plane& plane = channels_[index]->plane;
  const size_t sampleBytes = size_t(depth_ / 8);
  ConvertRow(depth_, depth_, src, step * sampleBytes, plane.Row(y) + size_t(x0) * sampleBytes, sampleBytes, count,
             tables_[index]);
}

// Without an explicit batchRows, a batch is as many rows as fit in kPackBatchBytes, at least one
// and at most the height. That divides by rowBytes_, so the width and channel count must not be
// zero. A caller using only PackInto can pass 1 to keep the internal buffer small.
RowPacker::RowPacker(const Document& doc, int32_t fileDepth, int32_t batchRows)
    : channels_(FileChannelsOf(doc)), fileDepth_(fileDepth),
      tables_(doc, doc.depth,
              [&](uint16_t h, SampleCoding coding) { return HostToFile(h, doc.depth, fileDepth, coding); }),
      wholePixels_(TakesWholePixels(channels_.size(), doc.depth, fileDepth, tables_)),
      rowBytes_(size_t(doc.width) * channels_.size() * size_t(fileDepth / 8)),
      batchRows_(batchRows > 0 ? batchRows
                               : int32_t(std::clamp<size_t>(kPackBatchBytes / rowBytes_, 1, size_t(doc.height)))),
      rows_(rowBytes_ * size_t(batchRows_)) {}

// `count` may not exceed batchRows_, the size of the buffer. The returned rows are overwritten by
// the next call, so they must be used before it.
uint8_t* RowPacker::Pack(int32_t y, int32_t count) {
  ForEachRowBand(count, rowBytes_, [&](int32_t first, int32_t last) {
    for (int32_t r = first; r < last; ++r) PackInto(y + r, rows_.data() + size_t(r) * rowBytes_);
  });
  return rows_.data();
}

// Changes nothing but `row`, so several threads may pack different rows at once, as Pack's bands
// do.
void RowPacker::PackInto(int32_t y, uint8_t* row) const {
  if (wholePixels_) {
    const uint8_t* planes[4] = {};
    for (size_t i = 0; i < channels_.size(); ++i) planes[i] = channels_[i]->plane.Row(y);
    if (channels_.size() == 3)
      JoinPixels<3>(planes, row, channels_.front()->plane.width);
    else
      JoinPixels<4>(planes, row, channels_.front()->plane.width);
    return;
  }
  const size_t sampleBytes = size_t(fileDepth_ / 8);
  const size_t stride = channels_.size() * sampleBytes;
  for (size_t i = 0; i < channels_.size(); ++i) {
    const Plane& plane = channels_[i]->plane;
    // Reading steps by the plane's own sample size and writing by a whole file pixel, which is how
    // a 16-bit plane can fill an 8-bit row.
    ConvertRow(plane.Depth(), fileDepth_, plane.Row(y), size_t(plane.bytesPerSample), row + i * sampleBytes, stride,
               plane.width, tables_[i]);
  }
}

namespace {
// Zero means no limit of its own: ForEachRowBand then uses the processor count.
thread_local size_t tRowBandLimit = 0;
} // namespace

// Affects only calls made from this thread, and lasts until set again; 0 lifts the limit.
void SetRowBandLimitForThisThread(size_t bands) { tRowBandLimit = bands; }

// Splits `count` rows, at least 1, into contiguous bands that may run at the same time, so `rows`
// must not share writable state between bands. `alongside`, when given, runs as one more task.
void ForEachRowBand(int32_t count, size_t rowBytes, const std::function<void(int32_t first, int32_t last)>& rows,
                    const std::function<void()>& alongside) {
  constexpr size_t kMinBandBytes = size_t(128) << 10; // waking a pool thread costs about as much as converting 10 KiB
  WorkerPool& pool = WorkerPool::Shared();
  const size_t side = alongside ? 1 : 0;
  // One band per full 128 KiB: 1000 rows of 3000 bytes make 22, before the cap below.
  const size_t workBands = size_t(count) * std::max<size_t>(rowBytes, 1) / kMinBandBytes;
  const size_t processors = tRowBandLimit ? tRowBandLimit : MPProcessors();
  // The calling thread works too, hence the + 1; a side task occupies one thread, which is taken
  // off again. No band is left without a row.
  const size_t most = std::min<size_t>({std::max<size_t>(pool.Threads() + 1 - side, 1), processors, size_t(count)});
  const auto bands = int32_t(std::clamp<size_t>(workBands, 1, most));
  // Each band ends where the next starts, so no row is missed or done twice: 10 rows in 3 bands
  // start at 0, 3 and 6. The product is taken in 64 bits to avoid overflow.
  const auto bandStart = [&](int32_t band) { return int32_t(int64_t(count) * band / bands); };
  // The side task is the first taken, so the calling thread runs it.
  pool.Run(size_t(bands) + side, [&](size_t task) {
    if (task < side) return alongside();
    const auto band = int32_t(task - side);
    rows(bandStart(band), bandStart(band + 1));
  });
}

void UnpackRows(const RowUnpacker& unpacker, const uint8_t* src, size_t rowBytes, int32_t y0, int32_t count,
                int32_t width) {
  ForEachRowBand(count, rowBytes, [&](int32_t first, int32_t last) {
    for (int32_t r = first; r < last; ++r) unpacker.Unpack(src + size_t(r) * rowBytes, 0, y0 + r, width);
  });
}

// Needs every sample of both colour and alpha in place, and must run once only, since a second
// pass would divide by alpha again. Fully opaque pixels come out unchanged.
void UnpremultiplyColour(Document& doc, const std::vector<Channel*>& channels, const std::vector<SampleCoding>& codings,
                         size_t colourChannels) {
  if (!doc.transparency) return;
  const int32_t maxSample = doc.MaxSample();
  const Plane& alpha = doc.transparency->plane;
  // Stops at the shortest of the three counts, so a short list leaves the remaining channels as
  // they are.
  for (size_t c = 0; c < colourChannels && c < channels.size() && c < codings.size(); ++c) {
    Plane& plane = channels[c]->plane;
    const int32_t zero = PremultiplyZero(codings[c], doc.MaxSample(), doc.depth);
    for (int32_t y = 0; y < plane.height; ++y)
      for (int32_t x = 0; x < plane.width; ++x)
        plane.Set(x, y, Unpremultiplied(plane.Get(x, y), alpha.Get(x, y), zero, maxSample));
  }
}

} // namespace qlhost::imagefile
