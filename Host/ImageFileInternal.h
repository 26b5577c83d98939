// Shared by the PNG, TIFF and JPEG readers and writers: errors, the size guard and the mapping
// between file samples and document samples.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Host/ImageFile.h"

namespace qlhost::imagefile {

// Throws ImageFileError "<file>: <what>".
[[noreturn]] void Fail(const std::string& file, const std::string& what);

// Refuses an image of more than kMaxImagePixels pixels (or none).
void CheckPixelCount(const std::string& file, int64_t width, int64_t height);
// Refuses, before anything is allocated, an image of more than kMaxImageChannels channels, or
// whose decoded pixels (`channels` samples of bytesPerSample each, held `copies` times while
// decoding) exceed kMaxImagePixels or the available memory.
void CheckDecodedSize(const std::string& file, int64_t width, int64_t height, int64_t channels,
                      int64_t bytesPerSample, int copies);

// How a file sample relates to the document's sample of the same channel.
enum class SampleCoding {
  Plain,     // same meaning; 16-bit rescaled 0..65535 <-> 0..32768
  InkAmount, // file: amount of ink; document: inverted (0 = full ink)
  SignedAB,  // file: signed Lab a/b; document: offset by the neutral value
};

// The document's channels in file order: its colour channels (a multichannel document's own),
// then the transparency, then further alpha channels; doc.AllChannels() but for multichannel.
std::vector<const Channel*> FileChannelsOf(const Document& doc);
std::vector<Channel*> FileChannelsOf(Document& doc);
// The colour channels at the front of FileChannelsOf.
size_t FileColourChannels(const Document& doc);
// A multichannel document goes to a TIFF as grey with further samples where that reads back as
// multichannel (two channels or more, no transparency), otherwise as a multi-ink separation.
bool MultichannelAsInks(const Document& doc);

// One coding per entry of FileChannelsOf(doc), as the writers write them.
std::vector<SampleCoding> FileCodingsOf(const Document& doc);

uint16_t FileToHost(uint16_t fileValue, int32_t depth, SampleCoding coding);
// hostDepth 16 with fileDepth 8 (a 16-bit document into an 8-bit file) takes Plain samples only.
uint16_t HostToFile(uint16_t hostValue, int32_t hostDepth, int32_t fileDepth, SampleCoding coding);

// A table per sample coding that maps every file (or host) sample value to its counterpart, so
// a row converts without a decision per sample.
using SampleTable = std::vector<uint16_t>;
// One table per coding, shared by the channels of that coding.
class SampleTables {
public:
  // `codings` empty: FileCodingsOf(doc).
  template <typename Convert>
  SampleTables(const Document& doc, int32_t depth, Convert convert, std::vector<SampleCoding> codings = {});
  const SampleTable& operator[](size_t channel) const { return byCoding_[size_t(codings_[channel])]; }
  bool AllPlain() const;

private:
  std::vector<SampleCoding> codings_;
  std::vector<SampleTable> byCoding_;
};

// Fills a document from interleaved file samples: pixels of one sample per channel in file
// order, each sample depth/8 bytes in host byte order (the document's depth), of the file's
// `codings` and sample order `channels` (empty: FileCodingsOf(doc) and FileChannelsOf(doc)).
class RowUnpacker {
public:
  explicit RowUnpacker(Document& doc, std::vector<SampleCoding> codings = {}, std::vector<Channel*> channels = {});
  // `count` pixels from (x0, y) of every channel.
  void Unpack(const uint8_t* src, int32_t x0, int32_t y, int32_t count) const;
  // `count` samples from (x0, y) of channel `index` only, `step` samples apart in `src`.
  void UnpackChannel(size_t index, const uint8_t* src, size_t step, int32_t x0, int32_t y, int32_t count) const;
  size_t ChannelCount() const { return channels_.size(); }

private:
  std::vector<Channel*> channels_;
  int32_t depth_;
  SampleTables tables_; // FileToHost
  bool wholePixels_;    // bytes that go through unchanged: one pass splits each row
};

// Interleaves a document's rows at the file's depth, a batch of rows at a time (in bands on the
// WorkerPool), into one reused buffer or the caller's. The reused buffer is the packer's: an
// encoder may scribble on it (libtiff's predictor does).
class RowPacker {
public:
  // batchRows 0: about kPackBatchBytes of rows, at least one.
  RowPacker(const Document& doc, int32_t fileDepth, int32_t batchRows = 0);
  // Rows [y, y + count) one after another; count at most BatchRows().
  uint8_t* Pack(int32_t y, int32_t count = 1);
  void PackInto(int32_t y, uint8_t* row) const; // RowBytes() bytes
  size_t RowBytes() const { return rowBytes_; }
  int32_t BatchRows() const { return batchRows_; }

  static constexpr size_t kPackBatchBytes = size_t(4) << 20;

private:
  std::vector<const Channel*> channels_;
  int32_t fileDepth_;
  SampleTables tables_; // HostToFile
  bool wholePixels_;    // bytes that go through unchanged: one pass joins each row
  size_t rowBytes_;
  int32_t batchRows_;
  std::vector<uint8_t> rows_;
};

// Runs rows(first, last) over bands of [0, count) on the shared WorkerPool (up to MPProcessors()
// bands) when the rows, `rowBytes` each, are enough work to pay for waking a thread; returns when
// every band is done. `rows` must not throw, and its bands must touch disjoint memory.
// `alongside`, when given, runs once on the calling thread while the bands run on the pool's
// (so an encoder writes one batch while the next is packed); it must not throw either.
void ForEachRowBand(int32_t count, size_t rowBytes, const std::function<void(int32_t first, int32_t last)>& rows,
                    const std::function<void()>& alongside = {});

// ForEachRowBand's band count on the calling thread from now on (0: MPProcessors() again), for a
// thread that runs while a plug-in run changes the processor count it reads.
void SetRowBandLimitForThisThread(size_t bands);

// Unpacks `count` whole rows of `width` pixels, rowBytes apart in `src`, into rows [y0, y0 + count)
// of the unpacker's document, in bands.
void UnpackRows(const RowUnpacker& unpacker, const uint8_t* src, size_t rowBytes, int32_t y0, int32_t count,
                int32_t width);

// Turns the first `colourChannels` of `channels` (file order, of the file's `codings`), samples
// premultiplied by the transparency, into plain ones.
void UnpremultiplyColour(Document& doc, const std::vector<Channel*>& channels, const std::vector<SampleCoding>& codings,
                         size_t colourChannels);

// Format readers and writers. `file` is the name used in messages; readers read `in` (a regular
// file); writers write `to` (the writer's unnamed file, a descriptor they duplicate) after
// CheckCanWrite has accepted the document, and check between rows for a stop.
Document ReadPng(std::FILE* in, const std::string& file);
Document ReadJpeg(std::FILE* in, const std::string& file);
Document ReadTiff(int in, const std::string& file, ImageFileFacts* facts);
void WritePng(const Document& doc, int to, const std::string& file);
void WriteJpeg(const Document& doc, int to, const std::string& file, int quality);
// A TIFF writer that may run while the document is still being changed takes its rows through
// `gate`: gate(end, read) returns once rows [0, end) are final, having run read() (which reads
// them) meanwhile, or throws to stop the writer. Without one, every row is final.
using RowGate = std::function<void(int32_t end, const std::function<void()>& read)>;
void WriteTiff(const Document& doc, int to, const std::string& file, TiffCompression compression,
               const RowGate& gate = {});

// Buffer memory that is not zeroed first (Document.h's ZeroPageAllocator).
using DecodeBuffer = PixelBytes;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A stdio stream on a duplicate of `fd`, or throws naming the file and the system's reason.
FilePtr OpenStream(int fd, const char* mode, const std::string& file);
// Closes a file that was written to, throwing when its data could not all be written.
void CloseWrittenFile(FilePtr& out, const std::string& file);
// Why a library's write failed: the system's reason (`error`, the errno its error handler saw)
// when the stream's own write failed, as on a full disk, else the library's message.
std::string WriteFailure(std::FILE* out, int error, const char* libraryMessage);

} // namespace qlhost::imagefile
