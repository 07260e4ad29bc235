#pragma once

// The HUD's touch controls as the input manager uses them until the HUD
// lands: the move slider, the jump and pause buttons, the play area that
// paints, the colour buttons and the palette's quick access. Each takes the
// touches that fall in its rectangle; their effects come with the HUD.

#include "Game/Hud/QZ_HudElement.h"

class QZ_HudPause : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudPause, QZ_HudElement)
public:
    bool TakesTouches() override { return true; }
};

class QZ_HudJump : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudJump, QZ_HudElement)
public:
    bool TakesTouches() override { return true; }
};

class QZ_HudSlider : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudSlider, QZ_HudElement)
public:
    bool TakesTouches() override { return true; }
};

class QZ_HudColor : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudColor, QZ_HudElement)
public:
    bool TakesTouches() override { return true; }
};

class QZ_HudPaletteFastAccess : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudPaletteFastAccess, QZ_HudElement)
public:
    bool TakesTouches() override { return true; }
};

class QZ_HudPaletteResetLevel : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudPaletteResetLevel, QZ_HudElement)
public:
    bool TakesTouches() override { return true; }
};
