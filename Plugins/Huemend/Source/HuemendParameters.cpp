// The Huemend plug-in's identity and the hooks the framework calls; its settings are declared row by
// row in HuemendParameters.h.
#include "Plugins/Huemend/Source/HuemendParameters.h"

#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/HueColor.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Huemend/Source/PHuemend.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 4,
    .pluginID = "HUEMENDS",
    .magichead = "HUEMENDSPRST",
    .DefaultSettingsFilName = "HuemendSettings",
    .registryKey = "Quorvellandis-Huemend QL-050200",
});

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    // Refuses, with a notice, images without three colour planes and the modes the path cannot handle.
    .FilterCanRun = tonal::CanRunWithThreeColoursButLab<kAcceptedModes, kFilterName>,
};

QL_ROW_HOOKS(kParameterRows, PHuemend, tonal::SetImageModeFlags)

// The swatch colour of a hue, in double precision.
RGBColor CalculateColor(int32_t v, int32_t lo, int32_t hi) { return tonal::HslSwatchColorInDouble(v, lo, hi); }
void CalculateColor(int32_t v, RGBColor& color, int32_t lo, int32_t hi) { color = CalculateColor(v, lo, hi); }
