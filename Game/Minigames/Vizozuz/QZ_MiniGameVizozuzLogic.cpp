/*
 * Runs one round of the box-dodging game on top of QZ_MiniGameController. Initialize looks up the
 * Vizozuz, the box row, the intro figure and the two prompts, and hands the level's drop timings
 * to the row; Reset rewinds the intro. Update goes to the base class's UpdateFrame, and the
 * overridden hooks do this game's share: the intro steps run off their own clock, play ticks the
 * row's timers. Walk orders come from the key and touch handlers and act only in the PLAY state.
 * Reset hides the mouse cursor; Escape and EndLevel show it again.
 */
#include "Game/Minigames/Vizozuz/QZ_MiniGameVizozuzLogic.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_HudItem.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/QZ_ProfileProgress.h"
#include "Game/Minigames/MinigameTexts.h"
#include "Game/Minigames/QZ_HudPuntuationMinigame.h"
#include "Game/Minigames/QZ_LogicTrophyAnimation.h"
#include "Game/Minigames/Vizozuz/QZ_LogicIntroVizozuz.h"
#include "Game/Minigames/Vizozuz/QZ_LogicPlayerVizozuz.h"
#include "Game/Minigames/Vizozuz/QZ_MiniGameVizozuzObjectManager.h"
#include "Game/Minigames/Vizozuz/VizozuzTexts.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Time.h"

using OrvexEngine::Input;
using OrvexEngine::KeyCode;
using ScriptRuntime::Ref;
namespace VizozuzNames = VizozuzTexts;

namespace
{
// A walk order's speed, and how near a touch must be to order nothing.
constexpr float kVizozuzWalkSpeed = 10.0f;
constexpr float kVizozuzTouchDeadZone = 10.0f;

// Looks a prompt up by its object's name. A scene without the object or its component gives a
// warning and null, so users of the result have to check it, as Tutorials does.
Ref<QZ_LogicTutorialDevuradidu> VizozuzTutorial(const char* name)
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(name));
    Ref<QZ_LogicTutorialDevuradidu> tutorial = go ? go->GetComponent<QZ_LogicTutorialDevuradidu>() : nullptr;
    if (!tutorial)
        OrvexEngine::Debug::LogWarning(
            Game::Text(std::string("Vizozuz: the scene has no tutorial prompt \"") + name + "\""));
    return tutorial;
}
} // namespace

QZ_MiniGameVizozuzLogic::~QZ_MiniGameVizozuzLogic() = default;

void QZ_MiniGameVizozuzLogic::ScriptConstructor()
{
    introBoxTime1 = 1.0f;
    introBoxTime2 = 1.3f;
    introBoxTime3 = 1.2f;
    introBornTime1 = 2.0f;
    introBornTime2 = 2.0f;
}

void QZ_MiniGameVizozuzLogic::Initialize()
{
    QZ_MiniGameController::Initialize();
    mPlayerVizozuz = Game::FindObject<QZ_LogicPlayerVizozuz>();
    mVizozuzMinigame = Game::FindObject<QZ_MiniGameVizozuzObjectManager>();
    introBorn = Game::FindObject<QZ_LogicIntroVizozuz>();
    // The Vizozuz and the row are required, while the intro figure and the prompts are optional
    // and are checked for null wherever they are used.
    if (!mPlayerVizozuz || !mVizozuzMinigame)
    {
        // The game cannot run without its Vizozuz and its box row.
        isInitialized = false;
        // The flag is cleared before the raise, so that CanRunFrame refuses every frame after a
        // failed start.
        ScriptRuntime::RaiseNullReferenceException();
    }
    if (!introBorn)
        OrvexEngine::Debug::LogWarning(Game::Text("Vizozuz: the scene has no intro figure; the intro goes without it"));
    mVizozuzMinigame->Initialize();
    // This has to come before the row's Reset, which copies the starting interval stored here back
    // into TimerSpawn.
    mVizozuzMinigame->InitializeValues(TimerSpawn, TimerChangeSpawn, TimerSpawnVariation);
    tutorial1 = VizozuzTutorial(VizozuzNames::kTutorial1);
    tutorial2 = VizozuzTutorial(VizozuzNames::kTutorial2);
}

void QZ_MiniGameVizozuzLogic::Reset()
{
    QZ_MiniGameController::Reset();
    // The clock and the five flags below are rewound together. With the clock at zero but a flag
    // still set, the next round's intro would leave that step out.
    mTimerIntro = 0.0f;
    mMinigameName = Game::Text(VizozuzNames::kMinigameName);
    mBrushManager->ChangeMouseVisible(false);
    mInit = true;
    spawnedBox1 = spawnedBox2 = spawnedBox3 = activatedBorn1 = activatedBorn2 = false;
    if (inputManager)
        inputManager->ResetMousePosition();
}

void QZ_MiniGameVizozuzLogic::LateReset()
{
    // OnPlayEnd is the counterpart that turns the control back on. Walking by keys does not depend
    // on it, as ProcessKeyboardInput polls Input itself.
    if (inputManager)
        inputManager->DisableControl();
}

void QZ_MiniGameVizozuzLogic::Unpause()
{
    // Hides the cursor again after Escape showed it for the menu.
    mBrushManager->ChangeMouseVisible(false);
}

void QZ_MiniGameVizozuzLogic::FinishMenuStart()
{
    mVizozuzMinigame->FinishAllBoxes();
}

void QZ_MiniGameVizozuzLogic::EndLevel()
{
    QZ_MiniGameController::EndLevel();
    mBrushManager->ChangeMouseVisible(true);
}

// ---- Frame ------------------------------------------------------------------------------------

bool QZ_MiniGameVizozuzLogic::CanRunFrame()
{
    // The flag is tested first, so a game whose Initialize failed does not even ask the base
    // class.
    return isInitialized && QZ_MiniGameController::CanRunFrame();
}

void QZ_MiniGameVizozuzLogic::Update()
{
    UpdateFrame();
}

void QZ_MiniGameVizozuzLogic::Tutorials(QZ_Logic::LogicState state)
{
    for (const Ref<QZ_LogicTutorialDevuradidu>& tutorial : {tutorial1, tutorial2})
        if (tutorial)
            tutorial->ChangeState(state);
}

void QZ_MiniGameVizozuzLogic::IntroGameState()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    // A long frame (a hitch, a load) does not count: the intro's boxes must not be skipped.
    if (dt < kLongestIntroFrame)
        mTimerIntro += dt;
    if (!spawnedBox1 && mTimerIntro >= introBoxTime1)
    {
        spawnedBox1 = true;
        // ForceSpawnBox takes the first box that is not drawn. The first call's box is drawn by
        // the time of the second, so the two calls drop two different boxes.
        mVizozuzMinigame->ForceSpawnBox(110.0f);
        mVizozuzMinigame->ForceSpawnBox(200.0f);
    }
    if (!spawnedBox2 && mTimerIntro >= introBoxTime2)
        spawnedBox2 = true;
    if (!spawnedBox3 && mTimerIntro >= introBoxTime3)
    {
        spawnedBox3 = true;
        mVizozuzMinigame->ForceSpawnBox(-130.0f);
    }
    if (!activatedBorn1 && mTimerIntro >= introBornTime1)
    {
        activatedBorn1 = true;
        if (introBorn)
            introBorn->FadeIn();
    }
    if (!activatedBorn2 && mTimerIntro >= introBornTime2)
    {
        activatedBorn2 = true;
        if (introBorn)
            introBorn->FadeOut();
        // The score display and the logo's exit hang on the step's flag, not on the figure, so
        // they also come in a scene without one.
        mHudManager->AddHudElement(Game::Text(MinigameTexts::kScoreDisplay));
        StartCoroutineByName(Game::Text(MinigameTexts::kDisappearLogo));
    }
    AppearLogo();
}

void QZ_MiniGameVizozuzLogic::OnPlayStart()
{
    Tutorials(QZ_Logic::LogicState::Activated);
}

void QZ_MiniGameVizozuzLogic::PlayGameState()
{
    // The row's timers advance only here, so random drops belong to play; the intro's
    // ForceSpawnBox needs no timer.
    mVizozuzMinigame->UpdateManager();
}

void QZ_MiniGameVizozuzLogic::OnPlayEnd()
{
    if (inputManager)
        inputManager->EnableControl();
}

// ---- Keys and touches -------------------------------------------------------------------------

void QZ_MiniGameVizozuzLogic::ProcessKeyboardInput()
{
    if (mGameState == TGameStates::PLAY)
    {
        const bool left = Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow);
        const bool right = Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow);
        bool ordered = false;
        // Each direction requires the other to be up, so holding A and D together orders no walk
        // and ends in the Stop below.
        if (left && !right)
        {
            mPlayerVizozuz->DoWalkMovement(MoveDirection::Left, kVizozuzWalkSpeed);
            Tutorials(QZ_Logic::LogicState::FadeOut);
            ordered = true;
        }
        if (right && !left)
        {
            Tutorials(QZ_Logic::LogicState::FadeOut);
            mPlayerVizozuz->DoWalkMovement(MoveDirection::Right, kVizozuzWalkSpeed);
            ordered = true;
        }
        // Stop is sent on each frame of play without a key order. ProcessMouseInput sends no Stop
        // of its own, so letting go of a touch relies on this call too.
        if (!ordered)
            mPlayerVizozuz->Move(MoveDirection::Stop, 0.0f);
    }
    // Escape works in the intro and in play, but not once the round is over. Unpause undoes the
    // cursor change.
    if (mGameState != TGameStates::END && Input::GetKeyDown(KeyCode::Escape))
    {
        mBrushManager->ChangeMouseVisible(true);
        menuManager->OnESCAction();
    }
}

void QZ_MiniGameVizozuzLogic::ProcessMouseInput()
{
    if (mGameState != TGameStates::PLAY || !Input::GetMouseButton(0) || !inputManager)
        return;
    Ref<OrvexEngine::Camera> camera = OrvexEngine::Camera::get_main();
    if (!camera)
        return;
    // The touch is in screen pixels and the Vizozuz in world units, so the touch is converted
    // before the two are compared.
    const OrvexEngine::Vector3 p = camera->ScreenToWorldPoint(inputManager->GetScreenMousePosition());
    const float x = mPlayerVizozuz->GetPosition().x;
    // The dead zone keeps the Vizozuz from swinging back and forth around the touch. Standing at x
    // = 0, a touch at 10 orders nothing, one at 10.5 walks right and one at -10.5 walks left.
    if (x > p.x + kVizozuzTouchDeadZone)
        mPlayerVizozuz->DoWalkMovement(MoveDirection::Left, kVizozuzWalkSpeed);
    else if (x < p.x - kVizozuzTouchDeadZone)
        mPlayerVizozuz->DoWalkMovement(MoveDirection::Right, kVizozuzWalkSpeed);
}

// The three drop timings and the five intro times are registered as level data; the timings have
// no default in ScriptConstructor, the intro times do. The other fields are runtime state.
ORVEX_SCRIPT_CLASS(QZ_MiniGameVizozuzLogic, GameRegistration::kModule, "", "QZ_MiniGameVizozuzLogic")
{
    using namespace GameRegistration;
    using T = QZ_MiniGameVizozuzLogic;
    c.Constructor(&T::ScriptConstructor);
    c.Field("mVizozuzMinigame", &T::mVizozuzMinigame, kRuntime);
    c.Field("mPlayerVizozuz", &T::mPlayerVizozuz, kRuntime);
    c.Field("introBorn", &T::introBorn, kRuntime);
    c.Field("mTimerIntro", &T::mTimerIntro, kRuntime);
    c.Field("TimerSpawnVariation", &T::TimerSpawnVariation, kLevelData);
    c.Field("TimerChangeSpawn", &T::TimerChangeSpawn, kLevelData);
    c.Field("TimerSpawn", &T::TimerSpawn, kLevelData);
    c.Field("introBoxTime1", &T::introBoxTime1, kLevelData);
    c.Field("introBoxTime2", &T::introBoxTime2, kLevelData);
    c.Field("introBoxTime3", &T::introBoxTime3, kLevelData);
    c.Field("introBornTime1", &T::introBornTime1, kLevelData);
    c.Field("introBornTime2", &T::introBornTime2, kLevelData);
    c.Field("spawnedBox1", &T::spawnedBox1, kRuntime);
    c.Field("spawnedBox2", &T::spawnedBox2, kRuntime);
    c.Field("spawnedBox3", &T::spawnedBox3, kRuntime);
    c.Field("activatedBorn1", &T::activatedBorn1, kRuntime);
    c.Field("activatedBorn2", &T::activatedBorn2, kRuntime);
    c.Field("tutorial1", &T::tutorial1, kRuntime);
    c.Field("tutorial2", &T::tutorial2, kRuntime);
    c.Method<&T::Update>("Update");
    c.Method<&T::LateReset>("LateReset");
    c.Method<&T::Unpause>("Unpause");
}
