#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "PluginsCommon/Data.h"
#include "PluginsCommon/DialogGlue.h"
#include "PluginsCommon/LFile.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/PluginEntry.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/RegistryParameters.h"
#include "PluginsCommon/ScriptParameters.h"

namespace {

constexpr int32_t kMaxTileSide = 256;
constexpr int32_t kCancelCode = 999; // thrown by a transformer's abort

int16_t sResultSink; // the result word when a host passes none

size_t ParametersSize() { return kPluginTraits.parametersSize; }

HandleProcs* Procs() { return gFilterRecord->handleProcs; }
Handle DataHandle() { return reinterpret_cast<Handle>(*gDataHandle); }
void SetDataHandle(Handle h) { *gDataHandle = reinterpret_cast<intptr_t>(h); }

bool HasSize(Handle h, size_t size) {
  HandleProcs* procs = Procs();
  return !procs || !procs->getSizeProc || procs->getSizeProc(h) == int32_t(size);
}

enum class Provided { Kept, Made, Failed };

// Gives `h` room for exactly `size` bytes. A record of another size (another version of the
// plug-in, a damaged host slot) is never read: it is resized or replaced, and then counts as new.
Provided ProvideHandle(Handle& h, size_t size) {
  if (h && HasSize(h, size)) return Provided::Kept;
  HandleProcs* procs = Procs();
  if (h && procs && procs->setSizeProc && procs->setSizeProc(h, int32_t(size)) == noErr && HasSize(h, size))
    return Provided::Made;
  if (h && procs && procs->disposeProc) procs->disposeProc(h);
  h = procs && procs->newProc ? procs->newProc(int32_t(size)) : nullptr;
  return h ? Provided::Made : Provided::Failed;
}

// Both handles, made when missing or of the wrong size; true when either was (re)made.
bool ProvideHandles() {
  Handle params = gFilterRecord->parameters;
  Provided paramsState = ProvideHandle(params, ParametersSize());
  gFilterRecord->parameters = params;
  Handle data = DataHandle();
  Provided dataState = ProvideHandle(data, sizeof(Data));
  SetDataHandle(data);
  if (paramsState == Provided::Failed || dataState == Provided::Failed) *gResult = memFullErr;
  return paramsState == Provided::Made || dataState == Provided::Made;
}

void InitRecords() {
  InitParameters(gParams);
  InitData(gData);
}

// Both records locked for one selector call; unlocked on every path out of it.
class LockedRecords {
public:
  LockedRecords() {
    Handle params = gFilterRecord->parameters;
    Handle data = DataHandle();
    if (!params || !data) {
      *gResult = filterBadParameters;
      return;
    }
    // Records of a size this build does not know are made afresh instead of read past their end.
    bool remade = !HasSize(params, ParametersSize()) || !HasSize(data, sizeof(Data));
    if (remade) {
      ProvideHandles();
      if (*gResult != noErr) return;
    }
    HandleProcs* procs = Procs();
    if (!procs || !procs->lockProc || !procs->unlockProc) {
      *gResult = memFullErr;
      return;
    }
    gParams = static_cast<Parameters*>(procs->lockProc(gFilterRecord->parameters, true));
    if (gParams) params_ = gFilterRecord->parameters;
    gData = static_cast<Data*>(procs->lockProc(DataHandle(), true));
    if (gData) data_ = DataHandle();
    if (!gParams || !gData) {
      *gResult = memFullErr;
      return;
    }
    if (remade) InitRecords();
  }
  ~LockedRecords() {
    if (data_) Procs()->unlockProc(data_);
    if (params_) Procs()->unlockProc(params_);
    gParams = nullptr;
    gData = nullptr;
  }
  LockedRecords(const LockedRecords&) = delete;
  LockedRecords& operator=(const LockedRecords&) = delete;

  bool ok() const { return params_ && data_; }

private:
  Handle params_ = nullptr;
  Handle data_ = nullptr;
};

void CapMaxSpace() {
  const Rect& r = gFilterRecord->filterRect;
  int64_t height = std::clamp(r.bottom - r.top, 0, kMaxTileSide);
  int64_t width = std::clamp(r.right - r.left, 0, kMaxTileSide);
  int64_t planes = int64_t(gFilterRecord->planes) + (gFilterRecord->haveMask ? 1 : 0);
  int64_t space = height * width * 2 * planes;
  if (space < gFilterRecord->maxSpace) gFilterRecord->maxSpace = int32_t(space);
}

// The start's probe: both suites must be there; the counts are left as they were.
bool HostHasSuites() {
  if (AcquireChannelPortProcs() != 0) return false;
  ReleaseChannelPortProcs();
  if (AcquireBufferProcs() != 0) return false;
  ReleaseBufferProcs();
  return true;
}

// Host-derived fields (the image kind, the filter case) must describe this run's image even when
// the host repeats the last filter without a parameters selector. The plug-in computes them in
// InitParameters from the current host record, so every byte that no table carries is taken from
// fresh defaults; tabled values (stored, scripted, filed) are untouched.
void RefreshUntabledFields() {
  const size_t size = ParametersSize();
  std::vector<bool> tabled(size, false);
  auto mark = [&](int32_t offset, size_t bytes) {
    for (size_t i = 0; i < bytes && size_t(offset) + i < size; ++i) tabled[size_t(offset) + i] = true;
  };
  for (const ControlDesc& row : kPluginIdentity.Controls) mark(row.offset, FieldSize(row.type));
  for (const SavedParamDesc& row : kPluginIdentity.ParamsToSave) mark(row.offset, FieldSize(BaseType(row.type)));

  ParametersBuffer fresh(size);
  InitParameters(fresh.get());
  auto* live = reinterpret_cast<uint8_t*>(gParams);
  for (size_t i = 0; i < size; ++i)
    if (!tabled[i]) live[i] = fresh.bytes()[i];
}

// The run's decision after the descriptor read; true when the filter is to be applied.
bool DecideRun(int scriptErr, bool show) {
  gData->showDialog = 0;
  if (scriptErr != noErr) {
    // No dialog ran, so the finish selector must record nothing.
    gData->dialogShown = 0;
    return false;
  }
  if (!show) {
    gData->dialogShown = 0;
    return true;
  }
  bool ok = DoUI();
  gData->dialogShown = 1;
  if (!ok) WriteRegistryParameters(false);
  return ok;
}

bool DialogWasShown() {
  Handle data = DataHandle();
  HandleProcs* procs = Procs();
  if (!data || !procs || !procs->lockProc || !procs->unlockProc || !HasSize(data, sizeof(Data))) return false;
  auto* record = static_cast<Data*>(procs->lockProc(data, true));
  if (!record) return false;
  bool shown = record->dialogShown != 0;
  procs->unlockProc(data);
  return shown;
}

void DoContinue() {
  gFilterRecord->inRect = Rect{};
  gFilterRecord->outRect = Rect{};
  gFilterRecord->maskRect = Rect{};
}

void DoFinish() {
  if (!DialogWasShown()) return;
  LockedRecords records;
  if (!records.ok()) return;
  WriteScriptParameters();
  WriteRegistryParameters(true);
}

// An exception that escaped a selector still must not look like success to the host.
OSErr ResultOfEscapedException() {
  auto asResult = [](int32_t code) -> OSErr {
    if (code == kCancelCode || code == 0 || code < INT16_MIN || code > INT16_MAX) return userCanceledErr;
    return OSErr(code);
  };
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  } catch (int code) {
    return asResult(code);
  } catch (const LException& e) {
    return asResult(e.code());
  } catch (...) {
    return userCanceledErr;
  }
}

bool SelectorNeedsRecord(int16_t selector) {
  return selector >= filterSelectorParameters && selector <= filterSelectorFinish;
}

} // namespace

void DoParameters() {
  ProvideHandles();
  if (*gResult != noErr) return;
  LockedRecords records;
  if (!records.ok()) return;
  InitRecords();
}

void DoPrepare() {
  bool made = ProvideHandles();
  if (*gResult != noErr) return;
  LockedRecords records;
  if (!records.ok()) return;
  if (made) InitRecords();
  gFilterRecord->bufferSpace = 0;
  CapMaxSpace();
}

void DoStart() {
  LockedRecords records;
  if (!records.ok()) return;
  if (!HostHasSuites()) {
    *gResult = errPlugInHostInsufficient;
    return;
  }
  if (kPluginTraits.FilterCanRun && !kPluginTraits.FilterCanRun()) {
    if (*gResult == noErr) *gResult = userCanceledErr;
    return;
  }
  RefreshUntabledFields();
  ReadRegistryParameters(gParams); // an empty registry is normal

  std::vector<uint8_t> saved(ParametersSize());
  std::memcpy(saved.data(), gParams, saved.size());
  auto restore = [&] { std::memcpy(gParams, saved.data(), saved.size()); };

  bool applying = false;
  try {
    Boolean show = 0;
    int scriptErr = ReadScriptParameters(&show);
    if (DecideRun(scriptErr, show != 0)) {
      applying = true;
      DoFilter();
    } else {
      restore();
      if (*gResult == noErr) *gResult = userCanceledErr;
    }
  } catch (...) {
    if (!applying) {
      restore();
      gData->dialogShown = 0;
    }
    throw;
  }
}

extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, void* record, intptr_t* data,
                                                                  int16_t* result) {
  gResult = result ? result : &sResultSink;
  gDataHandle = data;
  gAboutRecord = nullptr;
  // The about selector's record is not a FilterRecord; nothing may read it as one.
  gFilterRecord = selector == filterSelectorAbout ? nullptr : static_cast<FilterRecord*>(record);
  if (SelectorNeedsRecord(selector) && (!record || (!data && selector != filterSelectorContinue))) {
    *gResult = filterBadParameters;
    return;
  }
  try {
    switch (selector) {
    case filterSelectorAbout:
      gAboutRecord = static_cast<AboutRecord*>(record);
      DoAbout();
      break;
    case filterSelectorParameters: DoParameters(); break;
    case filterSelectorPrepare: DoPrepare(); break;
    case filterSelectorStart: DoStart(); break;
    case filterSelectorContinue: DoContinue(); break;
    case filterSelectorFinish: DoFinish(); break;
    default: break;
    }
  } catch (...) {
    if (*gResult == noErr) *gResult = ResultOfEscapedException();
  }
  // The host's record and result word die with the call; nothing may reach them afterwards.
  gFilterRecord = nullptr;
  gDataHandle = nullptr;
  gResult = nullptr;
  gAboutRecord = nullptr;
}
