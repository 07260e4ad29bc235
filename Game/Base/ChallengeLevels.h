#pragma once

// The level numbers of our world (world x 100 + position), world by world:
// every level of a world can be cleared in challenge mode, and a world's list
// is what its chapter's void achievement asks for. World 1 has nine levels,
// worlds 2 to 5 eight each; 508 is the last level of the game.

#include <cstdint>
#include <span>

namespace ChallengeLevels
{
inline constexpr int32_t kWorldCount = 5;

struct WorldLevels
{
    int32_t count;
    int32_t levels[9];
};
inline constexpr WorldLevels kWorlds[kWorldCount] = {
    {9, {101, 102, 103, 104, 105, 106, 107, 108, 109}}, {8, {201, 202, 203, 204, 205, 206, 207, 208}},
    {8, {301, 302, 303, 304, 305, 306, 307, 308}},      {8, {401, 402, 403, 404, 405, 406, 407, 408}},
    {8, {501, 502, 503, 504, 505, 506, 507, 508}},
};
inline constexpr int32_t kLevelCount = 41;

// The list of world w (1 to 5); empty for another number.
inline constexpr std::span<const int32_t> ForWorld(int32_t world)
{
    if (world < 1 || world > kWorldCount)
        return {};
    const WorldLevels& w = kWorlds[world - 1];
    return {w.levels, size_t(w.count)};
}
} // namespace ChallengeLevels
