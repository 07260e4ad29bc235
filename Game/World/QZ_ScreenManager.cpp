/*
 * Keeps the list of a level's screens, tracks which one the player is on and moves the game camera
 * to match. InitializeLevelScreens fills the list: each screen computes its rectangle and
 * registers itself through AddScreen, then the list is sorted and numbered from left to right. A
 * SetScreen call or ResetCameraPosition must then choose a current screen before
 * UpdateCurrentScreen can follow the player from it. That method either keeps the camera on the
 * player within the same screen or starts a transition and tells the world manager. Update handles
 * resolution changes only.
 */
#include "Game/World/QZ_ScreenManager.h"

#include <algorithm>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/TextOrder.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_ScreenManager::~QZ_ScreenManager() = default;

void QZ_ScreenManager::ScriptConstructor()
{
    gameResolution = Vector2(4.0f, 3.0f);
    levelScreens = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Screen>>>();
    screenWidthFactorInPixels = 800.0f;
    screenHeightFactorInPixels = 600.0f;
    extraBlackBordersSpacePerc = 0.1f;
    connectionBorder = 20.0f;
    screenCentersSortedByX = ScriptRuntime::New<ScriptRuntime::List<Vector3>>();
    usingDistorsionBorders = true;
}

void QZ_ScreenManager::Initialize()
{
    QZ_Manager::Initialize();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    menuManager = Game::FindObject<QZ_MenuFlow>();
    gameCamera = Game::FindObject<QZ_GameCamera>();
    QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    // Screens read this height in CalculateScreenLimits, so it has to be set before
    // InitializeLevelScreens runs.
    screenHeightFactorInPixels = configuration.GetBasicGameSize().y;
    // Update compares these with the full screen size. If borders make the two differ, the first
    // running Update does one recalculation.
    lastFrameResolutionWidth = configuration.GetScreenWithoutBordersWidth();
    lastFrameResolutionHeight = configuration.GetScreenWithoutBordersHeight();
}

void QZ_ScreenManager::Update()
{
    // Returning before the sizes are stored means that a resize made during the wait is still
    // noticed by the first Update that runs.
    if (!canStartUpdating)
        return;
    const float width = float(OrvexEngine::Screen::get_width());
    const float height = float(OrvexEngine::Screen::get_height());
    if (lastFrameResolutionWidth != width || lastFrameResolutionHeight != height)
    {
        // The configuration goes first because the screens take their sizes from it. The sorted
        // centres and the camera position then depend on the new limits, so they follow the loop.
        QZ_ConfigurationManager::GetInstance().UpdateResolution();
        for (int32_t i = 0; i < levelScreens->Count(); i++)
            (*levelScreens)[i]->CalculateScreenLimits();
        screenCentersSortedByX = GetScreenCameraCenterSortedByX();
        UpdateCurrentScreen();
        gameCamera->UpdateCameraElementsResolution();
    }
    lastFrameResolutionWidth = width;
    lastFrameResolutionHeight = height;
}

void QZ_ScreenManager::UpdateResolution()
{
    screenHeightFactorInPixels = QZ_ConfigurationManager::GetInstance().GetBasicGameSize().y;
    // Drops a change not yet read, so that it isn't taken for one that came with the new
    // resolution.
    hasChangedScreen = false;
}

// Rebuilds the list from the screens found in the level. Emptying it first matters, because
// AddScreen only appends.
void QZ_ScreenManager::InitializeLevelScreens()
{
    levelScreens->Clear();
    // Initialize calls back into AddScreen, so levelScreens grows during this loop and is complete
    // only after it.
    for (const Ref<QZ_Screen>& screen : Game::FindObjects<QZ_Screen>())
        screen->Initialize();
    screenCentersSortedByX = GetScreenCameraCenterSortedByX();
    // Stable: screens with the same centre keep the order they were found in.
    std::vector<Ref<QZ_Screen>> sorted;
    for (int32_t i = 0; i < levelScreens->Count(); i++)
        sorted.push_back((*levelScreens)[i]);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Ref<QZ_Screen>& a, const Ref<QZ_Screen>& b)
                     { return a->quad.center.x < b->quad.center.x; });
    levelScreens->Clear();
    for (size_t i = 0; i < sorted.size(); i++)
    {
        // Replaces the provisional id from AddScreen, so that id equals the index in the list.
        // Screens found with centres at x 1600, 0 and 800 got 0, 1 and 2, and end up with 2, 0 and
        // 1.
        sorted[i]->id = int32_t(i);
        levelScreens->Add(sorted[i]);
    }
}

// Expects a screen whose quad is already computed. It is compared with the screens registered
// before it and appended last, so each pair is tested once and no screen is linked to itself.
void QZ_ScreenManager::AddScreen(Ref<QZ_Screen> screen)
{
    for (int32_t i = 0; i < levelScreens->Count(); i++)
    {
        const Ref<QZ_Screen>& other = (*levelScreens)[i];
        if (other->quad.Overlaps(screen->quad, connectionBorder, 0.0f))
        {
            other->AddConnection(screen);
            screen->AddConnection(other);
        }
    }
    screen->id = levelScreens->Count();
    levelScreens->Add(screen);
}

Ref<QZ_Screen> QZ_ScreenManager::GetScreen(int32_t id)
{
    for (int32_t i = 0; i < levelScreens->Count(); i++)
        if ((*levelScreens)[i]->id == id)
            return (*levelScreens)[i];
    return nullptr;
}

// In CameraVoid mode UpdateCurrentScreen doesn't track the player, so the screen is looked up from
// the position instead, taking the nearest if none contains it. The result is -1 when there is no
// screen to report.
int32_t QZ_ScreenManager::GetCurrentScreenNumber()
{
    if (gameCamera->cameraMode == QZ_GameCamera::CameraMode::CameraVoid)
    {
        Ref<QZ_Screen> screen = CalculateScreenByPosition(gameWorldManager->GetBornPosition(), true);
        return screen ? screen->id : -1;
    }
    return currentScreen ? currentScreen->id : -1;
}

// The first screen in the list that contains the position wins, which after sorting is the one
// with the leftmost centre. Without a match the result is null, or the nearest by centre if asked
// for; then it is null only for an empty list. For centres (0, 0) and (800, 0), the point (400,
// 900) is equally far from both and gets the second.
Ref<QZ_Screen> QZ_ScreenManager::CalculateScreenByPosition(Vector3 position, bool calculateNearestIfNotFound)
{
    for (int32_t i = 0; i < levelScreens->Count(); i++)
        if ((*levelScreens)[i]->quad.IsPointInsideQuad(position))
            return (*levelScreens)[i];
    if (!calculateNearestIfNotFound)
        return nullptr;
    Ref<QZ_Screen> nearest;
    float best = 0.0f;
    for (int32_t i = 0; i < levelScreens->Count(); i++)
    {
        const Ref<QZ_Screen>& screen = (*levelScreens)[i];
        const float distance = Vector3::Distance(screen->quad.center, position);
        // Among equal distances the later screen wins.
        if (!nearest || distance <= best)
        {
            nearest = screen;
            best = distance;
        }
    }
    return nearest;
}

bool QZ_ScreenManager::SameScreen(Vector3 position1, Vector3 position2, bool calculateNearestIfNotFound)
{
    Ref<QZ_Screen> first = CalculateScreenByPosition(position1, calculateNearestIfNotFound);
    Ref<QZ_Screen> second = CalculateScreenByPosition(position2, calculateNearestIfNotFound);
    // A position without a screen counts as being on the same one. If the nearest is asked for,
    // this happens only when the level has no screens.
    if (!first || !second)
        return true;
    return first == second;
}

// Sorts by camera centre, which includes the sideways displacement, so the order can differ from
// that of the ids, which go by rectangle centre. Each call builds a new list; one obtained earlier
// is not updated.
Ref<ScriptRuntime::List<Vector3>> QZ_ScreenManager::GetScreenCameraCenterSortedByX()
{
    std::vector<Vector3> centres;
    for (int32_t i = 0; i < levelScreens->Count(); i++)
    {
        const Vector2 centre = (*levelScreens)[i]->GetCameraCenter();
        centres.emplace_back(centre.x, centre.y, 0.0f);
    }
    std::stable_sort(centres.begin(), centres.end(), [](const Vector3& a, const Vector3& b) { return a.x < b.x; });
    Ref<ScriptRuntime::List<Vector3>> list = ScriptRuntime::New<ScriptRuntime::List<Vector3>>();
    for (const Vector3& centre : centres)
        list->Add(centre);
    return list;
}

// Needs a current screen once the game is playing in CameraNormal mode. hasChangedScreen is
// cleared before the early returns, so it stays true only until the next call.
void QZ_ScreenManager::UpdateCurrentScreen()
{
    hasChangedScreen = false;
    const GameState state = menuManager->GetGameState();
    if ((state != GameState::Playing && state != GameState::PauseQualityOptions) ||
        gameCamera->cameraMode != QZ_GameCamera::CameraMode::CameraNormal)
        return;
    Ref<QZ_Screen> screen =
        currentScreen->CalculateCurrentScreen(gameWorldManager->GetBorn()->GetBornPhysics()->get_transform());
    if (screen == currentScreen)
    {
        // A running transition is left to finish; forcing the position here would cut it short.
        if (!gameCamera->isTransitioning)
            gameCamera->ForceCameraPos(currentScreen->CalculateCamPos());
        return;
    }
    SetScreenWithTransition(screen);
    hasChangedScreen = true;
    // Comes after the switch, so currentScreen and lastScreen already hold the new state when the
    // world manager is told.
    gameWorldManager->OnScreenChange(screen);
}

void QZ_ScreenManager::SetScreenWithTransition(Ref<QZ_Screen> screen)
{
    // Saved before currentScreen is overwritten, or the screen being left would be lost.
    lastScreen = currentScreen;
    currentScreen = screen;
    gameCamera->SetCameraTransition(screen->CalculateCamPos());
}

void QZ_ScreenManager::SetScreenWithoutTransition(Ref<QZ_Screen> screen)
{
    lastScreen = currentScreen;
    currentScreen = screen;
    gameCamera->ForceCameraPos(screen->CalculateCamPos());
}

// Returns the first screen in list order whose name matches exactly, so of two with the same name
// the left one is found.
Ref<QZ_Screen> QZ_ScreenManager::FindScreenByName(const Ref<ScriptRuntime::String>& name)
{
    for (int32_t i = 0; i < levelScreens->Count(); i++)
        if (Game::EqualOrdinal((*levelScreens)[i]->get_name(), name))
            return (*levelScreens)[i];
    return nullptr;
}

// An unknown name changes nothing: the current screen and the camera stay as they were.
void QZ_ScreenManager::SetScreenWithTransition(Ref<ScriptRuntime::String> name)
{
    if (Ref<QZ_Screen> screen = FindScreenByName(name))
        SetScreenWithTransition(screen);
}

void QZ_ScreenManager::SetScreenWithoutTransition(Ref<ScriptRuntime::String> name)
{
    if (Ref<QZ_Screen> screen = FindScreenByName(name))
        SetScreenWithoutTransition(screen);
}

// Picks the screen of the respawn position, or the nearest one, so the level needs at least one
// screen. The camera itself is placed by CalculateCamPos, which uses GetBornPosition and not the
// checkpoint.
void QZ_ScreenManager::ResetCameraPosition()
{
    Ref<QZ_Screen> screen = CalculateScreenByPosition(gameWorldManager->GetCurrentCheckPointRespawnPosition(), true);
    currentScreen = screen;
    // Setting both to the same screen leaves no trace of the one the player was on before the
    // respawn.
    lastScreen = screen;
    if (gameCamera->cameraMode == QZ_GameCamera::CameraMode::CameraNormal)
        gameCamera->ForceCameraPos(screen->CalculateCamPos());
}

// The mode is changed first because ResetCameraPosition reads it to decide whether to place the
// camera.
void QZ_ScreenManager::ReturnToLastCheckPoint(QZ_GameCamera::CameraMode cameraMode)
{
    gameCamera->ChangeCameraMode(cameraMode, true);
    ResetCameraPosition();
}

// percMargin is a share of the screen's size, half of it used at each edge: 0.1 on a screen 800
// wide with its left edge at 0 makes Left true below x 40 and Right true above 760. A position
// beyond the tested edge counts as at the border too. Needs a current screen.
bool QZ_ScreenManager::IsAtScreenBorder(Vector3 position, Direction direction, float percMargin)
{
    const QZ_Quad& q = currentScreen->quad;
    const float rx = (position.x - q.leftBound) / q.width;
    const float ry = (position.y - q.bottomBound) / q.height;
    switch (direction)
    {
    case Direction::Floor:
        return ry < percMargin / 2.0f;
    case Direction::Roof:
        return ry > 1.0f - percMargin / 2.0f;
    case Direction::Left:
        return rx < percMargin / 2.0f;
    case Direction::Right:
        return rx > 1.0f - percMargin / 2.0f;
    }
    return false;
}

ScreenCenterDisplacement QZ_ScreenManager::GetCurrentScreenCenterDisplacement() const
{
    return currentScreen->screenCenterDisplacement;
}

// Needs lastScreen, which ResetCameraPosition fills directly, while a SetScreen call copies
// whatever screen was current before.
ScreenCenterDisplacement QZ_ScreenManager::GetLastScreenCenterDisplacement() const
{
    return lastScreen->screenCenterDisplacement;
}

ORVEX_SCRIPT_CLASS(QZ_ScreenManager, GameRegistration::kModule, "", "QZ_ScreenManager")
{
    using namespace GameRegistration;
    using T = QZ_ScreenManager;
    c.Constructor(&T::ScriptConstructor);
    c.Field("gameResolution", &T::gameResolution, kLevelData);
    c.Field("extraBorderSize", &T::extraBorderSize, kLevelData);
    c.Field("levelScreens", &T::levelScreens, kRuntime);
    c.Field("screenWidthFactorInPixels", &T::screenWidthFactorInPixels, kLevelData);
    c.Field("screenHeightFactorInPixels", &T::screenHeightFactorInPixels, kRuntime);
    c.Field("extraBlackBordersSpacePerc", &T::extraBlackBordersSpacePerc, kLevelData);
    c.Field("currentScreen", &T::currentScreen, kRuntime);
    c.Field("lastScreen", &T::lastScreen, kRuntime);
    c.Field("gameCamera", &T::gameCamera, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("connectionBorder", &T::connectionBorder, kLevelData);
    c.Field("screenCentersSortedByX", &T::screenCentersSortedByX, kLevelData);
    c.Field("hasChangedScreen", &T::hasChangedScreen, kRuntime);
    c.Field("lastFrameResolutionWidth", &T::lastFrameResolutionWidth, kRuntime);
    c.Field("lastFrameResolutionHeight", &T::lastFrameResolutionHeight, kRuntime);
    c.Field("usingBlackBorders", &T::usingBlackBorders, kLevelData);
    c.Field("usingDistorsionBorders", &T::usingDistorsionBorders, kLevelData);
    c.Field("usingBlackBordersDefault", &T::usingBlackBordersDefault, kLevelData);
    c.Method<&T::Update>("Update");
    c.Method<&T::Reset>("Reset");
    c.Method<&T::UpdateCurrentScreen>("UpdateCurrentScreen");
    c.Method<&T::GetCurrentScreenNumber>("GetCurrentScreenNumber");
}
