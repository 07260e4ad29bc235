#include "Game/Terrain/QZ_GameColors.h"

#include "Game/Core/GameRegistration.h"

using OrvexEngine::Color;

QZ_GameColors::~QZ_GameColors() = default;

void QZ_GameColors::ScriptConstructor()
{
    static const Color kTints[kWorldCount] = {
        {0.1f, 0.1f, 0.1f, 1.0f},   {0.2f, 0.4f, 1.0f, 1.0f},  {0.2f, 0.8f, 0.3f, 1.0f},
        {0.55f, 0.35f, 0.2f, 1.0f}, {0.9f, 0.2f, 0.15f, 1.0f}, {1.0f, 0.85f, 0.2f, 1.0f},
    };
    assetColors = ScriptRuntime::ArrayRef<Color>::New(kWorldCount);
    for (int w = 0; w < kWorldCount; w++)
        assetColors[size_t(w)] = kTints[w];
    // Each world's aura: the paint colour's tint, lightened towards white by the world's own.
    bornAuraColors = ScriptRuntime::ArrayRef<Color>::New(size_t(kWorldCount * kTerrainColorCount));
    for (int w = 0; w < kWorldCount; w++)
        for (int c = 0; c < kTerrainColorCount; c++)
        {
            const Color paint = kTints[WorldOfColor(TerrainColor(c))];
            const Color world = kTints[w];
            bornAuraColors[size_t(w * kTerrainColorCount + c)] =
                Color((paint.r * 3.0f + world.r) * 0.25f, (paint.g * 3.0f + world.g) * 0.25f,
                      (paint.b * 3.0f + world.b) * 0.25f, 1.0f);
        }
}

int32_t QZ_GameColors::WorldOfColor(TerrainColor color)
{
    switch (color)
    {
    case TerrainColor::Blue:
        return 1;
    case TerrainColor::Green:
        return 2;
    case TerrainColor::Brown:
        return 3;
    case TerrainColor::Red:
        return 4;
    case TerrainColor::Yellow:
        return 5;
    default:
        return 0;
    }
}

Color QZ_GameColors::GetAssetColor(int32_t world) const
{
    if (world < 0 || world >= kWorldCount)
        world = 0;
    return assetColors[size_t(world)];
}

Color QZ_GameColors::GetAssetColorOf(TerrainColor color) const
{
    return GetAssetColor(WorldOfColor(color));
}

Color QZ_GameColors::GetBornAuraColor(int32_t world, TerrainColor color) const
{
    if (world < 0 || world >= kWorldCount)
        world = 0;
    const int32_t c = int32_t(color);
    return bornAuraColors[size_t(world * kTerrainColorCount + (c >= 0 && c < kTerrainColorCount ? c : 1))];
}

ORVEX_SCRIPT_CLASS(QZ_GameColors, GameRegistration::kModule, "", "QZ_GameColors")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_GameColors::ScriptConstructor);
    c.Field("assetColors", &QZ_GameColors::assetColors, kLevelData);
    c.Field("bornAuraColors", &QZ_GameColors::bornAuraColors, kLevelData);
    c.Method<&QZ_GameColors::GetAssetColor>("GetAssetColor");
    c.Method<&QZ_GameColors::GetAssetColorOf>("GetAssetColor");
    c.Method<&QZ_GameColors::GetBornAuraColor>("GetBornAuraColor");
}
