// The contract row of each filter.
#include "Plugins/Contract/FilterContract.h"

#include "Platform/HostAPI/HostAPI.h"

namespace contract {

namespace {

constexpr int16_t kTonalModes[] = {plugInModeGrayScale, plugInModeDuotone, plugInModeRGBColor, plugInModeCMYKColor,
                                   plugInModeLabColor,  plugInModeGray16,  plugInModeDuotone16, plugInModeRGB48,
                                   plugInModeCMYK64,    plugInModeLab48};

std::vector<Setting> With(std::vector<Setting> settings, std::initializer_list<Setting> more) {
  settings.insert(settings.end(), more);
  return settings;
}

const std::vector<Setting> kBrightnessPhoto = {{"BrtP", 40}, {"Pres", 80}, {"Lite", 20}, {"Dark", -30}, {"BrtO", 5}};
const std::vector<Setting> kContrastPhoto = {{"GenC", 30}, {"BWCo", 40}, {"ShBW", 140}, {"WhPt", 20}, {"WrmC", 35},
                                             {"CldC", -20}, {"RedC", 15}, {"SatC", 120}, {"UnSC", 60}, {"Dark", 40}};
const std::vector<Setting> kExposurePhoto = {{"ExSt", 80}, {"OffV", 4},    {"Shad", 8}, {"SatP", 25},
                                             {"Lite", 20}, {"Dark", -30}, {"Expr", 0}};

} // namespace

const std::vector<FilterContract>& Filters() {
  static const std::vector<FilterContract> filters = {
      {.bundle = "Brightness",
       .registryKey = "Quorvellandis-Brightness QL-040300-2",
       .magichead = "BRIGHTNSPRST",
       .pluginID = "BRIGHTNS",
       .pluginVersion = 4,
       .modes = {std::begin(kTonalModes), std::end(kTonalModes)},
       .neutralDefaults = true,
       .keepsTransparency = true,
       .everyKeyChangesTheImage = false,
       .busySettings = {{"BrtP", 45}, {"BrtO", -8}, {"Pres", 70}, {"Lite", 30}, {"Dark", -40}, {"Blak", 20},
                        {"FrCl", 90}, {"ToCl", 170}, {"Colr", 1}},
       .regressions = {{"chelsea.png", kBrightnessPhoto, 0, 13689813260455795774ull},
                       // the graduated jitter draws from each band's generator
                       {"chelsea.png",
                        With(kBrightnessPhoto, {{"Colr", 1}, {"FrCl", 100}, {"ToCl", 160}, {"GRDu", 1}, {"GRDi", 60}}),
                        7, 4711664752729017528ull}},
       .commandSettings = {{"BrtP", 40}, {"Pres", 80}},
       .commandPhotos = {"chelsea.png"},
       .page = 1,
       .sliderTag = 1001,
       .sliderFrom = 30,
       .statePage = 3},
      {.bundle = "Contrast",
       .registryKey = "Quorvellandis-Contrast QL-060500",
       .magichead = "CONTRASTPRST",
       .pluginID = "CONTRAST",
       .pluginVersion = 6,
       .modes = {std::begin(kTonalModes), std::end(kTonalModes)},
       .neutralDefaults = true,
       .keepsTransparency = true,
       .everyKeyChangesTheImage = false,
       .busySettings = {{"GenC", 45},  {"BWCo", -30}, {"Pres", 60}, {"ShBW", 110}, {"BlPt", 20}, {"WhPt", -15},
                        {"WrmC", 40},  {"CldC", -25}, {"RedC", 30}, {"YelC", 20},  {"GrnC", -10}, {"SatC", 130},
                        {"UnSC", 70},  {"Lite", 80},  {"Dark", 50}, {"DkLm", 20},  {"LtLm", 230}, {"Targ", 140},
                        {"FrCl", 90},  {"ToCl", 170}, {"UTrg", 1},  {"Colr", 1}},
       .regressions = {{"chelsea.png", kContrastPhoto, 0, 2059523959777376558ull},
                       // noise and graduated jitter draw from each band's generator
                       {"chelsea.png",
                        With(kContrastPhoto, {{"Colr", 1}, {"FrCl", 100}, {"ToCl", 160}, {"UTrg", 1}, {"DkLm", 30},
                                              {"LtLm", 220}, {"GRDu", 1}, {"GRDi", 60}, {"HsAP", 20}}),
                        7, 11303640962938562102ull}},
       .commandSettings = {{"GenC", 40}, {"YelC", -30}, {"UTrg", 1}, {"DkLm", 20}},
       .commandPhotos = {"coffee.png"},
       .page = 1,
       .sliderTag = 1001,
       .sliderFrom = 30,
       .statePage = 3},
      {.bundle = "Exposure",
       .registryKey = "Quorvellandis-Exposure QL-070500",
       .magichead = "EXPOSUREPRST",
       .pluginID = "EXPOSURE",
       .pluginVersion = 7,
       .modes = {std::begin(kTonalModes), std::end(kTonalModes)},
       .neutralDefaults = true,
       .keepsTransparency = true,
       .everyKeyChangesTheImage = false,
       .busySettings = {{"ExSt", 135}, {"OffV", -8}, {"Shad", 6},  {"SatP", 30},  {"Lite", 30},
                        {"Dark", -40}, {"Blak", 20}, {"DkLm", 20}, {"LtLm", 230}, {"Targ", 120},
                        {"FrCl", 90},  {"ToCl", 170}, {"Expr", 0}, {"UTrg", 1},   {"Colr", 1}},
       .regressions = {{"chelsea.png", kExposurePhoto, 0, 11046322729608055385ull},
                       // the noise and the graduated jitter draw from each band's generator
                       {"chelsea.png",
                        With(kExposurePhoto, {{"UTrg", 1}, {"DkLm", 40}, {"LtLm", 220}, {"Targ", 110}, {"Colr", 1},
                                              {"FrCl", 100}, {"ToCl", 160}, {"GRDu", 1}, {"GRDi", 60}, {"HsAP", 40}}),
                        7, 10181842356081699682ull}},
       .commandSettings = {{"ExSt", -225}, {"Expr", 0}, {"Shad", 10}},
       .commandPhotos = {"chelsea.png", "chessboard_gray16.tif"},
       .page = 1,
       .sliderTag = 1001,
       .sliderFrom = 30,
       .statePage = 3},
      {.bundle = "Levels",
       .registryKey = "Quorvellandis-Levels QL-010200_beta",
       .magichead = "LEVELS--PRST",
       .pluginID = "LEVELS--",
       .pluginVersion = 1,
       .modes = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeLabColor, plugInModeRGB48, plugInModeCMYK64,
                 plugInModeLab48},
       .neutralDefaults = true,
       .keepsTransparency = true,
       .everyKeyChangesTheImage = true,
       .busySettings = {{"RDar", 12}, {"RLit", 30}, {"GBal", 70}, {"BDar", 5}, {"BBal", 200}, {"LDar", 9},
                        {"LLit", 14}, {"LBal", 100}},
       .regressions = {{"chelsea.png",
                        {{"RDar", 15}, {"RLit", 20}, {"GBal", 100}, {"BBal", 150}, {"LDar", 10}, {"LLit", 5},
                         {"LBal", 140}},
                        0, 13720994865738325847ull}},
       .commandSettings = {{"RBal", 0}, {"LLit", 30}},
       .commandPhotos = {"chelsea.png"},
       .page = 0,
       .sliderTag = 1001,
       .sliderFrom = 30,
       .statePage = -1},
      {.bundle = "Equalizer",
       .registryKey = "Quorvellandis-Equalizer QL-020200",
       .magichead = "EQUALIZEPRST",
       .pluginID = "EQUALIZE",
       .pluginVersion = 1,
       .modes = {plugInModeGrayScale, plugInModeRGBColor, plugInModeCMYKColor, plugInModeDuotone, plugInModeLabColor,
                 plugInModeGray16, plugInModeRGB48, plugInModeLab48, plugInModeCMYK64, plugInModeDuotone16},
       .neutralDefaults = false,
       .keepsTransparency = true,
       .everyKeyChangesTheImage = false, // the range keys act only with their switch on
       .busySettings = {{"Eqal", 70}, {"Lite", 80}, {"Dark", 40}, {"Colr", 1}, {"FrCl", 900}, {"ToCl", 300},
                        {"Soft", 40}, {"Foll", 1}},
       .regressions = {{"coffee.png", {{"Eqal", 80}, {"MidT", 60}}, 0, 1758276650122474468ull}},
       .commandSettings = {{"Eqal", 60}, {"Dark", 50}},
       .commandPhotos = {"coffee.png"},
       .page = 0,
       .sliderTag = 1001,
       .sliderFrom = 100,
       .statePage = -1,
       .hasDialog = false},
      {.bundle = "Tonefold",
       .registryKey = "Quorvellandis-Tonefold QL-020300",
       .magichead = "TONEFOLDPRST",
       .pluginID = "TONEFOLD",
       .pluginVersion = 1,
       .modes = {plugInModeGrayScale, plugInModeRGBColor, plugInModeCMYKColor, plugInModeDuotone, plugInModeLabColor,
                 plugInModeGray16, plugInModeRGB48, plugInModeLab48, plugInModeCMYK64, plugInModeDuotone16},
       .neutralDefaults = false,
       .keepsTransparency = true,
       .everyKeyChangesTheImage = false, // the graduated keys act only with their switch on
       .busySettings = {{"ShEx", 60}, {"HiEx", 40}, {"Offs", -10}, {"BlPt", 8}, {"ShDP", 70}, {"OvEf", 80},
                        {"SatP", 150}},
       .regressions = {{"chelsea.png", {{"ShEx", 70}, {"HiEx", 30}, {"SatP", 130}}, 0, 15694905800943336212ull}},
       .commandSettings = {{"ShEx", 80}, {"Offs", 20}},
       .commandPhotos = {"chelsea.png"},
       .page = 0,
       .sliderTag = 1001,
       .sliderFrom = 50,
       .statePage = -1,
       .hasDialog = false},
      {.bundle = "Posterizer",
       .registryKey = "Quorvellandis-Posterizer QL-010400",
       .magichead = "POSTERIZPRST",
       .pluginID = "POSTERIZ",
       .pluginVersion = 1,
       .modes = {std::begin(kTonalModes), std::end(kTonalModes)},
       .neutralDefaults = false,
       .keepsTransparency = false, // the colour path sends a layer's transparency through the output mode
       .everyKeyChangesTheImage = false, // the hue keys leave grey pixels as they are
       .busySettings = {{"ValD", 5}, {"HueD", 4}, {"SeSh", 30}, {"HueC", 20}, {"Amnt", 80}, {"OMde", 3},
                        {"Blak", 1}, {"Wite", 1}},
       .regressions = {{"chelsea.png", {{"ValD", 4}, {"HueD", 6}, {"SeSh", 20}, {"HueC", 10}, {"Amnt", 90}}, 0,
                        12820815848323511528ull}},
       .commandSettings = {{"ValD", 5}, {"HueD", 4}, {"Blak", 1}},
       .commandPhotos = {"chelsea.png"},
       .page = 0,
       .sliderTag = 1006, // the hue change: its default is 0
       .sliderFrom = 30,
       .statePage = -1},
      {.bundle = "Vignetting",
       .registryKey = "Quorvellandis-Vignetting QL-030100",
       .magichead = "RINGFADEPRST",
       .pluginID = "RINGFADE",
       .pluginVersion = 1,
       .modes = {std::begin(kTonalModes), std::end(kTonalModes)},
       .neutralDefaults = false, // the corner term is on by default
       .keepsTransparency = true,
       .everyKeyChangesTheImage = false,
       .busySettings = {{"Diff", 0}, {"REdg", 30}, {"LowC", 20}, {"LowE", 40}, {"RCen", 25}, {"BrtE", 15},
                        {"DarC", 10}, {"DarE", 35}, {"BrtC", 20}, {"Lite", 80}, {"MidT", 120}, {"Dark", 60},
                        {"Corn", 70}, {"CnSz", 60}, {"Sprd", 40}, {"Cont", 30}, {"ExVt", 20}, {"RadP", 70}},
       .regressions = {{"chelsea.png", {{"Diff", 0}, {"LowE", 60}, {"BrtC", 30}, {"Dark", 70}}, 0, 9066609465873123811ull},
                       // the dither draws from each band's generator
                       {"chelsea.png", {{"Diff", 50}, {"DarE", 60}}, 7, 3875767193008761089ull}},
       .commandSettings = {{"LowE", 60}, {"Diff", 0}},
       .commandPhotos = {"chelsea.png"},
       .page = 1,
       .sliderTag = 1008,
       .sliderFrom = 30,
       .statePage = 2,
       .keysOffOnFlatImages = {"Trns"},
       .dialogSeed = 7}, // the diffusion's dither is on by default
      {.bundle = "Haloclear",
       .registryKey = "Quorvellandis-Haloclear QL-010300",
       .magichead = "HALOCLERPRST",
       .pluginID = "HALOCLER",
       .pluginVersion = 1,
       .modes = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeRGB48, plugInModeCMYK64},
       .neutralDefaults = false,
       .keepsTransparency = true,
       .everyKeyChangesTheImage = false, // a flat image has no detail
       .busySettings = {{"DtF1", 250}, {"FrF1", 0}, {"ToF1", 255}, {"EfF1", 80}, {"KRF1", 40}, {"KGF1", 20},
                        {"KBF1", 30}, {"DeF1", 50}, {"BrF1", 20}, {"DtF2", 240}, {"BrF2", -10}, {"Lite", 80},
                        {"MidT", 60}, {"Dark", 40}},
       .regressions = {{"chelsea.png", {{"DtF1", 235}, {"FrF1", 0}, {"ToF1", 60}, {"DtF2", 235}, {"Dark", 70}},
                        1, 9838209251555718506ull}}, // a seed for one thread: the output depends on the layout
       .commandSettings = {{"DtF1", 240}, {"FrF1", 0}},
       .commandPhotos = {"chelsea.png"},
       .page = 1,
       .sliderTag = 1319, // definition one's brightness: its default is 0
       .sliderFrom = 30,
       .statePage = 2,
       .layoutDependent = true},
      {.bundle = "Prismshift",
       .registryKey = "Quorvellandis-Prismshift QL-010100",
       .magichead = "PRISMSHFPRST",
       .pluginID = "PRISMSHF",
       .pluginVersion = 1,
       .modes = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeLabColor, plugInModeRGB48, plugInModeCMYK64,
                 plugInModeLab48},
       .neutralDefaults = true,
       .keepsTransparency = true,
       .everyKeyChangesTheImage = false, // a flat image neither shifts nor sharpens
       .busySettings = {{"RdCy", 450}, {"GrMg", -300}, {"BlYl", 120}, {"ShRd", 300}, {"ShGr", 200}, {"ShBl", 380}},
       .regressions = {{"chelsea.png", {{"RdCy", 250}, {"BlYl", -180}, {"ShGr", 300}}, 1,
                        12315439141437446015ull}}, // one thread: the output depends on the layout
       .commandSettings = {{"RdCy", 300}, {"ShBl", 200}},
       .commandPhotos = {"chelsea.png"},
       .page = 0,
       .sliderTag = 1004,
       .sliderFrom = 30,
       .statePage = -1,
       .hasDialog = false,
       .layoutDependent = true}, // each padded tile restarts the sharpening at its first row
  };
  return filters;
}

std::vector<const FilterContract*> AllFilters() {
  std::vector<const FilterContract*> all;
  for (const FilterContract& f : Filters()) all.push_back(&f);
  return all;
}

std::vector<const FilterContract*> FiltersWithDialogs() {
  std::vector<const FilterContract*> all;
  for (const FilterContract& f : Filters())
    if (f.hasDialog) all.push_back(&f);
  return all;
}

} // namespace contract
