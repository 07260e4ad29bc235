#pragma once

// Class-registry glue for classes that tests register under an id of their
// own choosing: stand-ins for engine classes of subsystems a test program does
// not link (under the real id and name), and test-only classes under ids no
// engine class uses.

#include "Runtime/Core/BaseClasses/Object.h"

// Inside the class body, like the engine's REGISTER_DERIVED_CLASS. PARENT is
// the C++ base and the base in the registry; REGISTERED_NAME is the class name
// the registry gets. RegisterClass registers a missing parent first; an id
// that is taken already keeps its class (the first registration wins), so a
// real class that exists in the program beats its stand-in. An abstract class
// has no factory.
#define ORVEX_TEST_CLASS(NAME, PARENT, ID, REGISTERED_NAME, ABSTRACT)                                                  \
public:                                                                                                                \
    typedef PARENT Super;                                                                                              \
    static constexpr int kClassIDStatic = ID;                                                                          \
    static constexpr bool kIsAbstractStatic = ABSTRACT;                                                                \
    static int GetClassIDStatic()                                                                                      \
    {                                                                                                                  \
        return ID;                                                                                                     \
    }                                                                                                                  \
    static const char* GetClassStringStatic()                                                                          \
    {                                                                                                                  \
        return REGISTERED_NAME;                                                                                        \
    }                                                                                                                  \
    int GetClassIDVirtual() const override                                                                             \
    {                                                                                                                  \
        return ID;                                                                                                     \
    }                                                                                                                  \
    static Object* Produce(MemLabelId label, ObjectCreationMode mode)                                                  \
    {                                                                                                                  \
        return ABSTRACT ? nullptr : ::ProduceObject<NAME>(label, mode);                                                \
    }                                                                                                                  \
    static void RegisterClass()                                                                                        \
    {                                                                                                                  \
        if (Object::ClassIDToRTTI(Super::GetClassIDStatic()) == nullptr)                                               \
            Super::RegisterClass();                                                                                    \
        Object::RegisterClass(ID, Super::GetClassIDStatic(), REGISTERED_NAME, sizeof(NAME),                            \
                              ABSTRACT ? nullptr : &Produce, ABSTRACT);                                                \
    }

namespace TestSupport
{
// Adds a test class's registration to the class list that the next class
// initialisation builds, unless its id has callbacks already.
template <class T>
void RegisterClassCallbacksOnce(ClassCallback initialize = nullptr)
{
    if (!ClassCallbacksRegistered(T::kClassIDStatic))
        RegisterClassCallbacks(T::kClassIDStatic, T::RegisterClass, initialize, nullptr, nullptr);
}
} // namespace TestSupport
