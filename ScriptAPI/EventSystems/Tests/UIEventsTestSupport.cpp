/*
 * Supplies the scripted components and the fixture that the event system tests share. Probes turn
 * the callbacks they receive into "label:event" lines in one list, while two raycasters answer
 * with prepared hits or with rectangles tested against the pointer. The fixture builds objects,
 * remembers the roots, and on teardown destroys them and resets the global event state. The
 * registrations at the end declare the script classes to the runtime with the handler interfaces
 * they implement.
 */
#include "ScriptAPI/EventSystems/Tests/UIEventsTestSupport.h"

#include "Host/ScriptRuntime/ManagedException.h"

namespace UIEventsTesting
{
std::vector<std::string>& Trace()
{
    // Built on the first call and shared by all writers. Callers get a reference, so copy the
    // lines out before the next clear.
    static std::vector<std::string> trace;
    return trace;
}

void UIEvProbe::Record(const char* event)
{
    // The line is written before the action runs, so events the action sets off come after it, and
    // it stays in the trace even when the action throws.
    Trace().push_back(label + ":" + event);
    if (action && actionOn == event)
        action(*this);
}

void UIEvProbe::OnPointerClick(Ref<ES::PointerEventData> data)
{
    Trace().push_back(label + ":click" + std::to_string(data->clickCount));
    // The action is matched against plain "click", without the count that the trace line carries.
    if (action && actionOn == "click")
        action(*this);
}

void UIEvProbe::OnScroll(Ref<ES::PointerEventData> data)
{
    // The casts cut off fractions, so a delta of 0.9 is traced as 0.
    Trace().push_back(label + ":scroll(" + std::to_string(int(data->scrollDelta.x)) + "," +
                      std::to_string(int(data->scrollDelta.y)) + ")");
}

void UIEvProbe::OnMove(Ref<ES::AxisEventData> data)
{
    // Indexed directly by the direction's value: the order must match the MoveDirection enum, and
    // values must lie within 0 to 4.
    static const char* const kNames[] = {"Left", "Up", "Right", "Down", "None"};
    Trace().push_back(label + ":move" + kNames[static_cast<int>(data->moveDir)]);
}

void UIEvRaycaster::Raycast(const Ref<ES::PointerEventData>&, ES::RaycastResultList& resultAppendList)
{
    // Copies each hit, so the prepared list stays unchanged for the next raycast. The pointer
    // position plays no part.
    for (ES::RaycastResult hit : hits)
    {
        hit.module = Ref<ES::BaseRaycaster>(this);
        // The list's size before the push is the position across all raycasters: after four hits
        // from one, the next one's first hit gets index 4.
        hit.index = static_cast<float>(resultAppendList.size());
        resultAppendList.push_back(hit);
    }
}

void UIEvRectRaycaster::Raycast(const Ref<ES::PointerEventData>& eventData, ES::RaycastResultList& resultAppendList)
{
    const OrvexEngine::Vector2 p = eventData->position;
    for (size_t i = 0; i < targets.size(); ++i)
    {
        const Target& t = targets[i];
        // Lower edges belong to the rectangle and upper edges do not: for x from 150 to 300, 150
        // hits and 300 misses.
        if (!ES::IsAlive(t.go) || p.x < t.xMin || p.x >= t.xMax || p.y < t.yMin || p.y >= t.yMax)
            continue;
        ES::RaycastResult hit;
        hit.m_GameObject = t.go;
        hit.module = Ref<ES::BaseRaycaster>(this);
        // Later targets get a greater depth, so a child listed after its panel is treated as lying
        // in front of it.
        hit.depth = static_cast<int32_t>(i);
        hit.index = static_cast<float>(resultAppendList.size());
        resultAppendList.push_back(hit);
    }
}

void UIEventsFixture::SetUp()
{
    ScriptAPITesting::InitializeEngineForScriptAPI();
    Trace().clear();
}

void UIEventsFixture::TearDown()
{
    // Roots are kept as ids, not pointers, so one that a test has already destroyed is simply not
    // found and is skipped.
    for (int id : m_Roots)
        if (Object* go = FindObjectByInstanceID(id))
            DestroyObjectWithChecks(go);
    // These globals outlast a test, and the next one would otherwise start with this one's system
    // and raycasters.
    ES::EventSystem::set_current(nullptr);
    ES::RaycasterManager::GetRaycasters().clear();
    Trace().clear();
}

::GameObject& UIEventsFixture::NewGameObject(const char* name, ::GameObject* parent)
{
    ::GameObject& go = CreateGameObject(name, "Transform", nullptr);
    // Only parentless objects are recorded, since a child is destroyed along with its parent.
    if (parent != nullptr)
        go.GetTransform().SetParent(&parent->GetTransform());
    else
        m_Roots.push_back(go.GetInstanceID());
    return go;
}

Ref<OrvexEngine::GameObject> UIEventsFixture::Script(::GameObject& go)
{
    return ScriptRuntime::As<OrvexEngine::GameObject>(Ref<ScriptRuntime::Object>(GetOrCreateScriptingWrapper(&go)));
}

Ref<ES::EventSystem> UIEventsFixture::NewEventSystem()
{
    ::GameObject& go = NewGameObject("EventSystem");
    return Add<ES::EventSystem>(go);
}
} // namespace UIEventsTesting

using UIEventsTesting::UIEvClickOnly;
using UIEventsTesting::UIEvModule;
using UIEventsTesting::UIEvProbe;
using UIEventsTesting::UIEvRaycaster;
using UIEventsTesting::UIEvRectRaycaster;
namespace UIEvES = OrvexEngine::EventSystems;

ORVEX_SCRIPT_CLASS(UIEvProbe, "Assembly-CSharp.dll", "", "UIEvProbe")
{
    c.Implements<UIEvES::IPointerEnterHandler>();
    c.Implements<UIEvES::IPointerExitHandler>();
    c.Implements<UIEvES::IPointerDownHandler>();
    c.Implements<UIEvES::IPointerUpHandler>();
    c.Implements<UIEvES::IPointerClickHandler>();
    c.Implements<UIEvES::IInitializePotentialDragHandler>();
    c.Implements<UIEvES::IBeginDragHandler>();
    c.Implements<UIEvES::IDragHandler>();
    c.Implements<UIEvES::IEndDragHandler>();
    c.Implements<UIEvES::IDropHandler>();
    c.Implements<UIEvES::IScrollHandler>();
    c.Implements<UIEvES::ISelectHandler>();
    c.Implements<UIEvES::IDeselectHandler>();
    c.Implements<UIEvES::IMoveHandler>();
    c.Implements<UIEvES::ISubmitHandler>();
    c.Implements<UIEvES::ICancelHandler>();
    c.Method<&UIEvProbe::RecordFromTrigger>("RecordFromTrigger");
}

// Declares the click interface alone, in contrast to the probe, which takes the whole range of
// events.
ORVEX_SCRIPT_CLASS(UIEvClickOnly, "Assembly-CSharp.dll", "", "UIEvClickOnly")
{
    c.Implements<UIEvES::IPointerClickHandler>();
}

ORVEX_SCRIPT_CLASS(UIEvModule, "Assembly-CSharp.dll", "", "UIEvModule") {}

ORVEX_SCRIPT_CLASS(UIEvRaycaster, "Assembly-CSharp.dll", "", "UIEvRaycaster") {}

ORVEX_SCRIPT_CLASS(UIEvRectRaycaster, "Assembly-CSharp.dll", "", "UIEvRectRaycaster") {}
