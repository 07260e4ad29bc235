#pragma once

// The 16-bit terrain code of one pixel: 10 x colour + a border digit. The
// digit is not the TerrainBorder value but a fixed table (kDigitOfBorder), so
// plain empty space is 1, plain ground 11, its surface 10, unpaintable ground
// 71 (70 on its surface) and a paint-only area 3 (2 on its surface).

#include <cstdint>

#include "Game/Base/TerrainColor.h"

enum class TerrainBorder : int32_t
{
    NoBorder = 0,
    Border = 1,
    TerrainEnd = 2,
    TerrainEndBorder = 3,
    NoPhysicsEffectNoBorder = 4,
    NoPhysicsEffectBorder = 5,
    NoPhysicsEffectTerrainEnd = 6,
    NoPhysicsEffectTerrainEndBorder = 7,
};

enum class TerrainReaderState : int32_t
{
    ReadingTexture = 0,
    CalculatingBorders = 1,
    CalculatingTerrainEnds = 2,
    GeneratePhysics = 3,
    CalculatingAngles = 4,
    Repainting = 5,
    OK = 6,
    Empty = 7,
    CopyOriginalTerrain = 8,
};

ORVEX_SCRIPT_ENUM(TerrainBorder, "Assembly-CSharp.dll", "", "TerrainBorder")
ORVEX_SCRIPT_ENUM(TerrainReaderState, "Assembly-CSharp.dll", "", "TerrainReaderState")

namespace TerrainCodes
{
using Code = uint16_t;

// The stored units digit of each border value, indexed by the value.
inline constexpr Code kDigitOfBorder[8] = {1, 0, 6, 7, 3, 2, 4, 5};
// The border of each units digit; 8 and 9 are no border.
inline constexpr TerrainBorder kBorderOfDigit[10] = {
    TerrainBorder::Border,
    TerrainBorder::NoBorder,
    TerrainBorder::NoPhysicsEffectBorder,
    TerrainBorder::NoPhysicsEffectNoBorder,
    TerrainBorder::NoPhysicsEffectTerrainEnd,
    TerrainBorder::NoPhysicsEffectTerrainEndBorder,
    TerrainBorder::TerrainEnd,
    TerrainBorder::TerrainEndBorder,
    TerrainBorder::NoBorder,
    TerrainBorder::NoBorder,
};

// White, and any colour outside 1..8, gives tens 0; a border outside 0..7 gives digit 1.
constexpr Code TerrainColorToChar(TerrainColor color, TerrainBorder border)
{
    const int32_t c = int32_t(color);
    const int32_t b = int32_t(border);
    const Code tens = c >= 1 && c <= 8 ? Code(c * 10) : Code(0);
    return Code(tens + (b >= 0 && b <= 7 ? kDigitOfBorder[b] : Code(1)));
}

// 0-9 White, 10-19 Black, ... 80-89 Object, 90 and above White.
constexpr TerrainColor CharToTerrainColor(Code code)
{
    return code >= 90 ? TerrainColor::White : TerrainColor(code / 10);
}

// By the units digit; codes of 90 and above (no colour of their own) are no border either.
constexpr TerrainBorder CharToTerrainBorder(Code code)
{
    return code >= 90 ? TerrainBorder::NoBorder : kBorderOfDigit[code % 10];
}

constexpr bool IsNoPhysicsEffectBorder(TerrainBorder border)
{
    return int32_t(border) >= 4 && int32_t(border) <= 7;
}

// Paint may go on everything but unpaintable ground and plain empty space;
// empty space takes it only in a no-physics-effect area.
constexpr bool IsPhysicsPaintable(TerrainColor color, TerrainBorder border)
{
    if (color == TerrainColor::NonTraspasableNonPaintable)
        return false;
    if (color == TerrainColor::White)
        return IsNoPhysicsEffectBorder(border);
    return true;
}
constexpr bool IsPhysicsPaintable(Code code)
{
    return IsPhysicsPaintable(CharToTerrainColor(code), CharToTerrainBorder(code));
}

constexpr bool IsBorderOrTerrainEnd(TerrainBorder border)
{
    return border != TerrainBorder::NoBorder && border != TerrainBorder::NoPhysicsEffectNoBorder;
}
constexpr bool IsBorderOrTerrainEnd(Code code)
{
    return IsBorderOrTerrainEnd(CharToTerrainBorder(code));
}

constexpr bool IsTerrainEnd(TerrainBorder border)
{
    return border == TerrainBorder::TerrainEnd || border == TerrainBorder::TerrainEndBorder ||
           border == TerrainBorder::NoPhysicsEffectTerrainEnd ||
           border == TerrainBorder::NoPhysicsEffectTerrainEndBorder;
}
constexpr bool IsTerrainEnd(Code code)
{
    return IsTerrainEnd(CharToTerrainBorder(code));
}

constexpr TerrainBorder TurnIntoTerrainBorder(TerrainBorder border)
{
    switch (border)
    {
    case TerrainBorder::NoBorder:
        return TerrainBorder::TerrainEnd;
    case TerrainBorder::Border:
        return TerrainBorder::TerrainEndBorder;
    case TerrainBorder::NoPhysicsEffectNoBorder:
        return TerrainBorder::NoPhysicsEffectTerrainEnd;
    case TerrainBorder::NoPhysicsEffectBorder:
        return TerrainBorder::NoPhysicsEffectTerrainEndBorder;
    default:
        return border;
    }
}

// Solid for the runs: plain ground and unpaintable ground ('b'); all else open ('w').
constexpr bool IsSolid(Code code)
{
    const TerrainColor c = CharToTerrainColor(code);
    return c == TerrainColor::Black || c == TerrainColor::NonTraspasableNonPaintable;
}

// The code of a picture colour by the nearest of black, magenta, white and
// cyan (alpha ignored; on a tie the earlier wins). Cyan is empty space that
// takes paint without effect; the given border applies to the others.
Code BasicColorToChar(float r, float g, float b, TerrainBorder border);
} // namespace TerrainCodes
