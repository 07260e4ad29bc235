#pragma once

// The random numbers of the menus' decor (the magenta layers' drifts and
// sparks): a generator of its own, so that a menu shown for longer, or with
// more decor in it, leaves the shared generator the levels draw from alone.
// It starts from the shared generator's state at its first draw (read, not
// stepped), so a seeded replay seeds it too. Main thread only.

#include "ScriptAPI/Random.h"

namespace DecorRandom
{
// 0 to 1 inclusive, as the shared generator's value; one step.
float Value();
OrvexEngine::RandomState GetState();
// Pins the sequence (tests); a state of all zeros is replaced, as xorshift
// would stay at zero.
void SetState(const OrvexEngine::RandomState& state);
} // namespace DecorRandom
