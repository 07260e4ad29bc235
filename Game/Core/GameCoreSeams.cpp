// The game core's own neighbours that later Parts fill in: checkpoints, the
// auto-paint manager, the achievement checker and the minigame controller, in
// the least form the world manager needs of them.

#include "Game/Core/AchievementChecker.h"
#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/Core/QZ_LogicAutoPaintManager.h"
#include "Game/Core/QZ_LogicCheckPoint.h"
#include "Game/Core/QZ_MiniGameController.h"
#include "ScriptAPI/Transform.h"

OrvexEngine::Vector3 QZ_LogicCheckPoint::GetRespawnPosition()
{
    return get_transform()->get_position();
}

void QZ_LogicCheckPoint::RespawnBorn()
{
    GameTrace::Record("checkpoint.RespawnBorn ", Game::Utf8(get_name()));
}

bool QZ_LogicCheckPoint::CanPaintQuadWhenRemovingAllPaintings(const QZ_Quad&)
{
    return true;
}

void QZ_LogicAutoPaintManager::Initialize(const ScriptRuntime::Ref<QZ_BrushManager>&,
                                          const ScriptRuntime::Ref<QZ_GameCamera>&,
                                          const ScriptRuntime::Ref<QZ_GameWorldManager>&,
                                          const ScriptRuntime::Ref<QZ_ScreenManager>&)
{
}

void QZ_LogicAutoPaintManager::InitializeLevel()
{
    GameTrace::Record("autoPaint.InitializeLevel");
}

void QZ_LogicAutoPaintManager::Reset()
{
    GameTrace::Record("autoPaint.Reset");
}

void QZ_LogicAutoPaintManager::ResetNumRepaintsThisFrame()
{
    numRepaintsThisFrame = 0;
}

bool QZ_LogicAutoPaintManager::CheckAutoPaints(TerrainColor paintingColor, const QZ_Quad&,
                                               TerrainColor& spritePaintingColor)
{
    spritePaintingColor = paintingColor;
    return true;
}

void QZ_LogicAutoPaintManager::StartCheckPointEffect()
{
    GameTrace::Record("autoPaint.StartCheckPointEffect");
}

void QZ_LogicAutoPaintManager::UpdateCheckPointEffect() {}

void QZ_LogicAutoPaintManager::EndCheckPointEffect()
{
    GameTrace::Record("autoPaint.EndCheckPointEffect");
}

void QZ_LogicAutoPaintManager::RepaintMarkedAutoPaints(const ScriptRuntime::Ref<QZ_Terrain>&, QZ_Quad&) {}

void QZ_LogicAutoPaintManager::RepaintAutoPaintsOfTerrain(const ScriptRuntime::Ref<QZ_Terrain>&, QZ_Quad&) {}

bool QZ_LogicAutoPaintManager::HasPermanentAutoPaints(const ScriptRuntime::Ref<QZ_Terrain>&)
{
    return false;
}

void QZ_LogicAutoPaintManager::SetAllAutoPaintsFlashing(bool flashing)
{
    allFlashing = flashing;
}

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

ORVEX_SCRIPT_CLASS(QZ_LogicCheckPoint, GameRegistration::kModule, "", "QZ_LogicCheckPoint")
{
    using namespace GameRegistration;
    c.Field("startingCheckPoint", &QZ_LogicCheckPoint::startingCheckPoint, kLevelData);
    c.Field("bornTypeWhenSaved", &QZ_LogicCheckPoint::bornTypeWhenSaved, kRuntime);
    c.Field("cameraModeWhenSaved", &QZ_LogicCheckPoint::cameraModeWhenSaved, kRuntime);
    c.Method<&QZ_LogicCheckPoint::GetRespawnPosition>("GetRespawnPosition");
    c.Method<&QZ_LogicCheckPoint::RespawnBorn>("RespawnBorn");
}

ORVEX_SCRIPT_CLASS(QZ_MiniGameController, GameRegistration::kModule, "", "QZ_MiniGameController")
{
    using namespace GameRegistration;
    c.Field("miniGameName", &QZ_MiniGameController::miniGameName, kLevelData);
    c.Method<&QZ_MiniGameController::ProcessKeyboardInput>("ProcessKeyboardInput", kVirtual);
    c.Method<&QZ_MiniGameController::GetMiniGameName>("GetMiniGameName");
}
