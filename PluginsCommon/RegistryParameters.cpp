/*
 * Moves parameter values between a Parameters record and a descriptor in the host's registry, one
 * item per ParamsToSave row. A read fetches the registered descriptor, tries every row and then
 * clamps the record. A write fills a new descriptor from gParams, or from the stored record with
 * gParams' dialog state laid over it, and registers it only when every row went in. In both, the
 * suites are acquired before the descriptor exists and outlive it, since freeing it goes through
 * one of them.
 */
#include "PluginsCommon/RegistryParameters.h"

#include <cstring>

#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

// A colour item: red, green and blue, each widened to 32 bits in the machine's byte order.
constexpr int32_t kColorItemLength = 3 * sizeof(uint32_t);

// The two suites the registry code works with, acquired together and always released.
class RegistrySuites {
public:
  // The second suite is asked for only when the first came. registry() and descriptor()
  // dereference their pointers, so call them only while error() is 0.
  explicit RegistrySuites(const SPBasicSuite& basic) : basic_(basic) {
    err_ = Acquire(kPSDescriptorRegistrySuite, kPSDescriptorRegistrySuiteVersion1, registry_);
    if (err_ == 0) err_ = Acquire(kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion2, descriptor_);
  }
  ~RegistrySuites() {
    if (descriptor_) basic_.ReleaseSuite(kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion2);
    if (registry_) basic_.ReleaseSuite(kPSDescriptorRegistrySuite, kPSDescriptorRegistrySuiteVersion1);
  }
  RegistrySuites(const RegistrySuites&) = delete;
  RegistrySuites& operator=(const RegistrySuites&) = delete;

  SPErr error() const { return err_; }
  const PSDescriptorRegistryProcs& registry() const { return *registry_; }
  const PSActionDescriptorProcs& descriptor() const { return *descriptor_; }

private:
  template <typename Suite>
  SPErr Acquire(const char* name, int32_t version, const Suite*& procs) {
    // Both procs are checked up front so that the destructor can call ReleaseSuite without a test;
    // procs is set only on success, so a non-null pointer marks a suite to release.
    if (!basic_.AcquireSuite || !basic_.ReleaseSuite) return errPlugInHostInsufficient;
    const void* suite = nullptr;
    SPErr err = basic_.AcquireSuite(name, version, &suite);
    if (err == 0 && !suite) err = errPlugInHostInsufficient;
    if (err == 0) procs = static_cast<const Suite*>(suite);
    return err;
  }

  const SPBasicSuite& basic_;
  const PSDescriptorRegistryProcs* registry_ = nullptr;
  const PSActionDescriptorProcs* descriptor_ = nullptr;
  SPErr err_ = 0;
};

// Frees the descriptor on every path.
class DescriptorOwner {
public:
  // Holds the procs by reference: declare the owner after the RegistrySuites, so that reverse
  // destruction frees the descriptor before the suites go.
  explicit DescriptorOwner(const PSActionDescriptorProcs& procs) : procs_(procs) {}
  ~DescriptorOwner() {
    if (descriptor && procs_.Free) procs_.Free(descriptor);
  }
  DescriptorOwner(const DescriptorOwner&) = delete;
  DescriptorOwner& operator=(const DescriptorOwner&) = delete;
  PIActionDescriptor descriptor = nullptr;

private:
  const PSActionDescriptorProcs& procs_;
};

const SPBasicSuite* BasicSuite() { return gFilterRecord ? gFilterRecord->sSPBasic : nullptr; }

SPErr GetColorItem(const PSActionDescriptorProcs& procs, PIActionDescriptor descriptor, const SavedParamDesc& row,
                   Parameters* into) {
  int32_t length = 0;
  // The length is checked first because GetData is given no buffer size: an item of more than 12
  // bytes would run past channels.
  SPErr err = procs.GetDataLength(descriptor, row.key, &length);
  if (err != 0) return err;
  if (length != kColorItemLength) return errAEParamMissed; // damaged item: the field keeps its value
  uint32_t channels[3];
  err = procs.GetData(descriptor, row.key, channels);
  if (err == 0)
    SetColorField(into, row.offset, RGBColor{uint16_t(channels[0]), uint16_t(channels[1]), uint16_t(channels[2])});
  return err;
}

SPErr GetItem(const PSActionDescriptorProcs& procs, PIActionDescriptor descriptor, const SavedParamDesc& row,
              Parameters* into) {
  switch (BaseType(row.type)) {
  case kParamInteger: {
    int32_t value = 0;
    SPErr err = procs.GetInteger(descriptor, row.key, &value);
    if (err == 0) SetIntField(into, row.offset, value);
    return err;
  }
  case kParamBoolean: {
    Boolean value = 0;
    SPErr err = procs.GetBoolean(descriptor, row.key, &value);
    if (err == 0) SetBoolField(into, row.offset, value != 0);
    return err;
  }
  case kParamColor:
    return GetColorItem(procs, descriptor, row, into);
  default:
    // A row of another type has no item; answering 0 lets the caller's loop go on.
    return 0;
  }
}

SPErr PutItem(const PSActionDescriptorProcs& procs, PIActionDescriptor descriptor, const SavedParamDesc& row,
              const Parameters* from) {
  switch (BaseType(row.type)) {
  case kParamInteger:
    return procs.PutInteger(descriptor, row.key, GetIntField(from, row.offset));
  case kParamBoolean:
    return procs.PutBoolean(descriptor, row.key, GetByteField(from, row.offset));
  case kParamColor: {
    RGBColor c = GetColorField(from, row.offset);
    // Widening the three 16-bit channels to 32 bits makes up the 12 bytes that GetColorItem
    // insists on.
    const uint32_t channels[3] = {c.red, c.green, c.blue};
    return procs.PutData(descriptor, row.key, kColorItemLength, channels);
  }
  default:
    return 0;
  }
}

void CopyDialogState(const Parameters* from, Parameters* to) {
  for (const SavedParamDesc& row : kPluginIdentity.ParamsToSave)
    if (IsDialogState(row.type) && BaseType(row.type) <= kParamColor)
      std::memcpy(reinterpret_cast<uint8_t*>(to) + row.offset, reinterpret_cast<const uint8_t*>(from) + row.offset,
                  FieldSize(BaseType(row.type)));
}

// The stored values with the live dialog state over them.
int PrepareDialogStateRecord(Parameters* local) {
  int err = ReadRegistryParameters(local);
  // An empty registry is no failure here: the defaults become the base. Another error goes back to
  // the caller, which then gives up the write.
  if (err == errNothingRegistered) {
    InitParameters(local);
    err = 0;
  }
  if (err == 0) CopyDialogState(gParams, local);
  return err;
}

} // namespace

int ReadRegistryParameters(Parameters* into) {
  const SPBasicSuite* basic = BasicSuite();
  if (!basic) return errPlugInHostInsufficient;
  SPErr result = 0;
  {
    RegistrySuites suites(*basic);
    if (suites.error() != 0) return suites.error();
    DescriptorOwner entry(suites.descriptor());
    result = suites.registry().Get(kPluginIdentity.registryKey, &entry.descriptor);
    // Success without a descriptor means the key has no entry. This return, like the ones above
    // it, leaves the record untouched and unclamped.
    if (result == 0 && !entry.descriptor) return errNothingRegistered;
    if (result != 0) return result;
    // Every row is tried: an entry from another version may lack some keys, and the rows after a
    // missing one must not lose their stored values.
    for (const SavedParamDesc& row : kPluginIdentity.ParamsToSave) {
      SPErr err = GetItem(suites.descriptor(), entry.descriptor, row, into);
      // The first real error is kept and missing items don't count: rows answering 0,
      // errAEParamMissed, X and Y give X.
      if (err != 0 && err != errAEParamMissed && result == 0) result = err;
    }
  }
  // Runs after a failed row too, because the rows that did load may hold values out of range.
  ClampParameters(into);
  if (result == 0 && kPluginTraits.ReadRegistryParametersDone) kPluginTraits.ReadRegistryParametersDone();
  return result;
}

int WriteRegistryParameters(bool live) {
  const SPBasicSuite* basic = BasicSuite();
  if (!basic) return errPlugInHostInsufficient;
  SPErr result = 0;
  {
    RegistrySuites suites(*basic);
    if (suites.error() != 0) return suites.error();
    DescriptorOwner entry(suites.descriptor());
    result = suites.descriptor().Make(&entry.descriptor);
    if (result != 0) return result;

    const Parameters* source = gParams;
    // A live write takes its values straight from gParams and needs no scratch record, hence size
    // 0.
    ParametersBuffer local(live ? 0 : kPluginTraits.parametersSize);
    if (!live) {
      if (int err = PrepareDialogStateRecord(local.get()); err != 0) return err;
      source = local.get();
    }
    for (const SavedParamDesc& row : kPluginIdentity.ParamsToSave) {
      result = PutItem(suites.descriptor(), entry.descriptor, row, source);
      // Leaving before Register keeps a half-filled descriptor from replacing the stored entry.
      if (result != 0) return result;
    }
    result = suites.registry().Register(kPluginIdentity.registryKey, entry.descriptor, true);
  }
  if (result == 0 && kPluginTraits.WriteRegistryParametersDone) kPluginTraits.WriteRegistryParametersDone();
  return result;
}
