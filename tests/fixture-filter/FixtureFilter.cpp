// A small filter written straight against HostAPI.h, so the host's services are exercised end to
// end without the plug-in framework. It inverts the targeted channels and/or adds (or subtracts)
// an amount, tile by tile through the channel ports, remembers its values in the registry and
// reads and writes a scripting descriptor.
//
// Its "dialog" is scripted: QL_FIXTURE_DIALOG=cancel cancels, =amount:N answers OK with amount N,
// anything else answers OK with the values as they are. QL_FIXTURE_TILE_DELAY_MS=N makes every
// tile take N ms more, so a test can interrupt a run in the middle.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

#include "Platform/HostAPI/HostAPI.h"

namespace {

constexpr DescriptorKeyID kAmount = MakeFourCC("Amnt");
constexpr DescriptorKeyID kInvert = MakeFourCC("Invr");
constexpr DescriptorKeyID kMode = MakeFourCC("Fmod");
constexpr DescriptorKeyID kRandom = MakeFourCC("Rand");
constexpr DescriptorKeyID kColour = MakeFourCC("Colr");
constexpr DescriptorEnumTypeID kModeType = MakeFourCC("FxMd");
constexpr DescriptorEnumID kModeAdd = MakeFourCC("AddV");
constexpr DescriptorEnumID kModeSubtract = MakeFourCC("SubV");
// The zero ends the list. kColour is absent because the colour is kept in the registry only.
constexpr DescriptorKeyID kScriptKeys[] = {kAmount, kInvert, kMode, kRandom, 0};
// Spaces, '-' and '/' on purpose: the host must make a safe file name of it.
constexpr const char* kRegistryKey = "Fixture Filter-QL 1/../x";

// Lives in a handle the host allocates, so no constructor runs and InitParameters has to fill it.
struct Parameters {
  int32_t amount;
  Boolean invert;
  Boolean random; // add the host's seed (or the clock) mod 16 to the amount
  DescriptorEnumID mode;
  RGBColor colour; // stored only: exercises a data item
};

// Kept in the handle behind the data slot, so it survives from one selector call to the next:
// DoStart leaves dialogShown there for DoFinish.
struct Data {
  Boolean showDialog;
  Boolean dialogShown;
};

void InitParameters(Parameters* p) {
  p->amount = 0;
  p->invert = 1;
  p->random = 0;
  p->mode = kModeAdd;
  p->colour = RGBColor{32768, 0, 16384};
}

// Built anew for each selector call. params and data may be used only between Lock and Unlock, the
// suite pointers only between AcquireSuites and ReleaseSuites.
struct Run {
  FilterRecord* record;
  intptr_t* slot;
  int16_t* result;
  Parameters* params = nullptr;
  Data* data = nullptr;
  const PSChannelPortsSuite1* ports = nullptr;
  const PSBufferSuite1* buffers = nullptr;
  const PSDescriptorRegistryProcs* registry = nullptr;
  const PSActionDescriptorProcs* descriptors = nullptr;
};

Handle DataHandle(const Run& run) { return reinterpret_cast<Handle>(*run.slot); }

// Creates missing handles; true when one was created.
bool CreateHandles(Run& run) {
  // A failed allocation is reported through *run.result while the answer is still true, so callers
  // must test the result before they use the handles.
  HandleProcs* procs = run.record->handleProcs;
  bool created = false;
  if (!run.record->parameters) {
    run.record->parameters = procs->newProc(sizeof(Parameters));
    if (!run.record->parameters) *run.result = memFullErr;
    created = true;
  }
  if (!*run.slot) {
    *run.slot = reinterpret_cast<intptr_t>(procs->newProc(sizeof(Data)));
    if (!*run.slot) *run.result = memFullErr;
    created = true;
  }
  return created;
}

// Fails with filterBadParameters when a handle is missing and with memFullErr when locking gives
// null. Callers run Unlock on the failure path too.
bool Lock(Run& run) {
  if (!run.record->parameters || !DataHandle(run)) {
    *run.result = filterBadParameters;
    return false;
  }
  HandleProcs* procs = run.record->handleProcs;
  run.params = static_cast<Parameters*>(procs->lockProc(run.record->parameters, 1));
  run.data = static_cast<Data*>(procs->lockProc(DataHandle(run), 1));
  if (!run.params || !run.data) *run.result = memFullErr;
  return run.params && run.data;
}

void Unlock(Run& run) {
  HandleProcs* procs = run.record->handleProcs;
  // Each handle is tested by itself, because this also runs after a Lock that found one missing.
  if (DataHandle(run)) procs->unlockProc(DataHandle(run));
  if (run.record->parameters) procs->unlockProc(run.record->parameters);
}

void InitRecords(Run& run) {
  InitParameters(run.params);
  // Fresh records ask for the dialog on the first start; DoStart then clears the flag.
  run.data->showDialog = 1;
  run.data->dialogShown = 0;
}

SPErr Acquire(Run& run, const char* name, int32_t version, const void** suite) {
  if (!run.record->sSPBasic) return errPlugInHostInsufficient;
  return run.record->sSPBasic->AcquireSuite(name, version, suite);
}

void Release(Run& run, const char* name, int32_t version, const void* suite) {
  // A null suite was never acquired and is passed over, which lets ReleaseSuites clean up after a
  // partial acquisition.
  if (suite && run.record->sSPBasic) run.record->sSPBasic->ReleaseSuite(name, version);
}

bool AcquireSuites(Run& run) {
  // The chain stops at the first failure, and the suites after it stay null. The pointers are
  // copied to run even then, so that ReleaseSuites can give back those already acquired.
  const void* s[4] = {};
  bool ok = Acquire(run, kPSChannelPortsSuite, kPSChannelPortsSuiteVersion3, &s[0]) == 0 &&
            Acquire(run, kPSBufferSuite, kPSBufferSuiteVersion1, &s[1]) == 0 &&
            Acquire(run, kPSDescriptorRegistrySuite, kPSDescriptorRegistrySuiteVersion1, &s[2]) == 0 &&
            Acquire(run, kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion2, &s[3]) == 0;
  run.ports = static_cast<const PSChannelPortsSuite1*>(s[0]);
  run.buffers = static_cast<const PSBufferSuite1*>(s[1]);
  run.registry = static_cast<const PSDescriptorRegistryProcs*>(s[2]);
  run.descriptors = static_cast<const PSActionDescriptorProcs*>(s[3]);
  return ok;
}

void ReleaseSuites(Run& run) {
  Release(run, kPSChannelPortsSuite, kPSChannelPortsSuiteVersion3, run.ports);
  Release(run, kPSBufferSuite, kPSBufferSuiteVersion1, run.buffers);
  Release(run, kPSDescriptorRegistrySuite, kPSDescriptorRegistrySuiteVersion1, run.registry);
  Release(run, kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion2, run.descriptors);
}

void ReadRegistry(Run& run) {
  PIActionDescriptor d = nullptr;
  // With no stored entry the parameters stay as they are.
  if (run.registry->Get(kRegistryKey, &d) != 0 || !d) return;
  Parameters* p = run.params;
  int32_t mode = 0;
  Boolean b = 0;
  // Amount and invert must both be present before the other values are looked at; each of those is
  // optional and keeps its current value when absent.
  if (run.descriptors->GetInteger(d, kAmount, &p->amount) == 0 && run.descriptors->GetBoolean(d, kInvert, &b) == 0) {
    p->invert = b ? 1 : 0;
    // The registry holds the mode as a plain integer, whereas the script holds it as an enumerated
    // value.
    if (run.descriptors->GetInteger(d, kMode, &mode) == 0) p->mode = DescriptorEnumID(mode);
    if (run.descriptors->GetBoolean(d, kRandom, &b) == 0) p->random = b ? 1 : 0;
    uint32_t rgb[3];
    int32_t length = 0;
    // GetData is given no buffer size, so the length must be exactly the 12 bytes of rgb before it
    // may write there.
    if (run.descriptors->GetDataLength(d, kColour, &length) == 0 && length == sizeof rgb &&
        run.descriptors->GetData(d, kColour, rgb) == 0)
      p->colour = RGBColor{uint16_t(rgb[0]), uint16_t(rgb[1]), uint16_t(rgb[2])};
  }
  run.descriptors->Free(d);
}

void WriteRegistry(Run& run) {
  PIActionDescriptor d = nullptr;
  if (run.descriptors->Make(&d) != 0) return;
  const Parameters* p = run.params;
  run.descriptors->PutInteger(d, kAmount, p->amount);
  run.descriptors->PutBoolean(d, kInvert, p->invert);
  run.descriptors->PutInteger(d, kMode, int32_t(p->mode));
  run.descriptors->PutBoolean(d, kRandom, p->random);
  // The 16-bit components are widened to three 32-bit words, the 12-byte layout ReadRegistry
  // insists on. Change both together.
  uint32_t rgb[3] = {p->colour.red, p->colour.green, p->colour.blue};
  run.descriptors->PutData(d, kColour, sizeof rgb, rgb);
  run.registry->Register(kRegistryKey, d, 1);
  run.descriptors->Free(d);
}

// The scripting read; answers an error code and sets `show`.
OSErr ReadScript(Run& run, bool& show) {
  // Without a descriptor to play, the flag kept in Data decides about the dialog; with one,
  // playInfo does.
  show = run.data->showDialog;
  PIDescriptorParameters* dp = run.record->descriptorParameters;
  if (!dp || !dp->readDescriptorProcs || !dp->descriptor) return noErr;
  ReadDescriptorProcs* procs = dp->readDescriptorProcs;
  PIReadDescriptor token = procs->openReadDescriptorProc(dp->descriptor, kScriptKeys);
  show = dp->playInfo == plugInDialogDisplay;
  if (!token) return noErr;
  DescriptorKeyID key = 0;
  DescriptorTypeID type = 0;
  int32_t flags = 0;
  OSErr err = noErr;
  Boolean b = 0;
  // Keys arrive in the descriptor's order and may be missing, so each is matched by name, and a
  // parameter without a key keeps its value. The first read error ends the loop.
  while (err == noErr && procs->getKeyProc(token, &key, &type, &flags)) {
    // When a Boolean read fails, its branch is not taken, but err keeps the code: the remaining
    // comparisons do not match that key, and the loop condition then stops.
    if (key == kAmount)
      err = procs->getIntegerProc(token, &run.params->amount);
    else if (key == kInvert && (err = procs->getBooleanProc(token, &b)) == noErr)
      run.params->invert = b ? 1 : 0;
    else if (key == kRandom && (err = procs->getBooleanProc(token, &b)) == noErr)
      run.params->random = b ? 1 : 0;
    else if (key == kMode)
      err = procs->getEnumeratedProc(token, &run.params->mode);
  }
  OSErr closed = procs->closeReadDescriptorProc(token);
  // The descriptor is used up here. Clearing the pointer keeps WriteScript from disposing of the
  // same handle again.
  run.record->handleProcs->disposeProc(dp->descriptor);
  dp->descriptor = nullptr;
  // A read error takes precedence over the one from closing. errAEParamMissed only says that some
  // requested key was absent, which is acceptable because the parameter already has a value.
  if (err) return err;
  return closed == errAEParamMissed ? OSErr(noErr) : closed;
}

void WriteScript(Run& run) {
  PIDescriptorParameters* dp = run.record->descriptorParameters;
  if (!dp || !dp->writeDescriptorProcs) return;
  WriteDescriptorProcs* procs = dp->writeDescriptorProcs;
  PIWriteDescriptor token = procs->openWriteDescriptorProc();
  if (!token) return;
  procs->putIntegerProc(token, kAmount, run.params->amount);
  procs->putBooleanProc(token, kInvert, run.params->invert);
  procs->putEnumeratedProc(token, kMode, kModeType, run.params->mode);
  procs->putBooleanProc(token, kRandom, run.params->random);
  // The old descriptor, if there still is one, is disposed of before the close call stores the new
  // handle in its place.
  if (dp->descriptor) run.record->handleProcs->disposeProc(dp->descriptor);
  dp->descriptor = nullptr;
  procs->closeWriteDescriptorProc(token, &dp->descriptor);
  dp->recordInfo = plugInDialogOptional;
}

bool RunDialog(Run& run) {
  const char* answer = std::getenv("QL_FIXTURE_DIALOG");
  std::string text = answer ? answer : "";
  if (text == "cancel") return false;
  // rfind with position 0 tests for the prefix only. "amount:25" gives 25 from the seventh
  // character on, and text that is no number gives 0. The amount is not limited here; Transform
  // clamps the resulting samples.
  if (text.rfind("amount:", 0) == 0) run.params->amount = std::atoi(text.c_str() + 7);
  return true;
}

int32_t EffectiveAmount(Run& run) {
  int32_t amount = run.params->amount;
  if (run.params->random) {
    intptr_t seed = 0;
    PropertyProcs* props = run.record->propertyProcs;
    // The clock stands in when the host has no property procs or does not answer for the seed.
    if (!props || props->getPropertyProc(run.record->hostSig, propRandomSeed, 0, &seed, nullptr) != 0)
      seed = intptr_t(std::clock());
    // With amount 10 and seed 37 the remainder is 5, giving 15, or -15 in subtract mode: the sign
    // is applied after the random part.
    amount += int32_t(seed % 16);
  }
  return run.params->mode == kModeSubtract ? -amount : amount;
}

// Inverts first, then adds, in 32 bits so that nothing wraps before the clamp. With maxValue 255,
// invert and amount 20, a sample of 200 becomes 55 and then 75, while 10 becomes 245 and then 265,
// clamped to 255.
uint16_t Transform(uint16_t v, int32_t maxValue, bool invert, int32_t amount) {
  int32_t out = invert ? maxValue - v : v;
  out += amount;
  return uint16_t(out < 0 ? 0 : out > maxValue ? maxValue : out);
}

// Keeps a stop requested by the host apart from real failures, so that it ends the run as a
// cancel.
OSErr MapPortError(SPErr err) {
  if (err == 0) return noErr;
  return err == kHostStopCode ? userCanceledErr : errPlugInHostInsufficient;
}

OSErr FilterTile(Run& run, ReadChannelDesc* channel, const VRect& tile, int32_t amount) {
  const int32_t bytes = channel->depth / 8;
  // 16-bit samples run from 0 to 32768 in this API, not to 65535.
  const int32_t maxValue = channel->depth == 16 ? 32768 : 255;
  const size_t width = size_t(tile.right - tile.left), height = size_t(tile.bottom - tile.top);
  void* buffer = run.buffers->New(nullptr, width * height * size_t(bytes));
  if (!buffer) return memFullErr;
  // Strides are in bits: a tile 100 pixels wide at depth 16 has 1600 per row and 16 per sample.
  // The buffer holds one channel without padding, which lets the loop below treat it as a flat
  // array.
  PixelMemoryDesc desc{buffer, int32_t(width) * channel->depth, channel->depth, 0, channel->depth};
  OSErr err = MapPortError(run.ports->ReadPixelsFromLevel(channel->port, 0, &tile, &desc));
  if (!err) {
    uint8_t* p = static_cast<uint8_t*>(buffer);
    for (size_t i = 0; i < width * height; ++i) {
      uint16_t v = bytes == 1 ? p[i] : reinterpret_cast<uint16_t*>(p)[i];
      v = Transform(v, maxValue, run.params->invert, amount);
      if (bytes == 1)
        p[i] = uint8_t(v);
      else
        reinterpret_cast<uint16_t*>(p)[i] = v;
    }
    err = MapPortError(run.ports->WritePixelsToBaseLevel(channel->writePort, &tile, &desc));
  }
  // Reached after a failed read or write as well, so the buffer is released on each path that
  // allocated it.
  run.buffers->Dispose(&buffer);
  return err;
}

OSErr Apply(Run& run) {
  FilterRecord* r = run.record;
  // Both sizes are divisors below, so zero must be refused here.
  if (r->outTileWidth <= 0 || r->outTileHeight <= 0) return filterBadParameters;
  // Without composite channels to target, the alpha channel list is used instead.
  ReadChannelDesc* channels = r->documentInfo->targetCompositeChannels ? r->documentInfo->targetCompositeChannels
                                                                      : r->documentInfo->alphaChannels;
  // Worked out once per run, so that every tile gets the same random part and no seams appear.
  const int32_t amount = EffectiveAmount(run);
  const Rect& f = r->filterRect;
  // Rounds up so that a partial tile at the edge counts: a height of 250 with tiles of 100 gives
  // (250 + 99) / 100 = 3 rows.
  const int32_t rows = (f.bottom - f.top + r->outTileHeight - 1) / r->outTileHeight;
  const int32_t cols = (f.right - f.left + r->outTileWidth - 1) / r->outTileWidth;
  // Switched off again after the loop. Errors and cancels leave by ending the loop, not by
  // returning, so they pass that line too.
  if (r->propertyProcs) r->propertyProcs->setPropertyProc(r->hostSig, propWatchSuspension, 0, 1, nullptr);
  OSErr err = noErr;
  for (int32_t i = 0; err == noErr && i < rows * cols; ++i) {
    if (r->abortProc && r->abortProc()) {
      err = userCanceledErr;
      break;
    }
    if (const char* delay = std::getenv("QL_FIXTURE_TILE_DELAY_MS")) ::usleep(useconds_t(std::atoi(delay)) * 1000);
    // Tiles go row by row: with 3 columns, tile 4 is row 1, column 1. The right and bottom edges
    // are then cut to the filter rectangle.
    VRect tile{f.top + (i / cols) * r->outTileHeight, f.left + (i % cols) * r->outTileWidth, 0, 0};
    tile.bottom = tile.top + r->outTileHeight < f.bottom ? tile.top + r->outTileHeight : f.bottom;
    tile.right = tile.left + r->outTileWidth < f.right ? tile.left + r->outTileWidth : f.right;
    // Channels that are not targeted are left untouched, and the first error ends both loops.
    for (ReadChannelDesc* c = channels; err == noErr && c; c = c->next)
      if (c->target) err = FilterTile(run, c, tile, amount);
    if (r->progressProc) r->progressProc(i + 1, rows * cols);
  }
  if (r->propertyProcs) r->propertyProcs->setPropertyProc(r->hostSig, propWatchSuspension, 0, 0, nullptr);
  return err;
}

void DoStart(Run& run) {
  if (!Lock(run)) return Unlock(run);
  if (!AcquireSuites(run)) {
    *run.result = errPlugInHostInsufficient;
    ReleaseSuites(run);
    return Unlock(run);
  }
  // The order sets precedence: registry values replace the current ones, then script values
  // replace those.
  ReadRegistry(run);
  // Taken between the two reads, so a cancel or script error brings back the registry values and
  // discards whatever the script had already changed.
  const Parameters saved = *run.params;
  bool show = false;
  OSErr err = ReadScript(run, show);
  // Cleared so that another start with the same Data and no descriptor repeats the filter without
  // asking. dialogShown remembers this run's choice for DoFinish.
  run.data->showDialog = 0;
  run.data->dialogShown = show;
  bool apply = err == noErr && (!show || RunDialog(run));
  // The dialog runs only when the script was read without error. A failed read is reported as a
  // cancel, not with its own code.
  if (apply)
    *run.result = Apply(run);
  else {
    *run.params = saved;
    *run.result = userCanceledErr;
  }
  ReleaseSuites(run);
  Unlock(run);
}

void DoFinish(Run& run) {
  if (!Lock(run)) return Unlock(run);
  // Values are recorded and stored only after a run that showed the dialog, so silent playback
  // does not change the last used values.
  if (run.data->dialogShown) {
    WriteScript(run);
    if (AcquireSuites(run)) WriteRegistry(run);
    ReleaseSuites(run);
  }
  Unlock(run);
}

void DoPrepare(Run& run) {
  bool created = CreateHandles(run);
  if (*run.result) return;
  if (!Lock(run)) return Unlock(run);
  // Existing records keep the values of the previous run. If either handle had to be created, both
  // records are set anew.
  if (created) InitRecords(run);
  run.record->bufferSpace = 0;
  Unlock(run);
}

void DoParameters(Run& run) {
  CreateHandles(run);
  if (*run.result) return;
  // Unlike DoPrepare, this resets the records even when they already existed.
  if (Lock(run)) InitRecords(run);
  Unlock(run);
}

} // namespace

// The caller must set *result to 0 beforehand: the handlers write it only on failure or after
// applying, and DoPrepare and DoParameters take any other value as a failed allocation.
extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, void* record, intptr_t* data,
                                                                   int16_t* result) {
  // The about call passes a different kind of record, so it must return before the cast to
  // FilterRecord.
  if (selector == filterSelectorAbout) return;
  Run run{static_cast<FilterRecord*>(record), data, result};
  switch (selector) {
  case filterSelectorParameters: DoParameters(run); break;
  case filterSelectorPrepare: DoPrepare(run); break;
  case filterSelectorStart: DoStart(run); break;
  case filterSelectorContinue:
    // Empty rectangles tell the host that no more data is wanted. DoStart has already done all
    // pixel work through the channel ports.
    run.record->inRect = run.record->outRect = run.record->maskRect = Rect();
    break;
  case filterSelectorFinish: DoFinish(run); break;
  default: break;
  }
}
