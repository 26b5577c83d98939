// One row per filter: what the contract suite needs to know of a filter beyond its bundle and the
// rows its build exports (keys, fields, ranges, defaults, registry order, dialog tags).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Platform/HostAPI/HostAPI.h"

namespace contract {

// A scripting value; booleans are sent as booleans when the key's row says so.
using Setting = std::pair<const char*, int32_t>;

// A fixed photo at fixed settings and the fingerprint of the output users get.
struct Regression {
  const char* photo; // in samples/photos
  std::vector<Setting> settings;
  uint32_t seed = 0; // nonzero: this seed and one thread, for filters that draw random numbers
  uint64_t fingerprint;
};

// A picture of the dialog besides its pages: its controls are clicked, the picture taken, and the
// controls clicked back.
struct Picture {
  const char* name;
  std::vector<int32_t> clicks; // control tags
};

inline constexpr int kEstimateBoxState = -2;

struct FilterContract {
  const char* bundle;
  const char* registryKey;
  // The settings file's signature: its 12-character head, the plug-in's 8-character ID, its version.
  const char* magichead;
  const char* pluginID;
  uint32_t pluginVersion;
  std::vector<int16_t> modes; // the accepted modes, as Info.json must list them
  // Channel counts of a multichannel image (of 1 to 5) refused with the notice although the mode is
  // accepted: the pixel path would read channels such an image does not have.
  std::vector<int32_t> multichannelRefused = {};
  bool neutralDefaults;       // the defaults leave every accepted image unchanged
  bool keepsTransparency;     // the transparency plane comes out as it went in
  // Settings under which the filter writes a layer's transparency by an option of its own.
  std::vector<Setting> transparencySettings = {};
  bool everyKeyChangesTheImage; // each scripted key alone changes a flat image
  // Settings that touch every block of the pass, for the layout and mode runs.
  std::vector<Setting> busySettings;
  std::vector<Regression> regressions;
  // What the qlhost command is run with, by --set and by --action, on each of the photos.
  std::vector<Setting> commandSettings;
  std::vector<const char*> commandPhotos;
  // A dialog slider moved for the dialog runs (a tag on tab `page`), and where it starts.
  int page;
  int sliderTag;
  int sliderFrom;
  // The tab a cancelled dialog keeps as its state; -1: a dialog without tabs keeps its preview mode;
  // kEstimateBoxState: one without tabs or preview modes keeps its estimate box.
  int statePage;
  bool hasDialog = true; // false: a headless bundle, which the dialog suites leave out
  // Keys whose default is a side of the filter rectangle and whose value that side caps at every run.
  std::vector<std::string> sizedByImage = {};
  std::vector<Picture> pictures = {};
  // Keys a record leaves out by a rule of the filter's own rather than a switch row: each key with
  // the setting under which it is recorded (the defaults leave it out).
  std::vector<std::pair<const char*, Setting>> recordedWhen = {};
  // Its pass draws random numbers whatever the settings: outputs compare only at one seed, thread
  // count and tile size.
  bool drawsAtAnySettings = false;
  // Colours (registry keys) kept equal to three scripted integers each: a script setting one of
  // the integers changes the colour too.
  std::vector<std::pair<const char*, std::vector<const char*>>> colourMirrors = {};
  // A dialog whose popup `panePopup` (on tab `panePage`) switches between panes: the screenshot run
  // takes one picture per item, each checked as a tidy dialog. 0: none.
  int panePopup = 0;
  int panePage = 0;
  // The keys a record leaves out follow rules of the filter's own, not the rows' switches: the keys
  // an OK run records, in order, after a start from each of these settings.
  struct OwnRecord {
    std::vector<Setting> settings;
    std::vector<const char*> keys;
  };
  std::vector<OwnRecord> ownRecords = {};
  // Scripted keys a flat image overrules at start (a switch for layers only): their field keeps the default.
  std::vector<const char*> keysOffOnFlatImages = {};
  // The filter's geometry reads each band's own edge rows and columns, so its output depends on the
  // tile and band layout; its own tests bound the difference. The layout runs then check that
  // every layout runs, and the command runs compare outputs of one layout.
  bool layoutDependent = false;
  // The filter's design makes its output depend on the layout: every layout stays within `levels`
  // sample levels (`deepLevels` of 32768 on 16-bit images, `levels` where 0) of the run on one
  // thread with one tile, for the reason given, and gives one output for a tile size on any
  // number of threads.
  struct LayoutBound {
    uint16_t levels = 0;
    uint16_t deepLevels = 0;
    const char* reason = "";
  };
  LayoutBound layoutBound = {};
  // A pass whose dither is always drawn, each band's generator seeded alike: its output differs
  // between layouts by at most this many sample levels, and repeats exactly for one layout and seed.
  uint16_t layoutTolerance = 0;
  // The filter works on a layer's transparency: a flat image is refused at start with -128, so every
  // other run is on a copy of its image with an opaque transparency plane added.
  bool layersOnly = false;
  // Scripted keys the filter reads into several fields (a mode kept as one flag per item): such a
  // key changes only the fields of the rows named (by settings-file name) with it; the filter's own
  // tests check the values.
  std::vector<std::pair<const char*, std::vector<const char*>>> spreadKeys = {};
  // Where a listed key acts only beside other settings than the busy ones, or only in another mode:
  // the settings (over the busy ones) and the mode the key check runs it in.
  struct KeyContext {
    const char* key;
    std::vector<Setting> settings;
    int16_t mode = plugInModeRGBColor;
    bool layer = false; // on a layer with transparency (and a selection: an editable layer's case)
  };
  std::vector<KeyContext> keyContexts = {};
  // Lab is refused because the pixel path would take L, a and b for red, green and blue: the
  // refusal says so and what to do.
  bool refusesLabAsColours = false;
  // Over the busy settings for the neutral Lab ramp: what the filter's Parts treat otherwise in Lab
  // than in grey or RGB (a hue range a neutral pixel lies outside, a Lab geometry, colour grain).
  std::vector<Setting> labRampSettings = {};
  // Full-width bands of its own, whatever the host's tiles: an edge every bandRows rows.
  int32_t bandRows = 0;
  // The settings under which an edge would show a step most (a blur reaching far past its band);
  // the busy settings when empty.
  std::vector<Setting> seamSettings = {};
};

const std::vector<FilterContract>& Filters();

// The rows as a parameterised suite walks them, and each test named by its filter.
std::vector<const FilterContract*> AllFilters();
std::vector<const FilterContract*> FiltersWithDialogs();
struct FilterName {
  template <class ParamInfo>
  std::string operator()(const ParamInfo& info) const {
    return info.param->bundle;
  }
};

// Names a test by its filter.
inline void PrintTo(const FilterContract* filter, std::ostream* os) { *os << filter->bundle; }

} // namespace contract
