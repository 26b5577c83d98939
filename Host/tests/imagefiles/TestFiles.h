// Helpers for the image file tests: a scratch folder, byte-level file building, patterned
// documents and raw TIFF writing through libtiff (files made the way other programs make them).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Host/Document.h"

namespace qlhost::test {

using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);
std::filesystem::path SamplePhoto(const std::string& name); // samples/photos/<name>

// A fresh folder per test, removed afterwards.
class ScratchDirTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path Path(const std::string& name) const { return dir_ / name; }
  std::vector<std::string> FileNames() const; // what the folder holds, sorted

  std::filesystem::path dir_;
};

// Every plane gets a different pattern that covers 0 and the maximum and many values between.
void FillPattern(Document& doc);

// A PNG built chunk by chunk (CRCs computed), so damaged and unusual files can be made.
class PngBuilder {
public:
  PngBuilder& Header(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType, uint8_t interlace = 0);
  PngBuilder& Chunk(const char type[4], const Bytes& data);
  // Image data: raw rows, each prefixed with filter byte 0, deflated into one IDAT chunk.
  PngBuilder& ImageRows(const std::vector<Bytes>& rows);
  // The same for an Adam7-interlaced 8-bit grey image (pixels row by row).
  PngBuilder& InterlacedGreyImage(uint32_t width, uint32_t height, const Bytes& pixels);
  Bytes End(); // appends IEND
private:
  Bytes bytes_{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
};

// A little-endian classic TIFF with one IFD of SHORT/LONG entries and the given data after the
// header. Entries are sorted by tag as the format requires.
class TinyTiffBuilder {
public:
  // A tag given again replaces its earlier value.
  TinyTiffBuilder& Short(uint16_t tag, uint16_t value);
  TinyTiffBuilder& Long(uint16_t tag, uint32_t value);
  // The offset that data passed to Build() will have in the file.
  static constexpr uint32_t kDataOffset = 8;
  Bytes Build(const Bytes& data) const;

private:
  TinyTiffBuilder& Put(uint16_t tag, uint16_t type, uint32_t value);
  struct Entry {
    uint16_t tag, type;
    uint32_t value;
  };
  std::vector<Entry> entries_;
};

// One uncompressed strip of `width` x `height` at `stripOffset` (tag 279 says the declared size)
// with at most 64 bytes of data; `extraShorts` add or replace tags.
Bytes TinyTiff(uint32_t width, uint32_t height, uint16_t bits, uint16_t samples, uint16_t photometric,
               uint32_t stripOffset, std::initializer_list<std::pair<uint16_t, uint16_t>> extraShorts = {});

// Edits a one-value SHORT or LONG tag of a little-endian classic TIFF, as a damaged file has it.
void SetTiffTag(Bytes& tiff, uint16_t tag, uint32_t value);
// The same for value `index` of a SHORT or LONG tag of any count (a strip's byte count).
void SetTiffTagValue(Bytes& tiff, uint16_t tag, size_t index, uint32_t value);

// A TIFF written by libtiff from raw interleaved (or planar) samples in file encoding.
struct RawTiff {
  uint32_t width = 4, height = 3;
  uint16_t bitsPerSample = 8;
  uint16_t samplesPerPixel = 1;
  uint16_t photometric = 1; // PHOTOMETRIC_MINISBLACK
  uint16_t sampleFormat = 1; // SAMPLEFORMAT_UINT
  uint16_t planarConfig = 1; // PLANARCONFIG_CONTIG
  uint16_t compression = 1;  // COMPRESSION_NONE
  uint32_t tileSize = 0;     // 0: strips of rowsPerStrip rows; else square tiles (multiple of 16)
  uint32_t rowsPerStrip = 1;
  std::vector<uint16_t> extraSamples;
  uint16_t inkSet = 0;       // 0: no InkSet tag
  uint16_t numberOfInks = 0; // 0: no NumberOfInks tag
  // Samples row by row (contiguous) or plane by plane (separate), 8- or 16-bit host order.
  std::vector<uint16_t> samples;
};
void WriteRawTiff(const std::filesystem::path& path, const RawTiff& tiff);

// A scratch folder whose tests read back the raw TIFFs they write there.
class RawTiffTest : public ScratchDirTest {
protected:
  Document ReadRaw(const RawTiff& tiff);
};

} // namespace qlhost::test
