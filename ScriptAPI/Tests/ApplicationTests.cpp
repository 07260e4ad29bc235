#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Files/ApplicationPaths.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Process/UserAuthorization.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ModuleInterfaces/IPlatform.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace ApplicationTestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Application;
using OrvexEngine::ApplicationPlatformServices;

namespace
{
SR::Ref<SR::String> ApplicationTestsText(const char* text)
{
    return SR::String::FromUtf8(text);
}

void EnsureApplicationClasses()
{
    ScriptAPITesting::InitializeEngineForScriptAPI();
}

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureApplicationClasses();
        SetApplicationFolder(m_Folder);
        RestoreScriptManager();
        m_BuildSettings = &ScriptAPITesting::NewObject<BuildSettings>();
        m_BuildSettingsID = m_BuildSettings->GetInstanceID();
        m_BuildSettings->levels = {"Scenes/Menu.scene", "Scenes/Forest.scene"};
        m_BuildSettings->AwakeAfterLoad(kDefaultAwakeFromLoad);
        SetGameManager(kBuildSettings, m_BuildSettings);
        ResetLoadedLevelState(-1);
    }

    void TearDown() override
    {
        DestroyPreloadManager();
        SetGameManager(kBuildSettings, nullptr);
        // A level load unloads the managers this environment made by hand.
        if (Object* buildSettings = FindObjectByInstanceID(m_BuildSettingsID))
            DeleteObjectNow(buildSettings);
        RestoreScriptManager();
        SetApplicationFolder("");
        SetApplicationPlatformServices(ApplicationPlatformServices());
    }

    // An empty level file: loading it needs no classes of its own.
    void WriteEmptyLevel(const std::string& file)
    {
        SerializedFileWriter writer;
        ASSERT_TRUE(writer.WriteToFile(m_Folder + "/" + file));
    }

    static void RestoreScriptManager()
    {
        if (GetMonoManagerIfPresent() != nullptr)
            return;
        MonoManager& manager = *static_cast<MonoManager*>(
            Object::CreateObjectOfClass(ClassID(MonoManager), 0, kMemScriptManager, kCreateObjectDefault));
        manager.SetHideFlags(kDontSave);
        manager.SetAssemblyNames({"OrvexEngine.dll", "Assembly-CSharp.dll"});
        manager.AwakeAfterLoad(kDefaultAwakeFromLoad);
    }

    TestSupport::TempFolder m_Temp{"orvex_application"};
    const std::string m_Folder = m_Temp.Path();
    BuildSettings* m_BuildSettings = nullptr;
    int m_BuildSettingsID = 0;
};

// ---------------------------------------------------------------------------
// Levels

TEST_F(ApplicationTest, LoadLevelCompletesWithinTheNextFrame)
{
    WriteEmptyLevel("level0"); // "Forest", index 1
    Application::LoadLevel(ApplicationTestsText("Forest"));
    EXPECT_TRUE(GetPreloadManager().IsLoadingOrQueued());
    EXPECT_EQ(-1, GetLoadedLevelIndex()) << "nothing loads before the frame";

    GetPreloadManager().UpdatePreloading(); // one frame
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued()) << "LoadLevel must finish in the next frame";
    EXPECT_EQ(1, GetLoadedLevelIndex());
}

TEST_F(ApplicationTest, LoadLevelAsyncQueuesWithoutForcingCompletion)
{
    WriteEmptyLevel("level0");
    SR::Ref<OrvexEngine::AsyncOperation> handle = Application::LoadLevelAsync(ApplicationTestsText("forest"));
    ASSERT_TRUE(handle);
    auto* operation = static_cast<PreloadLevelOperation*>(static_cast<::AsyncOperation*>(handle->m_Ptr));
    ASSERT_NE(nullptr, operation);
    EXPECT_FALSE(operation->MustCompleteNextFrame());
    EXPECT_EQ(1, operation->GetLevelIndex()) << "names match ignoring case";
    EXPECT_EQ(kLoadLevelSingle, operation->GetLoadMode());

    SR::Ref<OrvexEngine::AsyncOperation> additive =
        Application::LoadLevelAsync(ApplicationTestsText("Forest"), -1, true, true);
    ASSERT_TRUE(additive);
    auto* additiveOperation = static_cast<PreloadLevelOperation*>(static_cast<::AsyncOperation*>(additive->m_Ptr));
    EXPECT_TRUE(additiveOperation->MustCompleteNextFrame());
    EXPECT_EQ(kLoadLevelAdditive, additiveOperation->GetLoadMode());

    GetPreloadManager().WaitForAllOperations();
    EXPECT_TRUE(handle->get_isDone());
}

TEST_F(ApplicationTest, UnknownLevelLogsAndGivesNull)
{
    PreLogCapture logs;
    EXPECT_FALSE(Application::LoadLevelAsync(ApplicationTestsText("Swamp")));
    EXPECT_TRUE(logs.ContainsPrefix("Level 'Swamp' (-1) couldn't be loaded because it "
                                    "has not been added to the build settings."));
    // A level in the build whose file is missing is refused the same way.
    logs.Clear();
    Application::LoadLevel(ApplicationTestsText("Menu"));
    EXPECT_TRUE(logs.ContainsPrefix("Level 'Menu' (0) couldn't be loaded"));
    EXPECT_FALSE(GetPreloadManagerPtr() != nullptr && GetPreloadManager().IsLoadingOrQueued())
        << "a refused level queues nothing";
}

TEST_F(ApplicationTest, LoadedLevelNameFollowsTheCurrentLevelIndex)
{
    struct Case
    {
        int index;
        const char* name;
    };
    const Case cases[] = {{0, "Menu"}, {1, "Forest"}, {-1, ""}, {5, ""}};
    for (const Case& c : cases)
    {
        ResetLoadedLevelState(c.index);
        EXPECT_EQ(c.name, SR::ToUtf8(Application::get_loadedLevelName())) << c.index;
    }
    // Without build settings an index names nothing.
    ResetLoadedLevelState(1);
    SetGameManager(kBuildSettings, nullptr);
    EXPECT_EQ("", SR::ToUtf8(Application::get_loadedLevelName()));
    SetGameManager(kBuildSettings, m_BuildSettings);
}

// ---------------------------------------------------------------------------
// Engine state

TEST_F(ApplicationTest, TargetFrameRateReachesTheEngine)
{
    const int saved = GetTargetFrameRate();
    struct Shell : NullPlatform
    {
        void TargetFrameRateChanged(int rate) override { announced = rate; }
        int announced = 0;
    } shell;
    ScopedModuleRegistration<IPlatform> registration(shell);

    Application::set_targetFrameRate(24);
    EXPECT_EQ(24, GetTargetFrameRate());
    EXPECT_EQ(24, shell.announced) << "the display link must be re-timed";
    SetTargetFrameRate(50);
    EXPECT_EQ(50, Application::get_targetFrameRate());

    SetTargetFrameRate(saved);
}

TEST_F(ApplicationTest, QuitRaisesTheInputManagersQuitFlag)
{
    InputManager& input = ScriptAPITesting::ManagerInSlot<InputManager>(kInputManager);
    input.m_QuitRequested = false;
    Application::Quit();
    EXPECT_TRUE(input.m_QuitRequested);
    input.m_QuitRequested = false;
}

TEST_F(ApplicationTest, FixedAnswersOfThePlayer)
{
    EXPECT_FALSE(Application::get_isEditor());
    EXPECT_TRUE(Application::get_isPlaying());
    EXPECT_EQ(8, int(Application::get_platform()));
}

TEST_F(ApplicationTest, DataFoldersAreTheEngines)
{
    EXPECT_EQ(GetDataPath(), SR::ToUtf8(Application::get_dataPath()));
    EXPECT_EQ(GetPersistentDataPath(), SR::ToUtf8(Application::get_persistentDataPath()));
}

// ---------------------------------------------------------------------------
// Device services

int gReachability = 0;
int gLanguage = 0;
std::vector<std::string> gOpened;
bool gOpenSucceeds = true;

TEST_F(ApplicationTest, DeviceServicesAnswerThroughTheInstalledPlatform)
{
    // Missing services give the safe answers.
    EXPECT_EQ(OrvexEngine::NetworkReachability::NotReachable, Application::get_internetReachability());
    EXPECT_EQ(OrvexEngine::SystemLanguage::Unknown, Application::get_systemLanguage());

    ApplicationPlatformServices services;
    services.getInternetReachability = [] { return gReachability; };
    services.getSystemLanguage = [] { return gLanguage; };
    SetApplicationPlatformServices(services);
    for (int reachability : {0, 1, 2})
    {
        gReachability = reachability;
        EXPECT_EQ(reachability, int(Application::get_internetReachability()));
    }
    gLanguage = 15;
    EXPECT_EQ(15, int(Application::get_systemLanguage()));
}

TEST_F(ApplicationTest, OpenURLHandsTheAddressOnAndLogsWhenItCannot)
{
    PreLogCapture logs;
    Application::OpenURL(ApplicationTestsText("https://example.org/"));
    EXPECT_TRUE(logs.ContainsPrefix("Could not open the address 'https://example.org/'")) << "no service installed";

    ApplicationPlatformServices services;
    services.openURL = [](const std::string& url, std::string& reason)
    {
        gOpened.push_back(url);
        reason = "refused by test";
        return gOpenSucceeds;
    };
    SetApplicationPlatformServices(services);
    gOpened.clear();
    logs.Clear();
    gOpenSucceeds = true;
    Application::OpenURL(ApplicationTestsText("mailto:someone@example.org"));
    EXPECT_EQ(std::vector<std::string>{"mailto:someone@example.org"}, gOpened);
    EXPECT_EQ(0u, logs.Count());

    gOpenSucceeds = false;
    Application::OpenURL(ApplicationTestsText("bad:"));
    EXPECT_TRUE(logs.Contains("Could not open the address 'bad:': refused by test"));
}

// ---------------------------------------------------------------------------
// User authorization

struct FakeAuthorizationOperation : UserAuthorizationRequestOperation
{
    int completions = 0;
    int releases = 0;
    void InvokeCompletionCallback() override { completions++; }
    void Release() override { releases++; }
};

TEST_F(ApplicationTest, ReplyGrantsTheRequestAndCompletesItsOperation)
{
    FakeAuthorizationOperation operation;
    RequestUserAuthorization(4, &operation, 0, nullptr);
    EXPECT_EQ(4, Application::GetUserAuthorizationRequestMode());
    EXPECT_EQ(4, Application::GetUserAuthorizationRequestMode_Internal());
    Application::ReplyToUserAuthorizationRequest(true);
    EXPECT_EQ(0, Application::GetUserAuthorizationRequestMode());
    EXPECT_TRUE(HasUserAuthorization(4));
    EXPECT_EQ(1, operation.completions);
    EXPECT_EQ(1, operation.releases);

    FakeAuthorizationOperation refused;
    RequestUserAuthorization(8, &refused, 0, nullptr);
    Application::ReplyToUserAuthorizationRequest(false, true);
    EXPECT_FALSE(HasUserAuthorization(8));
    EXPECT_EQ(0, Application::GetUserAuthorizationRequestMode());
    EXPECT_EQ(1, refused.completions);
}
} // namespace
} // namespace ApplicationTestsCpp
