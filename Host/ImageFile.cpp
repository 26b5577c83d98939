/*
 * Picks the reader or writer for an image file and holds the checks and stdio helpers they share.
 * Reading goes by content: the first bytes choose ReadPng, ReadJpeg or ReadTiff. Writing goes by
 * extension: CheckCanWrite refuses first, an AtomicFileWriter then takes the data, and its Commit
 * comes last. ImageFileStream runs the TIFF writer on a second thread while the document is still
 * changing; the two threads meet through a mutex, a count of completed rows and end flags. When
 * streaming is impossible or its rows went stale, WriteImageFile does the whole job instead.
 */
#include "Host/ImageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "Host/ChannelPorts.h"
#include "Host/ImageFileInternal.h"
#include "Host/Interrupt.h"
#include "Host/WorkerPool.h"
#include "Platform/MP/MP.h"

namespace qlhost {
namespace imagefile {

void Fail(const std::string& file, const std::string& what) { throw ImageFileError(file + ": " + what); }

namespace {

// Empty when /proc/meminfo cannot be read or has no such entry; CheckDecodedSize then skips its
// memory test. Each pass takes a name and a number and drops the rest of the line, so the unit is
// not taken for the next name.
std::optional<int64_t> AvailableMemoryBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  int64_t kibibytes = 0;
  while (meminfo >> key >> kibibytes) {
    if (key == "MemAvailable:") return kibibytes * 1024;
    meminfo.ignore(64, '\n');
  }
  return std::nullopt;
}

std::string SizeText(int64_t width, int64_t height) { return std::to_string(width) + " x " + std::to_string(height); }

} // namespace

void CheckPixelCount(const std::string& file, int64_t width, int64_t height) {
  if (width < 1 || height < 1) Fail(file, "image of " + SizeText(width, height) + " pixels has no pixels");
  // The limit itself passes: 32768 x 32768 is exactly 2^30 pixels.
  if (width * height > kMaxImagePixels)
    Fail(file, "image of " + SizeText(width, height) + " pixels is too large (the limit is " +
                   std::to_string(kMaxImagePixels) + " pixels)");
}

void CheckDecodedSize(const std::string& file, int64_t width, int64_t height, int64_t channels,
                      int64_t bytesPerSample, int copies) {
  // The channel and pixel limits must be tested before the multiplication below: at most 64
  // channels and 2^30 pixels keep the product well inside 64 bits for small sample sizes and copy
  // counts.
  if (channels > kMaxImageChannels)
    Fail(file, "unsupported image (" + std::to_string(channels) + " channels; at most " +
                   std::to_string(kMaxImageChannels) + " are supported)");
  CheckPixelCount(file, width, height);
  // For example, 10000 x 10000 pixels with 3 one-byte channels held once need 300000000 bytes,
  // which the message gives as 286 MiB because the shift rounds down.
  const int64_t needed = width * height * channels * bytesPerSample * copies;
  if (const std::optional<int64_t> available = AvailableMemoryBytes(); available && needed > *available)
    Fail(file, "image of " + SizeText(width, height) + " pixels needs " + std::to_string(needed >> 20) +
                   " MiB, more than the " + std::to_string(*available >> 20) + " MiB of memory available");
}

FilePtr OpenStream(int fd, const char* mode, const std::string& file) {
  // fclose closes the descriptor it was given, so the stream gets a duplicate and the caller's
  // `fd` stays open. Both share one file position.
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  FilePtr f(copy >= 0 ? ::fdopen(copy, mode) : nullptr);
  if (!f) {
    // Saved before close, which may change errno. The duplicate is closed by hand because no
    // stream took it over.
    const int error = errno;
    if (copy >= 0) ::close(copy);
    Fail(file, std::string("cannot open (") + std::strerror(error) + ")");
  }
  return f;
}

void CloseWrittenFile(FilePtr& out, const std::string& file) {
  // fclose writes out what is still buffered, so a full disk may show only here. release() keeps
  // the deleter from closing the stream a second time, even when Fail throws.
  if (std::fclose(out.release()) != 0) Fail(file, std::string("cannot write (") + std::strerror(errno) + ")");
}

std::string WriteFailure(std::FILE* out, int error, const char* libraryMessage) {
  return std::ferror(out) && error != 0 ? std::strerror(error) : libraryMessage;
}

} // namespace imagefile

using namespace imagefile;

namespace {

// The length is compared first, so a file shorter than a signature cannot match it and bytes
// beyond `size` are not examined: two bytes FF D8 are no JPEG, three bytes FF D8 FF are.
std::optional<ImageFormat> FormatOfSignature(const uint8_t* head, size_t size) {
  auto startsWith = [&](std::initializer_list<uint8_t> sig) {
    return size >= sig.size() && std::equal(sig.begin(), sig.end(), head);
  };
  if (startsWith({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) return ImageFormat::Png;
  if (startsWith({0xFF, 0xD8, 0xFF})) return ImageFormat::Jpeg;
  // Classic and big TIFF, either byte order.
  if (startsWith({'I', 'I', 42, 0}) || startsWith({'M', 'M', 0, 42}) || startsWith({'I', 'I', 43, 0}) ||
      startsWith({'M', 'M', 0, 43}))
    return ImageFormat::Tiff;
  return std::nullopt;
}

const char* FormatName(ImageFormat format) {
  switch (format) {
  case ImageFormat::Png: return "PNG";
  case ImageFormat::Tiff: return "TIFF";
  case ImageFormat::Jpeg: return "JPEG";
  }
  return "";
}

bool FormatHolds(ImageFormat format, ColorModel model) {
  if (model == ColorModel::Grey || model == ColorModel::RGB) return true;
  return format == ImageFormat::Tiff &&
         (model == ColorModel::CMYK || model == ColorModel::Lab || model == ColorModel::Multichannel);
}

} // namespace

Document ReadImageFile(const std::filesystem::path& path, ImageFileFacts* facts) {
  const std::string file = path.string();
  UniqueFd fd;
  try {
    fd = OpenRegularFile(path);
  } catch (const FileError& e) {
    throw ImageFileError(e.what());
  }
  FilePtr in(OpenStream(fd.Get(), "rb", file));
  // Eight bytes cover the longest signature, PNG's. A shorter file is no read error; `got` carries
  // its real length on.
  std::array<uint8_t, 8> head{};
  const size_t got = std::fread(head.data(), 1, head.size(), in.get());
  if (std::ferror(in.get())) Fail(file, std::string("cannot read (") + std::strerror(errno) + ")");
  if (got == 0) Fail(file, "the file is empty");
  const std::optional<ImageFormat> format = FormatOfSignature(head.data(), got);
  if (!format) Fail(file, "not a PNG, TIFF or JPEG file");
  // The reader must see the signature again, so the stream goes back to the start.
  std::rewind(in.get());
  // Cleared for every format, so a caller that reuses the struct does not keep the facts of an
  // earlier TIFF.
  if (facts) *facts = ImageFileFacts();
  switch (*format) {
  case ImageFormat::Png: return ReadPng(in.get(), file);
  case ImageFormat::Jpeg: return ReadJpeg(in.get(), file);
  // ReadTiff works on the descriptor itself, which `fd` still holds open after the stream and its
  // duplicate are closed.
  case ImageFormat::Tiff: in.reset(); return ReadTiff(fd.Get(), file, facts);
  }
  Fail(file, "not a PNG, TIFF or JPEG file");
}

ImageFormat OutputFormatFor(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  // The unsigned char parameter matters: tolower is undefined for negative values, which bytes of
  // a non-ASCII name can have. "A.TIF" gives ".tif"; a file named just ".png" has an empty
  // extension and is refused below.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == ".png") return ImageFormat::Png;
  if (ext == ".tif" || ext == ".tiff") return ImageFormat::Tiff;
  if (ext == ".jpg" || ext == ".jpeg") return ImageFormat::Jpeg;
  if (ext.empty())
    Fail(path.string(), "unknown output format: the name has no extension to say it (use .png, .tif, .tiff, .jpg or .jpeg)");
  Fail(path.string(), "unknown output format \"" + ext + "\" (use .png, .tif, .tiff, .jpg or .jpeg)");
}

void CheckCanWrite(const Document& doc, const std::filesystem::path& path, const ImageWriteOptions& options) {
  const std::string file = path.string();
  const ImageFormat format = OutputFormatFor(path);
  try {
    // Comes first, so the questions below are put to a document whose parts agree.
    doc.CheckConsistent();
  } catch (const std::logic_error& e) {
    Fail(file, std::string("cannot save a malformed document: ") + e.what());
  }
  const std::string name = FormatName(format);
  if (!FormatHolds(format, doc.Model()))
    Fail(file, name + " cannot hold a " + ColorModelName(doc.Model()) + " document" +
                   (FormatHolds(ImageFormat::Tiff, doc.Model()) ? " (use .tif)" : ""));
  if (format == ImageFormat::Jpeg && doc.transparency) Fail(file, "JPEG cannot hold transparency (use .png or .tif)");
  if (format != ImageFormat::Tiff && !doc.alphaChannels.empty())
    Fail(file, name + " cannot hold alpha channels (use .tif)");
  if (format == ImageFormat::Jpeg && (options.jpegQuality < 1 || options.jpegQuality > 100))
    Fail(file, "JPEG quality must be 1 to 100, not " + std::to_string(options.jpegQuality));
}

namespace {

// The writer's own errors (creating, flushing, linking the file) name the file as image errors do.
template <typename Write> void WithImageFileErrors(Write write) {
  // ImageFileError derives from FileError, so its handler has to stand first to let it through
  // untouched. Exceptions of unrelated types pass unchanged.
  try {
    write();
  } catch (const ImageFileError&) {
    throw;
  } catch (const FileError& e) {
    throw ImageFileError(e.what());
  }
}

// Only targeted channels count, as the run writes no others. With 3 targeted channels and a width
// of 100, a row is complete after 300 samples.
int64_t TargetedSamplesPerRow(const Document& doc) {
  int64_t channels = 0;
  for (const Channel* channel : doc.AllChannels()) channels += channel->target ? 1 : 0;
  return channels * doc.width;
}

struct StreamStopped {}; // the stream goes without its file

} // namespace

void WriteImageFile(const Document& doc, const std::filesystem::path& path, const ImageWriteOptions& options) {
  CheckCanWrite(doc, path, options);
  const std::string file = path.string();
  WithImageFileErrors([&] {
    AtomicFileWriter out(path);
    switch (OutputFormatFor(path)) {
    case ImageFormat::Png: WritePng(doc, out.Fd(), file); break;
    case ImageFormat::Tiff: WriteTiff(doc, out.Fd(), file, options.tiffCompression); break;
    case ImageFormat::Jpeg: WriteJpeg(doc, out.Fd(), file, options.jpegQuality); break;
    }
    out.Commit();
  });
}

// The TIFF writer on a thread of its own, taking rows as the run completes them.
struct ImageFileStream::Stream {
  Stream(const Document& doc, const std::filesystem::path& path, TiffCompression compression)
      : rows(doc.height, TargetedSamplesPerRow(doc)), writer(path) {
    // Read here: the run sets the processor count while the thread packs.
    const size_t bands = std::max<uint32_t>(MPProcessors(), 1);
    WorkerPool::Shared();
    // Started in the constructor's body, when the mutex, condition and flags declared after
    // `thread` already exist. The thread keeps a reference to `doc`, so the document must outlive
    // the Stream.
    thread = std::thread([this, &doc, file = path.string(), compression, bands] {
      SetRowBandLimitForThisThread(bands);
      try {
        WriteTiff(doc, writer.Fd(), file, compression,
                  [this](int32_t end, const std::function<void()>& read) { TakeRows(end, read); });
      } catch (const StreamStopped&) {
        // No exception may leave a thread function, or the program terminates. Both outcomes are
        // stored for Commit to judge after the join.
        stopped = true;
      } catch (...) {
        failure = std::current_exception();
      }
    });
  }
  // Joins before the members go: the thread uses them, and destroying a joinable std::thread
  // terminates the program.
  ~Stream() { End(true); }

  void TakeRows(int32_t end, const std::function<void()>& read) {
    {
      std::unique_lock lock(mutex);
      awaited = end;
      // `finished` opens the gate even when the count falls short, since rows the run never wrote
      // are final too once it has ended.
      moved.wait(lock, [&] { return abandoned || finished || rows.CompleteRows() >= end; });
      if (abandoned) throw StreamStopped();
    }
    // Read outside the lock, so RowsMoved is not held up meanwhile. False means the rows cannot be
    // relied on, and the writer gives up.
    if (!rows.ReadUnspoiled(read)) throw StreamStopped();
  }

  void RowsMoved() {
    bool wake = false;
    {
      const std::lock_guard lock(mutex);
      // Tested under the mutex so that a wake-up cannot fall between the thread's own test and its
      // sleep. While the thread waits for row 64, 63 complete rows wake nobody and the 64th does.
      wake = awaited > 0 && rows.CompleteRows() >= awaited;
    }
    if (wake) moved.notify_one();
  }

  // `abandon`: the run failed, the thread stops where it is; else every row is final.
  void End(bool abandon) {
    {
      const std::lock_guard lock(mutex);
      (abandon ? abandoned : finished) = true;
    }
    moved.notify_one();
    if (thread.joinable()) thread.join();
  }

  WrittenRows rows;
  AtomicFileWriter writer;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable moved; // rows completed, or the run ended
  int32_t awaited = 0;           // the rows the thread waits for
  bool abandoned = false, finished = false;
  bool stopped = false; // the thread's; read after the join
  std::exception_ptr failure;
};

ImageFileStream::ImageFileStream(const Document& doc, const std::filesystem::path& path,
                                 const ImageWriteOptions& options)
    : doc_(doc), path_(path), options_(options) {
  // No stream is made here, so Rows() returns null and Commit writes the file whole.
  if (doc.selection || OutputFormatFor(path) != ImageFormat::Tiff) return;
  try {
    stream_ = std::make_unique<Stream>(doc, path, options.tiffCompression);
  } catch (const FileError&) {
    // Commit writes the file whole and reports what is wrong then, after the run, as before.
  } catch (const std::system_error&) {
  }
}

// Defined here because unique_ptr needs the complete Stream type to delete it.
ImageFileStream::~ImageFileStream() = default;

WrittenRows* ImageFileStream::Rows() { return stream_ ? &stream_->rows : nullptr; }

void ImageFileStream::RowsMoved() {
  if (stream_) stream_->RowsMoved();
}

void ImageFileStream::Commit() {
  if (stream_) {
    stream_->End(false);
    if (stream_->failure) {
      // Holds the exception beyond the Stream that stored it, so the thread's state and the
      // unfinished file are dropped before it is rethrown.
      const std::exception_ptr failure = stream_->failure;
      stream_.reset();
      WithImageFileErrors([&] { std::rethrow_exception(failure); });
    }
    // Spoiled() is asked after the join as well: the run may have changed rows after the thread
    // read them, which leaves `stopped` false.
    if (!stream_->stopped && !stream_->rows.Spoiled()) {
      WithImageFileErrors([&] { stream_->writer.Commit(); });
      stream_.reset();
      return;
    }
    // Drops the unfinished file before the document, now final, is written from the start.
    stream_.reset();
  }
  WriteImageFile(doc_, path_, options_);
}

} // namespace qlhost
