/*
 * Looks a component up by class name and casts it to the HUD item holders keep.
 */
#include "Game/Base/QZ_LoadingScreen.h"

#include "Game/Base/GameLookup.h"

ScriptRuntime::Ref<QZ_HudItem> QZ_LoadingScreen::On(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go,
                                                    const char* className)
{
    return ScriptRuntime::As<QZ_HudItem>(Game::ComponentNamed(go, className));
}
