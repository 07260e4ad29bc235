#pragma once

// The eight-neighbour table shared by boundary tracing and straightening.
// kNeighbours[i] is the offset of neighbour i; DirectionAfter(v) is one more
// (mod 8) than the index of v's direction in that table, -1 for v = (0, 0).

namespace OutlineDirections
{
struct Offset
{
    int dx;
    int dy;
};

inline constexpr Offset kNeighbours[8] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

inline int DirectionAfter(float vx, float vy)
{
    static constexpr int kLookup[9] = {0, 1, 2, 7, -1, 3, 6, 5, 4};
    const int k = (vx > 0 ? 7 : vx < 0 ? 1 : 4) - (vy > 0 ? 1 : vy < 0 ? -1 : 0);
    return kLookup[k];
}
} // namespace OutlineDirections
