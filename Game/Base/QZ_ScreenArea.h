#pragma once

// One of the level's screens as the game's lower folders see it: its
// rectangle, the rectangle with the sides the wider views add, its place in
// the level's order and where the camera stands on it. Declared here, below
// every behaviour, and answered by the screen on top.

#include "Game/Base/QZ_Quad.h"
#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/MonoBehaviour.h"

class QZ_ScreenArea : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_ScreenArea, OrvexEngine::MonoBehaviour)
public:
    ~QZ_ScreenArea() override;

    virtual const QZ_Quad& GetQuad() const = 0;
    virtual const QZ_Quad& GetQuadWithAddedSides() const = 0;
    // Position in the level's screens, by rectangle centre x.
    virtual int32_t GetId() const = 0;
    // Width in view widths: more than 1 for a screen the camera scrolls along.
    virtual float GetRelativeWidth() const = 0;
    virtual OrvexEngine::Vector2 GetCameraCenter() const = 0;
    // The camera point for the player's position, within this screen's limits.
    virtual OrvexEngine::Vector3 CalculateCamPos() = 0;
};
