// TIFF through libtiff. libtiff's messages are caught per file (never printed); a failing call
// is reported with the last message it left. A warning about a tag's count or an offset means
// libtiff set the tag aside and guessed, and the guess (strips at offset 0, rows that are not
// in the file) would be read as pixels: such a warning fails the read.
#include <fcntl.h>
#include <tiffio.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

#include "Host/FileAccess.h"
#include "Host/ImageFileInternal.h"
#include "Host/Interrupt.h"
#include "Host/WorkerPool.h"
#include "Platform/MP/MP.h"

namespace qlhost::imagefile {
namespace {

// No single libtiff allocation (a strip buffer, a tag array) may exceed this, whatever the
// file declares.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t(2) << 30;
// Above this raw size the classic format's 32-bit offsets could overflow: write BigTIFF.
constexpr int64_t kBigTiffThreshold = int64_t(0xF0000000);
// Strips of about this many bytes: few enough calls into the encoder, small enough buffers.
constexpr size_t kStripBytes = size_t(256) << 10;

struct TiffMessages {
  char last[512] = "";
  char damage[512] = ""; // the first warning that makes the file unusable
  int error = 0;         // errno with the last message: a failed write's reason
};

void Keep(char (&into)[512], const char* module, const char* format, va_list args) {
  char text[400];
  std::vsnprintf(text, sizeof text, format, args);
  std::snprintf(into, sizeof into, "%s: %s", module ? module : "TIFF", text);
}

int OnTiffError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  static_cast<TiffMessages*>(user)->error = errno;
  Keep(static_cast<TiffMessages*>(user)->last, module, format, args);
  return 1; // handled: libtiff prints nothing
}

bool MentionsCountOrOffset(const char* text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower.find("count") != std::string::npos || lower.find("offset") != std::string::npos;
}

int OnTiffWarning(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* messages = static_cast<TiffMessages*>(user);
  char text[512];
  Keep(text, module, format, args);
  if (!messages->damage[0] && MentionsCountOrOffset(text)) std::memcpy(messages->damage, text, sizeof text);
  return 1;
}

// A reader's own position in the file, read with pread: handles on one descriptor then decode
// side by side (a duplicated descriptor would share one offset among them).
struct PositionedSource {
  int fd = -1;
  uint64_t position = 0;
};

tmsize_t SourceRead(thandle_t handle, void* data, tmsize_t size) {
  auto* source = static_cast<PositionedSource*>(handle);
  tmsize_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(source->fd, static_cast<uint8_t*>(data) + done, size_t(size - done),
                              off_t(source->position + uint64_t(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && done == 0) return -1;
    if (n <= 0) break;
    done += n;
  }
  source->position += uint64_t(done);
  return done;
}

tmsize_t SourceWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t SourceSize(thandle_t handle) {
  struct stat st {};
  return ::fstat(static_cast<PositionedSource*>(handle)->fd, &st) == 0 ? toff_t(st.st_size) : 0;
}

toff_t SourceSeek(thandle_t handle, toff_t offset, int whence) {
  auto* source = static_cast<PositionedSource*>(handle);
  if (whence == SEEK_CUR) offset += source->position;
  if (whence == SEEK_END) offset += SourceSize(handle);
  source->position = offset;
  return offset;
}

int SourceClose(thandle_t) { return 0; }
int SourceMap(thandle_t, void**, toff_t*) { return 0; }
void SourceUnmap(thandle_t, void*, toff_t) {}

class TiffFile {
public:
  // Writing works on a duplicate of `fd`, which libtiff closes; reading reads `fd` at a position
  // of its own and leaves it open.
  TiffFile(int fd, const char* mode, const std::string& file, const char* failure)
      : file_(file), writing_(mode[0] == 'w') {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) imagefile::Fail(file, "out of memory opening the TIFF file");
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnTiffError, &messages_);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnTiffWarning, &messages_);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
    if (mode[0] == 'r') {
      source_.fd = fd;
      tif_ = TIFFClientOpenExt(file.c_str(), mode, &source_, SourceRead, SourceWrite, SourceSeek, SourceClose,
                               SourceSize, SourceMap, SourceUnmap, options);
    } else if (const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0); copy >= 0) {
      tif_ = TIFFFdOpenExt(copy, file.c_str(), mode, options);
      if (!tif_) ::close(copy);
    }
    TIFFOpenOptionsFree(options);
    if (!tif_) Fail(failure);
  }
  ~TiffFile() {
    if (tif_) TIFFClose(tif_);
  }
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;

  TIFF* get() const { return tif_; }
  const std::string& File() const { return file_; }
  // A writer's message says why the system refused the write ("Write error at scanline 154" alone
  // does not say the disk is full).
  [[noreturn]] void Fail(const std::string& what) const {
    const bool reason = writing_ && messages_.error != 0;
    imagefile::Fail(file_, what + " (" + messages_.last + (reason ? std::string(": ") + std::strerror(messages_.error) : "") + ")");
  }
  void CheckWarnings() const {
    if (messages_.damage[0]) imagefile::Fail(file_, std::string("damaged TIFF file (") + messages_.damage + ")");
  }

private:
  std::string file_;
  bool writing_;
  TiffMessages messages_;
  PositionedSource source_;
  TIFF* tif_ = nullptr;
};

template <typename T>
T Field(TIFF* tif, uint32_t tag) {
  T value{};
  TIFFGetFieldDefaulted(tif, tag, &value);
  return value;
}

struct TiffLayout {
  int32_t width = 0, height = 0;
  int32_t depth = 8;
  int32_t samplesPerPixel = 1;
  ColorModel model = ColorModel::Grey;
  int32_t colourSamples = 1; // the model's channels, the first samples of a pixel
  bool inks = false;         // multichannel samples are ink amounts
  bool separatePlanes = false;
  std::vector<uint16_t> extraSamples; // one type per sample beyond the colour ones
};

bool IsAlpha(uint16_t extraSample) {
  return extraSample == EXTRASAMPLE_ASSOCALPHA || extraSample == EXTRASAMPLE_UNASSALPHA;
}

// The types the file gives the samples beyond the first `colourSamples`; those it leaves out are
// unspecified.
std::vector<uint16_t> ExtraSamplesOf(TIFF* tif, int32_t samplesPerPixel, int32_t colourSamples) {
  uint16_t typeCount = 0;
  const uint16_t* types = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &typeCount, &types);
  std::vector<uint16_t> extras(size_t(std::max(samplesPerPixel - colourSamples, 0)), EXTRASAMPLE_UNSPECIFIED);
  if (types) std::copy_n(types, std::min<size_t>(typeCount, extras.size()), extras.begin());
  return extras;
}

// The colour model and its samples. Grey with further samples none of which is an alpha, and a
// separation in other inks than CMYK, are multichannel images: every such sample a channel.
void ReadModel(TIFF* tif, const std::string& file, TiffLayout& layout) {
  const uint16_t photometric = Field<uint16_t>(tif, TIFFTAG_PHOTOMETRIC);
  const int32_t samples = layout.samplesPerPixel;
  switch (photometric) {
  case PHOTOMETRIC_MINISBLACK: {
    const std::vector<uint16_t> extras = ExtraSamplesOf(tif, samples, 1);
    const bool channels = samples >= 2 && std::none_of(extras.begin(), extras.end(), IsAlpha);
    layout.model = channels ? ColorModel::Multichannel : ColorModel::Grey;
    layout.colourSamples = channels ? samples : 1;
    return;
  }
  case PHOTOMETRIC_RGB: layout.model = ColorModel::RGB, layout.colourSamples = 3; return;
  case PHOTOMETRIC_CIELAB: layout.model = ColorModel::Lab, layout.colourSamples = 3; return;
  case PHOTOMETRIC_SEPARATED: {
    if (Field<uint16_t>(tif, TIFFTAG_INKSET) == INKSET_CMYK) {
      layout.model = ColorModel::CMYK, layout.colourSamples = 4;
      return;
    }
    // The inks are the samples before the extra ones, as many as the file names when it does.
    uint16_t inks = 0, typeCount = 0;
    const uint16_t* types = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_NUMBEROFINKS, &inks)) {
      TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &typeCount, &types);
      inks = uint16_t(std::max(samples - int32_t(typeCount), 0));
    }
    if (inks < 1 || inks > samples)
      Fail(file, "damaged TIFF file (" + std::to_string(inks) + " inks in " + std::to_string(samples) +
                     " samples per pixel)");
    layout.model = ColorModel::Multichannel, layout.colourSamples = inks, layout.inks = true;
    return;
  }
  }
  Fail(file, "unsupported TIFF file (only grey, RGB, CMYK, CIELAB and multichannel images are read, not photometric " +
                 std::to_string(photometric) + ")");
}

TiffLayout ReadLayout(TIFF* tif, const std::string& file) {
  TiffLayout layout;
  uint32_t width = 0, height = 0;
  uint16_t photometric = 0;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) ||
      !TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
    Fail(file, "damaged TIFF file (no image size or photometric interpretation)");
  const uint16_t format = Field<uint16_t>(tif, TIFFTAG_SAMPLEFORMAT);
  if (format != SAMPLEFORMAT_UINT && format != SAMPLEFORMAT_VOID)
    Fail(file, "unsupported TIFF file (signed or floating-point samples)");
  layout.depth = Field<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE);
  if (layout.depth != 8 && layout.depth != 16)
    Fail(file, "unsupported TIFF file (" + std::to_string(layout.depth) + "-bit samples; 8- and 16-bit are read)");
  layout.samplesPerPixel = Field<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL);
  ReadModel(tif, file, layout);
  if (layout.samplesPerPixel < layout.colourSamples)
    Fail(file, "damaged TIFF file (" + std::to_string(layout.samplesPerPixel) + " samples per pixel for a " +
                   ColorModelName(layout.model) + " image)");
  layout.extraSamples = ExtraSamplesOf(tif, layout.samplesPerPixel, layout.colourSamples);
  layout.separatePlanes = Field<uint16_t>(tif, TIFFTAG_PLANARCONFIG) == PLANARCONFIG_SEPARATE;
  CheckDecodedSize(file, width, height, layout.samplesPerPixel, layout.depth / 8, 1);
  layout.width = int32_t(width);
  layout.height = int32_t(height);
  return layout;
}

// The first extra sample, when it is an alpha, is the transparency; the others are alpha
// channels (of a multichannel image: further channels), so the document's channels keep the
// file's sample order.
Document EmptyDocumentFor(const TiffLayout& layout) {
  const bool multichannel = layout.model == ColorModel::Multichannel;
  Document doc = multichannel ? MakeMultichannelDocument(layout.depth, layout.width, layout.height, layout.colourSamples)
                              : MakeDocument(ImageModeOf(layout.model, layout.depth), layout.width, layout.height);
  for (size_t i = 0; i < layout.extraSamples.size(); ++i) {
    if (i == 0 && IsAlpha(layout.extraSamples[0]))
      doc.AddTransparency(0);
    else
      doc.AddAlphaChannel(0, multichannel ? "Channel " + std::to_string(doc.alphaChannels.size() + 1) : "");
  }
  return doc;
}

// The channels the file's samples fill, in sample order, with the coding of each.
struct SampleOrder {
  std::vector<Channel*> channels;
  std::vector<SampleCoding> codings;
};

SampleOrder SampleOrderOf(const TiffLayout& layout, Document& doc) {
  if (layout.model != ColorModel::Multichannel) return {doc.AllChannels(), FileCodingsOf(doc)};
  // Channels, the transparency, then the channels further samples make.
  SampleOrder order;
  for (Channel& c : doc.alphaChannels) order.channels.push_back(&c);
  if (doc.transparency) order.channels.insert(order.channels.begin() + layout.colourSamples, &*doc.transparency);
  order.codings.assign(order.channels.size(), SampleCoding::Plain);
  if (layout.inks) std::fill_n(order.codings.begin(), layout.colourSamples, SampleCoding::InkAmount);
  return order;
}

// Strips and tiles alike: blocks of chunkWidth x chunkHeight pixels, per plane when separate.
struct Chunks {
  bool tiled = false;
  int32_t width = 0, height = 0;
  tmsize_t bytes = 0;
};

Chunks ChunksOf(const TiffFile& tiff, const TiffLayout& layout) {
  TIFF* tif = tiff.get();
  Chunks chunks;
  chunks.tiled = TIFFIsTiled(tif) != 0;
  if (chunks.tiled) {
    chunks.width = int32_t(Field<uint32_t>(tif, TIFFTAG_TILEWIDTH));
    chunks.height = int32_t(Field<uint32_t>(tif, TIFFTAG_TILELENGTH));
    chunks.bytes = TIFFTileSize(tif);
  } else {
    chunks.width = layout.width;
    chunks.height = int32_t(std::min<uint32_t>(Field<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP), uint32_t(layout.height)));
    chunks.bytes = TIFFStripSize(tif);
  }
  const int64_t samples = layout.separatePlanes ? 1 : layout.samplesPerPixel;
  const int64_t needed = int64_t(chunks.width) * chunks.height * samples * (layout.depth / 8);
  if (chunks.width < 1 || chunks.height < 1 || chunks.bytes <= 0 || chunks.bytes < needed)
    tiff.Fail("damaged TIFF file (bad strip or tile size)");
  // Decoded into one buffer: held to the limit libtiff's own buffers have.
  if (chunks.bytes > kMaxTiffAllocation)
    imagefile::Fail(tiff.File(), "unsupported TIFF file (a " + std::string(chunks.tiled ? "tile" : "strip") + " of " +
                                     std::to_string(chunks.bytes >> 20) + " MiB; at most " +
                                     std::to_string(kMaxTiffAllocation >> 20) + " MiB are read)");
  return chunks;
}

// An uncompressed strip or tile is read straight from its offset, as many bytes as its rows
// take whatever its byte count says: each must hold those bytes, or the rows would be made of
// whatever follows it in the file, and lie inside the file.
void CheckRawChunksInside(const TiffFile& tiff, const TiffLayout& layout, const Chunks& chunks, int fd,
                          const std::string& file) {
  TIFF* tif = tiff.get();
  if (Field<uint16_t>(tif, TIFFTAG_COMPRESSION) != COMPRESSION_NONE) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  const uint64_t fileBytes = uint64_t(st.st_size);
  const uint64_t across = (uint64_t(layout.width) + uint64_t(chunks.width) - 1) / uint64_t(chunks.width);
  const uint64_t down = (uint64_t(layout.height) + uint64_t(chunks.height) - 1) / uint64_t(chunks.height);
  const uint64_t pixelBytes = uint64_t(layout.separatePlanes ? 1 : layout.samplesPerPixel) * uint64_t(layout.depth / 8);
  const char* kind = chunks.tiled ? "tile " : "strip ";
  // TIFFNumberOfStrips counts the strips of the rows per strip, which a tiled file lacks.
  const uint32_t count = chunks.tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  for (uint32_t i = 0; i < count; ++i) {
    int err = 0;
    const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, i, &err);
    const uint64_t bytes = TIFFGetStrileByteCountWithErr(tif, i, &err);
    // The last row and column of chunks may reach past the image: only the part inside is read.
    const uint64_t y0 = uint64_t(i) / across % down * uint64_t(chunks.height);
    const uint64_t x0 = uint64_t(i) % across * uint64_t(chunks.width);
    const uint64_t rows = std::min<uint64_t>(uint64_t(chunks.height), uint64_t(layout.height) - y0);
    const uint64_t cols = std::min<uint64_t>(uint64_t(chunks.width), uint64_t(layout.width) - x0);
    const uint64_t needed = ((rows - 1) * uint64_t(chunks.width) + cols) * pixelBytes;
    if (!err && bytes < needed)
      Fail(file, "damaged TIFF file (" + std::string(kind) + std::to_string(i) + " holds " + std::to_string(bytes) +
                     " bytes; its " + std::to_string(rows) + (rows == 1 ? " row needs " : " rows need ") +
                     std::to_string(needed) + ")");
    // A strip's bytes beyond what its rows need are never read; the last strip may hold fewer rows.
    const uint64_t used = std::min<uint64_t>(bytes, uint64_t(chunks.bytes));
    if (err || offset == 0 || offset > fileBytes || used > fileBytes - offset)
      Fail(file, "damaged TIFF file (" + std::string(kind) + std::to_string(i) + " at byte " + std::to_string(offset) +
                     " with " + std::to_string(bytes) + " bytes lies outside the file of " +
                     std::to_string(fileBytes) + " bytes)");
  }
}

// Strips or tiles in file order: plane by plane, row of chunks by row, left to right.
struct ChunkOrder {
  int32_t across = 1, down = 1;
  size_t Count(const TiffLayout& layout) const {
    return size_t(across) * size_t(down) * size_t(layout.separatePlanes ? layout.samplesPerPixel : 1);
  }
};

// Decodes chunks [first, last) through `tiff` into the document, unpacking each chunk's rows in
// bands on the pool when `rowBands` (a run of few, large chunks).
void DecodeChunks(const TiffFile& tiff, const TiffLayout& layout, const Chunks& chunks, const ChunkOrder& order,
                  const RowUnpacker& unpacker, size_t first, size_t last, bool rowBands) {
  TIFF* tif = tiff.get();
  DecodeBuffer buffer(size_t(chunks.bytes));
  const size_t step = layout.separatePlanes ? 1 : size_t(layout.samplesPerPixel);
  const size_t sampleBytes = size_t(layout.depth / 8);
  const size_t chunkRowBytes = size_t(chunks.width) * step * sampleBytes;
  for (size_t index = first; index < last; ++index) {
    const auto plane = int32_t(index / (size_t(order.across) * size_t(order.down)));
    const auto y0 = int32_t(index / size_t(order.across) % size_t(order.down)) * chunks.height;
    const auto x0 = int32_t(index % size_t(order.across)) * chunks.width;
    const tmsize_t got =
        chunks.tiled
            ? TIFFReadEncodedTile(tif, TIFFComputeTile(tif, uint32_t(x0), uint32_t(y0), 0, uint16_t(plane)),
                                  buffer.data(), chunks.bytes)
            : TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, uint32_t(y0), uint16_t(plane)), buffer.data(),
                                   chunks.bytes);
    const int32_t rows = std::min(chunks.height, layout.height - y0);
    const int32_t cols = std::min(chunks.width, layout.width - x0);
    tiff.CheckWarnings();
    if (got < 0 || size_t(got) < size_t(rows - 1) * chunkRowBytes + size_t(cols) * step * sampleBytes)
      tiff.Fail("damaged or truncated TIFF file");
    const auto unpack = [&](int32_t from, int32_t to) {
      for (int32_t r = from; r < to; ++r) {
        const uint8_t* src = buffer.data() + size_t(r) * chunkRowBytes;
        if (layout.separatePlanes)
          unpacker.UnpackChannel(size_t(plane), src, 1, x0, y0 + r, cols);
        else
          unpacker.Unpack(src, x0, y0 + r, cols);
      }
    };
    if (rowBands)
      ForEachRowBand(rows, chunkRowBytes, unpack);
    else
      unpack(0, rows);
  }
}

// Many chunks are shared out in runs, each decoded through a handle of its own (chunks are
// independent, libtiff's handles are not); a failure is the one the first failing chunk in
// file order gives, as when they are read one after another.
void ReadPixels(const TiffFile& tiff, const TiffLayout& layout, const Chunks& chunks, int fd, Document& doc,
                const SampleOrder& samples) {
  const RowUnpacker unpacker(doc, samples.codings, samples.channels);
  const ChunkOrder order{int32_t((int64_t(layout.width) + chunks.width - 1) / chunks.width),
                         int32_t((int64_t(layout.height) + chunks.height - 1) / chunks.height)};
  const size_t count = order.Count(layout);
  WorkerPool& pool = WorkerPool::Shared();
  // Two chunks a run at least, so the runs' decode buffers stay below half the image.
  const size_t runs = std::min<size_t>({pool.Threads() + 1, MPProcessors(), count / 2});
  if (runs < 2) return DecodeChunks(tiff, layout, chunks, order, unpacker, 0, count, true);
  std::vector<std::exception_ptr> failures(runs);
  pool.Run(runs, [&](size_t run) {
    try {
      std::optional<TiffFile> own;
      if (run > 0) own.emplace(fd, "rm", tiff.File(), "damaged TIFF file");
      DecodeChunks(run > 0 ? *own : tiff, layout, chunks, order, unpacker, count * run / runs,
                   count * (run + 1) / runs, false);
    } catch (...) {
      failures[run] = std::current_exception();
    }
  });
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

// The compressions the writer offers, as the file records them.
std::optional<TiffCompression> CompressionOfTag(uint16_t tag) {
  switch (tag) {
  case COMPRESSION_NONE: return TiffCompression::None;
  case COMPRESSION_ADOBE_DEFLATE:
  case COMPRESSION_DEFLATE: return TiffCompression::Deflate;
  case COMPRESSION_LZW: return TiffCompression::Lzw;
  }
  return std::nullopt;
}

uint16_t TagOfCompression(TiffCompression compression) {
  switch (compression) {
  case TiffCompression::None: return COMPRESSION_NONE;
  case TiffCompression::Deflate: return COMPRESSION_ADOBE_DEFLATE;
  case TiffCompression::Lzw: return COMPRESSION_LZW;
  }
  return COMPRESSION_ADOBE_DEFLATE;
}

uint16_t PhotometricOf(const Document& doc) {
  switch (doc.Model()) {
  case ColorModel::RGB: return PHOTOMETRIC_RGB;
  case ColorModel::CMYK: return PHOTOMETRIC_SEPARATED;
  case ColorModel::Lab: return PHOTOMETRIC_CIELAB;
  case ColorModel::Multichannel: return MultichannelAsInks(doc) ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_MINISBLACK;
  default: return PHOTOMETRIC_MINISBLACK;
  }
}

size_t RawRowBytes(const Document& doc) { return size_t(doc.width) * doc.AllChannels().size() * size_t(doc.depth / 8); }

int32_t RowsPerStrip(const Document& doc) {
  return int32_t(std::clamp<size_t>(kStripBytes / RawRowBytes(doc), 1, size_t(doc.height)));
}

void SetTags(TIFF* tif, const Document& doc, TiffCompression compression) {
  const std::vector<const Channel*> channels = doc.AllChannels();
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(doc.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(doc.height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(doc.depth));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(channels.size()));
  TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PhotometricOf(doc));
  if (doc.Model() == ColorModel::CMYK) TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
  const bool inks = MultichannelAsInks(doc);
  if (inks) {
    TIFFSetField(tif, TIFFTAG_INKSET, INKSET_MULTIINK);
    TIFFSetField(tif, TIFFTAG_NUMBEROFINKS, uint16_t(doc.alphaChannels.size()));
  }
  // The photometric's own samples come first; every further one is an extra sample: the
  // transparency first, then alpha channels (or, grey with further samples, the other channels).
  const bool greyWithChannels = doc.Model() == ColorModel::Multichannel && !inks;
  std::vector<uint16_t> extras(channels.size() - (greyWithChannels ? 1 : FileColourChannels(doc)),
                               EXTRASAMPLE_UNSPECIFIED);
  if (doc.transparency) extras.front() = EXTRASAMPLE_UNASSALPHA;
  if (!extras.empty()) TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(extras.size()), extras.data());
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, TagOfCompression(compression));
  if (compression != TiffCompression::None) TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, RowsPerStrip(doc));
}

// Packs batches of whole strips on the pool while the calling thread writes the batch before, in
// strip order. Each batch written is flushed in the background, so the fsync that makes the
// file durable has little left to do.
void WriteStrips(const TiffFile& tiff, const Document& doc, int fd, const RowGate& gate) {
  TIFF* tif = tiff.get();
  const int32_t stripRows = RowsPerStrip(doc);
  const size_t rowBytes = RawRowBytes(doc);
  const RowPacker packer(doc, doc.depth, 1);
  constexpr size_t kBatchBytes = RowPacker::kPackBatchBytes / 2; // two batches in flight
  const int32_t batchRows =
      std::min(doc.height, stripRows * int32_t(std::max<size_t>(1, kBatchBytes / (rowBytes * size_t(stripRows)))));
  // The encoder may scribble on a batch (libtiff's predictor does): each is packed afresh.
  std::vector<uint8_t> batches[2] = {std::vector<uint8_t>(rowBytes * size_t(batchRows)),
                                     std::vector<uint8_t>(rowBytes * size_t(batchRows))};
  std::exception_ptr failure;
  BackgroundFlush flush(fd);
  const auto write = [&](int32_t b0, uint8_t* batch) {
    try {
      const int32_t rows = std::min(batchRows, doc.height - b0);
      for (int32_t s0 = 0; s0 < rows; s0 += stripRows) {
        const tmsize_t bytes = tmsize_t(size_t(std::min(stripRows, rows - s0)) * rowBytes);
        if (TIFFWriteEncodedStrip(tif, TIFFComputeStrip(tif, uint32_t(b0 + s0), 0), batch + size_t(s0) * rowBytes,
                                  bytes) < 0)
          tiff.Fail("cannot write the TIFF file");
      }
      flush.Request();
    } catch (...) {
      failure = std::current_exception();
    }
  };
  int32_t b0 = 0;
  for (size_t k = 0; b0 < doc.height; b0 += batchRows, ++k) {
    ThrowIfInterrupted();
    uint8_t* into = batches[k % 2].data();
    const int32_t previous = b0 - batchRows;
    const int32_t rows = std::min(batchRows, doc.height - b0);
    const auto pack = [&] {
      ForEachRowBand(
          rows, rowBytes,
          [&](int32_t first, int32_t last) {
            for (int32_t r = first; r < last; ++r) packer.PackInto(b0 + r, into + size_t(r) * rowBytes);
          },
          k > 0 ? std::function<void()>([&] { write(previous, batches[(k + 1) % 2].data()); }) : nullptr);
    };
    if (gate)
      gate(b0 + rows, pack);
    else
      pack();
    if (failure) std::rethrow_exception(failure);
  }
  ThrowIfInterrupted();
  write(b0 - batchRows, batches[(doc.height - 1) / batchRows % 2].data());
  if (failure) std::rethrow_exception(failure);
}

} // namespace

Document ReadTiff(int in, const std::string& file, ImageFileFacts* facts) {
  // Read, not mapped: a mapped file's pages would count twice in the peak memory, beside the document.
  const TiffFile tiff(in, "rm", file, "damaged TIFF file");
  const TiffLayout layout = ReadLayout(tiff.get(), file);
  tiff.CheckWarnings();
  if (facts) facts->tiffCompression = CompressionOfTag(Field<uint16_t>(tiff.get(), TIFFTAG_COMPRESSION));
  const Chunks chunks = ChunksOf(tiff, layout);
  CheckRawChunksInside(tiff, layout, chunks, in, file);
  Document doc = EmptyDocumentFor(layout);
  const SampleOrder samples = SampleOrderOf(layout, doc);
  ReadPixels(tiff, layout, chunks, in, doc, samples);
  if (!layout.extraSamples.empty() && layout.extraSamples[0] == EXTRASAMPLE_ASSOCALPHA)
    UnpremultiplyColour(doc, samples.channels, samples.codings, size_t(layout.colourSamples));
  return doc;
}

void WriteTiff(const Document& doc, int to, const std::string& file, TiffCompression compression,
               const RowGate& gate) {
  const int64_t rawBytes = int64_t(RawRowBytes(doc)) * doc.height;
  const TiffFile tiff(to, rawBytes > kBigTiffThreshold ? "w8" : "w", file, "cannot create the TIFF file");
  TIFF* tif = tiff.get();
  SetTags(tif, doc, compression);
  WriteStrips(tiff, doc, to, gate);
  if (!TIFFFlush(tif)) tiff.Fail("cannot write the TIFF file");
}

} // namespace qlhost::imagefile
