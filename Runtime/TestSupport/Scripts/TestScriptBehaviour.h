#pragma once

// The script side that engine tests build on, so their files reach the script
// API through here only: the bases of test behaviours and assets
// (OrvexEngine::MonoBehaviour, OrvexEngine::ScriptableObject), and a behaviour
// for tests that need a script and nothing of its own.

#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/ScriptableObject.h"

namespace TestSupport
{
// "TestBehaviour" of the game module ("Assembly-CSharp.dll"): no fields, no
// messages.
class TestBehaviour : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(TestBehaviour, OrvexEngine::MonoBehaviour)
};
} // namespace TestSupport
