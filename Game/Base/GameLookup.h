#pragma once

// How game code reaches the scene: the one live object of a class (a manager
// is found once, in Initialize), every live object of a class, the live test
// of engine objects (a destroyed object is "not alive" and is never used), and
// managed texts.

#include <memory>
#include <string_view>
#include <vector>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Object.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// True for a reference to an engine object whose native object still exists.
inline bool Alive(const OrvexEngine::Object* object)
{
    return object != nullptr && object->GetNativeObject() != nullptr;
}
template <class T>
bool Alive(const Ref<T>& object)
{
    return Alive(static_cast<const OrvexEngine::Object*>(object.Get()));
}

// The first live, active object of the class in the scene (Object.FindObjectOfType), or null.
template <class T>
Ref<T> FindObject()
{
    return ScriptRuntime::As<T>(
        Ref<ScriptRuntime::Object>(OrvexEngine::Object::FindObjectOfType(OrvexEngine::ScriptTypeOf<T>()).Get()));
}

// The first live, active object of the game class of that name, or null: how
// a layer reaches a class above it that answers an interface declared below
// (the caller keeps the reference and sees the object through the interface).
inline Ref<OrvexEngine::Object> FindObjectNamed(std::string_view className)
{
    const ScriptRuntime::Class* klass = ScriptRuntime::Registry::FindClass("", className);
    if (klass == nullptr)
        return nullptr;
    return OrvexEngine::Object::FindObjectOfType(
        ScriptRuntime::Cast<ScriptRuntime::TypeObject>(klass->GetTypeObject()));
}

// The first component of the game class of that name on the game object, or
// null: as ComponentOf does for a class of a higher layer, which the caller
// sees through an interface declared below.
inline Ref<OrvexEngine::Component> ComponentNamed(const Ref<OrvexEngine::GameObject>& go, std::string_view className)
{
    const ScriptRuntime::Class* klass = ScriptRuntime::Registry::FindClass("", className);
    if (klass == nullptr)
        return nullptr;
    return go->GetComponent(ScriptRuntime::Cast<ScriptRuntime::TypeObject>(klass->GetTypeObject()));
}

// The first component of the game class of that name on the component's game
// object or its children (GetComponentInChildren), or null.
inline Ref<OrvexEngine::Component> ComponentInChildrenNamed(const OrvexEngine::Component& component,
                                                            std::string_view className)
{
    const ScriptRuntime::Class* klass = ScriptRuntime::Registry::FindClass("", className);
    if (klass == nullptr)
        return nullptr;
    return component.GetComponentInChildren(ScriptRuntime::Cast<ScriptRuntime::TypeObject>(klass->GetTypeObject()));
}

// What the object answers of an interface declared below its class (a plain
// interface the class derives from beside its script base): the managed null
// reference for a null object, as a call through the reference would raise,
// and for one that does not answer it (with the message, if given).
template <class I, class T>
I& InterfaceOf(const Ref<T>& object, std::string_view notAnswering = {})
{
    I* answer = dynamic_cast<I*>(object.Get());
    if (answer == nullptr)
        ScriptRuntime::RaiseNullReferenceException(notAnswering);
    return *answer;
}

// The objects of a scene query that are Ts, in its order.
template <class T>
std::vector<Ref<T>> ObjectsAs(const Ref<ScriptRuntime::Array>& all)
{
    std::vector<Ref<T>> found;
    if (!all)
        return found;
    found.reserve(all->GetLength());
    for (size_t i = 0; i < all->GetLength(); i++)
        if (Ref<T> item = ScriptRuntime::As<T>(all->GetRef(i)))
            found.push_back(std::move(item));
    return found;
}

// Every live, active object of the class, in the scene query's order.
template <class T>
std::vector<Ref<T>> FindObjects()
{
    return ObjectsAs<T>(OrvexEngine::Object::FindObjectsOfType(OrvexEngine::ScriptTypeOf<T>()));
}

// Every live, active object of the game class of that name, in the scene
// query's order, seen as T: as FindObjects does for a class of a higher layer
// that answers the interface T declared below. None for an unknown name.
template <class T>
std::vector<Ref<T>> FindObjectsNamed(std::string_view className)
{
    const ScriptRuntime::Class* klass = ScriptRuntime::Registry::FindClass("", className);
    if (klass == nullptr)
        return {};
    return ObjectsAs<T>(
        OrvexEngine::Object::FindObjectsOfType(ScriptRuntime::Cast<ScriptRuntime::TypeObject>(klass->GetTypeObject())));
}

// The component of the class on the game object, or null (a null game object raises).
template <class T>
Ref<T> ComponentOf(const Ref<OrvexEngine::GameObject>& go)
{
    return go->GetComponent<T>();
}

// The helper a manager owns; before the manager made it, the managed null
// reference (as a script's missing field would give), never a null pointer.
template <class T>
T& Present(const std::unique_ptr<T>& helper)
{
    if (!helper)
        ScriptRuntime::RaiseNullReferenceException();
    return *helper;
}

// A managed copy of the text.
inline Ref<String> Text(std::string_view utf8)
{
    return String::FromUtf8(utf8);
}
inline std::string Utf8(const Ref<String>& text)
{
    return ScriptRuntime::ToUtf8(text);
}
} // namespace Game
