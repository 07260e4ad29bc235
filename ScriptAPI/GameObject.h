#pragma once

// OrvexEngine.GameObject: activity, component queries and messages of a game
// object.

#include <string_view>

#include "ScriptAPI/Component.h"

#include "Runtime/Core/BaseClasses/GameObject.h"

struct KeptMessageName;

namespace OrvexEngine
{
class GameObject : public Object, public MessageSender<GameObject>
{
    ORVEX_SCRIPT_OBJECT(GameObject, Object)
public:
    // The script constructors (".ctor"): a new game object with a transform,
    // then the components of the given types in array order.
    void Construct(Ref<ScriptRuntime::String> name);
    void Construct(Ref<ScriptRuntime::String> name, ScriptRuntime::ArrayRef<Ref<ScriptRuntime::TypeObject>> components);
    static Ref<GameObject> New(Ref<ScriptRuntime::String> name);
    static Ref<GameObject> New(Ref<ScriptRuntime::String> name,
                               ScriptRuntime::ArrayRef<Ref<ScriptRuntime::TypeObject>> components);
    // Binds mono to a new native game object ("New Game Object" for a null name).
    static void Internal_CreateGameObject(Ref<GameObject> mono, Ref<ScriptRuntime::String> name);

    Ref<GameObject> get_gameObject() const { return Ref<GameObject>(const_cast<GameObject*>(this)); }
    // The game object's transform, or null when it has none.
    Ref<Transform> get_transform() const;
    Ref<Component> get_renderer() const;

    // Null when the component rules refuse (the reason is logged).
    Ref<Component> AddComponent(Ref<ScriptRuntime::TypeObject> componentType);
    Ref<Component> AddComponent(Ref<ScriptRuntime::String> className);
    Ref<Component> Internal_AddComponentWithType(Ref<ScriptRuntime::TypeObject> componentType);
    template <class T>
    Ref<T> AddComponent()
    {
        return ScriptRuntime::As<T>(AddComponent(ScriptTypeOf<T>()));
    }

    int32_t get_layer() const;
    // 32 and above are refused with a logged error.
    void set_layer(int32_t layer);
    bool get_active() const;
    void set_active(bool value);
    // Own flags of the whole subtree (children first), then one activation pass.
    void SetActiveRecursively(bool state);
    // Accepted; static batching does not exist here.
    void set_isStatic(bool value);

    // Active game objects with the tag; an unknown tag raises.
    static ScriptRuntime::ArrayRef<Ref<GameObject>> FindGameObjectsWithTag(Ref<ScriptRuntime::String> tag);
    // By name path ("world/level/door"): the first active object whose name
    // starts it (a root one when it starts with "/"), then down the rest; or null.
    static Ref<GameObject> Find(Ref<ScriptRuntime::String> name);

    bool get_activeSelf() const;
    bool get_activeInHierarchy() const;
    void SetActive(bool value);
    Ref<Component> GetComponent(Ref<ScriptRuntime::TypeObject> type) const;
    Ref<Component> GetComponent(Ref<ScriptRuntime::String> type) const { return GetComponentByName(type); }
    Ref<Component> GetComponentByName(Ref<ScriptRuntime::String> type) const;
    // Depth first, pre-order; inactive game objects are skipped.
    Ref<Component> GetComponentInChildren(Ref<ScriptRuntime::TypeObject> type) const;
    Ref<ScriptRuntime::Array> GetComponentsInternal(Ref<ScriptRuntime::TypeObject> type, bool isGenericTypeArray,
                                                    bool recursive, bool includeInactive, bool reverse) const;
    void GetComponentsForListInternal(Ref<ScriptRuntime::TypeObject> searchType,
                                      Ref<ScriptRuntime::TypeObject> listElementType, bool recursive,
                                      bool includeInactive, bool reverse, Ref<ScriptRuntime::Object> resultList) const;
    template <class T>
    Ref<T> GetComponentInChildren() const
    {
        return ScriptRuntime::As<T>(GetComponentInChildren(ScriptTypeOf<T>()));
    }
    template <class T>
    ScriptRuntime::ArrayRef<Ref<T>> GetComponents() const
    {
        return ScriptRuntime::ArrayRef<Ref<T>>(GetComponentsInternal(ScriptTypeOf<T>(), true, false, true, false));
    }
    template <class T>
    void GetComponents(Ref<ScriptRuntime::List<Ref<T>>> results) const
    {
        GetComponentsForListInternal(ScriptTypeOf<T>(), ScriptTypeOf<T>(), false, true, false, results);
    }
    template <class T>
    void GetComponentsInParent(bool includeInactive, Ref<ScriptRuntime::List<Ref<T>>> results) const
    {
        GetComponentsForListInternal(ScriptTypeOf<T>(), ScriptTypeOf<T>(), true, includeInactive, true, results);
    }
    template <class T>
    void GetComponentsInChildren(bool includeInactive, Ref<ScriptRuntime::List<Ref<T>>> results) const
    {
        GetComponentsForListInternal(ScriptTypeOf<T>(), ScriptTypeOf<T>(), true, includeInactive, false, results);
    }
    template <class T>
    Ref<T> GetComponent() const
    {
        return ScriptRuntime::As<T>(GetComponent(ScriptTypeOf<T>()));
    }
    ::GameObject& MessageTarget() const;
    void CallSendMessage(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                         int32_t options) const;
    void CallSendMessageUpwards(Ref<ScriptRuntime::String> methodName, Ref<ScriptRuntime::Object> value,
                                int32_t options) const;
    // SendMessage without a receiver required, and upwards, by a name kept
    // once: a caller sending its own few names often keeps them. A kept name
    // lives for the process.
    static const ::KeptMessageName& KeepMessageName(std::string_view methodName);
    void SendMessageNamed(const ::KeptMessageName& methodName, const Ref<ScriptRuntime::Object>& value) const;
    void SendMessageUpwardsNamed(const ::KeptMessageName& methodName, const Ref<ScriptRuntime::Object>& value) const;
    // What get_transform gave last.
    const KeptTransformAnswer& KeptTransform() const { return m_KeptTransform; }

private:
    KeptTransformAnswer m_KeptTransform;
};

} // namespace OrvexEngine
