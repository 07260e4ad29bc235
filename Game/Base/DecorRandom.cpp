#include "Game/Base/DecorRandom.h"

#include <cstdint>

namespace DecorRandom
{
namespace
{
OrvexEngine::RandomState g_DecorState{};
bool g_DecorSeeded = false;

void EnsureSeeded()
{
    if (g_DecorSeeded)
        return;
    // A sequence apart from the shared one's, though taken from its state.
    const OrvexEngine::RandomState shared = OrvexEngine::GetRandomState();
    SetState(OrvexEngine::MakeRandomStateFromSeed(shared.x ^ shared.y * 0x9E3779B9u ^ shared.z ^ shared.w));
}
} // namespace

float Value()
{
    EnsureSeeded();
    OrvexEngine::RandomState& s = g_DecorState;
    const uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    // 1/8388607 rather than 1/8388608, so both 0 and 1 are reachable.
    return static_cast<float>(s.w & 0x7FFFFFu) * (1.0f / 8388607.0f);
}

OrvexEngine::RandomState GetState()
{
    EnsureSeeded();
    return g_DecorState;
}

void SetState(const OrvexEngine::RandomState& state)
{
    g_DecorState = state;
    if (state.x == 0 && state.y == 0 && state.z == 0 && state.w == 0)
        g_DecorState = OrvexEngine::MakeRandomStateFromSeed(0x9E3779B9u);
    g_DecorSeeded = true;
}
} // namespace DecorRandom
