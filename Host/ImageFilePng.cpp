// PNG through libpng. libpng reports errors by calling our handler, which must not return: it
// longjmps back to the setjmp in the small functions below. Those functions hold no object with
// a destructor and touch no local after the jump; everything C++ happens outside them.
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Host/ImageFileInternal.h"
#include "Host/Interrupt.h"

namespace qlhost::imagefile {
namespace {

struct PngErrorState {
  std::jmp_buf jump;
  char message[256] = "";
  int error = 0; // errno when the error was raised: a failed write's reason
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
  state->error = errno;
  std::snprintf(state->message, sizeof state->message, "%s", message);
  std::longjmp(state->jump, 1);
}

// Warnings concern ancillary data the image does not need.
void OnPngWarning(png_structp, png_const_charp) {}

// libpng's own reader calls every short read a "Read Error"; this one says what happened.
void ReadPngBytes(png_structp png, png_bytep data, size_t length) {
  auto* in = static_cast<std::FILE*>(png_get_io_ptr(png));
  if (std::fread(data, 1, length, in) != length)
    png_error(png, std::ferror(in) ? "read error" : "the file ends too early");
}

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// What any one ancillary chunk may cost, and how many libpng may keep: a chunk's header can claim
// up to 2 GiB, which libpng would allocate before finding the file ends long before.
constexpr png_alloc_size_t kMaxPngChunkBytes = png_alloc_size_t(8) << 20;
constexpr png_uint_32 kMaxPngAncillaryChunks = 1000;
// Chunks of no use to the document (text, colour profiles, palettes of suggestions, Exif) are
// skipped unread instead of being held in memory.
constexpr png_byte kSkippedChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf";

// Deflate cannot expand data more than about 1032 times; a file declaring more pixels than its
// bytes can hold is damaged, and is refused before its pixels are allocated.
constexpr int64_t kMaxDeflateRatio = 1032;

struct PngHeader {
  png_uint_32 width = 0, height = 0;
  int depth = 8;
  int channels = 0;
  bool colour = false;
  size_t fileRowBytes = 0;
};

bool ReadPngHeader(png_structp png, png_infop info, PngErrorState& errors, PngHeader& header) {
  if (setjmp(errors.jump)) return false;
  png_read_info(png, info);
  header.fileRowBytes = png_get_rowbytes(png, info);
  png_set_expand(png); // palette -> RGB, grey below 8 bits -> 8 bits, tRNS -> alpha
  if (png_get_bit_depth(png, info) == 16 && kLittleEndian) png_set_swap(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  header.width = png_get_image_width(png, info);
  header.height = png_get_image_height(png, info);
  header.depth = png_get_bit_depth(png, info);
  header.channels = png_get_channels(png, info);
  header.colour = (png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR) != 0;
  return true;
}

bool ReadPngRows(png_structp png, PngErrorState& errors, png_bytepp rows) {
  if (setjmp(errors.jump)) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

class PngReadStructs {
public:
  PngReadStructs(std::FILE* in, PngErrorState& errors, const std::string& file) {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
    if (png) info = png_create_info_struct(png);
    if (!info) {
      png_destroy_read_struct(&png, nullptr, nullptr);
      Fail(file, "out of memory opening the PNG file");
    }
    png_set_read_fn(png, in, ReadPngBytes);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    png_set_chunk_cache_max(png, kMaxPngAncillaryChunks);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, int(sizeof kSkippedChunks / 5));
  }
  ~PngReadStructs() { png_destroy_read_struct(&png, &info, nullptr); }
  PngReadStructs(const PngReadStructs&) = delete;
  PngReadStructs& operator=(const PngReadStructs&) = delete;

  png_structp png = nullptr;
  png_infop info = nullptr;
};

void CheckPngSize(std::FILE* in, const PngHeader& h, const std::string& file) {
  struct stat st {};
  const int64_t fileBytes = ::fstat(::fileno(in), &st) == 0 ? int64_t(st.st_size) : 0;
  CheckPixelCount(file, h.width, h.height);
  if (int64_t(h.height) * int64_t(h.fileRowBytes + 1) > fileBytes * kMaxDeflateRatio)
    Fail(file, "damaged PNG file (it declares " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                   " pixels, more than its " + std::to_string(fileBytes) + " bytes can hold)");
  CheckDecodedSize(file, h.width, h.height, h.channels, h.depth / 8, 2);
}

// -- writing ----------------------------------------------------------------------------------

bool WritePngRows(png_structp png, png_infop info, PngErrorState& errors, const Document& doc, int colourType,
                  RowPacker& rows) {
  if (setjmp(errors.jump)) return false;
  png_set_IHDR(png, info, png_uint_32(doc.width), png_uint_32(doc.height), doc.depth, colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  if (doc.depth == 16 && kLittleEndian) png_set_swap(png);
  const size_t rowBytes = rows.RowBytes();
  for (int32_t y = 0; y < doc.height; y += rows.BatchRows()) {
    ThrowIfInterrupted();
    const int32_t count = std::min(rows.BatchRows(), doc.height - y);
    uint8_t* batch = rows.Pack(y, count);
    for (int32_t r = 0; r < count; ++r) png_write_row(png, batch + size_t(r) * rowBytes);
  }
  png_write_end(png, nullptr);
  return true;
}

class PngWriteStructs {
public:
  PngWriteStructs(std::FILE* out, PngErrorState& errors, const std::string& file) {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
    if (png) info = png_create_info_struct(png);
    if (!info) {
      png_destroy_write_struct(&png, nullptr);
      Fail(file, "out of memory writing the PNG file");
    }
    png_init_io(png, out);
  }
  ~PngWriteStructs() { png_destroy_write_struct(&png, &info); }
  PngWriteStructs(const PngWriteStructs&) = delete;
  PngWriteStructs& operator=(const PngWriteStructs&) = delete;

  png_structp png = nullptr;
  png_infop info = nullptr;
};

} // namespace

Document ReadPng(std::FILE* in, const std::string& file) {
  PngErrorState errors;
  PngReadStructs structs(in, errors, file);
  PngHeader header;
  if (!ReadPngHeader(structs.png, structs.info, errors, header))
    Fail(file, std::string("damaged or truncated PNG file (") + errors.message + ")");
  CheckPngSize(in, header, file);

  const int32_t width = int32_t(header.width), height = int32_t(header.height);
  const size_t rowBytes = size_t(width) * size_t(header.channels) * size_t(header.depth / 8);
  DecodeBuffer pixels(rowBytes * size_t(height));
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = pixels.data() + y * rowBytes;
  if (!ReadPngRows(structs.png, errors, rows.data()))
    Fail(file, std::string("damaged or truncated PNG file (") + errors.message + ")");

  const ColorModel model = header.colour ? ColorModel::RGB : ColorModel::Grey;
  Document doc = MakeDocument(ImageModeOf(model, header.depth), width, height);
  if (header.channels > CompositeChannelCount(model)) doc.AddTransparency(0);
  const RowUnpacker unpacker(doc);
  UnpackRows(unpacker, pixels.data(), rowBytes, 0, height, width);
  return doc;
}

void WritePng(const Document& doc, int to, const std::string& file) {
  FilePtr out = OpenStream(to, "wb", file);
  PngErrorState errors;
  {
    PngWriteStructs structs(out.get(), errors, file);
    RowPacker rows(doc, doc.depth);
    const int colourType = (doc.Model() == ColorModel::RGB ? PNG_COLOR_MASK_COLOR : 0) |
                           (doc.transparency ? PNG_COLOR_MASK_ALPHA : 0);
    if (!WritePngRows(structs.png, structs.info, errors, doc, colourType, rows))
      Fail(file, "cannot write the PNG file (" + WriteFailure(out.get(), errors.error, errors.message) + ")");
  }
  CloseWrittenFile(out, file);
}

} // namespace qlhost::imagefile
