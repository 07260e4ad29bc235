/*
 * Fades full-screen HUD textures by writing an alpha into their material's tint, and fits their
 * scale to the screen. Show and Hide only choose a direction; LateUpdate then moves currentAlpha
 * through FadeStep, and WriteTint passes it to the material. ForceShow and ForceHide jump straight
 * to an end state. Initialize finds the screen manager and sets the starting state that the fade
 * works from. The challenge variant keeps the same fade but replaces the fixed scale with a
 * pulsing one.
 */
#include "Game/Hud/QZ_HudBackgroundTexture.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Presentation/AnimatedUV.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_ScreenManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace HudFade
{
int32_t Property()
{
    // Looked up on the first call and kept, so later calls cost no name lookup and nothing runs
    // during static initialisation.
    static const int32_t id = OrvexEngine::Shader::PropertyToID(Game::Text(GameTexts::kHudFadeProperty));
    return id;
}
} // namespace HudFade

namespace HudTint
{
int32_t Property()
{
    static const int32_t id = OrvexEngine::Shader::PropertyToID(Game::Text(GameTexts::kHudTintProperty));
    return id;
}

void Write(OrvexEngine::Component& component, const Color& color)
{
    Write(ScriptRuntime::As<OrvexEngine::Renderer>(component.get_renderer()), color);
}

// A missing renderer or material is skipped silently, so callers need no check of their own.
void Write(const Ref<OrvexEngine::Renderer>& renderer, const Color& color)
{
    if (renderer)
        if (Ref<OrvexEngine::Material> material = renderer->get_material())
            material->SetColor(Property(), color);
}

Color Read(OrvexEngine::Component& component)
{
    if (Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(component.get_renderer()))
        if (Ref<OrvexEngine::Material> material = renderer->get_material())
            return material->GetColor(Property());
    // Without a renderer or material the answer is opaque white, which a caller cannot tell from a
    // real white tint.
    return Color(1.0f, 1.0f, 1.0f, 1.0f);
}
} // namespace HudTint

QZ_HudBackgroundTexture::~QZ_HudBackgroundTexture() = default;

void QZ_HudBackgroundTexture::ScriptConstructor()
{
    // At speed 1 a full fade takes one second.
    transitionSpeed = 1.0f;
    fixScaleToScreenSize = true;
    onlyViewportSize = true;
    ignoreTimeScale = true;
    mFramesToChangeTime = 20.0f;
    mTimeToWait = 0.1f;
    fixedScale = true;
}

void QZ_HudBackgroundTexture::WriteTint()
{
    HudTint::Write(OwnRenderer(), currentAlpha);
}

void QZ_HudBackgroundTexture::Initialize()
{
    meshDimensions = CalculateMeshDimensions();
    screenManager = Game::FindObject<QZ_ScreenManager>();
    // Without a screen manager the method stops before the base class is initialised, because the
    // quad below is sized from it.
    if (!Game::Alive(screenManager))
    {
        ReportMissingPart("screen manager in the scene");
        return;
    }
    QZ_HudElementTextured::Initialize();
    if (!isInitialized)
        return;
    animatedUV = GetComponent<AnimatedUV>();
    if (animatedUV)
        animatedUV->Initialize();
    // Starts transparent, so nothing flashes up before defaultShow decides between the two end
    // states.
    currentAlpha = Color(1.0f, 1.0f, 1.0f, 0.0f);
    WriteTint();
    const float sw = screenManager->screenWidthFactorInPixels;
    const float sh = screenManager->screenHeightFactorInPixels;
    // The quad spans the screen from its middle: 1920 by 1080 gives a centre of (960, 540).
    quad = QZ_Quad::Make(Vector3(sw / 2.0f, sh / 2.0f, 0.0f), sw, sh);
    if (defaultShow)
        ForceShow();
    else
        ForceHide();
    skipThisFrame = 0;
    mCurrentFrame = 0.0f;
    mTimeToWait = 0.1f;
}

// Leaves currentAlpha alone, so a show during a fade out carries on from the alpha reached, say
// 0.4, without a jump.
void QZ_HudBackgroundTexture::Show()
{
    Enable();
    isHiding = false;
    hidden = false;
    SetRendererEnabled(true);
}

void QZ_HudBackgroundTexture::Hide()
{
    // The renderer stays on while the fade runs; FadeStep switches it off once alpha reaches 0.
    isHiding = true;
}

void QZ_HudBackgroundTexture::ForceShow()
{
    Enable();
    hidden = false;
    isHiding = false;
    SetRendererEnabled(true);
    currentAlpha.a = 1.0f;
    WriteTint();
}

void QZ_HudBackgroundTexture::ForceHide()
{
    hidden = true;
    SetRendererEnabled(false);
    isHiding = false;
    currentAlpha.a = 0.0f;
    WriteTint();
    Disable();
}

// True at zero alpha even while the renderer is still enabled, and also when there is no renderer
// or it is disabled, whatever the alpha.
bool QZ_HudBackgroundTexture::IsClear()
{
    if (currentAlpha.a <= 0.0f)
        return true;
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(get_renderer());
    return !renderer || !renderer->get_enabled();
}

void QZ_HudBackgroundTexture::Reset()
{
    QZ_HudElementTextured::Reset();
    mTimeToWait = 0.1f;
}

void QZ_HudBackgroundTexture::SetRotation()
{
    if (!ignoreAutoRotation)
        QZ_HudElementTextured::SetRotation();
}

void QZ_HudBackgroundTexture::SetScale()
{
    if (!fixScaleToScreenSize)
        return;
    Vector2 size;
    // The game size stands in when the screen manager is gone, so the scale can still be set.
    if (onlyViewportSize && Game::Alive(screenManager))
        size = Vector2(screenManager->screenWidthFactorInPixels, screenManager->screenHeightFactorInPixels);
    else
        size = QZ_ConfigurationManager::GetInstance().GetGameSize();
    // The extra unit covers the screen's edges.
    get_transform()->set_localScale(Vector3(size.x + 1.0f, size.y + 1.0f, 1.0f));
}

void QZ_HudBackgroundTexture::Sync(Ref<QZ_HudElement> from)
{
    QZ_HudElementTextured::Sync(from);
    // Copies the tint straight between materials; this line leaves currentAlpha as it was, so the
    // next WriteTint replaces the copied colour.
    HudTint::Write(*this, HudTint::Read(*from.operator->()));
}

bool QZ_HudBackgroundTexture::FadeStep(float hidingSpeed, float showingSpeed, float& currentFrames,
                                       float framesToChangeTime, float& timeToWait)
{
    // Each skipped frame uses up one count and leaves alpha, the long-frame count and the
    // threshold untouched.
    if (skipThisFrame > 0)
    {
        skipThisFrame--;
        return false;
    }
    if (!hidden)
    {
        float a = currentAlpha.a;
        const float target = isHiding ? 0.0f : 1.0f;
        if (a != target)
        {
            const float dt = OrvexEngine::Time::get_deltaTime();
            bool stepped = false;
            // A frame of exactly the threshold still steps.
            if (dt <= timeToWait)
            {
                // With speed 1 and a 0.02 s frame, alpha moves by 0.02; an overshoot is clamped to
                // the target below.
                a += isHiding ? -hidingSpeed * dt : showingSpeed * dt;
                stepped = true;
            }
            else
                currentFrames += 1.0f;
            if (isHiding ? a <= 0.0f : a >= 1.0f)
            {
                // Landing exactly on the target makes the a != target test fail next frame, which
                // ends the fade, and the long-frame allowance starts afresh for the next one.
                a = target;
                currentFrames = 0.0f;
                timeToWait = 0.1f;
            }
            currentAlpha.a = a;
            WriteTint();
            // Only a fade out ends the showing: a fade in that did not move
            // (no time passed) keeps the screen on.
            if (stepped && isHiding && a == 0.0f)
            {
                hidden = true;
                SetRendererEnabled(false);
                if (my_enabled)
                    Disable();
            }
        }
    }
    // At a steady 0.15 s per frame, 21 frames pass without movement, the threshold becomes 0.2,
    // and alpha then moves by 0.15 a frame. Without this, a constantly slow game would never
    // finish a fade.
    if (currentFrames > framesToChangeTime)
    {
        timeToWait += 0.1f;
        currentFrames = 0.0f;
    }
    return true;
}

void QZ_HudBackgroundTexture::LateUpdate()
{
    float speed = transitionSpeed;
    if (ignoreTimeScale)
    {
        const float scale = OrvexEngine::Time::get_timeScale();
        // Delta time is already scaled, so dividing cancels it: at scale 0.5 speed 1 becomes 2,
        // and the fade keeps its real-time pace. A scale of 0 gives speed 0 instead of a division
        // by zero, so the fade stands still while time is stopped.
        speed = scale != 0.0f ? speed / scale : 0.0f;
    }
    FadeStep(speed, speed, mCurrentFrame, mFramesToChangeTime, mTimeToWait);
    QZ_HudElementTextured::LateUpdate();
}

void QZ_HudBackgroundTextureChallenge::ScriptConstructor()
{
    scalingSize = 15.0f;
}

void QZ_HudBackgroundTextureChallenge::SetScale()
{
    const Vector2 game = QZ_ConfigurationManager::GetInstance().GetGameSize();
    const float s = scalingSize;
    // The sine swings the addition between s and 3s: with 15 the scale is 15 to 45 units above the
    // game size, so it never shrinks below it. One cycle takes about 6.28 s of game time.
    const float pulse = 2.0f * s - s * std::sin(OrvexEngine::Time::get_time());
    Ref<OrvexEngine::Transform> transform = get_transform();
    transform->set_localScale(Vector3(game.x + pulse, game.y + pulse, transform->get_localScale().z));
}

void QZ_HudBackgroundTextureChallenge::LateUpdate()
{
    QZ_HudBackgroundTexture::LateUpdate();
    // The pulse depends on the current time, so the scale has to be set again every frame.
    SetScale();
}

// Settings that the code only reads after construction are registered as kLevelData; state it
// changes while running is kRuntime. A new field should follow the same split.
ORVEX_SCRIPT_CLASS(QZ_HudBackgroundTexture, GameRegistration::kModule, "", "QZ_HudBackgroundTexture")
{
    using namespace GameRegistration;
    using T = QZ_HudBackgroundTexture;
    c.Constructor(&T::ScriptConstructor);
    c.Field("screenManager", &T::screenManager, kRuntime);
    c.Field("currentAlpha", &T::currentAlpha, kRuntime);
    c.Field("transitionSpeed", &T::transitionSpeed, kLevelData);
    c.Field("isHiding", &T::isHiding, kRuntime);
    c.Field("defaultShow", &T::defaultShow, kLevelData);
    c.Field("skipThisFrame", &T::skipThisFrame, kRuntime);
    c.Field("fixScaleToScreenSize", &T::fixScaleToScreenSize, kLevelData);
    c.Field("onlyViewportSize", &T::onlyViewportSize, kLevelData);
    c.Field("ignoreAutoRotation", &T::ignoreAutoRotation, kLevelData);
    c.Field("animatedUV", &T::animatedUV, kRuntime);
    c.Field("ignoreTimeScale", &T::ignoreTimeScale, kLevelData);
    c.Field("mCurrentFrame", &T::mCurrentFrame, kRuntime);
    c.Field("mFramesToChangeTime", &T::mFramesToChangeTime, kLevelData);
    c.Field("mTimeToWait", &T::mTimeToWait, kRuntime);
    c.Method<&T::ForceShow>("ForceShow", kVirtual);
    c.Method<&T::SkipFrames>("SkipFrames");
    c.Method<&T::IsOpaque>("IsOpaque");
    c.Method<&T::IsClear>("IsClear");
    c.Method<&T::IsActive>("IsActive");
}

ORVEX_SCRIPT_CLASS(QZ_HudBackgroundTextureChallenge, GameRegistration::kModule, "", "QZ_HudBackgroundTextureChallenge")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_HudBackgroundTextureChallenge::ScriptConstructor);
    c.Field("scalingSize", &QZ_HudBackgroundTextureChallenge::scalingSize, kLevelData);
}
