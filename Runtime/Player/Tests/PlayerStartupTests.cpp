#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Utilities/VersionString.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/ModuleInterfaces/IPlatform.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/Tests/PlayerTestFixture.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"
#include "Runtime/TestSupport/TempFolder.h"

namespace
{
std::vector<std::string>& AppEvents()
{
    static std::vector<std::string> events;
    return events;
}

class AppEventReceiver : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(AppEventReceiver, OrvexEngine::MonoBehaviour)
public:
    void OnApplicationPause(bool paused) { AppEvents().push_back(paused ? "pause true" : "pause false"); }
    void OnApplicationFocus(bool focused) { AppEvents().push_back(focused ? "focus true" : "focus false"); }
    void OnApplicationQuit() { AppEvents().push_back("quit"); }
};

ORVEX_SCRIPT_CLASS(AppEventReceiver, "Assembly-CSharp.dll", "", "AppEventReceiver")
{
    c.Method<&AppEventReceiver::OnApplicationPause>("OnApplicationPause");
    c.Method<&AppEventReceiver::OnApplicationFocus>("OnApplicationFocus");
    c.Method<&AppEventReceiver::OnApplicationQuit>("OnApplicationQuit");
}

// The engine with a script listener, script manager and build settings of the
// test's own; all of them go again when the test ends, so that no later test
// of the process meets a second script manager or build settings.
class PlayerPauseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitScriptingRuntime("", {});
        CreatePersistentManager();
        PlayerTests::StartEngineOnce();
        m_PreviousBuildSettings = IDOf(GetGameManagerRaw(kBuildSettings));
        MonoManager& manager = PlayerTests::NewScriptManager();
        m_Created.push_back(manager.GetInstanceID());
        SetPreLogHook(nullptr);
        GameObject& go = CreateGameObject("listener", "Transform", nullptr);
        m_Created.push_back(go.GetInstanceID());
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        behaviour.SetScriptClass(&AppEventReceiver::StaticClass());
        go.AddComponentInternal(&behaviour);
        Object* settings = Object::CreateObjectOfClass(ClassID(BuildSettings), 0, kMemManager, kCreateObjectDefault);
        m_Created.push_back(settings->GetInstanceID());
        SetGameManager(kBuildSettings, settings);
        // A cleanup earlier in this process leaves the pause at 2; only loaded
        // build settings let it change.
        SetPlayerPause(0);
    }

    void TearDown() override
    {
        // By id: the cleanup test has destroyed everything already.
        for (int id : m_Created)
            if (Object* object = FindObjectByInstanceID(id))
                DestroyObjectWithChecks(object);
        SetGameManager(kBuildSettings, FindObjectByInstanceID(m_PreviousBuildSettings));
    }

    static int IDOf(Object* object) { return object != nullptr ? object->GetInstanceID() : 0; }

    std::vector<int> m_Created;
    int m_PreviousBuildSettings = 0;
};

TEST_F(PlayerPauseTest, PauseStatesAndTheirMessages)
{

    struct Step
    {
        int request;
        int state;
        std::vector<std::string> events;
    };
    const Step steps[] = {
        {1, 1, {}},              // paused: no message
        {2, 2, {"pause true"}},  // to the background
        {1, 2, {}},              // 2 -> 1 is refused
        {0, 0, {"pause false"}}, // resumed
        {0, 0, {}},              // same state: nothing
        {2, 2, {"pause true"}},
        {0, 0, {"pause false"}},
    };
    for (const Step& step : steps)
    {
        AppEvents().clear();
        SetPlayerPause(step.request);
        EXPECT_EQ(step.state, GetPlayerPause()) << "request " << step.request;
        EXPECT_EQ(step.events, AppEvents()) << "request " << step.request;
    }

    ASSERT_GT(GetBuildSettings().GetVersionNumber(), VersionStringToNumber("1.2.0r1"));
    AppEvents().clear();
    SetPlayerFocus(false);
    EXPECT_EQ(std::vector<std::string>({"focus false"}), AppEvents()) << "content newer than 1.2.0r1";
}

TEST_F(PlayerPauseTest, CleanupAnnouncesTheQuitAndTearsEverythingDown)
{
    SetGameManager(kPlayerSettings,
                   Object::CreateObjectOfClass(ClassID(PlayerSettings), 0, kMemManager, kCreateObjectDefault));
    AppEvents().clear();
    EXPECT_TRUE(PlayerCleanup());
    EXPECT_EQ(std::vector<std::string>({"quit"}), AppEvents());
    EXPECT_EQ(2, GetPlayerPause());
    EXPECT_EQ(nullptr, GetPersistentManagerPtr());
    std::vector<int> live;
    Object::FindInstanceIDsOfClass(ClassID(Object), &live, false);
    EXPECT_TRUE(live.empty());

    // The cleanup dropped the class registrations: start again for the tests
    // that follow in this process.
    PlayerTests::StartEngineOnce();
    CreatePersistentManager();
}

TEST(PlayerStartupTest, MissingMainDataStopsBeforeAnythingIsCreated)
{
    TestSupport::TempFolder temp("orvex-startup");
    const std::string folder = temp.Path();
    ASSERT_TRUE(WriteBytesToFile("x", 1, folder + "/maindata")) << "names are matched exactly";
    // Other tests of the process may have left a persistent manager.
    const bool hadPersistentManager = GetPersistentManagerPtr() != nullptr;
    if (hadPersistentManager)
        DeletePersistentManager();
    ConsoleCapture console;
    EXPECT_FALSE(PlayerInitEngineNoGraphics(folder, folder));
    EXPECT_EQ("No mainData file was found, quitting player!\n", console.AllText());
    EXPECT_EQ(nullptr, GetPersistentManagerPtr());
    if (hadPersistentManager)
        CreatePersistentManager();
}

TEST(PlayerStartupTest, BuiltinResourceNamesMapOntoTheApplicationFolder)
{
    // A fresh persistent manager: the remaps are not to outlive the test.
    const bool hadPersistentManager = GetPersistentManagerPtr() != nullptr;
    if (hadPersistentManager)
        DeletePersistentManager();
    CreatePersistentManager();
    RegisterBuiltinResourceFiles("/app");
    PersistentManager& persistent = GetPersistentManager();
    EXPECT_EQ("/app/Data/orvex default resources", persistent.RemapToAbsolutePath("library/orvex default resources"));
    EXPECT_EQ(MakeAbsolutePath("Resources/orvex_builtin_extra"),
              persistent.RemapToAbsolutePath("resources/orvex_builtin_extra"))
        << "the lowered name finds the file as written";
    DeletePersistentManager();
    if (hadPersistentManager)
        CreatePersistentManager();
}

TEST(PlayerStartupTest, PauseAndFocusDoNothingBeforeTheBuildSettingsAreLoaded)
{
    // Other tests of the process may have left build settings and a pause:
    // resume with settings of our own, then take them away.
    Object* previous = GetGameManagerRaw(kBuildSettings);
    Object* settings = Object::CreateObjectOfClass(ClassID(BuildSettings), 0, kMemManager, kCreateObjectDefault);
    SetGameManager(kBuildSettings, settings);
    SetPlayerPause(0);
    ASSERT_EQ(0, GetPlayerPause());
    SetGameManager(kBuildSettings, nullptr);
    DestroyObjectWithChecks(settings);

    SetPlayerPause(1);
    SetPlayerFocus(false);
    EXPECT_EQ(0, GetPlayerPause());
    SetGameManager(kBuildSettings, previous);
}

TEST(PlayerStartupTest, TargetFrameRateReachesTheShell)
{
    struct Shell : NullPlatform
    {
        void TargetFrameRateChanged(int rate) override { told = rate; }
        int told = 0;
    } shell;
    {
        ScopedModuleRegistration<IPlatform> registration(shell);
        EXPECT_EQ(-1, GetTargetFrameRate());
        SetTargetFrameRate(24);
        EXPECT_EQ(24, GetTargetFrameRate());
        EXPECT_EQ(24, shell.told);
    }
    SetTargetFrameRate(-1); // the default, for later tests of the process
    EXPECT_EQ(24, shell.told) << "an unregistered shell was still told";
}
} // namespace
