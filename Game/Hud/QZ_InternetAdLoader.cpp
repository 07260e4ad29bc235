/*
 * Records a trace entry on Initialize and counts Update calls in m_Updates, which GetUpdateCount
 * returns.
 */
#include "Game/Hud/QZ_InternetAdLoader.h"

#include "Game/Core/GameTrace.h"

void QZ_InternetAdLoader::Initialize(const ScriptRuntime::Ref<QZ_GameWorldManager>&,
                                     const ScriptRuntime::Ref<QZ_ProfileManager>&)
{
    GameTrace::Record("adLoader.Initialize");
}

void QZ_InternetAdLoader::Update()
{
    m_Updates++;
}
