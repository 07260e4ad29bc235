/*
 * Advances the game unattended, taking one step whenever more than kStepTime seconds have
 * gathered. Initialize zeroes the counters; UpdateState adds the frame's time to them and, when a
 * step is due, handles the level change, the screen teleport and the random sound in that order.
 * It returns Idle on every path, so its effects come only through the managers it calls.
 */
#include "Game/World/AutoLoadLevel.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/LevelObjects/QZ_LogicChangeLevel.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Time.h"

AutoLoadLevel::~AutoLoadLevel() = default;

void AutoLoadLevel::Initialize()
{
    QZ_Logic::Initialize();
    audioManager = Game::FindObject<QZ_AudioManager>();
    time = 0.0f;
    totalTime = 0.0f;
    changeScreenCount = 0;
}

QZ_Logic::LogicState AutoLoadLevel::UpdateState()
{
    if (!Game::WorldManagerOf(gameWorldManager)->autochangelevels)
        return LogicState::Idle;
    const float dt = OrvexEngine::Time::get_deltaTime();
    time += dt;
    totalTime += dt;
    if (gameWorldManager->IsChallengeModeActivated())
        gameWorldManager->ActivateChangeMode();
    if (!(time > kStepTime))
        return LogicState::Idle;
    // The count is tested before this step's teleport, so eleven earlier teleports are needed to
    // exceed 10. At over 0.3 seconds a step, the twelfth step falls past 3.6 seconds, when
    // kMaxTime has run out too.
    if (Game::WorldManagerOf(gameWorldManager)->IsLastScreen() || changeScreenCount > kMaxScreenChanges ||
        totalTime > kMaxTime)
    {
        if (loadAConcreteLevel)
            gameWorldManager->LoadLevel(level, true);
        else
            Game::FindObject<QZ_LogicChangeLevel>()->ForceChangeLevel();
    }
    // Overshoot is dropped, so a 0.5 second frame still counts as one step.
    time = 0.0f;
    if (Game::WorldManagerOf(gameWorldManager)->autoChangeScreens)
    {
        gameWorldManager->TeleportToNextScreen();
        changeScreenCount++;
    }
    if (Game::WorldManagerOf(gameWorldManager)->debuggingSounds)
        audioManager->PlayRandomSound(100);
    return LogicState::Idle;
}

ORVEX_SCRIPT_CLASS(AutoLoadLevel, GameRegistration::kModule, "", "AutoLoadLevel")
{
    using namespace GameRegistration;
    using T = AutoLoadLevel;
    c.Field("time", &T::time, kRuntime);
    c.Field("totalTime", &T::totalTime, kRuntime);
    c.Field("loadAConcreteLevel", &T::loadAConcreteLevel, kLevelData);
    c.Field("level", &T::level, kLevelData);
    c.Field("changeScreenCount", &T::changeScreenCount, kRuntime);
    c.Field("audioManager", &T::audioManager, kRuntime);
}
