#pragma once

// OrvexEngine.Resources: assets found by path in the content's resource
// folders, the engine's built-in resources, and unloading. ResourceRequest is
// the handle of an asynchronous load. Main thread.

#include <string>

#include "ScriptAPI/AsyncOperation.h"
#include "ScriptAPI/Object.h"

namespace OrvexEngine
{
class Resources final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Resources, ScriptRuntime::Object)
public:
    // The first asset under the path (any letter case) whose script object is
    // of the type, or the first component of that type of a game object found
    // there; its dependencies are loaded first. Null when none; a null type
    // raises a null reference.
    static Ref<OrvexEngine::Object> Load(Ref<ScriptRuntime::String> path,
                                         Ref<ScriptRuntime::TypeObject> systemTypeInstance);
    static Ref<OrvexEngine::Object> Load(Ref<ScriptRuntime::String> path);
    // The built-in resource of the type's native class with that exact name,
    // when its script object is of the type; else null. A null type or an
    // empty path raise.
    static Ref<OrvexEngine::Object> GetBuiltinResource(Ref<ScriptRuntime::TypeObject> type,
                                                       Ref<ScriptRuntime::String> path);
    // Frees the asset without destroy messages; its id loads it again from
    // its file. Null and destroyed objects are ignored.
    static void UnloadAsset(Ref<OrvexEngine::Object> assetToUnload);
    // Queues the unused-asset collection; yield the handle to wait for it.
    static Ref<AsyncOperation> UnloadUnusedAssets();
};

class ResourceRequest final : public AsyncOperation
{
    ORVEX_SCRIPT_OBJECT(ResourceRequest, AsyncOperation)
public:
    Ref<ScriptRuntime::String> m_Path;
    Ref<ScriptRuntime::TypeObject> m_Type;

    Ref<OrvexEngine::Object> get_asset() const { return Resources::Load(m_Path, m_Type); }
};

// The native search behind Load; the native object found, or null.
::Object* LoadResource(const std::string& path, ScriptRuntime::TypeObject& type);
} // namespace OrvexEngine
