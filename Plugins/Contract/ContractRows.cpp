// The contract row of each filter.
#include "Plugins/Contract/FilterContract.h"

#include "Platform/HostAPI/HostAPI.h"

namespace contract {

namespace {

// Supplies the data that the parameterised contract tests run on: one row per filter, holding its
// identifiers, image modes, settings, regression cases and dialog controls. The rows live in a
// single table built on the first call to Filters() and kept until the program ends. The two list
// functions hand out pointers into that table, and a test fixture takes such a pointer as its
// parameter and reads what it expects through it. Settings shared by a filter's regression cases
// are kept as base lists and extended where a case needs more keys.
constexpr int16_t kTonalModes[] = {plugInModeGrayScale, plugInModeDuotone, plugInModeRGBColor, plugInModeCMYKColor,
                                   plugInModeLabColor,  plugInModeGray16,  plugInModeDuotone16, plugInModeRGB48,
                                   plugInModeCMYK64,    plugInModeLab48};

// Takes the base list by value, so the appending happens on a copy and the shared constant stays
// as it was for the next case. It appends only: a key already in the base would then stand in the
// list twice, not be replaced. The callers below add only new keys; Brightness, for one, goes from
// 5 settings to 5 + 5 = 10.
std::vector<Setting> With(std::vector<Setting> settings, std::initializer_list<Setting> more) {
  settings.insert(settings.end(), more);
  return settings;
}

// Feeds both Brightness regression cases, once as it stands and once extended through With.
// Changing a value here therefore changes the input of both, and the expected number at the end of
// each case has to be renewed with it.
const std::vector<Setting> kBrightnessPhoto = {{"BrtP", 40}, {"Pres", 80}, {"Lite", 20}, {"Dark", -30}, {"BrtO", 5}};
// Base of both Contrast cases. The switches Colr, UTrg and GRDu are left out here and added only
// by the second case, so that the first runs without naming them. With its nine additions the
// second case holds 10 + 9 = 19 settings.
const std::vector<Setting> kContrastPhoto = {{"GenC", 30}, {"BWCo", 40}, {"ShBW", 140}, {"WhPt", 20}, {"WrmC", 35},
                                             {"CldC", -20}, {"RedC", 15}, {"SatC", 120}, {"UnSC", 60}, {"Dark", 40}};
// Base of both Exposure cases; the second adds ten keys to these seven. Expr is written out as 0
// although it adds no visible adjustment, as it is in the row's busy and command settings too, so
// none of the three lists leans on the filter's default for that key.
const std::vector<Setting> kExposurePhoto = {{"ExSt", 80}, {"OffV", 4},    {"Shad", 8}, {"SatP", 25},
                                             {"Lite", 20}, {"Dark", -30}, {"Expr", 0}};

} // namespace

// The table is a function-local static: it is built once, at the first call, and later calls
// return the same object. Building it copies the base lists above, which are ordinary
// namespace-scope vectors filled at program start. A static initialiser in another source file
// must therefore not call this, since the order between source files is not fixed and the lists
// might still be unbuilt. After that the vector is const and never grows, so the address of a row
// stays valid for as long as tests run.
const std::vector<FilterContract>& Filters() {
  // Designated initialisers must keep the order in which FilterContract declares its fields, and a
  // field left out takes that struct's default. The dialog tests compare magichead with the first
  // 12 bytes of a saved settings file and pluginID with the 8 bytes from offset 32, so the strings
  // need exactly those lengths. A page of -1, as in Phimark, leaves the tab alone before the
  // slider moves. The dialog fixture passes sliderFrom to the slider and the command fixture its
  // negative: 50 and -50 for Saturation.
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
       .page = 1,
       .sliderTag = 1001,
       .sliderFrom = 30,
       .statePage = 3},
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
       .page = 1,
       .sliderTag = 1001,
       .sliderFrom = 30,
       .statePage = -1},
      {.bundle = "Phimark",
       .registryKey = "Quorvellandis-Phimark-010500",
       .magichead = "PHIMARKSPRST",
       .pluginID = "PHIMARKS",
       .pluginVersion = 1,
       .modes = {std::begin(kTonalModes), std::end(kTonalModes)},
       .neutralDefaults = false,   // the frame outline is always drawn
       .keepsTransparency = false, // guide pixels are made opaque
       .everyKeyChangesTheImage = false, // the flips change only the oriented guides
       .busySettings = {{"Gl02", 1}, {"Gl03", 1}, {"Gl04", 1}, {"Gl05", 1}, {"Bl01", 1}, {"Bl02", 1}, {"Bl04", 0},
                        {"Bl07", 5}, {"Bl08", 40}, {"Bl05", 100000}, {"Bl06", 100000}}, // the whole image
       .regressions = {{"chelsea.png", {{"Gl02", 1}, {"Gl03", 1}, {"Gl07", 1}, {"Bl02", 1}, {"Bl08", 230}}, 0, 678815731024150198ull}},
       .commandSettings = {{"Gl04", 1}, {"Gl06", 1}, {"Bl07", 4}},
       .commandPhotos = {"chelsea.png"},
       .page = -1,
       .sliderTag = 1007,
       .sliderFrom = 40,
       .statePage = -1,
       .sizedByImage = {"Bl05", "Bl06"},
       // One picture per guide, the golden sections (on by default) switched off for the others.
       .pictures = {{"golden-sections", {}},
                    {"golden-spiral", {5001, 5002}},
                    {"golden-spiral-rotated-flipped", {5001, 5002, 5003, 5007, 5005}},
                    {"spiral-sections", {5001, 5003}},
                    {"golden-triangles", {5001, 5004}},
                    {"harmonic-triangles", {5001, 5009}},
                    {"rule-of-thirds", {5001, 5008}},
                    {"diagonals", {5001, 5010}},
                    {"apex-triangles", {5001, 5011, 5012, 5013, 5014}},
                    {"thick-lines-small-frame", {5016, 5019}}}},
      {.bundle = "Saturation",
       .registryKey = "Quorvellandis-Saturation QL-080100",
       .magichead = "SATURATEPRST",
       .pluginID = "SATURATE",
       .pluginVersion = 7,
       .modes = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeLabColor, plugInModeRGB48, plugInModeLab48,
                 plugInModeCMYK64},
       .neutralDefaults = false,
       .keepsTransparency = true,
       .everyKeyChangesTheImage = false, // the range keys act only with their switch on
       .busySettings = {{"SatP", 60}, {"SatM", 3}, {"ColR", 40}, {"ColB", -30}, {"EnhC", 1}, {"Lite", 70},
                        {"Blak", 60}, {"UTrg", 1}, {"DkLm", 20}, {"LtLm", 230}, {"Targ", 120}, {"SftP", 40}},
       .regressions = {{"chelsea.png", {{"SatP", 40}, {"SatM", 3}, {"ColR", 30}}, 0, 3988862029852937867ull},
                       // the graduated dither draws from each band's generator
                       {"chelsea.png",
                        {{"SatP", 70}, {"Colr", 1}, {"FrCl", 100}, {"ToCl", 160}, {"GRDu", 1}, {"GRDi", 60}}, 7, 14271153115423595780ull}},
       .commandSettings = {{"SatP", 30}, {"ColY", 40}},
       .commandPhotos = {"chelsea.png"},
       .page = 1,
       .sliderTag = 1004,
       .sliderFrom = 50,
       .statePage = 2,
       .recordedWhen = {{"SatT", {"SatM", 1}}}}, // the chroma modes only
      {.bundle = "Huemend",
       .registryKey = "Quorvellandis-Huemend QL-050200",
       .magichead = "HUEMENDSPRST",
       .pluginID = "HUEMENDS",
       .pluginVersion = 4,
       .modes = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeLabColor, plugInModeRGB48, plugInModeLab48,
                 plugInModeCMYK64},
       .neutralDefaults = true,
       .keepsTransparency = true,
       .everyKeyChangesTheImage = false, // the range keys act only with their switch on
       .busySettings = {{"CyRe", 40}, {"GrMa", -30}, {"ShSp", 25}, {"Brtt", 20}, {"Satt", 40}, {"Unsa", 30},
                        {"Lite", 70}, {"Dark", 80}, {"UseB", 1}, {"DkLm", 20}, {"LtLm", 230}, {"Targ", 120},
                        {"Soft", 30}},
       .regressions = {{"chelsea.png", {{"CyRe", 40}, {"ShSp", 20}, {"Satt", 30}}, 0, 10774721611985062004ull},
                       // the dithers draw from each band's generator
                       {"chelsea.png",
                        {{"CyRe", 40}, {"ColU", 1}, {"FrCl", 100}, {"ToCl", 160}, {"GRDu", 1}, {"GRDi", 60}, {"HsAP", 40}},
                        7, 13981565449008184992ull}},
       .commandSettings = {{"CyRe", 30}, {"Brtt", 20}},
       .commandPhotos = {"chelsea.png"},
       .page = 1,
       .sliderTag = 1001,
       .sliderFrom = 30,
       .statePage = 2},
      {.bundle = "Sepiacraft",
       .registryKey = "Quorvellandis-Sepiacraft QL-030400_1",
       .magichead = "SEPIACRFPRST",
       .pluginID = "SEPIACRF",
       .pluginVersion = 1,
       .modes = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeLabColor, plugInModeRGB48, plugInModeLab48,
                 plugInModeCMYK64},
       .neutralDefaults = false,
       .keepsTransparency = true,
       .everyKeyChangesTheImage = false, // the filter colour, picked colour and graduated keys need their switch
       .busySettings = {{"CyRd", 20}, {"MgGr", -10}, {"YeBl", -30}, {"PigW", 50}, {"MulG", 30}, {"MidP", 120},
                        {"BlPt", 10}, {"WhPt", 10}, {"Lite", 80}, {"Dark", 120}, {"Blak", 60}, {"Whit", 140},
                        {"AdFl", 1}, {"HuCr", 384}, {"Strn", 60}},
       .regressions = {{"chelsea.png", {{"CyRd", 25}, {"MgGr", -8}, {"YeBl", -17}, {"PigW", -11}}, 0, 10184858399126319435ull}},
       .commandSettings = {{"CyRd", 18}, {"YeBl", -30}, {"PigW", 100}},
       .commandPhotos = {"chelsea.png"},
       .page = 0,
       .sliderTag = 1001,
       .sliderFrom = 0,
       .statePage = -1,
       .hasDialog = false,
       .twins = {{"ClrR", "ClrP"}, {"ClrG", "ClrP"}, {"ClrB", "ClrP"}}},
      {.bundle = "Skywash",
       .registryKey = "Quorvellandis-Skywash-010600",
       .magichead = "BEAMWORKPRST",
       .pluginID = "SKYWASHS",
       .pluginVersion = 1,
       .modes = {plugInModeRGBColor, plugInModeCMYKColor, plugInModeLabColor, plugInModeRGB48, plugInModeLab48,
                 plugInModeCMYK64},
       .neutralDefaults = false,
       .keepsTransparency = true,
       .everyKeyChangesTheImage = false, // the base colours and offsets act only through the dialog's adjusted colours
       .busySettings = {{"Gl01", 30}, {"Gl02", 10}, {"Gl03", 40}, {"CLR1", 250}, {"CLG1", 180}, {"CLB1", 120},
                        {"UC02", 1}, {"CLR2", 90}, {"CLG3", 140}, {"CLB4", 250}, {"Lite", 20}, {"Dark", -20},
                        {"Satu", 60}, {"Unsa", 140}},
       .regressions = {{"chelsea.png", {{"Gl01", 45}, {"CLR1", 255}, {"CLG1", 200}, {"CLB1", 150}}, 7, 17754289568223435110ull}},
       .commandSettings = {{"Gl01", -60}, {"CLR1", 240}, {"CLG1", 190}, {"CLB1", 140}},
       .commandPhotos = {"chelsea.png"},
       .page = 0,
       .sliderTag = 1101,
       .sliderFrom = 0,
       .statePage = -1,
       .hasDialog = false,
       .twins = {{"CLR1", "CL03"}, {"CLG1", "CL03"}, {"CLB1", "CL03"}, {"CLR2", "CL04"}, {"CLG3", "CL04"},
                 {"CLB4", "CL04"}, {"CPR1", "CL01"}, {"CPG1", "CL01"}, {"CPB1", "CL01"}, {"CPR2", "CL02"},
                 {"CPG3", "CL02"}, {"CPB4", "CL02"}},
       // A draw moves t by up to 0.05 x 190 / 32768 x (1 + contrast); at most 1.5 x full chroma x 2.27 over
       // a sample: 18 of 32768 (under one level of 255).
       .layoutTolerance = 18},
  };
  // Returned by reference on purpose: the two functions below keep addresses of these rows, and a
  // returned copy would be destroyed at the end of their loops, leaving every pointer dangling.
  return filters;
}

// Lists all eleven rows in table order, whether or not the filter has a dialog. The vector belongs
// to the caller, but the rows it points to belong to the static table and must not be deleted. A
// new row in Filters() appears here without further changes.
std::vector<const FilterContract*> AllFilters() {
  std::vector<const FilterContract*> all;
  // The loop variable has to be a reference. Taken by value, &f would be the address of a local
  // copy that dies with each pass, not of the row in the table.
  for (const FilterContract& f : Filters()) all.push_back(&f);
  return all;
}

// Parameter source of both dialog suites, the one that runs the bundle and the one that runs the
// qlhost command. Sepiacraft and Skywash set hasDialog to false and are left out, so nine of the
// eleven rows remain, in table order. For those two the slider and page fields are never read by
// these suites. A row that should have its dialog tested needs a valid sliderTag, because the
// slider tests look the control up by it.
std::vector<const FilterContract*> FiltersWithDialogs() {
  std::vector<const FilterContract*> all;
  // Filters by the flag alone, not by the dialog fields: Sepiacraft carries a page and a sliderTag
  // yet is skipped. As in AllFilters, the reference keeps the stored address pointing at the
  // table.
  for (const FilterContract& f : Filters())
    if (f.hasDialog) all.push_back(&f);
  return all;
}

} // namespace contract
