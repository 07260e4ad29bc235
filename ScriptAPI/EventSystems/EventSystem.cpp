/*
 * Runs UI input: it keeps the list of raycasters, offers input modules their shared helpers, and
 * chooses which module handles input. Raycasters and modules register themselves when enabled and
 * drop out when disabled. In each Update the current event system ticks its modules, picks one to
 * be current and lets it process input; that module can call RaycastAll to get hits sorted front
 * to back and use the base helpers to send enter and exit events. One process-wide slot names the
 * current system, and a guard lets only one selection change run at a time.
 */
#include "ScriptAPI/Attributes.h"
#include "ScriptAPI/EventSystems/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Host/ScriptRuntime/Invocation.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/SerializationAttributes.h"

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace EventSystems
{
namespace
{
// Made on first use and never destroyed, so neither the order of static construction nor that of
// destruction at exit can touch the reference inside.
Ref<EventSystem>& EventSystemCurrentSlot()
{
    static Ref<EventSystem>* current = new Ref<EventSystem>();
    return *current;
}
} // namespace

// ---- Raycasters --------------------------------------------------------------

std::vector<Ref<BaseRaycaster>>& RaycasterManager::GetRaycasters()
{
    static auto* raycasters = new std::vector<Ref<BaseRaycaster>>();
    return *raycasters;
}

// A raycaster enabled twice is listed once; otherwise each of its hits would appear twice. New
// entries go to the end, so the list follows the order of enabling.
void RaycasterManager::AddRaycaster(Ref<BaseRaycaster> baseRaycaster)
{
    std::vector<Ref<BaseRaycaster>>& list = GetRaycasters();
    if (std::find(list.begin(), list.end(), baseRaycaster) == list.end())
        list.push_back(std::move(baseRaycaster));
}

// AddRaycaster lets in no duplicates, so erasing one entry is enough. An unknown raycaster is
// ignored.
void RaycasterManager::RemoveRaycasters(const Ref<BaseRaycaster>& baseRaycaster)
{
    std::vector<Ref<BaseRaycaster>>& list = GetRaycasters();
    auto found = std::find(list.begin(), list.end(), baseRaycaster);
    if (found != list.end())
        list.erase(found);
}

void BaseRaycaster::OnEnable()
{
    RaycasterManager::AddRaycaster(Ref<BaseRaycaster>(this));
}

// The list holds a reference of its own, so a raycaster that skipped this step would stay listed
// after being disabled.
void BaseRaycaster::OnDisable()
{
    RaycasterManager::RemoveRaycasters(Ref<BaseRaycaster>(this));
}

Ref<SR::String> BaseRaycaster::ToString() const
{
    // The camera and priority getters are not const, so the const is cast away here for calls that
    // just read.
    auto* self = const_cast<BaseRaycaster*>(this);
    Ref<Camera> camera = self->get_eventCamera();
    std::string text = "Name: " + NameOrNull(get_gameObject().Get()) + "\n";
    text += "eventCamera: " + NameOrNull(camera.Get()) + "\n";
    text += "sortOrderPriority: " + std::to_string(self->get_sortOrderPriority()) + "\n";
    text += "renderOrderPriority: " + std::to_string(self->get_renderOrderPriority());
    return SR::String::FromUtf8(text);
}

// ---- Input module base -------------------------------------------------------

void BaseInputModule::OnEnable()
{
    // The module and its event system sit on the same game object; the class registration below
    // names EventSystem as a required component. The result is kept for OnDisable and for the
    // event data records.
    m_EventSystem = GetComponent<EventSystem>();
    if (IsAlive(m_EventSystem))
        m_EventSystem->UpdateModules();
}

void BaseInputModule::OnDisable()
{
    // The rescan drops this module because UpdateModules removes whatever no longer reports
    // IsActive.
    if (IsAlive(m_EventSystem))
        m_EventSystem->UpdateModules();
}

// Refills one record per module instead of allocating a new one for each move. A caller must not
// keep the result, since the next call overwrites its direction and clears its used flag. The
// event system is taken when the record is first made.
Ref<AxisEventData> BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone)
{
    if (!m_AxisEventData)
        m_AxisEventData = AxisEventData::New(m_EventSystem);
    m_AxisEventData->Reset();
    m_AxisEventData->moveVector = Vector2(x, y);
    m_AxisEventData->moveDir = DetermineMoveDirection(x, y, moveDeadZone);
    return m_AxisEventData;
}

Ref<BaseEventData> BaseInputModule::GetBaseEventData()
{
    if (!m_BaseEventData)
        m_BaseEventData = BaseEventData::New(m_EventSystem);
    // Clears the used flag left by the previous event, so that the new one doesn't start out as
    // already handled.
    m_BaseEventData->Reset();
    return m_BaseEventData;
}

// The base class tracks no pointers and answers false for every id; a module that does track them
// overrides this.
bool BaseInputModule::IsPointerOverGameObject(int32_t)
{
    return false;
}

bool BaseInputModule::ShouldActivateModule()
{
    Ref<GameObject> go = get_gameObject();
    // The reference is tested before it is dereferenced. The module must be enabled and its object
    // active in the hierarchy, so an inactive parent also keeps it from being chosen.
    return get_enabled() && go && go->get_activeInHierarchy();
}

std::string BaseInputModule::Describe() const
{
    return GetClass().GetName();
}

// Takes the first hit whose object is still alive, which is the frontmost one if the list was
// sorted by RaycastAll. With no such hit it returns an empty result, for which get_isValid is
// false.
RaycastResult BaseInputModule::FindFirstRaycast(const RaycastResultList& candidates)
{
    for (const RaycastResult& candidate : candidates)
        if (IsAlive(candidate.m_GameObject))
            return candidate;
    return RaycastResult{};
}

MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone)
{
    // Comparing squares avoids a square root. The input (0.3, 0.4) with a dead zone of 0.6 gives
    // 0.25 < 0.36, so there is no move.
    if (x * x + y * y < deadZone * deadZone)
        return MoveDirection::None;
    // The larger component decides: (0.8, -0.5) is Right. On a tie the vertical axis wins, so
    // (0.5, 0.5) is Up.
    if (std::fabs(x) > std::fabs(y))
        return x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
    return y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
}

// Walks up from g1 and, at each step, searches the whole parent chain of g2. The first match is
// therefore the closest shared ancestor, and an object counts as its own ancestor. For A/B/C and
// A/D the result is A; for A and A/D it is A as well. Separate hierarchies give null.
Ref<GameObject> BaseInputModule::FindCommonRoot(const Ref<GameObject>& g1, const Ref<GameObject>& g2)
{
    if (!IsAlive(g1) || !IsAlive(g2))
        return nullptr;
    for (Ref<Transform> t1 = g1->get_transform(); IsAlive(t1); t1 = t1->get_parent())
        for (Ref<Transform> t2 = g2->get_transform(); IsAlive(t2); t2 = t2->get_parent())
            if (SameObject(t1, t2))
                return t1->get_gameObject();
    return nullptr;
}

// Sends exit events up from the old target and enter events up from the new one, both stopping
// short of their common root. Moving from A/B/C to A/D sends exit to C and B, then enter to D; A
// gets neither, because the pointer never left it.
void BaseInputModule::HandlePointerExitAndEnter(const Ref<PointerEventData>& currentPointerData,
                                                const Ref<GameObject>& newEnterTarget)
{
    if (SameObject(currentPointerData->pointerEnter, newEnterTarget))
        return;
    // A null or destroyed target on either side gives no common root, and the walks below then run
    // to the top of the hierarchy. Leaving all UI therefore sends exit to every ancestor.
    Ref<GameObject> commonRoot = FindCommonRoot(currentPointerData->pointerEnter, newEnterTarget);
    Ref<Transform> rootTransform = IsAlive(commonRoot) ? commonRoot->get_transform() : nullptr;
    Ref<BaseEventData> data = currentPointerData;
    // A destroyed old target has no parent chain left to walk, so no exit events are sent for it.
    if (IsAlive(currentPointerData->pointerEnter))
    {
        for (Ref<Transform> t = currentPointerData->pointerEnter->get_transform(); IsAlive(t); t = t->get_parent())
        {
            if (IsAlive(rootTransform) && SameObject(t, rootTransform))
                break;
            ExecuteEvents::Execute<IPointerExitHandler>(t->get_gameObject(), data, ExecuteEvents::pointerExitHandler());
        }
    }
    if (IsAlive(newEnterTarget))
    {
        for (Ref<Transform> t = newEnterTarget->get_transform(); IsAlive(t); t = t->get_parent())
        {
            Ref<GameObject> go = t->get_gameObject();
            if (IsAlive(commonRoot) && SameObject(go, commonRoot))
                break;
            ExecuteEvents::Execute<IPointerEnterHandler>(go, data, ExecuteEvents::pointerEnterHandler());
        }
    }
    // Set last, so the handlers above still find the old target in pointerEnter.
    currentPointerData->pointerEnter = newEnterTarget;
}

// ---- Event system ------------------------------------------------------------

void EventSystem::ScriptConstructor()
{
    m_SystemInputModules = SR::New<SR::List<Ref<BaseInputModule>>>();
    m_sendNavigationEvents = true;
    m_DragThreshold = 5;
}

Ref<EventSystem> EventSystem::get_current()
{
    return EventSystemCurrentSlot();
}

void EventSystem::set_current(Ref<EventSystem> value)
{
    EventSystemCurrentSlot() = std::move(value);
}

void EventSystem::UpdateModules()
{
    // The list may not exist yet if a module is enabled before the constructor has run.
    if (!m_SystemInputModules)
        m_SystemInputModules = SR::New<SR::List<Ref<BaseInputModule>>>();
    GetComponentsForListInternal(ScriptTypeOf<BaseInputModule>(), ScriptTypeOf<BaseInputModule>(), false, true,
                                 m_SystemInputModules);
    // Goes backwards because RemoveAt shifts the later entries down; those have already been
    // visited, so none is skipped. The order of the remaining modules is kept, and Update depends
    // on it when it picks the first suitable one.
    for (int32_t i = m_SystemInputModules->Count() - 1; i >= 0; --i)
    {
        Ref<BaseInputModule>& module = (*m_SystemInputModules)[i];
        if (!IsAlive(module) || !module->IsActive())
            m_SystemInputModules->RemoveAt(i);
    }
}

// Moves the selection and tells both objects. The old object gets its deselect event while it is
// still the current selection, and the new one gets its select event once it is current, so a
// handler that reads the selection sees its own object.
void EventSystem::SetSelectedGameObject(Ref<GameObject> selected, Ref<BaseEventData> pointer)
{
    // A deselect or select handler that tries to change the selection lands here: the attempt is
    // logged and dropped, and the outer change goes on. This keeps handlers from nesting without
    // end.
    if (m_SelectionGuard)
    {
        Debug::LogError(SR::String::FromUtf8("Attempting to select " + NameOrNull(selected.Get()) +
                                             " while already selecting an object."),
                        Ref<OrvexEngine::Object>(this));
        return;
    }
    m_SelectionGuard = true;
    // Selecting the same object again sends no events. Null and a destroyed selection also count
    // as the same. The guard must be lifted on this path too, or every later selection would be
    // refused.
    if (SameObject(selected, m_CurrentSelected))
    {
        m_SelectionGuard = false;
        return;
    }
    ExecuteEvents::Execute<IDeselectHandler>(m_CurrentSelected, pointer, ExecuteEvents::deselectHandler());
    m_CurrentSelected = selected;
    ExecuteEvents::Execute<ISelectHandler>(m_CurrentSelected, pointer, ExecuteEvents::selectHandler());
    m_SelectionGuard = false;
}

// Makes the record on first use and then hands out the same one, as it was last left. Unlike
// GetBaseEventData in the module base, it doesn't clear the used flag.
Ref<BaseEventData> EventSystem::get_baseEventDataCache()
{
    if (!m_DummyData)
        m_DummyData = BaseEventData::New(Ref<EventSystem>(this));
    return m_DummyData;
}

// A negative result puts lhs in front. Camera depth, the raycaster priorities, sorting layer,
// sorting order and depth put the higher value first; distance and index put the lower one first.
// Two hits with equal layers, orders and depths at distances 2 and 5 from the same raycaster give
// -1, so the nearer one wins.
int32_t EventSystem::RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs)
{
    if (!SameObject(lhs.module, rhs.module))
    {
        Ref<Camera> lhsCamera = IsAlive(lhs.module) ? lhs.module->get_eventCamera() : nullptr;
        Ref<Camera> rhsCamera = IsAlive(rhs.module) ? rhs.module->get_eventCamera() : nullptr;
        // Camera depth counts only when both raycasters have a live camera; otherwise the
        // priorities decide. Depths 0 and 1 give 1, which puts the camera of depth 1 in front.
        if (IsAlive(lhsCamera) && IsAlive(rhsCamera) && lhsCamera->get_depth() != rhsCamera->get_depth())
            return lhsCamera->get_depth() < rhsCamera->get_depth() ? 1 : -1;
        // INT32_MIN stands in for a destroyed raycaster, so its hits sort behind those of a live
        // one with any higher priority.
        int32_t lhsSort = IsAlive(lhs.module) ? lhs.module->get_sortOrderPriority() : INT32_MIN;
        int32_t rhsSort = IsAlive(rhs.module) ? rhs.module->get_sortOrderPriority() : INT32_MIN;
        if (lhsSort != rhsSort)
            return lhsSort < rhsSort ? 1 : -1;
        int32_t lhsRender = IsAlive(lhs.module) ? lhs.module->get_renderOrderPriority() : INT32_MIN;
        int32_t rhsRender = IsAlive(rhs.module) ? rhs.module->get_renderOrderPriority() : INT32_MIN;
        if (lhsRender != rhsRender)
            return lhsRender < rhsRender ? 1 : -1;
    }
    if (lhs.sortingLayer != rhs.sortingLayer)
        return lhs.sortingLayer < rhs.sortingLayer ? 1 : -1;
    if (lhs.sortingOrder != rhs.sortingOrder)
        return lhs.sortingOrder < rhs.sortingOrder ? 1 : -1;
    if (lhs.depth != rhs.depth)
        return lhs.depth < rhs.depth ? 1 : -1;
    if (lhs.distance != rhs.distance)
        return lhs.distance < rhs.distance ? -1 : 1;
    if (lhs.index != rhs.index)
        return lhs.index < rhs.index ? -1 : 1;
    return 0;
}

void EventSystem::RaycastAll(const Ref<PointerEventData>& eventData, RaycastResultList& raycastResults)
{
    // Results from an earlier call are dropped, so the caller can reuse one list from frame to
    // frame. Each raycaster then appends its own hits.
    raycastResults.clear();
    std::vector<Ref<BaseRaycaster>>& raycasters = RaycasterManager::GetRaycasters();
    // By index: a raycaster may enable or disable another while it casts.
    for (size_t i = 0; i < raycasters.size(); ++i)
    {
        // A copy of the reference, since the list may reallocate during the cast and the raycaster
        // must stay alive until its call returns.
        Ref<BaseRaycaster> raycaster = raycasters[i];
        if (!IsAlive(raycaster) || !raycaster->IsActive())
            continue;
        raycaster->Raycast(eventData, raycastResults);
    }
    // The comparer applies its raycaster keys only between different
    // raycasters, so it is no strict weak order: stable_sort copes with it.
    std::stable_sort(raycastResults.begin(), raycastResults.end(),
                     [](const RaycastResult& a, const RaycastResult& b) { return RaycastComparer(a, b) < 0; });
}

// The current module answers for the pointer; without a live module no pointer is over anything.
bool EventSystem::IsPointerOverGameObject(int32_t pointerId)
{
    if (!IsAlive(m_CurrentInputModule))
        return false;
    return m_CurrentInputModule->IsPointerOverGameObject(pointerId);
}

Ref<SR::String> EventSystem::ToString() const
{
    std::string text = "<b>Selected:</b>" + NameOrNull(m_CurrentSelected.Get()) + "\n\n\n";
    text += IsAlive(m_CurrentInputModule) ? m_CurrentInputModule->Describe() : std::string("No module");
    return SR::String::FromUtf8(text);
}

// Reaches every live module in the list, not just the current one, so that an idle module can
// follow its input and decide whether to ask for activation.
void EventSystem::TickModules()
{
    if (!m_SystemInputModules)
        return;
    for (int32_t i = 0; i < m_SystemInputModules->Count(); ++i)
    {
        // Holds its own reference, because UpdateModule may enable or disable a module and so
        // rebuild the list during the loop. The count is read anew at each step for the same
        // reason.
        Ref<BaseInputModule> module = (*m_SystemInputModules)[i];
        if (IsAlive(module))
            module->UpdateModule();
    }
}

void EventSystem::ChangeEventModule(const Ref<BaseInputModule>& module)
{
    if (SameObject(m_CurrentInputModule, module))
        return;
    // The old module is shut down before the new one starts, so the two are not active together.
    // The member changes last: during both calls the system still reports the old module as
    // current.
    if (IsAlive(m_CurrentInputModule))
        m_CurrentInputModule->DeactivateModule();
    if (IsAlive(module))
        module->ActivateModule();
    m_CurrentInputModule = module;
}

// Ticks the modules, chooses the current one and lets it process input. A module that becomes
// current in this call doesn't process until the next one. If B is current and A, listed earlier,
// starts to ask for activation, this frame deactivates B and activates A, and A's first Process
// comes in the next frame.
void EventSystem::Update()
{
    // Several event systems can be enabled at once, but just the one in the current slot handles
    // input; otherwise each event would be handled more than once.
    if (!SameObject(get_current(), Ref<EventSystem>(this)))
        return;
    TickModules();
    if (!m_SystemInputModules)
        return;
    bool changedModule = false;
    // The first module that is supported and wants activation wins, so the list order sets the
    // priority. The loop ends there even if that module is already current, which keeps later ones
    // from taking over. If none wants activation, the current module stays.
    for (int32_t i = 0; i < m_SystemInputModules->Count(); ++i)
    {
        Ref<BaseInputModule> module = (*m_SystemInputModules)[i];
        if (IsAlive(module) && module->IsModuleSupported() && module->ShouldActivateModule())
        {
            if (!SameObject(m_CurrentInputModule, module))
            {
                ChangeEventModule(module);
                changedModule = true;
            }
            break;
        }
    }
    // Fallback for when there is no live current module: take the first supported one, even though
    // it didn't ask for activation.
    if (!IsAlive(m_CurrentInputModule))
    {
        for (int32_t i = 0; i < m_SystemInputModules->Count(); ++i)
        {
            Ref<BaseInputModule> module = (*m_SystemInputModules)[i];
            if (IsAlive(module) && module->IsModuleSupported())
            {
                ChangeEventModule(module);
                changedModule = true;
                break;
            }
        }
    }
    if (!changedModule && IsAlive(m_CurrentInputModule))
        m_CurrentInputModule->Process();
}

void EventSystem::OnEnable()
{
    // The first enabled system keeps the slot. A later one takes it only if the slot is empty or
    // its system has been destroyed.
    if (!IsAlive(get_current()))
        set_current(Ref<EventSystem>(this));
}

void EventSystem::OnDisable()
{
    if (IsAlive(m_CurrentInputModule))
    {
        // The module is told to stop while it is still recorded as current, and then forgotten, so
        // enabling the system again starts with a fresh choice and activation.
        m_CurrentInputModule->DeactivateModule();
        m_CurrentInputModule = nullptr;
    }
    // Gives up the slot only if this system holds it, so disabling a secondary one leaves the
    // current system in place. No other system is promoted here: the slot stays empty until one is
    // enabled or set.
    if (get_current().Get() == this)
        set_current(nullptr);
}
} // namespace EventSystems
} // namespace OrvexEngine

namespace ES = OrvexEngine::EventSystems;

ORVEX_SCRIPT_CLASS(ES::BaseRaycaster, "OrvexEngine.dll", "OrvexEngine.EventSystems", "BaseRaycaster")
{
    // Abstract, since a concrete raycaster has to supply the cast; the virtual getters are the
    // values that RaycastComparer sorts by.
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Abstract);
    c.Method<&ES::BaseRaycaster::get_eventCamera>("get_eventCamera", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::BaseRaycaster::get_priority>("get_priority", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::BaseRaycaster::get_sortOrderPriority>("get_sortOrderPriority",
                                                        SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::BaseRaycaster::get_renderOrderPriority>("get_renderOrderPriority",
                                                          SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::BaseRaycaster::ToString>("ToString");
}

ORVEX_SCRIPT_CLASS(ES::BaseInputModule, "OrvexEngine.dll", "OrvexEngine.EventSystems", "BaseInputModule")
{
    // Declares the dependency that OnEnable relies on when it fetches the event system from its
    // own game object.
    c.CustomAttribute(&OrvexEngine::RequireComponent::StaticClass, &OrvexEngine::RequireComponent::Of<ES::EventSystem>);
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Abstract);
    c.Field("m_AxisEventData", &ES::BaseInputModule::m_AxisEventData, SR::FieldAttr::Private);
    c.Field("m_EventSystem", &ES::BaseInputModule::m_EventSystem, SR::FieldAttr::Private);
    c.Field("m_BaseEventData", &ES::BaseInputModule::m_BaseEventData, SR::FieldAttr::Private);
    c.Method<&ES::BaseInputModule::Process>("Process", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::BaseInputModule::GetAxisEventData>("GetAxisEventData",
                                                     SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::BaseInputModule::GetBaseEventData>("GetBaseEventData",
                                                     SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::BaseInputModule::IsPointerOverGameObject>("IsPointerOverGameObject",
                                                            SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::BaseInputModule::ShouldActivateModule>("ShouldActivateModule",
                                                         SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::BaseInputModule::DeactivateModule>("DeactivateModule",
                                                     SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::BaseInputModule::ActivateModule>("ActivateModule", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::BaseInputModule::UpdateModule>("UpdateModule", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::BaseInputModule::IsModuleSupported>("IsModuleSupported",
                                                      SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::BaseInputModule::get_eventSystem>("get_eventSystem");
    c.Method<&ES::BaseInputModule::FindCommonRoot>("FindCommonRoot");
}

ORVEX_SCRIPT_CLASS(ES::EventSystem, "OrvexEngine.dll", "OrvexEngine.EventSystems", "EventSystem")
{
    c.Field("m_SystemInputModules", &ES::EventSystem::m_SystemInputModules, SR::FieldAttr::Private);
    c.Field("m_CurrentInputModule", &ES::EventSystem::m_CurrentInputModule, SR::FieldAttr::Private);
    c.Field("m_FirstSelected", &ES::EventSystem::m_FirstSelected, SR::FieldAttr::Private,
            {&OrvexEngine::SerializeField::StaticClass});
    // The call names no field, so it must stay directly after the registration of m_FirstSelected.
    c.FormerlySerializedAs("m_Selected");
    c.Field("m_sendNavigationEvents", &ES::EventSystem::m_sendNavigationEvents, SR::FieldAttr::Private,
            {&OrvexEngine::SerializeField::StaticClass});
    c.Field("m_DragThreshold", &ES::EventSystem::m_DragThreshold, SR::FieldAttr::Private,
            {&OrvexEngine::SerializeField::StaticClass});
    c.Field("m_CurrentSelected", &ES::EventSystem::m_CurrentSelected, SR::FieldAttr::Private);
    c.Field("m_SelectionGuard", &ES::EventSystem::m_SelectionGuard, SR::FieldAttr::Private);
    c.Field("m_DummyData", &ES::EventSystem::m_DummyData, SR::FieldAttr::Private);
    c.Constructor(&ES::EventSystem::ScriptConstructor);
    c.Method<&ES::EventSystem::get_current>("get_current");
    c.Method<&ES::EventSystem::set_current>("set_current");
    c.Method<&ES::EventSystem::get_sendNavigationEvents>("get_sendNavigationEvents");
    c.Method<&ES::EventSystem::set_sendNavigationEvents>("set_sendNavigationEvents");
    c.Method<&ES::EventSystem::get_pixelDragThreshold>("get_pixelDragThreshold");
    c.Method<&ES::EventSystem::set_pixelDragThreshold>("set_pixelDragThreshold");
    c.Method<&ES::EventSystem::get_firstSelectedGameObject>("get_firstSelectedGameObject");
    c.Method<&ES::EventSystem::set_firstSelectedGameObject>("set_firstSelectedGameObject");
    c.Method<&ES::EventSystem::get_currentInputModule>("get_currentInputModule");
    c.Method<&ES::EventSystem::get_currentSelectedGameObject>("get_currentSelectedGameObject");
    c.Method<&ES::EventSystem::get_alreadySelecting>("get_alreadySelecting");
    c.Method<&ES::EventSystem::get_lastSelectedGameObject>("get_lastSelectedGameObject");
    c.Method<&ES::EventSystem::UpdateModules>("UpdateModules");
    // SetSelectedGameObject and IsPointerOverGameObject are overloaded, so a bare member pointer
    // would be ambiguous. The cast picks the overload, and both forms share one script name.
    c.Method<static_cast<void (ES::EventSystem::*)(Ref<OrvexEngine::GameObject>, Ref<ES::BaseEventData>)>(
        &ES::EventSystem::SetSelectedGameObject)>("SetSelectedGameObject");
    c.Method<static_cast<void (ES::EventSystem::*)(Ref<OrvexEngine::GameObject>)>(
        &ES::EventSystem::SetSelectedGameObject)>("SetSelectedGameObject");
    c.Method<static_cast<bool (ES::EventSystem::*)()>(&ES::EventSystem::IsPointerOverGameObject)>(
        "IsPointerOverGameObject");
    c.Method<static_cast<bool (ES::EventSystem::*)(int32_t)>(&ES::EventSystem::IsPointerOverGameObject)>(
        "IsPointerOverGameObject");
    c.Method<&ES::EventSystem::ToString>("ToString");
    c.Method<&ES::EventSystem::get_baseEventDataCache>("get_baseEventDataCache");
    c.Method<&ES::EventSystem::TickModules>("TickModules");
    c.Method<&ES::EventSystem::ChangeEventModule>("ChangeEventModule");
    c.Method<&ES::EventSystem::Update>("Update", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
}
