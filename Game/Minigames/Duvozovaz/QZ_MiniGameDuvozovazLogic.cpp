/*
 * Runs the Duvozovaz minigame: a play frame sets up a round, keys make the head and arms strike,
 * and SetKillTarget counts the targets down to zero. The last kill starts a chain of coroutines:
 * FinishRound scores, AppearNewRoundTimer closes the shutters and shows the recount, and
 * DisappearNewRoundTimer opens them again. mGenerateNewRound carries the request for another round
 * back to PlayGameState, while mUpdateRoundTimer, cleared by the last kill, holds back the timer
 * and the attack keys until then. The HUD classes read scores and timers from the controller, and
 * the next-round button calls StartNewRound on it.
 */
#include "Game/Minigames/Duvozovaz/QZ_MiniGameDuvozovazLogic.h"

#include <cmath>
#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/LevelObjects/QZ_ShakeCamera.h"
#include "Game/Minigames/Duvozovaz/DuvozovazTexts.h"
#include "Game/Minigames/Duvozovaz/QZ_DuvozovazCreatures.h"
#include "Game/Minigames/Duvozovaz/QZ_DuvozovazParts.h"
#include "Game/Minigames/Duvozovaz/QZ_HudRoundsCounter.h"
#include "Game/Minigames/MinigameControllerTypes.h"
#include "Game/Minigames/QZ_LogicTrophyAnimation.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"
#include "ScriptAPI/YieldInstructions.h"

using OrvexEngine::Input;
using OrvexEngine::KeyCode;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
namespace RoundsNames = DuvozovazTexts;

QZ_MiniGameDuvozovazLogic::~QZ_MiniGameDuvozovazLogic() = default;
QZ_HudDuvozovazCounter::~QZ_HudDuvozovazCounter() = default;
QZ_HudTimeCounter::~QZ_HudTimeCounter() = default;
QZ_HudRoundCounter::~QZ_HudRoundCounter() = default;
QZ_HudKillCounter::~QZ_HudKillCounter() = default;
QZ_HudPointsInRound::~QZ_HudPointsInRound() = default;
QZ_HudAccuracyCounter::~QZ_HudAccuracyCounter() = default;
QZ_HudButtonNextRound::~QZ_HudButtonNextRound() = default;

namespace
{
// The scene object of that name, or null with one warning.
Ref<OrvexEngine::GameObject> RoundsSceneObject(const std::string& name)
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(name));
    if (!Game::Alive(go))
    {
        OrvexEngine::Debug::LogWarning(Game::Text("Duvozovaz: the scene has no \"" + name + "\""));
        return nullptr;
    }
    return go;
}

// A missing object gets its warning from RoundsSceneObject; an object that lacks the component
// gives null without one.
template <class T>
Ref<T> RoundsSceneComponent(const std::string& name)
{
    Ref<OrvexEngine::GameObject> go = RoundsSceneObject(name);
    return go ? go->GetComponent<T>() : nullptr;
}

// A missing object, or one with no renderer, is skipped, so callers pass their fields unchecked.
void RoundsRenderer(const Ref<OrvexEngine::GameObject>& go, bool on)
{
    if (Game::Alive(go))
        if (Ref<OrvexEngine::Renderer> r = go->GetComponent<OrvexEngine::Renderer>())
            r->set_enabled(on);
}

void RoundsPlace(const Ref<OrvexEngine::GameObject>& go, Vector3 at)
{
    if (Game::Alive(go))
        go->get_transform()->set_position(at);
}

// A missing object reads as 0. The shutter loops therefore test Game::Alive before the height: the
// opening loop runs while y is below 275 and would never end on a constant 0.
float RoundsY(const Ref<OrvexEngine::GameObject>& go)
{
    return Game::Alive(go) ? go->get_transform()->get_position().y : 0.0f;
}

void RoundsMoveY(const Ref<OrvexEngine::GameObject>& go, float dy)
{
    if (Game::Alive(go))
    {
        Vector3 p = go->get_transform()->get_position();
        p.y += dy;
        go->get_transform()->set_position(p);
    }
}

void RoundsScale(const Ref<OrvexEngine::GameObject>& go, float s)
{
    if (Game::Alive(go))
        go->get_transform()->set_localScale(Vector3(s, s, s));
}

// A missing object reads as 1, the resting size, so the pulse in AppearNewRoundTimer keeps running
// without reaching either of its limits.
float RoundsScaleX(const Ref<OrvexEngine::GameObject>& go)
{
    return Game::Alive(go) ? go->get_transform()->get_localScale().x : 1.0f;
}

// Adds the same step to all three axes, which keeps a uniform scale uniform; a negative step
// shrinks.
void RoundsGrow(const Ref<OrvexEngine::GameObject>& go, float step)
{
    if (Game::Alive(go))
        go->get_transform()->set_localScale(go->get_transform()->get_localScale() + Vector3(step, step, step));
}

// Goes down two levels, path[0] under the body and path[1] under that, and gives null if either is
// absent. The body itself must not be null; Initialize raises before it gets here in that case.
Ref<QZ_LogicDuvozovazArmDuvozovaz> RoundsArm(const Ref<OrvexEngine::GameObject>& duvozovaz, const char* const path[2])
{
    Ref<OrvexEngine::Transform> t = duvozovaz->get_transform()->Find(Game::Text(path[0]));
    t = t ? t->Find(Game::Text(path[1])) : nullptr;
    return t ? t->GetComponentInChildren<QZ_LogicDuvozovazArmDuvozovaz>() : nullptr;
}
} // namespace

// ---- Life cycle -------------------------------------------------------------------------------

void QZ_MiniGameDuvozovazLogic::Initialize()
{
    QZ_MiniGameController::Initialize();
    Ref<OrvexEngine::GameObject> duvozovaz = RoundsSceneObject(RoundsNames::kDuvozovaz);
    mPlayer = duvozovaz ? duvozovaz->GetComponent<QZ_LogicDuvozovazHeadDuvozovaz>() : nullptr;
    // The head, both arms and the object manager are required, because play code calls them
    // without a check. HUD pieces, tutorials, shutters and the camera shaker may be null and are
    // tested where they are used.
    if (!mPlayer)
        ScriptRuntime::RaiseNullReferenceException();
    mVedededezArm1 = RoundsArm(duvozovaz, RoundsNames::kArm1Path);
    mVedededezArm2 = RoundsArm(duvozovaz, RoundsNames::kArm2Path);
    if (!mVedededezArm1 || !mVedededezArm2)
        ScriptRuntime::RaiseNullReferenceException();
    mRoundCounter = RoundsSceneComponent<QZ_HudRoundCounter>(RoundsNames::kRoundCounter);
    mRoundsCounter = RoundsSceneComponent<QZ_HudRoundsCounter>(RoundsNames::kRoundsCounter);
    mRecountBetween = RoundsSceneComponent<QZ_HudRoundsCounter>(RoundsNames::kRecountRounds);
    Ref<QZ_LogicTutorialDevuradidu>* tutorials[3] = {&tutorial1, &tutorial2, &tutorial3};
    for (int i = 0; i < 3; i++)
        *tutorials[i] = RoundsSceneComponent<QZ_LogicTutorialDevuradidu>(RoundsNames::kTutorials[i]);
    mUpSteelBlind = RoundsSceneObject(RoundsNames::kUpSteelBlind);
    mDownSteelBlind = RoundsSceneObject(RoundsNames::kDownSteelBlind);
    mRecountQuad = RoundsSceneObject(RoundsNames::kRecountQuad);
    // Reset turns the shutters back on through InitSteelDoors; the quad stays hidden until a
    // recount.
    for (const Ref<OrvexEngine::GameObject>& go : {mUpSteelBlind, mDownSteelBlind, mRecountQuad})
        RoundsRenderer(go, false);
    mTotalCounterLogo = RoundsSceneObject(RoundsNames::kTotalCounterLogo);
    mTotalCounter = RoundsSceneObject(RoundsNames::kTotalCounter);
    mObjectManager = Game::FindObject<QZ_MiniGameDuvozovazObjectManager>();
    if (!mObjectManager)
        ScriptRuntime::RaiseNullReferenceException();
    mObjectManager->Initialize(mMinVelocity, mSumRandomVelocity);
    mShakeCamera = Game::FindObject<QZ_ShakeCamera>();
}

void QZ_MiniGameDuvozovazLogic::Reset()
{
    QZ_MiniGameController::Reset();
    mTimerIntro = 0.0f;
    mJump = false;
    // Left true so that the first play frame sets up a round without anyone asking for it.
    mGenerateNewRound = true;
    mTargetCount = 0;
    mTimerRound = 31.0f;
    mUpdateRoundTimer = true;
    mMinigameName = Game::Text(RoundsNames::kMinigameName);
    mPuntuacionRonda = 0;
    mAccuracy = 0.0f;
    mTryKill = 0;
    mSuccessKill = 0;
    mFirstTime = true;
    // This order matters: RemoveHudElements turns the shutter renderers off, and InitSteelDoors
    // then places the shutters and turns them on. Swapped, the intro would begin with the shutters
    // invisible.
    RemoveHudElements();
    InitSteelDoors();
    mBrushManager->ChangeMouseVisible(false);
    mInit = true;
}

// The name serves twice, as the scene object to look for and as the key given to the HUD manager.
void QZ_MiniGameDuvozovazLogic::Hud(const char* name, bool add)
{
    // A missing element was reported at Initialize.
    if (!Game::Alive(OrvexEngine::GameObject::Find(Game::Text(name))))
        return;
    if (add)
        mHudManager->AddHudElement(Game::Text(name));
    else
        mHudManager->RemoveHudElement(Game::Text(name));
}

void QZ_MiniGameDuvozovazLogic::Fx(const char* name)
{
    if (Game::Alive(mGameWorldManager))
        mGameWorldManager->PlayFx(Game::Text(name), get_gameObject());
}

// Takes down the play counters, the whole recount and the shutters whichever of them are showing,
// so Reset and EndLevel need not know what phase the game was in.
void QZ_MiniGameDuvozovazLogic::RemoveHudElements()
{
    for (const char* name : {RoundsNames::kRoundCounter, RoundsNames::kRoundsCounter, RoundsNames::kTimeCounter})
        Hud(name, false);
    Hud(RoundsNames::kRecountRounds, false);
    for (const auto& pair : RoundsNames::kRecountPairs)
        for (const char* name : pair)
            Hud(name, false);
    for (const char* name : {RoundsNames::kTotalCounterLogo, RoundsNames::kTotalCounter, RoundsNames::kNextRound})
        Hud(name, false);
    for (const Ref<OrvexEngine::GameObject>& go : {mUpSteelBlind, mDownSteelBlind, mRecountQuad})
        RoundsRenderer(go, false);
}

void QZ_MiniGameDuvozovazLogic::InitSteelDoors()
{
    // The closed position. DisappearNewRoundTimer starts from these heights too, so a change here
    // also changes how long the opening takes.
    RoundsPlace(mUpSteelBlind, Vector3(0.0f, 97.0f, -8.0f));
    RoundsPlace(mDownSteelBlind, Vector3(0.0f, -90.0f, -8.0f));
    RoundsRenderer(mUpSteelBlind, true);
    RoundsRenderer(mDownSteelBlind, true);
}

void QZ_MiniGameDuvozovazLogic::EndLevel()
{
    QZ_MiniGameController::EndLevel();
    RemoveHudElements();
    mBrushManager->ChangeMouseVisible(true);
}

void QZ_MiniGameDuvozovazLogic::Unpause()
{
    // ProcessKeyboardInput shows the mouse when Escape is pressed; this hides it again on the
    // return to play.
    mBrushManager->ChangeMouseVisible(false);
}

// ---- Frame ------------------------------------------------------------------------------------

bool QZ_MiniGameDuvozovazLogic::CanRunFrame()
{
    // isInitialized is tested first, so the base class check is not reached before initialization.
    return isInitialized && QZ_MiniGameController::CanRunFrame();
}

void QZ_MiniGameDuvozovazLogic::Update()
{
    UpdateFrame();
}

void QZ_MiniGameDuvozovazLogic::IntroGameState()
{
    mTimerIntro += OrvexEngine::Time::get_deltaTime();
    // The shutters open once, after three seconds of intro. The timer stays above 3 from then on,
    // so without mFirstTime every later intro frame would start the coroutine again.
    if (mTimerIntro > 3.0f && mFirstTime)
    {
        StartCoroutineByName(Game::Text(RoundsNames::kDisappearNewRoundTimer));
        mFirstTime = false;
    }
    AppearLogo();
}

void QZ_MiniGameDuvozovazLogic::OnPlayStart()
{
    mTotalTimeRound = 0.0f;
    for (const char* name : {RoundsNames::kRoundCounter, RoundsNames::kRoundsCounter, RoundsNames::kTimeCounter})
        Hud(name, true);
    // Only stores the prefix; the text changes at the next UpdateText, which PlayGameState calls
    // while the round timer runs.
    if (mRoundsCounter)
        mRoundsCounter->SetPreText(Game::Text(RoundsNames::kRoundPrefix));
    if (mRoundCounter)
        mRoundCounter->UpdateText();
    for (const Ref<QZ_LogicTutorialDevuradidu>& tutorial : {tutorial1, tutorial2, tutorial3})
        if (tutorial)
            tutorial->ChangeState(QZ_Logic::LogicState::Activated);
}

void QZ_MiniGameDuvozovazLogic::PlayGameState()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    mTotalTimeRound += dt;
    // The frame that sets up a round neither runs the timer down nor updates the object manager;
    // both start with the frame after it. The target count is read after UpdateRound so that it
    // belongs to the new round.
    if (mGenerateNewRound)
    {
        mTimerRound = 31.0f;
        mObjectManager->UpdateRound();
        mTargetCount = mObjectManager->GetTargetCount();
        mGenerateNewRound = false;
        mUpdateRoundTimer = true;
        // AppearNewRoundTimer compares this with the count it saved, so the increment ends its
        // wait even though mGenerateNewRound has already been cleared above.
        mRoundCount++;
        mTotalTimeRound = 0.0f;
        mPuntuacionRonda = 0;
        mAccuracy = 0.0f;
        mTryKill = 0;
        mSuccessKill = 0;
    }
    else
    {
        // Counting stops once the timer falls below zero, so it ends at most one frame's time
        // under it. Reaching zero does not end the round here; SetKillTarget does that.
        if (mUpdateRoundTimer && mTimerRound >= 0.0f)
        {
            mTimerRound -= dt;
            if (mRoundsCounter)
                mRoundsCounter->UpdateText();
        }
        mObjectManager->UpdateManager();
    }
    if (mRoundCounter)
        mRoundCounter->UpdateText();
}

void QZ_MiniGameDuvozovazLogic::OnPlayEnd()
{
    for (const char* name : {RoundsNames::kRoundCounter, RoundsNames::kRoundsCounter, RoundsNames::kTimeCounter})
        Hud(name, false);
}

// ---- Rules ------------------------------------------------------------------------------------

void QZ_MiniGameDuvozovazLogic::ProcessKeyboardInput()
{
    // Attacks need a running round: the last kill clears mUpdateRoundTimer, so these keys do
    // nothing during the recount. The keys are tested separately, so both arms and the head can be
    // told to strike in the same frame.
    if (mGameState == TGameStates::PLAY && mUpdateRoundTimer)
    {
        if (Input::GetKeyDown(KeyCode::A) || Input::GetKeyDown(KeyCode::LeftArrow))
            mVedededezArm1->Attack();
        if (Input::GetKeyDown(KeyCode::D) || Input::GetKeyDown(KeyCode::RightArrow))
            mVedededezArm2->Attack();
        if (Input::GetKeyDown(KeyCode::S) || Input::GetKeyDown(KeyCode::DownArrow) || Input::GetKeyDown(KeyCode::Space))
            mPlayer->Attack();
    }
    // Outside the condition above, so Escape also works in the intro and during the recount.
    if (Input::GetKeyDown(KeyCode::Escape))
    {
        mBrushManager->ChangeMouseVisible(true);
        menuManager->OnESCAction();
    }
}

// Expects one call per killed target. With 3 targets the third call brings the count to 0 and
// starts FinishRound. Clearing mUpdateRoundTimer there also freezes mTimerRound at the value
// RoundScore will use.
void QZ_MiniGameDuvozovazLogic::SetKillTarget()
{
    mTargetCount--;
    mSuccessKill++;
    if (mTargetCount <= 0)
    {
        mUpdateRoundTimer = false;
        StartCoroutineByName(Game::Text(RoundsNames::kFinishRound));
    }
}

void QZ_MiniGameDuvozovazLogic::SetPicarEnSuelo()
{
    // mJump is a latch: the first impact makes the creatures jump, and further impacts in the next
    // half second do not, until ResetJump clears it. The camera shake below is outside the latch
    // and answers every impact.
    if (!mJump)
    {
        mJump = true;
        StartCoroutineByName(Game::Text(RoundsNames::kResetJump));
        mObjectManager->HacerSaltarObjetos();
    }
    if (Game::Alive(mShakeCamera))
        mShakeCamera->ShakeCamera();
}

void QZ_MiniGameDuvozovazLogic::StartNewRound()
{
    // Only raises a flag; the next play frame does the setup. That frame also zeroes
    // mPuntuacionRonda, so the round's score has to be handed on here, before it is lost.
    mGenerateNewRound = true;
    SetPuntuation(mPuntuacionRonda);
}

float QZ_MiniGameDuvozovazLogic::Accuracy(int32_t kills, int32_t attacks)
{
    // 3 kills in 4 attacks give 0.75. No attacks give 0 instead of a division by zero, and the
    // result is not capped: 2 kills in 1 attack give 2.0.
    return attacks > 0 ? float(kills) / float(attacks) : 0.0f;
}

int32_t QZ_MiniGameDuvozovazLogic::RoundScore(int32_t targets, float timerRound, float accuracy) const
{
    int32_t points = targets * mPuntuacionPorTarget + mPuntuacionPorRonda;
    // The bonus is divided by the whole seconds left, as the game has always scored it.
    if (timerRound >= 1.0f)
        points += mPuntuacionPorTimer / int32_t(timerRound);
    return points + int32_t(mPuntuacionPorAccuracy * accuracy);
}

ScriptRuntime::Enumerator QZ_MiniGameDuvozovazLogic::ResetJump()
{
    co_yield OrvexEngine::WaitForSeconds::New(0.5f);
    mJump = false;
}

ScriptRuntime::Enumerator QZ_MiniGameDuvozovazLogic::FinishRound()
{
    co_yield OrvexEngine::WaitForSeconds::New(1.0f);
    // Play may have ended during the wait; then there is neither a score nor a recount.
    if (!mPlaying)
        co_return;
    mAccuracy = Accuracy(mSuccessKill, mTryKill);
    // mTargetCount has run down to zero by now, so the score uses mBornRound. The result is added
    // to whatever mPuntuacionRonda already holds, and mAccuracy is kept in a field because the HUD
    // reads it as well.
    mPuntuacionRonda += RoundScore(mObjectManager->mBornRound, mTimerRound, mAccuracy);
    StartCoroutineByName(Game::Text(RoundsNames::kAppearNewRoundTimer));
}

// Plays the recount as one sequence: shutters close, results appear pair by pair, the total grows
// in, then it waits for the player. Each loop yields once per pass; without that it would spin
// inside a single frame and time would not advance.
ScriptRuntime::Enumerator QZ_MiniGameDuvozovazLogic::AppearNewRoundTimer()
{
    co_yield OrvexEngine::WaitForSeconds::New(1.0f);
    RoundsRenderer(mRecountQuad, true);
    Hud(RoundsNames::kRecountRounds, true);
    if (mRecountBetween)
    {
        mRecountBetween->SetPreText(Game::Text(RoundsNames::kRoundPrefix));
        mRecountBetween->UpdateText();
    }
    // From 275 to 95 is 180 units, about 0.9 seconds at 200 units per second. The loop watches the
    // upper shutter only, and the lower one mirrors its steps.
    RoundsPlace(mUpSteelBlind, Vector3(0.0f, 275.0f, -8.0f));
    RoundsPlace(mDownSteelBlind, Vector3(0.0f, -275.0f, -8.0f));
    RoundsRenderer(mUpSteelBlind, true);
    RoundsRenderer(mDownSteelBlind, true);
    // Without shutters the screen closes at once.
    while (Game::Alive(mUpSteelBlind) && RoundsY(mUpSteelBlind) > 95.0f)
    {
        const float dt = OrvexEngine::Time::get_deltaTime();
        RoundsMoveY(mUpSteelBlind, -200.0f * dt);
        RoundsMoveY(mDownSteelBlind, 200.0f * dt);
        if (mRecountBetween)
            mRecountBetween->UpdateText();
        co_yield nullptr;
    }
    // The rumble depends on the sound: it is skipped when PlayFx reports failure.
    if (Game::Alive(mGameWorldManager) &&
        mGameWorldManager->PlayFx(Game::Text(RoundsNames::kShutterSound), get_gameObject()))
        mGameWorldManager->ActivateRamble(RambleType::Piston, true, true, 0.0f);
    // The last step usually overshoots by part of a frame's movement, so both shutters are set to
    // their exact closed heights.
    RoundsPlace(mUpSteelBlind, Vector3(0.0f, 95.0f, -8.0f));
    RoundsPlace(mDownSteelBlind, Vector3(0.0f, -95.0f, -8.0f));
    // The round's objects are reset only now, after the shutters have closed.
    mObjectManager->ResetRound();
    co_yield OrvexEngine::WaitForSeconds::New(0.5f);
    // Both elements of a pair appear together with one sound, half a second before the next pair.
    for (const auto& pair : RoundsNames::kRecountPairs)
    {
        Hud(pair[0], true);
        Hud(pair[1], true);
        Fx(RoundsNames::kCountSound);
        co_yield OrvexEngine::WaitForSeconds::New(0.5f);
    }
    // Scaled to zero before they join the HUD, so they do not show at full size for a moment.
    RoundsScale(mTotalCounterLogo, 0.0f);
    RoundsScale(mTotalCounter, 0.0f);
    Hud(RoundsNames::kTotalCounterLogo, true);
    Hud(RoundsNames::kTotalCounter, true);
    // At 2.5 per second the scale goes from 0 to 1 in about 0.4 seconds. Without a total counter
    // the loop is skipped and the logo gets its full size from the lines below.
    while (Game::Alive(mTotalCounter) && RoundsScaleX(mTotalCounter) < 1.0f)
    {
        const float step = 2.5f * OrvexEngine::Time::get_deltaTime();
        RoundsGrow(mTotalCounterLogo, step);
        RoundsGrow(mTotalCounter, step);
        co_yield nullptr;
    }
    RoundsScale(mTotalCounterLogo, 1.0f);
    RoundsScale(mTotalCounter, 1.0f);
    Fx(RoundsNames::kTotalSound);
    Hud(RoundsNames::kNextRound, true);
    // The screen closes once the next round is asked for or already set up: the
    // play frame may take the request before this step sees it.
    const int32_t round = mRoundCount;
    // The total pulses at 0.5 per second: from 1.0 to just past 1.2 in about 0.4 seconds, then
    // down to just under 0.8 in about 0.8 seconds, and up again. A frame that turns the direction
    // changes no size. The logo stays still.
    bool growing = true;
    while (!mGenerateNewRound && mRoundCount == round)
    {
        co_yield nullptr;
        const float step = 0.5f * OrvexEngine::Time::get_deltaTime();
        const float x = RoundsScaleX(mTotalCounter);
        if (growing)
        {
            if (x > 1.2f)
                growing = false;
            else
                RoundsGrow(mTotalCounter, step);
        }
        else if (x < 0.8f)
            growing = true;
        else
            RoundsGrow(mTotalCounter, -step);
        // Does the same as the next-round button. StartNewRound sets mGenerateNewRound, which ends
        // this loop at its next test.
        if (Input::GetKeyDown(KeyCode::Return))
            StartNewRound();
    }
    // The pulse can be cut off at any size, so the resting scale is restored before the elements
    // are hidden.
    RoundsScale(mTotalCounterLogo, 1.0f);
    RoundsScale(mTotalCounter, 1.0f);
    Hud(RoundsNames::kRecountRounds, false);
    for (const auto& pair : RoundsNames::kRecountPairs)
        for (const char* name : pair)
            Hud(name, false);
    for (const char* name : {RoundsNames::kTotalCounterLogo, RoundsNames::kTotalCounter, RoundsNames::kNextRound})
        Hud(name, false);
    RoundsRenderer(mRecountQuad, false);
    StartCoroutineByName(Game::Text(RoundsNames::kDisappearNewRoundTimer));
}

ScriptRuntime::Enumerator QZ_MiniGameDuvozovazLogic::DisappearNewRoundTimer()
{
    // Puts the shutters at the closed position and shows them, whether this follows the intro or a
    // recount. The upper one then travels 178 units, from 97 to 275, in about 0.9 seconds; the
    // lower one goes just as far from -90, and both are hidden at the end.
    InitSteelDoors();
    while (Game::Alive(mUpSteelBlind) && RoundsY(mUpSteelBlind) < 275.0f)
    {
        const float dt = OrvexEngine::Time::get_deltaTime();
        RoundsMoveY(mUpSteelBlind, 200.0f * dt);
        RoundsMoveY(mDownSteelBlind, -200.0f * dt);
        co_yield nullptr;
    }
    RoundsRenderer(mUpSteelBlind, false);
    RoundsRenderer(mDownSteelBlind, false);
}

// ---- HUD pieces -------------------------------------------------------------------------------

void QZ_HudDuvozovazCounter::Initialize()
{
    QZ_HudText::Initialize();
    mGameLogic = Game::FindObject<QZ_MiniGameDuvozovazLogic>();
}

void QZ_HudDuvozovazCounter::UpdateText()
{
    if (doNotLoadText)
        return;
    // CounterText runs only with a live controller, which is why the versions below use mGameLogic
    // without a check. With no controller the text is empty.
    SetText(Game::Text(Game::Alive(mGameLogic) ? CounterText() : std::string()));
    meshDimensions = CalculateMeshDimensions();
    RecalculateHudQuad();
}

std::string QZ_HudTimeCounter::CounterText() const
{
    return std::to_string(int32_t(mGameLogic->GetTimerCount()));
}

std::string QZ_HudRoundCounter::CounterText() const
{
    // The cast cuts toward zero. A fresh round's 31.0 is outside the range and shows nothing,
    // 30.98 shows 30, and a final -0.01 becomes 0 and is still shown.
    const int32_t seconds = int32_t(mGameLogic->GetRoundTimer());
    return seconds >= 0 && seconds <= 30 ? std::to_string(seconds) : std::string();
}

std::string QZ_HudKillCounter::CounterText() const
{
    return std::to_string(mGameLogic->GetKillsInRound());
}

std::string QZ_HudPointsInRound::CounterText() const
{
    return std::to_string(mGameLogic->GetPointsInRound());
}

std::string QZ_HudAccuracyCounter::CounterText() const
{
    // The fraction is cut, not rounded: 2 kills in 3 attacks show 66.
    return std::to_string(int32_t(mGameLogic->GetAccuracyRound() * 100.0f)) + RoundsNames::kAccuracySuffix;
}

void QZ_HudButtonNextRound::Initialize()
{
    QZ_HudButton::Initialize();
    mGameLogic = Game::FindObject<QZ_MiniGameDuvozovazLogic>();
}

void QZ_HudButtonNextRound::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    // Acts when the press is released, not when it begins. The controller is tested because
    // FindObject may have found none.
    if (isElementPressUpAndFingerReleased() && Game::Alive(mGameLogic))
        mGameLogic->StartNewRound();
}

// ---- Registration -----------------------------------------------------------------------------

ORVEX_SCRIPT_CLASS(QZ_MiniGameDuvozovazLogic, GameRegistration::kModule, "", "QZ_MiniGameDuvozovazLogic")
{
    using namespace GameRegistration;
    using T = QZ_MiniGameDuvozovazLogic;
    c.Field("mPlayer", &T::mPlayer, kRuntime);
    c.Field("mVedededezArm1", &T::mVedededezArm1, kRuntime);
    c.Field("mVedededezArm2", &T::mVedededezArm2, kRuntime);
    c.Field("mObjectManager", &T::mObjectManager, kRuntime);
    c.Field("mGenerateNewRound", &T::mGenerateNewRound, kRuntime);
    c.Field("mTargetCount", &T::mTargetCount, kRuntime);
    c.Field("mJump", &T::mJump, kRuntime);
    c.Field("mTotalTimeRound", &T::mTotalTimeRound, kRuntime);
    c.Field("mTimerIntro", &T::mTimerIntro, kRuntime);
    c.Field("mTimerRound", &T::mTimerRound, kRuntime);
    c.Field("mRoundCounter", &T::mRoundCounter, kRuntime);
    c.Field("mRoundsCounter", &T::mRoundsCounter, kRuntime);
    c.Field("mUpdateRoundTimer", &T::mUpdateRoundTimer, kRuntime);
    c.Field("mPuntuacionRonda", &T::mPuntuacionRonda, kRuntime);
    c.Field("mAccuracy", &T::mAccuracy, kRuntime);
    c.Field("mTryKill", &T::mTryKill, kRuntime);
    c.Field("mSuccessKill", &T::mSuccessKill, kRuntime);
    c.Field("mRecountQuad", &T::mRecountQuad, kRuntime);
    c.Field("mUpSteelBlind", &T::mUpSteelBlind, kRuntime);
    c.Field("mDownSteelBlind", &T::mDownSteelBlind, kRuntime);
    c.Field("mRecountBetween", &T::mRecountBetween, kRuntime);
    c.Field("mTotalCounterLogo", &T::mTotalCounterLogo, kRuntime);
    c.Field("mTotalCounter", &T::mTotalCounter, kRuntime);
    c.Field("mFirstTime", &T::mFirstTime, kRuntime);
    c.Field("mShakeCamera", &T::mShakeCamera, kRuntime);
    // RoundScore reads the four score values, and Initialize passes the two velocities to the
    // object manager. They are registered as level data, unlike the state around them.
    c.Field("mPuntuacionPorTarget", &T::mPuntuacionPorTarget, kLevelData);
    c.Field("mPuntuacionPorRonda", &T::mPuntuacionPorRonda, kLevelData);
    c.Field("mPuntuacionPorTimer", &T::mPuntuacionPorTimer, kLevelData);
    c.Field("mPuntuacionPorAccuracy", &T::mPuntuacionPorAccuracy, kLevelData);
    c.Field("mMinVelocity", &T::mMinVelocity, kLevelData);
    c.Field("mSumRandomVelocity", &T::mSumRandomVelocity, kLevelData);
    c.Field("tutorial1", &T::tutorial1, kRuntime);
    c.Field("tutorial2", &T::tutorial2, kRuntime);
    c.Field("tutorial3", &T::tutorial3, kRuntime);
    c.Method<&T::Update>("Update");
    c.Method<&T::Unpause>("Unpause");
    c.Method<&T::SetKillTarget>("SetKillTarget");
    c.Method<&T::SetKillFriend>("SetKillFriend");
    c.Method<&T::SetPicarEnSuelo>("SetPicarEnSuelo");
    c.Method<&T::StartNewRound>("StartNewRound");
    // StartCoroutineByName is given these coroutines as strings from DuvozovazTexts, so a method
    // renamed here must be renamed there too.
    c.Method<&T::FinishRound>("FinishRound");
    c.Method<&T::AppearNewRoundTimer>("AppearNewRoundTimer");
    c.Method<&T::DisappearNewRoundTimer>("DisappearNewRoundTimer");
    c.Method<&T::ResetJump>("ResetJump");
}

ORVEX_SCRIPT_CLASS(QZ_HudDuvozovazCounter, GameRegistration::kModule, "", "QZ_HudDuvozovazCounter")
{
    using namespace GameRegistration;
    c.Field("mGameLogic", &QZ_HudDuvozovazCounter::mGameLogic, kRuntime);
}
// These counters register no fields of their own; each one differs only in its CounterText.
ORVEX_SCRIPT_CLASS(QZ_HudTimeCounter, GameRegistration::kModule, "", "QZ_HudTimeCounter") {}
ORVEX_SCRIPT_CLASS(QZ_HudRoundCounter, GameRegistration::kModule, "", "QZ_HudRoundCounter") {}
ORVEX_SCRIPT_CLASS(QZ_HudKillCounter, GameRegistration::kModule, "", "QZ_HudKillCounter") {}
ORVEX_SCRIPT_CLASS(QZ_HudPointsInRound, GameRegistration::kModule, "", "QZ_HudPointsInRound") {}
ORVEX_SCRIPT_CLASS(QZ_HudAccuracyCounter, GameRegistration::kModule, "", "QZ_HudAccuracyCounter") {}
ORVEX_SCRIPT_CLASS(QZ_HudButtonNextRound, GameRegistration::kModule, "", "QZ_HudButtonNextRound")
{
    using namespace GameRegistration;
    c.Field("mGameLogic", &QZ_HudButtonNextRound::mGameLogic, kRuntime);
}
