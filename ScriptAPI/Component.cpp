/*
 * Lets scripts reach a component's owner, its sibling components and its message calls. Most
 * script-side methods call through a typed slot into a native Component_ function, which finds the
 * native owner, runs the query or message there and wraps any object it returns. The name lookup
 * and the searches in children instead go through the owner's script object. The two routes report
 * a missing owner differently: native functions that need an owner raise an engine exception, the
 * script route a null reference exception.
 */
#include "ScriptAPI/Component.h"

#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Transform.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"

using ScriptRuntime::Ref;

ORVEX_SCRIPT_CLASS(OrvexEngine::Component, "OrvexEngine.dll", "OrvexEngine", "Component")
{
    using OrvexEngine::Component;
    c.Method<&Component::get_gameObject>("get_gameObject");
    c.Method<&Component::get_transform>("get_transform");
    c.Method<&Component::InternalGetTransform>("InternalGetTransform");
    c.Method<&Component::InternalGetGameObject>("InternalGetGameObject");
    // GetComponent is registered under one name for a type and, further down, for a string; the
    // casts select the overload.
    c.Method<static_cast<ScriptRuntime::Ref<Component> (Component::*)(Ref<ScriptRuntime::TypeObject>) const>(
        &Component::GetComponent)>("GetComponent");
    using ScriptRuntime::String;
    using ScriptRuntime::TypeObject;
    c.Method<&Component::get_rigidbody>("get_rigidbody");
    c.Method<&Component::get_camera>("get_camera");
    c.Method<&Component::get_animation>("get_animation");
    c.Method<&Component::get_renderer>("get_renderer");
    c.Method<&Component::get_guiText>("get_guiText");
    c.Method<&Component::get_collider>("get_collider");
    c.Method<static_cast<Ref<Component> (Component::*)(Ref<String>) const>(&Component::GetComponent)>("GetComponent");
    c.Method<static_cast<Ref<Component> (Component::*)(Ref<TypeObject>) const>(&Component::GetComponentInChildren)>(
        "GetComponentInChildren");
    c.Method<static_cast<void (Component::*)(Ref<TypeObject>, Ref<ScriptRuntime::List<Ref<Component>>>) const>(
        &Component::GetComponents)>("GetComponents");
    // Private to scripts, yet registered under its own name; GetComponents and the C++ templates
    // go through this method.
    c.Method<&Component::GetComponentsForListInternal>("GetComponentsForListInternal",
                                                       ScriptRuntime::MethodAttr::Private);
    Component::RegisterMessageMethods(c);
}

namespace OrvexEngine
{
namespace
{
::GameObject& OwnerOf(const Component& component)
{
    // A wrapper without a native component already throws here, before the owner is looked at. The
    // const_cast is needed because the helper takes a non-const pointer.
    auto& native = *static_cast<::Component*>(GetNativeComponentOrThrow(const_cast<Component*>(&component)));
    ::GameObject* go = native.GetGameObjectPtr();
    // The raise must not return, since the pointer is dereferenced right after it.
    if (go == nullptr)
        RaiseOrvexException("The component is not attached to any game object!");
    return *go;
}

// Turns an untyped script object into a typed reference; used on the wrappers that the queries
// below produce.
template <class T>
Ref<T> ComponentAsRef(ScriptingObjectPtr object)
{
    return ScriptRuntime::As<T>(Ref<ScriptRuntime::Object>(object));
}

// The receiver's owner, or null (a component without game object).
::GameObject* OwnerOrNull(const Component& component)
{
    // Tolerates a missing owner, but a missing native component still throws, as in OwnerOf.
    return static_cast<::Component*>(GetNativeComponentOrThrow(const_cast<Component*>(&component)))->GetGameObjectPtr();
}

// Matches the class or a subclass, which suits base kinds: a query for Collider also finds the
// specific collider types derived from it. Throws when the component has no owner.
Ref<Component> FirstDerivedFrom(const Component& component, int classID)
{
    return ComponentAsRef<Component>(
        GetOrCreateScriptingWrapper(OwnerOf(component).QueryComponentDerivedFrom(classID)));
}

// Matches the given class alone; a component of a derived class is passed over. Camera and
// Animation are looked up this way.
Ref<Component> FirstOfExactClass(const Component& component, int classID)
{
    return ComponentAsRef<Component>(GetOrCreateScriptingWrapper(OwnerOf(component).QueryComponentExactClass(classID)));
}

// Script code calling through a null game object.
GameObject& OwnerScriptObject(const Component& component)
{
    // Goes through get_gameObject, which gives null for a component without owner, so the failure
    // becomes a null reference exception and not the message of OwnerOf.
    Ref<GameObject> owner = component.get_gameObject();
    if (!owner)
        RaiseNullReferenceException(nullptr);
    return *owner;
}

} // namespace

// ---- Native side ----------------------------------------------------------------------

namespace
{
namespace SR = ScriptRuntime;

// The one native function here that accepts a component without owner: it uses OwnerOrNull where
// the others use OwnerOf.
Ref<GameObject> Component_InternalGetGameObject(const Component* self)
{
    return ComponentAsRef<GameObject>(GetOrCreateScriptingWrapper(OwnerOrNull(*self)));
}
Ref<Component> Component_get_rigidbody(const Component* self)
{
    return FirstDerivedFrom(*self, ClassID(Rigidbody));
}
// Exact match, unlike the rigidbody, renderer, guiText and collider getters, which accept derived
// classes.
Ref<Component> Component_get_camera(const Component* self)
{
    return FirstOfExactClass(*self, ClassID(Camera));
}
Ref<Component> Component_get_animation(const Component* self)
{
    return FirstOfExactClass(*self, ClassID(Animation));
}
Ref<Component> Component_get_renderer(const Component* self)
{
    return FirstDerivedFrom(*self, ClassID(Renderer));
}
Ref<Component> Component_get_guiText(const Component* self)
{
    return FirstDerivedFrom(*self, ClassID(GUIText));
}
Ref<Component> Component_get_collider(const Component* self)
{
    return FirstDerivedFrom(*self, ClassID(Collider));
}
// Takes the type as a raw pointer and searches the native owner, so no script-side GameObject is
// needed for this lookup.
Ref<Component> Component_GetComponent(const Component* self, SR::TypeObject* type)
{
    return ComponentAsRef<Component>(ScriptingGetComponentOfType(OwnerOf(*self), type));
}
// Flags arrive as int32_t, where any nonzero value counts as true. Results go into resultList;
// nothing is returned.
void Component_GetComponentsForListInternal(const Component* self, SR::TypeObject* searchType,
                                            SR::TypeObject* listElementType, int32_t recursive, int32_t includeInactive,
                                            SR::Object* resultList)
{
    GetComponentsIntoList(OwnerOf(*self), searchType, listElementType, recursive != 0, includeInactive != 0, false,
                          resultList);
}
void Component_SendMessage(const Component* self, SR::String* methodName, SR::Object* value, int32_t)
{
    ::GameObject& owner = OwnerOf(*self);
    // The owner is resolved first, so a component without one raises before any message goes out.
    // The raw pointers are put back into Refs for the sender.
    SendMessageTo(owner, Ref<SR::String>(methodName), Ref<SR::Object>(value));
}
// Same steps as Component_SendMessage, but starts an upward send at the owner.
void Component_SendMessageUpwards(const Component* self, SR::String* methodName, SR::Object* value, int32_t)
{
    ::GameObject& owner = OwnerOf(*self);
    SendMessageUpwardsFrom(owner, Ref<SR::String>(methodName), Ref<SR::Object>(value));
}

// Builds both the registered name and the function name from one token: get_camera gives
// "OrvexEngine.Component::get_camera" and Component_get_camera. Renaming a native function
// therefore changes its registered name too.
#define COMPONENT_CALL(name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Component::" #name, Component_##name)
COMPONENT_CALL(InternalGetGameObject);
COMPONENT_CALL(get_rigidbody);
COMPONENT_CALL(get_camera);
COMPONENT_CALL(get_animation);
COMPONENT_CALL(get_renderer);
COMPONENT_CALL(get_guiText);
COMPONENT_CALL(get_collider);
COMPONENT_CALL(GetComponent);
COMPONENT_CALL(GetComponentsForListInternal);
COMPONENT_CALL(SendMessage);
COMPONENT_CALL(SendMessageUpwards);
#undef COMPONENT_CALL

// The slot takes its function type from the native function, so a changed parameter list breaks
// the callers at compile time. The text is a plain string that the compiler cannot check; it
// carries the parameter list, which the registered names above leave out.
#define COMPONENT_SLOT(var, native, text)                                                                              \
    InternalCallSlot<decltype(&Component_##native)> var("OrvexEngine.Component::" text)
COMPONENT_SLOT(gInternalGetGameObject, InternalGetGameObject, "InternalGetGameObject()");
COMPONENT_SLOT(gGetRigidbody, get_rigidbody, "get_rigidbody()");
COMPONENT_SLOT(gGetCamera, get_camera, "get_camera()");
COMPONENT_SLOT(gGetAnimation, get_animation, "get_animation()");
COMPONENT_SLOT(gComponentGetRenderer, get_renderer, "get_renderer()");
COMPONENT_SLOT(gGetGuiText, get_guiText, "get_guiText()");
COMPONENT_SLOT(gGetCollider, get_collider, "get_collider()");
COMPONENT_SLOT(gComponentGetComponent, GetComponent, "GetComponent(System.Type)");
// The text names script types, so it says System.Boolean where the native function takes int32_t.
// Keep the order of the five parameters equal on both sides; self is not listed.
COMPONENT_SLOT(gComponentGetComponentsForListInternal, GetComponentsForListInternal,
               "GetComponentsForListInternal(System.Type,System.Type,System.Boolean,System.Boolean,System.Object)");
// The enum is named in the text but travels as a plain int32_t.
COMPONENT_SLOT(gComponentSendMessage, SendMessage,
               "SendMessage(System.String,System.Object,OrvexEngine.SendMessageOptions)");
COMPONENT_SLOT(gComponentSendMessageUpwards, SendMessageUpwards,
               "SendMessageUpwards(System.String,System.Object,OrvexEngine.SendMessageOptions)");
#undef COMPONENT_SLOT
} // namespace

// ---- Script side ----------------------------------------------------------------------

Ref<GameObject> Component::InternalGetGameObject() const
{
    // Get yields the native function pointer, which is then called with this as self. The getters
    // below follow the same pattern.
    return gInternalGetGameObject.Get()(this);
}

Ref<GameObject> Component::get_gameObject() const
{
    // Adds no owner check, so callers such as OwnerScriptObject must handle null.
    return InternalGetGameObject();
}

Ref<Component> Component::get_rigidbody() const
{
    return gGetRigidbody.Get()(this);
}

Ref<Component> Component::get_camera() const
{
    return gGetCamera.Get()(this);
}

Ref<Component> Component::get_animation() const
{
    return gGetAnimation.Get()(this);
}

Ref<Component> Component::get_renderer() const
{
    return gComponentGetRenderer.Get()(this);
}

Ref<Component> Component::get_guiText() const
{
    return gGetGuiText.Get()(this);
}

Ref<Component> Component::get_collider() const
{
    return gGetCollider.Get()(this);
}

Ref<Component> Component::GetComponent(Ref<ScriptRuntime::String> type) const
{
    // Lookup by name is left to the owner's script object, while the overload taking a type calls
    // the native function directly.
    return OwnerScriptObject(*this).GetComponent(type);
}

Ref<Component> Component::GetComponentInChildren(Ref<ScriptRuntime::TypeObject> type) const
{
    return OwnerScriptObject(*this).GetComponentInChildren(type);
}

void Component::GetComponents(Ref<ScriptRuntime::TypeObject> type,
                              Ref<ScriptRuntime::List<Ref<Component>>> results) const
{
    // The element type is Component whatever type is searched for, because the list holds
    // Component references. Passing type here would describe a different list. The search stays on
    // the owner (recursive is false) and includes inactive components.
    GetComponentsForListInternal(type, ScriptTypeOf<Component>(), false, true, results);
}

void Component::GetComponentsForListInternal(Ref<ScriptRuntime::TypeObject> searchType,
                                             Ref<ScriptRuntime::TypeObject> listElementType, bool recursive,
                                             bool includeInactive, Ref<ScriptRuntime::Object> resultList) const
{
    // The bools widen to 0 or 1 for the int32_t parameters. The Ref parameters stay in scope until
    // the call returns, so the raw pointers taken from them are covered for its duration.
    gComponentGetComponentsForListInternal.Get()(this, searchType.Get(), listElementType.Get(), recursive,
                                                 includeInactive, resultList.Get());
}

void Component::GetComponentsInChildrenOfOwner(Ref<ScriptRuntime::TypeObject> type, bool includeInactive,
                                               Ref<ScriptRuntime::Object> results) const
{
    // Here type serves as both search and element type, so results must be a list of exactly that
    // type, as the templates in the class ensure by using T for both. Recursion is on, and a
    // missing owner gives a null reference exception.
    OwnerScriptObject(*this).GetComponentsForListInternal(type, type, true, includeInactive, false, results);
}

Ref<Component> Component::GetComponent(Ref<ScriptRuntime::TypeObject> type) const
{
    // A component without owner raises the engine exception of OwnerOf; the string overload gives
    // a null reference exception in the same case.
    return gComponentGetComponent.Get()(this, type.Get());
}

void Component::CallSendMessage(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                                int32_t options) const
{
    // Passes options on unchanged as an integer; the receiver is found on the native side, from
    // this.
    gComponentSendMessage.Get()(this, methodName.Get(), value.Get(), options);
}

void Component::CallSendMessageUpwards(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                                       int32_t options) const
{
    gComponentSendMessageUpwards.Get()(this, methodName.Get(), value.Get(), options);
}

::GameObject& Component::MessageTarget() const
{
    // Hands out the native object, not its script wrapper, and raises when there is no owner, so
    // the reference is never null.
    return OwnerOf(*this);
}

} // namespace OrvexEngine
