#pragma once

// Components and helpers shared by the event suites: a probe that records the
// events it receives, an input module and a raycaster whose answers a test
// sets, and a fixture that builds game-object trees and cleans them up.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "ScriptAPI/EventSystems/EventSystem.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace UIEventsTesting
{
using ScriptRuntime::Ref;
namespace ES = OrvexEngine::EventSystems;

std::vector<std::string>& Trace();

// Records "<label>:<event>" for every event it handles; a test may hang an
// action on an event to throw, destroy or select from inside the handler.
class UIEvProbe : public ES::UIBehaviour,
                  public ES::IPointerEnterHandler,
                  public ES::IPointerExitHandler,
                  public ES::IPointerDownHandler,
                  public ES::IPointerUpHandler,
                  public ES::IPointerClickHandler,
                  public ES::IInitializePotentialDragHandler,
                  public ES::IBeginDragHandler,
                  public ES::IDragHandler,
                  public ES::IEndDragHandler,
                  public ES::IDropHandler,
                  public ES::IScrollHandler,
                  public ES::ISelectHandler,
                  public ES::IDeselectHandler,
                  public ES::IMoveHandler,
                  public ES::ISubmitHandler,
                  public ES::ICancelHandler
{
    ORVEX_SCRIPT_OBJECT(UIEvProbe, ES::UIBehaviour)
public:
    std::string label;
    std::string actionOn;
    std::function<void(UIEvProbe&)> action;

    void Record(const char* event);
    void RecordFromTrigger(Ref<ES::BaseEventData>) { Trace().push_back(label + ":trigger"); }
    void OnPointerEnter(Ref<ES::PointerEventData>) override { Record("enter"); }
    void OnPointerExit(Ref<ES::PointerEventData>) override { Record("exit"); }
    void OnPointerDown(Ref<ES::PointerEventData>) override { Record("down"); }
    void OnPointerUp(Ref<ES::PointerEventData>) override { Record("up"); }
    void OnPointerClick(Ref<ES::PointerEventData> data) override;
    void OnInitializePotentialDrag(Ref<ES::PointerEventData>) override { Record("potentialDrag"); }
    void OnBeginDrag(Ref<ES::PointerEventData>) override { Record("beginDrag"); }
    void OnDrag(Ref<ES::PointerEventData>) override { Record("drag"); }
    void OnEndDrag(Ref<ES::PointerEventData>) override { Record("endDrag"); }
    void OnDrop(Ref<ES::PointerEventData>) override { Record("drop"); }
    void OnScroll(Ref<ES::PointerEventData> data) override;
    void OnSelect(Ref<ES::BaseEventData>) override { Record("select"); }
    void OnDeselect(Ref<ES::BaseEventData>) override { Record("deselect"); }
    void OnMove(Ref<ES::AxisEventData> data) override;
    void OnSubmit(Ref<ES::BaseEventData>) override { Record("submit"); }
    void OnCancel(Ref<ES::BaseEventData>) override { Record("cancel"); }
};

// Only answers click and select, for the tests of who counts as a handler.
class UIEvClickOnly : public ES::UIBehaviour, public ES::IPointerClickHandler
{
    ORVEX_SCRIPT_OBJECT(UIEvClickOnly, ES::UIBehaviour)
public:
    std::string label;
    void OnPointerClick(Ref<ES::PointerEventData>) override { Trace().push_back(label + ":click"); }
};

class UIEvModule : public ES::BaseInputModule
{
    ORVEX_SCRIPT_OBJECT(UIEvModule, ES::BaseInputModule)
public:
    std::string label;
    bool supported;
    bool wantsActivation;
    void Process() override { Trace().push_back(label + ":Process"); }
    bool IsModuleSupported() override { return supported; }
    bool ShouldActivateModule() override { return wantsActivation; }
    void ActivateModule() override { Trace().push_back(label + ":Activate"); }
    void DeactivateModule() override { Trace().push_back(label + ":Deactivate"); }
};

// Appends the hits it was given, with its own module and the list index.
class UIEvRaycaster : public ES::BaseRaycaster
{
    ORVEX_SCRIPT_OBJECT(UIEvRaycaster, ES::BaseRaycaster)
public:
    std::vector<ES::RaycastResult> hits;
    int32_t sortOrder;
    void Raycast(const Ref<ES::PointerEventData>& eventData, ES::RaycastResultList& resultAppendList) override;
    Ref<OrvexEngine::Camera> get_eventCamera() override { return nullptr; }
    int32_t get_sortOrderPriority() override { return sortOrder; }
};

// Hits every listed object whose screen rectangle holds the pointer; later
// entries lie on top (a greater depth).
class UIEvRectRaycaster : public ES::BaseRaycaster
{
    ORVEX_SCRIPT_OBJECT(UIEvRectRaycaster, ES::BaseRaycaster)
public:
    struct Target
    {
        Ref<OrvexEngine::GameObject> go;
        float xMin, yMin, xMax, yMax;
    };
    std::vector<Target> targets;
    void Raycast(const Ref<ES::PointerEventData>& eventData, ES::RaycastResultList& resultAppendList) override;
    Ref<OrvexEngine::Camera> get_eventCamera() override { return nullptr; }
};

class UIEventsFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    ::GameObject& NewGameObject(const char* name, ::GameObject* parent = nullptr);
    static Ref<OrvexEngine::GameObject> Script(::GameObject& go);
    template <class T>
    static Ref<T> Add(::GameObject& go)
    {
        return Script(go)->AddComponent<T>();
    }
    static Ref<UIEvProbe> AddProbe(::GameObject& go, const char* label)
    {
        Ref<UIEvProbe> probe = Add<UIEvProbe>(go);
        probe->label = label;
        return probe;
    }
    // An event system (the current one) on its own object.
    Ref<ES::EventSystem> NewEventSystem();

    std::vector<int> m_Roots;
};
} // namespace UIEventsTesting
