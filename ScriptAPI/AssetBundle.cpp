#include "ScriptAPI/AssetBundle.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Serialize/AssetBundle.h"

using ScriptRuntime::Ref;

ORVEX_SCRIPT_CLASS(OrvexEngine::AssetBundle, "OrvexEngine.dll", "OrvexEngine", "AssetBundle")
{
    using OrvexEngine::AssetBundle;
    c.Method("Load", &AssetBundle::Load);
}

namespace OrvexEngine
{
::Object* LoadAssetFromBundle(::AssetBundle& bundle, const std::string& name, ScriptRuntime::TypeObject& type)
{
    ScriptingClassPtr requested = ScriptingClassFromSystemType(&type);
    return bundle.FindAsset(name, [&](::Object& asset) -> ::Object* {
        ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(&asset);
        if (wrapper != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), requested))
            return &asset;
        if (::GameObject* go = dynamic_pptr_cast<::GameObject>(&asset))
            if (ScriptingObjectPtr component = ScriptingGetComponentOfType(*go, &type))
                return ScriptingObjectGetNativeObject(component);
        return nullptr;
    });
}

Ref<Object> AssetBundle::Load(Ref<ScriptRuntime::String> name, Ref<ScriptRuntime::TypeObject> type) const
{
    ScriptRuntime::TypeObject& requested = *ScriptingCheckNotNull(type.Get());
    ::AssetBundle* bundle = dynamic_pptr_cast<::AssetBundle>(&GetNativeObjectChecked());
    if (bundle == nullptr)
        ScriptRuntime::RaiseNullReferenceException("The object is not an AssetBundle.");
    ::Object* found = LoadAssetFromBundle(*bundle, ScriptRuntime::ToUtf8(name), requested);
    return ScriptRuntime::As<Object>(Ref<ScriptRuntime::Object>(GetOrCreateScriptingWrapper(found)));
}
} // namespace OrvexEngine
