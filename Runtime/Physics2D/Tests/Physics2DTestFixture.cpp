#include "Runtime/Physics2D/Tests/Physics2DTestFixture.h"

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace Physics2DTests
{
namespace
{
void RecordLog(const std::string& message, std::string&, std::string&, int, std::string&, int&, unsigned mode, int)
{
    Physics2DTest::Logs().push_back(LoggedMessage{message, mode});
}

int SilenceConsole(int, const char*, va_list)
{
    return 0;
}
} // namespace

void EnsurePhysics2DClasses()
{
    static const bool done = []
    {
        SetPlayMode(true);
        if (GetPersistentManagerPtr() == nullptr)
            CreatePersistentManager();
        RegisterNativeClasses();
        RegisterPhysics2DModuleClasses();
        Object::InitializeAllClasses();
        CreateMessageHandlerTable();
        Object::CallInitializeClass();
        BuildClassMessageTables();
        return true;
    }();
    (void)done;
}

std::vector<LoggedMessage>& Physics2DTest::Logs()
{
    static std::vector<LoggedMessage> logs;
    return logs;
}

int Physics2DTest::CountLogs(const std::string& text) const
{
    int n = 0;
    for (const LoggedMessage& log : Logs())
        n += log.text == text;
    return n;
}

void Physics2DTest::SetUp()
{
    EnsurePhysics2DClasses();
    Logs().clear();
    SetPreLogHook(&RecordLog);
    SetConsoleHook(&SilenceConsole);
    m_HostRegistration = new ScopedModuleRegistration<IPhysics2DHost>(m_Host);
    // A fresh world per test, with the default gravity.
    DestroyWorld2D();
    CreateWorld2D(0.0f, -9.81f);
    m_Settings = &Make<Physics2DSettings>();
    m_Settings->Reset();
    SetGameManager(kPhysics2DSettings, m_Settings);
    m_Settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
}

void Physics2DTest::TearDown()
{
    SetGameManager(kPhysics2DSettings, nullptr);
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindObjectByInstanceID(*it))
            DestroyObjectWithChecks(object);
    m_Objects.clear();
    delete m_HostRegistration;
    m_HostRegistration = nullptr;
    SetPreLogHook(nullptr);
    SetConsoleHook(nullptr);
}

Object* Physics2DTest::MakeObject(int classID)
{
    Object* object = Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object != nullptr)
        m_Objects.push_back(object->GetInstanceID());
    return object;
}

void Physics2DTest::Destroy(Object& object)
{
    DestroyObjectWithChecks(&object);
}
} // namespace Physics2DTests
