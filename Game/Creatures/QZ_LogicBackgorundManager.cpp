#include "Game/Creatures/QZ_LogicBackgorundManager.h"

#include "Game/Core/GameTrace.h"
#include "Game/Core/QZ_Screen.h"

void QZ_LogicBackgorundManager::Initialize(const ScriptRuntime::Ref<QZ_BrushManager>&,
                                           const ScriptRuntime::Ref<QZ_GameWorldManager>&,
                                           const ScriptRuntime::Ref<QZ_PhysicsManager>&,
                                           const ScriptRuntime::Ref<QZ_GameCamera>&,
                                           const ScriptRuntime::Ref<QZ_ScreenManager>&)
{
}

void QZ_LogicBackgorundManager::InitializeLevel()
{
    GameTrace::Record("backgrounds.InitializeLevel");
}

void QZ_LogicBackgorundManager::Reset()
{
    hasActivatedBackGorundLastFrame = false;
    GameTrace::Record("backgrounds.Reset");
}

bool QZ_LogicBackgorundManager::CheckBackgorunds(TerrainColor, const QZ_Quad&)
{
    return false;
}

void QZ_LogicBackgorundManager::RemovePossiblePaintings(const ScriptRuntime::Ref<QZ_Screen>& newScreen)
{
    GameTrace::Record("backgrounds.RemovePossiblePaintings ", newScreen ? newScreen->id : -1);
}

void QZ_LogicBackgorundManager::UpdateBackgorunds()
{
    hasActivatedBackGorundLastFrame = false;
}
