#include "Runtime/Player/Tests/PlayerTestFixture.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Player/PlayerSettings.h"

namespace PlayerTests
{
void EnsurePlayerClasses()
{
    static const bool initialized = [] {
        RegisterPlayerClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        return true;
    }();
    (void)initialized;
}

namespace
{
std::vector<std::string> g_Messages;

void Capture(const std::string& message, const std::string&, LogType) { g_Messages.push_back(message); }
} // namespace

LogCapture::LogCapture()
{
    g_Messages.clear();
    SetScriptLogCallback(Capture, true);
}

LogCapture::~LogCapture() { SetScriptLogCallback(nullptr, true); }

const std::vector<std::string>& LogCapture::Messages() const { return g_Messages; }
} // namespace PlayerTests
