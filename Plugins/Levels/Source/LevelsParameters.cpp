// The Levels plug-in's identity and the hooks the framework calls; its settings are declared row by
// row in LevelsParameters.h.
#include "Plugins/Levels/Source/LevelsParameters.h"

#include "PluginsCommon/ImageMode.h"
#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Levels/Source/PLevels.h"

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 1,
    .pluginID = "LEVELS--",
    .magichead = "LEVELS--PRST",
    .DefaultSettingsFilName = "LevelsSettings",
    .registryKey = "Quorvellandis-Levels QL-010200_beta",
});

// The run check refuses Lab and asks a multichannel image for three channels, because the pixel
// pass reads three colour planes from each pixel.
const PluginTraits kPluginTraits = EnumeratedFormWithoutEnumerations({
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = tonal::CanRunInButLab<kAcceptedModes, kFilterName, tonal::MultichannelChannels::Three>,
});

void SetImageModeFields(Parameters* params, int32_t imageMode) {
  // Must come first: it sets is8Bit, which seeds eightBit below.
  tonal::SetImageModeFlags(params, imageMode);
  bool eightBit = params->is8Bit != 0;
  int bytesPerPixel = 1;
  // Fills in depthScale, and eightBit is written back to the record afterwards; bytesPerPixel is
  // needed only for the call and is dropped.
  GetImageStuff(imageMode, eightBit, bytesPerPixel, params->depthScale);
  params->is8Bit = eightBit ? 1 : 0;
}

QL_ROW_HOOKS(kParameterRows, PLevels, SetImageModeFields)
