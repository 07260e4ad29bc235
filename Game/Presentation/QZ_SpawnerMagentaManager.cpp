/*
 * Collects the level's QZ_SpawnerMagentaEffect objects into one list; InitializeLevel replaces the
 * whole list, while Reset only writes a trace record and leaves the list as it was.
 */
#include "Game/Presentation/QZ_SpawnerMagentaManager.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTrace.h"
#include "Game/Presentation/AmbientScenery.h"

QZ_SpawnerMagentaManager::QZ_SpawnerMagentaManager() = default;
QZ_SpawnerMagentaManager::~QZ_SpawnerMagentaManager() = default;

void QZ_SpawnerMagentaManager::Initialize() {}

void QZ_SpawnerMagentaManager::Reset()
{
    GameTrace::Record("magenta.Reset");
}

void QZ_SpawnerMagentaManager::InitializeLevel()
{
    GameTrace::Record("magenta.InitializeLevel");
    levelMagentaSpawner = Game::FindObjects<QZ_SpawnerMagentaEffect>();
}
