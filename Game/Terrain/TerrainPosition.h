#pragma once

// A pixel on a reader's code map that can cross into neighbouring terrains,
// with the bookkeeping of the electricity search: its cost estimate h, the
// index of its predecessor in the search's closed list (-1 for none) and the
// steps from the search's start. Equal when both readers exist, the pixels
// match and both readers hold the same terrain.

#include <cstddef>
#include <cstdint>
#include <functional>

class TerrainTextureReader;

struct TerrainPosition
{
    int32_t x = 0;
    int32_t y = 0;
    TerrainTextureReader* reader = nullptr; // borrowed: the physics manager owns the slots
    float h = 0.0f;
    int32_t parent = -1;
    int32_t parentCount = 0;

    TerrainPosition() = default;
    TerrainPosition(int32_t px, int32_t py, TerrainTextureReader* r, int32_t p)
    {
        SetTerrainPositionParameters(px, py, r, p);
    }
    void SetTerrainPositionParameters(int32_t px, int32_t py, TerrainTextureReader* r, int32_t p)
    {
        x = px;
        y = py;
        reader = r;
        parent = p;
        h = 0.0f;
        parentCount = 0;
    }

    bool Equals(const TerrainPosition& other) const;
    size_t GetHashCode() const;
    // By h: -1 smaller, 0 equal, 1 otherwise (also when either is not a number).
    int32_t CompareTo(const TerrainPosition& other) const
    {
        if (h < other.h)
            return -1;
        if (h == other.h)
            return 0;
        return 1;
    }
    bool operator==(const TerrainPosition& other) const { return Equals(other); }
};

template <>
struct std::hash<TerrainPosition>
{
    size_t operator()(const TerrainPosition& p) const { return p.GetHashCode(); }
};
