/*
 * Finds assets for scripts by path or by built-in name, and hands their unload requests to the
 * engine. The public static methods reach the native functions through call slots; the
 * one-argument Load only fills in a default type and calls the other overload. LoadResource
 * searches on native objects, and the winner is turned into a script object at the very end. A
 * candidate is matched by the class of its script wrapper, not by its native class, so a search
 * can create wrappers for objects it does not return.
 */
#include "ScriptAPI/Resources.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/ScriptableObjectAndInvokes.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/ResourceManager.h"

using ScriptRuntime::Ref;

ORVEX_SCRIPT_CLASS(OrvexEngine::Resources, "OrvexEngine.dll", "OrvexEngine", "Resources")
{
    using OrvexEngine::Resources;
    using ScriptRuntime::String;
    using ScriptRuntime::TypeObject;
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    // The casts choose between the two C++ overloads, since both are registered under the one
    // script name.
    c.Method<static_cast<Ref<OrvexEngine::Object> (*)(Ref<String>, Ref<TypeObject>)>(&Resources::Load)>("Load");
    c.Method<static_cast<Ref<OrvexEngine::Object> (*)(Ref<String>)>(&Resources::Load)>("Load");
    c.Method<&Resources::GetBuiltinResource>("GetBuiltinResource");
    c.Method<&Resources::UnloadAsset>("UnloadAsset");
    c.Method<&Resources::UnloadUnusedAssets>("UnloadUnusedAssets");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::ResourceRequest, "OrvexEngine.dll", "OrvexEngine", "ResourceRequest")
{
    using OrvexEngine::ResourceRequest;
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    // Private to scripts although public in C++; get_asset reads both fields.
    c.Field("m_Path", &ResourceRequest::m_Path, ScriptRuntime::FieldAttr::Private);
    c.Field("m_Type", &ResourceRequest::m_Type, ScriptRuntime::FieldAttr::Private);
    // Keeps no result: each read runs Resources::Load again with the stored path and type.
    c.Method<&ResourceRequest::get_asset>("get_asset");
}

namespace OrvexEngine
{
namespace
{
// LoadResource's null also comes through here, so null is an ordinary input.
Ref<Object> AsScriptObject(::Object* native)
{
    return ScriptRuntime::As<Object>(Ref<ScriptRuntime::Object>(GetOrCreateScriptingWrapper(native)));
}

// An object for which no wrapper can be had counts as not matching.
bool IsScriptObjectOf(::Object& native, ScriptingClassPtr requested)
{
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(&native);
    return wrapper != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), requested);
}

// Changes A to Z only, whatever the locale, so the bytes of non-ASCII UTF-8 characters stay
// intact: "Icons/Foo" becomes "icons/foo".
std::string AsciiLower(std::string text)
{
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}
} // namespace

::Object* LoadResource(const std::string& path, ScriptRuntime::TypeObject& type)
{
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr)
        return nullptr;
    ScriptingClassPtr requested = ScriptingClassFromSystemType(&type);
    // Lowering the path makes the caller's letter case irrelevant, and relies on the manager's
    // keys being lower case.
    ResourceManager::range found = manager->GetPathRange(AsciiLower(path));
    // Several assets can share one path; the first match in range order wins.
    for (ResourceManager::iterator it = found.first; it != found.second; ++it)
    {
        ::Object* object = it->second;
        if (object == nullptr)
            continue;
        // Runs before the type test, so candidates that are then rejected have had their
        // dependencies loaded too.
        manager->PreloadDependencies(object->GetInstanceID());
        if (IsScriptObjectOf(*object, requested))
            return object;
        // Reached only when the object itself did not match, so a request for the game object's
        // own type never gets a component.
        if (::GameObject* go = dynamic_pptr_cast<::GameObject>(object))
            if (ScriptingObjectPtr component = ScriptingGetComponentOfType(*go, &type))
                return ScriptingObjectGetNativeObject(component);
    }
    return nullptr;
}

static Ref<Object> Resources_Load(Ref<ScriptRuntime::String> path, Ref<ScriptRuntime::TypeObject> systemTypeInstance)
{
    // Checked before the path is converted, so a null type raises whatever the path is.
    ScriptRuntime::TypeObject& type = *ScriptingCheckNotNull(systemTypeInstance.Get());
    return AsScriptObject(LoadResource(ScriptRuntime::ToUtf8(path), type));
}

Ref<Object> Resources::Load(Ref<ScriptRuntime::String> path)
{
    // The engine's Object, not the injected System.Object of this class.
    const ScriptRuntime::Class& engineObject = OrvexEngine::Object::StaticClass();
    return Load(path, ScriptRuntime::Cast<ScriptRuntime::TypeObject>(engineObject.GetTypeObject()));
}

static Ref<Object> Resources_GetBuiltinResource(Ref<ScriptRuntime::TypeObject> type, Ref<ScriptRuntime::String> path)
{
    // The type is checked first: a null type together with an empty path raises for the type.
    ScriptingCheckNotNull(type.Get());
    const std::string name = ScriptRuntime::ToUtf8(path);
    if (name.empty())
        RaiseArgumentException("Invalid path");
    ScriptingClassPtr requested = ScriptingClassFromSystemType(type.Get());
    const int classID = ScriptingClassToClassID(requested);
    BuiltinResourceManager* builtins = GetBuiltinResourceManagerPtr();
    // A type without a native class ID gives null rather than an exception.
    if (classID < 0 || builtins == nullptr)
        return nullptr;
    ::Object* resource = builtins->GetResource(classID, name);
    // The lookup goes by native class, which can be wider than the script type asked for, so the
    // wrapper's class is tested as well.
    if (resource == nullptr || !IsScriptObjectOf(*resource, requested))
        return nullptr;
    return AsScriptObject(resource);
}

static void Resources_UnloadAsset(Ref<OrvexEngine::Object> assetToUnload)
{
    if (assetToUnload)
        UnloadAssetFromScript(assetToUnload->GetNativeObject());
}

static Ref<AsyncOperation> Resources_UnloadUnusedAssets()
{
    return AsyncOperation::Wrap(UnloadUnusedAssetsOperation::Create());
}
// ---- Internal calls, and the script side bound to them --------------------------

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Resources::Load", Resources_Load);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Resources::GetBuiltinResource", Resources_GetBuiltinResource);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Resources::UnloadAsset", Resources_UnloadAsset);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Resources::UnloadUnusedAssets", Resources_UnloadUnusedAssets);
// The slot takes its function type from the native function, so a changed signature shows up at
// compile time in the calling method. The signature inside the string is not checked that way and
// must be edited by hand.
static InternalCallSlot<decltype(&Resources_Load)> gResourcesLoad(
    "OrvexEngine.Resources::Load(System.String,System.Type)");
static InternalCallSlot<decltype(&Resources_GetBuiltinResource)> gGetBuiltinResource(
    "OrvexEngine.Resources::GetBuiltinResource(System.Type,System.String)");
static InternalCallSlot<decltype(&Resources_UnloadAsset)> gUnloadAsset(
    "OrvexEngine.Resources::UnloadAsset(OrvexEngine.Object)");
static InternalCallSlot<decltype(&Resources_UnloadUnusedAssets)> gUnloadUnusedAssets(
    "OrvexEngine.Resources::UnloadUnusedAssets()");

Ref<Object> Resources::Load(Ref<ScriptRuntime::String> path, Ref<ScriptRuntime::TypeObject> systemTypeInstance)
{
    return gResourcesLoad.Get()(path, systemTypeInstance);
}

Ref<Object> Resources::GetBuiltinResource(Ref<ScriptRuntime::TypeObject> type, Ref<ScriptRuntime::String> path)
{
    return gGetBuiltinResource.Get()(type, path);
}

void Resources::UnloadAsset(Ref<OrvexEngine::Object> assetToUnload)
{
    gUnloadAsset.Get()(assetToUnload);
}

Ref<AsyncOperation> Resources::UnloadUnusedAssets()
{
    return gUnloadUnusedAssets.Get()();
}
} // namespace OrvexEngine
