#pragma once

// The game's material animator: any mix of texture scrolling (with an
// irregular rate), rocking about X between two angles, spinning about Z,
// pulsing scale, fading out, fading in, a held alpha, alpha flicker, colour
// drift, a set colour and following the camera horizontally, switched on per
// object by the capital-letter fields. It works on one material of its
// renderer (its own instance unless told to use the shared one) through the
// main tint colour and a texture's offset. Nothing runs before Initialize;
// a material index outside the renderer's list is logged and leaves the
// material effects off while the transform effects still run.

#include "Game/Base/QZ_GraphicsSprite.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/RotationTypes.h"

class QZ_CameraControl;
class QZ_Profiler;

class AnimatedUV : public QZ_GraphicsComponent
{
    ORVEX_SCRIPT_OBJECT(AnimatedUV, QZ_GraphicsComponent)
public:
    static constexpr const char* kMainTextureProperty = "_MainTex";

    ScriptRuntime::Ref<OrvexEngine::Material> animatedMaterial;
    int32_t materialIndex;
    bool sharedMaterial;
    bool ignorePause;
    bool moveAtCameraSpeed;
    bool ANIMATINGUV;
    bool irregulardisplacementx;
    bool irregulardisplacementy;
    float irregularityX;
    float irregularityY;
    OrvexEngine::Vector2 uvAnimationRate; // texture units per second
    ScriptRuntime::Ref<ScriptRuntime::String> textureName;
    bool ROTATINGX;
    float speedRotX; // degrees per second
    float minAngle;
    float maxAngle;
    bool increasingAngleX;
    bool ROTATINGZ;
    bool up;
    float speed; // degrees per second
    OrvexEngine::Vector3 rotZ;
    bool SCALING;
    OrvexEngine::Vector3 initialScale;
    float targetScale;
    float scalingMagnitude;
    bool breathing;
    bool scalingUp;
    OrvexEngine::Color proofColor;
    bool ELIMINATEALPHA;
    float timeToFade; // seconds left
    float timeToFadeTot;
    bool GIVEALPHA;
    float timeToReach; // seconds left
    float timeToReachTot;
    bool SET_DEFAULT_ALPHA;
    float defaultAlpha;
    bool ALPHAFLASHING;
    float intensity;
    float timeBetweenFlashes; // seconds left
    float timeBetweenFlashesInit;
    bool upAndDown;
    bool upFlash;
    float maxAlphaSupression;
    bool COLORCHANGING;
    OrvexEngine::Color maxC;
    OrvexEngine::Color minC;
    bool changeR;
    bool changeG;
    bool changeB;
    bool upAndDownColors;
    float changingIntensity;
    bool SETCOLOR;
    OrvexEngine::Color colorToSet;
    bool setColorOnlyFirstFrame;
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;
    OrvexEngine::Vector2 uvOffset;
    OrvexEngine::Vector2 initUVOffset;
    bool SET_INITIAL_ALPHA;
    float initialAlpha;
    OrvexEngine::Quaternion initialRotation;
    bool resetRotation;
    float minFrameRateToUpdate;
    ScriptRuntime::Ref<QZ_Profiler> profiler;

    ~AnimatedUV() override;
    void ScriptConstructor();

    void Initialize() override;
    void Reset() override;
    void Update();
    void LateUpdate();
    void SetAlpha(float val);

    // Texture-offset wrapping: first x then y down by whole units from -1, then up from 1.
    static OrvexEngine::Vector2 WrapOffset(OrvexEngine::Vector2 offset);

private:
    bool CanAnimate() const { return isInitialized && (!isPaused || ignorePause); }
    OrvexEngine::Color ReadColor() const;
    void WriteColor(OrvexEngine::Color color);
    void FollowCamera();
    void UpdateScrolling(float dt);
    void UpdateRockingX(float dt);
    void UpdateScaling(float dt);
    void UpdateFlicker(OrvexEngine::Color& working, float dt);
    void UpdateColourDrift(OrvexEngine::Color& working);
};
