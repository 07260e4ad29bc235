#pragma once

// Colours that change over time move each channel toward its target by a
// fixed step and stop at it.

#include "Game/Base/GameMath.h"
#include "ScriptAPI/ColorTypes.h"

namespace Game
{
inline OrvexEngine::Color StepColorTowards(OrvexEngine::Color current, OrvexEngine::Color target, float step)
{
    return OrvexEngine::Color(
        MoveTowardsTarget(current.r, target.r, step), MoveTowardsTarget(current.g, target.g, step),
        MoveTowardsTarget(current.b, target.b, step), MoveTowardsTarget(current.a, target.a, step));
}

inline bool SameColor(OrvexEngine::Color a, OrvexEngine::Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
} // namespace Game
