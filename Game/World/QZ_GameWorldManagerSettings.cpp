// The player-facing quality switches of the world manager, mapped onto the
// engine's quality levels and the configuration manager's full screen.

#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Screen.h"

// Folds the two switches into one engine level: both on gives 0, HD textures alone 1, VSync alone
// 2, neither 3. The test for both must come first, or the HD branch would catch that case.
void QZ_GameWorldManager::UpdateQualityMode()
{
    int32_t level = 3;
    if (mHDTexturesActivated && mVSyncActivated)
        level = 0;
    else if (mHDTexturesActivated)
        level = 1;
    else if (mVSyncActivated)
        level = 2;
    OrvexEngine::QualitySettings::SetQualityLevel(level, true);
}

// Asks the engine and not the two flags, so a level set elsewhere shows up here.
int32_t QZ_GameWorldManager::GetCurrentQuality()
{
    return OrvexEngine::QualitySettings::GetQualityLevel();
}

// Like the three switches below, it returns early when nothing changes, which spares the engine a
// needless quality change.
void QZ_GameWorldManager::ActivateVSync()
{
    if (mVSyncActivated)
        return;
    mVSyncActivated = true;
    UpdateQualityMode();
}

void QZ_GameWorldManager::DeactivateVSync()
{
    if (!mVSyncActivated)
        return;
    mVSyncActivated = false;
    UpdateQualityMode();
}

void QZ_GameWorldManager::ActivateHDTextures()
{
    if (mHDTexturesActivated)
        return;
    mHDTexturesActivated = true;
    UpdateQualityMode();
}

void QZ_GameWorldManager::DeactivateHDTextures()
{
    if (!mHDTexturesActivated)
        return;
    mHDTexturesActivated = false;
    UpdateQualityMode();
}

// The guard compares with this object's own flag, so a full screen change made by another route is
// not noticed here.
void QZ_GameWorldManager::ActivateFullscreen()
{
    if (mFullscreen)
        return;
    mFullscreen = true;
    QZ_ConfigurationManager::GetInstance().SetFullScreen(true);
}

void QZ_GameWorldManager::DeactivateFullscreen()
{
    if (!mFullscreen)
        return;
    mFullscreen = false;
    QZ_ConfigurationManager::GetInstance().SetFullScreen(false);
}

// Passes straight through and keeps no copy of the state; brushManager must be set.
void QZ_GameWorldManager::SetMouseVisible(bool visible)
{
    brushManager->ChangeMouseVisible(visible);
}

void QZ_GameWorldManager::UpdateRTTSize()
{
    // Nothing to resize; it still needs the camera, as before.
    if (!gameCamera)
        ScriptRuntime::RaiseNullReferenceException();
}
