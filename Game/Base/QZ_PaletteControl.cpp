/*
 * Finds the palette by class name and hands it out as a HUD item, which Of then turns into the
 * control interface.
 */
#include "Game/Base/QZ_PaletteControl.h"

#include "Game/Base/GameLookup.h"

QZ_PaletteControl& QZ_PaletteControl::Of(const ScriptRuntime::Ref<QZ_HudItem>& palette)
{
    // The reference's own null test first, so a missing palette raises as before.
    static_cast<void>(*palette);
    return Game::InterfaceOf<QZ_PaletteControl>(palette, "the HUD item found as the palette is no palette");
}

ScriptRuntime::Ref<QZ_HudItem> QZ_PaletteControl::Find()
{
    // Found by name as a plain object, then narrowed to the HUD item callers keep.
    return ScriptRuntime::As<QZ_HudItem>(
        ScriptRuntime::Ref<ScriptRuntime::Object>(Game::FindObjectNamed(kClassName).Get()));
}

ScriptRuntime::Ref<QZ_HudItem> QZ_PaletteControl::On(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go)
{
    return ScriptRuntime::As<QZ_HudItem>(
        ScriptRuntime::Ref<ScriptRuntime::Object>(Game::ComponentNamed(go, kClassName).Get()));
}
