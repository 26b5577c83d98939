// What the fuzz targets share: a host around the framework's globals, descriptors made from fuzz
// bytes, and the check that whatever was read is in range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Host/Descriptor.h"
#include "Host/DescriptorProcs.h"
#include "Host/Handles.h"
#include "Host/HostContext.h"
#include "Host/Registry.h"
#include "Host/Suites.h"
#include "PluginsCommon/Data.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/tests/support/TestPlugin.h"

namespace fuzz {

// Reads the fuzz input front to back; past its end every read answers 0.
class ByteReader {
public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t Word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = (w << 8) | Byte();
    return w;
  }

private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Keys the test plug-in's tables know, so most items reach a row; the rest are raw.
inline FourCC PickKey(ByteReader& in) {
  static constexpr FourCC kKeys[] = {testplugin::kAmount, testplugin::kRadius, testplugin::kEnabled,
                                     testplugin::kMethod, MakeFourCC("WinP"), MakeFourCC("WinS"),
                                     MakeFourCC("EPTm"), MakeFourCC("PrvM"), MakeFourCC("Tab1"),
                                     MakeFourCC("ROnl"), MakeFourCC("Mask"), MakeFourCC("Anch")};
  uint8_t choice = in.Byte();
  return choice < std::size(kKeys) * 16 ? kKeys[choice % std::size(kKeys)] : in.Word();
}

inline FourCC PickEnum(ByteReader& in) {
  uint8_t choice = in.Byte() % 6;
  if (choice < 3) return testplugin::kMethodValues[choice];
  if (choice == 3) return testplugin::kUnmappedMethod;
  if (choice == 4) return testplugin::kFailingMethod;
  return in.Word();
}

inline qlhost::Descriptor DescriptorFromBytes(ByteReader& in) {
  qlhost::Descriptor d;
  while (!in.Empty()) {
    FourCC key = PickKey(in);
    switch (in.Byte() % 4) {
    case 0: d.PutInteger(key, int32_t(in.Word())); break;
    case 1: d.PutBoolean(key, in.Byte() & 1); break;
    case 2: d.PutEnumerated(key, in.Byte() & 1 ? testplugin::kMethodType : in.Word(), PickEnum(in)); break;
    default: {
      std::vector<uint8_t> bytes(in.Byte() % 24);
      for (uint8_t& b : bytes) b = in.Byte();
      d.PutData(key, std::move(bytes));
    }
    }
  }
  return d;
}

// The framework's globals over the real host's procedures, for one fuzz input.
struct Host {
  Host() {
    context.registry = std::make_unique<qlhost::Registry>("/nonexistent/ql-fuzz-registry");
    descriptorParams.readDescriptorProcs = &readProcs;
    descriptorParams.writeDescriptorProcs = &writeProcs;
    record.handleProcs = &handleProcs;
    record.descriptorParameters = &descriptorParams;
    record.sSPBasic = qlhost::BasicSuite();
    gFilterRecord = &record;
    params = testplugin::Defaults();
    gParams = &params;
    data = Data{};
    data.showDialog = 1;
    gData = &data;
  }
  ~Host() {
    qlhost::DisposeHostHandle(descriptorParams.descriptor);
    gFilterRecord = nullptr;
    gParams = nullptr;
    gData = nullptr;
  }

  qlhost::HostContext context;
  qlhost::ActiveHostScope scope{&context};
  HandleProcs handleProcs = qlhost::MakeHandleProcs();
  ReadDescriptorProcs readProcs = qlhost::MakeReadDescriptorProcs();
  WriteDescriptorProcs writeProcs = qlhost::MakeWriteDescriptorProcs();
  PIDescriptorParameters descriptorParams;
  FilterRecord record;
  Parameters params{};
  Data data{};
};

// Every value a read may have written is in its declared range: a finding otherwise.
inline void CheckInRange(const Parameters& p) {
  for (const ParamRange& range : kPluginIdentity.Ranges) {
    int32_t v = GetIntField(&p, range.offset);
    if (v < range.min || v > range.max) std::abort();
  }
  if (p.enabled > 1 || p.registryOnly > 1) std::abort();
  if (p.maskColor.red > 32768 || p.maskColor.green > 32768 || p.maskColor.blue > 32768) std::abort();
}

} // namespace fuzz
