/*
 * Checks the dependency and exclusivity rules of AddComponent with two tables and one loop over
 * each. The component types are fixed at compile time, so AddOf and Has turn them into plain
 * callables that a table row can store and a loop can call. Each row works on a new game object,
 * and a console capture opened just before the tested add supplies the text that is matched or
 * shown on failure.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/Canvas.h"
#include "ScriptAPI/EventSystems/InputModules.h"
#include "ScriptAPI/EventSystems/Tests/UIEventsTestSupport.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/UI/Fitters.h"
#include "ScriptAPI/UI/LayoutGroups.h"
#include "ScriptAPI/UI/ScrollRect.h"
#include "ScriptAPI/UI/Scrollbar.h"
#include "ScriptAPI/UI/Slider.h"
#include "ScriptAPI/UI/Toggle.h"

// The UI components' rules as a script meets them through AddComponent: a
// component added to a bare object brings what it needs, and a second
// component of a one-per-object kind is refused.
namespace ComponentRulesTestsCpp
{
namespace
{
using namespace UIEventsTesting;
using ScriptRuntime::Ref;
namespace UI = OrvexEngine::UI;

using Adder = std::function<bool(::GameObject&)>;

class UIControlsRules : public UIEventsFixture
{
protected:
    // The physics raycasters need the camera class.
    void SetUp() override
    {
        // Comes before the base SetUp, so the module classes are already initialised while the
        // rest of the fixture is being set up.
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        UIEventsFixture::SetUp();
    }
    // Binds T into a callable that takes the object later, so rows for unrelated component types
    // share one field type. The reference from AddComponent is reduced to a bool: a refused add
    // reads as false.
    template <class T>
    static Adder AddOf()
    {
        return [](::GameObject& go) { return static_cast<bool>(Script(go)->AddComponent<T>()); };
    }
    // Needs no factory like AddOf: its signature already fits the table's std::function, so a row
    // stores Has<T> itself.
    template <class T>
    static bool Has(::GameObject& go)
    {
        return static_cast<bool>(Script(go)->GetComponent<T>());
    }
};

TEST_F(UIControlsRules, AComponentAddedToABareObjectBringsWhatItRequires)
{
    struct Case
    {
        const char* component;
        Adder add;
        // Used in the failure text only; hasRequired does the checking, so both have to name the
        // same component in a row.
        const char* required;
        std::function<bool(::GameObject&)> hasRequired;
    };
    const Case cases[] = {
        {"StandaloneInputModule", AddOf<ES::StandaloneInputModule>(), "EventSystem", Has<ES::EventSystem>},
        {"TouchInputModule", AddOf<ES::TouchInputModule>(), "EventSystem", Has<ES::EventSystem>},
        {"PhysicsRaycaster", AddOf<ES::PhysicsRaycaster>(), "Camera", Has<OrvexEngine::Camera>},
        {"Physics2DRaycaster", AddOf<ES::Physics2DRaycaster>(), "Camera", Has<OrvexEngine::Camera>},
        {"Toggle", AddOf<UI::Toggle>(), "RectTransform", Has<OrvexEngine::RectTransform>},
        {"Scrollbar", AddOf<UI::Scrollbar>(), "RectTransform", Has<OrvexEngine::RectTransform>},
        {"Slider", AddOf<UI::Slider>(), "RectTransform", Has<OrvexEngine::RectTransform>},
        {"ScrollRect", AddOf<UI::ScrollRect>(), "RectTransform", Has<OrvexEngine::RectTransform>},
        {"LayoutElement", AddOf<UI::LayoutElement>(), "RectTransform", Has<OrvexEngine::RectTransform>},
        {"HorizontalLayoutGroup", AddOf<UI::HorizontalLayoutGroup>(), "RectTransform", Has<OrvexEngine::RectTransform>},
        {"GridLayoutGroup", AddOf<UI::GridLayoutGroup>(), "RectTransform", Has<OrvexEngine::RectTransform>},
        {"ContentSizeFitter", AddOf<UI::ContentSizeFitter>(), "RectTransform", Has<OrvexEngine::RectTransform>},
        {"AspectRatioFitter", AddOf<UI::AspectRatioFitter>(), "RectTransform", Has<OrvexEngine::RectTransform>},
        {"CanvasScaler", AddOf<UI::CanvasScaler>(), "Canvas", Has<OrvexEngine::Canvas>},
    };
    for (const Case& c : cases)
    {
        ::GameObject& go = NewGameObject(c.component);
        // If the object already had the required component, the check after the add would pass
        // without proving anything, so the test stops here.
        ASSERT_FALSE(c.hasRequired(go)) << c.component << ": the object is not bare";
        ConsoleCapture log;
        EXPECT_TRUE(c.add(go)) << c.component << " was not added: " << log.AllText();
        EXPECT_TRUE(c.hasRequired(go)) << c.component << " came without its " << c.required;
        // Counts classes derived from Transform too. A RectTransform added beside the plain
        // transform, instead of taking its place, would make this 2.
        EXPECT_EQ(1, go.CountDerivedComponents(ClassID(Transform))) << c.component << ": one transform stays";
    }
}

TEST_F(UIControlsRules, ASecondComponentOfAOnePerObjectKindIsRefused)
{
    struct Case
    {
        const char* what;
        Adder first, second;
        const char* message;
    };
    // The first message line names the refused type and the one already present. If they differ, a
    // second line names the kind they share: Toggle after Button gives 'Selectable', while
    // Selectable after Selectable gives one line.
    const Case cases[] = {
        {"two selectables", AddOf<UI::Selectable>(), AddOf<UI::Selectable>(),
         "Can't add 'Selectable' to Control because a 'Selectable' is already added to the game object!"},
        {"a toggle after a button", AddOf<UI::Button>(), AddOf<UI::Toggle>(),
         "Can't add 'Toggle' to Control because a 'Button' is already added to the game object!\n"
         "A GameObject can only contain one 'Selectable' component"},
        {"a slider after a scrollbar", AddOf<UI::Scrollbar>(), AddOf<UI::Slider>(),
         "Can't add 'Slider' to Control because a 'Scrollbar' is already added to the game object!\n"
         "A GameObject can only contain one 'Selectable' component"},
        {"a grid after a row", AddOf<UI::HorizontalLayoutGroup>(), AddOf<UI::GridLayoutGroup>(),
         "Can't add 'GridLayoutGroup' to Control because a 'HorizontalLayoutGroup' is already added to the game "
         "object!\nA GameObject can only contain one 'LayoutGroup' component"},
    };
    // The objects are all named Control because the expected messages contain that name.
    for (const Case& c : cases)
    {
        ::GameObject& go = NewGameObject("Control");
        ASSERT_TRUE(c.first(go)) << c.what;
        // Taken after the first add, so whatever that component brought along is included and a
        // later difference can come only from the refused one.
        const int count = go.GetComponentCount();
        ConsoleCapture log;
        EXPECT_FALSE(c.second(go)) << c.what << ": the second one was added";
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.AllText();
        EXPECT_EQ(count, go.GetComponentCount()) << c.what << ": the refusal added something";
    }
    // Kinds of their own may share an object with a selectable.
    ::GameObject& go = NewGameObject("Control");
    // Exclusivity holds within a kind: Button counts as a Selectable and HorizontalLayoutGroup as
    // a LayoutGroup, so neither stands in the other's way.
    EXPECT_TRUE(AddOf<UI::Button>()(go));
    EXPECT_TRUE(AddOf<UI::HorizontalLayoutGroup>()(go));
    EXPECT_TRUE(AddOf<UI::LayoutElement>()(go));
}
} // namespace
} // namespace ComponentRulesTestsCpp
