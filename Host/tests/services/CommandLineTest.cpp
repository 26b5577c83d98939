/*
 * Checks how command-line text becomes settings, colours, tile sizes and targets, and how
 * documents change colour model. Argument lists go through one parser that either returns a
 * filled-in CommandLine or throws UsageError, and the tests look at both ends. Tile size, channel
 * targets and selection are then settled against an actual image or its size, where a mismatch can
 * still be a usage error. The conversion tests work on small documents and check samples, image
 * mode and which extra channels survive.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>

#include "Host/CommandLine.h"
#include "Host/ModeConversion.h"
#include "Host/QlhostCommand.h"

namespace qlhost {
namespace {

// The value's form picks the kind: a whole number gives an integer, true or false a boolean, the
// "enum:" prefix a type and a value of four characters each, and any other four characters a bare
// code.
TEST(SetOption, ValuesBecomeDescriptorItems) {
  DescriptorItem i = ParseSetting("Amnt=-40");
  EXPECT_EQ(i.key, MakeFourCC("Amnt"));
  EXPECT_EQ(i.kind, ItemKind::Integer);
  EXPECT_EQ(i.integer, -40);
  DescriptorItem b = ParseSetting("Invr=false");
  EXPECT_EQ(b.kind, ItemKind::Boolean);
  EXPECT_FALSE(b.boolean);
  DescriptorItem e = ParseSetting("Mode=enum:BrMd.Lght");
  EXPECT_EQ(e.kind, ItemKind::Enumerated);
  EXPECT_EQ(e.enumType, MakeFourCC("BrMd"));
  EXPECT_EQ(e.enumValue, MakeFourCC("Lght"));
  EXPECT_EQ(ParseSetting("Cnt =enum:Ab c.Add ").enumValue, MakeFourCC("Add ")); // spaces are characters
  // Four characters that are no number nor true or false: an enumeration's code, whose type the
  // plug-in's key gives (or which the key refuses: "Amnt=TRUE" takes an integer).
  for (const char* text : {"Meth=ShM2", "Amnt=TRUE", "Amnt=0x10"}) {
    DescriptorItem code = ParseSetting(text);
    EXPECT_EQ(code.kind, ItemKind::Enumerated) << text;
    EXPECT_EQ(code.enumType, 0u) << text;
    // Skips the four key characters and the equals sign. An enumType of 0 marks a type still to be
    // found.
    EXPECT_EQ(code.enumValue, *ParseFourCC(std::string(text).substr(5))) << text;
  }
}

TEST(SetOption, MalformedSettingsAreRefused) {
  // Length and range decide most of these: 2147483648 is one above the largest 32-bit integer,
  // "0x100" and "TRUE!" have five characters and "ShM" three, so none can be taken as a code,
  // while "0x10" with its four can.
  for (const char* text : {"Amnt", "Amn=1", "Amntt=1", "Amnt=", "Amnt=1.5", "Amnt=2147483648", "Amnt=TRUE!",
                           "Mode=enum:BrMd", "Mode=enum:BrM.Lghts", "Mode=enum:BrMd-Lght", "Amnt=0x100", "Meth=ShM"})
    EXPECT_THROW(ParseSetting(text), UsageError) << text;
}

TEST(ColourOption, HexColoursWidenTo32768) {
  RGBColor c = ParseColour("#ff8000");
  EXPECT_EQ(c.red, 32768);
  EXPECT_EQ(c.green, 16448); // 128 * 32768 / 255 rounded
  EXPECT_EQ(c.blue, 0);
  // In turn: no leading #, five digits, letters that are not hexadecimal, seven digits.
  for (const char* text : {"ff8000", "#ff800", "#gg0000", "#ff80000"}) EXPECT_THROW(ParseColour(text), UsageError) << text;
}

TEST(CommandLineParse, ApplyOptions) {
  // Two inputs go with --out-dir; the same two with -o are refused in the mistakes test below.
  CommandLine line = ParseCommandLine({"apply", "FixtureFilter", "a.png", "b.png", "--out-dir", "out", "--tile", "64x32",
                                       "--threads", "3", "--seed", "9", "--set", "Amnt=2", "--channels", "R,A", "--no-dialog"});
  EXPECT_EQ(line.command, Command::Apply);
  EXPECT_EQ(line.plugin, "FixtureFilter");
  EXPECT_EQ(line.inputs.size(), 2u);
  EXPECT_EQ(line.tileWidth, 64);
  EXPECT_EQ(line.tileHeight, 32);
  EXPECT_EQ(line.threads, 3);
  EXPECT_EQ(line.seed, 9u);
  EXPECT_EQ(line.channels, (std::vector<std::string>{"R", "A"}));
  EXPECT_TRUE(line.Silent());
  // An explicit --dialog keeps the run from being silent although a setting is given; an action
  // file alone makes it silent, and with none of these options it is not.
  EXPECT_FALSE(ParseCommandLine({"apply", "X", "a.png", "-o", "b.png", "--set", "Amnt=1", "--dialog"}).Silent());
  EXPECT_TRUE(ParseCommandLine({"apply", "X", "a.png", "-o", "b.png", "--action", "a.json"}).Silent());
  EXPECT_FALSE(ParseCommandLine({"apply", "X", "a.png", "-o", "b.png"}).Silent());
  // No arguments at all ask for the help, not for an error.
  EXPECT_EQ(ParseCommandLine({}).command, Command::Help);
  EXPECT_EQ(ParseCommandLine({"list"}).command, Command::List);
}

// The tile offered keeps a run's time and memory in bounds; the default and the sizes the tests
// and benchmarks use stay as they are.
TEST(TileOption, IsKeptToSidesAndCountsARunCanAfford) {
  // In {1, 65536} on a 7x3 image the width rises to 16 and the height drops to 256, the larger of
  // 3 and 256, and one warning names both reasons. In the last case 16-pixel tiles would make 2048
  // * 2048 = 4194304; at 128 there are 256 * 256 = 65536, just within the limit.
  struct Case {
    int32_t tileWidth, tileHeight, imageWidth, imageHeight;
    int32_t expectedWidth, expectedHeight;
    const char* warns; // part of the warning; null: none
  } cases[] = {
      {256, 256, 6000, 4000, 256, 256, nullptr},
      {256, 256, 7, 3, 256, 256, nullptr}, // the default is never cut to a small image
      {100, 37, 6000, 4000, 100, 37, nullptr},
      {1000, 17, 6000, 4000, 1000, 17, nullptr},
      {6000, 4000, 6000, 4000, 6000, 4000, nullptr},
      {1, 1, 120, 80, 16, 16, "a side is at least 16 pixels; 16x16 is used instead"},
      {65536, 65536, 7, 3, 256, 256, "a side larger than the 7x3 image's (or 256) only costs memory; 256x256"},
      {65536, 65536, 6000, 4000, 6000, 4000, "6000x4000 is used instead"},
      {1, 65536, 7, 3, 16, 256, "at least 16 pixels; a side larger than the 7x3 image's"},
      {16, 16, 32768, 32768, 128, 128, "4194304 tiles of the 32768x32768 image are more than 65536"},
  };
  for (const Case& c : cases) {
    CommandLine line;
    line.tileWidth = c.tileWidth;
    line.tileHeight = c.tileHeight;
    std::string warning;
    const TileSize tile = TileForImage(line, c.imageWidth, c.imageHeight, &warning);
    const std::string what = std::to_string(c.tileWidth) + "x" + std::to_string(c.tileHeight) + " on " +
                             std::to_string(c.imageWidth) + "x" + std::to_string(c.imageHeight);
    EXPECT_EQ(tile.width, c.expectedWidth) << what;
    EXPECT_EQ(tile.height, c.expectedHeight) << what;
    // Rounds up, so partial tiles at the right and bottom edges count: 6000x4000 in tiles of 256
    // gives 24 * 16 = 384. The cast makes the product 64-bit.
    const int64_t count = int64_t((c.imageWidth + tile.width - 1) / tile.width) * ((c.imageHeight + tile.height - 1) / tile.height);
    EXPECT_LE(count, kMaxTiles) << what;
    if (c.warns)
      EXPECT_NE(warning.find(c.warns), std::string::npos) << what << ": " << warning;
    else
      EXPECT_EQ(warning, "") << what;
  }
}

TEST(CommandLineParse, CompressionIsNamedOrLeftToTheInput) {
  // Appends the options under test to a command that is complete without them, so a UsageError can
  // only come from what was added.
  auto compressionOf = [](const std::vector<std::string>& more) {
    std::vector<std::string> args = {"apply", "X", "a.tif", "-o", "b.tif"};
    args.insert(args.end(), more.begin(), more.end());
    return ParseCommandLine(args).compression;
  };
  EXPECT_EQ(compressionOf({}), std::nullopt);
  EXPECT_EQ(compressionOf({"--compression", "none"}), TiffCompression::None);
  EXPECT_EQ(compressionOf({"--compression", "deflate"}), TiffCompression::Deflate);
  EXPECT_EQ(compressionOf({"--compression", "lzw"}), TiffCompression::Lzw);
  // Names are matched in lower case only, and an empty name is refused, not read as "none".
  for (const char* bad : {"zip", "LZW", ""}) EXPECT_THROW(compressionOf({"--compression", bad}), UsageError) << bad;
  EXPECT_THROW(compressionOf({"--compression"}), UsageError);
}

TEST(CommandLineParse, MistakesAreUsageErrors) {
  // Several of these break a rule between options, not within one: two inputs for a single -o, -o
  // beside --out-dir, --dialog beside --no-dialog. Others give an option a bad value, such as a
  // zero side, one side only or a negative seed, or no value at all.
  const std::vector<std::vector<std::string>> cases = {
      {"frobnicate"},
      {"apply"},
      {"apply", "X"},
      {"apply", "X", "a.png"},
      {"apply", "X", "a.png", "b.png", "-o", "c.png"},
      {"apply", "X", "a.png", "-o", "b.png", "--out-dir", "d"},
      {"apply", "X", "a.png", "-o", "b.png", "--dialog", "--no-dialog"},
      {"apply", "X", "a.png", "-o", "b.png", "--tile", "0x10"},
      {"apply", "X", "a.png", "-o", "b.png", "--tile", "64"},
      {"apply", "X", "a.png", "-o", "b.png", "--threads", "0"},
      {"apply", "X", "a.png", "-o", "b.png", "--seed", "-1"},
      {"apply", "X", "a.png", "-o", "b.png", "--fg"},
      {"apply", "X", "a.png", "-o", "b.png", "--bogus"},
      {"list", "extra"},
  };
  for (const auto& args : cases) EXPECT_THROW(ParseCommandLine(args), UsageError) << ::testing::PrintToString(args);
}

TEST(ChannelTargeting, ListedChannelsAreTheOnlyTargets) {
  Document rgb = MakeDocument(plugInModeRGBColor, 2, 2);
  rgb.AddTransparency(255);
  rgb.AddAlphaChannel(0);
  // A names the transparency, not an alpha channel; alpha channels go by number from 1, so "1"
  // below is alphaChannels[0].
  TargetChannels(rgb, {"G", "A"});
  EXPECT_FALSE(rgb.channels[0].target);
  EXPECT_TRUE(rgb.channels[1].target);
  EXPECT_FALSE(rgb.channels[2].target);
  EXPECT_TRUE(rgb.transparency->target);
  EXPECT_FALSE(rgb.alphaChannels[0].target);
  // A second call replaces the earlier choice: the transparency targeted before must be off again.
  // Full colour names work as well as letters.
  TargetChannels(rgb, {"blue", "1"});
  EXPECT_TRUE(rgb.channels[2].target && rgb.alphaChannels[0].target && !rgb.transparency->target);

  Document cmyk = MakeDocument(plugInModeCMYKColor, 2, 2);
  TargetChannels(cmyk, {"K"});
  EXPECT_TRUE(cmyk.channels[3].target && !cmyk.channels[0].target);
  Document lab = MakeDocument(plugInModeLabColor, 2, 2);
  // Case matters: "a" is Lab's second channel, while "A" stands for the transparency, which this
  // document lacks.
  TargetChannels(lab, {"a"});
  EXPECT_TRUE(lab.channels[1].target && !lab.channels[0].target);
  EXPECT_THROW(TargetChannels(lab, {"A"}), UsageError); // no transparency here
}

TEST(MaskOption, GreyImageOfTheSameSizeBecomesTheSelection) {
  Document doc = MakeDocument(plugInModeRGBColor, 3, 2);
  Document mask = MakeDocument(plugInModeGray16, 3, 2, 16384);
  SetSelectionFrom(doc, mask);
  ASSERT_TRUE(doc.selection.has_value());
  // The selection has 8 bits whatever the mask's depth: 16384 * 255 / 32768 = 127.5, rounded up to
  // 128.
  EXPECT_EQ(doc.selection->Get(2, 1), 128);
  EXPECT_THROW(SetSelectionFrom(doc, MakeDocument(plugInModeGrayScale, 3, 3)), UsageError);
  EXPECT_THROW(SetSelectionFrom(doc, MakeDocument(plugInModeRGBColor, 3, 2)), UsageError);
}

TEST(ModeConversion, TrivialConversionsOnly) {
  Document grey = MakeDocument(plugInModeGray16, 2, 1, 1000);
  grey.AddTransparency(32768);
  // The samples move rather than change: the grey plane becomes the first alpha channel, and the
  // conversion to duotone below brings it back as colour channel 0.
  ConvertDocumentModel(grey, ColorModel::Multichannel);
  EXPECT_EQ(grey.imageMode, plugInModeDeepMultichannel);
  ASSERT_EQ(grey.alphaChannels.size(), 1u);
  EXPECT_EQ(grey.alphaChannels[0].plane.Get(1, 0), 1000);
  EXPECT_TRUE(grey.transparency.has_value());
  ConvertDocumentModel(grey, ColorModel::Duotone);
  EXPECT_EQ(grey.imageMode, plugInModeDuotone16);
  EXPECT_EQ(grey.Get(0, 1, 0), 1000);
  grey.CheckConsistent();

  Document rgb = MakeDocument(plugInModeRGBColor, 1, 1);
  rgb.Set(0, 0, 0, 10);
  rgb.Set(1, 0, 0, 20);
  rgb.Set(2, 0, 0, 30);
  ConvertDocumentModel(rgb, ColorModel::CMYK);
  EXPECT_EQ(rgb.imageMode, plugInModeCMYKColor);
  // The first three samples are carried over as they are, and the added fourth channel is filled
  // with the maximum.
  EXPECT_EQ(rgb.Get(0, 0, 0), 10);
  EXPECT_EQ(rgb.Get(3, 0, 0), 255); // no black ink
  rgb.CheckConsistent();
  // The document is CMYK by now, so these two lines try CMYK to Lab and CMYK to grey.
  EXPECT_THROW(ConvertDocumentModel(rgb, ColorModel::Lab), std::invalid_argument);
  EXPECT_THROW(ConvertDocumentModel(rgb, ColorModel::Grey), std::invalid_argument);
}

// A Lab image converts to sRGB by the CIE formulas (white point D65): the primaries, white, black
// and a mid grey come out as their sRGB values, within a level at 16 bits (at 8, a whole unit of a
// or b moves a channel near 0 by several levels), and a grey stays exactly grey.
TEST(ModeConversion, LabToRGBGivesTheColoursSRGBValues) {
  struct Case {
    double L, a, b;
    std::array<int32_t, 3> rgb;
  };
  // White, black and mid grey must stay the first three entries, because the exact-grey check at
  // the end picks them by index.
  const Case cases[] = {{100, 0, 0, {255, 255, 255}},
                        {0, 0, 0, {0, 0, 0}},
                        {50, 0, 0, {119, 119, 119}},
                        {53.2408, 80.0925, 67.2032, {255, 0, 0}},
                        {87.7347, -86.1827, 83.1793, {0, 255, 0}},
                        {32.2970, 79.1875, -107.8602, {0, 0, 255}}};
  for (int32_t depth : {8, 16}) {
    Document lab = MakeDocument(ImageModeOf(ColorModel::Lab, depth), int32_t(std::size(cases)), 1);
    lab.AddTransparency(lab.MaxSample());
    // One unit of a or b is 128 steps at 16 bits and one at 8, counted from the neutral value. An
    // a of 80.0925 is stored 10252 steps above neutral at 16 bits, but 80 at 8, which loses the
    // fraction.
    const double unit = depth == 16 ? 128 : 1, neutral = depth == 16 ? kLabNeutral16 : kLabNeutral8;
    for (int32_t i = 0; i < int32_t(std::size(cases)); ++i) {
      const Case& c = cases[i];
      // L runs from 0 to 100 over the full sample range: 50 becomes 16384 at 16 bits and, from
      // 127.5, 128 at 8.
      lab.Set(0, i, 0, uint16_t(std::lround(c.L * lab.MaxSample() / 100)));
      lab.Set(1, i, 0, uint16_t(std::lround(neutral + c.a * unit)));
      lab.Set(2, i, 0, uint16_t(std::lround(neutral + c.b * unit)));
    }
    ConvertDocumentModel(lab, ColorModel::RGB);
    ASSERT_EQ(lab.imageMode, ImageModeOf(ColorModel::RGB, depth));
    EXPECT_TRUE(lab.transparency.has_value());
    for (int32_t i = 0; i < int32_t(std::size(cases)); ++i)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(lab.Get(c, i, 0) * 255.0 / lab.MaxSample(), cases[i].rgb[size_t(c)], depth == 16 ? 1 : 8)
            << "depth " << depth << " case " << i << " channel " << c;
    // No tolerance here: the three channels must be identical, even where the level itself may be
    // slightly off.
    for (int32_t grey : {0, 1, 2}) {
      EXPECT_EQ(lab.Get(0, grey, 0), lab.Get(1, grey, 0));
      EXPECT_EQ(lab.Get(1, grey, 0), lab.Get(2, grey, 0));
    }
    lab.CheckConsistent();
  }
}
} // namespace
} // namespace qlhost
