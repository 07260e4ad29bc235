// The native members of OrvexEngine.LayerMask (declared with the value type).
#include "ScriptAPI/EngineValueTypes.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"

namespace OrvexEngine
{
static ScriptRuntime::Ref<ScriptRuntime::String> LayerMask_LayerToName(int32_t layer)
{
    // The native text is UTF-8, so it is turned into a script string here, as NameToLayer turns
    // its argument the other way.
    return ScriptRuntime::String::FromUtf8(TagManager::LayerToName(layer));
}

static int32_t LayerMask_NameToLayer(ScriptRuntime::Ref<ScriptRuntime::String> layerName)
{
    return TagManager::NameToLayer(ScriptRuntime::ToUtf8(layerName));
}

int32_t LayerMask::GetMask(ScriptRuntime::ArrayRef<ScriptRuntime::Ref<ScriptRuntime::String>> layerNames)
{
    // The array is checked before Length() reads it. An empty array passes and gives mask 0.
    ScriptingCheckNotNull(layerNames.Get());
    uint32_t mask = 0;
    for (size_t i = 0; i < layerNames.Length(); ++i)
    {
        const int32_t layer = NameToLayer(layerNames[i]);
        // A result of 0 adds no bit. The shift count is cut to 0..31, since a wider or negative
        // shift is undefined in C++. Layers 8 and 10 give 0x100 | 0x400 = 0x500.
        if (layer != 0)
            mask |= 1u << (static_cast<uint32_t>(layer) & 31u);
    }
    // The bits are gathered unsigned so that bit 31 can be set, and the cast keeps them unchanged.
    return static_cast<int32_t>(mask);
}
// ---- Internal calls, and the script side bound to them --------------------------

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.LayerMask::LayerToName", LayerMask_LayerToName);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.LayerMask::NameToLayer", LayerMask_NameToLayer);
// The text before the parameter list must equal the name registered above.
static InternalCallSlot<decltype(&LayerMask_LayerToName)> gLayerToName(
    "OrvexEngine.LayerMask::LayerToName(System.Int32)");
static InternalCallSlot<decltype(&LayerMask_NameToLayer)> gNameToLayer(
    "OrvexEngine.LayerMask::NameToLayer(System.String)");

ScriptRuntime::Ref<ScriptRuntime::String> LayerMask::LayerToName(int32_t layer)
{
    return gLayerToName.Get()(layer);
}

int32_t LayerMask::NameToLayer(ScriptRuntime::Ref<ScriptRuntime::String> layerName)
{
    return gNameToLayer.Get()(layerName);
}
} // namespace OrvexEngine
