#pragma once

// The in-game notice of a newly earned achievement, as the world manager
// holds it: it is told the achievement and shows its banner (after the ones
// already waiting). Declared here, below everything, and answered by the
// HUD's banner beside its element base, so the world manager tells the HUD
// without including it. A holder keeps the element (`QZ_HudItem`), found by
// its class name, and asks it through Game::InterfaceOf.

#include "Game/Base/GameWorldEnums.h"

class QZ_AchievementBanner
{
public:
    // The game class that answers, found by this name.
    static constexpr const char* kClassName = "QZ_HudAchievementUnlocked";

    virtual void SetAchievement(Achievements achievement) = 0;

protected:
    ~QZ_AchievementBanner() = default;
};
