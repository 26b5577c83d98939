/*
 * Runs a plug-in's selectors over a document and serves the pixels it asks for. Begin points the
 * filter record, channel descriptors and ports at the document and session members; CallSelector
 * lends the record to the plug-in; End collects the recorded descriptor, blends by the selection
 * and lets go of the document. During a run, advance-state calls from the plug-in reach
 * FillAdvanceState through the active host context. The parameters handle and data slot carry over
 * from run to run, while the record is rebuilt by each Begin.
 */
#include "Host/PluginSession.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "Host/ColorPicker.h"
#include "Host/DescriptorProcs.h"
#include "Host/DisplayPixels.h"
#include "Host/Handles.h"
#include "Host/ModeConversion.h"
#include "Host/Suites.h"
#include "Platform/MP/MP.h"

namespace qlhost {
namespace {

// A plug-in that keeps asking for pixels through the classic rectangles is stopped after this many
// continue calls rather than looping forever.
constexpr int kMaxContinueCalls = 1 << 20;
// Largest advance-state request served, in bytes.
constexpr size_t kMaxAdvanceBytes = size_t(1) << 30;

bool IsEmpty(const Rect& r) { return r.top >= r.bottom || r.left >= r.right; }

// The callback takes no argument that could name its session, so it finds the session through the
// active host, which CallSelector sets for the length of the call. With no active host, or before
// a Begin, it answers an error.
OSErr AdvanceStateProc() {
  HostContext* host = ActiveHost();
  return host && host->advanceState ? host->advanceState() : OSErr(errPlugInHostInsufficient);
}

int16_t FilterCaseOf(const Document& document) {
  bool selection = document.selection.has_value();
  if (document.transparency)
    return selection ? filterCaseEditableTransparencyWithSelection : filterCaseEditableTransparencyNoSelection;
  return selection ? filterCaseFlatImageWithSelection : filterCaseFlatImageNoSelection;
}

// The colour planes of a pass: the composite channels, or the alpha channels when there are none.
template <typename Doc> auto& ColourPlanes(Doc& document) {
  return document.channels.empty() ? document.alphaChannels : document.channels;
}

// The planes of the advance-state road, in the host's order: colour planes, then transparency.
std::vector<const Plane*> AdvancePlanes(const Document& document) {
  std::vector<const Plane*> planes;
  for (const Channel& channel : ColourPlanes(document)) planes.push_back(&channel.plane);
  if (document.transparency) planes.push_back(&document.transparency->plane);
  return planes;
}

// Every plane a plug-in may write, in a fixed order.
std::vector<Plane*> WritablePlanes(Document& document) {
  std::vector<Plane*> planes;
  for (Channel& channel : document.channels) planes.push_back(&channel.plane);
  if (document.transparency) planes.push_back(&document.transparency->plane);
  for (Channel& channel : document.alphaChannels) planes.push_back(&channel.plane);
  return planes;
}

// The bounding rectangle of the selected (non-zero) pixels; empty when none is selected.
Rect SelectedBounds(const Plane& mask) {
  // Starts inside out (top at the height, bottom at 0), so the first selected row sets all four
  // sides and a mask without one stays empty by IsEmpty.
  Rect bounds{mask.height, mask.width, 0, 0};
  for (int32_t y = 0; y < mask.height; ++y) {
    const uint8_t* row = mask.Row(y);
    const uint8_t* end = row + mask.width;
    const uint8_t* first = std::find_if(row, end, [](uint8_t m) { return m != 0; });
    if (first == end) continue;
    // The backward search's base() points one past the last selected pixel, which makes `right`
    // exclusive: pixels 3 to 5 selected give left 3 and right 6.
    const uint8_t* last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first),
                                       [](uint8_t m) { return m != 0; }).base();
    bounds.top = std::min(bounds.top, y);
    bounds.bottom = y + 1;
    bounds.left = std::min(bounds.left, int32_t(first - row));
    bounds.right = std::max(bounds.right, int32_t(last - row));
  }
  return bounds;
}

// What the filter works on: the document, or the bounds of its selection.
Rect FilterRectOf(const Document& document) {
  if (!document.selection) return Rect{0, 0, document.height, document.width};
  const Rect bounds = SelectedBounds(*document.selection);
  if (IsEmpty(bounds)) throw std::invalid_argument("the selection is empty: no pixel of the mask is selected");
  return bounds;
}

void CopyColor(const std::array<uint8_t, 4>& from, FilterColor& to) { std::copy(from.begin(), from.end(), to); }

uint16_t BlendSample(uint16_t original, uint16_t result, uint8_t mask) {
  // The signed difference lets a result darker than the original blend too. Adding 127 to the
  // magnitude rounds alike in both directions: original 100, result 200, mask 128 give 12927 / 255
  // = 50, so 150. Mask 255 gives the result exactly, mask 0 the original.
  int32_t d = (int32_t(result) - int32_t(original)) * mask;
  int32_t step = d >= 0 ? (d + 127) / 255 : -((-d + 127) / 255);
  return uint16_t(int32_t(original) + step);
}

void BlendPlane(Plane& result, const Plane& original, const Plane& mask) {
  for (int32_t y = 0; y < result.height; ++y)
    for (int32_t x = 0; x < result.width; ++x)
      result.Set(x, y, BlendSample(original.Get(x, y), result.Get(x, y), uint8_t(mask.Get(x, y))));
}

// Samples `plane` for an advance-state request: pixel (x, y) of `rect` at `rate` (16.16) is
// document pixel (x * rate, y * rate); outside the document it is `padding`.
uint16_t SampleAt(const Plane& plane, int32_t x, int32_t y, Fixed rate, uint16_t padding) {
  // The 64-bit product cannot overflow, and the shift rounds down: at rate 0x20000 (2.0) pixel 3
  // reads document pixel 6, and at rate 0x8000 (0.5) pixel -1 stays -1 and so gets the padding
  // instead of pixel 0.
  int64_t dx = (int64_t(x) * rate) >> 16, dy = (int64_t(y) * rate) >> 16;
  if (dx < 0 || dy < 0 || dx >= plane.width || dy >= plane.height) return padding;
  return plane.Get(int32_t(dx), int32_t(dy));
}

// Two-byte samples are stored in the machine's byte order; memcpy is used because `at` is an
// offset into a byte buffer.
void StoreSample(std::vector<uint8_t>& buffer, size_t at, int32_t bytes, uint16_t value) {
  if (bytes == 1)
    buffer[at] = uint8_t(value);
  else
    std::memcpy(&buffer[at], &value, 2);
}

} // namespace

PluginSession::PluginSession(PluginMainProc main, std::string name) : main_(main), name_(std::move(name)) {}

PluginSession::PluginSession(const BundleInfo& bundle) : main_(LoadPluginMain(bundle)), name_(bundle.name) {}

PluginSession::~PluginSession() {
  // The parameters handle and the data slot, which is taken to hold a handle too, outlive the runs
  // and are disposed of here, with this session's host active.
  ActiveHostScope scope(&host_);
  DisposeHostHandle(parameters_);
  DisposeHostHandle(reinterpret_cast<Handle>(dataSlot_));
}

// Each step runs only while the result is still noErr, and End is reached whichever of them
// failed. A failed run is not rolled back: the document keeps what the plug-in had written.
int16_t PluginSession::Apply(Document& document, const RunOptions& options) {
  Begin(document, options);
  int16_t result = noErr;
  if (options.showDialog) result = CallSelector(filterSelectorParameters);
  if (result == noErr) result = CallSelector(filterSelectorPrepare);
  if (result == noErr) {
    result = CallSelector(filterSelectorStart);
    if (result == noErr) {
      result = RunContinues();
      // Finish ends every run whose start succeeded, even when a continue failed.
      int16_t finish = CallSelector(filterSelectorFinish);
      // A continue error is the cause of the failure, so it is not replaced by what finish
      // answers.
      if (result == noErr) result = finish;
    }
  }
  // Set before End, so that an interrupted run is not blended.
  if (result == noErr && host_.Interrupted()) result = userCanceledErr;
  End(result == noErr);
  return result;
}

int16_t PluginSession::RunContinues() {
  // The rectangles are looked at again before each call: a start that leaves all three empty gets
  // no continue at all.
  for (int calls = 0; RequestsPending(); ++calls) {
    if (calls == kMaxContinueCalls) {
      std::cerr << "qlhost: " << name_ << " never stopped requesting pixels; run stopped\n";
      return errPlugInHostInsufficient;
    }
    if (int16_t result = CallSelector(filterSelectorContinue)) return result;
  }
  return noErr;
}

bool PluginSession::RequestsPending() const {
  return !IsEmpty(record_.inRect) || !IsEmpty(record_.outRect) || !IsEmpty(record_.maskRect);
}

void PluginSession::Begin(Document& document, const RunOptions& options) {
  document.CheckConsistent();
  // Throws before document_, the record or the processor count are touched.
  filterRect_ = FilterRectOf(document); // before anything changes: an empty selection runs nothing
  {
    ActiveHostScope scope(&host_);
    ReleaseRunDescriptor(); // a Begin without End before it
  }
  document_ = &document;
  recorded_.reset();
  host_.faults = options.faults;
  host_.suiteCounts.clear();
  host_.channelReads = host_.abortChecks = host_.bufferAllocations = 0;
  host_.handleCreations = host_.handleLocks = 0;
  // Entries registered as not persistent last as long as the session, across its runs.
  const std::filesystem::path registryDir = options.registryDir.empty() ? DefaultRegistryDir() : options.registryDir;
  if (!host_.registry || host_.registry->Dir() != registryDir) host_.registry = std::make_unique<Registry>(registryDir);
  host_.abortRequested = options.abortRequested;
  host_.progress = options.progress;
  host_.colorPicker = options.colorPicker;
  host_.seed = options.seed;
  // The lambda holds `this`, which stays valid because the session can be neither copied nor
  // assigned.
  host_.advanceState = [this] { return FillAdvanceState(); };
  if (options.threads > 0) {
    // The count is set for the whole process; threadsSet_ makes End put it back.
    MPSetProcessorCount(options.threads);
    threadsSet_ = true;
  }
  original_.reset();
  // Copied before the plug-in can write a pixel. Without a selection there is nothing to blend,
  // and the copy's memory is saved.
  if (document.selection) original_ = document;
  // Must be set before BindChannels, whose ports take this pointer.
  writtenRows_ = options.writtenRows;
  BindChannels(document);
  FillRecord(document, options);
  // Comes after FillRecord, which resets descriptorParameters_ and would lose the handle.
  if (options.descriptor || (!options.showDialog && options.emptyDescriptorWhenSilent))
    descriptorParameters_.descriptor = NewDescriptorHandle(options.descriptor.value_or(Descriptor()));
  descriptorParameters_.playInfo =
      options.playInfo.value_or(options.showDialog ? plugInDialogDisplay : plugInDialogDontDisplay);
}

void PluginSession::FillRecord(const Document& document, const RunOptions& options) {
  handleProcs_ = MakeHandleProcs();
  propertyProcs_ = MakePropertyProcs();
  readProcs_ = MakeReadDescriptorProcs();
  writeProcs_ = MakeWriteDescriptorProcs();
  descriptorParameters_ = PIDescriptorParameters();
  descriptorParameters_.readDescriptorProcs = &readProcs_;
  descriptorParameters_.writeDescriptorProcs = &writeProcs_;

  // A fresh record drops the request rectangles and data pointers of an earlier run; the
  // parameters handle is put back from parameters_.
  record_ = FilterRecord();
  record_.abortProc = HostTestAbort;
  record_.progressProc = HostProgress;
  record_.parameters = parameters_;
  // Transparency counts as the last plane, in step with AdvancePlanes: RGB with transparency has 4
  // planes, and index 3 is the transparency.
  record_.planes = int16_t(ColourPlanes(document).size() + (document.transparency ? 1 : 0));
  record_.filterRect = filterRect_;
  record_.foreground = options.foreground;
  record_.background = options.background;
  CopyColor(FilterColorOf(options.foreground, document.imageMode), record_.foreColor);
  CopyColor(FilterColorOf(options.background, document.imageMode), record_.backColor);
  record_.maxSpace = options.maxSpace;
  if (document.selection) {
    record_.haveMask = 1;
    // At first the record shows the document's own mask, whole; FillAdvanceState later points
    // maskData and maskRowBytes at its sampled copy.
    record_.maskData = const_cast<uint8_t*>(document.selection->bytes.data());
    record_.maskRowBytes = int32_t(document.selection->RowBytes());
  }
  record_.advanceState = AdvanceStateProc;
  record_.imageMode = document.imageMode;
  record_.depth = int16_t(document.depth);
  record_.handleProcs = &handleProcs_;
  record_.propertyProcs = &propertyProcs_;
  record_.displayPixels = HostDisplayPixels;
  record_.colorServices = HostColorServices;
  record_.descriptorParameters = &descriptorParameters_;
  record_.sSPBasic = options.faults.noBasicSuite ? nullptr : BasicSuite();
  record_.documentInfo = &documentInfo_;
  record_.filterCase = FilterCaseOf(document);
  record_.outTileWidth = options.tileWidth;
  record_.outTileHeight = options.tileHeight;
}

// The descriptor keeps pointers to its port, the plane and the name's characters, so channels must
// not be moved or renamed during a run. Ports and descriptors live in deques, where adding one
// leaves the addresses of the others valid. Only a target channel gets a write port.
ReadChannelDesc* PluginSession::AddChannel(Channel& channel) {
  HostChannelPort& port = ports_.emplace_back(HostChannelPort{&channel.plane, writtenRows_});
  ReadChannelDesc& desc = channelDescs_.emplace_back();
  desc.port = &port;
  desc.bounds = VRect{0, 0, channel.plane.height, channel.plane.width};
  desc.depth = channel.plane.Depth();
  desc.target = channel.target ? 1 : 0;
  desc.channelType = channel.channelType;
  desc.name = channel.name.c_str();
  desc.writePort = channel.target ? &port : nullptr;
  return &desc;
}

ReadChannelDesc* PluginSession::LinkChannels(std::vector<Channel>& channels) {
  ReadChannelDesc* first = nullptr;
  ReadChannelDesc* last = nullptr;
  // The conditional picks the pointer to fill: `first` for the first channel, the previous
  // descriptor's `next` afterwards. An empty list gives null.
  for (Channel& channel : channels) {
    ReadChannelDesc* desc = AddChannel(channel);
    (last ? last->next : first) = desc;
    last = desc;
  }
  return first;
}

void PluginSession::BindChannels(Document& document) {
  channelDescs_.clear();
  ports_.clear();
  documentInfo_ = DocumentInfo();
  documentInfo_.imageMode = document.imageMode;
  documentInfo_.depth = document.depth;
  documentInfo_.bounds = VRect{0, 0, document.height, document.width};
  documentInfo_.targetCompositeChannels = LinkChannels(document.channels);
  documentInfo_.alphaChannels = LinkChannels(document.alphaChannels);
  if (document.transparency) documentInfo_.targetTransparency = AddChannel(*document.transparency);
  if (document.selection) {
    // The selection gets neither a write port nor a row counter, so its descriptor offers reading
    // only.
    HostChannelPort& port = ports_.emplace_back(HostChannelPort{&*document.selection, nullptr});
    ReadChannelDesc& desc = channelDescs_.emplace_back();
    desc.port = &port;
    desc.bounds = documentInfo_.bounds;
    desc.depth = 8;
    desc.channelType = ctSelectionMask;
    desc.name = "Selection";
    documentInfo_.selection = &desc;
  }
}

// The parameters handle goes in and comes back around the call, after a failure too, so the
// session keeps hold of whatever handle the plug-in left.
int16_t PluginSession::CallSelector(int16_t selector) {
  ActiveHostScope scope(&host_);
  int16_t result = noErr;
  record_.parameters = parameters_;
  try {
    main_(selector, &record_, &dataSlot_, &result);
  } catch (...) {
    std::cerr << "qlhost: " << name_ << " let an exception escape from selector " << selector << "\n";
    // An error the plug-in had already set is kept; otherwise the exception would pass for
    // success.
    if (result == noErr) result = errPlugInHostInsufficient;
  }
  parameters_ = record_.parameters;
  return result;
}

// Uses an AboutRecord in place of the filter record, so it needs no Begin; the data slot is the
// one the other selectors use.
int16_t PluginSession::CallAbout() {
  ActiveHostScope scope(&host_);
  AboutRecord about;
  about.sSPBasic = BasicSuite();
  int16_t result = noErr;
  main_(filterSelectorAbout, &about, &dataSlot_, &result);
  return result;
}

void PluginSession::End(bool succeeded) {
  ActiveHostScope scope(&host_);
  Handle descriptor = descriptorParameters_.descriptor;
  // Only a handle written in this run counts as recorded: a replayed descriptor still in place is
  // not harvested. It is read before ReleaseRunDescriptor disposes of it.
  if (descriptor && descriptor == host_.writtenDescriptor) recorded_ = DescriptorOfHandle(descriptor);
  ReleaseRunDescriptor();
  // Blending needs document_ and original_, both dropped further down.
  if (succeeded && original_) BlendBySelection();
  original_.reset();
  if (threadsSet_) MPSetProcessorCount(0);
  threadsSet_ = false;
  host_.readTokens.clear();
  host_.writeTokens.clear();
  host_.writtenDescriptor = nullptr;
  document_ = nullptr;
}

void PluginSession::ReleaseRunDescriptor() {
  DisposeHostHandle(descriptorParameters_.descriptor);
  // Null marks it as released, so the next Begin does not dispose of the same handle again.
  descriptorParameters_.descriptor = nullptr;
}

// Pairs the planes by position, which works because WritablePlanes lists both documents in the
// same order. Alpha channels and transparency are blended like the colour planes.
void PluginSession::BlendBySelection() {
  std::vector<Plane*> results = WritablePlanes(*document_);
  std::vector<Plane*> originals = WritablePlanes(*original_);
  for (size_t i = 0; i < results.size() && i < originals.size(); ++i)
    BlendPlane(*results[i], *originals[i], *document_->selection);
}

OSErr PluginSession::FillAdvanceState() {
  if (!document_) return errPlugInHostInsufficient;
  std::vector<const Plane*> planes = AdvancePlanes(*document_);
  // inHiPlane is inclusive: with 4 planes the highest value accepted is 3, and the slice below
  // adds 1 for its end.
  if (record_.inLoPlane < 0 || record_.inHiPlane < record_.inLoPlane || size_t(record_.inHiPlane) >= planes.size())
    return filterBadParameters;
  planes = std::vector<const Plane*>(planes.begin() + record_.inLoPlane, planes.begin() + record_.inHiPlane + 1);
  if (OSErr err = SampleRequest(planes, record_.inRect, record_.inputRate, record_.inputPadding, advanceInput_,
                                record_.inRowBytes))
    return err;
  record_.inData = advanceInput_.empty() ? nullptr : advanceInput_.data();
  // Without a selection, or with haveMask at 0, the mask request is not served.
  if (!document_->selection || !record_.haveMask) return noErr;
  if (OSErr err = SampleRequest({&*document_->selection}, record_.maskRect, record_.maskRate, record_.maskPadding,
                                advanceMask_, record_.maskRowBytes))
    return err;
  record_.maskData = advanceMask_.empty() ? nullptr : advanceMask_.data();
  return noErr;
}

OSErr PluginSession::SampleRequest(const std::vector<const Plane*>& planes, const Rect& rect, Fixed rate,
                                   int16_t padding, std::vector<uint8_t>& buffer, int32_t& rowBytesOut) {
  buffer.clear();
  rowBytesOut = 0;
  // An empty rectangle is a valid request for nothing: the caller then sets a null data pointer.
  if (IsEmpty(rect)) return noErr;
  if (rate <= 0 || planes.empty()) return filterBadParameters;
  const int32_t bytes = planes.front()->bytesPerSample;
  // Widened before subtracting, so that far-apart coordinates cannot overflow.
  const size_t width = size_t(int64_t(rect.right) - rect.left), height = size_t(int64_t(rect.bottom) - rect.top);
  const size_t pixelBytes = planes.size() * size_t(bytes);
  // Divides instead of multiplying, so the test itself cannot overflow. With 3 bytes a pixel and
  // 1000 rows, the widest row served is 357913 pixels. The limit also keeps rowBytes within
  // int32_t.
  if (width > kMaxAdvanceBytes / pixelBytes / height) return memFullErr;
  const size_t rowBytes = width * pixelBytes;
  buffer.assign(rowBytes * height, 0);
  const uint16_t pad = uint16_t(std::clamp<int32_t>(padding, 0, MaxSampleValue(bytes * 8)));
  for (size_t y = 0; y < height; ++y)
    for (size_t x = 0; x < width; ++x)
      for (size_t p = 0; p < planes.size(); ++p) {
        uint16_t v = SampleAt(*planes[p], rect.left + int32_t(x), rect.top + int32_t(y), rate, pad);
        // Samples are interleaved: with three 16-bit planes a pixel takes 6 bytes, so plane 1 of
        // pixel 2 starts at byte 14 of its row.
        StoreSample(buffer, y * rowBytes + x * pixelBytes + p * size_t(bytes), bytes, v);
      }
  rowBytesOut = int32_t(rowBytes);
  return noErr;
}

} // namespace qlhost
