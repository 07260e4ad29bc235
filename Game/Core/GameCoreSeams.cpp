// The game core's own neighbour that later work fills in: the minigame
// controller, in the least form the world manager needs of it.

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/Core/QZ_MiniGameController.h"
#include "ScriptAPI/Transform.h"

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
