/*
 * Makes the files and folders that the image tests work on. PngBuilder appends chunks to a growing
 * buffer, so the order of calls is the order in the file and End comes last. TinyTiffBuilder
 * instead collects tags in any order and lays out header, data and directory only in Build;
 * SetTiffTag and SetTiffTagValue then patch such bytes in place. WriteRawTiff goes through libtiff
 * for layouts such as tiles, separate planes and compression.
 */
#include "TestFiles.h"

#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Host/ImageFile.h"

namespace qlhost::test {

// A file that cannot be opened yields an empty vector, not an error.
Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::filesystem::path SamplePhoto(const std::string& name) {
  return std::filesystem::path(QL_SOURCE_DIR) / "samples" / "photos" / name;
}

void ScratchDirTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qlhost-imagefiles-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer, and
  // `pattern` holds the real folder name only after the call. If it fails, the assertion ends
  // SetUp and GoogleTest skips the test body.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
}

void ScratchDirTest::TearDown() { std::filesystem::remove_all(dir_); }

std::vector<std::string> ScratchDirTest::FileNames() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename());
  // Directory iteration has no defined order, so sorting is what lets tests compare the list with
  // a fixed one.
  std::sort(names.begin(), names.end());
  return names;
}

void FillPattern(Document& doc) {
  const uint32_t max = doc.MaxSample();
  const uint32_t spread = max == kMaxSample8 ? 1 : 129; // reach far-apart 16-bit values
  uint32_t salt = 0;
  for (Channel* channel : doc.AllChannels()) {
    // The salt keeps planes apart: pixel (2, 0) of an 8-bit document is (74 + 1237) % 256 = 31 in
    // the first plane and (74 + 2474) % 256 = 244 in the second.
    salt += 1237;
    channel->plane.Generate([&](int32_t x, int32_t y) {
      // Puts both ends of the range in each plane at least two pixels wide. The cast gives both
      // returns the same type, which the lambda's deduced return type requires.
      if (y == 0 && x < 2) return uint16_t(x == 0 ? 0 : max);
      return uint16_t((uint32_t(x) * 37u + uint32_t(y) * 101u + salt) * spread % (max + 1));
    });
  }
}

// ---------------------------------------------------------------------------------------------

namespace {

void PutBigEndian32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

} // namespace

PngBuilder& PngBuilder::Header(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType,
                               uint8_t interlace) {
  Bytes data;
  PutBigEndian32(data, width);
  PutBigEndian32(data, height);
  // Completes the 13 bytes of IHDR. The two zeros are the compression and filter methods, for
  // which PNG defines only 0. Nothing is checked, so tests can ask for invalid headers.
  data.insert(data.end(), {bitDepth, colourType, 0, 0, interlace});
  return Chunk("IHDR", data);
}

PngBuilder& PngBuilder::Chunk(const char type[4], const Bytes& data) {
  PutBigEndian32(bytes_, uint32_t(data.size()));
  // The length field counts only the data, while the CRC covers type and data but not the length,
  // so the start of the type is remembered here.
  const size_t typeStart = bytes_.size();
  bytes_.insert(bytes_.end(), type, type + 4);
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  const uint32_t crc = uint32_t(::crc32(0, bytes_.data() + typeStart, uInt(bytes_.size() - typeStart)));
  PutBigEndian32(bytes_, crc);
  return *this;
}

PngBuilder& PngBuilder::ImageRows(const std::vector<Bytes>& rows) {
  Bytes raw;
  for (const Bytes& row : rows) {
    raw.push_back(0);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  // compressBound gives the worst-case size for the buffer. compress then overwrites `size` with
  // the length really used, and the resize cuts off the rest.
  uLongf size = ::compressBound(uLong(raw.size()));
  Bytes packed(size);
  if (::compress(packed.data(), &size, raw.data(), uLong(raw.size())) != Z_OK) throw std::runtime_error("deflate");
  packed.resize(size);
  return Chunk("IDAT", packed);
}

// Splits the picture into the seven Adam7 passes, each a smaller image with its own rows. In a 3 x
// 3 picture the second pass starts at column 4 and the third at row 4, so both are empty; the
// other five hold 1, 1, 2, 2 and 3 pixels, nine in all.
PngBuilder& PngBuilder::InterlacedGreyImage(uint32_t width, uint32_t height, const Bytes& pixels) {
  struct Pass {
    uint32_t x0, y0, dx, dy;
  };
  constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::vector<Bytes> rows; // the passes' rows one after the other; empty passes have none
  for (const Pass& p : kAdam7) {
    // A pass without columns must add no rows at all, or ImageRows would write a lone filter byte
    // for each. A pass without rows needs no test, as the loop below does not run.
    if (p.x0 >= width) continue;
    for (uint32_t y = p.y0; y < height; y += p.dy) {
      Bytes row;
      for (uint32_t x = p.x0; x < width; x += p.dx) row.push_back(pixels[y * width + x]);
      rows.push_back(row);
    }
  }
  return ImageRows(rows);
}

// Appends to the builder's own bytes before copying them out, so a second call would add a second
// IEND.
Bytes PngBuilder::End() {
  Chunk("IEND", {});
  return bytes_;
}

// ---------------------------------------------------------------------------------------------

TinyTiffBuilder& TinyTiffBuilder::Put(uint16_t tag, uint16_t type, uint32_t value) {
  // A replaced tag takes the new type as well as the new value, so Short after Long turns the
  // entry into a SHORT.
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.tag == tag; });
  if (it != entries_.end())
    *it = {tag, type, value};
  else
    entries_.push_back({tag, type, value});
  return *this;
}

TinyTiffBuilder& TinyTiffBuilder::Short(uint16_t tag, uint16_t value) { return Put(tag, 3, value); }

TinyTiffBuilder& TinyTiffBuilder::Long(uint16_t tag, uint32_t value) { return Put(tag, 4, value); }

Bytes TinyTiff(uint32_t width, uint32_t height, uint16_t bits, uint16_t samples, uint16_t photometric,
               uint32_t stripOffset, std::initializer_list<std::pair<uint16_t, uint16_t>> extraShorts) {
  TinyTiffBuilder tiff;
  tiff.Long(256, width).Long(257, height).Short(258, bits).Short(259, 1).Short(262, photometric);
  // Worked out in 64 bits so large sizes do not wrap. A 100 x 100 picture with three 8-bit samples
  // declares 30000 bytes, yet only 64 are stored.
  const uint64_t declaredBytes = uint64_t(width) * height * samples * bits / 8;
  tiff.Long(273, stripOffset).Short(277, samples).Long(278, height).Long(279, uint32_t(declaredBytes));
  // Added last so that they win over the standard tags above.
  for (const auto& [tag, value] : extraShorts) tiff.Short(tag, value);
  return tiff.Build(Bytes(std::min<uint64_t>(declaredBytes, 64), 0x40));
}

namespace {

// Value `index` of a SHORT or LONG tag; `single`: the tag must hold that one value.
void EditTiffTag(Bytes& tiff, uint16_t tag, size_t index, uint32_t value, bool single) {
  // Reads little-endian numbers from the highest byte down: bytes 10 01 (hex) give 0x0110 = 272.
  // `at` throws if an offset leads outside the file.
  auto get = [&](size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | tiff.at(at + size_t(i));
    return v;
  };
  ASSERT_EQ(tiff.at(0), 'I') << "little-endian classic TIFFs only";
  const size_t ifd = get(4, 4);
  for (size_t i = 0, n = get(ifd, 2); i < n; ++i) {
    // The directory starts with a 2-byte count followed by 12-byte entries, so entry 2 lies at ifd
    // + 26.
    const size_t entry = ifd + 2 + 12 * i;
    if (get(entry, 2) != tag) continue;
    const size_t count = get(entry + 4, 4);
    if (single) {
      ASSERT_EQ(count, 1u) << "tag " << tag << " holds more than one value";
    }
    ASSERT_LT(index, count) << "tag " << tag;
    const int bytes = get(entry + 2, 2) == 3 ? 2 : 4;
    // Values that take up to four bytes together sit in the entry itself; otherwise that field
    // holds their offset. Two SHORTs are stored inline, three are not.
    const size_t values = count * size_t(bytes) <= 4 ? entry + 8 : get(entry + 8, 4);
    // Writes the low byte first, so a SHORT keeps only the low 16 bits of `value`.
    for (int b = 0; b < bytes; ++b) tiff.at(values + index * size_t(bytes) + size_t(b)) = uint8_t(value >> (8 * b));
    return;
  }
  // Without this, a test could go on with an unchanged file and seem to pass.
  FAIL() << "no tag " << tag;
}

} // namespace

void SetTiffTagValue(Bytes& tiff, uint16_t tag, size_t index, uint32_t value) {
  EditTiffTag(tiff, tag, index, value, false);
}

void SetTiffTag(Bytes& tiff, uint16_t tag, uint32_t value) { EditTiffTag(tiff, tag, 0, value, true); }

Bytes TinyTiffBuilder::Build(const Bytes& data) const {
  auto put16 = [](Bytes& out, uint16_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); };
  auto put32 = [&](Bytes& out, uint32_t v) {
    put16(out, uint16_t(v));
    put16(out, uint16_t(v >> 16));
  };
  // Sorts a copy, so Build leaves the builder unchanged and can be called again.
  std::vector<Entry> sorted = entries_;
  std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
  Bytes out{'I', 'I', 42, 0};
  // The directory follows the data, rounded up to an even offset: 5 bytes of data put it at 8 + 5
  // + 1 = 14.
  put32(out, uint32_t(kDataOffset + data.size() + (data.size() & 1)));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0); // the IFD starts on a word boundary
  put16(out, uint16_t(sorted.size()));
  for (const Entry& e : sorted) {
    put16(out, e.tag);
    put16(out, e.type);
    put32(out, 1);
    if (e.type == 3) {
      put16(out, uint16_t(e.value));
      // A SHORT fills the first half of the 4-byte value field; these two bytes keep the entry at
      // 12.
      put16(out, 0);
    } else {
      put32(out, e.value);
    }
  }
  // A next-directory offset of 0 ends the chain.
  put32(out, 0);
  return out;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Samples [first, first + count) of `tiff.samples` as file bytes (beyond 16 bits: zeros).
Bytes SampleBytes(const RawTiff& tiff, size_t first, size_t count) {
  const size_t bytesPerSample = tiff.bitsPerSample == 16 ? 2 : 1;
  Bytes out(count * bytesPerSample);
  // Where `samples` runs short the output keeps its initial zeros, so a test may leave the list
  // empty when the pixel values do not matter.
  for (size_t i = 0; i < count && first + i < tiff.samples.size(); ++i) {
    const uint16_t v = tiff.samples[first + i];
    if (bytesPerSample == 1)
      out[i] = uint8_t(v);
    else
      std::memcpy(&out[i * 2], &v, 2);
  }
  return out;
}

void WriteStrips(TIFF* tif, const RawTiff& tiff, bool separate) {
  const size_t rowSamples = size_t(tiff.width) * (separate ? 1 : tiff.samplesPerPixel);
  const uint16_t planes = separate ? tiff.samplesPerPixel : 1;
  // For depths other than 8 and 16 this zero-filled row is written each time.
  Bytes row(size_t(TIFFScanlineSize(tif)));
  for (uint16_t plane = 0; plane < planes; ++plane)
    for (uint32_t y = 0; y < tiff.height; ++y) {
      if (tiff.bitsPerSample == 8 || tiff.bitsPerSample == 16)
        row = SampleBytes(tiff, (size_t(plane) * tiff.height + y) * rowSamples, rowSamples);
      TIFFWriteScanline(tif, row.data(), y, plane);
    }
}

void WriteTiles(TIFF* tif, const RawTiff& tiff, bool separate) {
  const size_t step = separate ? 1 : tiff.samplesPerPixel;
  const uint16_t planes = separate ? tiff.samplesPerPixel : 1;
  const uint32_t t = tiff.tileSize;
  for (uint16_t plane = 0; plane < planes; ++plane)
    for (uint32_t y0 = 0; y0 < tiff.height; y0 += t)
      for (uint32_t x0 = 0; x0 < tiff.width; x0 += t) {
        // libtiff takes whole tiles, so edge tiles keep zeros outside the picture. With width 20
        // and tile size 16, the second tile copies 4 pixels per row.
        Bytes tile(size_t(TIFFTileSize(tif)));
        const size_t bytesPerSample = tiff.bitsPerSample == 16 ? 2 : 1;
        for (uint32_t y = y0; y < std::min(y0 + t, tiff.height); ++y) {
          const size_t first = (size_t(plane) * tiff.height + y) * tiff.width * step + x0 * step;
          const size_t count = (std::min(x0 + t, tiff.width) - x0) * step;
          const Bytes part = SampleBytes(tiff, first, count);
          // Rows inside a tile are spaced by the tile's width, not by the picture's or by the
          // length of the part copied.
          std::copy(part.begin(), part.end(), tile.begin() + std::ptrdiff_t((y - y0) * t * step * bytesPerSample));
        }
        TIFFWriteTile(tif, tile.data(), x0, y0, 0, plane);
      }
}

} // namespace

void WriteRawTiff(const std::filesystem::path& path, const RawTiff& tiff) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) throw std::runtime_error("cannot create " + path.string());
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, tiff.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, tiff.height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, tiff.bitsPerSample);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, tiff.samplesPerPixel);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, tiff.photometric);
  TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, tiff.sampleFormat);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, tiff.planarConfig);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, tiff.compression);
  // Set after SamplesPerPixel, because libtiff refuses more extra samples than the pixel has.
  if (!tiff.extraSamples.empty())
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(tiff.extraSamples.size()), tiff.extraSamples.data());
  if (tiff.inkSet) TIFFSetField(tif, TIFFTAG_INKSET, tiff.inkSet);
  if (tiff.numberOfInks) TIFFSetField(tif, TIFFTAG_NUMBEROFINKS, tiff.numberOfInks);
  // All tags must be set before the writers run, since they ask libtiff for scanline and tile
  // sizes that are computed from those tags.
  const bool separate = tiff.planarConfig == PLANARCONFIG_SEPARATE;
  if (tiff.tileSize) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, tiff.tileSize);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, tiff.tileSize);
    WriteTiles(tif, tiff, separate);
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, tiff.rowsPerStrip);
    WriteStrips(tif, tiff, separate);
  }
  // Closing also writes the directory, so the file is not readable before this.
  TIFFClose(tif);
}

Document RawTiffTest::ReadRaw(const RawTiff& tiff) {
  // The name is fixed, so a second call in the same test replaces the first file.
  WriteRawTiff(Path("in.tif"), tiff);
  return ReadImageFile(Path("in.tif"));
}

} // namespace qlhost::test
