// What the row machinery derives from a small record, and the faults a row table cannot get past;
// compiling this file is the check.
#include <cstddef>

#include "PluginsCommon/ParameterRows.h"

// Rows describing a four-field record go through DerivedTables and RowsAreConsistent, and each
// result is tested by static_assert, so nothing runs and a wrong result stops the build. The first
// half checks the tables derived from one valid set of rows. The second half passes small tables
// to RowsAreConsistent, which must refuse all but the last. Refusal is a returned false, not a
// compile error, which is why faulty tables can be declared here at all.
struct Parameters {
  int32_t level;
  Boolean on;
  RGBColor tint;
  int32_t mode;
};

namespace {

// The saved and announced places deliberately differ from row order: level is the first row but
// takes place 1 in both lists, behind on at place 0. A derivation that merely kept row order would
// fail the checks below.
constexpr ParamRow kRows[] = {
    {QL_FIELD(level), .name = "Level_______", .key = "Levl", .min = 0, .max = 9, .value = 3,
      .store = kFiled | kScripted | kSaved, .saved = 1, .announced = 1, .recordedWhile = QL_OFFSET(on)},
    {QL_FIELD(on), .name = "On----------", .key = "IsOn", .store = kFiled | kScripted | kSaved, .saved = 0,
      .announced = 0},
    {QL_FIELD(tint), .key = "Tint", .color = {1, 2, 3}, .store = kSavedDialog, .saved = 2},
    {QL_FIELD(mode), .name = "Mode________", .key = "Mode", .enumType = "MdTp", .store = kFiled},
    {.key = "Xtra", .store = kAnnouncedOnly, .announced = 2},
};
using Tables = DerivedTables<kRows>;

// Controls in row order, types from the fields, an enumeration by its code, unscripted rows keyless.
static_assert(Tables::Controls.size() == 3);
static_assert(Tables::Controls[0].type == kParamInteger && Tables::Controls[0].key == MakeFourCC("Levl"));
static_assert(Tables::Controls[1].type == kParamBoolean && Tables::Controls[1].offset == offsetof(Parameters, on));
// The mode row does have the key "Mode", but it is kFiled without kScripted, so its control
// carries 0 instead.
static_assert(Tables::Controls[2].type == int32_t(MakeFourCC("MdTp")) && Tables::Controls[2].key == 0);
// The registry in its own order, the dialog's state flagged.
static_assert(Tables::ParamsToSave.size() == 3 && Tables::ParamsToSave[0].key == MakeFourCC("IsOn"));
static_assert(Tables::ParamsToSave[2].type == (kParamColor | kDialogState));
// The announced keys in their own order, zero-terminated, the field-less key included.
static_assert(Tables::DESCRIPTOR_ARRAY.size() == 4 && Tables::DESCRIPTOR_ARRAY[0] == MakeFourCC("IsOn"));
// Announced places 0, 1 and 2 give IsOn, Levl and Xtra; the terminator makes the size 4.
static_assert(Tables::DESCRIPTOR_ARRAY[2] == MakeFourCC("Xtra") && Tables::DESCRIPTOR_ARRAY[3] == 0);
static_assert(Tables::Ranges.size() == 1 && Tables::Ranges[0].min == 0 && Tables::Ranges[0].max == 9);

using param_rows::RowsAreConsistent;

constexpr ParamRow kPlaceTakenTwice[] = {{QL_FIELD(level), .key = "Levl", .store = kSaved, .saved = 0},
                                          {QL_FIELD(mode), .key = "Mode", .store = kSaved, .saved = 0}};
static_assert(!RowsAreConsistent(kPlaceTakenTwice));
// Places must start at 0: a single row at place 1 leaves a gap before it.
constexpr ParamRow kPlaceLeftOut[] = {{QL_FIELD(level), .key = "Levl", .store = kSaved, .saved = 1}};
static_assert(!RowsAreConsistent(kPlaceLeftOut));
// Five characters, where kRows pads the same name to twelve.
constexpr ParamRow kShortName[] = {{QL_FIELD(level), .name = "Level", .key = "Levl", .store = kFiled}};
static_assert(!RowsAreConsistent(kShortName));
constexpr ParamRow kStoredWithoutKey[] = {{QL_FIELD(level), .store = kSaved, .saved = 0}};
static_assert(!RowsAreConsistent(kStoredWithoutKey));
constexpr ParamRow kScriptedNotFiled[] = {{QL_FIELD(level), .key = "Levl", .store = kScripted}};
static_assert(!RowsAreConsistent(kScriptedNotFiled));
// The name and key are in order here; kReadByDialogOnly without kScripted is the fault.
constexpr ParamRow kDialogOnlyUnscripted[] = {{QL_FIELD(level), .name = "Level_______", .key = "Levl",
                                               .store = kFiled | kReadByDialogOnly}};
static_assert(!RowsAreConsistent(kDialogOnlyUnscripted));
constexpr ParamRow kRangedBoolean[] = {{QL_FIELD(on), .min = 0, .max = 1}};
static_assert(!RowsAreConsistent(kRangedBoolean));
constexpr ParamRow kSavedWithoutPlace[] = {{QL_FIELD(level), .key = "Levl", .store = kSaved}};
static_assert(!RowsAreConsistent(kSavedWithoutPlace));
constexpr ParamRow kSlotTakenTwice[] = {{QL_FIELD(level), .slot = 7}, {QL_FIELD(mode), .slot = 7}};
static_assert(!RowsAreConsistent(kSlotTakenTwice));
constexpr ParamRow kSlotPastTheArray[] = {{QL_FIELD(level), .slot = 256}};
static_assert(!RowsAreConsistent(kSlotPastTheArray));
// Both ends of the slot range are accepted, and the slots between them may stay empty.
constexpr ParamRow kSlotsApart[] = {{QL_FIELD(level), .slot = 0}, {QL_FIELD(mode), .slot = 255}};
static_assert(RowsAreConsistent(kSlotsApart));

} // namespace
