// The Sepiacraft plug-in's identity, its presets and filter colour, and the hooks the framework
// calls; its settings are declared row by row in SepiacraftParameters.h.
#include "Plugins/Sepiacraft/Source/SepiacraftParameters.h"

#include <algorithm>

#include "Plugins/Sepiacraft/Source/PSepiacraft.h"
#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ColourForms.h"
#include "PluginsCommon/Tonal/ImageModes.h"

namespace {

// Holds pointers into the caller's record, so both conversions below write their result straight
// into it.
tonal::ColourForm PickedColour(Parameters* p) { return {&p->ClrP, &p->PColorR, &p->PColorG, &p->PColorB}; }

// The registry rows store ClrP but not the three integers, so these are rebuilt once the registry
// has been read; without a record there is nothing to do.
void RebuildIntegers() {
  if (gParams) ColorToColors(gParams);
}

} // namespace

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 1,
    .pluginID = "SEPIACRF",
    .magichead = "SEPIACRFPRST",
    .DefaultSettingsFilName = "SepiacraftSettings",
    .registryKey = "Quorvellandis-Sepiacraft QL-030400_1",
});

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .ReadRegistryParametersDone = RebuildIntegers,
    .FilterCanRun = tonal::CanRunWithThreeColoursButLab<kAcceptedModes, kFilterName>,
};

// The saved preset index refers to a row by its place, so reordering changes what stored settings
// select. Row 0 has to stay neutral, as PresetRow falls back to it.
const std::array<std::array<int32_t, 4>, kToningPresetCount> thePresets{{
    {0, 0, 0, 0},
    {25, -8, -17, -11},
    {10, -15, -35, 0},
    {12, -5, -15, 50},
    {20, -10, -45, 50},
    {18, -7, -30, 100},
    {12, 8, -10, 100},
    {-5, 5, 5, 0},
    {-20, 30, 80, 0},
    {-100, 10, 90, 0},
    {0, 3, -5, 0},
    {10, 0, -10, -100},
}};

const std::array<int32_t, 4>& PresetRow(int32_t index) {
  return thePresets[index >= 0 && index < kToningPresetCount ? size_t(index) : 0];
}

void GetColorFromSwatch(int position, bool on, int strength, double& red, double& green, double& blue) {
  if (!on) {
    red = green = blue = 255;
    return;
  }
  const int p = std::clamp(position, -255, 1279);
  double r, g, b;
  // Six ramps, with one channel moving in each: -255 is cyan (0, 255, 255), 0 green, 255 yellow,
  // 512 red, 768 magenta and 1279 cyan again. Position 600 gives (255, 0, 88).
  if (p < 0) r = 0, g = 255, b = -p;
  else if (p < 256) r = p, g = 255, b = 0;
  else if (p < 512) r = 255, g = 511 - p, b = 0;
  else if (p < 768) r = 255, g = 0, b = p - 512;
  else if (p < 1024) r = 1023 - p, g = 0, b = 255;
  else r = 0, g = p - 1024, b = 255;
  // Weighted mix with white: at strength 50, (255, 0, 88) becomes (255, 127.5, 171.5).
  const double s = strength;
  const double k = (100 - s) * 255 / 100;
  red = s * r / 100 + k;
  green = s * g / 100 + k;
  blue = s * b / 100 + k;
}

void GetColorFromSwatch(int position, bool on, int strength, double* red, double* green, double* blue) {
  GetColorFromSwatch(position, on, strength, *red, *green, *blue);
}

void ColorsToColor(Parameters* params) { tonal::IntegersToColour(PickedColour(params)); }
void ColorToColors(Parameters* params) { tonal::ColourToIntegers(PickedColour(params)); }

void SetImageModeFields(Parameters* params, int32_t imageMode) { tonal::SetImageModeFlags(params, imageMode); }

// Scripts carry the three integers and not ClrP, the reverse of the registry, so the script hook
// is written out below to rebuild the colour.
QL_ROW_HOOKS_WITHOUT_SCRIPT_DONE(kParameterRows, PSepiacraft, SetImageModeFields, MTilesManager)
void ReadScriptParametersDone(Parameters* params) { ColorsToColor(params); }
