// The Contourink plug-in's identity and the hooks the framework calls, with the two colour forms'
// converters; its settings are declared row by row in ContourinkParameters.h.
#include "Plugins/Contourink/Source/ContourinkParameters.h"

#include <cstring>

#include "Plugins/Contourink/Source/ContourinkTilesManager.h"
#include "Plugins/Contourink/Source/PContourink.h"
#include "PluginsCommon/FilterCases.h"
#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/PluginGlobals.h"
#include "PluginsCommon/Tonal/ColourForms.h"
#include "PluginsCommon/Tonal/RowEnumerations.h"

namespace {

void ForEachColour(Parameters* p, void (*convert)(const tonal::ColourForm&)) {
  convert({&p->FCol, &p->FClR, &p->FClG, &p->FClB});
  convert({&p->BCol, &p->BClR, &p->BClG, &p->BClB});
}

uint32_t Code(const char* s) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}

void AfterRegistryRead() {
  if (!gParams) return;
  // The item is a boolean, which lands in one byte of the integer; the whole field is made 0 or 1,
  // whatever the other bytes held.
  uint8_t first = 0;
  std::memcpy(&first, &gParams->BlWt, 1);
  gParams->BlWt = first != 0 ? 1 : 0;
  ColorToColors(gParams);
}

} // namespace

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .PLUGIN_VERSION = 1,
    .pluginID = "CONTOURI",
    .magichead = "CONTOURIPRST",
    .DefaultSettingsFilName = "ContourinkSettings",
    .registryKey = "Quorvellandis-Contourink QL-020500",
});

// The apply pass's threads draw strips of the tiles manager's own (ContourinkTilesManager.h).
const PluginTraits kPluginTraits = tonal::WithRowEnumerations<kParameterRows, tonal::FieldOutsideList::Nearest>({
    .parametersSize = sizeof(Parameters),
    .ReadRegistryParametersDone = AfterRegistryRead,
    .WriteRegistryParametersDone = [] {},
    .FilterCanRun = tonal::CanRunInButLab<kAcceptedModes, kFilterName, tonal::MultichannelChannels::Three>,
});

void ColorsToColor(Parameters* params) { ForEachColour(params, tonal::IntegersToColour); }
void ColorToColors(Parameters* params) { ForEachColour(params, tonal::ColourToIntegers); }

RGBColor Convert8bitTo16bitPSM(int32_t red, int32_t green, int32_t blue) {
  return {tonal::HostComponentOf(red), tonal::HostComponentOf(green), tonal::HostComponentOf(blue)};
}

void SetImageModeFields(Parameters* params, int32_t imageMode) {
  if (gFilterRecord) {
    // The host's colours in the image's own space: what a reset draws with is what the host shows.
    const FilterColor& fore = gFilterRecord->foreColor;
    const FilterColor& back = gFilterRecord->backColor;
    params->hostForeColor = Convert8bitTo16bitPSM(fore[0], fore[1], fore[2]);
    params->hostBackColor = Convert8bitTo16bitPSM(back[0], back[1], back[2]);
  }
  params->transparencyAvailable = gFilterRecord && filtercase::HasEditableTransparency(gFilterRecord->filterCase);
  params->greyImage = imageMode == plugInModeGrayScale || imageMode == plugInModeDuotone ||
                      imageMode == plugInModeGray16 || imageMode == plugInModeDuotone16;
}

bool IgnoreScriptParameter(uint32_t key, const Parameters* p) {
  if (!p) return false;
  for (const char* colourKey : {"FClR", "FClG", "FClB", "BClR", "BClG", "BClB"})
    if (key == Code(colourKey)) return p->BlWt != 0;
  if (key == Code("Dirc")) return p->Edge != contourink::kOneDirection;
  if (key == Code("NFlt")) return p->Edge != contourink::kLaplacian;
  if (key == Code("Widt")) return p->Edge == contourink::kLaplacian;
  return false;
}

void ReadScriptParametersDone(Parameters* params) { ColorsToColor(params); }

void InitParameters(Parameters* params) {
  // All zeros, padding too: the record is kept byte for byte.
  std::memset(static_cast<void*>(params), 0, sizeof *params);
  ApplyRowDefaults(kParameterRows, params);
  SetImageModeFields(params, gFilterRecord ? int32_t(gFilterRecord->imageMode) : int32_t(plugInModeRGBColor));
}

MTilesManager* BuildTilesManager(bool isPreview) { return new MContourinkTilesManager(isPreview); }
MTileTransformer* BuildTileTransformer(bool isPreview) { return new PContourink(isPreview); }
