#pragma once

// Two material animators that are level logic, so they stop with the level's
// pause and outside the update radius: a texture that scrolls without end,
// and a lava-and-rock material with a swinging threshold band, a pulsing
// colour and three scrolling textures.

#include "Game/Base/KeptFirstComponent.h"
#include "Game/Base/QZ_Logic.h"
#include "ScriptAPI/Renderer.h"

class QZ_LogicShaderChangeDisplacement : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicShaderChangeDisplacement, QZ_Logic)
public:
    OrvexEngine::Vector2 mCounter; // the texture offset, kept in 0..1
    float mMovementFactorX;        // level data: offset per second in x, applied negatively
    float mMovementFactorY;        // level data: offset per second in y

    ~QZ_LogicShaderChangeDisplacement() override;
    void Reset() override;
    LogicState UpdateState() override;

private:
    // The object's renderer while it lives, and the scrolled texture's id:
    // both are asked every update.
    KeptFirstComponent<OrvexEngine::Renderer> m_Renderer;
    int32_t m_MainTextureId = -1;
};

class QZ_LogicShaderChangeThreshold : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicShaderChangeThreshold, QZ_Logic)
public:
    float mThresholdPoint;    // level data
    float mThresholdDistance; // level data
    float mVelocity;          // level data: radians per second of the band's swing
    float mVelocityLava;      // level data: lava texture scroll per second
    float mOffsetLavaX;
    float mVelocityRoca; // level data: rock textures scroll per second
    float mOffsetRocasX;

    ~QZ_LogicShaderChangeThreshold() override;
    void Reset() override;
    LogicState UpdateState() override;

private:
    // The ids of the band's floats, the colour and the scrolled textures,
    // found on the first update: a name is looked up each time it is given.
    bool m_HasPropertyIds = false;
    KeptFirstComponent<OrvexEngine::Renderer> m_Renderer; // while it lives
    int32_t m_ThresholdLowId = -1;
    int32_t m_ThresholdHighId = -1;
    int32_t m_ThresholdDistanceId = -1;
    int32_t m_ColorId = -1;
    int32_t m_LavaTextureId = -1;
    int32_t m_RockTextureId = -1;
    int32_t m_RockDetailTextureId = -1;
};
