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

ORVEX_SCRIPT_CLASS(OrvexEngine::AssetBundleRequest, "OrvexEngine.dll", "OrvexEngine", "AssetBundleRequest")
{
    using OrvexEngine::AssetBundleRequest;
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Field("m_AssetBundle", &AssetBundleRequest::m_AssetBundle, ScriptRuntime::FieldAttr::Private);
    c.Field("m_Path", &AssetBundleRequest::m_Path, ScriptRuntime::FieldAttr::Private);
    c.Field("m_Type", &AssetBundleRequest::m_Type, ScriptRuntime::FieldAttr::Private);
    c.Method("get_asset", &AssetBundleRequest::get_asset);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AssetBundleCreateRequest, "OrvexEngine.dll", "OrvexEngine", "AssetBundleCreateRequest")
{
    using OrvexEngine::AssetBundleCreateRequest;
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Method("get_assetBundle", &AssetBundleCreateRequest::get_assetBundle);
    c.Method("DisableCompatibilityChecks", &AssetBundleCreateRequest::DisableCompatibilityChecks);
}

namespace OrvexEngine
{
::Object* LoadAssetFromBundle(::AssetBundle& bundle, const std::string& name, ScriptRuntime::TypeObject& type)
{
    ScriptingClassPtr requested = ScriptingClassFromSystemType(&type);
    return bundle.FindAsset(name,
                            [&](::Object& asset) -> ::Object*
                            {
                                ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(&asset);
                                if (wrapper != nullptr &&
                                    ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), requested))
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

Ref<OrvexEngine::Object> AssetBundleRequest::get_asset() const
{
    return ScriptingCheckNotNull(m_AssetBundle.Get())->Load(m_Path, m_Type);
}

Ref<AssetBundleCreateRequest> AssetBundleCreateRequest::Wrap(AssetBundleCreateOperation* operation)
{
    Ref<AssetBundleCreateRequest> request = ScriptRuntime::New<AssetBundleCreateRequest>();
    request->m_Ptr = static_cast<::AsyncOperation*>(operation);
    return request;
}

AssetBundleCreateOperation& AssetBundleCreateRequest::GetOperation()
{
    if (m_Ptr == nullptr)
        ScriptRuntime::RaiseNullReferenceException("GetRef");
    return *static_cast<AssetBundleCreateOperation*>(static_cast<::AsyncOperation*>(m_Ptr));
}

Ref<AssetBundle> AssetBundleCreateRequest::get_assetBundle()
{
    ::AssetBundle* bundle = GetOperation().m_AssetBundle;
    return ScriptRuntime::As<AssetBundle>(Ref<ScriptRuntime::Object>(GetOrCreateScriptingWrapper(bundle)));
}

void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    GetOperation().m_EnableCompatibilityChecks = false;
}
} // namespace OrvexEngine
