#pragma once

// The pause button as the paint area fades it until the in-game buttons land:
// an element that hides by alpha and does nothing of its own.

#include "Game/Hud/QZ_HudHideByAlpha.h"

class QZ_HudPause : public QZ_HudHideByAlpha
{
    ORVEX_SCRIPT_OBJECT(QZ_HudPause, QZ_HudHideByAlpha)
};
