#pragma once

// A component that records the 2D collision and trigger messages its game
// object receives, in order, as "<message> <other collider's object name>".
// Its class id lies below the registry's derivation limit and is taken by no engine class.

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/TestSupport/TestClass.h"

namespace Physics2DTests
{
class Physics2DMessageProbe : public ::Component
{
    ORVEX_TEST_CLASS(Physics2DMessageProbe, ::Component, 186, "Physics2DMessageProbe", false)
public:
    Physics2DMessageProbe(MemLabelId label, ObjectCreationMode mode)
        : ::Component(label, mode)
    {
    }
    // Registers the six handlers.
    static void InitializeClass();

    std::vector<std::string> received;
};
} // namespace Physics2DTests
