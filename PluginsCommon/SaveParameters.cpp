/*
 * Writes the dialog's values to a settings file and loads them back. The file is a header followed
 * by one entry per Controls row, a fixed-length name and a 32-bit value. A load checks the header
 * first, matches entries to rows by name, clamps, and then runs the plug-in's hook. Failures
 * travel as exceptions to the two PSaveParameters methods, which close the file and report a
 * subcode; the read then rethrows, while the write returns normally.
 */
#include "PluginsCommon/SaveParameters.h"

#include <algorithm>
#include <cstring>

#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

constexpr int kSettingsFileNotice = 17001;
constexpr int32_t kNoticeTag = int32_t(0xdeadbeef);
enum : int32_t {
  kWriteFailed = 1,
  kReadFailed = 2,
  kNotSettingsFile = 3,
  kNewerFormat = 4,
  kOtherPlugin = 5,
  kNewerPlugin = 6,
};

constexpr size_t kSignatureLength = 12;
constexpr size_t kSignatureSuffixAt = 8; // characters 9 to 12
constexpr size_t kVendorLength = 16;
constexpr size_t kPluginIDLength = 8;

// Exactly 8-bit 255 for the host's 32768: 32768 / 255 in single precision.
constexpr float kColorScale = 128.50197f;

// Takes 48 bytes in the file: 12 + 4 + 16 + 8 + 4 + 4. The character fields need not end in a
// zero, so compare them only with a length limit.
struct Header {
  char signature[kSignatureLength];
  int32_t formatVersion;
  char vendor[kVendorLength];
  char pluginID[kPluginIDLength];
  int32_t pluginVersion;
  int32_t count;
};

// Shifting makes the byte order independent of the machine: 0x01020304 is filed as 01 02 03 04.
void PutBigEndian(uint8_t* out, uint32_t value) {
  out[0] = uint8_t(value >> 24);
  out[1] = uint8_t(value >> 16);
  out[2] = uint8_t(value >> 8);
  out[3] = uint8_t(value);
}
uint32_t GetBigEndian(const uint8_t* in) {
  return (uint32_t(in[0]) << 24) | (uint32_t(in[1]) << 16) | (uint32_t(in[2]) << 8) | uint32_t(in[3]);
}

int32_t ReadInt32(LFile& file) {
  uint8_t bytes[4];
  file.ReadBytesFromDataFork(bytes, sizeof bytes);
  return int32_t(GetBigEndian(bytes));
}
void AppendInt32(LFile& file, uint32_t value) {
  uint8_t bytes[4];
  PutBigEndian(bytes, value);
  file.AppendBytesToDataFork(bytes, sizeof bytes);
}

Header ReadHeader(LFile& file) {
  Header h;
  file.ReadBytesFromDataFork(h.signature, sizeof h.signature);
  h.formatVersion = ReadInt32(file);
  file.ReadBytesFromDataFork(h.vendor, sizeof h.vendor);
  file.ReadBytesFromDataFork(h.pluginID, sizeof h.pluginID);
  h.pluginVersion = ReadInt32(file);
  h.count = ReadInt32(file);
  return h;
}

// The order decides the subcode. A wrong signature suffix means no settings file at all; a right
// suffix after a different beginning means another plug-in's file. Only higher version numbers are
// refused, so files of older formats and plug-in versions load.
void CheckHeader(const Header& h) {
  const PluginIdentity& id = kPluginIdentity;
  if (std::strncmp(h.signature + kSignatureSuffixAt, id.magichead + kSignatureSuffixAt,
                   kSignatureLength - kSignatureSuffixAt) != 0)
    LException::Throw(kNotSettingsFile);
  if (std::strncmp(h.signature, id.magichead, kSignatureLength) != 0) LException::Throw(kOtherPlugin);
  if (h.formatVersion > id.FORMAT_VERSION) LException::Throw(kNewerFormat);
  if (std::strncmp(h.vendor, id.vendorID, kVendorLength) != 0) LException::Throw(kOtherPlugin);
  if (std::strncmp(h.pluginID, id.pluginID, kPluginIDLength) != 0) LException::Throw(kOtherPlugin);
  if (h.pluginVersion > id.PLUGIN_VERSION) LException::Throw(kNewerPlugin);
}

bool NameMatches(const char* name, const ControlDesc& row) {
  return std::strncmp(name, row.name, kSettingsNameLength) == 0;
}

// The entry's own row when its name matches, else the first row of that name.
const ControlDesc* RowForEntry(int32_t index, const char* name) {
  std::span<const ControlDesc> rows = kPluginIdentity.Controls;
  if (index < int32_t(rows.size()) && NameMatches(name, rows[size_t(index)])) return &rows[size_t(index)];
  // Serves files whose entries stand in a different order from the rows; a name that no row has
  // gives nullptr, and the caller drops its value.
  auto found = std::find_if(rows.begin(), rows.end(), [&](const ControlDesc& row) { return NameMatches(name, row); });
  return found == rows.end() ? nullptr : &*found;
}

void StoreValue(Parameters& params, const ControlDesc& row, uint32_t value) {
  switch (row.type) {
  case kParamBoolean: SetBoolField(&params, row.offset, value != 0); break;
  case kParamColor: SetColorField(&params, row.offset, DecodeSettingsColor(value)); break;
  default: SetIntField(&params, row.offset, int32_t(value)); break;
  }
}

uint32_t FiledValue(const Parameters& params, const ControlDesc& row) {
  switch (row.type) {
  case kParamBoolean: return GetByteField(&params, row.offset);
  case kParamColor: return EncodeSettingsColor(GetColorField(&params, row.offset));
  default: return uint32_t(GetIntField(&params, row.offset));
  }
}

void ReadEntries(LFile& file, int32_t count, Parameters& params) {
  for (int32_t index = 0; index < count; ++index) {
    char name[kSettingsNameLength];
    file.ReadBytesFromDataFork(name, sizeof name);
    // The value is read before the name is looked up, so an unknown entry still uses up its four
    // bytes and the next name starts in the right place.
    uint32_t value = uint32_t(ReadInt32(file));
    if (const ControlDesc* row = RowForEntry(index, name)) StoreValue(params, *row, value);
  }
}

int32_t ReadFailureSubcode(const LException& e) {
  // Only the codes CheckHeader throws keep their meaning; another code came from a file operation
  // and counts as a failed read.
  switch (e.code()) {
  case kNotSettingsFile:
  case kNewerFormat:
  case kOtherPlugin:
  case kNewerPlugin: return e.code();
  default: return kReadFailed;
  }
}

void CloseQuietly(LFile& file) {
  // Called from catch blocks, where an LException from the close would otherwise displace the
  // failure being handled.
  try {
    file.CloseDataFork();
  } catch (const LException&) {
  }
}

uint8_t ColorPart(uint16_t channel) {
  // Adding 0.5 rounds to nearest: 32768 gives 255, and 65535 gives 510, which without the cap
  // would wrap to 254.
  int part = int(double(float(channel) / kColorScale) + 0.5);
  return uint8_t(std::min(part, 255)); // a channel above the host's range still fits its byte
}
// Inverse of ColorPart: 255 gives 32768; 1 gives 129, which ColorPart turns back into 1.
uint16_t ColorChannel(uint32_t part) { return uint16_t(int(double(float(part) * kColorScale) + 0.5)); }

} // namespace

uint32_t EncodeSettingsColor(RGBColor color) {
  return uint32_t(ColorPart(color.red)) | (uint32_t(ColorPart(color.green)) << 8) |
         (uint32_t(ColorPart(color.blue)) << 16);
}

RGBColor DecodeSettingsColor(uint32_t value) {
  // Red sits in the low byte, so 0x000000FF is full red; the top byte is ignored.
  return RGBColor{ColorChannel(value & 0xFF), ColorChannel((value >> 8) & 0xFF), ColorChannel((value >> 16) & 0xFF)};
}

void PSaveParameters::ReadParametersFromFile(Parameters& params) {
  try {
    // Read-only: a settings file on a volume that cannot be written still loads.
    file_.OpenDataFork(fsRdPerm);
    Header header = ReadHeader(file_);
    CheckHeader(header);
    ReadEntries(file_, header.count, params);
    // Clamping comes before the hook, so the hook starts from values in range.
    ClampParameters(&params);
    ReadScriptParametersDone(&params);
    file_.CloseDataFork();
  } catch (...) {
    CloseQuietly(file_);
    ClampParameters(&params); // whatever was read before the failure is never left out of range
    int32_t subcode = kReadFailed;
    try {
      // Rethrowing inside an inner try sorts the current exception by type; the last throw below
      // then passes the same exception on to the caller.
      throw;
    } catch (const LException& e) {
      subcode = ReadFailureSubcode(e);
    } catch (...) {
    }
    ReportError(kSettingsFileNotice, subcode, kNoticeTag);
    throw;
  }
}

void PSaveParameters::WriteParametersToFile(const Parameters& params) {
  const PluginIdentity& id = kPluginIdentity;
  try {
    file_.OpenDataFork(fsRdWrPerm);
    file_.AppendBytesToDataFork(id.magichead, kSignatureLength);
    AppendInt32(file_, uint32_t(id.FORMAT_VERSION));
    file_.AppendBytesToDataFork(id.vendorID, kVendorLength);
    file_.AppendBytesToDataFork(id.pluginID, kPluginIDLength);
    AppendInt32(file_, uint32_t(id.PLUGIN_VERSION));
    // ReadEntries loops on this count, so it must equal the number of entries written below.
    AppendInt32(file_, uint32_t(id.NumParams()));
    for (const ControlDesc& row : id.Controls) {
      file_.AppendBytesToDataFork(row.name, kSettingsNameLength);
      AppendInt32(file_, FiledValue(params, row));
    }
    file_.CloseDataFork();
  } catch (...) {
    CloseQuietly(file_);
    ReportError(kSettingsFileNotice, kWriteFailed, kNoticeTag);
  }
}

int OpenSettingsFileNoUI(Parameters* params, const char* path) {
  PSaveParameters saver;
  try {
    saver.File().SetSpecifier(path);
  } catch (...) {
    return false;
  }
  try {
    saver.ReadParametersFromFile(*params);
    return true;
  } catch (...) {
    // The failure has already been reported by the method, so the exception is only turned into
    // false.
    return false;
  }
}

void SaveParametersToFileNoUI(const Parameters* params, const char* path) {
  PSaveParameters saver;
  try {
    saver.File().SetSpecifier(path);
  } catch (...) {
    return;
  }
  saver.WriteParametersToFile(*params);
}
