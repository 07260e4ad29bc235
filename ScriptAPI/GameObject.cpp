#include "ScriptAPI/GameObject.h"

#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Transform.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/GameObjectCreationCalls.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrappers.h"

using ScriptRuntime::Ref;

ORVEX_SCRIPT_CLASS(OrvexEngine::GameObject, "OrvexEngine.dll", "OrvexEngine", "GameObject")
{
    using OrvexEngine::GameObject;
    c.Attributes(ScriptRuntime::ClassAttr::Sealed);
    c.Method("get_activeSelf", &GameObject::get_activeSelf);
    c.Method("get_activeInHierarchy", &GameObject::get_activeInHierarchy);
    c.Method("SetActive", &GameObject::SetActive);
    c.Method("get_transform", &GameObject::get_transform);
    c.Method(
        "GetComponent",
        static_cast<ScriptRuntime::Ref<OrvexEngine::Component> (GameObject::*)(Ref<ScriptRuntime::TypeObject>) const>(
            &GameObject::GetComponent));
    using OrvexEngine::Component;
    using ScriptRuntime::String;
    using ScriptRuntime::TypeObject;
    c.Method(".ctor", static_cast<void (GameObject::*)(Ref<String>)>(&GameObject::Construct));
    c.Method(".ctor", static_cast<void (GameObject::*)(Ref<String>, ScriptRuntime::ArrayRef<Ref<TypeObject>>)>(
                          &GameObject::Construct));
    c.Method("Internal_CreateGameObject", &GameObject::Internal_CreateGameObject, ScriptRuntime::MethodAttr::Private);
    c.Method("get_gameObject", &GameObject::get_gameObject);
    c.Method("get_renderer", &GameObject::get_renderer);
    c.Method("AddComponent", static_cast<Ref<Component> (GameObject::*)(Ref<TypeObject>)>(&GameObject::AddComponent));
    c.Method("AddComponent", static_cast<Ref<Component> (GameObject::*)(Ref<String>)>(&GameObject::AddComponent));
    c.Method("Internal_AddComponentWithType", &GameObject::Internal_AddComponentWithType,
             ScriptRuntime::MethodAttr::Private);
    c.Method("GetComponent", static_cast<Ref<Component> (GameObject::*)(Ref<String>) const>(&GameObject::GetComponent));
    c.Method("GetComponentByName", &GameObject::GetComponentByName, ScriptRuntime::MethodAttr::Private);
    c.Method("GetComponentInChildren",
             static_cast<Ref<Component> (GameObject::*)(Ref<TypeObject>) const>(&GameObject::GetComponentInChildren));
    c.Method("GetComponentsInternal", &GameObject::GetComponentsInternal, ScriptRuntime::MethodAttr::Private);
    c.Method("GetComponentsForListInternal", &GameObject::GetComponentsForListInternal,
             ScriptRuntime::MethodAttr::Private);
    c.Method("get_layer", &GameObject::get_layer);
    c.Method("set_layer", &GameObject::set_layer);
    c.Method("get_active", &GameObject::get_active);
    c.Method("set_active", &GameObject::set_active);
    c.Method("SetActiveRecursively", &GameObject::SetActiveRecursively);
    c.Method("set_isStatic", &GameObject::set_isStatic);
    c.Method("FindGameObjectsWithTag", &GameObject::FindGameObjectsWithTag);
    c.Method("Find", &GameObject::Find);
    GameObject::RegisterMessageMethods(c);
}

namespace OrvexEngine
{
namespace
{
::GameObject& NativeOf(const GameObject& go)
{
    return static_cast<::GameObject&>(go.GetNativeObjectChecked());
}

template <class T>
Ref<T> AsRef(ScriptingObjectPtr object)
{
    return ScriptRuntime::As<T>(Ref<ScriptRuntime::Object>(object));
}

std::string MethodName(const Ref<ScriptRuntime::String>& methodName)
{
    return ScriptRuntime::ToUtf8(ScriptingCheckNotNull(methodName.Get()));
}
} // namespace

void GameObject::Construct(Ref<ScriptRuntime::String> name)
{
    Internal_CreateGameObject(Ref<GameObject>(this), name);
}

void GameObject::Construct(Ref<ScriptRuntime::String> name,
                           ScriptRuntime::ArrayRef<Ref<ScriptRuntime::TypeObject>> components)
{
    Internal_CreateGameObject(Ref<GameObject>(this), name);
    // As script code would: a null array fails after the game object exists.
    const size_t count = ScriptingCheckNotNull(components.Get())->GetLength();
    for (size_t i = 0; i < count; i++)
        Internal_AddComponentWithType(components[i]);
}

Ref<GameObject> GameObject::New(Ref<ScriptRuntime::String> name)
{
    Ref<GameObject> go = ScriptRuntime::New<GameObject>();
    go->Construct(name);
    return go;
}

Ref<GameObject> GameObject::New(Ref<ScriptRuntime::String> name,
                                ScriptRuntime::ArrayRef<Ref<ScriptRuntime::TypeObject>> components)
{
    Ref<GameObject> go = ScriptRuntime::New<GameObject>();
    go->Construct(name, components);
    return go;
}

void GameObject::Internal_CreateGameObject(Ref<GameObject> mono, Ref<ScriptRuntime::String> name)
{
    ScriptingCheckNotNull(mono.Get());
    const std::string utf8 = name ? ScriptRuntime::ToUtf8(name) : std::string();
    ::GameObject* go = ScriptCreateGameObject(name ? utf8.c_str() : nullptr);
    CreateScriptingWrapperLocked(mono.Get(), go);
}

Ref<Component> GameObject::get_renderer() const
{
    return AsRef<Component>(GetOrCreateScriptingWrapper(NativeOf(*this).QueryComponentDerivedFrom(ClassID(Renderer))));
}

Ref<Component> GameObject::AddComponent(Ref<ScriptRuntime::TypeObject> componentType)
{
    return Internal_AddComponentWithType(componentType);
}

Ref<Component> GameObject::AddComponent(Ref<ScriptRuntime::String> className)
{
    ::GameObject& go = NativeOf(*this);
    ::Component* added = ScriptAddComponentByName(&go, ScriptRuntime::ToUtf8(className).c_str());
    return AsRef<Component>(GetOrCreateScriptingWrapper(added));
}

Ref<Component> GameObject::Internal_AddComponentWithType(Ref<ScriptRuntime::TypeObject> componentType)
{
    ::GameObject& go = NativeOf(*this);
    ScriptingClassPtr klass = ScriptingClassFromSystemType(componentType.Get());
    return AsRef<Component>(GetOrCreateScriptingWrapper(ScriptAddComponentWithType(PPtr<::GameObject>(&go), klass)));
}

Ref<Component> GameObject::GetComponentByName(Ref<ScriptRuntime::String> type) const
{
    return AsRef<Component>(::GetComponentByName(NativeOf(*this), ScriptRuntime::ToUtf8(type)));
}

Ref<Component> GameObject::GetComponentInChildren(Ref<ScriptRuntime::TypeObject> type) const
{
    ::GameObject& go = NativeOf(*this);
    if (go.IsActive())
    {
        Ref<Component> own = GetComponent(type);
        if (op_Inequality(own, nullptr))
            return own;
    }
    ::Transform* transform = go.GetTransformPtr();
    if (transform == nullptr)
        return nullptr;
    for (int i = 0; i < transform->GetChildrenCount(); i++)
    {
        ::Transform* child = transform->GetChild(i);
        Ref<GameObject> childGO =
            child != nullptr ? AsRef<GameObject>(GetOrCreateScriptingWrapper(child->GetGameObjectPtr())) : nullptr;
        if (!childGO)
            continue;
        Ref<Component> found = childGO->GetComponentInChildren(type);
        if (op_Inequality(found, nullptr))
            return found;
    }
    return nullptr;
}

Ref<ScriptRuntime::Array> GameObject::GetComponentsInternal(Ref<ScriptRuntime::TypeObject> type,
                                                            bool isGenericTypeArray, bool recursive,
                                                            bool includeInactive, bool reverse) const
{
    // Recursive walks go down the children, or, reversed, up the parents.
    return Ref<ScriptRuntime::Array>(
        GetComponentsOfType(NativeOf(*this), type.Get(), isGenericTypeArray, recursive, includeInactive, reverse));
}

void GameObject::GetComponentsForListInternal(Ref<ScriptRuntime::TypeObject> searchType,
                                              Ref<ScriptRuntime::TypeObject> listElementType, bool recursive,
                                              bool includeInactive, bool reverse,
                                              Ref<ScriptRuntime::Object> resultList) const
{
    GetComponentsIntoList(NativeOf(*this), searchType.Get(), listElementType.Get(), recursive, includeInactive, reverse,
                          resultList.Get());
}

int32_t GameObject::get_layer() const
{
    return int32_t(NativeOf(*this).GetLayer());
}

void GameObject::set_layer(int32_t layer)
{
    NativeOf(*this).SetLayer(layer);
}

bool GameObject::get_active() const
{
    return NativeOf(*this).IsActive();
}

void GameObject::set_active(bool value)
{
    NativeOf(*this).SetActive(value);
}

void GameObject::SetActiveRecursively(bool state)
{
    NativeOf(*this).SetActiveRecursively(state);
}

void GameObject::set_isStatic(bool value)
{
    NativeOf(*this).SetIsStatic(value);
}

ScriptRuntime::ArrayRef<Ref<GameObject>> GameObject::FindGameObjectsWithTag(Ref<ScriptRuntime::String> tag)
{
    const std::string name = ScriptRuntime::ToUtf8(tag);
    const int tagNumber = TagManager::TagFromName(name);
    if (tagNumber == -1)
        RaiseOrvexException("Tag: %s is not defined!", name.c_str());
    std::vector<::GameObject*> found;
    ::FindGameObjectsWithTag(tagNumber, found);
    auto result = ScriptRuntime::ArrayRef<Ref<GameObject>>::New(found.size());
    for (size_t i = 0; i < found.size(); i++)
        result[i] = AsRef<GameObject>(GetOrCreateScriptingWrapper(found[i]));
    return result;
}

Ref<GameObject> GameObject::Find(Ref<ScriptRuntime::String> name)
{
    ::Transform* transform = FindTransformByRootPath(ScriptRuntime::ToUtf8(name));
    return transform != nullptr ? AsRef<GameObject>(GetOrCreateScriptingWrapper(transform->GetGameObjectPtr()))
                                : nullptr;
}

bool GameObject::get_activeSelf() const
{
    return NativeOf(*this).IsSelfActive();
}

bool GameObject::get_activeInHierarchy() const
{
    return NativeOf(*this).IsActive();
}

void GameObject::SetActive(bool value)
{
    NativeOf(*this).SetActive(value);
}

Ref<Component> GameObject::GetComponent(Ref<ScriptRuntime::TypeObject> type) const
{
    return ScriptRuntime::As<Component>(
        Ref<ScriptRuntime::Object>(ScriptingGetComponentOfType(NativeOf(*this), type.Get())));
}

void SendMessageTo(::GameObject& go, const Ref<ScriptRuntime::String>& methodName,
                   const Ref<ScriptRuntime::Object>& value)
{
    SendMessageToGameObject(go, MethodName(methodName), value.Get());
}

void SendMessageUpwardsFrom(::GameObject& go, const Ref<ScriptRuntime::String>& methodName,
                            const Ref<ScriptRuntime::Object>& value)
{
    ::SendMessageUpwards(go, MethodName(methodName), value.Get());
}

void BroadcastMessageFrom(::GameObject& go, const Ref<ScriptRuntime::String>& methodName,
                          const Ref<ScriptRuntime::Object>& value, int32_t options)
{
    SendMessageWithOptions(go, MethodName(methodName), value.Get(), kBroadcastMessage, options);
}

::GameObject& GameObject::MessageTarget() const
{
    return NativeOf(*this);
}
} // namespace OrvexEngine
