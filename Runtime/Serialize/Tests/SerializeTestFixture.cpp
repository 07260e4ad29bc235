/*
 * Brings up the class system that the serialization tests create objects through, with two test
 * classes added to the native ones. Later calls in the process return at once.
 */
#include "Runtime/Serialize/Tests/SerializeTestFixture.h"

#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace SerializeTests
{
IMPLEMENT_OBJECT_SERIALIZE(SerTestAsset)
IMPLEMENT_OBJECT_SERIALIZE(SerTestComponent)

void InitializeSerializeTestClasses()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    CreatePersistentManager();
    RegisterNativeClasses();
    // Both test classes are registered before InitializeAllClasses and the message tables, which
    // run once only.
    RegisterClassCallbacks(SerTestAsset::kClassIDStatic, SerTestAsset::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(SerTestComponent::kClassIDStatic, SerTestComponent::RegisterClass, nullptr, nullptr,
                           nullptr);
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    Object::CallInitializeClass();
    BuildClassMessageTables();
}
} // namespace SerializeTests
