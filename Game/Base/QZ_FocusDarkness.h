#pragma once

// The darkness over the screen with a lit hole around a point, as the game's
// lower folders hold it: the player's birth and the light of dark levels
// place the hole, follow the player with it and show or hide the darkness.
// Declared here, below everything, and answered by the HUD's darkness beside
// its element base, so a creature or a level object darkens the screen
// without including the HUD. A holder keeps the element (`QZ_HudItem`),
// found by its class name, and asks it through Game::InterfaceOf.

#include <cstdint>

#include "Game/Base/QZ_HudItem.h"
#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/MathTypes.h"

enum class DarknessType : int32_t
{
    FullDarkness = 0,
    Translucid = 1,
};
ORVEX_SCRIPT_ENUM(DarknessType, "Assembly-CSharp.dll", "", "DarknessType")

class QZ_FocusDarkness
{
public:
    // The game class that answers, found by this name.
    static constexpr const char* kClassName = "QZ_HudFocusPointDarkness";

    // Its material, tint alpha, hole position, scales and speed; does not
    // show the darkness.
    virtual void SetFocusPoint(DarknessType type, OrvexEngine::Vector2 relativePosition, float zDisplacement,
                               HudAlignment a, float speed, bool initialTransition, OrvexEngine::Vector3 minScale,
                               OrvexEngine::Vector3 maxScale, float alpha, bool DoTorchEffect) = 0;
    virtual void UpdateFocusPosition(OrvexEngine::Vector2 relativePosition) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void ForceHide() = 0;
    virtual bool IsHidden() const = 0;

protected:
    ~QZ_FocusDarkness() = default;
};
