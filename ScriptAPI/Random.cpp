/*
 * Gives scripts random floats and integers drawn from one shared four-word state. A script call
 * passes through a slot to a static function, which advances the state with Step and maps the
 * resulting word to the wanted range. Every draw moves the same sequence, so an added or dropped
 * call shifts all later results until SetRandomState puts a saved state back.
 */
#include "ScriptAPI/Random.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include <ctime>

ORVEX_SCRIPT_CLASS(OrvexEngine::Random, "OrvexEngine.dll", "OrvexEngine", "Random")
{
    using OrvexEngine::Random;
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Method<&Random::get_value>("get_value");
    c.Method<static_cast<float (*)(float, float)>(&Random::Range)>("Range");
    // The integer overload has no internal call of its own: it forwards to RandomRangeInt. The
    // casts choose between the two overloads.
    c.Method<static_cast<int32_t (*)(int32_t, int32_t)>(&Random::Range)>("Range");
    c.Method<&Random::RandomRangeInt>("RandomRangeInt");
}

namespace OrvexEngine
{
namespace
{
// Seeded during static initialisation, before any script can run.
RandomState g_State = MakeRandomStateFromSeed(static_cast<uint32_t>(std::time(nullptr)));

// t must be taken from x before the words shift down, as x is then lost. From x=1, y=z=w=0: t is 1
// ^ 2048 = 2049, and the new w is 2049 ^ 8 = 2057.
uint32_t Step()
{
    const uint32_t t = g_State.x ^ (g_State.x << 11);
    g_State.x = g_State.y;
    g_State.y = g_State.z;
    g_State.z = g_State.w;
    g_State.w = g_State.w ^ (g_State.w >> 19) ^ t ^ (t >> 8);
    return g_State.w;
}

float StepUnit()
{
    // 1/8388607 rather than 1/8388608, so both 0 and 1 are reachable.
    const float scale = 1.0f / 8388607.0f;
    return static_cast<float>(Step() & 0x7FFFFFu) * scale;
}
} // namespace

// The + 1 keeps seed 0 usable: it gives y = 1, while an all-zero state would make Step return 0
// forever.
RandomState MakeRandomStateFromSeed(uint32_t seed)
{
    RandomState state;
    state.x = seed;
    state.y = 1812433253u * state.x + 1u;
    state.z = 1812433253u * state.y + 1u;
    state.w = 1812433253u * state.z + 1u;
    return state;
}

RandomState GetRandomState()
{
    return g_State;
}

void SetRandomState(const RandomState& state)
{
    g_State = state;
}

static float Random_get_value()
{
    return StepUnit();
}

// With e = 0.25, Range(10, 20) gives 2.5 + 15 = 17.5. Bounds in reverse order work too.
static float Random_Range(float min, float max)
{
    const float e = StepUnit();
    return e * min + (1.0f - e) * max;
}

static int32_t Random_RandomRangeInt(int32_t min, int32_t max)
{
    // Equal bounds must leave here, since the width below would be 0 and the remainder undefined.
    if (min == max)
        return min;
    const uint32_t w = Step();
    // Width and offset on unsigned words: bounds far apart must not overflow.
    const uint32_t low = static_cast<uint32_t>(min);
    const uint32_t high = static_cast<uint32_t>(max);
    // For -2 and 3 the width is 5, so w = 13 gives -2 + 3 = 1. For 5 and 2 the width is 3, so w =
    // 7 gives 5 - 1 = 4.
    if (min < max)
        return static_cast<int32_t>(low + w % (high - low));
    return static_cast<int32_t>(low - w % (low - high));
}
// ---- Internal calls, and the script side bound to them --------------------------

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Random::get_value", Random_get_value);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Random::Range", Random_Range);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Random::RandomRangeInt", Random_RandomRangeInt);
static InternalCallSlot<decltype(&Random_get_value)> gGetValue("OrvexEngine.Random::get_value()");
static InternalCallSlot<decltype(&Random_Range)> gRange("OrvexEngine.Random::Range(System.Single,System.Single)");
static InternalCallSlot<decltype(&Random_RandomRangeInt)> gRandomRangeInt(
    "OrvexEngine.Random::RandomRangeInt(System.Int32,System.Int32)");

float Random::get_value()
{
    return gGetValue.Get()();
}

float Random::Range(float min, float max)
{
    return gRange.Get()(min, max);
}

int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    return gRandomRangeInt.Get()(min, max);
}
} // namespace OrvexEngine
