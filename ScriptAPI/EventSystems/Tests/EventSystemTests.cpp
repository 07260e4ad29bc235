/*
 * Drives the event system by hand, without a player loop: a test builds objects through the
 * fixture, calls Update, SetSelectedGameObject or RaycastAll itself, and compares the result.
 * Modules and probes write what they receive into the one shared Trace list, so a test clears it
 * wherever earlier lines would blur the comparison. The current event system and the list of
 * raycasters are global state, which makes the order of creating and disabling components matter.
 * Two tests need no scene and call static functions with plain numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/EventSystems/InputModules.h"
#include "ScriptAPI/EventSystems/Tests/UIEventsTestSupport.h"

namespace EventSystemTestsCpp
{

namespace
{
using namespace UIEventsTesting;
using ScriptRuntime::Ref;
using Strings = std::vector<std::string>;

class UIEventsSystem : public UIEventsFixture
{
protected:
    // The flags are set after the component is added, so call this before the first Update that is
    // meant to see them.
    Ref<UIEvModule> AddModule(::GameObject& go, const char* label, bool supported, bool wants)
    {
        Ref<UIEvModule> module = Add<UIEvModule>(go);
        module->label = label;
        module->supported = supported;
        module->wantsActivation = wants;
        return module;
    }
};

TEST_F(UIEventsSystem, ModuleActivationTakesAFrameBeforeProcessing)
{
    struct Case
    {
        const char* name;
        bool firstSupported, firstWants, secondSupported, secondWants;
        // One expected trace per Update: the first frame only activates the chosen module, the
        // second is the first to process.
        Strings frames[2];
    };
    // Together the rows fix the choice: the first supported module that wants activation wins, and
    // when none wants it the first supported one is taken anyway.
    const Case cases[] = {
        {"second wants", false, true, true, true, {{"second:Activate"}, {"second:Process"}}},
        {"none wants", true, false, true, false, {{"first:Activate"}, {"first:Process"}}},
        {"both want", true, true, true, true, {{"first:Activate"}, {"first:Process"}}},
    };
    for (const Case& c : cases)
    {
        ::GameObject& go = NewGameObject("EventSystem");
        Ref<ES::EventSystem> system = Add<ES::EventSystem>(go);
        AddModule(go, "first", c.firstSupported, c.firstWants);
        AddModule(go, "second", c.secondSupported, c.secondWants);
        // Holds in later rounds only because the previous round disabled its own system.
        ASSERT_EQ(ES::EventSystem::get_current().Get(), system.Get());
        for (const Strings& frame : c.frames)
        {
            Trace().clear();
            system->Update();
            EXPECT_EQ(Trace(), frame) << c.name;
        }
        // The objects of this round live on until TearDown, so the system must be disabled to give
        // up its place as the current one before the next round adds another.
        system->set_enabled(false);
        EXPECT_FALSE(ES::IsAlive(ES::EventSystem::get_current()));
    }
}

TEST_F(UIEventsSystem, ACurrentModuleNoLongerWantedKeepsProcessing)
{
    ::GameObject& go = NewGameObject("EventSystem");
    Ref<ES::EventSystem> system = Add<ES::EventSystem>(go);
    Ref<UIEvModule> only = AddModule(go, "only", true, true);
    system->Update();
    // Wanting activation counts when a module is picked, not for keeping it: with no rival, both
    // later updates still process and nothing is activated again.
    only->wantsActivation = false;
    Trace().clear();
    system->Update();
    system->Update();
    EXPECT_EQ(Trace(), (Strings{"only:Process", "only:Process"}));
    EXPECT_FALSE(system->IsPointerOverGameObject());
}

TEST_F(UIEventsSystem, ASecondEventSystemStaysIdle)
{
    // Created first so that it holds the current place; the second system's module wants
    // activation, yet its Update leaves no trace.
    Ref<ES::EventSystem> first = NewEventSystem();
    ::GameObject& go = NewGameObject("Second");
    Ref<ES::EventSystem> second = Add<ES::EventSystem>(go);
    AddModule(go, "second", true, true);
    second->Update();
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(ES::EventSystem::get_current().Get(), first.Get());
    EXPECT_FALSE(ES::IsAlive(ES::EventSystem::get_current()->get_currentInputModule()));
}

TEST_F(UIEventsSystem, SelectionSendsDeselectThenSelectAndRefusesNesting)
{
    Ref<ES::EventSystem> system = NewEventSystem();
    ::GameObject& a = NewGameObject("A");
    ::GameObject& b = NewGameObject("B");
    ::GameObject& c = NewGameObject("C");
    AddProbe(a, "a");
    Ref<UIEvProbe> probeB = AddProbe(b, "b");
    AddProbe(c, "c");
    Ref<ES::BaseEventData> data = ES::BaseEventData::New(system);

    system->SetSelectedGameObject(Script(a), data);
    // Selecting the object that is already selected sends nothing, hence a single a:select.
    system->SetSelectedGameObject(Script(a), data);
    EXPECT_EQ(Trace(), (Strings{"a:select"}));
    EXPECT_FALSE(ES::IsAlive(system->get_lastSelectedGameObject()));

    // B's deselect tries to select C: refused with an error naming C.
    probeB->actionOn = "deselect";
    probeB->action = [system, &c](UIEvProbe&) { system->SetSelectedGameObject(Script(c)); };
    Trace().clear();
    // Setting the object on the event data selects it through the system the data was made with,
    // which yields a:deselect and b:select.
    data->set_selectedObject(Script(b));
    // Starts capturing after B is selected, so the one expected message can come only from the
    // step below, where B is deselected.
    ScriptLogCapture log;
    system->SetSelectedGameObject(Script(a), data);
    EXPECT_EQ(Trace(), (Strings{"a:deselect", "b:select", "b:deselect", "a:select"}));
    EXPECT_TRUE(ES::SameObject(system->get_currentSelectedGameObject(), Script(a)));
    Strings messages = log.Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("C"), std::string::npos) << messages[0];
    // The flag must be down again after the refused call, as a flag left up would block later
    // selections.
    EXPECT_FALSE(system->get_alreadySelecting());
}

TEST_F(UIEventsSystem, RaycastHitsSortByRaycasterThenNearestThenAppendOrder)
{
    Ref<ES::EventSystem> system = NewEventSystem();
    ::GameObject& near = NewGameObject("Near");
    ::GameObject& far = NewGameObject("Far");
    ::GameObject& twin = NewGameObject("Twin");
    ::GameObject& top = NewGameObject("Top");
    ::GameObject& low = NewGameObject("LowCasterObject");
    auto hit = [](::GameObject& go, float distance, int32_t sortingOrder = 0)
    {
        ES::RaycastResult r;
        r.m_GameObject = Script(go);
        r.distance = distance;
        r.sortingOrder = sortingOrder;
        return r;
    };
    ::GameObject& casterObject = NewGameObject("Caster");
    Ref<UIEvRaycaster> caster = Add<UIEvRaycaster>(casterObject);
    caster->sortOrder = 0;
    // Top leads despite distance 50 because its sortingOrder of 1 is compared before distance.
    // Near and Twin tie at 2, so their append positions 1 and 2 decide, and Far at 9 follows.
    caster->hits = {hit(far, 9.0f), hit(near, 2.0f), hit(twin, 2.0f), hit(top, 50.0f, 1)};
    ::GameObject& lowObject = NewGameObject("LowCaster");
    Ref<UIEvRaycaster> lowCaster = Add<UIEvRaycaster>(lowObject);
    lowCaster->sortOrder = -1;
    // This hit is nearer and has a higher sortingOrder than the others but still comes last: its
    // raycaster's sortOrder of -1 is below 0, and that is compared first.
    lowCaster->hits = {hit(low, 0.5f, 5)};
    // A second enable does not register it twice; a disabled one is skipped.
    caster->OnEnable();
    ::GameObject& offObject = NewGameObject("Off");
    Ref<UIEvRaycaster> off = Add<UIEvRaycaster>(offObject);
    // Were the disabled raycaster asked, this hit would show up as a sixth entry.
    off->hits = {hit(offObject, 0.0f, 100)};
    off->set_enabled(false);
    EXPECT_EQ(ES::RaycasterManager::GetRaycasters().size(), 2u);

    ES::RaycastResultList results;
    system->RaycastAll(ES::PointerEventData::New(system), results);
    Strings order;
    for (const ES::RaycastResult& r : results)
        order.push_back(ES::NameOrNull(r.m_GameObject.Get()));
    EXPECT_EQ(order, (Strings{"Top", "Near", "Twin", "Far", "LowCasterObject"}));
}

TEST(UIEventsMoveDirection, DeadZoneAndTiesGoVertical)
{
    struct Case
    {
        float x, y;
        ES::MoveDirection expected;
    };
    // (0.4, 0.4), about 0.57 long, is still no move, while (0.7, 0) is one. When both axes are
    // equally large the sign of y decides, so (0.5, -0.5) gives Down.
    const Case cases[] = {
        {0.4f, 0.4f, ES::MoveDirection::None},  {0.5f, 0.5f, ES::MoveDirection::Up},
        {0.5f, -0.5f, ES::MoveDirection::Down}, {-0.9f, 0.1f, ES::MoveDirection::Left},
        {0.7f, 0.0f, ES::MoveDirection::Right}, {0.0f, 0.0f, ES::MoveDirection::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ES::BaseInputModule::DetermineMoveDirection(c.x, c.y), c.expected) << c.x << "," << c.y;
}
} // namespace

namespace
{
TEST(UIEventsPointerModule, DragStartsAtTheThresholdSquared)
{
    using ES::PointerInputModule;
    const OrvexEngine::Vector2 press(10.0f, 10.0f);
    // The offset (3, 4) has squared length 9 + 16 = 25, equal to 5 squared, so reaching the
    // threshold is enough. With 13.9 the sum is 9 + 15.21 = 24.21, just short.
    EXPECT_TRUE(PointerInputModule::ShouldStartDrag(press, OrvexEngine::Vector2(13.0f, 14.0f), 5.0f, true));
    EXPECT_FALSE(PointerInputModule::ShouldStartDrag(press, OrvexEngine::Vector2(13.0f, 13.9f), 5.0f, true));
    // With the last argument false the distance is ignored, and even an unmoved pointer starts a
    // drag.
    EXPECT_TRUE(PointerInputModule::ShouldStartDrag(press, OrvexEngine::Vector2(10.0f, 10.0f), 5.0f, false));
}

TEST_F(UIEventsSystem, PhysicsRaycastersWithoutACameraHitNothing)
{
    Ref<ES::EventSystem> system = NewEventSystem();
    ::GameObject& go = NewGameObject("Raycasters");
    Ref<ES::PhysicsRaycaster> physics = Add<ES::PhysicsRaycaster>(go);
    Ref<ES::Physics2DRaycaster> physics2D = Add<ES::Physics2DRaycaster>(go);
    // The raycasters brought the camera they require; once it is gone they have none.
    if (Ref<OrvexEngine::Camera> camera = Script(go)->GetComponent<OrvexEngine::Camera>())
        OrvexEngine::Object::DestroyImmediate(camera);
    ASSERT_FALSE(Script(go)->GetComponent<OrvexEngine::Camera>());
    // The 2D raycaster is handled through its base type, so both must give the same answers.
    for (const Ref<ES::PhysicsRaycaster>& caster : {physics, Ref<ES::PhysicsRaycaster>(physics2D.Get())})
    {
        // As a signed integer, -1 has all bits set, so the default mask leaves out no layer.
        EXPECT_EQ(caster->get_eventMask().m_Mask, -1);
        if (ES::IsAlive(OrvexEngine::Camera::get_main()))
            continue; // another suite's camera would serve as the main camera
        EXPECT_EQ(caster->get_depth(), 0xFFFFFF);
        EXPECT_EQ(caster->get_finalEventMask(), -1);
    }
    ES::RaycastResultList results;
    system->RaycastAll(ES::PointerEventData::New(system), results);
    EXPECT_TRUE(results.empty());
}
} // namespace
} // namespace EventSystemTestsCpp
