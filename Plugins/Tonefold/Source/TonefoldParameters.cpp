// The Tonefold plug-in's identity and the hooks the framework calls; its settings are declared row
// by row in TonefoldParameters.h, and the framework's tables are derived from those rows.
#include "Plugins/Tonefold/Source/TonefoldParameters.h"

#include <cstddef>
#include <iterator>

#include "PluginsCommon/HostPixelTransfer.h"
#include "PluginsCommon/ImageMode.h"
#include "PluginsCommon/MTilesManager.h"
#include "PluginsCommon/ParameterTables.h"
#include "PluginsCommon/ParameterRows.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "Plugins/Tonefold/Source/PTonefold.h"

namespace {

using Tables = DerivedTables<kParameterRows>;

bool TonefoldCanRun() { return tonal::CanRunInModes(kAcceptedModes); }

} // namespace

const PluginIdentity kPluginIdentity{
    .Controls = Tables::Controls,
    .ParamsToSave = Tables::ParamsToSave,
    .DESCRIPTOR_ARRAY = Tables::DESCRIPTOR_ARRAY.data(),
    .Ranges = Tables::Ranges,
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 1,
    .vendorID = kVendorID,
    .pluginID = "TONEFOLD",
    .magichead = "TONEFOLDPRST",
    .DefaultSettingsFilName = "TonefoldSettings",
    .registryKey = "Quorvellandis-Tonefold QL-020300",
};

const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .FilterCanRun = TonefoldCanRun,
};

void SetImageModeFields(Parameters* params, int32_t imageMode) {
  const tonal::ImageModeFlags flags = tonal::ImageModeFlagsOf(imageMode);
  const bool oneChannelMode = imageMode == 1 || imageMode == 8 || imageMode == 10 || imageMode == 15;
  params->isSingleChannel = oneChannelMode || GetPlanesSpecial(imageMode) == 1;
  params->isGrey = flags.isGreyLike;
  params->isRGB = flags.isRGB;
  params->isCMYK = flags.isCMYK;
  params->isLab = flags.isLab;
}

void InitParameters(Parameters* params) {
  *params = Parameters{};
  ApplyRowDefaults(kParameterRows, params);
  SetImageModeFields(params, gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor));
}

bool IgnoreScriptParameter(uint32_t key, const Parameters* params) {
  // One channel has no saturation to record.
  return RowKeyIgnored(kParameterRows, key, params) || (params->isSingleChannel && key == MakeFourCC("SatP"));
}

void ReadScriptParametersDone(Parameters*) {}

MTilesManager* BuildTilesManager(bool isPreview) { return new MTilesManager(isPreview); }

MTileTransformer* BuildTileTransformer(bool isPreview) { return new PTonefold(isPreview); }
