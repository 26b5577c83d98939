/*
 * Carries out the qlhost commands and turns their failures into messages and exit statuses.
 * RunQlhost picks the command; for an apply, ApplyAll makes one ApplyRun and feeds it the inputs
 * in turn. The plug-in session, replay descriptor and last recorded descriptor are shared by the
 * whole batch, while document, output stream and progress bar belong to one input. RunFailure and
 * FileError end one input and let the batch go on; other exceptions end the command in RunQlhost.
 */
#include "Host/QlhostCommand.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <future>
#include <iostream>
#include <memory>
#include <set>
#include <system_error>
#include <unistd.h>

#include "Host/Bundle.h"
#include "Host/ImageFile.h"
#include "Host/Interrupt.h"
#include "Host/MessageText.h"
#include "Host/ModeConversion.h"
#include "Host/ModeNames.h"
#include "Host/PluginSession.h"
#include "Host/ProgressBar.h"
#include "Host/ScriptKeys.h"
#include "Host/Suites.h"

namespace qlhost {
namespace {

// A failure that ends one input's run with an exit status.
struct RunFailure : std::runtime_error {
  RunFailure(int status, const std::string& message) : std::runtime_error(message), status(status) {}
  int status;
};

std::string ModeList(const std::vector<int16_t>& modes) {
  std::string text;
  for (int16_t mode : modes) text += (text.empty() ? "" : ", ") + ModeName(mode);
  return text;
}

bool IsBuilt(const BundleInfo& bundle) {
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as not built instead of throwing.
  return std::filesystem::is_regular_file(bundle.LibraryPath(), ec);
}

std::string NotBuiltAdvice(int count) {
  return std::string(count == 1 ? "" : " plug-ins are not built") +
         " (`cmake --build --preset release --target filters` in the source folder builds every plug-in)";
}

// Finding no plug-in is not an error: the folders searched are printed and the exit status is
// still success.
int ListBundles() {
  std::vector<BundleInfo> bundles = FindBundles();
  if (bundles.empty()) {
    std::cout << "No plug-ins installed. Searched:\n";
    for (const auto& folder : PluginSearchPath()) std::cout << "  " << folder.string() << "\n";
    return kExitSuccess;
  }
  int notBuilt = 0;
  for (const BundleInfo& b : bundles) {
    std::cout << b.name << "  \"" << b.displayName << "\"";
    if (!b.category.empty()) std::cout << "  " << b.category;
    if (!b.version.empty()) std::cout << "  version " << b.version;
    if (!IsBuilt(b)) {
      std::cout << "  (not built: no " << b.LibraryPath().filename().string() << ")";
      ++notBuilt;
    }
    std::cout << "\n    modes: " << ModeList(b.modes) << "\n    " << b.dir.string() << "\n";
  }
  if (notBuilt > 0)
    std::cout << "\n" << notBuilt << " of " << bundles.size() << NotBuiltAdvice(notBuilt) << "\n";
  return kExitSuccess;
}

// `qlhost keys`: a bundle that is not built has no key list yet and cannot run.
int ListKeys(const std::string& name) {
  const BundleInfo bundle = FindBundle(name);
  if (!IsBuilt(bundle))
    throw BundleError(bundle.name + " is not built: " + bundle.dir.string() + " has no " +
                      bundle.LibraryPath().filename().string() + ", and its keys are listed when it is built" +
                      NotBuiltAdvice(1));
  std::cout << KeysTable(bundle);
  return kExitSuccess;
}

std::string ValueText(const DescriptorItem& item) {
  switch (item.kind) {
  case ItemKind::Integer: return std::to_string(item.integer);
  case ItemKind::Boolean: return item.boolean ? "true" : "false";
  case ItemKind::Enumerated:
    if (item.enumType == 0) return FourCCText(item.enumValue); // given alone
    return "enum:" + FourCCText(item.enumType) + "." + FourCCText(item.enumValue);
  case ItemKind::Data: return "data";
  }
  return {};
}

// The --action file with the --set items over it, checked against the bundle's key list before
// anything runs.
std::optional<Descriptor> ReplayDescriptor(const CommandLine& line, const BundleInfo& bundle) {
  // No descriptor at all differs from an empty one: the session then decides by RunOptions what a
  // silent run hands over.
  if (line.action.empty() && line.settings.empty()) return std::nullopt;
  Descriptor action;
  if (!line.action.empty()) {
    std::string text;
    try {
      text = ReadDescriptorFile(line.action); // its messages name the file
    } catch (const DescriptorError& e) {
      throw RunFailure(kExitFileProblem, e.what());
    }
    // Parsed in a try of its own because the parser sees only the text; the file's name is put in
    // front of its message here.
    try {
      action = Descriptor::FromText(text);
    } catch (const DescriptorError& e) {
      throw RunFailure(kExitFileProblem, line.action.string() + ": " + e.what());
    }
  }
  std::vector<std::string> warnings;
  Descriptor descriptor;
  for (DescriptorItem item : action.Items()) {
    CheckReplayItem(bundle, item, line.action.string() + ": " + FourCCText(item.key), warnings);
    descriptor.Put(item);
  }
  for (DescriptorItem item : line.settings) {
    // The label repeats the option as the user would type it, so that a complaint points at the
    // right --set among several.
    CheckReplayItem(bundle, item, "--set " + FourCCText(item.key) + "=" + ValueText(item), warnings);
    descriptor.Put(item);
  }
  // Held back until every item has passed, so a refused descriptor reports its error without
  // warnings before it.
  for (const std::string& warning : warnings) Warn(warning);
  return descriptor;
}

// A conversion --mode offers that makes the document one the bundle accepts, as its model name.
std::optional<std::string> ModeThatRuns(const Document& document, const BundleInfo& bundle) {
  // The first mode in the bundle's own order that works is the one suggested.
  for (int16_t mode : bundle.modes) {
    const ColorModel model = ColorModelOfMode(mode);
    // An 8-bit document cannot reach a bundle's 16-bit mode by --mode, so such a mode is passed
    // over.
    if (ImageModeOf(model, document.depth) != mode) continue; // --mode keeps the depth
    // Tried on a one-pixel stand-in with the same channels.
    Document probe = document.Model() == ColorModel::Multichannel
                         ? MakeMultichannelDocument(document.depth, 1, 1, int32_t(document.alphaChannels.size()))
                         : MakeDocument(document.imageMode, 1, 1);
    try {
      ConvertDocumentModel(probe, model);
      // Named at depth 8 because --mode takes the plain model name: a 16-bit image is advised
      // "rgb", not "rgb48".
      return ModeName(ImageModeOf(model, 8));
    } catch (const std::invalid_argument&) {
    }
  }
  return std::nullopt;
}

// The plug-in's library, loaded on a thread of its own while the first image is read.
std::future<std::unique_ptr<PluginSession>> StartLoading(const BundleInfo& bundle) {
  // Holds the bundle by reference, so the caller's bundle must outlive the future. A loading
  // failure is kept in the future and thrown by get() in RunInput.
  auto load = [&bundle] { return std::make_unique<PluginSession>(bundle); };
  try {
    return std::async(std::launch::async, load);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, load); // no thread to spare: loaded when first needed
  }
}

// One run of the plug-in over one input.
class ApplyRun {
public:
  // Members are built in the order they are declared: the bundle is found first, then the replay
  // is checked against it, and loading starts last, so a refused descriptor loads nothing.
  explicit ApplyRun(const CommandLine& line)
      : line_(line), bundle_(FindBundle(line.plugin)), replay_(ReplayDescriptor(line, bundle_)),
        loading_(StartLoading(bundle_)) {}

  int RunInput(const std::filesystem::path& input) {
    const std::filesystem::path output = OutputPathFor(line_, input);
    ImageFileFacts facts;
    Document document = PrepareDocument(input, facts);
    const ImageWriteOptions writeOptions = WriteOptionsFor(facts);
    // Checked before the run, so that an output that cannot be written is reported without waiting
    // for the filter.
    CheckCanWrite(document, output, writeOptions);
    // A future gives its value once, so the session is kept for the later inputs. An input refused
    // further up leaves the future untouched for the next one.
    if (!session_) session_ = loading_.get();
    // The host context lives as long as the session, and a mismatch from an earlier input would
    // otherwise be blamed on this one.
    session_->Host().scriptReadMismatch.reset();
    // The file is written while the run completes its rows; it appears only after the run succeeded.
    ImageFileStream stream(document, output, writeOptions);
    int16_t result = RunSession(document, input, stream);
    // Asked before the result is looked at, so a stop gets the interrupt's exit status whatever
    // the plug-in answered. Like the other returns before Commit, it leaves no output.
    if (InterruptRequested()) return Stopped(output);
    // A cancel together with a noted mismatch comes from a value of the wrong kind, not from the
    // user, so it is reported as a usage error.
    if (result == userCanceledErr && session_->Host().scriptReadMismatch) {
      const ScriptReadMismatch& m = *session_->Host().scriptReadMismatch;
      Report(bundle_.name + " reads " + FourCCText(m.key) + " as " + WithArticle(KindName(m.asked)) +
             ", but the value given is " + WithArticle(KindName(m.held)) + "; nothing written");
      return kExitUsage;
    }
    if (result != noErr) {
      Report(bundle_.name + " on " + input.string() + ": " + ResultMessage(result) + "; nothing written");
      return ExitStatusOf(result);
    }
    // The record file is written only when the descriptor differs from the last one kept, so a
    // batch whose inputs record the same values writes it once.
    try {
      // The record goes first: when it cannot be written, neither is the image.
      if (const std::optional<Descriptor>& latest = session_->RecordedDescriptor(); latest && latest != recorded_) {
        if (!line_.record.empty()) {
          try {
            WriteFileAtomically(line_.record, latest->ToText());
          } catch (const FileError&) {
            // Remembered so that WarnIfNothingRecorded names the right reason; rethrowing skips
            // Commit and fails this input alone.
            recordFailed_ = true;
            throw;
          }
        }
        recorded_ = latest;
      }
      // A stop can still arrive while the file is being put in place; Interrupted then means there
      // is no output.
      stream.Commit();
    } catch (const Interrupted&) {
      return Stopped(output);
    }
    // Linked in before the stop came: the run is complete and stays so.
    if (InterruptRequested()) Report("the run had finished before the stop; " + output.string() + " is written");
    return kExitSuccess;
  }

  void WarnIfNothingRecorded() const {
    // Says nothing when no record was asked for or one was kept from any input of the batch.
    if (line_.record.empty() || recorded_) return;
    if (recordFailed_)
      Report("nothing recorded for " + line_.record.string() + ": the file could not be written (see above)");
    else
      Report("nothing recorded for " + line_.record.string() +
             " (a descriptor is recorded only when the dialog was shown and confirmed)");
  }

private:
  static int Stopped(const std::filesystem::path& output) {
    Report("stopped; " + output.string() + " was not written");
    return InterruptExitStatus();
  }

  // The output is like the input unless the user says otherwise.
  ImageWriteOptions WriteOptionsFor(const ImageFileFacts& input) const {
    ImageWriteOptions options;
    // The user's choice comes first, then the compression found in the input, then Deflate for
    // inputs without one.
    options.tiffCompression = line_.compression.value_or(input.tiffCompression.value_or(TiffCompression::Deflate));
    return options;
  }

  // Steps build on each other: --mode converts first, so the bundle's mode check sees the
  // converted image and --channels names its new channels. A grey image run with --mode rgb is
  // checked, and its channels chosen, as RGB.
  Document PrepareDocument(const std::filesystem::path& input, ImageFileFacts& facts) {
    Document document = ReadImageFile(input, &facts);
    if (line_.mode) {
      std::optional<int16_t> mode = ModeOfName(*line_.mode);
      if (!mode) throw UsageError("--mode: unknown model " + Quoted(*line_.mode));
      try {
        ConvertDocumentModel(document, ColorModelOfMode(*mode));
      } catch (const std::invalid_argument& e) {
        throw UsageError(std::string("--mode: ") + e.what());
      }
    }
    if (!bundle_.AcceptsMode(document.imageMode)) {
      // Looked up only for the message; the image is not converted unless the user asks.
      std::optional<std::string> mode = ModeThatRuns(document, bundle_);
      throw RunFailure(kExitFilterFailed, bundle_.name + " does not accept " + ModeName(document.imageMode) + " images (" +
                                              input.string() + "); it accepts: " + ModeList(bundle_.modes) +
                                              (mode ? "; --mode " + *mode + " converts the image first" : ""));
    }
    if (bundle_.layersOnly && !document.transparency)
      throw RunFailure(kExitFilterFailed, bundle_.name + " works on a layer's transparency, and " + input.string() +
                                              " is flat (it has none); give it a PNG or TIFF with an alpha channel");
    if (!line_.mask.empty()) SetSelectionFrom(document, ReadImageFile(line_.mask));
    // Skipped for an empty list, because TargetChannels would then leave no channel as a target.
    if (!line_.channels.empty()) TargetChannels(document, line_.channels);
    return document;
  }

  int16_t RunSession(Document& document, const std::filesystem::path& input, ImageFileStream& stream) {
    RunOptions options;
    options.showDialog = !line_.Silent();
    options.descriptor = replay_;
    std::string warning;
    const TileSize tile = TileForImage(line_, document.width, document.height, &warning);
    // insert() reports whether the text is new, so images that raise the same warning show it
    // once.
    if (!warning.empty() && tileWarnings_.insert(warning).second) Warn(warning);
    options.tileWidth = tile.width;
    options.tileHeight = tile.height;
    options.threads = line_.threads;
    options.seed = line_.seed;
    if (line_.foreground) options.foreground = *line_.foreground;
    if (line_.background) options.background = *line_.background;
    options.abortRequested = InterruptRequested;
    options.writtenRows = stream.Rows();
    std::unique_ptr<ProgressBar> bar;
    // The bar shows on a terminal, or anywhere when --progress asks for it, so redirected error
    // output stays free of redraws.
    if (line_.progress || ::isatty(STDERR_FILENO))
      bar = std::make_unique<ProgressBar>(std::cerr, bundle_.name + " " + input.filename().string());
    // Progress follows the tiles the plug-in has written: a moment to hand their rows to the file.
    options.progress = [&bar, &stream](int32_t done, int32_t total) {
      // Runs even without a bar, since the stream relies on this call to learn of finished rows.
      // The lambda borrows `bar` and `stream`, so it must not be called after Apply returns.
      stream.RowsMoved();
      if (bar) bar->Update(done, total);
    };
    return session_->Apply(document, options);
  }

  // A reference: the command line must outlive the run object.
  const CommandLine& line_;
  // Must stay declared before replay_ and loading_, which are built from it. It is also destroyed
  // after loading_, whose destructor waits for a loading thread that still reads the bundle.
  BundleInfo bundle_;
  std::optional<Descriptor> replay_;
  std::future<std::unique_ptr<PluginSession>> loading_;
  std::unique_ptr<PluginSession> session_;
  std::optional<Descriptor> recorded_;
  bool recordFailed_ = false;
  std::set<std::string> tileWarnings_; // each said once in a batch
};

// The paths, the plug-in, the replay values and the display are checked before the output folder
// is made, so a refused command leaves no new folder behind.
int ApplyAll(const CommandLine& line) {
  CheckRunPaths(line);
  ApplyRun run(line);
  if (!line.Silent() && !DialogCanShow())
    throw RunFailure(kExitUsage, "no display to show the " + line.plugin +
                                     " dialog on. Run it silently with --no-dialog (the last-used values), "
                                     "--set KEY=VALUE or --action FILE.json");
  if (!line.outDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(line.outDir, ec);
    if (ec) throw RunFailure(kExitFileProblem, "cannot make the folder " + line.outDir.string() + " (" + ec.message() + ")");
  }
  int status = kExitSuccess;
  // The inputs run in order, and a failed one does not keep the next from running. An exception of
  // another type leaves the loop and ends the batch.
  for (size_t i = 0; i < line.inputs.size(); ++i) {
    int inputStatus;
    try {
      inputStatus = run.RunInput(line.inputs[i]);
    } catch (const RunFailure& e) {
      Report(e.what());
      inputStatus = e.status;
    } catch (const FileError& e) {
      Report(e.what());
      inputStatus = kExitFileProblem;
    }
    // Keeps the numerically highest status, so one failure shows in the exit status even when
    // later inputs succeed.
    status = std::max(status, inputStatus);
    if (InterruptRequested()) {
      // With 3 inputs and a stop during the first, i is 0 and 2 are left: the message names the
      // second input and says 2 were not run.
      const size_t left = line.inputs.size() - i - 1;
      // Everything asked for is done, so the command ends with its normal status.
      if (left == 0 && inputStatus == kExitSuccess) break; // the stop came after the last output
      if (left > 0)
        Report("stopped before " + line.inputs[i + 1].string() + "; " + std::to_string(left) +
               (left == 1 ? " input was" : " inputs were") + " not run");
      return InterruptExitStatus();
    }
  }
  run.WarnIfNothingRecorded();
  // Last-used values are stored only by a run that showed the dialog; say so where a user would
  // expect the scripted values to be remembered.
  if (status == kExitSuccess && line.Silent() && (!line.settings.empty() || !line.action.empty()))
    std::cerr << "qlhost: note: the "
              << (line.settings.empty() ? "--action" : line.action.empty() ? "--set" : "--set and --action")
              << " values were not stored; --no-dialog repeats the values last confirmed in the dialog\n";
  return status;
}

struct ChannelName {
  std::string shortName;
  // Points into the document, so its channel lists must not grow or be replaced while the names
  // are in use.
  Channel* channel;
};

// Gives colour channels their first letter, except CMYK black, which is K; alpha channels their
// number from 1; and transparency A. An RGB image with one alpha channel and transparency answers
// to R, G, B, 1 and A.
std::vector<ChannelName> ChannelNames(Document& document) {
  std::vector<ChannelName> names;
  for (Channel& channel : document.channels) {
    std::string shortName = channel.channelType == ctBlack && document.Model() == ColorModel::CMYK
                                ? "K"
                                : channel.name.substr(0, 1);
    names.push_back({shortName, &channel});
  }
  for (size_t i = 0; i < document.alphaChannels.size(); ++i)
    names.push_back({std::to_string(i + 1), &document.alphaChannels[i]});
  if (document.transparency) names.push_back({"A", &*document.transparency});
  return names;
}

bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

void TargetChannels(Document& document, const std::vector<std::string>& requested) {
  std::vector<ChannelName> names = ChannelNames(document);
  // Clears alpha channels and transparency as well, so the targets end up being exactly those
  // requested. Naming a channel twice does no harm.
  for (ChannelName& n : names) n.channel->target = false;
  for (const std::string& want : requested) {
    // Letters match exactly ("A" is the transparency, "a" Lab's a); longer names in any case.
    auto it = std::find_if(names.begin(), names.end(), [&](const ChannelName& n) { return want == n.shortName; });
    // Full names are tried only when no short name fits. One-letter names are left out here, as
    // ignoring case would let "A" pick Lab's a in an image without transparency.
    if (it == names.end())
      it = std::find_if(names.begin(), names.end(),
                        [&](const ChannelName& n) { return n.channel->name.size() > 1 && SameText(want, n.channel->name); });
    if (it == names.end()) {
      std::string known;
      // Builds the list of valid answers, short name with full name, for the error message.
      for (const ChannelName& n : names) known += (known.empty() ? "" : ", ") + n.shortName + " (" + n.channel->name + ")";
      throw UsageError("--channels: this image has no channel " + Quoted(want) + "; it has " + known);
    }
    it->channel->target = true;
  }
}

void SetSelectionFrom(Document& document, const Document& mask) {
  // The mask is never scaled: its pixels are matched one to one with the image's, so both sizes
  // must agree.
  if (mask.width != document.width || mask.height != document.height)
    throw UsageError("--mask: the mask is " + std::to_string(mask.width) + "x" + std::to_string(mask.height) +
                     ", the image " + std::to_string(document.width) + "x" + std::to_string(document.height));
  if (mask.Model() != ColorModel::Grey) throw UsageError("--mask: the mask must be a grey image");
  // Starts from an all-zero selection that the loop overwrites pixel by pixel.
  Plane& selection = document.AddSelection(0);
  const Plane& grey = mask.channels.front().plane;
  for (int32_t y = 0; y < grey.height; ++y)
    for (int32_t x = 0; x < grey.width; ++x) {
      uint16_t v = grey.Get(x, y);
      // The selection has 8 bits whatever the image's depth, so a 16-bit mask is converted and an
      // 8-bit one copied as it is.
      selection.Set(x, y, mask.depth == 16 ? Convert16To8Sample(v) : v);
    }
  // Tested on the converted samples, which are the ones the run uses. Refusing here names --mask
  // in the message, before the session would refuse the empty selection in its own words.
  if (std::all_of(selection.bytes.begin(), selection.bytes.end(), [](uint8_t m) { return m == 0; }))
    throw UsageError("--mask: the mask selects no pixel (it is black everywhere); nothing to filter");
}

bool DialogCanShow() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as not set.
    return v && *v;
  };
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // Qt's offscreen platform draws without a display, so a dialog can run there with neither
  // display variable set.
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || (platform && std::string(platform) == "offscreen");
}

std::string ResultMessage(int16_t result) {
  switch (result) {
  case noErr: return "done";
  case userCanceledErr: return "cancelled";
  case memFullErr: return "out of memory";
  case filterBadParameters: return "the plug-in found its parameters or the tile size missing (-30100)";
  case errPlugInHostInsufficient: return "the plug-in needs a host service that failed or is missing (-30900)";
  // Codes without a text of their own are shown as numbers, so that a plug-in's private errors can
  // still be told apart.
  default: return "the plug-in failed with error " + std::to_string(result);
  }
}

// Only cancelling has a status of its own; other errors share one, and ResultMessage carries the
// detail.
int ExitStatusOf(int16_t result) {
  if (result == noErr) return kExitSuccess;
  return result == userCanceledErr ? kExitCancelled : kExitFilterFailed;
}

// The single place where exceptions become exit statuses. The handlers are tried in order, so the
// specific types must stand before std::exception, which would otherwise take them all and lose
// their statuses.
int RunQlhost(const CommandLine& line) {
  try {
    switch (line.command) {
    case Command::Help: std::cout << HelpText(); return kExitSuccess;
    case Command::List: return ListBundles();
    case Command::Keys: return ListKeys(line.plugin);
    case Command::Apply: return ApplyAll(line);
    }
  } catch (const UsageError& e) {
    Report(e.what());
    return kExitUsage;
  } catch (const RunFailure& e) {
    Report(e.what());
    return e.status;
  } catch (const BundleError& e) {
    Report(e.what());
    return kExitFileProblem;
  } catch (const FileError& e) {
    Report(e.what());
    return kExitFileProblem;
  } catch (const std::exception& e) {
    Report(e.what());
    return kExitFileProblem;
  }
  // Reached only when the command matches none of the cases; it is then treated as wrong usage.
  return kExitUsage;
}

} // namespace qlhost
