/*
 * Runs a Devuradidu round on top of QZ_MiniGameController, whose frame step drives the intro, play
 * and end hooks overridden here. Initialize looks up the scene's parts and refuses a scene without
 * the player logic, the screens manager or a tutorial prompt; it has to come before Reset, which
 * dereferences what it found. Reset copies level data into the screens manager and restarts the
 * intro clock. The hooks then step that manager and switch its obstacles on and off, with two
 * coroutines supplying the delays. Key presses go separately to the player logic or the pause
 * menu.
 */
#include "Game/Minigames/Devuradidu/QZ_MiniGameDevuradiduLogic.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Creatures/QZ_LogicVoid.h"
#include "Game/Minigames/Devuradidu/DevuradiduTexts.h"
#include "Game/Minigames/Devuradidu/QZ_DevuradiduActors.h"
#include "Game/Minigames/Devuradidu/QZ_MiniGameDevuRadiduScreensManager.h"
#include "Game/Minigames/MinigameControllerTypes.h"
#include "Game/Minigames/QZ_LogicTrophyAnimation.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/MessageSender.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/YieldInstructions.h"

using OrvexEngine::Input;
using OrvexEngine::KeyCode;
using ScriptRuntime::Ref;

QZ_MiniGameDevuradiduLogic::~QZ_MiniGameDevuradiduLogic() = default;

namespace
{
// A null result covers two cases, no object of that name and an object without the component, so
// Initialize reports both as a missing prompt.
Ref<QZ_LogicTutorialDevuradidu> DevuradiduTutorial(const char* name)
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(name));
    return go ? go->GetComponent<QZ_LogicTutorialDevuradidu>() : nullptr;
}
} // namespace

void QZ_MiniGameDevuradiduLogic::Initialize()
{
    QZ_MiniGameController::Initialize();
    mDevuradiduLogic = Game::FindObject<QZ_LogicPlayerDevuradidu>();
    mScreensManager = Game::FindObject<QZ_MiniGameDevuRadiduScreensManager>();
    // Both are dereferenced without a check later, in Reset, the hooks and the key handler.
    // Clearing isInitialized before raising makes CanRunFrame refuse later frames.
    if (!mDevuradiduLogic || !mScreensManager)
    {
        isInitialized = false;
        ScriptRuntime::RaiseNullReferenceException();
    }
    mDevuradiduLogic->InitializeDevuradidu(PointsBox, PointsCoin);
    const std::vector<Ref<QZ_LogicIntroDevuradidu>> intro = Game::FindObjects<QZ_LogicIntroDevuradidu>();
    // Sized by the number found, so a scene without intro objects gives an empty array and the
    // SetDisappear loops do nothing.
    mDevuradiduIntro = ScriptRuntime::ArrayRef<Ref<QZ_LogicIntroDevuradidu>>::New(intro.size());
    for (size_t i = 0; i < intro.size(); i++)
        mDevuradiduIntro[i] = intro[i];
    mVoid = Game::FindObject<QZ_LogicVoidSprite>();
    tutorial1 = DevuradiduTutorial(DevuradiduTexts::kTutorial1);
    tutorial2 = DevuradiduTutorial(DevuradiduTexts::kTutorial2);
    // A missing prompt would fail at play start: the run never starts. A scene
    // without a Void runs on without one, only warned about.
    const char* missing = !tutorial1 ? DevuradiduTexts::kTutorial1 : !tutorial2 ? DevuradiduTexts::kTutorial2 : nullptr;
    if (missing)
    {
        isInitialized = false;
        ScriptRuntime::RaiseNullReferenceException(std::string("Devuradidu: the scene has no tutorial prompt \"") +
                                                   missing + "\", the run does not start");
    }
    if (!Game::Alive(mVoid))
        OrvexEngine::Debug::LogWarning(Game::Text("Devuradidu: the scene has no Void, the run ends without it"));
    // Comes last, so the screens manager stays uninitialised when a check above raises.
    mScreensManager->Initialize();
}

void QZ_MiniGameDevuradiduLogic::Reset()
{
    QZ_MiniGameController::Reset();
    // Speed, timer and coin frequency are handed over on every Reset, while the box and coin
    // points go to the player once, in Initialize.
    mScreensManager->mVelocity = Velocity;
    mScreensManager->mTimerChangeDifficulty = TimerChangeDifficulty;
    mScreensManager->CoinSequenceFrequency = CoinSequenceFrequency;
    StartCoroutineByName(Game::Text(DevuradiduTexts::kSpawnVoid));
    mMinigameName = Game::Text(DevuradiduTexts::kMinigameName);
    // IsIntroRunning compares this with 5 seconds, so zeroing it makes the intro play again.
    mTimerIntro = 0.0f;
    mScreensManager->SetSpawnObstacles(false);
    for (size_t i = 0; i < mDevuradiduIntro.Length(); i++)
        mDevuradiduIntro[i]->SetDisappear(false);
    mBrushManager->ChangeMouseVisible(false);
    mInit = true;
}

void QZ_MiniGameDevuradiduLogic::EndLevel()
{
    QZ_MiniGameController::EndLevel();
    mBrushManager->ChangeMouseVisible(true);
}

void QZ_MiniGameDevuradiduLogic::Unpause()
{
    mBrushManager->ChangeMouseVisible(false);
}

// ---- Frame ------------------------------------------------------------------------------------

bool QZ_MiniGameDevuradiduLogic::CanRunFrame()
{
    return isInitialized && QZ_MiniGameController::CanRunFrame();
}

void QZ_MiniGameDevuradiduLogic::Update()
{
    UpdateFrame();
}

void QZ_MiniGameDevuradiduLogic::IntroGameState()
{
    // Frame times add up to the 5 seconds IsIntroRunning waits for, about 150 frames at 30 frames
    // a second. The track already scrolls meanwhile, with obstacle spawning off since Reset.
    mTimerIntro += OrvexEngine::Time::get_deltaTime();
    AppearLogo();
    mScreensManager->UpdateScreenManager();
}

void QZ_MiniGameDevuradiduLogic::OnPlayStart()
{
    // What the distance scored during the intro is dropped.
    ForcePuntuation(0);
    mScreensManager->ForgetDistance();
    for (size_t i = 0; i < mDevuradiduIntro.Length(); i++)
        mDevuradiduIntro[i]->SetDisappear(true);
    StartCoroutineByName(Game::Text(DevuradiduTexts::kSpawnObstacles));
    for (const Ref<QZ_LogicTutorialDevuradidu>& tutorial : {tutorial1, tutorial2})
        if (tutorial)
            tutorial->ChangeState(QZ_Logic::LogicState::Activated);
}

void QZ_MiniGameDevuradiduLogic::PlayGameState()
{
    mScreensManager->UpdateScreenManager();
}

void QZ_MiniGameDevuradiduLogic::OnPlayEnd()
{
    mScreensManager->SetSpawnObstacles(false);
}

// ---- Coroutines -------------------------------------------------------------------------------

ScriptRuntime::Enumerator QZ_MiniGameDevuradiduLogic::SpawnVoid()
{
    co_yield OrvexEngine::WaitForSeconds::New(5.0f);
    // The Void starts by its own message; a scene without one runs without it.
    if (Game::Alive(mVoid))
        mVoid->SendMessage(Game::Text("InitVoid"), nullptr,
                           int32_t(OrvexEngine::SendMessageOptions::DontRequireReceiver));
}

ScriptRuntime::Enumerator QZ_MiniGameDevuradiduLogic::SpawnObstacles()
{
    // Counted from OnPlayStart, so the runner gets two seconds of play before spawning is switched
    // on, about seven seconds after Reset.
    co_yield OrvexEngine::WaitForSeconds::New(2.0f);
    mScreensManager->SetSpawnObstacles(true);
}

// ---- Keys -------------------------------------------------------------------------------------

void QZ_MiniGameDevuradiduLogic::ProcessKeyboardInput()
{
    // After the end Escape is ignored too, not just jump and attack. Nothing here holds keys back
    // during the intro.
    if (mGameState == TGameStates::END)
        return;
    // GetKeyDown is true just in the frame a key goes down, so holding a key gives one jump, and
    // two jump keys pressed together still give one call.
    if (Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::W))
        mDevuradiduLogic->Jump();
    if (Input::GetKeyDown(KeyCode::LeftControl) || Input::GetKeyDown(KeyCode::DownArrow) ||
        Input::GetKeyDown(KeyCode::S) || Input::GetKeyDown(KeyCode::RightControl))
        mDevuradiduLogic->Attack();
    if (Input::GetKeyDown(KeyCode::Escape))
    {
        // The pause menu needs the cursor that Reset hid; Unpause hides it again.
        mBrushManager->ChangeMouseVisible(true);
        menuManager->OnESCAction();
    }
}

// SpawnVoid and SpawnObstacles are registered as methods because they are started by name above.
// kLevelData marks the values a level supplies; kRuntime marks what is found or counted while
// running.
ORVEX_SCRIPT_CLASS(QZ_MiniGameDevuradiduLogic, GameRegistration::kModule, "", "QZ_MiniGameDevuradiduLogic")
{
    using namespace GameRegistration;
    using T = QZ_MiniGameDevuradiduLogic;
    c.Field("mDevuradiduLogic", &T::mDevuradiduLogic, kRuntime);
    c.Field("mScreensManager", &T::mScreensManager, kRuntime);
    c.Field("mDevuradiduIntro", &T::mDevuradiduIntro, kRuntime);
    c.Field("mVoid", &T::mVoid, kRuntime);
    c.Field("mTimerIntro", &T::mTimerIntro, kRuntime);
    c.Field("Velocity", &T::Velocity, kLevelData);
    c.Field("TimerChangeDifficulty", &T::TimerChangeDifficulty, kLevelData);
    c.Field("PointsBox", &T::PointsBox, kLevelData);
    c.Field("PointsCoin", &T::PointsCoin, kLevelData);
    c.Field("CoinSequenceFrequency", &T::CoinSequenceFrequency, kLevelData);
    c.Field("tutorial1", &T::tutorial1, kRuntime);
    c.Field("tutorial2", &T::tutorial2, kRuntime);
    c.Method<&T::Update>("Update");
    c.Method<&T::Unpause>("Unpause");
    c.Method<&T::SpawnVoid>("SpawnVoid");
    c.Method<&T::SpawnObstacles>("SpawnObstacles");
}
