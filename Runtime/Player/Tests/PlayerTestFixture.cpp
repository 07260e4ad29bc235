#include "Runtime/Player/Tests/PlayerTestFixture.h"

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerSettings.h"

namespace PlayerTests
{
void EnsurePlayerClasses()
{
    static const bool initialized = []
    {
        // Every engine class, not only the player's: a test's stand-in class
        // may only take an id this build has no class for, whatever test ran first.
        if (!ClassCallbacksRegistered(ClassID(PlayerSettings)))
            RegisterAllEngineClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        return true;
    }();
    (void)initialized;
}

namespace
{
std::string& StartPrints()
{
    static std::string prints;
    return prints;
}

struct TestHandler
{
    int classID;
    const EngineMessage* message;
    MessageHandlerFunction handler;
    int parameterType;
};

std::vector<TestHandler>& TestHandlers()
{
    static std::vector<TestHandler> handlers;
    return handlers;
}

// The engine's own registrations stay across a build; only the test handlers
// are added (again after a fresh start, which begins a new registration list).
void RebuildMessageTables()
{
    for (const TestHandler& h : TestHandlers())
        RegisterMessageHandler(h.classID, *h.message, h.handler, h.parameterType);
    BuildClassMessageTables();
}
} // namespace

void StartEngineOnce()
{
    if (IsEngineGraphicsInitialized())
        return;
    ASSERT_TRUE(InitializeEngineNoGraphics());
    ConsoleCapture console;
    ASSERT_TRUE(InitializeEngineGraphics());
    StartPrints() = console.AllText();
    if (!TestHandlers().empty())
        RebuildMessageTables();
}

void AddTestMessageHandler(int classID, const EngineMessage& message, MessageHandlerFunction handler, int parameterType)
{
    StartEngineOnce();
    bool known = false;
    for (const TestHandler& h : TestHandlers())
        known = known || (h.classID == classID && h.message == &message);
    if (!known)
        TestHandlers().push_back({classID, &message, handler, parameterType});
    if (!GetMessageHandlerTable().HasMessageCallback(classID, message.messageID))
        RebuildMessageTables();
}

const std::string& EngineStartPrints()
{
    return StartPrints();
}

MonoManager& NewScriptManager()
{
    MonoManager& manager = *static_cast<MonoManager*>(
        Object::CreateObjectOfClass(ClassID(MonoManager), 0, kMemScriptManager, kCreateObjectDefault));
    manager.SetAssemblyNames({"OrvexEngine.dll", "Assembly-CSharp.dll"});
    manager.AwakeAfterLoad(kDefaultAwakeFromLoad);
    return manager;
}

MonoManager& EnsureScriptManager()
{
    if (MonoManager* manager = GetMonoManagerIfPresent())
        return *manager;
    return NewScriptManager();
}
} // namespace PlayerTests
