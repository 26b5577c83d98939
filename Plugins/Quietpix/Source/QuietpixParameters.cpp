// The Quietpix plug-in's identity and the hooks the framework calls; its settings are declared row
// by row in QuietpixParameters.h.
#include "Plugins/Quietpix/Source/QuietpixParameters.h"

#include "Plugins/Quietpix/Source/MQuietpixTilesManager.h"
#include "Plugins/Quietpix/Source/PQuietpix.h"
#include "PluginsCommon/ParameterRowsHooks.h"
#include "PluginsCommon/Tonal/ImageModes.h"
#include "PluginsCommon/Tonal/RowEnumerations.h"

ImageStatistics gStats{INT32_MAX, 0, 0, false};

const PluginIdentity kPluginIdentity = RowsIdentity<kParameterRows>({
    .FORMAT_VERSION = 1,
    .PLUGIN_VERSION = 1,
    .pluginID = "QUIETPIX",
    .magichead = "QUIETPIXPRST",
    .DefaultSettingsFilName = "QuietpixSettings",
    .registryKey = "Quorvellandis-Quietpix QL-050000",
});

namespace {

// The plug-in has one enumeration, so the type a caller names is not looked at. A method outside
// the five (a record written around the clamp) is written as the nearest one.
uint32_t MethodEnumValue(uint32_t, uint32_t method, const Parameters* params) {
  return tonal::RowEnumValue<kParameterRows, tonal::FieldOutsideList::Nearest>(MakeFourCC("ShMt"), method, params);
}

int16_t MethodForEnum(uint32_t, uint32_t enumerator, Parameters* params, int32_t& method) {
  return tonal::RowValueForEnum<kParameterRows>(MakeFourCC("ShMt"), enumerator, params, method);
}

} // namespace

const PluginTraits kPluginTraits = [] {
  PluginTraits t = tonal::WithRowEnumerations<kParameterRows>({
      .parametersSize = sizeof(Parameters),
      .FilterCanRun = tonal::CanRunWithThreeColours<kAcceptedModes>,
  });
  t.GetEnumValue = MethodEnumValue;
  t.GetValueForEnum = MethodForEnum;
  t.workersUseTBuffers = true;
  return t;
}();

void InitParameters(Parameters* params) {
  std::memset(static_cast<void*>(params), 0, sizeof *params); // padding too: the record is kept byte for byte
  ApplyRowDefaults(kParameterRows, params);
  gStats.scandone = false;
}

bool IgnoreScriptParameter(uint32_t key, const Parameters* params) {
  if (key == MakeFourCC("Redd") || key == MakeFourCC("Grnn") || key == MakeFourCC("Blue")) return params->method != quietpix::ChannelRank;
  if (key == MakeFourCC("Focs")) return params->method != quietpix::EdgeAwareMean;
  return RowKeyIgnored(kParameterRows, key, params);
}

void ReadScriptParametersDone(Parameters*) {}

MTilesManager* BuildTilesManager(bool isPreview) { return new MQuietpixTilesManager(isPreview); }

MTileTransformer* BuildTileTransformer(bool isPreview) { return new PQuietpix(isPreview); }
