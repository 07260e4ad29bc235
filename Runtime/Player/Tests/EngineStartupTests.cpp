/*
 * Checks text conversion between UTF-8 and UTF-16, what engine start sets up, which objects each
 * kind of cleanup removes, and a second start in the same process. The object tests share one
 * engine through StartEngineOnce, so most of them destroy what they made. The restart test takes
 * the engine down itself and sends a script message through the new one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/Tests/PlayerTestFixture.h"
#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUI/GUIText.h"
#include "Runtime/Text/Sprite.h"
#include "Runtime/Text/TextMesh.h"

namespace
{
// The one record shared by the listener, which appends to it, and the restart test, which clears
// it before sending and reads it afterwards.
std::vector<int>& LevelsSeen()
{
    static std::vector<int> seen;
    return seen;
}

class RestartListener : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(RestartListener, OrvexEngine::MonoBehaviour)
public:
    void OnLevelWasLoaded(int32_t level) { LevelsSeen().push_back(level); }
};
} // namespace

ORVEX_SCRIPT_CLASS(RestartListener, "Assembly-CSharp.dll", "", "RestartListener")
{
    c.Method<&RestartListener::OnLevelWasLoaded>("OnLevelWasLoaded");
}

namespace
{
typedef std::vector<uint16_t> Units;

TEST(UnicodeConversionTest, Utf8ToUtf16)
{
    struct Case
    {
        std::string source;
        bool ok;
        Units expected;
        const char* why;
    };
    // For the pair, U+1F600 less 0x10000 is 0xF600; its upper ten bits give 0xD83D and its lower
    // ten 0xDE00. A rejected input yields no units at all, even "a\x80z" with its valid first
    // byte, while a sequence merely cut off at the end still succeeds.
    const Case cases[] = {
        {"A\xC3\xA9", true, {0x41, 0xE9}, "two-byte sequence"},
        {"\xE2\x82\xAC", true, {0x20AC}, "three-byte sequence"},
        {"\xF0\x9F\x98\x80", true, {0xD83D, 0xDE00}, "beyond the basic plane becomes a surrogate pair"},
        {"ab\xE2\x82", true, {0x61, 0x62}, "a sequence cut off by the end keeps what came before"},
        {std::string("\xC0\x80", 2), false, {}, "overlong NUL"},
        {"\xE0\x80\x80", false, {}, "overlong after 0xE0"},
        {"\xED\xA0\x80", false, {}, "encoded surrogate after 0xED"},
        {"\xF4\x90\x80\x80", false, {}, "above U+10FFFF after 0xF4"},
        {"\xF5\x80\x80\x80", false, {}, "lead byte above 0xF4"},
        {"a\x80z", false, {}, "stray continuation byte"},
        {"\xC3(", false, {}, "bad continuation byte"},
    };
    for (const Case& c : cases)
    {
        // UTF-16 never needs more units than the UTF-8 text has bytes, so this is large enough.
        // The filler makes units that were counted but not written show up in the comparison.
        Units target(c.source.size() + 1, 0xEEEE);
        // A wrong start value on purpose: a conversion that fails must still set the length to 0,
        // or the resized target would not match the empty expectation.
        size_t length = 99;
        EXPECT_EQ(c.ok, ConvertUTF8ToUTF16(c.source.data(), c.source.size(), target.data(), length)) << c.why;
        target.resize(length);
        EXPECT_EQ(c.expected, target) << c.why;
    }
}

TEST(UnicodeConversionTest, Utf16ToUtf8IsLenient)
{
    struct Case
    {
        Units source;
        std::string expected;
        const char* why;
    };
    // The lone 0xD800 comes out as ED A0 80, a sequence the opposite conversion rejects, so such
    // text does not survive a round trip. Its expected literal is split because "A" is a hex digit
    // and would otherwise be read as part of the escape before it.
    const Case cases[] = {
        {{0x41, 0x7FF, 0x800}, "A\xDF\xBF\xE0\xA0\x80", "one, two and three bytes at the thresholds"},
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80", "a surrogate pair combines"},
        {{0xD800, 0x41},
         "\xED\xA0\x80"
         "A",
         "a lone high surrogate is written as itself"},
        {{0xDE00}, "\xED\xB8\x80", "a lone low surrogate is written as itself"},
        {{0xD83D}, "\xED\xA0\xBD", "a high surrogate at the end"},
    };
    for (const Case& c : cases)
    {
        // Four bytes per unit is ample: a single unit takes at most three, and a surrogate pair
        // takes four for its two units.
        std::string target(c.source.size() * 4, '\0');
        size_t length = 0;
        // Success is expected in every case, unpaired surrogates included.
        EXPECT_TRUE(ConvertUTF16ToUTF8(c.source.data(), c.source.size(), target.data(), length)) << c.why;
        target.resize(length);
        EXPECT_EQ(c.expected, target) << c.why;
    }
}

TEST(EngineStartupTest, ReportsTheDevicePlayer)
{
    EXPECT_EQ(8, GetRuntimePlatform());
}

class EngineObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override { PlayerTests::StartEngineOnce(); }
    static GameObject& NewGameObject(const char* name) { return CreateGameObject(name, "Transform", nullptr); }
    // T supplies both the class id to create and the type to cast to, so the two cannot disagree.
    // The result is dereferenced unchecked, so T must be a class the engine can create.
    template <class T>
    static T& NewObject()
    {
        return *static_cast<T*>(
            Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
    }
    static std::vector<int> LiveIDs()
    {
        std::vector<int> ids;
        Object::FindInstanceIDsOfClass(ClassID(Object), &ids, true);
        return ids;
    }
};

TEST_F(EngineObjectsTest, GraphicsStartPrintsTheVersionOnce)
{
    EXPECT_EQ("Initialize engine version: 1.7.3r2 (5d1e0a93c47f)\n", PlayerTests::EngineStartPrints());
    // Capturing starts only now, so the text holds what the second initialisation prints. That
    // call has to report success and stay silent.
    ConsoleCapture console;
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_EQ("", console.AllText());
}

// Content with fonts, text meshes, GUI texts and sprites loads in the player
// and in the data builder, which both start through the engine's class list.
TEST_F(EngineObjectsTest, StartRegistersTheTextClasses)
{
    for (int classID : {ClassID(Font), ClassID(TextMesh), ClassID(GUIText), ClassID(GUILayer), ClassID(Sprite)})
        EXPECT_TRUE(ClassCallbacksRegistered(classID)) << classID;
    GameObject& go = NewGameObject("label");
    std::string error;
    EXPECT_NE(nullptr, AddComponent(go, ClassID(GUIText), &error)) << error;
    DestroyObjectWithChecks(&go);
}

TEST_F(EngineObjectsTest, DestroyWorldObjectsTakesSceneHierarchiesAndSparesDontSave)
{
    GameObject& root = NewGameObject("root");
    GameObject& child = NewGameObject("child");
    // Parenting makes the child part of the root's hierarchy; it must still be collected and
    // destroyed.
    child.GetTransform().SetParent(&root.GetTransform());
    GameObject& kept = NewGameObject("kept");
    kept.SetHideFlags(kDontSave);
    // The ids are read beforehand because the references to root and child dangle once the world
    // is destroyed.
    const int rootID = root.GetInstanceID(), childID = child.GetInstanceID(), keptID = kept.GetInstanceID();

    std::vector<int> collected;
    CollectSceneGameObjectIDs(collected);
    EXPECT_NE(collected.end(), std::find(collected.begin(), collected.end(), childID));
    EXPECT_EQ(collected.end(), std::find(collected.begin(), collected.end(), keptID));

    ConsoleCapture console;
    DestroyWorldObjects();
    EXPECT_EQ(nullptr, FindObjectByInstanceID(rootID));
    EXPECT_EQ(nullptr, FindObjectByInstanceID(childID));
    EXPECT_NE(nullptr, FindObjectByInstanceID(keptID));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The time itself varies, so only the text around it is checked.
    EXPECT_EQ(0u, console.AllText().rfind("UnloadTime: ", 0)) << console.AllText();
    EXPECT_EQ(" ms\n", console.AllText().substr(console.AllText().size() - 4));
    // This object outlived the cleanup, so the test removes it itself.
    DestroyObjectWithChecks(&kept);
}

TEST_F(EngineObjectsTest, CleanupAllObjectsKeepsOnlyDontSaveAssetsWhenAsked)
{
    // The engine's own do-not-save objects (the built-in textures the light
    // classes make) stay with the keep flag too; only this test's are counted.
    const std::vector<int> engineOwn = LiveIDs();
    // Subtracts the ids that were alive before the test made anything. The lists are read afresh
    // on each call, so it can be used after a cleanup.
    const auto madeHere = [&engineOwn]
    {
        std::vector<int> ids;
        for (int id : LiveIDs())
            if (std::find(engineOwn.begin(), engineOwn.end(), id) == engineOwn.end())
                ids.push_back(id);
        return ids;
    };
    NewGameObject("scene");
    NewGameObject("hidden").SetHideFlags(kDontSave);
    TextAsset& keptAsset = NewObject<TextAsset>();
    keptAsset.SetHideFlags(kDontSave);
    NewObject<MonoScript>().SetHideFlags(kDontSave);
    NewObject<TextAsset>();
    PlayerSettings& settings = NewObject<PlayerSettings>();
    // Puts the settings into a manager slot so that the end of the test can check that the slot is
    // emptied along with the object.
    SetGameManager(kPlayerSettings, &settings);

    // Of the three objects flagged kDontSave only the text asset survives; the flag does not save
    // the game object or the script.
    CleanupAllObjects(true);
    EXPECT_EQ(std::vector<int>({keptAsset.GetInstanceID()}), madeHere())
        << "game objects, scripts and unflagged objects go; a flagged asset stays with the keep flag";

    CleanupAllObjects(false);
    // Without the keep flag the engine's own objects must go too, so the full list is compared and
    // not just this test's share.
    EXPECT_TRUE(LiveIDs().empty());
    EXPECT_EQ(nullptr, GetGameManagerRaw(kPlayerSettings));
}

// A player that quits and starts again in one process (the tests do it too):
// the second start must deliver messages like the first.
TEST(EngineRestartTest, AMessageReachesItsHandlerAfterACleanupAndASecondStart)
{
    InitScriptingRuntime("", {});
    PlayerTests::StartEngineOnce();
    CleanupEngine();
    // Stops here if the graphics are still up, since what follows is meant to run on a second
    // start.
    ASSERT_FALSE(IsEngineGraphicsInitialized());
    PlayerTests::StartEngineOnce();

    PlayerTests::NewScriptManager();
    GameObject& go = CreateGameObject("listener", "Transform", nullptr);
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    // Gives the behaviour its script class, whose OnLevelWasLoaded the message has to reach.
    behaviour.SetScriptClass(&RestartListener::StaticClass());
    go.AddComponentInternal(&behaviour);

    LevelsSeen().clear();
    MessageArgument argument = MessageArgument::Int(3);
    SendMessageToObject(&behaviour, kOnLevelWasLoaded, argument);
    // The 3 sent as the argument must arrive exactly once.
    EXPECT_EQ(std::vector<int>({3}), LevelsSeen()) << "the restarted engine lost the script message handler";
    DestroyObjectWithChecks(&go);
}
} // namespace
