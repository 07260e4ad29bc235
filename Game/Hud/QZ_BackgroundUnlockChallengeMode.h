#pragma once

// A menu background that breathes in size around the game size, with the
// same pulse as the challenge background.

#include "Game/Hud/QZ_MenuBackground.h"

class QZ_BackgroundUnlockChallengeMode : public QZ_MenuBackground
{
    ORVEX_SCRIPT_OBJECT(QZ_BackgroundUnlockChallengeMode, QZ_MenuBackground)
public:
    float scalingSize; // world units

    ~QZ_BackgroundUnlockChallengeMode() override;
    void ScriptConstructor();
    void LateUpdate() override;
    // Between the game size plus s and plus 3s, with a period of 2 pi seconds.
    void SetScale();
};
