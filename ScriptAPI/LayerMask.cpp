// The native members of OrvexEngine.LayerMask (declared with the value type).
#include "ScriptAPI/EngineValueTypes.h"

#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"

namespace OrvexEngine
{
ScriptRuntime::Ref<ScriptRuntime::String> LayerMask::LayerToName(int32_t layer)
{
    return ScriptRuntime::String::FromUtf8(TagManager::LayerToName(layer));
}

int32_t LayerMask::NameToLayer(ScriptRuntime::Ref<ScriptRuntime::String> layerName)
{
    return TagManager::NameToLayer(ScriptRuntime::ToUtf8(layerName));
}

int32_t LayerMask::GetMask(ScriptRuntime::ArrayRef<ScriptRuntime::Ref<ScriptRuntime::String>> layerNames)
{
    ScriptingCheckNotNull(layerNames.Get());
    uint32_t mask = 0;
    for (size_t i = 0; i < layerNames.Length(); ++i)
    {
        const int32_t layer = NameToLayer(layerNames[i]);
        if (layer != 0)
            mask |= 1u << (static_cast<uint32_t>(layer) & 31u);
    }
    return static_cast<int32_t>(mask);
}
} // namespace OrvexEngine
