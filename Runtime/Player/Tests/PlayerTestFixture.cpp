#include "Runtime/Player/Tests/PlayerTestFixture.h"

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

} // namespace PlayerTests
