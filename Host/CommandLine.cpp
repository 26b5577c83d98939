/*
 * Turns the arguments into a checked CommandLine and settles which files and tile size a run may
 * use. ParseCommandLine takes the command, then passes each further argument with a shared Cursor
 * to ParseApplyOption, which also consumes the option's value; what is left becomes the plug-in
 * name and the inputs. CheckApply then tests how the options combine. CheckRunPaths and
 * TileForImage are separate calls, because they need the file system and an image's size. Mistakes
 * are thrown as UsageError, but an unsuitable tile size is adjusted with a warning.
 */
#include "Host/CommandLine.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

#include "Host/MessageText.h"

namespace qlhost {
namespace {

// The whole text must be the number: from_chars skips no leading space and the end check refuses
// trailing text, so " 12", "12px" and a value too large for T all give nullopt.
template <typename T> std::optional<T> ParseNumber(const std::string& text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Both bounds are inclusive. Text that is no number gets the same message as a number out of
// range.
int32_t ParseCount(const std::string& option, const std::string& text, int32_t low, int32_t high) {
  std::optional<int32_t> value = ParseNumber<int32_t>(text);
  if (!value || *value < low || *value > high)
    throw UsageError(option + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                     ", got " + Quoted(text));
  return *value;
}

// Splits at the first x; a second one, as in "16x16x16", stays in the height text and is refused
// by ParseCount. Only the syntax and a wide range are settled here, as the image's size is not
// known yet.
void ParseTile(CommandLine& line, const std::string& text) {
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) throw UsageError("--tile needs WIDTHxHEIGHT, e.g. 256x256");
  line.tileWidth = ParseCount("--tile", text.substr(0, x), 1, 1 << 16);
  line.tileHeight = ParseCount("--tile", text.substr(x + 1), 1, 1 << 16);
}

std::string SizeText(int64_t width, int64_t height) { return std::to_string(width) + "x" + std::to_string(height); }

// Both quotients round up so that a partial tile at the edge counts: a 1000x600 image in 256x256
// tiles takes 4 * 3 = 12. The 64-bit parameters keep the product of two 32-bit sides from
// overflowing.
int64_t TileCount(int64_t tileWidth, int64_t tileHeight, int64_t imageWidth, int64_t imageHeight) {
  return ((imageWidth + tileWidth - 1) / tileWidth) * ((imageHeight + tileHeight - 1) / tileHeight);
}

TiffCompression ParseCompression(const std::string& text) {
  if (text == "none") return TiffCompression::None;
  if (text == "deflate") return TiffCompression::Deflate;
  if (text == "lzw") return TiffCompression::Lzw;
  throw UsageError("--compression needs none, deflate or lzw, got " + Quoted(text));
}

// Empty parts are dropped, so "R,,B," gives R and B, and commas alone give an empty list.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// Accepts whatever ParseFourCC does, so a key may also be written as 0xXXXXXXXX.
FourCC RequireCode(const std::string& text, const std::string& what, const std::string& setting) {
  std::optional<FourCC> code = ParseFourCC(text);
  if (!code) throw UsageError("--set " + Shortened(setting) + ": " + what + " must be four characters, got " + Quoted(text));
  return *code;
}

// Walks the arguments once, front to back. It holds only a reference, so the vector must outlive
// it.
struct Cursor {
  const std::vector<std::string>& args;
  size_t next = 0;
  bool Done() const { return next >= args.size(); }
  // There is no bounds check here: callers test Done() first, as Value() does.
  const std::string& Take() { return args[next++]; }
  // Takes the next argument whatever it looks like, so a value may begin with a dash, such as a
  // negative number.
  const std::string& Value(const std::string& option) {
    if (Done()) throw UsageError(option + " needs a value");
    return Take();
  }
};

// Answers false when `option` is not an apply option.
bool ParseApplyOption(CommandLine& line, const std::string& option, Cursor& cursor) {
  // The cursor moves only inside a branch that matched, so on false the caller can still treat the
  // argument as a name. Repeating an option replaces its earlier value, except for --set, which
  // collects them in order.
  if (option == "-o" || option == "--output") line.output = cursor.Value(option);
  else if (option == "--out-dir") line.outDir = cursor.Value(option);
  else if (option == "--no-dialog") line.noDialog = true;
  else if (option == "--dialog") line.dialog = true;
  else if (option == "--progress") line.progress = true;
  else if (option == "--set") line.settings.push_back(ParseSetting(cursor.Value(option)));
  else if (option == "--action") line.action = cursor.Value(option);
  else if (option == "--record") line.record = cursor.Value(option);
  else if (option == "--mask") line.mask = cursor.Value(option);
  else if (option == "--fg") line.foreground = ParseColour(cursor.Value(option));
  else if (option == "--bg") line.background = ParseColour(cursor.Value(option));
  else if (option == "--channels") line.channels = SplitCommas(cursor.Value(option));
  else if (option == "--mode") line.mode = cursor.Value(option);
  else if (option == "--tile") ParseTile(line, cursor.Value(option));
  else if (option == "--threads") line.threads = ParseCount(option, cursor.Value(option), 1, 1024);
  else if (option == "--seed") line.seed = uint32_t(ParseCount(option, cursor.Value(option), 0, INT32_MAX));
  else if (option == "--compression") line.compression = ParseCompression(cursor.Value(option));
  else return false;
  return true;
}

// Runs once all arguments are read, because options may stand before or after the names they
// depend on. When it returns there is at least one input and exactly one of output and outDir is
// set, and with several inputs that one is outDir; OutputPathFor and CheckRunPaths build on this.
void CheckApply(const CommandLine& line) {
  if (line.plugin.empty()) throw UsageError("apply needs a plug-in name (see `qlhost list`)");
  if (line.inputs.empty()) throw UsageError("apply needs an input image");
  if (line.noDialog && line.dialog) throw UsageError("--dialog and --no-dialog exclude each other");
  if (!line.output.empty() && !line.outDir.empty()) throw UsageError("give -o or --out-dir, not both");
  if (line.inputs.size() > 1 && line.outDir.empty())
    throw UsageError("several inputs need --out-dir (each output keeps its input's file name)");
  if (line.inputs.size() == 1 && line.output.empty() && line.outDir.empty())
    throw UsageError("apply needs -o OUTPUT or --out-dir DIR");
}

struct RunPath {
  std::string role; // "the input", "the --record file", ...
  std::filesystem::path path;
};

// Equal for two names of one file: its device and inode, or where it does not exist yet, its
// absolute path with links and dot-dot resolved as far as it exists ("out.png", "./out.png" and
// "lnk/out.png" with lnk -> . are one name).
std::string IdentityOf(const std::filesystem::path& path) {
  // stat follows links, so a link and its target share one identity. The prefixes "inode " and
  // "path " keep the two kinds of identity from matching each other by chance.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return "inode " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // weakly_canonical resolves the leading part that exists and appends the rest, which is what
  // lets a file not yet made be compared through a linked folder. If absolute() failed, the path
  // is used as given.
  return "path " + std::filesystem::weakly_canonical(ec ? path : absolute, ec).lexically_normal().string();
}

// With the error_code overload a path that cannot be looked up counts as no folder instead of
// throwing.
bool IsFolder(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

} // namespace

TileSize TileForImage(const CommandLine& line, int32_t imageWidth, int32_t imageHeight, std::string* warning) {
  // The upper bound is never below kDefaultTileSide, so the clamp's bounds stay in order even for
  // a tiny image. On an image side of 100 pixels, 8 becomes 16 and 1000 becomes 256; on one of
  // 2000, 1000 is kept.
  const auto side = [](int32_t given, int32_t image) {
    return std::clamp(given, kMinTileSide, std::max(kDefaultTileSide, image));
  };
  TileSize tile{side(line.tileWidth, imageWidth), side(line.tileHeight, imageHeight)};
  std::string why;
  const auto because = [&why](const std::string& reason) { why += (why.empty() ? "" : "; ") + reason; };
  // The two tests are independent, since one side may grow while the other shrinks: 8x5000 on a
  // 300x300 image becomes 16x300 and gives both reasons.
  if (tile.width > line.tileWidth || tile.height > line.tileHeight)
    because("a side is at least " + std::to_string(kMinTileSide) + " pixels");
  if (tile.width < line.tileWidth || tile.height < line.tileHeight)
    because("a side larger than the " + SizeText(imageWidth, imageHeight) + " image's (or " +
            std::to_string(kDefaultTileSide) + ") only costs memory");
  // Checked after the clamp, because raising a side already lowers the count. A 16384x16384 image
  // in 16x16 tiles would need 1024 * 1024 = 1048576; the loop stops at 64x64, where 256 * 256 =
  // 65536 is just allowed.
  if (const int64_t count = TileCount(tile.width, tile.height, imageWidth, imageHeight); count > kMaxTiles) {
    because(std::to_string(count) + " tiles of the " + SizeText(imageWidth, imageHeight) + " image are more than " +
            std::to_string(kMaxTiles));
    // Both sides grow a pixel at a time until the count fits (the image's own size always does).
    while (TileCount(tile.width, tile.height, imageWidth, imageHeight) > kMaxTiles) {
      // A side that has reached its limit stays there while the other goes on growing, so the loop
      // cannot pass the sizes the clamp allows.
      tile.width = std::min(std::max(kDefaultTileSide, imageWidth), tile.width + 1);
      tile.height = std::min(std::max(kDefaultTileSide, imageHeight), tile.height + 1);
    }
  }
  // Written on every call, so text from an earlier image is cleared when nothing was changed. A
  // null pointer skips it.
  if (warning)
    *warning = why.empty() ? std::string()
                           : "--tile " + SizeText(line.tileWidth, line.tileHeight) + ": " + why + "; " +
                                 SizeText(tile.width, tile.height) + " is used instead";
  return tile;
}

// Only the file name of the input is kept, so a/x.png and b/x.png lead to one output in --out-dir;
// CheckRunPaths refuses such a pair.
std::filesystem::path OutputPathFor(const CommandLine& line, const std::filesystem::path& input) {
  return line.outDir.empty() ? line.output : line.outDir / input.filename();
}

void CheckRunPaths(const CommandLine& line) {
  std::error_code ec;
  // A folder that does not exist yet passes, since only an existing path of another kind is
  // refused.
  if (!line.outDir.empty() && std::filesystem::exists(line.outDir, ec) && !IsFolder(line.outDir))
    throw UsageError("--out-dir " + line.outDir.string() +
                     " is a file, not a folder; name a folder for the outputs (it is made when missing)");
  // The example in the message uses inputs.front(), so the line must have passed CheckApply, which
  // ensures an input.
  if (line.outDir.empty() && IsFolder(line.output))
    throw UsageError("-o " + line.output.string() + " is a folder; name the output file (e.g. " +
                     (line.output / line.inputs.front().filename()).string() + ") or use --out-dir " +
                     line.output.string());
  std::vector<RunPath> written, read;
  for (const std::filesystem::path& input : line.inputs) {
    written.push_back({"the output", OutputPathFor(line, input)});
    read.push_back({"the input", input});
    // The result is dropped: the call only tests the extension, and its ImageFileError is turned
    // into the UsageError that callers of this function expect.
    try {
      OutputFormatFor(written.back().path);
    } catch (const ImageFileError& e) {
      throw UsageError(e.what());
    }
  }
  if (!line.record.empty()) written.push_back({"the --record file", line.record});
  if (!line.mask.empty()) read.push_back({"the --mask file", line.mask});
  if (!line.action.empty()) read.push_back({"the --action file", line.action});
  // Maps the identity of a file to be written to its entry. The pointers stay valid because the
  // vector no longer grows from here on.
  std::map<std::string, const RunPath*> writes;
  const auto clash = [](const RunPath& a, const RunPath& b) {
    throw UsageError(a.role + " " + a.path.string() + " and " + b.role + " " + b.path.string() +
                     " are the same file; choose another");
  };
  // Outputs are compared with each other while they are entered: when emplace finds the identity
  // taken, it returns the earlier entry, and the message names both.
  for (const RunPath& w : written)
    if (auto [at, fresh] = writes.emplace(IdentityOf(w.path), &w); !fresh) clash(*at->second, w);
  // Files that are read are looked up but not entered, so reading one file in two roles, say as
  // input and as mask, is allowed.
  for (const RunPath& r : read)
    if (auto at = writes.find(IdentityOf(r.path)); at != writes.end()) clash(*at->second, r);
}

DescriptorItem ParseSetting(const std::string& text) {
  size_t eq = text.find('=');
  if (eq == std::string::npos) throw UsageError("--set needs Key=Value, got " + Quoted(text));
  // Only the first equals sign splits; any later one belongs to the value.
  const std::string keyText = text.substr(0, eq), value = text.substr(eq + 1);
  DescriptorItem item;
  item.key = RequireCode(keyText, "the key", text);
  // The order of the tests decides between forms that overlap. "true" has four characters but is a
  // Boolean, and "1234" is an integer rather than an enumeration's code; a code made of digits has
  // to be given as enum:TYPE.VALUE.
  if (value == "true" || value == "false") {
    item.kind = ItemKind::Boolean;
    item.boolean = value == "true";
  } else if (value.rfind("enum:", 0) == 0) {
    // "enum:" takes 5 characters, TYPE 4, the dot 1 and VALUE 4, which makes 14 with the dot at
    // index 9. Because the positions are fixed, a code may itself contain a dot or a space.
    if (value.size() != 14 || value[9] != '.')
      throw UsageError("--set " + Shortened(text) + ": an enumeration is enum:TYPE.VALUE, four characters each");
    item.kind = ItemKind::Enumerated;
    item.enumType = RequireCode(value.substr(5, 4), "the enumeration type", text);
    item.enumValue = RequireCode(value.substr(10, 4), "the enumeration value", text);
  } else if (std::optional<int32_t> number = ParseNumber<int32_t>(value)) {
    item.kind = ItemKind::Integer;
    item.integer = *number;
  } else if (std::optional<FourCC> code = value.size() == 4 ? ParseFourCC(value) : std::nullopt) {
    // An enumeration's code alone: its type comes from the plug-in's key (ScriptKeys.h).
    item.kind = ItemKind::Enumerated;
    // The size test above admits only four plain characters, so the 0xXXXXXXXX form is not taken
    // for a value.
    item.enumValue = *code;
  } else {
    throw UsageError("--set " + Shortened(text) +
                     ": the value must be a 32-bit integer, true, false, an enumeration's code or enum:TYPE.VALUE");
  }
  return item;
}

RGBColor ParseColour(const std::string& text) {
  std::optional<uint32_t> rgb;
  // The fixed length rules out short forms such as #fff. In "#12g456" from_chars stops at the g,
  // so the end check fails and rgb stays empty.
  if (text.size() == 7 && text[0] == '#') {
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data() + 1, text.data() + 7, value, 16);
    if (ec == std::errc() && end == text.data() + 7) rgb = value;
  }
  if (!rgb) throw UsageError("a colour is #rrggbb, got " + Quoted(text));
  // Scales 0..255 to 0..32768, adding 127 to round to nearest: 255 gives 32768, and 128 gives
  // (4194304 + 127) / 255 = 16448. The largest product stays well within 32 bits.
  auto widen = [](uint32_t c) { return uint16_t((c * 32768 + 127) / 255); };
  return RGBColor{widen((*rgb >> 16) & 0xFF), widen((*rgb >> 8) & 0xFF), widen(*rgb & 0xFF)};
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  Cursor cursor{args};
  // An empty command line returns the defaults, whose command is Help, just as the help words
  // below do.
  if (cursor.Done()) return line;
  // The reference is to the string in args, so it stays valid while the cursor moves on.
  const std::string& command = cursor.Take();
  if (command == "-h" || command == "--help" || command == "help") return line;
  if (command == "list") {
    if (!cursor.Done()) throw UsageError("list takes no arguments");
    line.command = Command::List;
    return line;
  }
  if (command == "keys") {
    if (cursor.Done()) throw UsageError("keys needs a plug-in name (see `qlhost list`)");
    line.plugin = cursor.Take();
    if (!cursor.Done()) throw UsageError("keys takes one plug-in name");
    line.command = Command::Keys;
    return line;
  }
  if (command != "apply") throw UsageError("unknown command " + Quoted(command) + " (try qlhost --help)");
  line.command = Command::Apply;
  while (!cursor.Done()) {
    const std::string& arg = cursor.Take();
    // Help ends the parsing at once and skips CheckApply, so an incomplete line still gets the
    // help text. A faulty option before it has already thrown.
    if (arg == "-h" || arg == "--help") {
      line.command = Command::Help;
      return line;
    }
    if (ParseApplyOption(line, arg, cursor)) continue;
    // A lone "-" is let through as a name, because only longer arguments that start with a dash
    // count as options.
    if (arg.size() > 1 && arg[0] == '-') throw UsageError("unknown option " + Shortened(arg) + " (try qlhost --help)");
    // Position decides: the first name is the plug-in and the later ones are inputs, even with
    // options between them.
    if (line.plugin.empty())
      line.plugin = arg;
    else
      line.inputs.emplace_back(arg);
  }
  CheckApply(line);
  return line;
}

// The raw string is printed with its line breaks and indentation as they stand. The tile limits in
// it are typed out, so they must be changed together with kDefaultTileSide, kMinTileSide and
// kMaxTiles.
std::string HelpText() {
  return R"(Usage:
  qlhost list
      The installed plug-ins (search path below) with the image modes they accept.
  qlhost keys PLUGIN
      The keys --set and --action give the plug-in: label, type, range or values, default.
      A key marked * is read only by the dialog: without it, the value is kept but not acted on.
  qlhost apply PLUGIN INPUT -o OUTPUT [options]
  qlhost apply PLUGIN INPUT... --out-dir DIR [options]
      Runs the plug-in on each input image (PNG, TIFF, JPEG) and writes the result. Without a
      silent option the plug-in's dialog is shown first; OK writes the output, Cancel writes
      nothing. The input is never changed; an output appears only when the run succeeds.

Running without the dialog:
  --no-dialog            apply the last-used values (repeat filter): those last confirmed in the
                         dialog, since a --set or --action run stores none
  --set KEY=VALUE        replay one scripting value; KEY is four characters, VALUE an integer,
                         true/false, or an enumeration's code (--set Meth=ShM2), or the same
                         as enum:TYPE.VALUE (--set Meth=enum:ShMt.ShM2). Repeatable; adds to or
                         overrides --action.
                         Keys and values are checked against `qlhost keys PLUGIN`: an unknown key
                         or a value of another type stops the run, an integer out of range is
                         clamped with a warning.
  --action FILE.json     replay a recorded descriptor
  --dialog               show the dialog filled with the --set/--action values instead
  --record FILE.json     write the descriptor the run recorded (runs that showed the dialog)

The document:
  --mask FILE            selection: a grey image of the same size (0 unselected .. 255 selected);
                         the result is blended with the original by it
  --channels LIST        target only these channels, comma-separated: R,G,B / C,M,Y,K / L,a,b /
                         Gray / Duotone, 1..N for extra (or multichannel) channels, A for the
                         transparency
  --mode MODEL           convert first: grey, rgb, cmyk, multichannel, duotone, lab (the depth is
                         kept). Offered: grey/duotone/one-channel multichannel into each other,
                         rgb to multichannel, grey to rgb, rgb to cmyk (naive: no black ink)
  --fg #rrggbb           foreground colour (default #000000)
  --bg #rrggbb           background colour (default #ffffff)

The run:
  --tile WxH             tile size the host suggests (default 256x256); a side below 16, a side
                         beyond both the image's and 256, or more than 65536 tiles is changed,
                         with a warning
  --threads N            processor count the plug-in sees
  --seed N               random seed the plug-in reads instead of the clock
  --progress             progress bar on stderr even when it is not a terminal
  -h, --help             this text

The output:
  --compression C        compression of TIFF outputs: none, deflate or lzw (default: that of a
                         TIFF input, else deflate; PNG and JPEG outputs are not affected)

Ctrl-C or SIGTERM stops the run, or the write, and no output is written; a second Ctrl-C
ends qlhost at once, leaving no file behind. While the dialog is open, Ctrl-C, SIGTERM and
SIGHUP answer it with Cancel. A stop that comes once the output is complete leaves it in place.

Plug-in search path: $QL_PLUGIN_PATH (colon-separated), $XDG_DATA_HOME/qlhost/plug-ins
(~/.local/share/qlhost/plug-ins), <prefix>/lib/qlhost/plug-ins, the build tree's plug-ins.
Last-used values: $XDG_STATE_HOME/qlhost/registry (~/.local/state/qlhost/registry).

Exit status: 0 success, 1 the plug-in failed, 2 usage, 3 cancelled, 4 a file or plug-in bundle
problem, 130 stopped by Ctrl-C, 143 stopped by SIGTERM, 129 stopped by SIGHUP (at the dialog).
)";
}

} // namespace qlhost
