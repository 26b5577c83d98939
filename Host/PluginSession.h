// One plug-in as the host runs it: its entry, the parameters handle and the data slot it keeps
// between runs, and the filter record with every host service, bound to a document for a run.
//
// The filter works on the whole document, or with a selection on the bounding rectangle of its
// selected pixels (an empty selection is refused: Begin throws std::invalid_argument). The record's
// foreground and background colours come both as RGB and in the document's colour space.
//
// Apply runs the selector sequence: parameters (only when the dialog is wanted), prepare, start,
// continue while the plug-in leaves a request rectangle set, and finish (only after a start that
// answered 0). With a selection, the document is blended with its state before the run by the
// mask after a successful run: out = orig + (result - orig) * m / 255, rounded.
//
// The lower-level road for tests: Begin (bind a document), CallSelector as often as wanted, End.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Host/Bundle.h"
#include "Host/ChannelPorts.h"
#include "Host/Descriptor.h"
#include "Host/Document.h"
#include "Host/HostContext.h"
#include "Platform/HostAPI/HostAPI.h"

namespace qlhost {

struct RunOptions {
  // The user chose the filter with its dialog: the parameters selector runs first. Without it,
  // the host always hands over a descriptor with play info 0 (the replayed one, or an empty one),
  // so that a run in a fresh host repeats the last-used values silently.
  bool showDialog = false;
  // A scripting descriptor to replay; with showDialog it fills the dialog (play info 1).
  std::optional<Descriptor> descriptor;
  // Overrides the play info derived from showDialog (e.g. plugInDialogSilent).
  std::optional<int16_t> playInfo;
  // false: a silent run without a replay hands over no descriptor at all, so the plug-in's own
  // state decides whether its dialog shows (a repeat inside one host).
  bool emptyDescriptorWhenSilent = true;
  int32_t tileWidth = 256;
  int32_t tileHeight = 256;
  int threads = 0; // processor count the plug-in sees; 0 leaves the machine's
  std::optional<uint32_t> seed; // readable through the propRandomSeed property
  RGBColor foreground{0, 0, 0};
  RGBColor background{32768, 32768, 32768};
  int32_t maxSpace = 1 << 30; // memory the host offers at prepare
  std::filesystem::path registryDir; // empty: DefaultRegistryDir()
  std::function<bool()> abortRequested; // the user asked to stop (Ctrl-C)
  std::function<void(int32_t done, int32_t total)> progress;
  std::function<OSErr(ColorServicesInfo& info)> colorPicker; // scripted answer; empty: the dialog
  // Counts the document rows the run's channel writes complete (for a file written meanwhile).
  WrittenRows* writtenRows = nullptr;
  FaultInjection faults;
};

class PluginSession {
public:
  explicit PluginSession(PluginMainProc main, std::string name = "plug-in");
  // Loads the bundle's .so; throws BundleError.
  explicit PluginSession(const BundleInfo& bundle);
  ~PluginSession();
  PluginSession(const PluginSession&) = delete;
  PluginSession& operator=(const PluginSession&) = delete;

  // The whole run on `document`; answers the result word of the last selector called (and
  // userCanceledErr when the user interrupted a run the plug-in still finished).
  int16_t Apply(Document& document, const RunOptions& options);

  void Begin(Document& document, const RunOptions& options);
  int16_t CallSelector(int16_t selector); // a FilterRecord selector, after Begin
  // Harvests the recorded descriptor, releases what the run holds; with `succeeded`, blends by
  // the selection.
  void End(bool succeeded);
  int16_t CallAbout();

  FilterRecord& Record() { return record_; }
  HostContext& Host() { return host_; }
  const std::string& Name() const { return name_; }
  // What the last finish selector recorded (nothing when the dialog was not shown).
  const std::optional<Descriptor>& RecordedDescriptor() const { return recorded_; }
  const SuiteCount& SuiteCounts(const std::string& suiteName) { return host_.suiteCounts[suiteName]; }
  Handle ParametersHandle() const { return parameters_; }
  intptr_t DataSlot() const { return dataSlot_; }

private:
  void BindChannels(Document& document);
  ReadChannelDesc* LinkChannels(std::vector<Channel>& channels);
  ReadChannelDesc* AddChannel(Channel& channel);
  void FillRecord(const Document& document, const RunOptions& options);
  void BlendBySelection();
  void ReleaseRunDescriptor();
  bool RequestsPending() const;
  int16_t RunContinues();
  OSErr FillAdvanceState();
  // Fills `buffer` with `rect` of `planes` (interleaved) sampled at `rate`, for advance state.
  static OSErr SampleRequest(const std::vector<const Plane*>& planes, const Rect& rect, Fixed rate,
                             int16_t padding, std::vector<uint8_t>& buffer, int32_t& rowBytes);

  PluginMainProc main_;
  std::string name_;
  Handle parameters_ = nullptr;
  intptr_t dataSlot_ = 0;
  std::optional<Descriptor> recorded_;

  HostContext host_;
  FilterRecord record_;
  HandleProcs handleProcs_;
  PropertyProcs propertyProcs_;
  ReadDescriptorProcs readProcs_;
  WriteDescriptorProcs writeProcs_;
  PIDescriptorParameters descriptorParameters_;
  DocumentInfo documentInfo_;
  std::deque<ReadChannelDesc> channelDescs_;
  std::deque<HostChannelPort> ports_;
  Document* document_ = nullptr;
  WrittenRows* writtenRows_ = nullptr;
  std::optional<Document> original_; // the document before the run, when a selection blends
  std::vector<uint8_t> advanceInput_, advanceMask_;
  Rect filterRect_;
  bool threadsSet_ = false;
};

} // namespace qlhost
