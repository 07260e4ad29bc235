#pragma once

// The player's glow as the brush colours it: the colour it moves toward, and
// the jump straight to that colour. Declared here, below everything; the
// player's aura derives from it, so the brush keeps the aura in the brush's
// colour without including the player.

#include "Game/Base/QZ_Logic.h"
#include "Game/Base/TerrainColor.h"

class QZ_PlayerAura : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_PlayerAura, QZ_Logic)
public:
    ~QZ_PlayerAura() override;

    // The target becomes the world's aura colour of that terrain colour.
    virtual void SetColor(TerrainColor color) = 0;
    // The colour shown becomes the target at once.
    virtual void ForceToTargetColor() = 0;
};
