/*
 * Holds the colour tables of the game and picks from them by world number or by paint colour. The
 * constructor fills in defaults, and since the fields are registered as level data, a level can
 * supply its own values. Two lookups give the colour for assets, and a third gives the aura colour
 * for a pair of world and paint colour. All three fall back to an entry for unknown input, so they
 * never fail.
 */
#include "Game/Terrain/QZ_GameColors.h"

#include "Game/Base/GameRegistration.h"

using OrvexEngine::Color;

QZ_GameColors::~QZ_GameColors() = default;

void QZ_GameColors::ScriptConstructor()
{
    const Color red(1.0f, 0.0f, 0.0f, 1.0f), blue(0.0f, 0.0f, 1.0f, 1.0f), green(0.0f, 1.0f, 0.0f, 1.0f),
        yellow(1.0f, 0.92156863f, 0.015686275f, 1.0f), brown(0.4f, 0.2f, 0.2f, 1.0f), white(1.0f, 1.0f, 1.0f, 1.0f);
    // The five worlds start out alike, so the world makes a difference to the aura only once level
    // data sets them apart.
    colorRedWorld01 = colorRedWorld02 = colorRedWorld03 = colorRedWorld04 = colorRedWorld05 = red;
    colorBlueWorld01 = colorBlueWorld02 = colorBlueWorld03 = colorBlueWorld04 = colorBlueWorld05 = blue;
    colorGreenWorld01 = colorGreenWorld02 = colorGreenWorld03 = colorGreenWorld04 = colorGreenWorld05 = green;
    colorYellowWorld01 = colorYellowWorld02 = colorYellowWorld03 = colorYellowWorld04 = colorYellowWorld05 = yellow;
    colorBrownWorld01 = colorBrownWorld02 = colorBrownWorld03 = colorBrownWorld04 = colorBrownWorld05 = brown;
    // The Black entries default to white, and so does levelBlackAssetsColor. As these are the
    // fallback entries, an unlisted colour shows as white by default.
    colorBlackWorld01 = colorBlackWorld02 = colorBlackWorld03 = colorBlackWorld04 = colorBlackWorld05 = white;
    levelRedAssetsColor = red;
    levelBlueAssetsColor = blue;
    levelBrownAssetsColor = brown;
    levelYellowAssetsColor = yellow;
    levelBlackAssetsColor = white;
    levelGreenAssetsColor = green;
}

// Each world has one main colour: world 1 gives blue, world 4 red. Numbers outside 1 to 5 give the
// Black entry.
Color QZ_GameColors::GetAssetColor(int32_t world) const
{
    switch (world)
    {
    case 1:
        return levelBlueAssetsColor;
    case 2:
        return levelGreenAssetsColor;
    case 3:
        return levelBrownAssetsColor;
    case 4:
        return levelRedAssetsColor;
    case 5:
        return levelYellowAssetsColor;
    default:
        return levelBlackAssetsColor;
    }
}

// Chosen by the argument's type: a TerrainColor selects the paint colour, while an integer is
// taken as a world number. White, Black and the non-paintable colour end in the default case.
Color QZ_GameColors::GetAssetColor(TerrainColor color) const
{
    switch (color)
    {
    case TerrainColor::Blue:
        return levelBlueAssetsColor;
    case TerrainColor::Red:
        return levelRedAssetsColor;
    case TerrainColor::Yellow:
        return levelYellowAssetsColor;
    case TerrainColor::Green:
        return levelGreenAssetsColor;
    case TerrainColor::Brown:
        return levelBrownAssetsColor;
    default:
        return levelBlackAssetsColor;
    }
}

Color QZ_GameColors::GetBornAuraColor(int32_t world, TerrainColor color) const
{
    // Holds pointers to the members rather than copies, so only the colour finally chosen is
    // copied, on return.
    const Color* table[5];
    // Takes references because it stores their addresses. The arguments must be members, as a
    // temporary would be gone before the table is read.
    auto fill = [&](const Color& a, const Color& b, const Color& c, const Color& d, const Color& e)
    {
        table[0] = &a;
        table[1] = &b;
        table[2] = &c;
        table[3] = &d;
        table[4] = &e;
    };
    switch (color)
    {
    case TerrainColor::Red:
        fill(colorRedWorld01, colorRedWorld02, colorRedWorld03, colorRedWorld04, colorRedWorld05);
        break;
    case TerrainColor::Blue:
        fill(colorBlueWorld01, colorBlueWorld02, colorBlueWorld03, colorBlueWorld04, colorBlueWorld05);
        break;
    case TerrainColor::Yellow:
        fill(colorYellowWorld01, colorYellowWorld02, colorYellowWorld03, colorYellowWorld04, colorYellowWorld05);
        break;
    case TerrainColor::Green:
        fill(colorGreenWorld01, colorGreenWorld02, colorGreenWorld03, colorGreenWorld04, colorGreenWorld05);
        break;
    case TerrainColor::Brown:
        fill(colorBrownWorld01, colorBrownWorld02, colorBrownWorld03, colorBrownWorld04, colorBrownWorld05);
        break;
    // Every colour without a table of its own uses the Black one, so the table is filled on each
    // path before it is read.
    default:
        fill(colorBlackWorld01, colorBlackWorld02, colorBlackWorld03, colorBlackWorld04, colorBlackWorld05);
        break;
    }
    // World 3 reads index 2. World 1 and any number outside the range, such as 0 or 7, read index
    // 0, so the index stays within the five entries.
    return *table[world >= 2 && world <= 5 ? world - 1 : 0];
}

ORVEX_SCRIPT_CLASS(QZ_GameColors, GameRegistration::kModule, "", "QZ_GameColors")
{
    using namespace GameRegistration;
    using T = QZ_GameColors;
    c.Constructor(&T::ScriptConstructor);
// Builds the registered name and the member pointer from the same word, so the two cannot drift
// apart.
#define QZ_GAME_COLORS_FIELD(name) c.Field(#name, &T::name, kLevelData);
// Pastes the colour into the five field names: Red gives colorRedWorld01 to colorRedWorld05. The
// argument must therefore match the spelling used in the members.
#define QZ_GAME_COLORS_TABLE(colour)                                                                                   \
    QZ_GAME_COLORS_FIELD(color##colour##World01)                                                                       \
    QZ_GAME_COLORS_FIELD(color##colour##World02)                                                                       \
    QZ_GAME_COLORS_FIELD(color##colour##World03)                                                                       \
    QZ_GAME_COLORS_FIELD(color##colour##World04)                                                                       \
    QZ_GAME_COLORS_FIELD(color##colour##World05)
    QZ_GAME_COLORS_TABLE(Red)
    QZ_GAME_COLORS_TABLE(Blue)
    QZ_GAME_COLORS_TABLE(Green)
    QZ_GAME_COLORS_TABLE(Yellow)
    QZ_GAME_COLORS_TABLE(Brown)
    QZ_GAME_COLORS_TABLE(Black)
    QZ_GAME_COLORS_FIELD(levelRedAssetsColor)
    QZ_GAME_COLORS_FIELD(levelBlueAssetsColor)
    QZ_GAME_COLORS_FIELD(levelBrownAssetsColor)
    QZ_GAME_COLORS_FIELD(levelYellowAssetsColor)
    QZ_GAME_COLORS_FIELD(levelBlackAssetsColor)
    QZ_GAME_COLORS_FIELD(levelGreenAssetsColor)
#undef QZ_GAME_COLORS_TABLE
#undef QZ_GAME_COLORS_FIELD
    c.Method<static_cast<Color (T::*)(int32_t) const>(&T::GetAssetColor)>("GetAssetColor");
    // Both overloads are registered under one name, and the cast tells the compiler which of them
    // is meant.
    c.Method<static_cast<Color (T::*)(TerrainColor) const>(&T::GetAssetColor)>("GetAssetColor");
    c.Method<&T::GetBornAuraColor>("GetBornAuraColor");
}
