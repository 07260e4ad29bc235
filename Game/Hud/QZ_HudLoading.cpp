/*
 * Covers the screen with a plain texture during a load and fades a star sprite and a spinning ball
 * over it. Callers pick the texture with SetColor and call a Show; the base class handles the
 * background, and Update moves currentLoadingBallAlpha up or down by the background's alpha and
 * showLoadingSpriteNextLoad. InitializeScreen decides whether a screen has the stars and ball; the
 * minigame and comic screens go without, which switches off the star handling through HasStars.
 * The comic adds a timer whose end is read through ComicEnded.
 */
#include "Game/Hud/QZ_HudLoading.h"

#include <algorithm>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace
{
constexpr float kLoadingTwoPi = 6.2831855f;

// A component without a renderer or a material is left as it is. The write goes to the shared
// material, so other renderers using that material show the texture too.
void LoadingSetMainTexture(OrvexEngine::Component& component, const Ref<OrvexEngine::Texture>& texture)
{
    if (Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(component.get_renderer()))
        if (Ref<OrvexEngine::Material> material = renderer->get_sharedMaterial())
            material->set_mainTexture(texture);
}
} // namespace

QZ_HudLoading::~QZ_HudLoading() = default;

void QZ_HudLoading::ScriptConstructor()
{
    // At speed 1 the stars take one second of delta time to go from alpha 0 to 1.
    fadeInLoadingBallSpeed = 1.0f;
    fadeOutLoadingBallSpeed = 1.0f;
    currentLoadingColor = LoadingColor::Black;
}

// The two count as a pair: with either one missing or dead, both are ignored. ForceHideStars uses
// them untested, so its callers ask here first.
bool QZ_HudLoading::HasStars() const
{
    return Game::Alive(loadingSprite) && Game::Alive(loadingBall);
}

void QZ_HudLoading::ForceHideStars()
{
    loadingSprite->ForceHide();
    loadingBall->ForceHide();
}

void QZ_HudLoading::Initialize()
{
    InitializeScreen(true);
}

// Passing false leaves both references null, so HasStars stays false and Update, ForceHide and the
// HUD hooks skip the star work.
void QZ_HudLoading::InitializeScreen(bool withStars)
{
    firstTime = true;
    loadingSprite = withStars ? Game::FindObject<QZ_HudLoadingStars>() : nullptr;
    loadingBall = withStars ? Game::FindObject<QZ_HudLoadingBall>() : nullptr;
    audioManager = Game::FindObject<QZ_AudioManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    QZ_HudBackgroundTexture::Initialize();
    // The base has failed to set itself up, so the texture and the stars are not touched.
    if (!isInitialized)
        return;
    SetColor(LoadingColor::Black);
    if (HasStars())
    {
        // The renderers are switched off directly, so neither part is drawn until Update finds it
        // wanted.
        for (OrvexEngine::Component* part :
             std::initializer_list<OrvexEngine::Component*>{loadingSprite.Get(), loadingBall.Get()})
            if (Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(part->get_renderer()))
                renderer->set_enabled(false);
    }
    currentLoadingBallAlpha = 0.0f;
    GameTrace::Record("hudLoading.Initialize");
}

// The colour is also kept for GetBallColor, which tints the stars and the ball differently on
// white. The default branch takes Black and whatever else is passed.
void QZ_HudLoading::SetColor(LoadingColor color)
{
    currentLoadingColor = color;
    switch (color)
    {
    case LoadingColor::White:
        LoadingSetMainTexture(*this, whiteTexture);
        break;
    case LoadingColor::Red:
        LoadingSetMainTexture(*this, redTexture);
        break;
    default:
        LoadingSetMainTexture(*this, blackTexture);
        break;
    }
}

void QZ_HudLoading::Show(bool stopAllSoundFx, bool showLoadingSprite, bool doFadeIn)
{
    // Without a live audio manager the screen still shows; the sounds are then left alone.
    if (stopAllSoundFx && Game::Alive(audioManager))
        audioManager->FadeOutAllFxSounds();
    showLoadingSpriteNextLoad = showLoadingSprite;
    if (HasStars() && !showLoadingSprite)
        ForceHideStars();
    QZ_HudBackgroundTexture::Show();
    // This skips the fade of the stars and the ball only; the background's own alpha belongs to
    // the base class.
    if (!doFadeIn)
        currentLoadingBallAlpha = 1.0f;
    firstTime = false;
    GameTrace::Record("hudLoading.Show ", stopAllSoundFx, " ", showLoadingSprite);
}

void QZ_HudLoading::Show()
{
    const bool mainScene =
        Game::Utf8(OrvexEngine::Application::get_loadedLevelName()) == std::string(GameTexts::kMainScene);
    // The first showing after Initialize passes doFadeIn as false, later ones pass true. The
    // overload called here clears firstTime too, so a direct call to it also uses up the first
    // showing.
    Show(true, mainScene, !firstTime);
    firstTime = false;
}

void QZ_HudLoading::ForceShow()
{
    QZ_HudBackgroundTexture::ForceShow();
    GameTrace::Record("hudLoading.ForceShow");
}

void QZ_HudLoading::Hide()
{
    // Only the background is told. The stars dim in Update, once hidden is set or the background's
    // alpha drops below 1.
    QZ_HudBackgroundTexture::Hide();
    GameTrace::Record("hudLoading.Hide");
}

void QZ_HudLoading::ForceHide()
{
    QZ_HudBackgroundTexture::ForceHide();
    if (HasStars())
        ForceHideStars();
}

void QZ_HudLoading::OnAddedToHudManager()
{
    QZ_HudBackgroundTexture::OnAddedToHudManager();
    if (!HasStars())
        return;
    // Elements go on the HUD by object name. This hook runs while the manager is still adding the
    // screen, so the stars and the ball enter its list before the screen does.
    hudManager->AddHudElement(loadingSprite->get_gameObject()->get_name());
    hudManager->AddHudElement(loadingBall->get_gameObject()->get_name());
    // Being put on the HUD shows an element; these wait for Update to show them.
    ForceHideStars();
}

void QZ_HudLoading::OnRemovedFromHudManager()
{
    QZ_HudBackgroundTexture::OnRemovedFromHudManager();
    if (!HasStars())
        return;
    hudManager->RemoveHudElement(loadingSprite->get_gameObject()->get_name());
    hudManager->RemoveHudElement(loadingBall->get_gameObject()->get_name());
}

Color QZ_HudLoading::GetBallColor()
{
    Color c(1.0f, 1.0f, 1.0f, 1.0f);
    if (currentLoadingColor == LoadingColor::White && Game::Alive(gameWorldManager))
        c = gameWorldManager->GetWorldAssetColor();
    // Written last, so the alpha of the world colour has no effect and the fade alone sets the
    // strength.
    c.a = currentLoadingBallAlpha;
    return c;
}

// Fades in while the screen is opaque and wants stars, otherwise fades out, then hides. With a
// speed of 1 and a delta of 0.02, an alpha of 0.01 clamps to 0 and is drawn once more at 0; the
// next frame finds 0 and hides the pair.
void QZ_HudLoading::Update()
{
    if (!HasStars())
        return;
    const float dt = OrvexEngine::Time::get_deltaTime();
    // Wanted and already at full strength, they stay there: taking the
    // fade-out branch at 1 would dim them every other frame, a flicker.
    const bool wanted = !hidden && currentAlpha.a >= 1.0f && showLoadingSpriteNextLoad;
    bool drawn = true;
    if (wanted)
        currentLoadingBallAlpha = std::clamp(currentLoadingBallAlpha + dt * fadeInLoadingBallSpeed, 0.0f, 1.0f);
    else if (currentLoadingBallAlpha > 0.0f)
        currentLoadingBallAlpha = std::clamp(currentLoadingBallAlpha - dt * fadeOutLoadingBallSpeed, 0.0f, 1.0f);
    else
        drawn = false;
    if (!drawn)
    {
        ForceHideStars();
        return;
    }
    const Color c = GetBallColor();
    loadingSprite->SetColor(c);
    loadingBall->SetColor(c);
    loadingSprite->Show();
    loadingBall->Show();
}

// ---- The minigames' loading screen -------------------------------------------------------------

void QZ_HudBackgroundTextureMinigame::ScriptConstructor()
{
    mMinigameFramesToChangeTime = 20.0f;
}

void QZ_HudBackgroundTextureMinigame::Initialize()
{
    // The stars and the ball are the loading screen's, one pair in the game: a
    // minigame's screen taking them would hide them every frame, carry them
    // on and off the HUD and flash them at its first showing.
    InitializeScreen(false);
    mCurrentFrames = 0.0f;
    mMinigameTimeToWait = 0.1f;
}

void QZ_HudBackgroundTextureMinigame::Reset()
{
    // Goes straight to QZ_HudElementTextured, so a Reset in a class between would not run; the
    // inherited wait is therefore set here beside this screen's own.
    QZ_HudElementTextured::Reset();
    mTimeToWait = 0.1f;
    mMinigameTimeToWait = 0.1f;
}

// Stands in for the base LateUpdate, which is not called. The fade goes on off the HUD as well;
// placement is done only on it, with the click quad after position and rotation.
void QZ_HudBackgroundTextureMinigame::LateUpdate()
{
    FadeStep(FadeOutVelocity, FadeInVelocity, mCurrentFrames, mMinigameFramesToChangeTime, mMinigameTimeToWait);
    if (!isAddedToHudManager)
        return;
    SetPosition();
    SetRotation();
    if (Game::Alive(screenToAttach))
        SetClickQuad();
}

// ---- The flower comic --------------------------------------------------------------------------

void QZ_HudFlowerComic::ScriptConstructor()
{
    comicTime = 5.0f;
}

void QZ_HudFlowerComic::Initialize()
{
    // The stars and the ball stay the loading screen's (as for the minigames'
    // screen): the comic hands over to it once its time has run.
    InitializeScreen(false);
}

// Restarts the timer before showing. The Show overloads that take arguments do not pass through
// here and leave the timer as it was.
void QZ_HudFlowerComic::Show()
{
    currentTime = 0.0f;
    comicEnded = false;
    QZ_HudLoading::Show();
}

void QZ_HudFlowerComic::SetTexture(Ref<OrvexEngine::Texture> comicTexture)
{
    // SetColor writes the same texture slot, and InitializeScreen ends in it, so the picture has
    // to be set after both to stay visible.
    LoadingSetMainTexture(*this, comicTexture);
}

void QZ_HudFlowerComic::Reset()
{
    // Marked as ended, so that a caller waiting on ComicEnded is let go when the comic is cut
    // short.
    comicEnded = true;
    QZ_HudElementTextured::Reset();
    mTimeToWait = 0.1f;
    ForceHide();
}

void QZ_HudFlowerComic::LateUpdate()
{
    QZ_HudBackgroundTexture::LateUpdate();
    // The flag is set once, on the frame that crosses the limit: with comicTime 5, a time of 4.99
    // plus 0.02 gives 5.01, and later frames no longer count. The comic does not hide itself here.
    if (currentTime < comicTime)
    {
        currentTime += OrvexEngine::Time::get_deltaTime();
        if (currentTime >= comicTime)
            comicEnded = true;
    }
}

// ---- Stars and ball ----------------------------------------------------------------------------

void QZ_HudLoadingStars::SetColor(Color color)
{
    HudTint::Write(OwnRenderer(), color);
}

void QZ_HudLoadingStars::SetPosition()
{
    const Vector2 visible = QZ_ConfigurationManager::GetInstance().GetGamePlusBordersSize();
    PlaceOver(visible.x * 0.5f, visible.y * 0.5f);
}

void QZ_HudLoadingStars::Sync(Ref<QZ_HudElement> from)
{
    QZ_HudSprite::Sync(from);
    HudTint::Write(*this, HudTint::Read(*from.operator->()));
}

void QZ_HudLoadingBall::SetColor(Color color)
{
    HudTint::Write(OwnRenderer(), color);
}

// The ball starts again hidden and at angle 0, whatever it showed before.
void QZ_HudLoadingBall::Reset()
{
    QZ_HudElementTextured::Reset();
    ForceHide();
    currentRotation = 0.0f;
}

bool QZ_HudLoadingBall::IsDrawn()
{
    const Ref<OrvexEngine::Renderer>& renderer = OwnRenderer();
    return renderer && renderer->get_enabled();
}

// Adds a step to the angle and applies the whole angle, not the step, so the facing must be set
// anew before each call, as both callers do; otherwise the turns would pile up. At 6.2 a step of
// 0.2 gives 6.4, which wraps to about 0.117. A single wrap is enough for steps under a full turn,
// and a negative speed wraps upwards.
void QZ_HudLoadingBall::Spin()
{
    currentRotation += OrvexEngine::Time::get_deltaTime() * rotationSpeed;
    if (currentRotation >= kLoadingTwoPi)
        currentRotation -= kLoadingTwoPi;
    else if (currentRotation <= 0.0f)
        currentRotation += kLoadingTwoPi;
    OwnTransform()->RotateAround(Vector3(0.0f, 0.0f, 1.0f), currentRotation);
}

void QZ_HudLoadingBall::SetRotation()
{
    QZ_HudElementTextured::SetRotation();
    // A ball that is not drawn keeps its angle and goes on from there when it shows again.
    if (IsDrawn())
        Spin();
}

void QZ_HudLoadingBall::UpdateJustRotation()
{
    if (!IsDrawn())
        return;
    FaceView(*OwnTransform(), OrvexEngine::Quaternion::get_identity(), zRotation);
    Spin();
}

void QZ_HudLoadingBall::SetPosition()
{
    const Vector2 visible = QZ_ConfigurationManager::GetInstance().GetGamePlusBordersSize();
    PlaceAt(*OwnTransform(), AddAttachToScreenOffset(AlignedPosition(meshDimensions.x, meshDimensions.y,
                                                                     visible.x * 0.5f, visible.y * 0.5f)));
}

void QZ_HudLoadingBall::Sync(Ref<QZ_HudElement> from)
{
    QZ_HudElementTextured::Sync(from);
    HudTint::Write(*this, HudTint::Read(*from.operator->()));
    // The spin lives in the rotation, so copying the tint alone would leave the two balls at
    // different angles.
    OwnTransform()->set_rotation(from->get_transform()->get_rotation());
}

ORVEX_SCRIPT_CLASS(QZ_HudLoading, GameRegistration::kModule, "", "QZ_HudLoading")
{
    using namespace GameRegistration;
    using T = QZ_HudLoading;
    c.Constructor(&T::ScriptConstructor);
    c.Field("blackTexture", &T::blackTexture, kLevelData);
    c.Field("whiteTexture", &T::whiteTexture, kLevelData);
    c.Field("redTexture", &T::redTexture, kLevelData);
    c.Field("loadingSprite", &T::loadingSprite, kRuntime);
    c.Field("loadingBall", &T::loadingBall, kRuntime);
    c.Field("audioManager", &T::audioManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("showLoadingSpriteNextLoad", &T::showLoadingSpriteNextLoad, kRuntime);
    c.Field("currentLoadingBallAlpha", &T::currentLoadingBallAlpha, kRuntime);
    c.Field("fadeInLoadingBallSpeed", &T::fadeInLoadingBallSpeed, kLevelData);
    c.Field("fadeOutLoadingBallSpeed", &T::fadeOutLoadingBallSpeed, kLevelData);
    c.Field("currentLoadingColor", &T::currentLoadingColor, kRuntime);
    c.Field("firstTime", &T::firstTime, kRuntime);
    c.Method<&T::SetColor>("SetColor", kVirtual);
    // Both overloads share one script name; the casts tell the compiler which of them is meant.
    c.Method<static_cast<void (T::*)(bool, bool, bool)>(&T::Show)>("Show");
    c.Method<static_cast<void (T::*)(bool, bool)>(&T::Show)>("Show");
    c.Method<&T::GetBallColor>("GetBallColor");
}

ORVEX_SCRIPT_CLASS(QZ_HudBackgroundTextureMinigame, GameRegistration::kModule, "", "QZ_HudBackgroundTextureMinigame")
{
    using namespace GameRegistration;
    using T = QZ_HudBackgroundTextureMinigame;
    c.Constructor(&T::ScriptConstructor);
    c.Field("FadeInVelocity", &T::FadeInVelocity, kLevelData);
    c.Field("FadeOutVelocity", &T::FadeOutVelocity, kLevelData);
    c.Field("mCurrentFrames", &T::mCurrentFrames, kRuntime);
    c.Field("mMinigameFramesToChangeTime", &T::mMinigameFramesToChangeTime, kLevelData);
    c.Field("mMinigameTimeToWait", &T::mMinigameTimeToWait, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudFlowerComic, GameRegistration::kModule, "", "QZ_HudFlowerComic")
{
    using namespace GameRegistration;
    using T = QZ_HudFlowerComic;
    c.Constructor(&T::ScriptConstructor);
    c.Field("comicTime", &T::comicTime, kLevelData);
    c.Field("currentTime", &T::currentTime, kRuntime);
    c.Field("comicEnded", &T::comicEnded, kRuntime);
    c.Method<&T::SetTexture>("SetTexture");
    c.Method<&T::ComicEnded>("ComicEnded");
}

ORVEX_SCRIPT_CLASS(QZ_HudLoadingStars, GameRegistration::kModule, "", "QZ_HudLoadingStars")
{
    c.Method<&QZ_HudLoadingStars::SetColor>("SetColor");
}

ORVEX_SCRIPT_CLASS(QZ_HudLoadingBall, GameRegistration::kModule, "", "QZ_HudLoadingBall")
{
    using namespace GameRegistration;
    using T = QZ_HudLoadingBall;
    c.Field("rotationSpeed", &T::rotationSpeed, kLevelData);
    c.Field("currentRotation", &T::currentRotation, kRuntime);
    c.Method<&T::SetColor>("SetColor");
    c.Method<&T::UpdateJustRotation>("UpdateJustRotation");
}
