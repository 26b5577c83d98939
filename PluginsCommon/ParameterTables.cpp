/*
 * Reaches the fields of a Parameters record, whose layout is unknown here, by adding a byte offset
 * from the plug-in's tables to the record's address. The typed accessors copy bytes in and out,
 * and ClampParameters runs them over the tables of kPluginIdentity to correct values in place.
 * Offsets are used as given, so each row must describe a field that lies wholly inside the record.
 */
#include "PluginsCommon/ParameterTables.h"

#include <algorithm>
#include <cstring>

namespace {

uint8_t* FieldAt(Parameters* params, int32_t offset) { return reinterpret_cast<uint8_t*>(params) + offset; }
const uint8_t* FieldAt(const Parameters* params, int32_t offset) {
  return reinterpret_cast<const uint8_t*>(params) + offset;
}

constexpr uint16_t kMaxHostChannel = 32768;

// Channels are unsigned, so only the upper bound needs enforcing: 40000 becomes 32768 and 0 stays.
void ClampColor(Parameters* params, int32_t offset) {
  RGBColor c = GetColorField(params, offset);
  c.red = std::min(c.red, kMaxHostChannel);
  c.green = std::min(c.green, kMaxHostChannel);
  c.blue = std::min(c.blue, kMaxHostChannel);
  SetColorField(params, offset, c);
}

} // namespace

// Strip the dialog-state flag with BaseType first: a flagged boolean, 0x101, would fall to the
// default and count as 4 bytes instead of 1.
size_t FieldSize(int32_t baseType) {
  switch (baseType) {
  case kParamBoolean: return 1;
  case kParamColor: return sizeof(RGBColor);
  default: return sizeof(int32_t);
  }
}

// Rounds up to whole max_align_t units, so with 16-byte units a size of 20 takes two; the trailing
// () zeroes them.
ParametersBuffer::ParametersBuffer(size_t size)
    : storage_(new std::max_align_t[(size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)]()) {}

int32_t GetIntField(const Parameters* params, int32_t offset) {
  int32_t value;
  std::memcpy(&value, FieldAt(params, offset), sizeof value);
  return value;
}
void SetIntField(Parameters* params, int32_t offset, int32_t value) {
  std::memcpy(FieldAt(params, offset), &value, sizeof value);
}
uint8_t GetByteField(const Parameters* params, int32_t offset) { return *FieldAt(params, offset); }
void SetBoolField(Parameters* params, int32_t offset, bool value) { *FieldAt(params, offset) = value ? 1 : 0; }
RGBColor GetColorField(const Parameters* params, int32_t offset) {
  RGBColor value;
  std::memcpy(&value, FieldAt(params, offset), sizeof value);
  return value;
}
void SetColorField(Parameters* params, int32_t offset, RGBColor value) {
  std::memcpy(FieldAt(params, offset), &value, sizeof value);
}

void ClampParameters(Parameters* params) {
  for (const ParamRange& range : kPluginIdentity.Ranges)
    SetIntField(params, range.offset, std::clamp(GetIntField(params, range.offset), range.min, range.max));
  for (const ControlDesc& row : kPluginIdentity.Controls)
    if (row.type == kParamColor) ClampColor(params, row.offset);
  // A colour listed in both tables is clamped twice, which changes nothing the second time.
  for (const SavedParamDesc& row : kPluginIdentity.ParamsToSave)
    if (BaseType(row.type) == kParamColor) ClampColor(params, row.offset);
}

const ControlDesc* FindControlByKey(uint32_t key) {
  if (key == 0) return nullptr; // 0 marks the rows that are never scripted
  for (const ControlDesc& row : kPluginIdentity.Controls)
    if (row.key == key) return &row;
  return nullptr;
}
