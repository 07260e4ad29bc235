/*
 * Finds the components of a game object that implement a handler interface and calls one method on
 * them, either on that object alone or on the nearest object up the parent chain that has such a
 * handler. A dispatch takes a pooled list, fills it with the accepted components, calls them in
 * turn with exceptions caught per handler, and gives the list back. Searches that just ask who
 * would handle an event use the same collection step, so they agree with what a dispatch would
 * reach. The trigger component at the end is itself a receiver and forwards events under numeric
 * ids.
 */
#pragma once

// The base of the script-side UI components, the handler interfaces through
// which they receive events, and the dispatcher that finds the handlers on a
// game object or up its parent chain and calls them. Which classes implement
// an interface is declared in the reflection registry; the dispatcher asks a
// per-class answer cached on first sight, not a cast per component per event.

#include <cstddef>
#include <typeinfo>
#include <vector>

#include "ScriptAPI/EventSystems/EventData.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/OrvexEvent.h"
#include "ScriptAPI/Transform.h"

namespace OrvexEngine
{
namespace EventSystems
{
// The callbacks have empty bodies instead of being pure, so a derived component overrides just
// those it needs and loses nothing by not calling these versions.
class UIBehaviour : public MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(UIBehaviour, MonoBehaviour)
public:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Enabled, active and enabled, and on an object active in the hierarchy.
    virtual bool IsActive() const;
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnBeforeTransformParentChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnDidApplyAnimationProperties() {}
    virtual void OnCanvasGroupChanged() {}
    virtual void OnCanvasHierarchyChanged() {}
    bool IsDestroyed() const;
};

// The marker every handler interface derives from. Each interface carries a
// registry tag whose class record it answers through StaticClass().
struct IEventSystemHandler
{
    // A separate value type carries the registry record because the interface itself is not a
    // script object. The handler interfaces below repeat this pattern with a Tag of their own.
    struct Tag
    {
        ORVEX_SCRIPT_VALUE(Tag)
    };
    static const ScriptRuntime::Class& StaticClass() { return Tag::StaticClass(); }
    virtual ~IEventSystemHandler() = default;
};

// Generates one interface with a single pure method. The nested Tag and StaticClass() hide the
// inherited ones; without them Iface::StaticClass() would answer with the record of
// IEventSystemHandler, and the lookup in AsHandler would ask about the marker instead of the
// interface.
#define ORVEX_UI_HANDLER(Iface, Method, Data)                                                                          \
    struct Iface : IEventSystemHandler                                                                                 \
    {                                                                                                                  \
        struct Tag                                                                                                     \
        {                                                                                                              \
            ORVEX_SCRIPT_VALUE(Tag)                                                                                    \
        };                                                                                                             \
        static const ScriptRuntime::Class& StaticClass() { return Tag::StaticClass(); }                                \
        using EventData = Data;                                                                                        \
        virtual void Method(Ref<Data> eventData) = 0;                                                                  \
    };
// The third argument fixes the record type the method receives, while dispatch passes a
// BaseEventData, so the function that makes the call has to narrow it first. A new event needs a
// line here and an accessor in ExecuteEvents, plus an enum value and an override in EventTrigger
// if triggers are to forward it.
ORVEX_UI_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
ORVEX_UI_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
ORVEX_UI_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
ORVEX_UI_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
ORVEX_UI_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
ORVEX_UI_HANDLER(IDragHandler, OnDrag, PointerEventData)
ORVEX_UI_HANDLER(IDropHandler, OnDrop, PointerEventData)
ORVEX_UI_HANDLER(IScrollHandler, OnScroll, PointerEventData)
ORVEX_UI_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
ORVEX_UI_HANDLER(ISelectHandler, OnSelect, BaseEventData)
ORVEX_UI_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
ORVEX_UI_HANDLER(IMoveHandler, OnMove, AxisEventData)
ORVEX_UI_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
ORVEX_UI_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
ORVEX_UI_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
ORVEX_UI_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
ORVEX_UI_HANDLER(ICancelHandler, OnCancel, BaseEventData)
#undef ORVEX_UI_HANDLER

namespace Detail
{
// Where interface I sits inside a component of one C++ type, or -1 when the
// class does not implement it; answered once per class and interface.
ptrdiff_t HandlerOffset(const Component& component, const ScriptRuntime::Class& interfaceClass,
                        const void* (*probe)(const Component&),
                        std::vector<std::pair<const std::type_info*, ptrdiff_t>>& cache);

template <class I>
I* AsHandler(Component& component)
{
    // A static inside a template exists once per I, so each interface has its own cache and the
    // entries need no more than the component's type as key.
    static std::vector<std::pair<const std::type_info*, ptrdiff_t>> cache;
    ptrdiff_t offset = HandlerOffset(
        component, I::StaticClass(), [](const Component& c) -> const void* { return dynamic_cast<const I*>(&c); },
        cache);
    if (offset < 0)
        return nullptr;
    // The offset counts bytes from the Component part, so the addition must start from that same
    // address. With an offset of 48, a component at 0x1000 yields a handler at 0x1030. Objects of
    // one dynamic type share one layout, which is why a cached offset serves them all.
    return reinterpret_cast<I*>(reinterpret_cast<char*>(&component) + offset);
}
} // namespace Detail

// Handlers collected for one dispatch: engine-object references, so that a
// handler destroying its own object leaves a dead entry the walk skips.
using HandlerList = std::vector<Ref<Component>>;

// A plain function pointer, so a lambda with captures cannot be passed; what the call needs has to
// travel in eventData.
template <class I>
using EventFunction = void (*)(I& handler, const Ref<BaseEventData>& eventData);

// Holds no per-instance state: the members are static. The templates stay thin and leave the
// interface-independent work to the private non-template helpers.
class ExecuteEvents
{
public:
    // Calls the accepted handlers on target itself, without looking at its parents. True means
    // that at least one handler was collected, not that it ran to its end: a handler that throws
    // still counts.
    template <class I>
    static bool Execute(const Ref<GameObject>& target, const Ref<BaseEventData>& eventData, EventFunction<I> functor);
    // Returns the first object in the chain on which Execute found a handler, or null if there was
    // none. Objects further along the chain do not see the event.
    template <class I>
    static Ref<GameObject> ExecuteHierarchy(const Ref<GameObject>& root, const Ref<BaseEventData>& eventData,
                                            EventFunction<I> callbackFunction);
    // Answers the same question as ExecuteHierarchy without calling a handler, so it can be used
    // to pick a click or drag target in advance.
    template <class I>
    static Ref<GameObject> GetEventHandler(const Ref<GameObject>& root);
    template <class I>
    static bool CanHandleEvent(const Ref<GameObject>& go);
    template <class I>
    static void GetEventList(const Ref<GameObject>& go, HandlerList* results);
    // The interface test comes first, so BehaviourAccepts is asked only about components that
    // implement I.
    template <class I>
    static bool ShouldSendToComponent(Component& component)
    {
        return Detail::AsHandler<I>(component) != nullptr && BehaviourAccepts(component);
    }
    // The record typed as T; an argument error naming both types otherwise.
    template <class T>
    static Ref<T> ValidateEventData(const Ref<BaseEventData>& data)
    {
        Ref<T> typed = ScriptRuntime::As<T>(data);
        // RaiseWrongEventData does not return, so a caller may use the result without a null
        // check.
        if (!typed)
            RaiseWrongEventData(data.Get(), T::StaticClass());
        return typed;
    }
    static void GetEventChain(const Ref<GameObject>& root, std::vector<Ref<Transform>>& eventChain);

    // The accessors return the function that calls the matching interface method. The interface is
    // part of the pointer type, so pairing Execute<IDragHandler> with dropHandler() does not
    // compile.
    static EventFunction<IPointerEnterHandler> pointerEnterHandler();
    static EventFunction<IPointerExitHandler> pointerExitHandler();
    static EventFunction<IPointerDownHandler> pointerDownHandler();
    static EventFunction<IPointerUpHandler> pointerUpHandler();
    static EventFunction<IPointerClickHandler> pointerClickHandler();
    static EventFunction<IInitializePotentialDragHandler> initializePotentialDrag();
    static EventFunction<IBeginDragHandler> beginDragHandler();
    static EventFunction<IDragHandler> dragHandler();
    static EventFunction<IEndDragHandler> endDragHandler();
    static EventFunction<IDropHandler> dropHandler();
    static EventFunction<IScrollHandler> scrollHandler();
    static EventFunction<IUpdateSelectedHandler> updateSelectedHandler();
    static EventFunction<ISelectHandler> selectHandler();
    static EventFunction<IDeselectHandler> deselectHandler();
    static EventFunction<IMoveHandler> moveHandler();
    static EventFunction<ISubmitHandler> submitHandler();
    static EventFunction<ICancelHandler> cancelHandler();

    // Pooled handler lists (emptied on release); nested dispatches each take their own.
    static HandlerList* TakeHandlerList();
    // Hand back each list from TakeHandlerList exactly once and do not touch it afterwards, since
    // its contents are gone.
    static void ReleaseHandlerList(HandlerList* list);

private:
    static bool BehaviourAccepts(Component& component);
    // The filter is a function pointer, so one compiled walk over the components serves every
    // interface; GetEventList supplies the test for its own I.
    static void CollectComponents(const Ref<GameObject>& go, HandlerList& results,
                                  bool (*accept)(Component& component));
    static bool ActiveInHierarchy(const Ref<GameObject>& go);
    [[noreturn]] static void RaiseWrongEventData(const ScriptRuntime::Object* data,
                                                 const ScriptRuntime::Class& expected);
    static void LogHandlerException(const ScriptRuntime::ScriptException& e);
    static void LogHandlerException(const std::exception& e);
    static std::vector<Ref<Transform>>& InternalTransformList();
};

template <class I>
void ExecuteEvents::GetEventList(const Ref<GameObject>& go, HandlerList* results)
{
    // A missing list is an error of the caller and is raised before the object is looked at, so it
    // shows up even for an inactive target.
    if (results == nullptr)
        ScriptRuntime::RaiseArgumentException("GetEventList needs a list for its results");
    // An object that is not active in the hierarchy adds nothing, which callers read as having no
    // handler.
    if (!ActiveInHierarchy(go))
        return;
    CollectComponents(go, *results, [](Component& c) { return ShouldSendToComponent<I>(c); });
}

template <class I>
bool ExecuteEvents::Execute(const Ref<GameObject>& target, const Ref<BaseEventData>& eventData,
                            EventFunction<I> functor)
{
    HandlerList* list = TakeHandlerList();
    // The list is complete before the first handler runs, so a component added by a handler does
    // not receive the event that is being sent.
    GetEventList<I>(target, list);
    for (const Ref<Component>& component : *list)
    {
        // A handler may have destroyed this object (or another one of the list).
        if (!IsAlive(component))
            continue;
        // The list holds components, not interface pointers, so the handler address is worked out
        // again here, after the object is known to be alive.
        I* handler = Detail::AsHandler<I>(*component);
        if (handler == nullptr)
            continue;
        // The try block sits inside the loop: an exception from one handler is logged and the next
        // handler still gets the event.
        try
        {
            functor(*handler, eventData);
        }
        catch (const ScriptRuntime::ScriptException& e)
        {
            LogHandlerException(e);
        }
        catch (const std::exception& e)
        {
            LogHandlerException(e);
        }
    }
    // Must be read before the release, which empties the list.
    bool collected = !list->empty();
    ReleaseHandlerList(list);
    return collected;
}

template <class I>
Ref<GameObject> ExecuteEvents::ExecuteHierarchy(const Ref<GameObject>& root, const Ref<BaseEventData>& eventData,
                                                EventFunction<I> callbackFunction)
{
    std::vector<Ref<Transform>>& chain = InternalTransformList();
    GetEventChain(root, chain);
    for (size_t i = 0; i < chain.size(); ++i)
    {
        // A handler that ran for an earlier entry may have destroyed this one, so it is checked
        // just before use.
        if (!IsAlive(chain[i]))
            continue;
        Ref<GameObject> go = chain[i]->get_gameObject();
        // The walk ends at the first object with a handler, even if that handler threw. With a
        // button inside a panel, both handling the event, only the button is called.
        if (Execute<I>(go, eventData, callbackFunction))
            return go;
    }
    return nullptr;
}

template <class I>
bool ExecuteEvents::CanHandleEvent(const Ref<GameObject>& go)
{
    // Uses a pooled list merely to see whether anything lands in it; no handler is called.
    HandlerList* list = TakeHandlerList();
    GetEventList<I>(go, list);
    bool any = !list->empty();
    ReleaseHandlerList(list);
    return any;
}

template <class I>
Ref<GameObject> ExecuteEvents::GetEventHandler(const Ref<GameObject>& root)
{
    if (!IsAlive(root))
        return nullptr;
    // Starts with root itself and moves to the parent. An inactive object has no handlers by the
    // rule in GetEventList, but the search goes on past it, so an active ancestor can still be
    // returned.
    for (Ref<Transform> t = root->get_transform(); IsAlive(t); t = t->get_parent())
    {
        Ref<GameObject> go = t->get_gameObject();
        if (CanHandleEvent<I>(go))
            return go;
    }
    return nullptr;
}

// The values are written out because they are the identity of an event in Entry::eventID and on
// the script side. They follow no gesture order: Drag is 5 while BeginDrag is 13. Add new events
// at the end and leave the existing numbers alone.
enum class EventTriggerType : int32_t
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

// Turns the events it receives into serialized listener calls.
class EventTrigger : public MonoBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IDragHandler,
                     public IDropHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IScrollHandler,
                     public IMoveHandler,
                     public IUpdateSelectedHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IEndDragHandler,
                     public ISubmitHandler,
                     public ICancelHandler
{
    // The class inherits all seventeen handler interfaces, so an accepted trigger counts as a
    // handler for each of these events. ExecuteHierarchy therefore stops at its object even when
    // delegates has no entry for the event, and parents are not asked.
    ORVEX_SCRIPT_OBJECT(EventTrigger, MonoBehaviour)
public:
    // Gives the event template with a BaseEventData argument a class name of its own, which the
    // registry macro needs.
    class TriggerEvent : public Events::OrvexEvent<Ref<BaseEventData>>
    {
        ORVEX_SCRIPT_OBJECT(TriggerEvent, Events::OrvexEvent<Ref<BaseEventData>>)
    };
    // Ties one event id to the listeners to be called for it.
    class Entry : public ScriptRuntime::Object
    {
        ORVEX_SCRIPT_OBJECT(Entry, ScriptRuntime::Object)
    public:
        void ScriptConstructor();
        EventTriggerType eventID;
        Ref<TriggerEvent> callback;
    };

    // This and the following overrides differ only in the id they pass on. The record is handed
    // over as BaseEventData, so a listener that needs pointer or axis data has to narrow it
    // itself.
    void OnPointerEnter(Ref<PointerEventData> eventData) override
    {
        Execute(EventTriggerType::PointerEnter, eventData);
    }
    void OnPointerExit(Ref<PointerEventData> eventData) override { Execute(EventTriggerType::PointerExit, eventData); }
    void OnDrag(Ref<PointerEventData> eventData) override { Execute(EventTriggerType::Drag, eventData); }
    void OnDrop(Ref<PointerEventData> eventData) override { Execute(EventTriggerType::Drop, eventData); }
    void OnPointerDown(Ref<PointerEventData> eventData) override { Execute(EventTriggerType::PointerDown, eventData); }
    void OnPointerUp(Ref<PointerEventData> eventData) override { Execute(EventTriggerType::PointerUp, eventData); }
    void OnPointerClick(Ref<PointerEventData> eventData) override
    {
        Execute(EventTriggerType::PointerClick, eventData);
    }
    void OnSelect(Ref<BaseEventData> eventData) override { Execute(EventTriggerType::Select, eventData); }
    void OnDeselect(Ref<BaseEventData> eventData) override { Execute(EventTriggerType::Deselect, eventData); }
    void OnScroll(Ref<PointerEventData> eventData) override { Execute(EventTriggerType::Scroll, eventData); }
    void OnMove(Ref<AxisEventData> eventData) override { Execute(EventTriggerType::Move, eventData); }
    void OnUpdateSelected(Ref<BaseEventData> eventData) override
    {
        Execute(EventTriggerType::UpdateSelected, eventData);
    }
    void OnInitializePotentialDrag(Ref<PointerEventData> eventData) override
    {
        Execute(EventTriggerType::InitializePotentialDrag, eventData);
    }
    void OnBeginDrag(Ref<PointerEventData> eventData) override { Execute(EventTriggerType::BeginDrag, eventData); }
    void OnEndDrag(Ref<PointerEventData> eventData) override { Execute(EventTriggerType::EndDrag, eventData); }
    void OnSubmit(Ref<BaseEventData> eventData) override { Execute(EventTriggerType::Submit, eventData); }
    void OnCancel(Ref<BaseEventData> eventData) override { Execute(EventTriggerType::Cancel, eventData); }

    Ref<ScriptRuntime::List<Ref<Entry>>> delegates;

private:
    // A private member unrelated to ExecuteEvents::Execute: it works on this trigger's own entries
    // and sends nothing to other components.
    void Execute(EventTriggerType id, const Ref<BaseEventData>& eventData);
};
} // namespace EventSystems
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::EventSystems::EventTriggerType, "OrvexEngine.dll", "OrvexEngine.EventSystems",
                  "EventTriggerType")
