#include "Game/Presentation/QZ_SpawnerMagentaManager.h"

#include "Game/Core/GameTrace.h"

void QZ_SpawnerMagentaManager::Initialize() {}

void QZ_SpawnerMagentaManager::Reset()
{
    GameTrace::Record("magenta.Reset");
}

void QZ_SpawnerMagentaManager::InitializeLevel()
{
    GameTrace::Record("magenta.InitializeLevel");
}
