#pragma once

// OrvexEngine.Component: a component's owner and the queries and messages
// that reach the owner's components.

#include "ScriptAPI/MessageSender.h"
#include "ScriptAPI/Object.h"

namespace OrvexEngine
{
class GameObject;
class Transform;

// A script object's transform as last looked up, with the destroy generation
// it was looked up at. Only a destroy (or a repair after loading, which counts
// as one) changes a live owner's transform or unbinds a wrapper.
class KeptTransformAnswer
{
public:
    // The kept transform while the generation is unchanged; else null.
    Transform* Get(uint32_t generation) const { return m_Generation == generation ? m_Transform : nullptr; }
    void Keep(Transform* transform, uint32_t generation) const
    {
        m_Transform = transform;
        m_Generation = generation;
    }

private:
    mutable Transform* m_Transform = nullptr;
    mutable uint32_t m_Generation = 0;
};

class Component : public Object, public MessageSender<Component>
{
    ORVEX_SCRIPT_OBJECT(Component, Object)
public:
    Ref<GameObject> get_gameObject() const;
    // The owner, or null for a component without game object.
    Ref<GameObject> InternalGetGameObject() const;
    Ref<Transform> get_transform() const;
    // The owner's transform; raises when the component has no owner.
    Ref<Transform> InternalGetTransform() const;
    // The owner's first component of each kind, or null.
    Ref<Component> get_rigidbody() const;
    Ref<Component> get_camera() const;
    Ref<Component> get_animation() const;
    Ref<Component> get_renderer() const;
    Ref<Component> get_guiText() const;
    Ref<Component> get_collider() const;
    Ref<Component> GetComponent(Ref<ScriptRuntime::String> type) const;
    Ref<Component> GetComponentInChildren(Ref<ScriptRuntime::TypeObject> type) const;
    void GetComponents(Ref<ScriptRuntime::TypeObject> type, Ref<ScriptRuntime::List<Ref<Component>>> results) const;
    void GetComponentsForListInternal(Ref<ScriptRuntime::TypeObject> searchType,
                                      Ref<ScriptRuntime::TypeObject> listElementType, bool recursive,
                                      bool includeInactive, Ref<ScriptRuntime::Object> resultList) const;
    template <class T>
    Ref<T> GetComponentInChildren() const
    {
        return ScriptRuntime::As<T>(GetComponentInChildren(ScriptTypeOf<T>()));
    }
    template <class T>
    void GetComponents(Ref<ScriptRuntime::List<Ref<T>>> results) const
    {
        GetComponentsForListInternal(ScriptTypeOf<T>(), ScriptTypeOf<T>(), false, true, results);
    }
    template <class T>
    void GetComponentsInChildren(bool includeInactive, Ref<ScriptRuntime::List<Ref<T>>> results) const
    {
        GetComponentsInChildrenOfOwner(ScriptTypeOf<T>(), includeInactive, results);
    }
    template <class T>
    void GetComponentsInChildren(Ref<ScriptRuntime::List<Ref<T>>> results) const
    {
        GetComponentsInChildren<T>(false, results);
    }
    Ref<Component> GetComponent(Ref<ScriptRuntime::TypeObject> type) const;
    template <class T>
    Ref<T> GetComponent() const
    {
        return ScriptRuntime::As<T>(GetComponent(ScriptTypeOf<T>()));
    }
    // The owner, where the message calls send to.
    ::GameObject& MessageTarget() const;
    void CallSendMessage(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                         int32_t options) const;
    void CallSendMessageUpwards(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                                int32_t options) const;

    // What InternalGetTransform gave last (a destroy also ends a component's owner).
    const KeptTransformAnswer& KeptTransform() const { return m_KeptTransform; }

private:
    KeptTransformAnswer m_KeptTransform;
    // The owner's GetComponentsInChildren (descendants, into the list).
    void GetComponentsInChildrenOfOwner(Ref<ScriptRuntime::TypeObject> type, bool includeInactive,
                                        Ref<ScriptRuntime::Object> results) const;
};

} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::SendMessageOptions, "OrvexEngine.dll", "OrvexEngine", "SendMessageOptions")
