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
#include "Runtime/Mono/Tests/ScriptObjectsTestScripts.h"
#include "Runtime/Mono/Tests/ScriptObjectsTestSupport.h"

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
} // namespace

ORVEX_SCRIPT_CLASS(AbstractRulesBehaviour, "Assembly-CSharp.dll", "", "AbstractRulesBehaviour")
{
    c.Attributes(ScriptRuntime::ClassAttr::Abstract);
}
ORVEX_SCRIPT_CLASS(EditorRulesBehaviour, "Assembly-CSharp.dll", "Tools", "EditorRulesBehaviour") {}
ORVEX_SCRIPT_CLASS(RulesBehaviour, "Assembly-CSharp.dll", "Game.Rules", "RulesBehaviour") {}
ORVEX_SCRIPT_CLASS(RulesAsset, "Assembly-CSharp.dll", "", "RulesAsset") {}
ORVEX_SCRIPT_CLASS(RulesPlain, "Assembly-CSharp.dll", "", "RulesPlain") {}

namespace
{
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
        for (PPtr<GameObject> go : m_Made)
            if (GameObject* alive = go.Resolve())
                DestroyObjectWithChecks(alive);
    }
    GameObject& Make(const char* name)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        m_Made.push_back(PPtr<GameObject>(&go));
        return go;
    }

    std::vector<PPtr<GameObject>> m_Made;
};

TEST_F(ScriptComponentRulesTest, ScriptCreationCallsNameTheObjectAndLogRefusalsAsWarnings)
{
    GameObject* go = ScriptCreateGameObject(nullptr);
    ASSERT_NE(nullptr, go);
    m_Made.push_back(PPtr<GameObject>(go));
    EXPECT_STREQ("New Game Object", go->GetName());
    EXPECT_EQ((std::vector<int>{ClassID(Transform)}), ClassIDs(*go));
    EXPECT_TRUE(go->IsActive());

    PreLogCapture log;
    EXPECT_EQ(nullptr, ScriptAddComponentByName(go, "Camera2"));
    const CapturedLog* entry = log.Find("Can't add component because class 'Camera2' doesn't exist!");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(go->GetInstanceID(), entry->instanceID);
    EXPECT_EQ(kScriptingWarning, entry->mode);
    EXPECT_EQ(nullptr, ScriptAddComponentWithType(PPtr<GameObject>(go), nullptr));
}

TEST_F(ScriptComponentRulesTest, ScriptsAreFoundByNameAfterTheNativeClasses)
{
    GameObject& go = Make("holder");
    FindOrCreateRuntimeScriptForClass(&RulesBehaviour::StaticClass());
    std::string error;
    Component* added = AddComponentOrScriptByName(go, "RulesBehaviour", &error);
    ASSERT_NE(nullptr, added) << error;
    EXPECT_EQ(&RulesBehaviour::StaticClass(), static_cast<::MonoBehaviour*>(added)->GetClass());

    Component* transform = AddComponentOrScriptByName(go, "OrvexEngine.Transform", &error);
    EXPECT_EQ(nullptr, transform) << "a second transform was added by name";
    EXPECT_EQ("Can't add component 'Transform' to holder because such a component is already added to the game "
              "object!",
              error);
    EXPECT_EQ(nullptr, AddComponentOrScriptByName(go, "NoSuchScript", &error));
    EXPECT_EQ("Can't add component because class 'NoSuchScript' doesn't exist!", error);
}

TEST_F(ScriptComponentRulesTest, ScriptsThatCannotBeBehavioursAreRefusedWithTheirReason)
{
    MonoScript* editorScript = NewObject<MonoScript>();
    editorScript->Reset();
    editorScript->Init("", "EditorRulesBehaviour", "Tools", "Assembly-CSharp.dll", true);
    editorScript->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    ASSERT_EQ(editorScript, FindRuntimeScriptByClass(&EditorRulesBehaviour::StaticClass()));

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
        if (c.klass != &EditorRulesBehaviour::StaticClass())
            ASSERT_NE(nullptr, FindOrCreateRuntimeScriptForClass(c.klass));
        std::string error;
        EXPECT_EQ(nullptr, AddScriptBehaviour(go, c.klass, &error));
        EXPECT_EQ(c.expected, error);
        EXPECT_EQ((std::vector<int>{ClassID(Transform)}), ClassIDs(go)) << "a refused script left a component: "
                                                                         << c.expected;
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
    EXPECT_EQ("Main (OrvexEngine.Transform)", ObjectToString(transform));
    EXPECT_EQ("Main (Game.Rules.RulesBehaviour)", ObjectToString(behaviour));
    EXPECT_EQ("null", ObjectToString(nullptr));
    EXPECT_EQ("Transform", GetComponentDisplayName(*transform));
    EXPECT_EQ("RulesBehaviour (Script)", GetComponentDisplayName(*behaviour));
}
} // namespace
