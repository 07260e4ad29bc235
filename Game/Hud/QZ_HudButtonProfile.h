#pragma once

// A profile slot's button: the slot it shows. The profile page, the delete
// confirmation and the name entry put it up with the slot they work on.

#include "Game/Hud/QZ_HudButtonWithText.h"

class QZ_HudButtonProfile : public QZ_HudButtonWithText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonProfile, QZ_HudButtonWithText)
public:
    int32_t profileSlotNumber;

    ~QZ_HudButtonProfile() override;
};
