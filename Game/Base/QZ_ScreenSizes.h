#pragma once

// What the game's lower folders ask of the configuration manager: the
// screen's size in pixels, the basic game's size, the game area with and
// without its black borders and the borders' size. Declared here, below
// every behaviour; the configuration manager on top answers it and installs
// how its one instance is reached, so a mechanic reads the sizes without
// including it.

#include "ScriptAPI/MathTypes.h"

class QZ_ScreenSizes
{
public:
    // The configuration's instance (made on first use); the null reference
    // when no configuration installed itself.
    static QZ_ScreenSizes& Get();
    static void Install(QZ_ScreenSizes& (*instance)());

    virtual float GetScreenWidth() const = 0;
    virtual float GetScreenHeight() const = 0;
    // The basic game's size (480 units wide), which authored sizes refer to.
    virtual OrvexEngine::Vector2 GetBasicGameSize() = 0;
    virtual OrvexEngine::Vector2 GetGameSize() = 0;
    virtual OrvexEngine::Vector2 GetGamePlusBordersSize() = 0;
    virtual float GetScreenWithoutBordersWidth() = 0;
    virtual float GetScreenWithoutBordersHeight() = 0;
    virtual float GetBlackBorderX() = 0;
    virtual float GetBlackBorderY() = 0;

protected:
    ~QZ_ScreenSizes() = default;
};
