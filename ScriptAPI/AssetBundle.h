#pragma once

// OrvexEngine.AssetBundle: the script face of a downloaded bundle.

#include <string>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Mono/AsyncOperation.h"
#include "ScriptAPI/AsyncOperation.h"
#include "ScriptAPI/Object.h"

class AssetBundle;

// The native side of AssetBundleCreateRequest: the operation that makes a
// bundle derives from it and sets the bundle when it has one.
class AssetBundleCreateOperation : public AsyncOperation
{
public:
    PPtr<AssetBundle> m_AssetBundle;
    // Cleared by scripts that load bundles built for another engine version.
    bool m_EnableCompatibilityChecks = true;
};

namespace OrvexEngine
{
class AssetBundle : public Object
{
    ORVEX_SCRIPT_OBJECT(AssetBundle, Object)
public:
    // The first asset added under the name (any letter case) whose script
    // class is the type or derives from it, or the first component of that
    // type of a game object added under the name; null when none. A null type,
    // or a bundle whose native object is gone, raises a null-reference exception.
    Ref<Object> Load(Ref<ScriptRuntime::String> name, Ref<ScriptRuntime::TypeObject> type) const;
};

// A pending asset load from a bundle.
class AssetBundleRequest final : public AsyncOperation
{
    ORVEX_SCRIPT_OBJECT(AssetBundleRequest, AsyncOperation)
public:
    Ref<AssetBundle> m_AssetBundle;
    Ref<ScriptRuntime::String> m_Path;
    Ref<ScriptRuntime::TypeObject> m_Type;

    // The bundle's asset of that name and type; a null bundle raises a null reference.
    Ref<OrvexEngine::Object> get_asset() const;
};

// A pending bundle creation; m_Ptr is an AssetBundleCreateOperation.
class AssetBundleCreateRequest final : public AsyncOperation
{
    ORVEX_SCRIPT_OBJECT(AssetBundleCreateRequest, AsyncOperation)
public:
    // Takes over the caller's reference to the operation.
    static Ref<AssetBundleCreateRequest> Wrap(AssetBundleCreateOperation* operation);

    // The created bundle's script object, or null.
    Ref<AssetBundle> get_assetBundle();
    void DisableCompatibilityChecks();

    // The native operation; "GetRef" null-reference exception without one.
    AssetBundleCreateOperation& GetOperation();
};

// One cached bundle's entry, as the cache lists them: its name, the bytes
// it takes and when it expires (seconds since 1970).
struct CacheIndex
{
    ORVEX_SCRIPT_VALUE(CacheIndex)
public:
    Ref<ScriptRuntime::String> name;
    int32_t bytesUsed;
    int32_t expires;
};

// The native search behind Load: the native object found, or null. Main thread.
::Object* LoadAssetFromBundle(::AssetBundle& bundle, const std::string& name, ScriptRuntime::TypeObject& type);
} // namespace OrvexEngine
