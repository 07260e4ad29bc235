/*
 * Checks what happens when a script class is added to a game object: which classes are refused and
 * with what message, which required components come along, and which classes may appear once per
 * object. The classes and their attributes are registered first; the tests then add them through
 * the engine calls or the script-facing calls and compare the object's component list and the
 * error text. Teardown destroys game objects but not the script assets made for the classes, so a
 * class that must have no script, such as RulesUnscripted, must not be given one in any test here.
 * The last test uses a different fixture with its own script module.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/GameObjectCreationCalls.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentRules.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/Tests/ScriptObjectsTestScripts.h"
#include "Runtime/Mono/Tests/ScriptingTestFixture.h"
#include "Runtime/Mono/Tests/ScriptObjectsTestSupport.h"
#include "Runtime/TestSupport/Scripts/TestScriptAPI.h"

using namespace ScriptObjectsTests;

namespace
{
// A behaviour that cannot be instantiated.
class AbstractRulesBehaviour : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(AbstractRulesBehaviour, OrvexEngine::MonoBehaviour)
};
// Classes of their own, so the run-time scripts made here meet no other test.
class RulesBehaviour : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(RulesBehaviour, OrvexEngine::MonoBehaviour)
};
class RulesAsset : public OrvexEngine::ScriptableObject
{
    ORVEX_SCRIPT_OBJECT(RulesAsset, OrvexEngine::ScriptableObject)
};
class RulesPlain : public OrvexEngine::Object
{
    ORVEX_SCRIPT_OBJECT(RulesPlain, OrvexEngine::Object)
};
// A behaviour whose script asset is marked as an editor script.
class EditorRulesBehaviour : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(EditorRulesBehaviour, OrvexEngine::MonoBehaviour)
};

// Classes declaring component attributes, and the classes they name.
#define RULES_CLASS(NAME, BASE)                                                                                        \
    class NAME : public BASE                                                                                           \
    {                                                                                                                  \
        ORVEX_SCRIPT_OBJECT(NAME, BASE)                                                                                \
    };
// The notes beside these classes describe attributes that are attached in the registrations
// further down, so the two places must be changed together.
RULES_CLASS(RulesHelper, OrvexEngine::MonoBehaviour)
RULES_CLASS(RulesOther, OrvexEngine::MonoBehaviour)
RULES_CLASS(RulesNeedsHelper, OrvexEngine::MonoBehaviour)     // requires RulesHelper
RULES_CLASS(RulesNeedsChain, OrvexEngine::MonoBehaviour)      // requires RulesNeedsHelper
RULES_CLASS(RulesNeedsTwo, OrvexEngine::MonoBehaviour)        // requires RulesHelper and RulesOther
RULES_CLASS(RulesInheritsNeeds, RulesNeedsHelper)             // its base's requirement only
RULES_CLASS(RulesNeedsAsset, OrvexEngine::MonoBehaviour)      // requires RulesAsset, which has a script
RULES_CLASS(RulesUnscripted, OrvexEngine::Object)             // never given a script
RULES_CLASS(RulesNeedsUnscripted, OrvexEngine::MonoBehaviour) // requires RulesUnscripted
RULES_CLASS(RulesSingle, OrvexEngine::MonoBehaviour)          // DisallowMultipleComponent
RULES_CLASS(RulesSingleChild, RulesSingle)
RULES_CLASS(RulesSingleGrandchild, RulesSingleChild) // DisallowMultipleComponent too
#undef RULES_CLASS
} // namespace

namespace
{
using OrvexEngine::DisallowMultipleComponent;
using OrvexEngine::RequireComponent;
} // namespace
ORVEX_SCRIPT_CLASS(RulesHelper, "Assembly-CSharp.dll", "", "RulesHelper") {}
ORVEX_SCRIPT_CLASS(RulesOther, "Assembly-CSharp.dll", "", "RulesOther") {}
ORVEX_SCRIPT_CLASS(RulesNeedsHelper, "Assembly-CSharp.dll", "", "RulesNeedsHelper")
{
    // Both arguments are function addresses, not results: the attribute's class and a function
    // that makes the attribute for the listed types. No class object is fetched at this point.
    c.CustomAttribute(&RequireComponent::StaticClass, &RequireComponent::Of<RulesHelper>);
}
ORVEX_SCRIPT_CLASS(RulesNeedsChain, "Assembly-CSharp.dll", "", "RulesNeedsChain")
{
    c.CustomAttribute(&RequireComponent::StaticClass, &RequireComponent::Of<RulesNeedsHelper>);
}
ORVEX_SCRIPT_CLASS(RulesNeedsTwo, "Assembly-CSharp.dll", "", "RulesNeedsTwo")
{
    // One attribute naming two types. Their order here is the order in which the components are
    // expected on the object.
    c.CustomAttribute(&RequireComponent::StaticClass, &RequireComponent::Of<RulesHelper, RulesOther>);
}
// Declares no attribute, so its need for RulesHelper can come only from its base class.
ORVEX_SCRIPT_CLASS(RulesInheritsNeeds, "Assembly-CSharp.dll", "", "RulesInheritsNeeds") {}
ORVEX_SCRIPT_CLASS(RulesNeedsAsset, "Assembly-CSharp.dll", "", "RulesNeedsAsset")
{
    c.CustomAttribute(&RequireComponent::StaticClass, &RequireComponent::Of<RulesAsset>);
}
// Registers the class alone. That does not make a script asset for it, and the test of skipped
// requirements depends on there being none.
ORVEX_SCRIPT_CLASS(RulesUnscripted, "Assembly-CSharp.dll", "", "RulesUnscripted") {}
ORVEX_SCRIPT_CLASS(RulesNeedsUnscripted, "Assembly-CSharp.dll", "", "RulesNeedsUnscripted")
{
    c.CustomAttribute(&RequireComponent::StaticClass, &RequireComponent::Of<RulesUnscripted>);
}
ORVEX_SCRIPT_CLASS(RulesSingle, "Assembly-CSharp.dll", "", "RulesSingle")
{
    c.CustomAttribute(&DisallowMultipleComponent::StaticClass);
}
// Has no attribute of its own; the one-per-object rule reaches it from RulesSingle.
ORVEX_SCRIPT_CLASS(RulesSingleChild, "Assembly-CSharp.dll", "", "RulesSingleChild") {}
ORVEX_SCRIPT_CLASS(RulesSingleGrandchild, "Assembly-CSharp.dll", "", "RulesSingleGrandchild")
{
    // Repeats an attribute that already applies through the base classes. The refusal message is
    // still expected to name RulesSingle, the topmost class that declares it.
    c.CustomAttribute(&DisallowMultipleComponent::StaticClass);
}

ORVEX_SCRIPT_CLASS(AbstractRulesBehaviour, "Assembly-CSharp.dll", "", "AbstractRulesBehaviour")
{
    // The C++ class is an ordinary one; this flag alone makes it abstract to the scripting side.
    c.Attributes(ScriptRuntime::ClassAttr::Abstract);
}
// The namespace must match the one passed to Init in the refusal test, or that script would not
// resolve to this class.
ORVEX_SCRIPT_CLASS(EditorRulesBehaviour, "Assembly-CSharp.dll", "Tools", "EditorRulesBehaviour") {}
// This namespace shows up in the text expected from ObjectToString, while the lookup by name uses
// the simple name.
ORVEX_SCRIPT_CLASS(RulesBehaviour, "Assembly-CSharp.dll", "Game.Rules", "RulesBehaviour") {}
ORVEX_SCRIPT_CLASS(RulesAsset, "Assembly-CSharp.dll", "", "RulesAsset") {}
ORVEX_SCRIPT_CLASS(RulesPlain, "Assembly-CSharp.dll", "", "RulesPlain") {}

namespace
{
// Each component's script class name, or its native class name.
std::vector<std::string> Kinds(GameObject& go)
{
    std::vector<std::string> kinds;
    for (int i = 0; i < go.GetComponentCount(); i++)
    {
        Component* c = go.GetComponentPtrAtIndex(i);
        // Behaviours share one native class id, so only their script class tells them apart. The
        // id must be checked before the cast, since a Transform is no MonoBehaviour. The leading
        // :: picks the native class and not the script-side class of the same name.
        if (c->GetClassID() == ClassID(MonoBehaviour))
            kinds.push_back(ScriptingClassGetName(static_cast<::MonoBehaviour*>(c)->GetClass()));
        else
            kinds.push_back(c->GetClassName());
    }
    return kinds;
}

// Gives native ids in component order. Two different scripts yield the same id here, so use Kinds
// where the script class matters.
std::vector<int> ClassIDs(GameObject& go)
{
    std::vector<int> ids;
    for (int i = 0; i < go.GetComponentCount(); i++)
        ids.push_back(go.GetComponentClassIDAtIndex(i));
    return ids;
}

class ScriptComponentRulesTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeScriptingForTests(); }
    void TearDown() override
    {
        // The handles are resolved first, so an object that a test has already destroyed is
        // skipped and not destroyed twice.
        for (PPtr<GameObject> go : m_Made)
            if (GameObject* alive = go.Resolve())
                DestroyObjectWithChecks(alive);
    }
    // The object starts with a Transform alone, which is why the expected lists begin with it and
    // a refused add must leave just that. Objects made by other means have to be put into m_Made
    // by hand.
    GameObject& Make(const char* name)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        m_Made.push_back(PPtr<GameObject>(&go));
        return go;
    }

    // Holds handles rather than raw pointers, because an object may be gone before teardown.
    std::vector<PPtr<GameObject>> m_Made;
};

TEST_F(ScriptComponentRulesTest, ScriptCreationCallsNameTheObjectAndLogRefusalsAsWarnings)
{
    // A null name is accepted and replaced by a default one.
    GameObject* go = ScriptCreateGameObject(nullptr);
    ASSERT_NE(nullptr, go);
    m_Made.push_back(PPtr<GameObject>(go));
    EXPECT_STREQ("New Game Object", go->GetName());
    EXPECT_EQ((std::vector<int>{ClassID(Transform)}), ClassIDs(*go));
    EXPECT_TRUE(go->IsActive());

    // The capture has to exist before the call whose message it should catch.
    PreLogCapture log;
    EXPECT_EQ(nullptr, ScriptAddComponentByName(go, "Camera2"));
    const CapturedLog* entry = log.Find("Can't add component because class 'Camera2' doesn't exist!");
    ASSERT_NE(nullptr, entry);
    // The entry carries the object's instance id, which ties the warning to the object the script
    // was working on.
    EXPECT_EQ(go->GetInstanceID(), entry->instanceID);
    EXPECT_EQ(kScriptingWarning, entry->mode);
    // A null class yields no component.
    EXPECT_EQ(nullptr, ScriptAddComponentWithType(PPtr<GameObject>(go), nullptr));
}

TEST_F(ScriptComponentRulesTest, ScriptsAreFoundByNameAfterTheNativeClasses)
{
    GameObject& go = Make("holder");
    // Makes sure a script for the class exists before it is searched for by name. The class sits
    // in Game.Rules, yet the simple name is enough.
    FindOrCreateRuntimeScriptForClass(&RulesBehaviour::StaticClass());
    std::string error;
    Component* added = AddComponentOrScriptByName(go, "RulesBehaviour", &error);
    ASSERT_NE(nullptr, added) << error;
    EXPECT_EQ(&RulesBehaviour::StaticClass(), static_cast<::MonoBehaviour*>(added)->GetClass());

    // The "OrvexEngine." prefix is accepted and left out of the message, which speaks of
    // 'Transform'. The object already has one, so the add is refused.
    Component* transform = AddComponentOrScriptByName(go, "OrvexEngine.Transform", &error);
    EXPECT_EQ(nullptr, transform) << "a second transform was added by name";
    EXPECT_EQ("Can't add component 'Transform' to holder because such a component is already added to the game "
              "object!",
              error);
    // The same string is passed again and compared as a whole, so a new error must replace the old
    // text and not be appended to it.
    EXPECT_EQ(nullptr, AddComponentOrScriptByName(go, "NoSuchScript", &error));
    EXPECT_EQ("Can't add component because class 'NoSuchScript' doesn't exist!", error);
}

TEST_F(ScriptComponentRulesTest, ScriptsThatCannotBeBehavioursAreRefusedWithTheirReason)
{
    // Built by hand because the editor flag is an argument of Init. The awake call then resolves
    // the class and makes the script findable.
    MonoScript* editorScript = NewObject<MonoScript>();
    editorScript->Reset();
    editorScript->Init("", "EditorRulesBehaviour", "Tools", "Assembly-CSharp.dll", true);
    editorScript->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // The add must meet this very script. If another one were found for the class, its editor flag
    // would not be set and the last case would prove nothing.
    ASSERT_EQ(editorScript, FindRuntimeScriptByClass(&EditorRulesBehaviour::StaticClass()));

    // The first case fails for being abstract and the next two for their base class. The last is a
    // concrete behaviour that fails on its script's editor flag alone.
    struct Case
    {
        ScriptingClassPtr klass;
        const char* expected;
    } cases[] = {
        {&AbstractRulesBehaviour::StaticClass(),
         "Can't add script behaviour AbstractRulesBehaviour. The script class can't be abstract!"},
        {&RulesAsset::StaticClass(),
         "Can't add script behaviour RulesAsset. The script needs to derive from MonoBehaviour!"},
        {&RulesPlain::StaticClass(),
         "Can't add script behaviour RulesPlain. The script needs to derive from MonoBehaviour!"},
        {&EditorRulesBehaviour::StaticClass(),
         "Can't add script behaviour EditorRulesBehaviour because it is an editor script. To attach a script it needs "
         "to be outside the 'Editor' folder."},
    };
    for (const Case& c : cases)
    {
        GameObject& go = Make("holder");
        // The editor class already has its flagged script from above; the other classes get theirs
        // here.
        if (c.klass != &EditorRulesBehaviour::StaticClass())
        {
            ASSERT_NE(nullptr, FindOrCreateRuntimeScriptForClass(c.klass));
        }
        std::string error;
        EXPECT_EQ(nullptr, AddScriptBehaviour(go, c.klass, &error));
        EXPECT_EQ(c.expected, error);
        // The refusal must come before anything is attached, so the Transform is still the sole
        // component.
        EXPECT_EQ((std::vector<int>{ClassID(Transform)}), ClassIDs(go))
            << "a refused script left a component: " << c.expected;
    }
}

TEST_F(ScriptComponentRulesTest, NamesOfBehavioursCarryTheirScript)
{
    GameObject& go = Make("Main");
    FindOrCreateRuntimeScriptForClass(&RulesBehaviour::StaticClass());
    std::string error;
    Component* behaviour = AddScriptBehaviour(go, &RulesBehaviour::StaticClass(), &error);
    ASSERT_NE(nullptr, behaviour) << error;
    Component* transform = go.GetTransformPtr();
    // The text joins the game object's name with the full class name, for native components and
    // behaviours alike. The display name further down uses the simple class name and adds
    // "(Script)" for behaviours.
    EXPECT_EQ("Main (OrvexEngine.Transform)", ObjectToString(transform));
    EXPECT_EQ("Main (Game.Rules.RulesBehaviour)", ObjectToString(behaviour));
    // A null object gives the word "null", so callers may pass one.
    EXPECT_EQ("null", ObjectToString(nullptr));
    EXPECT_EQ("Transform", GetComponentDisplayName(*transform));
    EXPECT_EQ("RulesBehaviour (Script)", GetComponentDisplayName(*behaviour));
}
TEST_F(ScriptComponentRulesTest, RequiredComponentsOfAScriptAreAddedAheadOfIt)
{
    // Requirements are met depth first. Adding RulesNeedsChain asks for RulesNeedsHelper, which
    // asks for RulesHelper, so the object ends as Transform, RulesHelper, RulesNeedsHelper,
    // RulesNeedsChain.
    struct Case
    {
        ScriptingClassPtr added;
        // Behaviours put on the object beforehand. With RulesOther already there, adding
        // RulesNeedsTwo appends RulesHelper and then itself, and RulesOther keeps its place right
        // after the Transform.
        std::vector<ScriptingClassPtr> existing;
        std::vector<std::string> expected;
        const char* why;
    } cases[] = {
        {&RulesNeedsHelper::StaticClass(), {}, {"Transform", "RulesHelper", "RulesNeedsHelper"}, "one required script"},
        {&RulesNeedsChain::StaticClass(),
         {},
         {"Transform", "RulesHelper", "RulesNeedsHelper", "RulesNeedsChain"},
         "a requirement of a requirement comes first"},
        {&RulesNeedsTwo::StaticClass(),
         {},
         {"Transform", "RulesHelper", "RulesOther", "RulesNeedsTwo"},
         "the types of one attribute in order"},
        {&RulesInheritsNeeds::StaticClass(),
         {},
         {"Transform", "RulesHelper", "RulesInheritsNeeds"},
         "a base class's requirement holds for the derived class"},
        {&RulesNeedsTwo::StaticClass(),
         {&RulesOther::StaticClass()},
         {"Transform", "RulesOther", "RulesHelper", "RulesNeedsTwo"},
         "a required script already present is not added again"},
        {&RulesNeedsUnscripted::StaticClass(),
         {},
         {"Transform", "RulesNeedsUnscripted"},
         "a required class without a script that cannot be a behaviour is skipped"},
    };
    for (const Case& c : cases)
    {
        GameObject& go = Make("holder");
        // The error argument may be null when the caller has no use for the text.
        for (ScriptingClassPtr existing : c.existing)
            ASSERT_NE(nullptr, AddScriptBehaviour(go, existing, nullptr));
        std::string error;
        Component* added = AddScriptBehaviour(go, c.added, &error);
        ASSERT_NE(nullptr, added) << c.why << ": " << error;
        // Several components may have been added, and the one returned must be the one asked for,
        // not one of its requirements.
        EXPECT_EQ(c.added, static_cast<::MonoBehaviour*>(added)->GetClass()) << c.why << ": not the requested one";
        EXPECT_EQ(c.expected, Kinds(go)) << c.why;
        // A required class that is skipped must not leave an error behind either, since the add as
        // a whole succeeds.
        EXPECT_TRUE(error.empty()) << c.why << ": " << error;
    }
}

TEST_F(ScriptComponentRulesTest, ARequiredScriptThatCannotBeABehaviourRefusesTheWholeAdd)
{
    // The script decides the outcome: a required class that has a script but cannot be a behaviour
    // refuses the add, while one without a script, like RulesUnscripted, is skipped.
    ASSERT_NE(nullptr, FindOrCreateRuntimeScriptForClass(&RulesAsset::StaticClass()));
    GameObject& go = Make("holder");
    std::string error;
    EXPECT_EQ(nullptr, AddScriptBehaviour(go, &RulesNeedsAsset::StaticClass(), &error));
    // The message names the required class that failed, not the class the caller asked for.
    EXPECT_EQ("Can't add script behaviour RulesAsset. The script needs to derive from MonoBehaviour!", error);
    // Neither the requirement nor the requested behaviour may remain after the failure.
    EXPECT_EQ((std::vector<std::string>{"Transform"}), Kinds(go));
}

TEST_F(ScriptComponentRulesTest, AScriptAddedByTypeBringsItsRequirementsThroughTheScriptAPI)
{
    GameObject& go = Make("holder");
    Component* added = ScriptAddComponentWithType(PPtr<GameObject>(&go), &RulesNeedsChain::StaticClass());
    ASSERT_NE(nullptr, added);
    EXPECT_EQ((std::vector<std::string>{"Transform", "RulesHelper", "RulesNeedsHelper", "RulesNeedsChain"}), Kinds(go));
    // Starts at 1 because index 0 is the Transform, which must not be cast to a MonoBehaviour. The
    // required behaviours have to be awoken as well as the requested one.
    for (int i = 1; i < go.GetComponentCount(); i++)
        EXPECT_TRUE(static_cast<::MonoBehaviour*>(go.GetComponentPtrAtIndex(i))->GetAwakeCalled())
            << Kinds(go)[size_t(i)] << " was added but not awoken";
}

TEST_F(ScriptComponentRulesTest, OnePerObjectScriptsRefuseASecondOfTheirKind)
{
    // The rule covers the declaring class and those derived from it, so RulesSingleChild counts as
    // a second RulesSingle. In the third case the object holds a RulesSingleChild, and the message
    // gains a second line naming RulesSingle, where the rule comes from. RulesHelper declares no
    // such rule, so two of it are accepted, as is one beside a RulesSingle.
    struct Case
    {
        ScriptingClassPtr existing;
        ScriptingClassPtr added;
        const char* expected; // null: accepted
    } cases[] = {
        {&RulesSingle::StaticClass(), &RulesSingle::StaticClass(),
         "Can't add 'RulesSingle' to holder because a 'RulesSingle' is already added to the game object!"},
        {&RulesSingle::StaticClass(), &RulesSingleChild::StaticClass(),
         "Can't add 'RulesSingleChild' to holder because a 'RulesSingle' is already added to the game object!"},
        {&RulesSingleChild::StaticClass(), &RulesSingleGrandchild::StaticClass(),
         "Can't add 'RulesSingleGrandchild' to holder because a 'RulesSingleChild' is already added to the game "
         "object!\nA GameObject can only contain one 'RulesSingle' component"},
        {&RulesSingle::StaticClass(), &RulesHelper::StaticClass(), nullptr},
        {&RulesHelper::StaticClass(), &RulesHelper::StaticClass(), nullptr},
    };
    for (const Case& c : cases)
    {
        GameObject& go = Make("holder");
        ASSERT_NE(nullptr, AddScriptBehaviour(go, c.existing, nullptr));
        // Taken after the existing behaviour is in place, so the later comparison shows whether
        // the refused one was attached.
        const int before = go.GetComponentCount();
        std::string error;
        Component* added = AddScriptBehaviour(go, c.added, &error);
        if (c.expected == nullptr)
        {
            EXPECT_NE(nullptr, added) << ScriptingClassGetName(c.added) << " was refused: " << error;
            // The checks below apply to refusals only.
            continue;
        }
        EXPECT_EQ(nullptr, added);
        EXPECT_EQ(c.expected, error);
        EXPECT_EQ(before, go.GetComponentCount()) << "a refused behaviour was attached";
    }
}

TEST_F(ScriptComponentRulesTest, OnePerObjectRefusalReachesTheScriptAsAWarning)
{
    GameObject& go = Make("holder");
    ASSERT_NE(nullptr, ScriptAddComponentWithType(PPtr<GameObject>(&go), &RulesSingle::StaticClass()));
    // Created after the first, accepted add, so it covers the second one.
    PreLogCapture log;
    EXPECT_EQ(nullptr, ScriptAddComponentWithType(PPtr<GameObject>(&go), &RulesSingle::StaticClass()));
    const CapturedLog* entry =
        log.Find("Can't add 'RulesSingle' to holder because a 'RulesSingle' is already added to the game object!");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(kScriptingWarning, entry->mode);
    EXPECT_EQ(go.GetInstanceID(), entry->instanceID);
    // The Transform and the first RulesSingle.
    EXPECT_EQ(2, go.GetComponentCount());
}
} // namespace

// A behaviour of the facade tests' own engine module that requires its
// abstract Renderer: a native engine class, added natively.
namespace
{
class FacadeNeedsRenderer : public ScriptingFacadeTests::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(FacadeNeedsRenderer, ScriptingFacadeTests::MonoBehaviour)
};
} // namespace
// Registered in the test module of the fixture used below, where its base class and the required
// Renderer also come from, and not in the assembly used by the classes above.
ORVEX_SCRIPT_CLASS(FacadeNeedsRenderer, ScriptingFacadeTests::kTestGameModule, "", "FacadeNeedsRenderer")
{
    c.CustomAttribute(&OrvexEngine::RequireComponent::StaticClass,
                      &OrvexEngine::RequireComponent::Of<ScriptingFacadeTests::Renderer>);
}

namespace
{
// Adds nothing to its base. It does not track game objects as the fixture above does, so the test
// destroys its own.
class NativeRequirementTest : public ScriptingFacadeTests::ScriptingFixture
{
};

TEST_F(NativeRequirementTest, AnEngineClassIsRequiredNativelyAndMetByAComponentOfItsScriptClass)
{
    GameObject& go = CreateGameObject("holder", "Transform", nullptr);
    std::string error;
    // The required Renderer is abstract, so none is added on the caller's behalf. The add is
    // refused, and the message names MeshRenderer as a type the caller can add first.
    EXPECT_EQ(nullptr, AddScriptBehaviour(go, &FacadeNeedsRenderer::StaticClass(), &error));
    EXPECT_EQ("Adding component failed. Add required component of type 'MeshRenderer' to the game object 'holder' "
              "first.",
              error);
    // Just the Transform from creation.
    EXPECT_EQ(1, go.GetComponentCount()) << "a refused add left a component";

    // A mesh renderer stands for the script class registered for its id (Renderer).
    ASSERT_NE(nullptr, AddComponent(go, 23, &error)) << error;
    // The same call now succeeds, as the requirement is already met by the component added in
    // between.
    Component* added = AddScriptBehaviour(go, &FacadeNeedsRenderer::StaticClass(), &error);
    ASSERT_NE(nullptr, added) << error;
    // The mesh renderer appears once, ahead of the behaviour, so meeting the requirement added no
    // second renderer.
    EXPECT_EQ((std::vector<int>{ClassID(Transform), 23, ClassID(MonoBehaviour)}), ClassIDs(go));
    DestroyObjectWithChecks(&go);
}
} // namespace
