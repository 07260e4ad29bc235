#pragma once

// Set-up shared by the rect transform tests: the classes registered, a
// component that records the UI messages its game object receives, and game
// objects with rect transforms.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/TestSupport/TestClass.h"
#include "Runtime/UI/RectTransform.h"

namespace RectTransformTesting
{
// An id no class of the engine uses.
constexpr int kUIRecorderClassID = 198;

class UIMessageRecorder : public Orvex::Component
{
    ORVEX_TEST_CLASS(UIMessageRecorder, Orvex::Component, kUIRecorderClassID, "UIMessageRecorder", false)
    UIMessageRecorder(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
};

// "gameobject:message" in arrival order.
std::vector<std::string>& UIMessages();

class RectTransformTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a rect transform (defaults after Reset) and
    // a recorder, below parent when given (local values kept).
    UI::RectTransform* MakeRect(const char* name, Transform* parent = nullptr);
    // An active game object with a plain transform.
    Transform* MakePlain(const char* name);
    // Messages of one kind as the names of the game objects that got them.
    std::vector<std::string> Receivers(const char* message) const;
};

::testing::AssertionResult RectNear(const Rectf& expected, const Rectf& actual, float tolerance = 1e-4f);
} // namespace RectTransformTesting
