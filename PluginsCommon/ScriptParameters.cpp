/*
 * Exchanges gParams with the descriptor the host uses for scripting. A read walks the keys the
 * host supplies, stores each value whose key has a Controls row, then closes and disposes of the
 * descriptor, clamps, and tells the caller whether to show the dialog. A write records the rows
 * that have a key into a new descriptor and hands its handle to the host in place of the old one.
 */
#include "PluginsCommon/ScriptParameters.h"

#include "PluginsCommon/Data.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"

namespace {

constexpr int16_t kSkipEnumItem = -100; // GetValueForEnum: leave the field, read on

PIDescriptorParameters* DescriptorParameters() {
  return gFilterRecord ? gFilterRecord->descriptorParameters : nullptr;
}

bool ReadsEnumerations() { return kPluginTraits.enumeratedScriptValues && kPluginTraits.GetValueForEnum; }
bool WritesEnumerations() { return kPluginTraits.enumeratedScriptValues && kPluginTraits.GetEnumValue; }

// One item for its row; answers the error that ends the read, 0 to read on.
OSErr ReadItem(const ReadDescriptorProcs& procs, PIReadDescriptor token, const ControlDesc& row) {
  switch (row.type) {
  case kParamInteger: {
    int32_t value = 0;
    // A getter the host doesn't supply counts as readErr, which ends the read.
    OSErr err = procs.getIntegerProc ? procs.getIntegerProc(token, &value) : OSErr(readErr);
    if (err == noErr) SetIntField(gParams, row.offset, value);
    return err;
  }
  case kParamBoolean: {
    Boolean value = 0;
    OSErr err = procs.getBooleanProc ? procs.getBooleanProc(token, &value) : OSErr(readErr);
    if (err == noErr) SetBoolField(gParams, row.offset, value != 0);
    return err;
  }
  default: {
    if (!ReadsEnumerations()) return readErr;
    DescriptorEnumID value = 0;
    OSErr err = procs.getEnumeratedProc ? procs.getEnumeratedProc(token, &value) : OSErr(readErr);
    if (err != noErr) return err;
    int32_t out = 0;
    // The hook's answer has three outcomes: noErr stores out, kSkipEnumItem leaves the field and
    // reads on, and another code ends the read and becomes its error.
    int16_t answer = kPluginTraits.GetValueForEnum(uint32_t(row.type), value, gParams, out);
    if (answer == kSkipEnumItem) return noErr;
    if (answer == noErr) SetIntField(gParams, row.offset, out);
    return answer;
  }
  }
}

void DisposeDescriptor(PIDescriptorParameters& params) {
  if (params.descriptor && gFilterRecord->handleProcs && gFilterRecord->handleProcs->disposeProc)
    gFilterRecord->handleProcs->disposeProc(params.descriptor);
  // Cleared even when nothing could be disposed of, so no later call reaches the old handle
  // through params.
  params.descriptor = nullptr;
}

// Unlike ReadItem, this treats a missing host proc or enumeration hook as no error: the item is
// just left out.
void PutItem(const WriteDescriptorProcs& procs, PIWriteDescriptor token, const ControlDesc& row) {
  switch (row.type) {
  case kParamInteger:
    if (procs.putIntegerProc) procs.putIntegerProc(token, row.key, GetIntField(gParams, row.offset));
    break;
  case kParamBoolean:
    if (procs.putBooleanProc) procs.putBooleanProc(token, row.key, GetByteField(gParams, row.offset));
    break;
  default:
    if (WritesEnumerations() && procs.putEnumeratedProc) {
      uint32_t field = uint32_t(GetIntField(gParams, row.offset));
      uint32_t value = kPluginTraits.GetEnumValue(uint32_t(row.type), field, gParams);
      procs.putEnumeratedProc(token, row.key, uint32_t(row.type), value);
    }
    break;
  }
}

} // namespace

int ReadScriptParameters(Boolean* show) {
  if (!show) return errAEParamMissed;
  *show = gData->showDialog;
  PIDescriptorParameters* params = DescriptorParameters();
  // Without a descriptor there is nothing to apply: gParams stays as it is and show keeps gData's
  // setting.
  if (!params || !params->readDescriptorProcs || !params->descriptor) return noErr;
  const ReadDescriptorProcs& procs = *params->readDescriptorProcs;
  if (!procs.openReadDescriptorProc || !procs.getKeyProc || !procs.closeReadDescriptorProc) return noErr;

  PIReadDescriptor token = procs.openReadDescriptorProc(params->descriptor, kPluginIdentity.DESCRIPTOR_ARRAY);
  if (!token) {
    *show = params->playInfo == plugInDialogDisplay;
    return noErr;
  }
  OSErr err = noErr;
  DescriptorKeyID key = 0;
  DescriptorTypeID type = 0;
  int32_t flags = 0;
  // The host is asked for the next key before the error is looked at.
  while (procs.getKeyProc(token, &key, &type, &flags) && err == noErr) {
    // A key without a row is passed over. After an error the loop may fetch one more key, but its
    // value is not read.
    if (const ControlDesc* row = FindControlByKey(key)) err = ReadItem(procs, token, *row);
  }
  OSErr closed = procs.closeReadDescriptorProc(token);
  // An error met while reading is the result even when the host's close answers 0.
  int result = err != noErr ? err : closed;
  DisposeDescriptor(*params);

  // Applies after a failed read too, since items stored before the error stay in gParams.
  ClampParameters(gParams);
  // errAEParamMissed counts as success: fields whose items were absent keep the values they had.
  if (result == noErr || result == errAEParamMissed) {
    ReadScriptParametersDone(gParams);
    result = noErr;
  }
  *show = params->playInfo == plugInDialogDisplay;
  return result;
}

int WriteScriptParameters() {
  PIDescriptorParameters* params = DescriptorParameters();
  if (!params || !params->writeDescriptorProcs) return errAEParamMissed;
  const WriteDescriptorProcs& procs = *params->writeDescriptorProcs;
  if (!procs.openWriteDescriptorProc || !procs.closeWriteDescriptorProc) return errAEParamMissed;

  PIWriteDescriptor token = procs.openWriteDescriptorProc();
  if (!token) return noErr;
  for (const ControlDesc& row : kPluginIdentity.Controls)
    if (row.key != 0 && !IgnoreScriptParameter(row.key, gParams)) PutItem(procs, token, row);

  // The old handle is disposed of before the new one overwrites it; afterwards params would no
  // longer lead to it.
  DisposeDescriptor(*params);
  Handle recorded = nullptr;
  // recorded starts as null, so if the close supplies no handle, the descriptor stays null.
  procs.closeWriteDescriptorProc(token, &recorded);
  params->descriptor = recorded;
  params->recordInfo = plugInDialogOptional;
  return noErr;
}
