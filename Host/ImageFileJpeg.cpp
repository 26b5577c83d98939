// JPEG through libjpeg(-turbo). Its errors end in our error_exit, which longjmps back to the
// setjmp in the small functions below; they hold no object with a destructor. A warning means
// damaged data (a truncated file, a corrupt segment) that the library would paint over with grey,
// so warnings are errors too.
#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "Host/ImageFileInternal.h"
#include "Host/Interrupt.h"

namespace qlhost::imagefile {
namespace {

struct JpegErrors {
  jpeg_error_mgr manager; // first: libjpeg hands back a pointer to it
  // Set afresh by each function that drives the library, because jumping into a function that has
  // returned is undefined.
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = "";
  int error = 0; // errno when the error was raised: a failed write's reason
};

// Takes errno first, before formatting the message can change it. The jump makes setjmp return 1,
// so the function that set it returns false and its caller reads `message`.
[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  errors->error = errno;
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

void OnJpegMessage(j_common_ptr cinfo, int level) {
  // Negative levels are warnings; trace messages, from 0 up, are dropped.
  if (level < 0) OnJpegError(cinfo);
}

void InstallErrors(JpegErrors& errors) {
  // Fills in every handler, so it has to run before the two replacements below.
  jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnJpegError;
  errors.manager.emit_message = OnJpegMessage;
}

// Ties the library's state to its error handler. `cinfo.err` must be set before
// jpeg_create_decompress, which can already report an error, and it points into this same object,
// so a copy would refer to the wrong one.
struct JpegDecoder {
  jpeg_decompress_struct cinfo{};
  JpegErrors errors;
  JpegDecoder() {
    InstallErrors(errors);
    cinfo.err = &errors.manager;
  }
  ~JpegDecoder() { jpeg_destroy_decompress(&cinfo); } // safe on a struct that was never created
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;
};

struct JpegEncoder {
  jpeg_compress_struct cinfo{};
  JpegErrors errors;
  JpegEncoder() {
    InstallErrors(errors);
    cinfo.err = &errors.manager;
  }
  ~JpegEncoder() { jpeg_destroy_compress(&cinfo); }
  JpegEncoder(const JpegEncoder&) = delete;
  JpegEncoder& operator=(const JpegEncoder&) = delete;
};

bool ReadJpegHeader(JpegDecoder& decoder, std::FILE* in) {
  if (setjmp(decoder.errors.jump)) return false;
  jpeg_create_decompress(&decoder.cinfo);
  jpeg_stdio_src(&decoder.cinfo, in);
  // TRUE makes a file that holds only tables, without an image, an error.
  jpeg_read_header(&decoder.cinfo, TRUE);
  return true;
}

// Decodes a batch of rows into `rows` (batchRows of rowBytes), then unpacks them in bands.
bool DecodeJpeg(JpegDecoder& decoder, const RowUnpacker& unpacker, JSAMPLE* rows, int32_t batchRows,
                size_t rowBytes) {
  jpeg_decompress_struct& cinfo = decoder.cinfo;
  // The row buffer and the unpacker belong to the caller, so a jump back here skips no destructor.
  if (setjmp(decoder.errors.jump)) return false;
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    const auto y0 = int32_t(cinfo.output_scanline);
    // The last batch may be short: 250 rows in batches of 100 go as 100, 100 and 50.
    const auto count = int32_t(std::min<JDIMENSION>(JDIMENSION(batchRows), cinfo.output_height - cinfo.output_scanline));
    while (int32_t(cinfo.output_scanline) < y0 + count) {
      // The library advances output_scanline itself, so the place in the batch follows from it:
      // with y0 100 and scanline 103, the row lands at index 3.
      JSAMPROW row = rows + size_t(int32_t(cinfo.output_scanline) - y0) * rowBytes;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    UnpackRows(unpacker, rows, rowBytes, y0, count, int32_t(cinfo.output_width));
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

bool EncodeJpeg(JpegEncoder& encoder, std::FILE* out, const Document& doc, int quality, RowPacker& rows) {
  jpeg_compress_struct& cinfo = encoder.cinfo;
  if (setjmp(encoder.errors.jump)) return false;
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = JDIMENSION(doc.width);
  cinfo.image_height = JDIMENSION(doc.height);
  const bool grey = doc.Model() == ColorModel::Grey;
  cinfo.input_components = grey ? 1 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // Needs in_color_space set beforehand, and sets a default quality, so jpeg_set_quality has to
  // follow it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t rowBytes = rows.RowBytes();
  while (cinfo.next_scanline < cinfo.image_height) {
    // Throws between library calls, not from inside one, so the stack unwinds normally and
    // ~JpegEncoder frees the state; the false return is for library errors only.
    ThrowIfInterrupted();
    const auto y = int32_t(cinfo.next_scanline);
    const int32_t count = std::min(rows.BatchRows(), doc.height - y);
    // The packer reuses this buffer, so all `count` rows must go to the library before the next
    // Pack.
    uint8_t* batch = rows.Pack(y, count);
    for (int32_t r = 0; r < count; ++r) {
      JSAMPROW row = batch + size_t(r) * rowBytes;
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

} // namespace

Document ReadJpeg(std::FILE* in, const std::string& file) {
  JpegDecoder decoder;
  if (!ReadJpegHeader(decoder, in))
    Fail(file, std::string("damaged or unsupported JPEG file (") + decoder.errors.message + ")");
  jpeg_decompress_struct& cinfo = decoder.cinfo;
  // This is the file's own colour space. YCbCr is converted to RGB through out_color_space, which
  // must be set between reading the header and starting to decode.
  const J_COLOR_SPACE space = cinfo.jpeg_color_space;
  if (space != JCS_GRAYSCALE && space != JCS_RGB && space != JCS_YCbCr)
    Fail(file, "unsupported JPEG file (only grey and RGB JPEG files are read)");
  const bool grey = space == JCS_GRAYSCALE;
  cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // Must precede MakeDocument and the row buffer, whose sizes come from the file's header. It also
  // ensures a height of at least 1, which the clamp below needs for its range.
  CheckDecodedSize(file, cinfo.image_width, cinfo.image_height, grey ? 1 : 3, 1, 1);

  Document doc = MakeDocument(grey ? plugInModeGrayScale : plugInModeRGBColor, int32_t(cinfo.image_width),
                              int32_t(cinfo.image_height));
  const RowUnpacker unpacker(doc);
  const size_t rowBytes = size_t(doc.width) * unpacker.ChannelCount();
  // An RGB row of 4000 pixels takes 12000 bytes, so 4 MiB hold 349 rows; an image of only 200 rows
  // gets a batch of 200.
  const auto batchRows = int32_t(std::clamp<size_t>(RowPacker::kPackBatchBytes / rowBytes, 1, size_t(doc.height)));
  std::vector<JSAMPLE> rows(rowBytes * size_t(batchRows));
  if (!DecodeJpeg(decoder, unpacker, rows.data(), batchRows, rowBytes))
    Fail(file, std::string("damaged or truncated JPEG file (") + decoder.errors.message + ")");
  return doc;
}

void WriteJpeg(const Document& doc, int to, const std::string& file, int quality) {
  FilePtr out = OpenStream(to, "wb", file);
  {
    JpegEncoder encoder;
    RowPacker rows(doc, 8);
    if (!EncodeJpeg(encoder, out.get(), doc, quality, rows))
      Fail(file, "cannot write the JPEG file (" + WriteFailure(out.get(), encoder.errors.error, encoder.errors.message) + ")");
  }
  CloseWrittenFile(out, file);
}

} // namespace qlhost::imagefile
