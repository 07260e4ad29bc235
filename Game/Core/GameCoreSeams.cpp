// The game core's own neighbours that later Parts fill in: the achievement
// checker and the minigame controller, in the least form the world manager
// needs of them.

#include "Game/Core/AchievementChecker.h"
#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/Core/QZ_MiniGameController.h"
#include "ScriptAPI/Transform.h"

void AchievementChecker::Initialize(const ScriptRuntime::Ref<QZ_GameWorldManager>&) {}

void AchievementChecker::InitializeLevel()
{
    GameTrace::Record("achievements.InitializeLevel");
}

void AchievementChecker::Reset()
{
    GameTrace::Record("achievements.Reset");
}

void AchievementChecker::Update()
{
    GameTrace::Record("achievements.Update");
}

bool QZ_MiniGameController::IsMinigameController()
{
    return true;
}

ORVEX_SCRIPT_CLASS(QZ_MiniGameController, GameRegistration::kModule, "", "QZ_MiniGameController")
{
    using namespace GameRegistration;
    c.Field("miniGameName", &QZ_MiniGameController::miniGameName, kLevelData);
    c.Method<&QZ_MiniGameController::ProcessKeyboardInput>("ProcessKeyboardInput", kVirtual);
    c.Method<&QZ_MiniGameController::GetMiniGameName>("GetMiniGameName");
}
