#pragma once

// The layers that make a scene read as deep: parallax layers that follow the
// camera by a fraction set by their depth, drifting layers, objects that
// drift across the screen and reappear or bob between two heights, the
// scrolling magenta background of the Void and the challenge background.

#include "Game/Base/QZ_Logic.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/YieldInstructions.h"

class QZ_BrushManager;
class QZ_ParticleSmoke;
class QZ_CameraControl;
class QZ_Profiler;
class QZ_ScreenMap;

namespace ScrollingBackgrounds
{
// The parallax band of a depth: the share of the camera's move a layer takes
// (`moved` false: the layer is left where it is; `held` true: kept at its
// laid-out place) and the modifier of its centre correction.
struct DepthBand
{
    bool moved;
    bool held;
    float factor;
    float modifier;
};
DepthBand BandOfDepth(float z);
} // namespace ScrollingBackgrounds

class BackgroundMoving : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(BackgroundMoving, QZ_Logic)
public:
    float Speed;
    float MoveOffset;
    bool debugging;
    OrvexEngine::Vector3 initPos;
    OrvexEngine::Vector2 rightBounds;
    OrvexEngine::Vector2 leftBounds;
    bool yDisplacement; // level data
    bool noNeedToUpdate;
    ScriptRuntime::Ref<QZ_ScreenMap> screenManager;
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;
    ScriptRuntime::Ref<QZ_Profiler> profiler;
    ScriptRuntime::Ref<QZ_ParticleSmoke> sonLateUpdate; // level data: smoke moved right after the layer

    ~BackgroundMoving() override;
    void ScriptConstructor();
    void Initialize() override;
    void LateUpdate() override;
    void SetInitDisplacement();
    void SetNoNeedToUpdate(bool noNeed) { noNeedToUpdate = noNeed; }
    void MoveBackground();
    float GetModifier();
};

class QZ_StaticParticlesBackground : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_StaticParticlesBackground, QZ_Logic)
public:
    float Speed;
    float MoveOffset;
    bool debugging;
    OrvexEngine::Vector3 initPos;
    OrvexEngine::Vector2 rightBounds;
    OrvexEngine::Vector2 leftBounds;
    bool yDisplacement;
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;

    ~QZ_StaticParticlesBackground() override;
    void ScriptConstructor();
    void Initialize() override;
    void LateUpdate() override;
    void SetInitDisplacement() {}
    void MoveBackground();
    float GetModifier();
};

class BackgroundTranslateAndReappear : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(BackgroundTranslateAndReappear, QZ_Logic)
public:
    float Speed; // level data
    float mInitialSpeed;
    float ScreenBorderLeft;
    bool YMovement; // level data
    float YMax;     // level data
    float YMin;     // level data
    bool mSubiendo;
    bool mReactivado;
    float xMinDisplacementMargin; // level data
    OrvexEngine::Vector3 mRespawnPos;

    ~BackgroundTranslateAndReappear() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void LateUpdate() override;
    ScriptRuntime::Enumerator ReactivateYMovement();
};

class QZ_ChallengeBackground : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_ChallengeBackground, QZ_Logic)
public:
    ~QZ_ChallengeBackground() override;
};

class QZ_MagentaBackgroundMoving : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_MagentaBackgroundMoving, QZ_Logic)
public:
    enum class ColorMode : int32_t
    {
        Add = 0,
        Subtract = 1,
    };

    OrvexEngine::Vector2 currentOffset1;
    OrvexEngine::Vector2 currentOffset2;
    float moveSpeedVariancePerc; // level data
    float sparkTime;             // level data
    float nonSparkTime;          // level data
    float sparkTimeVariance;     // level data
    float nonSparkTimeVariance;  // level data
    float randomSparkAmount;     // level data
    float cyclicSparkAmount;     // level data
    float cyclicFadeInTimePerc;  // level data
    float resparkChance;         // level data
    // Shared by every magenta layer: the two layers of a level scroll alike.
    static float currentSparkTime;
    float currentTime;
    bool sparking;
    static float currentMoveSpeed1X;
    static float currentMoveSpeed1Y;
    static float currentMoveSpeed2X;
    static float currentMoveSpeed2Y;
    float initSpeed;          // level data
    float maxSpeed;           // level data
    float minSpeed;           // level data
    float magentaSpeedFactor; // level data
    float targetMagentaFactor;
    float currentMagentaFactor;
    float zPosition; // level data
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    float magentaTransitionSpeed; // level data
    float tiling1;                // level data
    float tiling2;                // level data
    bool restrictMovementToNegX;  // level data
    ColorMode maxColorMode;       // level data
    OrvexEngine::Color colorBase; // level data
    OrvexEngine::Color maxColor;  // level data

    ~QZ_MagentaBackgroundMoving() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void UpdateTextureOffset();
    void UpdateSparking();
    float CorrectSpeed(float s);
    void SetLightingColor(float addColorPerc);
    void SetBaseColor();

private:
    bool PaintedOnMagenta() const;
    float NewSparkTime() const;
};

ORVEX_SCRIPT_ENUM(QZ_MagentaBackgroundMoving::ColorMode, "Assembly-CSharp.dll", "",
                  "QZ_MagentaBackgroundMoving/ColorMode")
