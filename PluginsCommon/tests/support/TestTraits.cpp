// The test plug-in's build switches; compiled once per variant with QL_TEST_* definitions.
#include "PluginsCommon/PluginHooks.h"
#include "PluginsCommon/tests/support/TestPlugin.h"

namespace testplugin {
// These match their definitions by signature alone, so a changed parameter list here or there
// shows up as a link error and not as a compile error.
uint32_t GetEnumValue(uint32_t enumType, uint32_t fieldValue, const Parameters* params);
int16_t GetValueForEnum(uint32_t enumType, uint32_t enumValue, Parameters* params, int32_t& out);
void ReadRegistryParametersDone();
void WriteRegistryParametersDone();
bool FilterCanRun();
} // namespace testplugin

// Each hook pointer is null when its switch is 0, and enumeratedScriptValues follows the same
// switch as the two enum hooks, so flag and pointers cannot disagree.
const PluginTraits kPluginTraits{
    .parametersSize = sizeof(Parameters),
    .enumeratedScriptValues = QL_TEST_ENUMS != 0,
    .applyWithoutWorkers = QL_TEST_NO_WORKERS != 0,
    .workersUseTBuffers = QL_TEST_TBUFFERS != 0,
    .GetEnumValue = QL_TEST_ENUMS ? testplugin::GetEnumValue : nullptr,
    .GetValueForEnum = QL_TEST_ENUMS ? testplugin::GetValueForEnum : nullptr,
    .ReadRegistryParametersDone = QL_TEST_OPTIONAL_HOOKS ? testplugin::ReadRegistryParametersDone : nullptr,
    .WriteRegistryParametersDone = QL_TEST_OPTIONAL_HOOKS ? testplugin::WriteRegistryParametersDone : nullptr,
    .FilterCanRun = QL_TEST_OPTIONAL_HOOKS ? testplugin::FilterCanRun : nullptr,
};
