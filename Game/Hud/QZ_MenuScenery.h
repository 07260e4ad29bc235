#pragma once

// The main menu's scenery beyond the plain layers: the magenta layer whose
// two textures scroll and flicker with sparks (faster once the player has
// painted magenta), a layer that plays a looping sound while it is shown, and
// the void in the middle of the main menu that breathes and can swell or
// shrink.

#include "Game/Hud/QZ_MenuBackground.h"
#include "ScriptAPI/ColorTypes.h"

class QZ_AudioManager;
class QZ_BrushManager;
namespace OrvexEngine
{
class Material;
} // namespace OrvexEngine

namespace MenuScenery
{
// The light of a spark of length `sparkLength` at `time` into it, before the
// random part: `fadeInShare` of the spark is its first phase. A spark of no
// length is over at once and is never divided by.
struct SparkShape
{
    float shaped;    // the shaped part, before the cyclic amount
    float remaining; // |S - t| / S, 0 for a spark of no length
    bool scaled;     // the intensity is multiplied by `remaining`
};
SparkShape ShapeOfSpark(float sparkLength, float time, float fadeInShare);
} // namespace MenuScenery

class QZ_MenuBackgroundMagenta : public QZ_MenuBackground
{
    ORVEX_SCRIPT_OBJECT(QZ_MenuBackgroundMagenta, QZ_MenuBackground)
public:
    enum class ColorMode : int32_t
    {
        Add = 0,
        Subtract = 1,
    };

    OrvexEngine::Vector2 currentOffset1;
    OrvexEngine::Vector2 currentOffset2;
    float moveSpeedVariancePerc;
    float sparkTime;
    float nonSparkTime;
    float sparkTimeVariance;
    float nonSparkTimeVariance;
    float randomSparkAmount;
    float cyclicSparkAmount;
    float cyclicFadeInTimePerc;
    float resparkChance;
    float currentSparkTime;
    float currentTime;
    bool sparking;
    float currentMoveSpeed1X;
    float currentMoveSpeed1Y;
    float currentMoveSpeed2X;
    float currentMoveSpeed2Y;
    float initSpeed;
    float maxSpeed;
    float minSpeed;
    float magentaSpeedFactor;
    float targetMagentaFactor;
    float currentMagentaFactor;
    float zPosition;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    float magentaTransitionSpeed;
    float tiling1;
    float tiling2;
    bool restrictMovementToNegX;
    ColorMode maxColorMode;
    OrvexEngine::Color colorBase;
    OrvexEngine::Color maxColor;

    ~QZ_MenuBackgroundMagenta() override;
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
    bool MagentaPainted() const;
    float DrawSparkLength() const;
    void StartSpark();
    // Moves one texture's offset by its speed; the offset written (to the
    // material when there is one) is last frame's.
    void ScrollTexture(OrvexEngine::Material* material, int32_t property, OrvexEngine::Vector2& offset, float speedX,
                       float speedY, float dt);
};

ORVEX_SCRIPT_ENUM(QZ_MenuBackgroundMagenta::ColorMode, "Assembly-CSharp.dll", "", "QZ_MenuBackgroundMagenta/ColorMode")

// A layer with a looping sound that plays while it is shown.
class QZ_MenuBackgroundWithFadeSound : public QZ_MenuBackground
{
    ORVEX_SCRIPT_OBJECT(QZ_MenuBackgroundWithFadeSound, QZ_MenuBackground)
public:
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;

    ~QZ_MenuBackgroundWithFadeSound() override;
    void Initialize() override;
    void FadeIn() override;
    void FadeOut() override;
    void SetVisible() override;
    void SetInvisible() override;

private:
    void PlayLoop(bool fadeIn);
    void StopLoop(bool fadeOut);
};

// The main menu's void: breathes slowly around its scale and grows to
// `maxScale` when the menu goes inside it, back to `normalScale` outside.
class QZ_MainMenuVoid : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_MainMenuVoid, QZ_Logic)
public:
    float scaleVariationPerc;
    OrvexEngine::Vector3 initialScale;
    float scalingSpeed;
    float goInsideSpeed;
    float goOutsideSpeed;
    float maxScale;
    float normalScale;
    float currentScale;
    bool goingInsideVoid;
    bool goingOutsideVoid;
    bool moveNormal;

    ~QZ_MainMenuVoid() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void LateUpdate() override;

    void GoInsideVoid();
    void GoOutsideVoid();
    bool IsDoingAnimation() const { return goingInsideVoid || goingOutsideVoid; }
    void Force();
};
