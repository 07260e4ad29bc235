#pragma once

// OrvexEngine.Random: the process-wide xorshift generator scripts draw from.
// The state is seeded once from the calendar clock when the script API is
// loaded; scripts cannot reseed it. Main thread only (no lock).

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
class Random final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Random, ScriptRuntime::Object)
public:
    // 0 to 1 inclusive; one step.
    static float get_value();
    // Interpolates from max (value 0) to min (value 1); one step.
    static float Range(float min, float max);
    static int32_t Range(int32_t min, int32_t max) { return RandomRangeInt(min, max); }
    // [min, max) for min < max, (max, min] for min > max; equal bounds give
    // min without a step.
    static int32_t RandomRangeInt(int32_t min, int32_t max);
};

// The generator state, exposed so tests can pin it and replays can record it.
struct RandomState
{
    uint32_t x, y, z, w;
};
RandomState GetRandomState();
void SetRandomState(const RandomState& state);
// The state the seeding gives for a seed (each word from the one before it).
RandomState MakeRandomStateFromSeed(uint32_t seed);
} // namespace OrvexEngine
