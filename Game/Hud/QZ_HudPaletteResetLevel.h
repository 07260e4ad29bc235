#pragma once

// The palette's restart-level button as the input manager switches it with
// the other controls until the button's own behaviour lands: an element that
// does nothing of its own.

#include "Game/Hud/QZ_HudElement.h"

class QZ_HudPaletteResetLevel : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudPaletteResetLevel, QZ_HudElement)
};
