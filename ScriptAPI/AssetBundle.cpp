/*
 * Loads assets from a bundle by name and script type, and gives scripts access to a bundle that is
 * being created. AssetBundle::Load passes through an internal call slot to AssetBundle_Load, where
 * LoadAssetFromBundle filters the bundle's candidates by type and the match returns as a script
 * wrapper. AssetBundleRequest keeps only the bundle, path and type, and performs that same load
 * when its asset is read. AssetBundleCreateRequest refers to a native operation, which Wrap must
 * set before its other methods can work.
 */
#include "ScriptAPI/AssetBundle.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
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
    c.Method<&AssetBundle::Load>("Load");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AssetBundleRequest, "OrvexEngine.dll", "OrvexEngine", "AssetBundleRequest")
{
    using OrvexEngine::AssetBundleRequest;
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Field("m_AssetBundle", &AssetBundleRequest::m_AssetBundle, ScriptRuntime::FieldAttr::Private);
    c.Field("m_Path", &AssetBundleRequest::m_Path, ScriptRuntime::FieldAttr::Private);
    c.Field("m_Type", &AssetBundleRequest::m_Type, ScriptRuntime::FieldAttr::Private);
    c.Method<&AssetBundleRequest::get_asset>("get_asset");
}

// Plain data for scripts: three fields and no methods.
ORVEX_SCRIPT_CLASS(OrvexEngine::CacheIndex, "OrvexEngine.dll", "OrvexEngine", "CacheIndex")
{
    using OrvexEngine::CacheIndex;
    c.Field("name", &CacheIndex::name);
    c.Field("bytesUsed", &CacheIndex::bytesUsed);
    c.Field("expires", &CacheIndex::expires);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AssetBundleCreateRequest, "OrvexEngine.dll", "OrvexEngine", "AssetBundleCreateRequest")
{
    using OrvexEngine::AssetBundleCreateRequest;
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Method<&AssetBundleCreateRequest::get_assetBundle>("get_assetBundle");
    c.Method<&AssetBundleCreateRequest::DisableCompatibilityChecks>("DisableCompatibilityChecks");
}

namespace OrvexEngine
{
::Object* LoadAssetFromBundle(::AssetBundle& bundle, const std::string& name, ScriptRuntime::TypeObject& type)
{
    // Resolved once, before the search, because every candidate is compared with the same class.
    ScriptingClassPtr requested = ScriptingClassFromSystemType(&type);
    // The filter returns the object to hand out for a candidate, or null to refuse it. That object
    // need not be the candidate itself.
    return bundle.FindAsset(name,
                            [&](::Object& asset) -> ::Object*
                            {
                                // The type test uses the class of the script wrapper, not the
                                // native type, so the wrapper is created if the asset has none
                                // yet.
                                ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(&asset);
                                if (wrapper != nullptr &&
                                    ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), requested))
                                    return &asset;
                                // A game object also satisfies a request for one of its
                                // components. If "Hero" is a game object and a component type is
                                // asked for, the first test fails and the component is returned
                                // instead of the game object.
                                if (::GameObject* go = dynamic_pptr_cast<::GameObject>(&asset))
                                    if (ScriptingObjectPtr component = ScriptingGetComponentOfType(*go, &type))
                                        return ScriptingObjectGetNativeObject(component);
                                return nullptr;
                            });
}

namespace
{
namespace SR = ScriptRuntime;

Ref<Object> AssetBundle_Load(const AssetBundle* self, SR::String* name, SR::TypeObject* type)
{
    // Checked before the dereference and before the bundle is looked up, so a null type is
    // reported first.
    SR::TypeObject& requested = *ScriptingCheckNotNull(type);
    ::AssetBundle* bundle = static_cast<::AssetBundle*>(GetNativeAssetBundleOrThrow(const_cast<AssetBundle*>(self)));
    ::Object* found = LoadAssetFromBundle(*bundle, ScriptStringArg(name).ToUTF8(), requested);
    return SR::As<Object>(Ref<SR::Object>(GetOrCreateScriptingWrapper(found)));
}
// Reads whatever bundle the operation holds at this moment; nothing here waits for the creation to
// finish.
Ref<AssetBundle> AssetBundleCreateRequest_get_assetBundle(AssetBundleCreateRequest* self)
{
    ::AssetBundle* bundle = self->GetOperation().m_AssetBundle;
    return SR::As<AssetBundle>(Ref<SR::Object>(GetOrCreateScriptingWrapper(bundle)));
}
// Changes a flag on the operation itself, so it has an effect only if called before the operation
// reads that flag.
void AssetBundleCreateRequest_DisableCompatibilityChecks(AssetBundleCreateRequest* self)
{
    self->GetOperation().m_EnableCompatibilityChecks = false;
}
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.AssetBundle::Load", AssetBundle_Load);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.AssetBundleCreateRequest::get_assetBundle",
                           AssetBundleCreateRequest_get_assetBundle);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.AssetBundleCreateRequest::DisableCompatibilityChecks",
                           AssetBundleCreateRequest_DisableCompatibilityChecks);
// The signature strings list the script parameters only; the native functions take the instance as
// an extra first argument.
InternalCallSlot<decltype(&AssetBundle_Load)> gAssetBundleLoad(
    "OrvexEngine.AssetBundle::Load(System.String,System.Type)");
InternalCallSlot<decltype(&AssetBundleCreateRequest_get_assetBundle)> gGetAssetBundle(
    "OrvexEngine.AssetBundleCreateRequest::get_assetBundle()");
InternalCallSlot<decltype(&AssetBundleCreateRequest_DisableCompatibilityChecks)> gDisableCompatibilityChecks(
    "OrvexEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()");
} // namespace

Ref<Object> AssetBundle::Load(Ref<ScriptRuntime::String> name, Ref<ScriptRuntime::TypeObject> type) const
{
    // The call receives raw pointers; the by-value Ref parameters hold their references until it
    // returns.
    return gAssetBundleLoad.Get()(this, name.Get(), type.Get());
}

Ref<OrvexEngine::Object> AssetBundleRequest::get_asset() const
{
    // Nothing is cached: each read searches the bundle again. A request without a bundle fails the
    // null check before Load is reached.
    return ScriptingCheckNotNull(m_AssetBundle.Get())->Load(m_Path, m_Type);
}

Ref<AssetBundleCreateRequest> AssetBundleCreateRequest::Wrap(AssetBundleCreateOperation* operation)
{
    Ref<AssetBundleCreateRequest> request = ScriptRuntime::New<AssetBundleCreateRequest>();
    // Stored as the base type ::AsyncOperation, and GetOperation goes back through that same type.
    // The two casts must stay a matching pair, or the derived pointer could be wrong.
    request->m_Ptr = static_cast<::AsyncOperation*>(operation);
    return request;
}

AssetBundleCreateOperation& AssetBundleCreateRequest::GetOperation()
{
    // Catches a request that has no operation, such as one not made by Wrap, before the pointer is
    // used.
    if (m_Ptr == nullptr)
        ScriptRuntime::RaiseNullReferenceException("GetRef");
    // An unchecked cast: it relies on m_Ptr holding an AssetBundleCreateOperation, the only kind
    // Wrap accepts.
    return *static_cast<AssetBundleCreateOperation*>(static_cast<::AsyncOperation*>(m_Ptr));
}

Ref<AssetBundle> AssetBundleCreateRequest::get_assetBundle()
{
    return gGetAssetBundle.Get()(this);
}

void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    gDisableCompatibilityChecks.Get()(this);
}
} // namespace OrvexEngine
