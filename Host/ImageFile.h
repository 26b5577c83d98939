// Reading and writing documents as PNG, TIFF and JPEG files.
//
// What each format holds:
// - PNG: grey or RGB, 8 or 16 bits, with or without alpha. Palette and low-bit grey files are
//   read as 8-bit RGB(A) / grey; a tRNS chunk becomes alpha.
// - JPEG: grey or RGB, 8 bits. A 16-bit document is written at 8 bits (v * 255 / 32768 rounded).
// - TIFF: grey, RGB, CMYK (separated, CMYK inks, samples are ink amounts: 0 = no ink) and Lab
//   (CIELAB: L 0..max, a and b signed), 8 or 16 bits, strips or tiles, contiguous or separate
//   planes. The first extra sample, when it is an alpha (associated or not), is the
//   transparency; any other extra sample is an alpha channel. Written uncompressed, with
//   Deflate or with LZW (both with the horizontal predictor), transparency as unassociated
//   alpha, alpha channels as unspecified extra samples. Only the first image of a multi-page
//   file is read, and its orientation tag is ignored.
// In a document, an alpha becomes the transparency channel; without one the image is flat. Files
// are 0..65535 at 16 bits: read as v * 32768 / 65535 rounded, written with the inverse rounded,
// so every host value and the ends 0 and 65535 survive a round trip. Host encodings (inverted
// CMYK, offset Lab a/b) are described in Document.h; the selection mask and target flags are
// not stored in files, and documents read from files have every channel targeted.
//
// Every failure throws ImageFileError with a message that names the file and what is wrong.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "Host/Document.h"
#include "Host/FileAccess.h"

namespace qlhost {

class ImageFileError : public FileError {
public:
  using FileError::FileError;
};

enum class ImageFormat { Png, Tiff, Jpeg };

// Limits applied to a file's declared size before any pixel memory is allocated: at most
// kMaxImagePixels pixels and kMaxImageChannels channels (colour, transparency and alpha
// channels together), and the decoded document (plus any whole-image decode buffer) must fit
// in the memory the system reports as available (MemAvailable in /proc/meminfo). A PNG must
// also hold enough compressed data for its declared size (deflate expands at most ~1032 times).
constexpr int64_t kMaxImagePixels = int64_t(1) << 30; // one gigapixel
constexpr int64_t kMaxImageChannels = 64;

enum class TiffCompression { None, Deflate, Lzw };

struct ImageWriteOptions {
  int jpegQuality = 92; // 1..100
  TiffCompression tiffCompression = TiffCompression::Deflate;
};

// What a file says about itself beyond its pixels.
struct ImageFileFacts {
  // A TIFF's compression when it is one the writer offers; empty for PNG and JPEG files and
  // for TIFFs compressed another way.
  std::optional<TiffCompression> tiffCompression;
};

// The format is recognised by the file's first bytes, never by its name; only regular files are
// opened. Pixel memory is taken as rows arrive, so a damaged file costs little before it is
// refused. `facts`, when given,
// receives what the file says about itself.
Document ReadImageFile(const std::filesystem::path& path, ImageFileFacts* facts = nullptr);

// The format follows the extension (.png, .tif/.tiff, .jpg/.jpeg, any case). The file appears
// complete or not at all (AtomicFileWriter, FileAccess.h); a stop asked for while it is written
// (Interrupt.h) throws Interrupted and writes nothing.
void WriteImageFile(const Document& doc, const std::filesystem::path& path, const ImageWriteOptions& options = {});

class WrittenRows;

// WriteImageFile for a document a run is still changing: a TIFF goes out while the run completes
// its rows (counted by Rows(), which the run's channel writes must feed), the rest after it. The
// file appears only at Commit, complete and durable; a stream destroyed without a Commit (a failed,
// cancelled or interrupted run) leaves nothing. Other formats, a document with a selection (blended
// after the run) and a file that cannot be opened yet are written whole at Commit, as by
// WriteImageFile; so is a file whose rows the run went back over after they had gone out.
class ImageFileStream {
public:
  // After CheckCanWrite has accepted the document.
  ImageFileStream(const Document& doc, const std::filesystem::path& path, const ImageWriteOptions& options);
  ~ImageFileStream();
  ImageFileStream(const ImageFileStream&) = delete;
  ImageFileStream& operator=(const ImageFileStream&) = delete;

  WrittenRows* Rows(); // null when nothing streams
  void RowsMoved();    // the run wrote some; cheap, from the run's thread
  // After a successful run: the rest of the file, then it appears. Throws as WriteImageFile does.
  void Commit();

private:
  struct Stream;
  const Document& doc_;
  std::filesystem::path path_;
  ImageWriteOptions options_;
  std::unique_ptr<Stream> stream_;
};

// The checks WriteImageFile makes before it writes, so a caller can refuse a run early:
// the extension names a known format and the format can hold the document.
ImageFormat OutputFormatFor(const std::filesystem::path& path);
void CheckCanWrite(const Document& doc, const std::filesystem::path& path, const ImageWriteOptions& options = {});

} // namespace qlhost
