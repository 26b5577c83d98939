// What every filter shows through its bundle, checked once for all filters: one row each
// (ContractRows.cpp) and the rows its build exports. A filter's own formulas and rules are tested
// in its own folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Host/Bundle.h"
#include "Host/Document.h"
#include "Host/ImageFile.h"
#include "Host/ModeNames.h"
#include "Host/Registry.h"
#include "Plugins/Contract/BundleRows.h"
#include "Plugins/Contract/FilterContract.h"
#include "Plugins/TestKit/CommandRun.h"
#include "Plugins/TestKit/PluginRun.h"

namespace {

using contract::FilterContract;
using contract::RowFacts;
using contract::Setting;
using qlhost::Descriptor;
using qlhost::Document;
using qlhost::RunOptions;
using testkit::Pattern;

namespace fs = std::filesystem;

// The grey, colour and multichannel modes at both depths that a pattern document can take.
constexpr int16_t kCandidateModes[] = {plugInModeGrayScale, plugInModeDuotone,   plugInModeRGBColor,
                                       plugInModeCMYKColor, plugInModeLabColor,  plugInModeGray16,
                                       plugInModeDuotone16, plugInModeRGB48,     plugInModeCMYK64,
                                       plugInModeLab48};

bool Accepts(const FilterContract& f, int16_t mode) {
  return std::find(f.modes.begin(), f.modes.end(), mode) != f.modes.end();
}

// A value of the key's range other than its default, whose low byte differs from the default's
// too, so that the bytes it changes show where its field lies.
int32_t OtherValue(const RowFacts& row) {
  if (row.type == "boolean") return row.value ? 0 : 1;
  if (row.type == "enum") return (row.value + 1) % int32_t(row.values.size());
  const int32_t lo = row.min.value_or(-1000), hi = row.max.value_or(1000);
  for (int32_t v : {lo + (hi - lo) / 3, hi, lo, lo + 1, hi - 1})
    if (v != row.value && (v & 0xFF) != (row.value & 0xFF)) return v;
  return row.value + 1;
}

// The side of the square documents the record checks run on.
constexpr int32_t kRecordSide = 8;

// The image a run of the filter takes: a layers-only filter gets an opaque transparency plane.
Document Layered(const FilterContract& f, Document doc) {
  if (f.layersOnly && !doc.transparency) doc.AddTransparency(uint16_t(doc.MaxSample()));
  return doc;
}

Document Plain(const FilterContract& f, int16_t mode, uint16_t fill = 100) {
  return Layered(f, qlhost::MakeDocument(mode, kRecordSide, kRecordSide, fill));
}

bool SizedByImage(const FilterContract& f, const RowFacts& row) {
  return std::find(f.sizedByImage.begin(), f.sizedByImage.end(), row.key) != f.sizedByImage.end();
}

class Contract : public testkit::PluginFixture, public ::testing::WithParamInterface<const FilterContract*> {
 protected:
  Contract() : PluginFixture(GetParam()->bundle), filter(*GetParam()), rows(contract::LoadRows(filter.bundle)) {
    if (filter.drawsAtAnySettings) fixedSeed = 7;
  }

  Descriptor Busy() const { return contract::DescriptorOf(rows, filter.busySettings); }

  // The busy settings the registry keeps.
  std::vector<Setting> SavedBusySettings() const {
    std::vector<Setting> saved;
    for (const Setting& s : filter.busySettings)
      if (const RowFacts* row = contract::FindRow(rows, s.first); row && row->saved >= 0) saved.push_back(s);
    return saved;
  }

  // Runs once on defaults and answers the record the run keeps.
  std::vector<uint8_t> DefaultRecord() {
    Document doc = Plain(filter, plugInModeRGBColor);
    EXPECT_EQ(Run(doc, Options()), noErr);
    return KeptBytes();
  }

  const FilterContract& filter;
  const std::vector<RowFacts> rows;
};

TEST_P(Contract, InfoJsonListsTheAcceptedModesAndTheScriptedRows) {
  const qlhost::BundleInfo bundle = qlhost::FindBundle(filter.bundle);
  std::set<int16_t> listed(bundle.modes.begin(), bundle.modes.end());
  EXPECT_EQ(listed, std::set<int16_t>(filter.modes.begin(), filter.modes.end()));

  std::ifstream in(bundle.dir / "Info.json");
  const nlohmann::json info = nlohmann::json::parse(in);
  ASSERT_TRUE(info.contains("keys"));
  std::vector<std::string> scripted, keys;
  for (const RowFacts& row : rows)
    if (row.scripted) scripted.push_back(row.key);
  for (const nlohmann::json& key : info["keys"]) {
    keys.push_back(key.at("key"));
    const RowFacts* row = contract::FindRow(rows, keys.back());
    ASSERT_NE(row, nullptr) << keys.back();
    EXPECT_EQ(key.at("name"), row->name);
    EXPECT_EQ(key.at("type"), row->type);
    EXPECT_FALSE(key.at("label").get<std::string>().empty());
    if (row->type == "enum")
      EXPECT_EQ(key.at("values").get<std::vector<std::string>>(), row->values) << row->key;
    else
      EXPECT_EQ(key.contains("min"), row->min.has_value()) << row->key;
  }
  EXPECT_EQ(keys, scripted) << "every scripted row, in settings-file order";
}

bool RefusesMultichannel(const FilterContract& f, int32_t depth, int32_t channels) {
  const int16_t mode = depth == 16 ? plugInModeDeepMultichannel : plugInModeMultichannel;
  return !Accepts(f, mode) ||
         std::find(f.multichannelRefused.begin(), f.multichannelRefused.end(), channels) != f.multichannelRefused.end();
}

TEST_P(Contract, RefusesOtherModesWithTheNotice) {
  std::vector<Document> refused;
  for (int16_t mode : kCandidateModes)
    if (!Accepts(filter, mode)) refused.push_back(Pattern(mode, 16, 16, filter.layersOnly));
  for (int32_t depth : {8, 16})
    for (int32_t channels : {1, 2, 3, 4})
      if (RefusesMultichannel(filter, depth, channels))
        refused.push_back(qlhost::MakeMultichannelDocument(depth, 16, 16, channels, 90));
  for (Document& doc : refused) {
    const Document original = doc;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run(doc, Options(Busy())), userCanceledErr) << "mode " << doc.imageMode;
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ReportError 17000, 3"), std::string::npos) << log;
    const bool lab = doc.imageMode == plugInModeLabColor || doc.imageMode == plugInModeLab48;
    if (lab && filter.refusesLabAsColours) {
      EXPECT_NE(log.find(std::string(filter.bundle) + " does not filter Lab images"), std::string::npos) << log;
      EXPECT_NE(log.find("--mode rgb"), std::string::npos) << log;
    }
    EXPECT_EQ(doc, original);
  }
}

// A neutral Lab ramp (a and b at the encoding's middle) keeps its a and b, and its lightness is
// what the filter makes of the same ramp as grey (or as a neutral RGB ramp, by its luminance),
// within one level: Lab is filtered on its lightness, never as if L, a and b were colours.
TEST_P(Contract, ANeutralLabRampKeepsItsColourPlanes) {
  for (const int16_t mode : {plugInModeLabColor, plugInModeLab48}) {
    if (!Accepts(filter, mode)) continue;
    const bool eightBit = mode == plugInModeLabColor;
    const int32_t top = eightBit ? 255 : 32768, middle = eightBit ? 128 : 16384;
    const auto lightness = [&](int32_t x, int32_t y) { return uint16_t((x * 4 + y) * top / 255); };
    Document lab = qlhost::MakeDocument(mode, 64, 8, uint16_t(middle));
    lab.channels[0].plane.Generate(lightness);
    const int16_t greyMode = eightBit ? plugInModeGrayScale : plugInModeGray16;
    const bool asGrey = Accepts(filter, greyMode);
    const int16_t rgbMode = eightBit ? plugInModeRGBColor : plugInModeRGB48;
    Document like = qlhost::MakeDocument(asGrey ? greyMode : rgbMode, 64, 8);
    for (qlhost::Channel& channel : like.channels) channel.plane.Generate(lightness);
    lab = Layered(filter, std::move(lab));
    like = Layered(filter, std::move(like));
    std::vector<Setting> settings = filter.busySettings;
    settings.insert(settings.end(), filter.labRampSettings.begin(), filter.labRampSettings.end());
    RunOptions options = Options(contract::DescriptorOf(rows, settings));
    options.threads = 1;
    options.seed = 7;
    ASSERT_EQ(Run(lab, options), noErr) << mode;
    StartHost();
    ASSERT_EQ(Run(like, options), noErr) << mode;
    const int32_t level = eightBit ? 1 : 129;
    int32_t worstColour = 0, worstLightness = 0;
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        for (const size_t c : {size_t(1), size_t(2)})
          worstColour = std::max(worstColour, std::abs(int32_t(lab.channels[c].plane.Get(x, y)) - middle));
        int32_t expected = like.channels[0].plane.Get(x, y);
        if (!asGrey)
          expected = (76 * like.channels[0].plane.Get(x, y) + 150 * like.channels[1].plane.Get(x, y) +
                      29 * like.channels[2].plane.Get(x, y)) / 255;
        worstLightness = std::max(worstLightness, std::abs(int32_t(lab.channels[0].plane.Get(x, y)) - expected));
      }
    EXPECT_EQ(worstColour, 0) << "mode " << mode << ": a and b moved off neutral";
    EXPECT_LE(worstLightness, level) << "mode " << mode << ": the lightness differs from the "
                                     << (asGrey ? "grey" : "RGB") << " run";
  }
}

TEST_P(Contract, EveryAcceptedModeRunsFlatAndWithTransparency) {
  for (int16_t mode : filter.modes)
    for (bool transparency : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " transparency " << transparency);
      const Document original = Pattern(mode, 300, 270, transparency);
      Document busy = original;
      if (filter.layersOnly && !transparency) {
        EXPECT_EQ(Run(busy, Options(Busy())), userCanceledErr);
        EXPECT_EQ(busy, original);
        continue;
      }
      ASSERT_EQ(Run(busy, Options(Busy())), noErr);
      if (transparency && filter.keepsTransparency) {
        EXPECT_EQ(busy.transparency->plane, original.transparency->plane);
      }
      if (filter.neutralDefaults) {
        StartHost(); // nothing kept from the busy run
        Document plain = original;
        ASSERT_EQ(Run(plain, Options()), noErr);
        EXPECT_EQ(qlhost::FirstDifference(plain, original), "") << "the defaults leave the image unchanged";
      }
    }
}

TEST_P(Contract, AFirstRunStartsFromTheRowsDefaults) {
  const std::vector<uint8_t> record = DefaultRecord();
  for (const RowFacts& row : rows) {
    if (row.field < 0 || row.type == "color") continue;
    EXPECT_EQ(contract::FieldValue(record, row), SizedByImage(filter, row) ? kRecordSide : row.value)
        << row.key << " at " << row.field;
  }
}

TEST_P(Contract, EachScriptedKeyChangesExactlyItsField) {
  Document base = Plain(filter, plugInModeRGBColor);
  ASSERT_EQ(Run(base, Options()), noErr);
  const std::vector<uint8_t> defaults = KeptBytes();
  for (const RowFacts& row : rows) {
    if (!row.scripted && !(row.announced >= 0 && row.field < 0)) continue;
    const bool named = row.field >= 0;
    // A key announced twice stands for its field's row.
    if (!named && contract::FindRow(rows, row.key)) continue;
    const int32_t value = !named ? 40 : SizedByImage(filter, row) ? kRecordSide - 3 : OtherValue(row);
    Document doc = Plain(filter, plugInModeRGBColor);
    ASSERT_EQ(Run(doc, Options(contract::DescriptorOf(rows, {{row.key.c_str(), value}}))), noErr) << row.key;
    const std::vector<uint8_t> after = KeptBytes();
    ASSERT_EQ(after.size(), defaults.size());
    // The colour whose integer mirror the key is follows it.
    const RowFacts* twin = nullptr;
    for (const auto& [colour, mirrors] : filter.colourMirrors)
      for (const char* mirror : mirrors)
        if (row.key == mirror) twin = contract::FindSavedRow(rows, colour);
    const auto inside = [](const RowFacts* r, size_t i) {
      return r && i >= size_t(r->field) && i < size_t(r->field) + r->size;
    };
    std::vector<const RowFacts*> spread;
    for (const auto& [key, names] : filter.spreadKeys)
      if (row.key == key)
        for (const char* name : names)
          for (const RowFacts& other : rows)
            if (other.name == name) spread.push_back(&other);
    for (size_t i = 0; i < after.size(); ++i) {
      const bool own = named && (inside(&row, i) || inside(twin, i) ||
                                 std::any_of(spread.begin(), spread.end(), [&](const RowFacts* r) { return inside(r, i); }));
      if (!own) {
        ASSERT_EQ(after[i], defaults[i]) << row.key << " changed byte " << i;
      }
    }
    const bool overruled = std::any_of(filter.keysOffOnFlatImages.begin(), filter.keysOffOnFlatImages.end(),
                                       [&](const char* key) { return row.key == key; });
    if (named && spread.empty()) {
      EXPECT_EQ(contract::FieldValue(after, row), overruled ? row.value : value) << row.key;
    }
    if (named && filter.everyKeyChangesTheImage) {
      EXPECT_NE(doc, base) << row.key << " left the image as it was";
    }
    KeepBytes(defaults.data(), defaults.size()); // the next key starts again from the defaults
  }
}

// An image for the key check: on the left smooth ramps above flat blocks of colour (areas and a few
// edges, for widths, directions and backgrounds), on the right every level in every plane. A layer's
// left half is opaque with fully transparent blocks.
Document KeyImage(const FilterContract& f, int16_t mode, bool layer) {
  constexpr int32_t kWidth = 64, kHeight = 48;
  Document doc = Pattern(mode, kWidth, kHeight, layer);
  const uint32_t top = doc.MaxSample();
  int32_t plane = 0;
  for (qlhost::Channel* channel : doc.AllChannels()) {
    const qlhost::Plane own = channel->plane;
    const bool transparency = doc.transparency && channel == &*doc.transparency;
    channel->plane.Generate([&](int32_t x, int32_t y) -> uint16_t {
      if (x >= kWidth / 2) return own.Get(x, y);
      if (transparency) return (x / 8 + y / 8) % 3 == 0 ? 0 : uint16_t(top);
      const uint32_t level = y < kHeight / 2 ? (uint32_t(x) * 8 + uint32_t(plane) * 85 + uint32_t(y)) % 256
                                             : (uint32_t(x / 8 + y / 8) * 67 + uint32_t(plane) * 101) % 256;
      return uint16_t(level * top / 255);
    });
    ++plane;
  }
  if (layer) doc.AddSelection(255).Set(0, 0, 0);
  return Layered(f, std::move(doc));
}

// Every key the bundle lists acts on a scripted run, or its row says that only the dialog acts on it:
// sent with a value off the one it has among the busy settings (with the switch that records it on),
// a listed key changes the output and a marked one leaves it as it was.
TEST_P(Contract, EveryListedKeyActsOnAScriptedRunOrIsMarkedAsTheDialogs) {
  const auto value = [](const std::vector<Setting>& settings, const RowFacts& row) {
    int32_t v = row.value;
    for (const auto& [key, set] : settings)
      if (row.key == key) v = set;
    return v;
  };
  for (const RowFacts& row : rows) {
    if (!row.scripted || row.field < 0 || row.type == "color") continue;
    std::vector<Setting> settings = filter.busySettings;
    int16_t mode = plugInModeRGBColor;
    bool layer = false;
    for (const FilterContract::KeyContext& c : filter.keyContexts)
      if (row.key == c.key) {
        settings.insert(settings.end(), c.settings.begin(), c.settings.end());
        mode = c.mode;
        layer = c.layer;
      }
    for (const RowFacts& other : rows)
      if (row.recordedWhile >= 0 && other.field == row.recordedWhile && other.scripted && other.type == "boolean")
        settings.push_back({other.key.c_str(), 1});
    for (const auto& [key, setting] : filter.recordedWhen)
      if (row.key == key) settings.push_back(setting);
    const int32_t was = value(settings, row);
    RowFacts moved = row;
    moved.value = was;
    int32_t now = SizedByImage(filter, row) ? 17 : OtherValue(moved);
    if (row.min && row.max) now = std::clamp(now, *row.min, *row.max);
    std::vector<Setting> changed = settings;
    changed.push_back({row.key.c_str(), now});

    const Document original = KeyImage(filter, mode, layer);
    Document before = original, after = original;
    ASSERT_EQ(Run(before, Options(contract::DescriptorOf(rows, settings))), noErr) << row.key;
    StartHost();
    ASSERT_EQ(Run(after, Options(contract::DescriptorOf(rows, changed))), noErr) << row.key;
    StartHost();
    if (row.dialogOnly) {
      EXPECT_EQ(qlhost::FirstDifference(after, before), "")
          << row.key << " is marked as read only by the dialog, yet " << was << " and " << now << " differ";
    } else {
      EXPECT_NE(qlhost::FirstDifference(after, before), "")
          << row.key << " at " << was << " and " << now << " gives the same output: it acts, or is marked";
    }
  }
}

TEST_P(Contract, OutOfRangeValuesFromAScriptOrTheRegistryAreClamped) {
  std::vector<Setting> high, low, stored;
  std::vector<const RowFacts*> ranged;
  for (const RowFacts& row : rows) {
    if (!row.min || row.field < 0) continue;
    ranged.push_back(&row);
    // A script names an enumerated value by its enumerator: it cannot send one out of range.
    if (row.scripted && row.type != "enum") {
      high.push_back({row.key.c_str(), *row.max + 1000});
      low.push_back({row.key.c_str(), *row.min - 1000});
    }
    if (row.saved >= 0) stored.push_back({row.key.c_str(), ranged.size() % 2 ? *row.max + 777 : *row.min - 777});
  }
  for (const auto* sent : {&high, &low}) {
    Document doc = Plain(filter, plugInModeRGBColor);
    ASSERT_EQ(Run(doc, Options(contract::DescriptorOf(rows, *sent))), noErr);
    const std::vector<uint8_t> record = KeptBytes();
    for (const auto& [key, value] : *sent) {
      const RowFacts& row = *contract::FindRow(rows, key);
      const int32_t top = SizedByImage(filter, row) ? kRecordSide : *row.max;
      EXPECT_EQ(contract::FieldValue(record, row), sent == &high ? top : *row.min) << key << " from a script";
    }
  }

  ASSERT_TRUE(qlhost::Registry(registryDir_).Register(filter.registryKey, contract::RegistryEntryOf(rows, stored), true));
  StartHost();
  Document doc = Plain(filter, plugInModeRGBColor);
  ASSERT_EQ(Run(doc, Options()), noErr);
  const std::vector<uint8_t> record = KeptBytes();
  for (const auto& [key, value] : stored) {
    const RowFacts& row = *contract::FindSavedRow(rows, key);
    const int32_t top = SizedByImage(filter, row) ? kRecordSide : *row.max;
    EXPECT_EQ(contract::FieldValue(record, row), value > *row.max ? top : *row.min) << key << " from the registry";
  }
}

TEST_P(Contract, ARepeatRunTakesTheRegistryValues) {
  const std::vector<Setting> saved = SavedBusySettings();
  const Document original = Pattern(plugInModeRGBColor, 50, 40, filter.layersOnly);
  Document scripted = original;
  ASSERT_EQ(Run(scripted, Options(contract::DescriptorOf(rows, saved))), noErr);
  std::filesystem::remove_all(registryDir_);

  ASSERT_TRUE(qlhost::Registry(registryDir_).Register(filter.registryKey, contract::RegistryEntryOf(rows, saved), true));
  StartHost();
  Document repeated = original;
  ASSERT_EQ(Run(repeated, Options()), noErr);
  const std::vector<uint8_t> record = KeptBytes();
  for (const auto& [key, value] : saved) {
    const RowFacts& row = *contract::FindRow(rows, key);
    if (SizedByImage(filter, row)) continue; // capped by the document
    EXPECT_EQ(contract::FieldValue(record, row), value) << key;
  }
  EXPECT_EQ(qlhost::FirstDifference(repeated, scripted), "");
  EXPECT_NE(qlhost::FirstDifference(repeated, original), "");
}

// With its draws off (or at one seed), every layout gives the run on one thread with one tile
// covering the image, byte for byte; a filter whose own geometry forbids that stays within its
// bound of it.
TEST_P(Contract, SameOutputForEveryThreadCountAndTileSize) {
  struct Tile {
    int32_t width, height;
  };
  std::vector<int16_t> modes = {plugInModeRGBColor, plugInModeCMYK64};
  for (const int16_t third : {plugInModeGrayScale, plugInModeLab48, plugInModeRGB48})
    if (Accepts(filter, third)) {
      modes.push_back(third);
      break;
    }
  std::erase_if(modes, [&](int16_t mode) { return !Accepts(filter, mode); });
  for (int16_t mode : modes) {
    const Document original = Pattern(mode, 613, 389, mode == plugInModeRGBColor || filter.layersOnly);
    RunOptions laidOut = Options(Busy());
    if (filter.layoutTolerance) laidOut.seed = 7;
    Document whole = original;
    RunOptions one = laidOut;
    one.threads = 1;
    one.tileWidth = one.tileHeight = 1000;
    ASSERT_EQ(Run(whole, one), noErr);
    const uint16_t bound = original.depth == 16 && filter.layoutBound.deepLevels ? filter.layoutBound.deepLevels
                                                                                 : filter.layoutBound.levels;
    const Tile tiles[] = {{256, 256}, {100, 37}, {1000, 1000}};
    std::vector<Document> oneThread; // each tile's run on one thread
    for (int threads : {1, 2, 3, 8, 16})
      for (size_t t = 0; t < std::size(tiles); ++t) {
        const Tile tile = tiles[t];
        Document doc = original;
        RunOptions options = laidOut;
        options.threads = threads;
        options.tileWidth = tile.width;
        options.tileHeight = tile.height;
        ASSERT_EQ(Run(doc, options), noErr);
        const std::string layout = "mode " + std::to_string(mode) + " threads " + std::to_string(threads) + " tile " +
                                   std::to_string(tile.width) + "x" + std::to_string(tile.height);
        if (filter.drawsAtAnySettings) {
          // Draws from each band's generator repeat only in the same layout.
          Document same = original;
          ASSERT_EQ(Run(same, options), noErr);
          EXPECT_EQ(qlhost::FirstDifference(doc, same, filter.layoutTolerance), "") << layout;
        } else if (bound > 0) {
          EXPECT_LE(testkit::LargestDifference(doc, whole), bound) << layout << ": " << filter.layoutBound.reason;
          if (threads == 1) oneThread.push_back(doc);
          else EXPECT_EQ(qlhost::FirstDifference(doc, oneThread[t]), "") << layout << " against one thread";
        } else if (!filter.layoutDependent) {
          EXPECT_EQ(qlhost::FirstDifference(doc, whole, filter.layoutTolerance), "") << layout;
        }
        if (filter.layoutTolerance && threads == 3) {
          Document again = original;
          ASSERT_EQ(Run(again, options), noErr);
          EXPECT_EQ(qlhost::FirstDifference(again, doc), "") << "a repeat of one layout, mode " << mode;
        }
      }
    EXPECT_NE(qlhost::FirstDifference(whole, original), "") << "mode " << mode;
  }
}

namespace {

// A smooth photo's stand-in: a gradient under three diagonal waves, the longest of which a wide
// blur leaves standing, whose mean jump from one row (or column) to the next is alike all over the
// image, each channel in its own phase.
Document SmoothImage(int32_t width, int32_t height, bool transparency) {
  Document doc = qlhost::MakeDocument(plugInModeRGBColor, width, height);
  if (transparency) doc.AddTransparency(255);
  for (size_t c = 0; c < doc.channels.size(); ++c)
    doc.channels[c].plane.Generate([c](int32_t x, int32_t y) {
      const double phase = 1.7 * double(c);
      const double v = 60 + 0.05 * x + 0.06 * y + 20 * std::sin((x + 2.0 * y) / 7.0 + phase) +
                       14 * std::sin((3.0 * x - y) / 13.0 + 2 * phase) +
                       25 * std::sin((x + 3.0 * y) / 45.0 + 3 * phase);
      return uint16_t(std::clamp(v + 0.5, 0.0, 255.0));
    });
  return doc;
}

// The mean absolute change across the edge before each row (rows) or column (!rows), over every
// plane; entry 0 is empty.
std::vector<double> MeanJumps(const Document& doc, bool rows) {
  const int32_t lines = rows ? doc.height : doc.width, length = rows ? doc.width : doc.height;
  std::vector<double> jumps(size_t(lines), 0.0);
  const auto planes = doc.AllChannels();
  for (int32_t k = 1; k < lines; ++k) {
    double sum = 0;
    for (const qlhost::Channel* channel : planes)
      for (int32_t i = 0; i < length; ++i) {
        const int32_t a = rows ? channel->plane.Get(i, k) : channel->plane.Get(k, i);
        const int32_t b = rows ? channel->plane.Get(i, k - 1) : channel->plane.Get(k - 1, i);
        sum += std::abs(a - b);
      }
    jumps[size_t(k)] = sum / (double(length) * double(planes.size()));
  }
  return jumps;
}

} // namespace

// A user sees the layout as lines across the photo where a band or tile edge leaves a step: on a
// smooth image no edge of the host's tiles, nor of a filter's own bands, jumps more than half
// again as much as the rows (or columns) around it do in the median. A step the run on one tile
// shows at the same place is the filter's own drawing (a guide line, say), not an edge's.
TEST_P(Contract, NoStepAtTheEdgesOfTilesAndBands) {
  constexpr int32_t kWidth = 300, kHeight = 1100;
  constexpr int32_t kTileWidth = 100, kTileHeight = 37;
  constexpr int32_t kAround = 10;
  const Document original = Layered(filter, SmoothImage(kWidth, kHeight, filter.layersOnly));
  Document doc = original, whole = original;
  RunOptions options =
      Options(filter.seamSettings.empty() ? Busy() : contract::DescriptorOf(rows, filter.seamSettings));
  if (filter.drawsAtAnySettings || filter.layoutTolerance) options.seed = 7;
  options.threads = 1;
  options.tileWidth = options.tileHeight = 2000;
  ASSERT_EQ(Run(whole, options), noErr);
  options.threads = 3;
  options.tileWidth = kTileWidth;
  options.tileHeight = kTileHeight;
  ASSERT_EQ(Run(doc, options), noErr);
  for (const bool rows : {true, false}) {
    const std::vector<double> jumps = MeanJumps(doc, rows), wholeJumps = MeanJumps(whole, rows);
    const int32_t tile = rows ? kTileHeight : kTileWidth;
    for (size_t k = 1; k < jumps.size(); ++k) {
      const bool bandEdge = rows && filter.bandRows > 0 && k % size_t(filter.bandRows) == 0;
      if (!bandEdge && k % size_t(tile) != 0) continue;
      std::vector<double> around;
      for (size_t j = k > kAround ? k - kAround : 1; j <= std::min(k + kAround, jumps.size() - 1); ++j)
        if (j != k) around.push_back(jumps[j]);
      std::nth_element(around.begin(), around.begin() + ptrdiff_t(around.size() / 2), around.end());
      const double median = around[around.size() / 2];
      const double allowed = bandEdge ? 1.5 * median : std::max(1.5 * median, wholeJumps[k]);
      EXPECT_LE(jumps[k], allowed) << (rows ? "row " : "column ") << k << " (" << (bandEdge ? "band" : "tile")
                                   << " edge; median of the lines around it " << median << ")";
    }
  }
}

// Pins the output of fixed photos at fixed settings; a change here changes what users get.
TEST_P(Contract, RegressionOfFixedPhotos) {
  for (const contract::Regression& r : filter.regressions) {
    Document photo = Layered(filter, testkit::SamplePhoto(r.photo));
    RunOptions options = Options(contract::DescriptorOf(rows, r.settings));
    if (r.seed) {
      options.seed = r.seed;
      options.threads = 1;
    }
    ASSERT_EQ(Run(photo, options), noErr);
    EXPECT_EQ(testkit::Fingerprint(photo), r.fingerprint) << r.photo << " seed " << r.seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Filters, Contract, ::testing::ValuesIn(contract::AllFilters()), contract::FilterName());

// The qlhost command as users run it.
class CommandContract : public testkit::CommandFixture, public ::testing::WithParamInterface<const FilterContract*> {
 protected:
  CommandContract()
      : CommandFixture(GetParam()->bundle, QLHOST_PATH), filter(*GetParam()), rows(contract::LoadRows(filter.bundle)) {}

  // The sample photo as the filter takes it: for a layers-only filter, a copy with a transparency plane.
  fs::path LayeredPhoto(const char* name) const {
    if (!filter.layersOnly) return photos_ / name;
    const fs::path copy = dir_ / ("layered-" + fs::path(name).stem().string() + ".tif");
    qlhost::WriteImageFile(Layered(filter, qlhost::ReadImageFile(photos_ / name)), copy);
    return copy;
  }

  const FilterContract& filter;
  const std::vector<RowFacts> rows;
  const fs::path photo_ = photos_ / "chelsea.png";
};

TEST_P(CommandContract, SetAndActionGiveTheInProcessResult) {
  std::string set;
  for (const auto& [key, value] : filter.commandSettings) {
    const RowFacts* row = contract::FindRow(rows, key);
    set += " --set " + std::string(key) + "=" + contract::SetText(row, value);
  }
  const Descriptor settings = contract::DescriptorOf(rows, filter.commandSettings);
  std::ofstream(dir_ / "action.json") << settings.ToText();
  // A filter that always draws compares at one seed on one thread.
  const std::optional<uint32_t> seed = filter.drawsAtAnySettings ? std::optional<uint32_t>(7) : std::nullopt;
  const std::string layout = seed ? " --seed 7 --threads 1" : "";
  for (const char* name : filter.commandPhotos) {
    const fs::path photo = LayeredPhoto(name);
    const fs::path scripted = dir_ / ("scripted-" + std::string(name)), replayed = dir_ / ("replayed-" + std::string(name));
    ASSERT_EQ(Apply(set + layout, photo, scripted), 0) << Log();
    ASSERT_EQ(Apply("--action '" + (dir_ / "action.json").string() + "'" + layout, photo, replayed), 0) << Log();
    const Document expected = AppliedInProcess(photo, settings, seed);
    if (filter.layoutDependent) {
      // The command's layout is not the in-process one: the two command runs agree with each other.
      ExpectOutput(replayed, qlhost::ReadImageFile(scripted), photo);
      continue;
    }
    // A pass that always draws its dither, seeded from the clock, matches within its layout tolerance;
    // one whose design depends on the layout within its bound.
    const uint16_t tolerance = std::max(filter.layoutTolerance, filter.layoutBound.levels);
    ExpectOutput(scripted, expected, photo, tolerance);
    ExpectOutput(replayed, expected, photo, tolerance);
  }
}

TEST_P(CommandContract, ARepeatWithNothingStoredLeavesThePhotoUnchanged) {
  if (!filter.neutralDefaults) GTEST_SKIP() << "the defaults change the image";
  ExpectRepeatLeavesPhotoUnchanged(photo_);
}

// The host reads the accepted modes from the bundle and refuses before the plug-in runs.
TEST_P(CommandContract, ARefusedModeGivesTheNoticeAndNoOutput) {
  struct Case {
    const char* mode;
    const char* photo;
    const char* options;
  };
  for (const Case& c : {Case{"grey16", "chessboard_gray16.tif", ""}, Case{"multichannel", "chelsea.png", "--mode multichannel"}}) {
    if (Accepts(filter, *qlhost::ModeOfName(c.mode))) continue;
    const fs::path out = dir_ / "out.tif";
    // A bundle without a dialog is run silently, or the missing display is all the host reports.
    EXPECT_NE(Apply(std::string(c.options) + (filter.hasDialog ? "" : " --no-dialog"), photos_ / c.photo, out), 0);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_NE(Log().find(std::string(filter.bundle) + " does not accept " + c.mode + " images"), std::string::npos)
        << Log();
  }
}

INSTANTIATE_TEST_SUITE_P(Filters, CommandContract, ::testing::ValuesIn(contract::AllFilters()), contract::FilterName());

} // namespace
