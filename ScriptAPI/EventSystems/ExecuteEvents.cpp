/*
 * Carries UI events to the handler interfaces that components implement, and registers those
 * interfaces and their base classes with the script runtime. Components are gathered through a
 * pooled list and filtered by an accept test, while HandlerOffset finds where a component keeps a
 * given interface. The function returned by an accessor then narrows the event data to the type
 * the interface expects and calls its method. GetEventChain supplies the path for events that
 * climb the hierarchy, and EventTrigger turns an event id into calls on stored callbacks. The
 * handler pool and the transform list are static, so callers share them.
 */
#include "ScriptAPI/EventSystems/ExecuteEvents.h"

#include <string>

#include "Host/ScriptRuntime/Invocation.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/UI/ListPool.h"
#include "ScriptAPI/UI/ObjectPool.h"

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace EventSystems
{
// Active needs two things: the behaviour's own enabled state and an active game object. An enabled
// behaviour on an inactive object gives false, and so does one with no game object.
bool UIBehaviour::IsActive() const
{
    if (!get_enabled() || !get_isActiveAndEnabled())
        return false;
    Ref<GameObject> go = get_gameObject();
    return go && go->get_activeInHierarchy();
}

// The C++ object can still be there after the engine side is gone, so the answer comes from
// IsAlive and not from a pointer test.
bool UIBehaviour::IsDestroyed() const
{
    return !IsAlive(this);
}

namespace Detail
{
// Returns the distance in bytes from the component to its interface subobject, or -1 if it doesn't
// handle the interface. If the probe finds the interface 48 bytes in, the result is 48, and adding
// that to the address of another component of the same type reaches its interface. Cache entries
// hold a type and an offset but no interface, so each interface needs its own cache; sharing one
// would return another interface's offset. The scheme also relies on components of one C++ type
// giving the same registry answer.
ptrdiff_t HandlerOffset(const Component& component, const SR::Class& interfaceClass,
                        const void* (*probe)(const Component&),
                        std::vector<std::pair<const std::type_info*, ptrdiff_t>>& cache)
{
    // typeid on a reference to a polymorphic object yields the dynamic type, so a derived
    // component gets its own entry and not that of Component.
    const std::type_info* type = &typeid(component);
    // Entries are compared by type_info address. If a type has more than one type_info object, the
    // second merely misses and adds another entry with the same offset.
    for (const auto& [known, offset] : cache)
        if (known == type)
            return offset;
    // The registry decides; the C++ side only says where the interface sits.
    ptrdiff_t offset = -1;
    // The probe runs only after the registry agrees. If either one says no, the offset stays at
    // -1.
    if (component.GetClass().IsSubclassOf(interfaceClass))
        if (const void* handler = probe(component))
            offset = static_cast<const char*>(handler) - reinterpret_cast<const char*>(&component);
    // A -1 is cached too, so types that lack the interface are also answered by the scan next
    // time.
    cache.emplace_back(type, offset);
    return offset;
}
} // namespace Detail

namespace
{
// Built on first use and never deleted, so no static destructor can take the pool away from code
// that runs during shutdown. The clearing hook keeps components gathered for one event from
// turning up in the list of the next user.
UI::ObjectPool<HandlerList*>& ExecuteEventsHandlerListPool()
{
    // Lives for the whole run, as the pooled lists do.
    static auto* pool = new UI::ObjectPool<HandlerList*>([] { return new HandlerList(); }, nullptr,
                                                         [](HandlerList*& list) { list->clear(); });
    return *pool;
}

// One instance exists per interface and method pair. The method is a template argument, so the
// result is a plain function with no state to carry.
template <class I, void (I::*Method)(Ref<typename I::EventData>)>
void ExecuteEventsDispatchTyped(I& handler, const Ref<BaseEventData>& eventData)
{
    using Data = typename I::EventData;
    // A handler that takes BaseEventData accepts any event, so nothing has to be checked. The
    // others need a derived type: a move handler, for example, needs AxisEventData, and
    // ValidateEventData does the narrowing before the call.
    if constexpr (std::is_same_v<Data, BaseEventData>)
        (handler.*Method)(eventData);
    else
        (handler.*Method)(ExecuteEvents::ValidateEventData<Data>(eventData));
}
} // namespace

// Each list taken here has to go back through ReleaseHandlerList, and the pointer must not be used
// after that, because a later call may hand the same list to someone else.
HandlerList* ExecuteEvents::TakeHandlerList()
{
    return ExecuteEventsHandlerListPool().Get();
}

void ExecuteEvents::ReleaseHandlerList(HandlerList* list)
{
    ExecuteEventsHandlerListPool().Release(list);
}

// Every call returns the same list, so its contents hold only until the next user refills it. The
// reserve lets a chain of up to 30 transforms be stored without allocating; a deeper one still
// works, but makes the vector grow.
std::vector<Ref<Transform>>& ExecuteEvents::InternalTransformList()
{
    static std::vector<Ref<Transform>>* list = []
    {
        auto* made = new std::vector<Ref<Transform>>();
        made->reserve(30);
        return made;
    }();
    return *list;
}

bool ExecuteEvents::BehaviourAccepts(Component& component)
{
    // Only a Behaviour has an enabled state to ask about. Any other kind of component cannot be
    // switched off and is therefore accepted.
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component))
        return behaviour->get_enabled() && behaviour->get_isActiveAndEnabled();
    return true;
}

// The liveness test comes first so that the hierarchy state is not read from an object that has
// gone.
bool ExecuteEvents::ActiveInHierarchy(const Ref<GameObject>& go)
{
    return IsAlive(go) && go->get_activeInHierarchy();
}

// Matches are appended and results is not cleared, so the caller has to pass an empty list if it
// wants only this object's components. They keep the order in which the game object listed them.
void ExecuteEvents::CollectComponents(const Ref<GameObject>& go, HandlerList& results,
                                      bool (*accept)(Component& component))
{
    Ref<UI::ComponentList> components = UI::ComponentListPool::Get();
    // Asking for the base Component type leaves the choice to the accept function, which sees each
    // non-null entry.
    go->GetComponentsForListInternal(ScriptTypeOf<Component>(), ScriptTypeOf<Component>(), false, true, false,
                                     components);
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        Ref<Component>& component = (*components)[i];
        // An empty slot is skipped before accept, which takes a reference and so can't be given a
        // null.
        if (component && accept(*component))
            results.push_back(component);
    }
    // The pooled list goes back only after the loop, since component refers to a slot inside it.
    // The results hold their own copies of the references.
    UI::ComponentListPool::Release(std::move(components));
}

// Missing data is reported in the same way as data of the wrong type: a null gives "Invalid type:
// null passed to event expecting" followed by the expected class name.
void ExecuteEvents::RaiseWrongEventData(const SR::Object* data, const SR::Class& expected)
{
    std::string received = data ? data->GetClass().GetFullName() : std::string("null");
    SR::RaiseArgumentException("Invalid type: " + received + " passed to event expecting " + expected.GetFullName());
}

void ExecuteEvents::LogHandlerException(const SR::ScriptException& e)
{
    Debug::LogException(e.GetException());
}

// A C++ exception has no script object to log, so a script exception is made from its text. Only
// the what() message survives; the C++ type is lost.
void ExecuteEvents::LogHandlerException(const std::exception& e)
{
    Debug::LogException(SR::CreateException<SR::Exception>(e.what()));
}

// Despite its name, root is where the climb starts, not the top. A button inside a panel inside a
// canvas gives button, panel, canvas, so walking the list from the front visits the nearest object
// first.
void ExecuteEvents::GetEventChain(const Ref<GameObject>& root, std::vector<Ref<Transform>>& eventChain)
{
    // Clearing comes before the liveness test so that a dead root leaves an empty chain and not
    // the one from the previous event.
    eventChain.clear();
    if (!IsAlive(root))
        return;
    // The walk ends at the first transform that isn't alive, which includes the missing parent
    // above the topmost object.
    for (Ref<Transform> t = root->get_transform(); IsAlive(t); t = t->get_parent())
        eventChain.push_back(t);
}

// Each accessor returns the address of a dispatcher instance. The method is named through its
// interface, so a row that pairs an interface with a method it lacks fails to compile.
#define ORVEX_UI_ACCESSOR(Accessor, Iface, Method)                                                                     \
    EventFunction<Iface> ExecuteEvents::Accessor()                                                                     \
    {                                                                                                                  \
        return &ExecuteEventsDispatchTyped<Iface, &Iface::Method>;                                                     \
    }
ORVEX_UI_ACCESSOR(pointerEnterHandler, IPointerEnterHandler, OnPointerEnter)
ORVEX_UI_ACCESSOR(pointerExitHandler, IPointerExitHandler, OnPointerExit)
ORVEX_UI_ACCESSOR(pointerDownHandler, IPointerDownHandler, OnPointerDown)
ORVEX_UI_ACCESSOR(pointerUpHandler, IPointerUpHandler, OnPointerUp)
ORVEX_UI_ACCESSOR(pointerClickHandler, IPointerClickHandler, OnPointerClick)
ORVEX_UI_ACCESSOR(initializePotentialDrag, IInitializePotentialDragHandler, OnInitializePotentialDrag)
ORVEX_UI_ACCESSOR(beginDragHandler, IBeginDragHandler, OnBeginDrag)
ORVEX_UI_ACCESSOR(dragHandler, IDragHandler, OnDrag)
ORVEX_UI_ACCESSOR(endDragHandler, IEndDragHandler, OnEndDrag)
ORVEX_UI_ACCESSOR(dropHandler, IDropHandler, OnDrop)
ORVEX_UI_ACCESSOR(scrollHandler, IScrollHandler, OnScroll)
ORVEX_UI_ACCESSOR(updateSelectedHandler, IUpdateSelectedHandler, OnUpdateSelected)
ORVEX_UI_ACCESSOR(selectHandler, ISelectHandler, OnSelect)
ORVEX_UI_ACCESSOR(deselectHandler, IDeselectHandler, OnDeselect)
ORVEX_UI_ACCESSOR(moveHandler, IMoveHandler, OnMove)
ORVEX_UI_ACCESSOR(submitHandler, ISubmitHandler, OnSubmit)
ORVEX_UI_ACCESSOR(cancelHandler, ICancelHandler, OnCancel)
#undef ORVEX_UI_ACCESSOR

void EventTrigger::Entry::ScriptConstructor()
{
    // A new entry answers clicks until its id is changed, and it already has a callback object, so
    // listeners can be added at once.
    eventID = EventTriggerType::PointerClick;
    callback = Events::NewEvent<TriggerEvent>();
}

// Runs every entry with a matching id, in list order, without stopping at the first. With entries
// for PointerClick, Drag and PointerClick, a click invokes the first and the third.
void EventTrigger::Execute(EventTriggerType id, const Ref<BaseEventData>& eventData)
{
    // A trigger that was never given a list has nothing to run, so this is not an error.
    if (!delegates)
        return;
    // Count is read again on every pass, so the index stays in range if a callback shortens the
    // list.
    for (int32_t i = 0; i < delegates->Count(); ++i)
    {
        // The entry is copied into a local, so changes that a callback makes to the list don't
        // replace it in the middle of the call.
        Ref<Entry> entry = (*delegates)[i];
        // Entries and their callbacks are script-visible fields that can be null, so both are
        // tested even though the constructor fills in the callback.
        if (entry && entry->eventID == id && entry->callback)
            entry->callback->Invoke(eventData);
    }
}
} // namespace EventSystems

namespace UI
{
// Logs without throwing, so the caller carries on after a double release.
void LogPoolDoubleRelease()
{
    Debug::LogError(SR::String::FromUtf8("Internal error. Trying to destroy object that is already released to pool."));
}
} // namespace UI
} // namespace OrvexEngine

namespace ES = OrvexEngine::EventSystems;

// The strings are the names scripts see, and they are separate from the C++ identifiers. Renaming
// a C++ method leaves its string as it is, and changing a string changes the script-side name.
ORVEX_SCRIPT_CLASS(ES::UIBehaviour, "OrvexEngine.dll", "OrvexEngine.EventSystems", "UIBehaviour")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Abstract);
    c.Method<&ES::UIBehaviour::Awake>("Awake", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::UIBehaviour::OnEnable>("OnEnable", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::UIBehaviour::Start>("Start", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::UIBehaviour::OnDisable>("OnDisable", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::UIBehaviour::OnDestroy>("OnDestroy", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::UIBehaviour::IsActive>("IsActive", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::UIBehaviour::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange",
                                                                SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::UIBehaviour::OnBeforeTransformParentChanged>("OnBeforeTransformParentChanged",
                                                               SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::UIBehaviour::OnTransformParentChanged>("OnTransformParentChanged",
                                                         SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::UIBehaviour::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties",
                                                              SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::UIBehaviour::OnCanvasGroupChanged>("OnCanvasGroupChanged",
                                                     SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::UIBehaviour::OnCanvasHierarchyChanged>("OnCanvasHierarchyChanged",
                                                         SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::UIBehaviour::IsDestroyed>("IsDestroyed");
}

// Declares no methods. It serves as the common parent that the handler interfaces below implement,
// so a class can be recognised as an event handler of some kind.
ORVEX_SCRIPT_CLASS(ES::IEventSystemHandler::Tag, "OrvexEngine.dll", "OrvexEngine.EventSystems", "IEventSystemHandler")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Interface | SR::ClassAttr::Abstract);
}

// The interface and method names are turned into strings, so here, unlike in the class above,
// renaming the C++ interface also renames the script one. Data has to agree with the EventData
// type the dispatcher uses for that interface, or the registered signature and the actual call
// would differ.
#define ORVEX_UI_HANDLER_CLASS(Iface, Method, Data)                                                                    \
    ORVEX_SCRIPT_CLASS(ES::Iface::Tag, "OrvexEngine.dll", "OrvexEngine.EventSystems", #Iface)                          \
    {                                                                                                                  \
        c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Interface | SR::ClassAttr::Abstract);                      \
        c.Implements<ES::IEventSystemHandler>();                                                                       \
        c.AbstractMethod<void(Ref<ES::Data>)>(#Method);                                                                \
    }
ORVEX_UI_HANDLER_CLASS(IPointerEnterHandler, OnPointerEnter, PointerEventData)
ORVEX_UI_HANDLER_CLASS(IPointerExitHandler, OnPointerExit, PointerEventData)
ORVEX_UI_HANDLER_CLASS(IPointerDownHandler, OnPointerDown, PointerEventData)
ORVEX_UI_HANDLER_CLASS(IPointerUpHandler, OnPointerUp, PointerEventData)
ORVEX_UI_HANDLER_CLASS(IPointerClickHandler, OnPointerClick, PointerEventData)
ORVEX_UI_HANDLER_CLASS(IDragHandler, OnDrag, PointerEventData)
ORVEX_UI_HANDLER_CLASS(IDropHandler, OnDrop, PointerEventData)
ORVEX_UI_HANDLER_CLASS(IScrollHandler, OnScroll, PointerEventData)
ORVEX_UI_HANDLER_CLASS(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
ORVEX_UI_HANDLER_CLASS(ISelectHandler, OnSelect, BaseEventData)
ORVEX_UI_HANDLER_CLASS(IDeselectHandler, OnDeselect, BaseEventData)
ORVEX_UI_HANDLER_CLASS(IMoveHandler, OnMove, AxisEventData)
ORVEX_UI_HANDLER_CLASS(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
ORVEX_UI_HANDLER_CLASS(IBeginDragHandler, OnBeginDrag, PointerEventData)
ORVEX_UI_HANDLER_CLASS(IEndDragHandler, OnEndDrag, PointerEventData)
ORVEX_UI_HANDLER_CLASS(ISubmitHandler, OnSubmit, BaseEventData)
ORVEX_UI_HANDLER_CLASS(ICancelHandler, OnCancel, BaseEventData)
#undef ORVEX_UI_HANDLER_CLASS

ORVEX_SCRIPT_CLASS(ES::EventTrigger::TriggerEvent, "OrvexEngine.dll", "OrvexEngine.EventSystems",
                   "EventTrigger/TriggerEvent")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Serializable);
}

// The slash in the name places Entry inside EventTrigger, as with TriggerEvent above.
ORVEX_SCRIPT_CLASS(ES::EventTrigger::Entry, "OrvexEngine.dll", "OrvexEngine.EventSystems", "EventTrigger/Entry")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Serializable);
    c.Field("eventID", &ES::EventTrigger::Entry::eventID);
    c.Field("callback", &ES::EventTrigger::Entry::callback);
    // Registering the constructor lets entries created through the runtime start with the default
    // id and a callback.
    c.Constructor(&ES::EventTrigger::Entry::ScriptConstructor);
}

ORVEX_SCRIPT_CLASS(ES::EventTrigger, "OrvexEngine.dll", "OrvexEngine.EventSystems", "EventTrigger")
{
    // These lines matter to dispatch as well as to scripts: HandlerOffset asks the registry first,
    // so an interface left out here yields -1 even if the C++ class derives from it. They also
    // make a trigger count as a handler for each of these events, whether or not delegates has an
    // entry for it.
    c.Implements<ES::IPointerEnterHandler>();
    c.Implements<ES::IPointerExitHandler>();
    c.Implements<ES::IDragHandler>();
    c.Implements<ES::IDropHandler>();
    c.Implements<ES::IPointerDownHandler>();
    c.Implements<ES::IPointerUpHandler>();
    c.Implements<ES::IPointerClickHandler>();
    c.Implements<ES::ISelectHandler>();
    c.Implements<ES::IDeselectHandler>();
    c.Implements<ES::IScrollHandler>();
    c.Implements<ES::IMoveHandler>();
    c.Implements<ES::IUpdateSelectedHandler>();
    c.Implements<ES::IInitializePotentialDragHandler>();
    c.Implements<ES::IBeginDragHandler>();
    c.Implements<ES::IEndDragHandler>();
    c.Implements<ES::ISubmitHandler>();
    c.Implements<ES::ICancelHandler>();
    c.Field("delegates", &ES::EventTrigger::delegates);
    // Each method name from here on matches the abstract method of one interface listed above, so
    // a new interface needs both its Implements line and its method.
    c.Method<&ES::EventTrigger::OnPointerEnter>("OnPointerEnter", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::EventTrigger::OnPointerExit>("OnPointerExit", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::EventTrigger::OnDrag>("OnDrag", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::EventTrigger::OnDrop>("OnDrop", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::EventTrigger::OnPointerDown>("OnPointerDown", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::EventTrigger::OnPointerUp>("OnPointerUp", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::EventTrigger::OnPointerClick>("OnPointerClick", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::EventTrigger::OnSelect>("OnSelect", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::EventTrigger::OnDeselect>("OnDeselect", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::EventTrigger::OnScroll>("OnScroll", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::EventTrigger::OnMove>("OnMove", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::EventTrigger::OnUpdateSelected>("OnUpdateSelected", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::EventTrigger::OnInitializePotentialDrag>("OnInitializePotentialDrag",
                                                           SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::EventTrigger::OnBeginDrag>("OnBeginDrag", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::EventTrigger::OnEndDrag>("OnEndDrag", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::EventTrigger::OnSubmit>("OnSubmit", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::EventTrigger::OnCancel>("OnCancel", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
}
