#include "Runtime/Serialize/Tests/SerializeTestFixture.h"

#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace SerializeTests
{
IMPLEMENT_OBJECT_SERIALIZE(SerTestAsset)
IMPLEMENT_OBJECT_SERIALIZE(SerTestComponent)

namespace
{
std::vector<CapturedLog> gCaptured;
int gDepth = 0;

void Hook(const std::string& message, std::string&, std::string&, int, std::string&, int&, unsigned mode, int)
{
    gCaptured.push_back(CapturedLog{message, mode});
}
} // namespace

LogCapture::LogCapture()
{
    if (gDepth++ == 0)
        SetPreLogHook(Hook);
    gCaptured.clear();
}

LogCapture::~LogCapture()
{
    if (--gDepth == 0)
        SetPreLogHook(nullptr);
}

const std::vector<CapturedLog>& LogCapture::Entries() const
{
    return gCaptured;
}

bool LogCapture::Contains(const std::string& message) const
{
    for (const CapturedLog& entry : gCaptured)
        if (entry.message == message)
            return true;
    return false;
}

bool LogCapture::ContainsPrefix(const std::string& prefix) const
{
    for (const CapturedLog& entry : gCaptured)
        if (entry.message.rfind(prefix, 0) == 0)
            return true;
    return false;
}

void InitializeSerializeTestClasses()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    CreatePersistentManager();
    RegisterNativeClasses();
    RegisterClassCallbacks(SerTestAsset::kClassIDStatic, SerTestAsset::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(SerTestComponent::kClassIDStatic, SerTestComponent::RegisterClass, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    Object::CallInitializeClass();
    BuildClassMessageTables();
}
} // namespace SerializeTests
