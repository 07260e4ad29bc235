#include "ScriptAPI/Component.h"

#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Transform.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrappers.h"

using ScriptRuntime::Ref;

ORVEX_SCRIPT_CLASS(OrvexEngine::Component, "OrvexEngine.dll", "OrvexEngine", "Component")
{
    using OrvexEngine::Component;
    c.Method("get_gameObject", &Component::get_gameObject);
    c.Method("get_transform", &Component::get_transform);
    c.Method("InternalGetTransform", &Component::InternalGetTransform);
    c.Method("GetComponent",
             static_cast<ScriptRuntime::Ref<Component> (Component::*)(Ref<ScriptRuntime::TypeObject>) const>(
                 &Component::GetComponent));
    using ScriptRuntime::String;
    using ScriptRuntime::TypeObject;
    c.Method("get_rigidbody", &Component::get_rigidbody);
    c.Method("get_camera", &Component::get_camera);
    c.Method("get_animation", &Component::get_animation);
    c.Method("get_renderer", &Component::get_renderer);
    c.Method("get_guiText", &Component::get_guiText);
    c.Method("get_collider", &Component::get_collider);
    c.Method("GetComponent", static_cast<Ref<Component> (Component::*)(Ref<String>) const>(&Component::GetComponent));
    c.Method("GetComponentInChildren",
             static_cast<Ref<Component> (Component::*)(Ref<TypeObject>) const>(&Component::GetComponentInChildren));
    c.Method("GetComponents",
             static_cast<void (Component::*)(Ref<TypeObject>, Ref<ScriptRuntime::List<Ref<Component>>>) const>(
                 &Component::GetComponents));
    c.Method("GetComponentsForListInternal", &Component::GetComponentsForListInternal,
             ScriptRuntime::MethodAttr::Private);
    Component::RegisterMessageMethods(c);
}

namespace OrvexEngine
{
namespace
{
::GameObject& OwnerOf(const Component& component)
{
    ::Component& native = static_cast<::Component&>(component.GetNativeObjectChecked());
    ::GameObject* go = native.GetGameObjectPtr();
    if (go == nullptr)
        RaiseOrvexException("The component is not attached to any game object!");
    return *go;
}

template <class T>
Ref<T> AsRef(ScriptingObjectPtr object)
{
    return ScriptRuntime::As<T>(Ref<ScriptRuntime::Object>(object));
}

// The receiver's owner, or null (a component without game object).
::GameObject* OwnerOrNull(const Component& component)
{
    return static_cast<::Component&>(component.GetNativeObjectChecked()).GetGameObjectPtr();
}

Ref<Component> FirstDerivedFrom(const Component& component, int classID)
{
    return AsRef<Component>(GetOrCreateScriptingWrapper(OwnerOf(component).QueryComponentDerivedFrom(classID)));
}

Ref<Component> FirstOfExactClass(const Component& component, int classID)
{
    return AsRef<Component>(GetOrCreateScriptingWrapper(OwnerOf(component).QueryComponentExactClass(classID)));
}

// Script code calling through a null game object.
GameObject& OwnerScriptObject(const Component& component)
{
    Ref<GameObject> owner = component.get_gameObject();
    if (!owner)
        RaiseNullReferenceException(nullptr);
    return *owner;
}

} // namespace

Ref<GameObject> Component::get_gameObject() const
{
    return AsRef<GameObject>(GetOrCreateScriptingWrapper(OwnerOrNull(*this)));
}

Ref<Component> Component::get_rigidbody() const
{
    return FirstDerivedFrom(*this, ClassID(Rigidbody));
}

Ref<Component> Component::get_camera() const
{
    return FirstOfExactClass(*this, ClassID(Camera));
}

Ref<Component> Component::get_animation() const
{
    return FirstOfExactClass(*this, ClassID(Animation));
}

Ref<Component> Component::get_renderer() const
{
    return FirstDerivedFrom(*this, ClassID(Renderer));
}

Ref<Component> Component::get_guiText() const
{
    return FirstDerivedFrom(*this, ClassID(GUIText));
}

Ref<Component> Component::get_collider() const
{
    return FirstDerivedFrom(*this, ClassID(Collider));
}

Ref<Component> Component::GetComponent(Ref<ScriptRuntime::String> type) const
{
    return OwnerScriptObject(*this).GetComponent(type);
}

Ref<Component> Component::GetComponentInChildren(Ref<ScriptRuntime::TypeObject> type) const
{
    return OwnerScriptObject(*this).GetComponentInChildren(type);
}

void Component::GetComponents(Ref<ScriptRuntime::TypeObject> type,
                              Ref<ScriptRuntime::List<Ref<Component>>> results) const
{
    GetComponentsForListInternal(type, ScriptTypeOf<Component>(), false, true, results);
}

void Component::GetComponentsForListInternal(Ref<ScriptRuntime::TypeObject> searchType,
                                             Ref<ScriptRuntime::TypeObject> listElementType, bool recursive,
                                             bool includeInactive, Ref<ScriptRuntime::Object> resultList) const
{
    GetComponentsIntoList(OwnerOf(*this), searchType.Get(), listElementType.Get(), recursive, includeInactive, false,
                          resultList.Get());
}

void Component::GetComponentsInChildrenOfOwner(Ref<ScriptRuntime::TypeObject> type, bool includeInactive,
                                               Ref<ScriptRuntime::Object> results) const
{
    OwnerScriptObject(*this).GetComponentsForListInternal(type, type, true, includeInactive, false, results);
}

Ref<Component> Component::GetComponent(Ref<ScriptRuntime::TypeObject> type) const
{
    return AsRef<Component>(ScriptingGetComponentOfType(OwnerOf(*this), type.Get()));
}

::GameObject& Component::MessageTarget() const
{
    return OwnerOf(*this);
}

} // namespace OrvexEngine
