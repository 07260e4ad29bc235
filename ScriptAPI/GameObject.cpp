/*
 * Registers the script class GameObject and carries its calls to the native ::GameObject. The
 * usual path has two steps: a script-side method unwraps its Refs and calls through an
 * InternalCallSlot, then the matching GameObject_ function finds the native object, does the work
 * and wraps the result for scripts again. The registered call names and the slot texts tie the two
 * halves together. GetComponentInChildren, the messages with kept names and the free message
 * functions start from the native object without a slot of their own. Instance calls that reach
 * the native object need a script object already bound to one, which is the first thing Construct
 * sees to.
 */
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
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"

using ScriptRuntime::Ref;

// The strings are the names under which the runtime knows the methods, so changing one changes
// what script code can look up even though the C++ still compiles. Entries marked Private are
// inner calls that public methods go through, such as Internal_AddComponentWithType behind
// AddComponent.
ORVEX_SCRIPT_CLASS(OrvexEngine::GameObject, "OrvexEngine.dll", "OrvexEngine", "GameObject")
{
    using OrvexEngine::GameObject;
    c.Attributes(ScriptRuntime::ClassAttr::Sealed);
    c.Method<&GameObject::get_activeSelf>("get_activeSelf");
    c.Method<&GameObject::get_activeInHierarchy>("get_activeInHierarchy");
    c.Method<&GameObject::SetActive>("SetActive");
    c.Method<&GameObject::get_transform>("get_transform");
    // GetComponent is overloaded by type and by name, and has a template form as well. The cast
    // picks one overload by its exact signature, const included; without it the template argument
    // would be ambiguous. The same holds for the other casts in this list.
    c.Method<static_cast<ScriptRuntime::Ref<OrvexEngine::Component> (GameObject::*)(Ref<ScriptRuntime::TypeObject>)
                             const>(&GameObject::GetComponent)>("GetComponent");
    using OrvexEngine::Component;
    using ScriptRuntime::String;
    using ScriptRuntime::TypeObject;
    c.Method<static_cast<void (GameObject::*)(Ref<String>)>(&GameObject::Construct)>(".ctor");
    // Both constructors share the name ".ctor" and differ only in their parameters, so the
    // signature has to tell them apart.
    c.Method<static_cast<void (GameObject::*)(Ref<String>, ScriptRuntime::ArrayRef<Ref<TypeObject>>)>(
        &GameObject::Construct)>(".ctor");
    c.Method<&GameObject::Internal_CreateGameObject>("Internal_CreateGameObject", ScriptRuntime::MethodAttr::Private);
    c.Method<&GameObject::get_gameObject>("get_gameObject");
    c.Method<&GameObject::get_renderer>("get_renderer");
    c.Method<static_cast<Ref<Component> (GameObject::*)(Ref<TypeObject>)>(&GameObject::AddComponent)>("AddComponent");
    c.Method<static_cast<Ref<Component> (GameObject::*)(Ref<String>)>(&GameObject::AddComponent)>("AddComponent");
    c.Method<&GameObject::Internal_AddComponentWithType>("Internal_AddComponentWithType",
                                                         ScriptRuntime::MethodAttr::Private);
    c.Method<static_cast<Ref<Component> (GameObject::*)(Ref<String>) const>(&GameObject::GetComponent)>("GetComponent");
    c.Method<&GameObject::GetComponentByName>("GetComponentByName", ScriptRuntime::MethodAttr::Private);
    c.Method<static_cast<Ref<Component> (GameObject::*)(Ref<TypeObject>) const>(&GameObject::GetComponentInChildren)>(
        "GetComponentInChildren");
    c.Method<&GameObject::GetComponentsInternal>("GetComponentsInternal", ScriptRuntime::MethodAttr::Private);
    c.Method<&GameObject::GetComponentsForListInternal>("GetComponentsForListInternal",
                                                        ScriptRuntime::MethodAttr::Private);
    c.Method<&GameObject::get_layer>("get_layer");
    c.Method<&GameObject::set_layer>("set_layer");
    c.Method<&GameObject::get_active>("get_active");
    c.Method<&GameObject::set_active>("set_active");
    c.Method<&GameObject::SetActiveRecursively>("SetActiveRecursively");
    c.Method<&GameObject::set_isStatic>("set_isStatic");
    c.Method<&GameObject::FindGameObjectsWithTag>("FindGameObjectsWithTag");
    c.Method<&GameObject::Find>("Find");
    // The message methods have no entries of their own in the list above; this call adds them to
    // the same class description.
    GameObject::RegisterMessageMethods(c);
}

namespace OrvexEngine
{
namespace
{
::GameObject& GameObjectNativeOf(const GameObject& go)
{
    // The lookup takes a non-const pointer, hence the const_cast; the script object itself is only
    // read to find its native partner. The result can be dereferenced at once because a failed
    // lookup throws.
    return *static_cast<::GameObject*>(GetNativeGameObjectOrThrow(const_cast<GameObject*>(&go)));
}

// Native helpers hand back untyped script objects. This puts them in a Ref first and then views
// them as the wrapper type the caller declares.
template <class T>
Ref<T> GameObjectAsRef(ScriptingObjectPtr object)
{
    return ScriptRuntime::As<T>(Ref<ScriptRuntime::Object>(object));
}

// Turns a script method name into UTF-8 for the native calls that take a std::string. The null
// check comes first, so a null name raises before any conversion or sending starts.
std::string MethodName(const Ref<ScriptRuntime::String>& methodName)
{
    return ScriptRuntime::ToUtf8(ScriptingCheckNotNull(methodName.Get()));
}
} // namespace

void GameObject::Construct(Ref<ScriptRuntime::String> name)
{
    // The object under construction is passed in as the one to bind, so the script object and the
    // new native object become partners here. Until this returns, calls that need the native
    // object fail.
    Internal_CreateGameObject(Ref<GameObject>(this), name);
}

void GameObject::Construct(Ref<ScriptRuntime::String> name,
                           ScriptRuntime::ArrayRef<Ref<ScriptRuntime::TypeObject>> components)
{
    // Creation has to come before the loop, since adding a component looks up the native object
    // that this call binds.
    Internal_CreateGameObject(Ref<GameObject>(this), name);
    // As script code would: a null array fails after the game object exists.
    const size_t count = ScriptingCheckNotNull(components.Get())->GetLength();
    // Components are added in array order, so a later one can find the earlier ones already
    // present. The returned component is not looked at: if the second of three types is refused
    // with null, the third is still tried. An exception, in contrast, ends the loop and leaves the
    // components added so far in place.
    for (size_t i = 0; i < count; i++)
        Internal_AddComponentWithType(components[i]);
}

Ref<GameObject> GameObject::New(Ref<ScriptRuntime::String> name)
{
    // The script object is allocated unbound and becomes usable only through Construct, which does
    // the work of the script constructor. The two steps must stay in this order.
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

// ---- Native side ----------------------------------------------------------------------

namespace
{
namespace SR = ScriptRuntime;

::GameObject& Self(const GameObject* self)
{
    // Does the same as GameObjectNativeOf but takes the raw pointer that the internal calls
    // receive.
    return *static_cast<::GameObject*>(GetNativeGameObjectOrThrow(const_cast<GameObject*>(self)));
}

void GameObject_Internal_CreateGameObject(GameObject* mono, SR::String* name)
{
    ScriptingCheckNotNull(mono);
    // Kept in a local so that the pointer from c_str() stays valid during the creation call. A
    // null name is passed on as a null pointer and gets the default name, while an empty string is
    // passed on as an empty name.
    const std::string utf8 = ScriptStringArg(name).ToUTF8();
    ::GameObject* go = ScriptCreateGameObject(name != nullptr ? utf8.c_str() : nullptr);
    // Binds the script object the caller already holds. GetOrCreateScriptingWrapper, used
    // elsewhere for results, would not do here, because the wrapper must be exactly this object.
    CreateScriptingWrapperLocked(mono, go);
}
Ref<Component> GameObject_get_renderer(const GameObject* self)
{
    // The query is by base class, so a component of a class derived from Renderer matches too.
    return GameObjectAsRef<Component>(
        GetOrCreateScriptingWrapper(Self(self).QueryComponentDerivedFrom(ClassID(Renderer))));
}
Ref<Component> GameObject_AddComponent(GameObject* self, SR::String* className)
{
    ::GameObject& go = Self(self);
    ::Component* added = ScriptAddComponentByName(&go, ScriptStringArg(className).ToUTF8().c_str());
    return GameObjectAsRef<Component>(GetOrCreateScriptingWrapper(added));
}
Ref<Component> GameObject_Internal_AddComponentWithType(GameObject* self, SR::TypeObject* componentType)
{
    ::GameObject& go = Self(self);
    // The runtime's type object is first resolved to the scripting class, which is what the
    // component rules work with.
    ScriptingClassPtr klass = ScriptingClassFromSystemType(componentType);
    return GameObjectAsRef<Component>(
        GetOrCreateScriptingWrapper(ScriptAddComponentWithType(PPtr<::GameObject>(&go), klass)));
}
Ref<Component> GameObject_GetComponentByName(const GameObject* self, SR::String* type)
{
    // This query already gives a script object, so there is no GetOrCreateScriptingWrapper step as
    // in AddComponent. The type query in GameObject_GetComponent works the same way.
    return GameObjectAsRef<Component>(::GetComponentByName(Self(self), ScriptStringArg(type).ToUTF8()));
}
Ref<Component> GameObject_GetComponent(const GameObject* self, SR::TypeObject* type)
{
    return GameObjectAsRef<Component>(ScriptingGetComponentOfType(Self(self), type));
}
// The flags arrive as 32-bit integers and any nonzero value counts as true. Their order matters,
// as they all have the same type: GetComponents<T>() passes true, false, true, false, which asks
// for a typed array from this object alone, inactive included.
Ref<SR::Array> GameObject_GetComponentsInternal(const GameObject* self, SR::TypeObject* type,
                                                int32_t isGenericTypeArray, int32_t recursive, int32_t includeInactive,
                                                int32_t reverse)
{
    // Recursive walks go down the children, or, reversed, up the parents.
    return Ref<SR::Array>(GetComponentsOfType(Self(self), type, isGenericTypeArray != 0, recursive != 0,
                                              includeInactive != 0, reverse != 0));
}
// Fills the list the caller supplies and returns nothing. There is no array flag here, so the
// switches are recursive, includeInactive and reverse: GetComponentsInParent passes true for the
// first and last, GetComponentsInChildren passes true and false.
void GameObject_GetComponentsForListInternal(const GameObject* self, SR::TypeObject* searchType,
                                             SR::TypeObject* listElementType, int32_t recursive,
                                             int32_t includeInactive, int32_t reverse, SR::Object* resultList)
{
    GetComponentsIntoList(Self(self), searchType, listElementType, recursive != 0, includeInactive != 0, reverse != 0,
                          resultList);
}
int32_t GameObject_get_layer(const GameObject* self)
{
    return int32_t(Self(self).GetLayer());
}
void GameObject_set_layer(GameObject* self, int32_t layer)
{
    Self(self).SetLayer(layer);
}
// Reads the state in the hierarchy, the same as get_activeInHierarchy, not the object's own flag.
// After set_active(true) under an inactive parent it therefore still gives false.
int32_t GameObject_get_active(const GameObject* self)
{
    return Self(self).IsActive() ? 1 : 0;
}
void GameObject_set_active(GameObject* self, int32_t value)
{
    Self(self).SetActive(value != 0);
}
void GameObject_SetActiveRecursively(GameObject* self, int32_t state)
{
    Self(self).SetActiveRecursively(state != 0);
}
void GameObject_set_isStatic(GameObject* self, int32_t value)
{
    Self(self).SetIsStatic(value != 0);
}
Ref<SR::Array> GameObject_FindGameObjectsWithTag(SR::String* tag)
{
    // Kept as a local because both the tag lookup and the error text below need it.
    const std::string name = ScriptStringArg(tag).ToUTF8();
    // The lookup answers -1 for a name that is no tag. That is an error for the caller, unlike a
    // known tag that no object carries, which gives an empty array.
    const int tagNumber = TagManager::TagFromName(name);
    if (tagNumber == -1)
        RaiseOrvexException("Tag: %s is not defined!", name.c_str());
    std::vector<::GameObject*> found;
    ::FindGameObjectsWithTag(tagNumber, found);
    // Sized up front from the native matches, so each index in the result is the same index in
    // found. With no matches the result is an array of length 0, not null.
    auto result = SR::ArrayRef<Ref<GameObject>>::New(found.size());
    for (size_t i = 0; i < found.size(); i++)
        result[i] = GameObjectAsRef<GameObject>(GetOrCreateScriptingWrapper(found[i]));
    return Ref<SR::Array>(result.Get());
}
Ref<GameObject> GameObject_Find(SR::String* name)
{
    ::Transform* transform = FindTransformByRootPath(ScriptStringArg(name).ToUTF8());
    // The path search works on transforms, as they hold the parent and child links, so a hit has
    // to be turned into its game object before it is wrapped. A path without a match gives null
    // and raises nothing.
    return transform != nullptr
               ? GameObjectAsRef<GameObject>(GetOrCreateScriptingWrapper(transform->GetGameObjectPtr()))
               : nullptr;
}
// The object's own flag, whatever its parents say. For a child switched on under a parent switched
// off, this gives 1 while get_activeInHierarchy gives 0.
int32_t GameObject_get_activeSelf(const GameObject* self)
{
    return Self(self).IsSelfActive() ? 1 : 0;
}
int32_t GameObject_get_activeInHierarchy(const GameObject* self)
{
    return Self(self).IsActive() ? 1 : 0;
}
void GameObject_SetActive(GameObject* self, int32_t value)
{
    Self(self).SetActive(value != 0);
}
// Only the name is checked for null; the value is handed on as it came, so a message without an
// argument may pass null.
void GameObject_SendMessage(const GameObject* self, SR::String* methodName, SR::Object* value, int32_t)
{
    SendMessageToGameObject(Self(self), ScriptingCheckNotNull(methodName), value);
}
void GameObject_SendMessageUpwards(const GameObject* self, SR::String* methodName, SR::Object* value, int32_t)
{
    ::SendMessageUpwards(Self(self), ScriptingCheckNotNull(methodName), value);
}

// Registers each GameObject_ function under the class name and its own suffix:
// GAMEOBJECT_CALL(Find) ties GameObject_Find to "OrvexEngine.GameObject::Find". Renaming a native
// function therefore also changes the name it is registered under.
#define GAMEOBJECT_CALL(name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.GameObject::" #name, GameObject_##name)
GAMEOBJECT_CALL(Internal_CreateGameObject);
GAMEOBJECT_CALL(get_renderer);
GAMEOBJECT_CALL(AddComponent);
GAMEOBJECT_CALL(Internal_AddComponentWithType);
GAMEOBJECT_CALL(GetComponentByName);
GAMEOBJECT_CALL(GetComponent);
GAMEOBJECT_CALL(GetComponentsInternal);
GAMEOBJECT_CALL(GetComponentsForListInternal);
GAMEOBJECT_CALL(get_layer);
GAMEOBJECT_CALL(set_layer);
GAMEOBJECT_CALL(get_active);
GAMEOBJECT_CALL(set_active);
GAMEOBJECT_CALL(SetActiveRecursively);
GAMEOBJECT_CALL(set_isStatic);
GAMEOBJECT_CALL(FindGameObjectsWithTag);
GAMEOBJECT_CALL(Find);
GAMEOBJECT_CALL(get_activeSelf);
GAMEOBJECT_CALL(get_activeInHierarchy);
GAMEOBJECT_CALL(SetActive);
GAMEOBJECT_CALL(SendMessage);
GAMEOBJECT_CALL(SendMessageUpwards);
#undef GAMEOBJECT_CALL

// Declares the slot a script-side method calls through. The pointer type is taken from the native
// function, so a changed parameter shows up when the callers compile, but the text is plain data
// and must be edited by hand. It names the script types, not the C++ ones: Find is
// "Find(System.String)", and an int32_t flag appears as System.Boolean.
#define GAMEOBJECT_SLOT(var, native, text)                                                                             \
    InternalCallSlot<decltype(&GameObject_##native)> var("OrvexEngine.GameObject::" text)
GAMEOBJECT_SLOT(gCreateGameObject, Internal_CreateGameObject,
                "Internal_CreateGameObject(OrvexEngine.GameObject,System.String)");
GAMEOBJECT_SLOT(gGameObjectGetRenderer, get_renderer, "get_renderer()");
GAMEOBJECT_SLOT(gAddComponent, AddComponent, "AddComponent(System.String)");
GAMEOBJECT_SLOT(gAddComponentWithType, Internal_AddComponentWithType, "Internal_AddComponentWithType(System.Type)");
GAMEOBJECT_SLOT(gGetComponentByName, GetComponentByName, "GetComponentByName(System.String)");
GAMEOBJECT_SLOT(gGameObjectGetComponent, GetComponent, "GetComponent(System.Type)");
GAMEOBJECT_SLOT(gGetComponentsInternal, GetComponentsInternal,
                "GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,System.Boolean)");
GAMEOBJECT_SLOT(gGameObjectGetComponentsForListInternal, GetComponentsForListInternal,
                "GetComponentsForListInternal(System.Type,System.Type,System.Boolean,System.Boolean,System.Boolean,"
                "System.Object)");
GAMEOBJECT_SLOT(gGetLayer, get_layer, "get_layer()");
GAMEOBJECT_SLOT(gSetLayer, set_layer, "set_layer(System.Int32)");
GAMEOBJECT_SLOT(gGameObjectGetActive, get_active, "get_active()");
GAMEOBJECT_SLOT(gSetActiveProperty, set_active, "set_active(System.Boolean)");
GAMEOBJECT_SLOT(gSetActiveRecursively, SetActiveRecursively, "SetActiveRecursively(System.Boolean)");
GAMEOBJECT_SLOT(gSetIsStatic, set_isStatic, "set_isStatic(System.Boolean)");
GAMEOBJECT_SLOT(gFindGameObjectsWithTag, FindGameObjectsWithTag, "FindGameObjectsWithTag(System.String)");
GAMEOBJECT_SLOT(gGameObjectFind, Find, "Find(System.String)");
GAMEOBJECT_SLOT(gGetActiveSelf, get_activeSelf, "get_activeSelf()");
GAMEOBJECT_SLOT(gGetActiveInHierarchy, get_activeInHierarchy, "get_activeInHierarchy()");
GAMEOBJECT_SLOT(gGameObjectSetActive, SetActive, "SetActive(System.Boolean)");
GAMEOBJECT_SLOT(gGameObjectSendMessage, SendMessage,
                "SendMessage(System.String,System.Object,OrvexEngine.SendMessageOptions)");
GAMEOBJECT_SLOT(gGameObjectSendMessageUpwards, SendMessageUpwards,
                "SendMessageUpwards(System.String,System.Object,OrvexEngine.SendMessageOptions)");
#undef GAMEOBJECT_SLOT
} // namespace

// ---- Script side ----------------------------------------------------------------------

void GameObject::Internal_CreateGameObject(Ref<GameObject> mono, Ref<ScriptRuntime::String> name)
{
    // The natives take raw pointers. The Ref parameters live until this method returns, so they
    // outlast the call.
    gCreateGameObject.Get()(mono.Get(), name.Get());
}

Ref<Component> GameObject::get_renderer() const
{
    return gGameObjectGetRenderer.Get()(this);
}

Ref<Component> GameObject::AddComponent(Ref<ScriptRuntime::TypeObject> componentType)
{
    // The overload by type has no native call of its own and shares this one with the array
    // constructor, so both follow the same rules. The overload by class name goes through a
    // separate slot.
    return Internal_AddComponentWithType(componentType);
}

Ref<Component> GameObject::AddComponent(Ref<ScriptRuntime::String> className)
{
    return gAddComponent.Get()(this, className.Get());
}

Ref<Component> GameObject::Internal_AddComponentWithType(Ref<ScriptRuntime::TypeObject> componentType)
{
    return gAddComponentWithType.Get()(this, componentType.Get());
}

Ref<Component> GameObject::GetComponentByName(Ref<ScriptRuntime::String> type) const
{
    return gGetComponentByName.Get()(this, type.Get());
}

Ref<Component> GameObject::GetComponentInChildren(Ref<ScriptRuntime::TypeObject> type) const
{
    ::GameObject& go = GameObjectNativeOf(*this);
    // IsActive is the state in the hierarchy. An inactive object is passed over with its own
    // components, but the walk still goes on to its children, and each of those makes the same
    // test for itself.
    if (go.IsActive())
    {
        Ref<Component> own = GetComponent(type);
        // Compared with the engine's own inequality operator, as script code would compare, and
        // not by testing the bare reference.
        if (op_Inequality(own, nullptr))
            return own;
    }
    ::Transform* transform = go.GetTransformPtr();
    // Without a transform there are no children to visit, so the search ends with the object's own
    // components.
    if (transform == nullptr)
        return nullptr;
    // Each child's whole subtree is searched before the next sibling. With children B and C, a
    // match on a grandchild below B wins over one on C itself.
    for (int i = 0; i < transform->GetChildrenCount(); i++)
    {
        ::Transform* child = transform->GetChild(i);
        // The recursion runs on script objects, so each child that is visited gets a wrapper if it
        // has none yet, even when nothing is found on it.
        Ref<GameObject> childGO =
            child != nullptr ? GameObjectAsRef<GameObject>(GetOrCreateScriptingWrapper(child->GetGameObjectPtr()))
                             : nullptr;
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
    // The bool arguments turn into 0 or 1 for the native's integer flags.
    return gGetComponentsInternal.Get()(this, type.Get(), isGenericTypeArray, recursive, includeInactive, reverse);
}

void GameObject::GetComponentsForListInternal(Ref<ScriptRuntime::TypeObject> searchType,
                                              Ref<ScriptRuntime::TypeObject> listElementType, bool recursive,
                                              bool includeInactive, bool reverse,
                                              Ref<ScriptRuntime::Object> resultList) const
{
    gGameObjectGetComponentsForListInternal.Get()(this, searchType.Get(), listElementType.Get(), recursive,
                                                  includeInactive, reverse, resultList.Get());
}

int32_t GameObject::get_layer() const
{
    return gGetLayer.Get()(this);
}

void GameObject::set_layer(int32_t layer)
{
    gSetLayer.Get()(this, layer);
}

bool GameObject::get_active() const
{
    return gGameObjectGetActive.Get()(this) != 0;
}

void GameObject::set_active(bool value)
{
    gSetActiveProperty.Get()(this, value);
}

void GameObject::SetActiveRecursively(bool state)
{
    gSetActiveRecursively.Get()(this, state);
}

void GameObject::set_isStatic(bool value)
{
    gSetIsStatic.Get()(this, value);
}

ScriptRuntime::ArrayRef<Ref<GameObject>> GameObject::FindGameObjectsWithTag(Ref<ScriptRuntime::String> tag)
{
    // The native call returns a plain Array; this gives it back its element type, which matches
    // because the native side created it as an array of GameObject references.
    return ScriptRuntime::ArrayRef<Ref<GameObject>>(gFindGameObjectsWithTag.Get()(tag.Get()));
}

Ref<GameObject> GameObject::Find(Ref<ScriptRuntime::String> name)
{
    return gGameObjectFind.Get()(name.Get());
}

bool GameObject::get_activeSelf() const
{
    return gGetActiveSelf.Get()(this) != 0;
}

bool GameObject::get_activeInHierarchy() const
{
    return gGetActiveInHierarchy.Get()(this) != 0;
}

void GameObject::SetActive(bool value)
{
    gGameObjectSetActive.Get()(this, value);
}

Ref<Component> GameObject::GetComponent(Ref<ScriptRuntime::TypeObject> type) const
{
    return gGameObjectGetComponent.Get()(this, type.Get());
}

void GameObject::CallSendMessage(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                                 int32_t options) const
{
    // Sends by script string through the slot. SendMessageNamed below skips both the slot and the
    // null check, since it takes a name already kept.
    gGameObjectSendMessage.Get()(this, methodName.Get(), value.Get(), options);
}

void GameObject::CallSendMessageUpwards(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                                        int32_t options) const
{
    gGameObjectSendMessageUpwards.Get()(this, methodName.Get(), value.Get(), options);
}

const ::KeptMessageName& GameObject::KeepMessageName(std::string_view methodName)
{
    // The leading :: is needed: without it the call would find this member function first and
    // recurse.
    return ::KeepMessageName(methodName);
}

void GameObject::SendMessageNamed(const ::KeptMessageName& methodName, const Ref<ScriptRuntime::Object>& value) const
{
    SendMessageToGameObject(GameObjectNativeOf(*this), methodName, value.Get());
}

void GameObject::SendMessageUpwardsNamed(const ::KeptMessageName& methodName,
                                         const Ref<ScriptRuntime::Object>& value) const
{
    ::SendMessageUpwards(GameObjectNativeOf(*this), methodName, value.Get());
}

// For callers that hold the native object and not its script wrapper. The name must not be null.
void SendMessageTo(::GameObject& go, const Ref<ScriptRuntime::String>& methodName,
                   const Ref<ScriptRuntime::Object>& value)
{
    SendMessageToGameObject(go, ScriptingCheckNotNull(methodName.Get()), value.Get());
}

void SendMessageUpwardsFrom(::GameObject& go, const Ref<ScriptRuntime::String>& methodName,
                            const Ref<ScriptRuntime::Object>& value)
{
    ::SendMessageUpwards(go, ScriptingCheckNotNull(methodName.Get()), value.Get());
}

void BroadcastMessageFrom(::GameObject& go, const Ref<ScriptRuntime::String>& methodName,
                          const Ref<ScriptRuntime::Object>& value, int32_t options)
{
    // The broadcast takes a UTF-8 name, not the script string as the two functions above do, and
    // passes the options on to the native sender.
    SendMessageWithOptions(go, MethodName(methodName), value.Get(), kBroadcastMessage, options);
}

::GameObject& GameObject::MessageTarget() const
{
    // Gives a reference, so a script object without a native partner ends in an exception here and
    // the caller has no null to test for.
    return GameObjectNativeOf(*this);
}
} // namespace OrvexEngine
