/*
 * Checks how stored script data finds its fields after those fields were renamed. Each test builds
 * a stored layout by hand, reads it into a freshly spawned behaviour whose fields hold marker
 * values, and looks at the fields afterwards. A marker that survives shows that no stored entry
 * was taken for that field. The last test goes the full way round: old names in, current names
 * out, and in again.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/SerializationAttributes.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Tests/StoredFieldLayout.h"

namespace FormerFieldNameTestsCpp
{

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;
using namespace StoredFieldTesting;

namespace FormerNameTesting
{
// Fields renamed over the life of a game's scripts.
class RenamedProbe : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(RenamedProbe, OrvexEngine::MonoBehaviour)
public:
    int32_t m_Lives = 0;
    int32_t m_Coins = 0;
    Ref<SR::String> m_Title;
};
} // namespace FormerNameTesting

using FormerNameTesting::RenamedProbe;

ORVEX_SCRIPT_CLASS(RenamedProbe, "Assembly-CSharp.dll", "FormerNameTesting", "RenamedProbe")
{
    // Former names add up, so data stored under either of the two still loads into m_Lives.
    c.Field("m_Lives", &RenamedProbe::m_Lives).FormerlySerializedAs("lives").FormerlySerializedAs("m_Health");
    c.Field("m_Coins", &RenamedProbe::m_Coins).FormerlySerializedAs("coins");
    c.Field("m_Title", &RenamedProbe::m_Title).FormerlySerializedAs("title");
}

namespace
{
class FormerFieldNameTest : public ::testing::Test
{
protected:
    void SetUp() override { ScriptAPITesting::InitializeEngineForScriptAPI(); }
    void TearDown() override
    {
        // The list holds PPtr handles, so an object that is already gone resolves to null and is
        // skipped.
        for (PPtr<GameObject> go : m_Objects)
            if (GameObject* object = go)
                DestroyObjectWithChecks(object);
    }

    // Makes a new game object with one scripted component and returns its script instance. The
    // fixture destroys the object in TearDown, so the reference is good for the rest of the test,
    // and one test may hold several probes.
    RenamedProbe& SpawnProbe()
    {
        GameObject& go = CreateGameObject("probe", "Transform", nullptr);
        m_Objects.push_back(&go);
        auto* behaviour = static_cast<::MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        // The cast of GetInstance below depends on this: the instance is a RenamedProbe because
        // this class was set.
        behaviour->SetScriptClass(&RenamedProbe::StaticClass());
        go.AddComponentInternal(behaviour);
        auto& probe = *static_cast<RenamedProbe*>(behaviour->GetInstance());
        // Markers that differ from the fields' initial values and from the stored test data, so an
        // untouched field can be told from one that was read or reset.
        probe.m_Lives = 99;
        probe.m_Coins = 98;
        probe.m_Title = SR::String::FromUtf8("untouched");
        return probe;
    }

    std::vector<PPtr<GameObject>> m_Objects;
};

struct StoredInt
{
    const char* name;
    int32_t value;
};

TEST_F(FormerFieldNameTest, EachFieldTakesItsOwnNameFirstThenAFormerNameAndNothingElse)
{
    struct Case
    {
        const char* what;
        std::vector<StoredInt> stored;
        int32_t lives;
        int32_t coins;
    };
    // Each row gives the entries in stored order, then the expected lives and coins, where 99 and
    // 98 mean untouched. The rows with both m_Lives and lives expect 7 in either order, so the
    // current name wins by name and not by position.
    const Case cases[] = {
        {"current name", {{"m_Lives", 7}}, 7, 98},
        {"first former name", {{"lives", 7}}, 7, 98},
        {"second former name", {{"m_Health", 7}}, 7, 98},
        {"current name stored before a former one", {{"m_Lives", 7}, {"lives", 3}}, 7, 98},
        {"current name stored after a former one", {{"lives", 3}, {"m_Lives", 7}}, 7, 98},
        {"an unknown name", {{"m_Lifes", 7}}, 99, 98},
        {"another field's former name", {{"coins", 4}}, 99, 4},
        {"former names of both fields", {{"coins", 4}, {"m_Health", 6}}, 6, 4},
        {"nothing stored", {}, 99, 98},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoredLayout stored = StoreFields(
            [&](auto& transfer)
            {
                // Copied, because the case is const while Transfer is handed a modifiable value.
                for (StoredInt field : c.stored)
                    transfer.Transfer(field.value, field.name);
            });
        // A new probe for each case, so a value read in one case cannot pass for a result of the
        // next.
        RenamedProbe& probe = SpawnProbe();
        ASSERT_TRUE(ReadStoredFields(stored, probe));
        EXPECT_EQ(c.lives, probe.m_Lives);
        EXPECT_EQ(c.coins, probe.m_Coins);
        // No case stores a title, under its current name or a former one, so its marker must
        // survive them all.
        EXPECT_EQ("untouched", SR::ToUtf8(probe.m_Title));
    }
}

TEST_F(FormerFieldNameTest, DataStoredWithAnotherTypeIsSkippedAndTheFieldsAfterItStillLoad)
{
    StoredLayout stored = StoreFields(
        [](auto& transfer)
        {
            std::string livesAsText = "seven";
            float coinsAsFloat = 4.0f;
            std::string title = "old title";
            int32_t coins = 5;
            // Two entries of the wrong type come first, one of them of variable length. The reader
            // has to step over both by their stored layout, or the title and coins behind them
            // would be read from the wrong place.
            transfer.Transfer(livesAsText, "m_Lives");
            transfer.Transfer(coinsAsFloat, "m_Coins");
            transfer.Transfer(title, "title");
            transfer.Transfer(coins, "coins");
        });
    RenamedProbe& probe = SpawnProbe();
    ASSERT_TRUE(ReadStoredFields(stored, probe));
    EXPECT_EQ(99, probe.m_Lives) << "a string is no int";
    EXPECT_EQ(98, probe.m_Coins) << "the current name is present, so its former name is not consulted";
    EXPECT_EQ("old title", SR::ToUtf8(probe.m_Title));
}

TEST_F(FormerFieldNameTest, BytesThatDoNotFitTheirLayoutAreRefusedAndNothingIsRead)
{
    StoredLayout stored = StoreFields(
        [](auto& transfer)
        {
            int32_t lives = 7;
            std::string title = "a long enough title";
            transfer.Transfer(lives, "lives");
            transfer.Transfer(title, "title");
        });
    // Cuts off the end of the data while the layout still describes all of it, so the 19-character
    // title runs past the end.
    stored.bytes.resize(stored.bytes.size() - 6);
    RenamedProbe& probe = SpawnProbe();
    ConsoleCapture log;
    EXPECT_FALSE(ReadStoredFields(stored, probe));
    // lives was stored first and is complete, yet it must not be taken: the read is refused as a
    // whole, not up to the damaged entry.
    EXPECT_EQ(99, probe.m_Lives);
    EXPECT_EQ("untouched", SR::ToUtf8(probe.m_Title));
    EXPECT_NE(std::string::npos, log.AllText().find("do not match their stored layout")) << log.AllText();
}

TEST_F(FormerFieldNameTest, FieldsReadFromFormerNamesAreWrittenBackUnderTheirCurrentNames)
{
    StoredLayout old = StoreFields(
        [](auto& transfer)
        {
            int32_t lives = 3;
            int32_t coins = 12;
            std::string title = "renamed";
            transfer.Transfer(lives, "m_Health");
            transfer.Transfer(coins, "coins");
            transfer.Transfer(title, "title");
        });
    RenamedProbe& probe = SpawnProbe();
    ASSERT_TRUE(ReadStoredFields(old, probe));

    StoredLayout rewritten = StoreScriptObject(probe);
    std::vector<std::string> names;
    CollectStoredNames(*rewritten.tree, names);
    // Base is the root, and Array, size and data belong to the string m_Title. No former name is
    // left in what was written.
    EXPECT_EQ((std::vector<std::string>{"Base", "m_Lives", "m_Coins", "m_Title", "Array", "size", "data"}), names);
    // A second probe with fresh markers, so the values below can come only from the rewritten
    // data.
    RenamedProbe& again = SpawnProbe();
    ASSERT_TRUE(ReadStoredFields(rewritten, again));
    EXPECT_EQ(3, again.m_Lives);
    EXPECT_EQ(12, again.m_Coins);
    EXPECT_EQ("renamed", SR::ToUtf8(again.m_Title));
}
} // namespace
} // namespace FormerFieldNameTestsCpp
