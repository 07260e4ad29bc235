#pragma once

// Full-screen HUD textures that fade in and out through the tint colour of
// their own material, stretched over the screen, frame-rate independent and
// guarded against long frames: a frame longer than the threshold does not
// advance the fade, and the threshold grows by 0.1 s for every 21 such frames
// counted during an unfinished fade.

#include "Game/Presentation/AnimatedUV.h"
#include "Game/Widgets/QZ_HudElementTextured.h"
#include "Game/World/QZ_ScreenManager.h"

class QZ_HudBackgroundTexture : public QZ_HudElementTextured
{
    ORVEX_SCRIPT_OBJECT(QZ_HudBackgroundTexture, QZ_HudElementTextured)
public:
    ScriptRuntime::Ref<QZ_ScreenManager> screenManager;
    OrvexEngine::Color currentAlpha; // the tint; its alpha is the fade state
    float transitionSpeed;           // alpha per second
    bool isHiding;
    bool defaultShow;
    int32_t skipThisFrame;
    bool fixScaleToScreenSize;
    bool onlyViewportSize;
    bool ignoreAutoRotation;
    ScriptRuntime::Ref<AnimatedUV> animatedUV;
    bool ignoreTimeScale;
    float mCurrentFrame;       // long frames counted during an unfinished fade
    float mFramesToChangeTime; // count after which the threshold grows
    float mTimeToWait;         // the longest frame that still advances the fade

    ~QZ_HudBackgroundTexture() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void SetRotation() override;
    void SetScale() override;
    void Sync(ScriptRuntime::Ref<QZ_HudElement> hudElementToSyncFrom) override;
    void LateUpdate() override;
    void Show() override;
    void Hide() override;
    void ForceHide() override;

    virtual void ForceShow();

    void SkipFrames(int32_t numFrames) { skipThisFrame = numFrames; }
    bool IsOpaque() const { return !hidden && currentAlpha.a >= 1.0f; }
    bool IsClear();
    bool IsActive() const { return !isHiding && !hidden; }
    void WriteTint();

protected:
    // Steps 1 to 5 of a frame's fade; false when the frame was skipped.
    bool FadeStep(float hidingSpeed, float showingSpeed, float& currentFrames, float framesToChangeTime,
                  float& timeToWait);
};

// The same background, its scale breathing slowly around the game size.
class QZ_HudBackgroundTextureChallenge : public QZ_HudBackgroundTexture
{
    ORVEX_SCRIPT_OBJECT(QZ_HudBackgroundTextureChallenge, QZ_HudBackgroundTexture)
public:
    float scalingSize;

    void ScriptConstructor();
    void SetScale() override;
    void LateUpdate() override;
};

namespace HudTint
{
// The tint property's id.
int32_t Property();
// The colour into the renderer's own material's tint (nothing without a renderer).
void Write(OrvexEngine::Component& component, const OrvexEngine::Color& color);
// The same for the renderer the component's get_renderer() gives.
void Write(const ScriptRuntime::Ref<OrvexEngine::Renderer>& renderer, const OrvexEngine::Color& color);
OrvexEngine::Color Read(OrvexEngine::Component& component);
} // namespace HudTint

namespace HudFade
{
// The HUD shader's fade colour's id: its alpha fades the picture out.
int32_t Property();
} // namespace HudFade
