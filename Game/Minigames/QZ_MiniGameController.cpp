/*
 * Runs a minigame round from logo intro through play to the finish screen, keeping the score, the
 * profile record and the trophy display. Initialize caches the scene objects, Reset prepares a
 * round, and UpdateFrame then moves mGameState from INTRO to PLAY to END, with mPlaying deciding
 * when play is over. The finish runs in coroutines: SpawnFinishMenu stores a new record, then
 * starts the trophy bar and two flash loops, which talk through mMakeFlash and mMakeFlashMedal.
 * HideTrophy raises mFinishMedalAnimations, which makes those coroutines wind up early.
 */
#include "Game/Minigames/QZ_MiniGameController.h"

#include <algorithm>
#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/ProfileTables.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_LoadingScreen.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/QZ_ProfileProgress.h"
#include "Game/Minigames/MinigameTexts.h"
#include "Game/Minigames/QZ_HudPuntuationMinigame.h"
#include "Game/Minigames/QZ_LogicTrophyAnimation.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"
#include "ScriptAPI/YieldInstructions.h"

using ScriptRuntime::Ref;
namespace MinigameNames = MinigameTexts;

namespace
{
// The bar's full height in world units.
constexpr float kMiniGameBarHeight = 42.5f;
// Alpha per second of the logo's fades.
constexpr float kMiniGameLogoFadeSpeed = 0.3f;

Ref<OrvexEngine::GameObject> MiniGameSceneObject(const char* name)
{
    return OrvexEngine::GameObject::Find(Game::Text(name));
}
} // namespace

// Defaulted in this source, where the classes behind the controller's references are complete and
// can be released.
QZ_MiniGameController::~QZ_MiniGameController() = default;

bool QZ_MiniGameController::IsMinigameController()
{
    return true;
}

// ---- Life cycle -----------------------------------------------------------------------------

void QZ_MiniGameController::Initialize()
{
    // Every lookup must succeed: a missing object raises here and leaves isInitialized false.
    menuManager = Game::FindObject<QZ_MenuFlow>();
    mHudManager = Game::FindObject<QZ_HudControl>();
    mGameWorldManager = Game::FindObject<QZ_GameWorld>();
    mPuntuacion = MiniGameSceneObject(MinigameNames::kScoreDisplay)->GetComponent<QZ_HudPuntuationMinigame>();
    mProfileManager = Game::FindObject<QZ_ProfileProgress>();
    mBrushManager = Game::FindObject<QZ_BrushManager>();
    inputManager = Game::FindObject<QZ_InputManager>();
    mAnimationTrophy = MiniGameSceneObject(MinigameNames::kTrophyBar);
    mTrophy = MiniGameSceneObject(MinigameNames::kTrophy);
    // Rest position of the bar, taken before SetBar moves it. Reset returns the bar here, and
    // SetBar measures its height from this y.
    mInitialPosTrophyAnimation = mAnimationTrophy->get_transform()->get_position();
    mTrophyAnimationFlash = MiniGameSceneObject(MinigameNames::kBarFlash)->GetComponent<QZ_LogicTrophyAnimation>();
    Ref<OrvexEngine::GameObject> medalFlash = MiniGameSceneObject(MinigameNames::kMedalFlash);
    mTrophyAnimationMedal = medalFlash->GetComponent<QZ_LogicTrophyAnimation>();
    mFlagMedalAnimationOriginalPosition = medalFlash->get_transform()->get_position();
    // The bar and the medal flash object are not tested, as their transforms were already used
    // above. A null among the others would otherwise surface much later, in the middle of a round.
    if (!mPuntuacion || !mTrophy || !mTrophyAnimationFlash || !mTrophyAnimationMedal || !menuManager || !mHudManager ||
        !mGameWorldManager || !mProfileManager || !mBrushManager)
        ScriptRuntime::RaiseNullReferenceException();
    // Called once the references are in place and before isInitialized is set, so an exception
    // from it also leaves the flag false.
    menuManager->InitializeMinigameController();
    isInitialized = true;
}

void QZ_MiniGameController::Reset()
{
    // Must come before mFinishMedalAnimations is cleared below: HideTrophy sets that flag, and
    // leaving it set would make the next finish skip its animation.
    HideTrophy();
    StopCoroutineByName(Game::Text(MinigameNames::kTrophyAnimation));
    // The score is zeroed without refreshing the display, which is taken off the HUD below and
    // rewrites its text when it is added again at the start of play.
    mPuntuation = 0;
    mMultiplicadorPuntos = 1;
    mGameState = TGameStates::INTRO;
    mAnimationTrophy->get_transform()->set_position(mInitialPosTrophyAnimation);
    mIntro = true;
    mPlaying = true;
    mMakeFlash = false;
    mMakeFlashMedal = false;
    mHudManager->RemoveHudElement(Game::Text(MinigameNames::kScoreDisplay));
    mHudManager->AddHudElement(Game::Text(MinigameNames::kLogo));
    // Fetched after the logo is added; both logo fades work on this reference.
    mLogo = mHudManager->GetHudElement(Game::Text(MinigameNames::kLogo));
    Ref<OrvexEngine::Material> logo = mLogo->GetComponent<OrvexEngine::Renderer>()->get_material();
    OrvexEngine::Color color = logo->get_color();
    // A previous fade may have left any alpha on the material, and AppearLogo counts up from what
    // it finds, so the logo starts fully transparent.
    color.a = 0.0f;
    logo->set_color(color);
    mFinishMedalAnimations = false;
    mRoundCount = 0;
    // Holds UpdateFrame back until mInit is set again.
    mInit = false;
}

void QZ_MiniGameController::EndLevel()
{
    // Both are removed because the level can end at any point: the intro shows the logo, early
    // play shows both while the logo fades, and later play shows the score.
    mHudManager->RemoveHudElement(Game::Text(MinigameNames::kScoreDisplay));
    mHudManager->RemoveHudElement(Game::Text(MinigameNames::kLogo));
}

// ---- Frame skeleton -------------------------------------------------------------------------

bool QZ_MiniGameController::CanRunFrame()
{
    return mInit && !QZ_MenuFlow::IsPauseGameState(menuManager->GetGameState());
}

void QZ_MiniGameController::IntroGameState()
{
    AppearLogo();
}

// Makes at most one transition per call. A frame that changes state returns at once, so
// PlayGameState first runs on the frame after OnPlayStart, and EndGameState on the frame after
// OnPlayEnd.
void QZ_MiniGameController::UpdateFrame()
{
    if (!CanRunFrame())
        return;
    switch (mGameState)
    {
    case TGameStates::INTRO:
        if (IsIntroRunning())
        {
            IntroGameState();
            return;
        }
        mHudManager->AddHudElement(Game::Text(MinigameNames::kScoreDisplay));
        // The logo fades out while play is already running, so play does not wait for it.
        StartCoroutineByName(Game::Text(MinigameNames::kDisappearLogo));
        // Runs while mIntro is still true and mGameState is still INTRO; code called from here
        // sees the intro values.
        OnPlayStart();
        mIntro = false;
        mGameState = TGameStates::PLAY;
        return;
    case TGameStates::PLAY:
        if (mPlaying)
        {
            PlayGameState();
            return;
        }
        // Reached once per round, as the state moves on to END in the same call. Starting
        // SpawnFinishMenu twice would repeat the record check and the trophy animation.
        OnPlayEnd();
        StartCoroutineByName(Game::Text(MinigameNames::kSpawnFinishMenu));
        mGameState = TGameStates::END;
        return;
    case TGameStates::END:
        EndGameState();
        return;
    }
}

// ---- Score ----------------------------------------------------------------------------------

void QZ_MiniGameController::RefreshPuntuation()
{
    // The display pulls the score from the controller, so call this after mPuntuation has changed,
    // not before.
    mPuntuacion->UpdateText();
}

void QZ_MiniGameController::SetPuntuation(int32_t aAmount)
{
    // Adds to the score despite the name: with 200 points and a multiplier of 3, an amount of 100
    // gives 500.
    mPuntuation += aAmount * mMultiplicadorPuntos;
    RefreshPuntuation();
}

void QZ_MiniGameController::SetPuntuation()
{
    // Worth one point times the multiplier.
    mPuntuation += mMultiplicadorPuntos;
    RefreshPuntuation();
}

void QZ_MiniGameController::SetPuntuationWithoutMultiplier(int32_t aAmount)
{
    mPuntuation += aAmount;
    RefreshPuntuation();
}

void QZ_MiniGameController::SetPenalization(int32_t aAmount)
{
    // Penalties stop with play, so they cannot lower the final score during the wait before the
    // finish menu reads it.
    if (!mPlaying)
        return;
    // Stops at zero: a penalty of 50 on 30 points leaves 0.
    mPuntuation = std::max(0, mPuntuation - aAmount);
    RefreshPuntuation();
}

void QZ_MiniGameController::ForcePuntuation(int32_t aPoints)
{
    // Replaces the score as given, with neither the multiplier nor the lower limit of
    // SetPenalization.
    mPuntuation = aPoints;
    RefreshPuntuation();
}

// Tests from gold downwards and returns the first match, so the thresholds must not increase from
// gold to bronze. Each is inclusive: with 100, 250 and 500 points for the three medals, 250 is
// Silver and 249 is Bronze.
QZ_MiniGameController::Medal QZ_MiniGameController::MedalOf(float score) const
{
    if (score >= mGoldMedalPoints)
        return Medal::Gold;
    if (score >= mSilverMedalPoints)
        return Medal::Silver;
    if (score >= mBronzeMedalPoints)
        return Medal::Bronze;
    return Medal::None;
}

int32_t QZ_MiniGameController::GetStoredRecord()
{
    const int32_t stored = mProfileManager->GetMinigamePoints(mMinigameName);
    // A negative record counts as 0, so any positive score beats it and the next save replaces it.
    if (stored >= 0)
        return stored;
    OrvexEngine::Debug::LogWarning(Game::Text("The profile's record of " + Game::Utf8(mMinigameName) + " is " +
                                              std::to_string(stored) + ", which no game scores; it counts as none"));
    return 0;
}

// ---- Logo -----------------------------------------------------------------------------------

void QZ_MiniGameController::AppearLogo()
{
    Ref<OrvexEngine::Material> logo = mLogo->GetComponent<OrvexEngine::Renderer>()->get_material();
    OrvexEngine::Color color = logo->get_color();
    // One step per intro frame. At 0.3 per second the logo needs about 3.3 seconds to become
    // opaque; after that the colour is left alone.
    if (color.a < 1.0f)
    {
        // Not clamped: the last step may pass 1 a little.
        color.a += kMiniGameLogoFadeSpeed * OrvexEngine::Time::get_deltaTime();
        logo->set_color(color);
    }
}

ScriptRuntime::Enumerator QZ_MiniGameController::DisappearLogo()
{
    Ref<OrvexEngine::Material> logo = mLogo->GetComponent<OrvexEngine::Renderer>()->get_material();
    OrvexEngine::Color color = logo->get_color();
    // Starts from the alpha the intro reached, so a logo cut off at 0.6 is gone after 2 seconds.
    // An alpha of 0 skips the loop and removes the logo at once.
    while (color.a > 0.0f)
    {
        color.a -= kMiniGameLogoFadeSpeed * OrvexEngine::Time::get_deltaTime();
        logo->set_color(color);
        co_yield nullptr;
    }
    mHudManager->RemoveHudElement(Game::Text(MinigameNames::kLogo));
}

// ---- Finish ---------------------------------------------------------------------------------

ScriptRuntime::Enumerator QZ_MiniGameController::SpawnFinishMenu()
{
    // The score is read after this wait, not when play ends.
    co_yield OrvexEngine::WaitForSeconds::New(2.5f);
    // Runs before the profile is written, so at this point the profile still holds the previous
    // record.
    FinishMenuStart();
    // Equalling the record is not enough: the points and trophy are then left untouched and
    // nothing is saved.
    if (mPuntuation > GetStoredRecord())
    {
        mProfileManager->SetMinigamePoints(mMinigameName, mPuntuation);
        // Stays in place when no medal was won, so a new record below bronze is stored with the
        // no-trophy text.
        const char* trophy = ProfileTables::kNoTrophy;
        switch (GetMedal())
        {
        case Medal::Gold:
            trophy = MinigameNames::kTrophyGold;
            break;
        case Medal::Silver:
            trophy = MinigameNames::kTrophySilver;
            break;
        case Medal::Bronze:
            trophy = MinigameNames::kTrophyBronze;
            break;
        case Medal::None:
            break;
        }
        mProfileManager->SetMinigameTrophy(mMinigameName, Game::Text(trophy));
        mProfileManager->SaveGame();
    }
    SpawnTrophy();
    menuManager->SetGameState(GameState::MinigameFinish);
}

void QZ_MiniGameController::SpawnTrophy()
{
    // The two flash loops start before TrophyAnimation because it signals them through flags and
    // stops MakeFlash by name when it ends; a loop started after that stop would keep running.
    StartCoroutineByName(Game::Text(MinigameNames::kMakeFlash));
    StartCoroutineByName(Game::Text(MinigameNames::kMakeMedalFlash));
    StartCoroutineByName(Game::Text(MinigameNames::kTrophyAnimation));
}

void QZ_MiniGameController::SetRendererEnabled(const Ref<OrvexEngine::GameObject>& go, bool enabled)
{
    go->GetComponent<OrvexEngine::Renderer>()->set_enabled(enabled);
}

void QZ_MiniGameController::SetMesh(const Ref<OrvexEngine::GameObject>& go, const Ref<OrvexEngine::Mesh>& mesh)
{
    go->GetComponent<OrvexEngine::MeshFilter>()->set_mesh(mesh);
}

void QZ_MiniGameController::SetBar(float fraction, const OrvexEngine::Vector3& at)
{
    Ref<OrvexEngine::Transform> bar = mAnimationTrophy->get_transform();
    OrvexEngine::Vector3 scale = bar->get_localScale();
    scale.y = fraction;
    bar->set_localScale(scale);
    bar->set_position(OrvexEngine::Vector3(at.x, mInitialPosTrophyAnimation.y + fraction * kMiniGameBarHeight, at.z));
}

// Fills the bar once per medal, carrying the shown points on from one bar to the next. With medals
// at 100, 250 and 500 the bars span 100, 150 and 250 points. A score of 180 fills the bronze bar,
// pauses, swaps the meshes, then fills the silver bar to about half and stops, leaving the bronze
// trophy on show.
ScriptRuntime::Enumerator QZ_MiniGameController::TrophyAnimation()
{
    SetMesh(mAnimationTrophy, AnimationBronce);
    {
        Ref<OrvexEngine::Transform> bar = mAnimationTrophy->get_transform();
        OrvexEngine::Vector3 scale = bar->get_localScale();
        scale.y = 0.0f;
        bar->set_localScale(scale);
    }
    // Enabled after the scale is zeroed, so the bar does not appear at its old height for a frame.
    SetRendererEnabled(mAnimationTrophy, true);
    const float score = GetPuntuation();
    const float ranges[3] = {mBronzeMedalPoints, mSilverMedalPoints - mBronzeMedalPoints,
                             mGoldMedalPoints - mSilverMedalPoints};
    // Gold has no entry, since no bar follows it.
    const float thresholds[2] = {mBronzeMedalPoints, mSilverMedalPoints};
    float shown = 0.0f;
    float progress = 0.0f;
    bool finished = false;
    bool stageComplete = false;
    bool medalReached = false;
    const OrvexEngine::Vector3 at = mAnimationTrophy->get_transform()->get_position();

    for (int stage = 0; stage < 3; stage++)
    {
        const float range = ranges[stage];
        while (!finished)
        {
            // The velocity is in score points per second: 200 at a frame time of 0.02 advances the
            // bar by 4 points.
            const float step = mSpawnTrophyVelocity * OrvexEngine::Time::get_deltaTime();
            if (progress < range)
            {
                progress += step;
                shown = stage == 0 ? progress : shown + step;
            }
            if (shown > score)
            {
                shown = score;
                // On the first bar progress is pulled back too. With a score of 99, a threshold of
                // 100 and a step from 96 to 100, the bar would otherwise complete and award
                // bronze; it stops at 99 instead.
                if (stage == 0)
                    progress = shown;
                finished = true;
            }
            if (progress >= range)
            {
                progress = range;
                stageComplete = true;
            }
            // Equal neighbouring thresholds, or a bronze threshold of 0, give an empty range; the
            // stage then completes at once and the division is avoided.
            const float fraction = range == 0.0f ? 0.0f : progress / range;
            SetBar(fraction, at);
            if (stageComplete)
            {
                // Leaves the full bar standing for a second while MakeFlash picks up the flag and
                // plays the flash over it.
                if (!mFinishMedalAnimations)
                {
                    mMakeFlash = true;
                    co_yield OrvexEngine::WaitForSeconds::New(1.0f);
                }
                if (stage == 0)
                {
                    // The bar takes the mesh of the next medal while the trophy takes the one just
                    // earned. The trophy's renderer is still off, so this swap is not seen yet.
                    SetMesh(mAnimationTrophy, AnimationPlata);
                    SetMesh(mTrophy, TrophyBronce);
                }
                else if (stage == 1)
                {
                    SetMesh(mAnimationTrophy, AnimationOro);
                    SetMesh(mTrophy, TrophyPlata);
                }
                else
                {
                    SetMesh(mTrophy, TrophyOro);
                }
                finished = true;
                medalReached = true;
            }
            // Once HideTrophy has raised the flag the loop no longer yields and runs through the
            // remaining stages in one go. The bar and trophy meshes still reach their final state,
            // which ShowTrophy relies on.
            if (!mFinishMedalAnimations)
                co_yield nullptr;
        }
        // The gold stage ends the bar; the others go on only when the score passed their threshold.
        if (stage == 2 || score < thresholds[stage])
            break;
        // The shown points are deliberately not reset with these, as they count the whole score
        // and not the current bar.
        progress = 0.0f;
        finished = false;
        stageComplete = false;
        SetBar(0.0f, at);
    }

    // A run cut short neither flashes nor shows the trophy; ShowTrophy can turn it on later.
    if (!mFinishMedalAnimations && medalReached)
    {
        mMakeFlashMedal = true;
        SetRendererEnabled(mTrophy, true);
    }
    StopCoroutineByName(Game::Text(MinigameNames::kMakeFlash));
    co_yield nullptr;
}

ScriptRuntime::Enumerator QZ_MiniGameController::MakeFlash()
{
    // Has no end of its own; TrophyAnimation stops it by name. The flash logic advances through
    // the UpdateOutside call here, so stopping this coroutine also stops that stepping.
    for (;;)
    {
        if (mMakeFlash)
        {
            mTrophyAnimationFlash->Flash();
            // Cleared as soon as it is seen, so each completed bar gives one flash and one sound.
            mMakeFlash = false;
            mGameWorldManager->PlayFx(Game::Text(MinigameNames::kBarFlashSound), get_gameObject());
        }
        mTrophyAnimationFlash->UpdateOutside();
        co_yield nullptr;
    }
}

ScriptRuntime::Enumerator QZ_MiniGameController::MakeMedalFlash()
{
    mTrophyAnimationMedal->get_transform()->set_position(mFlagMedalAnimationOriginalPosition);
    for (;;)
    {
        if (mMakeFlashMedal)
        {
            mTrophyAnimationMedal->Flash();
            // The stop is a separate coroutine so that this loop can go on stepping the flash
            // during the 3 seconds.
            StartCoroutineByName(Game::Text(MinigameNames::kStopMedalFlash), ScriptRuntime::Box(3.0f));
            mGameWorldManager->PlayFx(Game::Text(MinigameNames::kMedalSound), get_gameObject());
            mMakeFlashMedal = false;
        }
        // After an early finish the loop asks for its own stop without delay and no longer steps
        // the flash that HideTrophy cancelled.
        if (mFinishMedalAnimations)
            StartCoroutineByName(Game::Text(MinigameNames::kStopMedalFlash), ScriptRuntime::Box(0.0f));
        else
            mTrophyAnimationMedal->UpdateOutside();
        co_yield nullptr;
    }
}

ScriptRuntime::Enumerator QZ_MiniGameController::StopMedalFlash(float aTime)
{
    co_yield OrvexEngine::WaitForSeconds::New(aTime);
    StopCoroutineByName(Game::Text(MinigameNames::kMakeMedalFlash));
}

ScriptRuntime::Enumerator QZ_MiniGameController::HideHudLoading(float aTime)
{
    co_yield OrvexEngine::WaitForSeconds::New(aTime);
    // The reference is read after the wait, so what gets hidden is whatever mHudLoading holds by
    // then.
    Game::InterfaceOf<QZ_LoadingScreen>(mHudLoading).Hide();
}

ScriptRuntime::Enumerator QZ_MiniGameController::HideHudFlash(float aTime)
{
    co_yield OrvexEngine::WaitForSeconds::New(aTime);
    Game::InterfaceOf<QZ_LoadingScreen>(mHudFlash).Hide();
}

void QZ_MiniGameController::HideTrophy()
{
    mTrophyAnimationMedal->CancelFlash();
    mTrophyAnimationFlash->CancelFlash();
    // The coroutines are not stopped here. They see this flag on their next step and finish by
    // themselves.
    mFinishMedalAnimations = true;
    SetRendererEnabled(mAnimationTrophy, false);
    SetRendererEnabled(mTrophy, false);
}

void QZ_MiniGameController::ShowTrophy()
{
    // Does nothing unless HideTrophy came first, as a running TrophyAnimation switches the
    // renderers on itself. The flag stays set, so the flashes do not start again.
    if (!mFinishMedalAnimations)
        return;
    SetRendererEnabled(mAnimationTrophy, true);
    // Without a medal the bar never showed the trophy, whose mesh is still the scene's.
    SetRendererEnabled(mTrophy, GetMedal() != Medal::None);
}

void QZ_MiniGameController::SpawnFinish()
{
    // Ignored while play is still going on, when the score display is needed and the medal is not
    // settled.
    if (mPlaying)
        return;
    mBrushManager->ChangeMouseVisible(true);
    mHudManager->RemoveHudElement(Game::Text(MinigameNames::kScoreDisplay));
    if (GetMedal() != Medal::None)
        mHudManager->AddHudElement(Game::Text(MinigameNames::kFinishRecord));
}

ORVEX_SCRIPT_CLASS(QZ_MiniGameController, GameRegistration::kModule, "", "QZ_MiniGameController")
{
    using namespace GameRegistration;
    using T = QZ_MiniGameController;
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("mHudManager", &T::mHudManager, kRuntime);
    c.Field("mPuntuacion", &T::mPuntuacion, kRuntime);
    c.Field("mProfileManager", &T::mProfileManager, kRuntime);
    c.Field("mGameWorldManager", &T::mGameWorldManager, kRuntime);
    c.Field("mBrushManager", &T::mBrushManager, kRuntime);
    c.Field("inputManager", &T::inputManager, kRuntime);
    c.Field("mTrophyAnimationFlash", &T::mTrophyAnimationFlash, kRuntime);
    c.Field("mTrophyAnimationMedal", &T::mTrophyAnimationMedal, kRuntime);
    c.Field("mInit", &T::mInit, kRuntime);
    c.Field("mPuntuation", &T::mPuntuation, kRuntime);
    c.Field("mMultiplicadorPuntos", &T::mMultiplicadorPuntos, kRuntime);
    c.Field("mIntro", &T::mIntro, kRuntime);
    c.Field("mPlaying", &T::mPlaying, kRuntime);
    // The medal thresholds, the meshes and the bar's velocity are level data; the other fields are
    // runtime state.
    c.Field("mGoldMedalPoints", &T::mGoldMedalPoints, kLevelData);
    c.Field("mSilverMedalPoints", &T::mSilverMedalPoints, kLevelData);
    c.Field("mBronzeMedalPoints", &T::mBronzeMedalPoints, kLevelData);
    c.Field("mMinigameName", &T::mMinigameName, kRuntime);
    c.Field("mAnimationTrophy", &T::mAnimationTrophy, kRuntime);
    c.Field("AnimationBronce", &T::AnimationBronce, kLevelData);
    c.Field("AnimationPlata", &T::AnimationPlata, kLevelData);
    c.Field("AnimationOro", &T::AnimationOro, kLevelData);
    c.Field("mTrophy", &T::mTrophy, kRuntime);
    c.Field("TrophyBronce", &T::TrophyBronce, kLevelData);
    c.Field("TrophyPlata", &T::TrophyPlata, kLevelData);
    c.Field("TrophyOro", &T::TrophyOro, kLevelData);
    c.Field("mInitialPosTrophyAnimation", &T::mInitialPosTrophyAnimation, kRuntime);
    c.Field("mMakeFlash", &T::mMakeFlash, kRuntime);
    c.Field("mMakeFlashMedal", &T::mMakeFlashMedal, kRuntime);
    c.Field("isInitialized", &T::isInitialized, kRuntime);
    c.Field("mFlagMedalAnimationOriginalPosition", &T::mFlagMedalAnimationOriginalPosition, kRuntime);
    c.Field("mLogo", &T::mLogo, kRuntime);
    c.Field("mHudLoading", &T::mHudLoading, kRuntime);
    c.Field("mHudFlash", &T::mHudFlash, kRuntime);
    c.Field("mFinishMedalAnimations", &T::mFinishMedalAnimations, kRuntime);
    c.Field("mRoundCount", &T::mRoundCount, kRuntime);
    c.Field("mSpawnTrophyVelocity", &T::mSpawnTrophyVelocity, kLevelData);
    c.Field("mGameState", &T::mGameState, kRuntime);
    c.Method<&T::Initialize>("Initialize", kVirtual);
    c.Method<&T::Reset>("Reset", kVirtual);
    c.Method<&T::ProcessKeyboardInput>("ProcessKeyboardInput", kVirtual);
    c.Method<&T::ProcessMouseInput>("ProcessMouseInput", kVirtual);
    c.Method<&T::FinishMenuStart>("FinishMenuStart", kVirtual);
    c.Method<&T::EndLevel>("EndLevel", kVirtual);
    c.Method<&T::GetMiniGameName>("GetMiniGameName");
    c.Method<&T::GetPuntuation>("GetPuntuation");
    c.Method<&T::GetRoundCount>("GetRoundCount");
    // The coroutine names here must match the constants in MinigameTexts, because the controller
    // starts and stops them by those strings.
    c.Method<&T::DisappearLogo>("DisappearLogo");
    c.Method<&T::SpawnFinishMenu>("SpawnFinishMenu");
    c.Method<&T::TrophyAnimation>("TrophyAnimation");
    c.Method<&T::MakeFlash>("MakeFlash");
    c.Method<&T::MakeMedalFlash>("MakeMedalFlash");
    c.Method<&T::StopMedalFlash>("StopMedalFlash");
    c.Method<&T::HideHudLoading>("HideHudLoading");
    c.Method<&T::HideHudFlash>("HideHudFlash");
    c.Method<&T::HideTrophy>("HideTrophy", kVirtual);
    c.Method<&T::ShowTrophy>("ShowTrophy", kVirtual);
    c.Method<&T::SpawnFinish>("SpawnFinish", kVirtual);
}
