// The qlhost command line (HelpText() is the reference for users).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Host/Descriptor.h"
#include "Host/ImageFile.h"
#include "Platform/HostAPI/HostAPI.h"

namespace qlhost {

class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum class Command { Help, List, Keys, Apply };

// The tile the host suggests unless --tile says otherwise.
constexpr int32_t kDefaultTileSide = 256;
// --tile is kept to what a run can afford: a side of at least kMinTileSide (below it the work
// per tile outweighs its pixels), none beyond the image's side or the default's, whichever is
// larger (the plug-in reserves a whole tile's buffers), and at most kMaxTiles tiles.
constexpr int32_t kMinTileSide = 16;
constexpr int64_t kMaxTiles = 65536;

struct CommandLine {
  Command command = Command::Help;
  std::string plugin; // apply and keys
  std::vector<std::filesystem::path> inputs;
  std::filesystem::path output;
  std::filesystem::path outDir;
  bool noDialog = false;
  bool dialog = false;
  bool progress = false;
  std::vector<DescriptorItem> settings; // --set, in order
  std::filesystem::path action;
  std::filesystem::path record;
  std::filesystem::path mask;
  std::optional<RGBColor> foreground, background;
  std::vector<std::string> channels; // --channels, split at commas
  std::optional<std::string> mode;
  int32_t tileWidth = kDefaultTileSide, tileHeight = kDefaultTileSide; // as given; see TileForImage
  int threads = 0;
  std::optional<uint32_t> seed;
  std::optional<TiffCompression> compression; // empty: a TIFF input's own, else deflate

  bool Silent() const { return noDialog || ((!settings.empty() || !action.empty()) && !dialog); }
};

// Throws UsageError with a message for the user.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
// "Key=Value": Value is an integer, true/false, enum:TYPE.VALUE (four characters each), or an
// enumeration's code alone, an Enumerated item with enumType 0 that CheckReplayItem completes.
DescriptorItem ParseSetting(const std::string& text);
// "#rrggbb" as 0..32768 per channel.
RGBColor ParseColour(const std::string& text);
std::string HelpText();

struct TileSize {
  int32_t width, height;
};
// The tile for a run on an image of that size: the --tile given, kept to the limits above;
// `warning` says what was changed (empty when nothing was).
TileSize TileForImage(const CommandLine& line, int32_t imageWidth, int32_t imageHeight, std::string* warning);

// Where an input's result goes: -o, or the input's file name in --out-dir.
std::filesystem::path OutputPathFor(const CommandLine& line, const std::filesystem::path& input);
// Checked before anything runs; throws UsageError naming both files when a file the run writes
// (each output, --record) is a file it reads (an input, --mask, --action) or another file it
// writes. Files are compared by identity (device and inode, so links count), and by their
// absolute, resolved paths when they do not exist yet. An output whose extension names no
// format, a -o that is a folder and an --out-dir that is a file are usage errors too.
void CheckRunPaths(const CommandLine& line);

} // namespace qlhost
