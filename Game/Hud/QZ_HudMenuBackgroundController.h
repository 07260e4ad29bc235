#pragma once

// One world screen of the level selection: horizontal drags move the game
// camera around the screen's centre, the screen's backgrounds fade while the
// camera is away and the neighbour's rear backgrounds show beside them; a
// long or fast enough swipe glides the camera half a transition out, jumps it
// to the mirror position and switches to the neighbouring world's state,
// whose controller glides it back to the centre. Also the row of world marks
// for the worlds the profile has reached, the arrows that start the same
// moves without a drag, and the screen-sized paintings layer.

#include "Game/Base/GameState.h"
#include "Game/Hud/QZ_HudMenuButtons.h"
#include "Game/Widgets/QZ_HudElementTextured.h"
#include "Game/World/QZ_GameCamera.h"
#include "Game/World/QZ_Screen.h"

class QZ_MenuBackground;
class QZ_HudWorldSelector;
class QZ_ProfileManager;
class QZ_ScreenManager;

enum class BackgroundMoveDirection : int32_t
{
    ToLeftLevel = 0,
    ToRightLevel = 1,
    ToCenter = 2,
};
ORVEX_SCRIPT_ENUM(BackgroundMoveDirection, "Assembly-CSharp.dll", "", "BackgroundMoveDirection")

class QZ_HudMenuBackgroundController : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMenuBackgroundController, QZ_HudElement)
public:
    ScriptRuntime::Ref<QZ_ScreenManager> screenManager;
    ScriptRuntime::Ref<QZ_MenuBackground> menuBackgroundToControl;
    ScriptRuntime::Ref<QZ_GameCamera> gameCamera;
    ScriptRuntime::Ref<QZ_ProfileManager> profileManager;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    bool addSelectorsWhenAdded; // stored only
    int32_t world;
    HudAlignment selectorsAlignment; // stored only
    float selectorsY;
    float selectorsXCenter;
    float selectorSeparation;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_HudWorldSelector>> selectors;
    float relativeCenter;
    float centerToCalculateDisplacement;
    float minRelativeDisplacementToReachMaxMovement;
    float maxCameraMovementWhileActive;
    float minCameraMovementToChangeWorld;
    float maxCameraMovementWhileTransition;
    float cameraDistanceToUnlockElements;
    float maxCameraMovementToNotFadeOut;
    float displacementSpeedToActivate; // element widths per second
    float initDisplacementTime;
    float lastDifferenceFromCenter;
    float initialCameraPosition;
    ScriptRuntime::Ref<QZ_HudMenuBackgroundController> hudMenuBackgroundControllerToShowLeft;
    ScriptRuntime::Ref<QZ_HudMenuBackgroundController> hudMenuBackgroundControllerToShowRight;
    BackgroundMoveDirection backgroundMoveDirection;
    GameState gameStateToMoveLeft;
    GameState gameStateToMoveRight;
    ScriptRuntime::Ref<QZ_Screen> screenForCenter;
    bool forceCenterPositionAtStart;
    int32_t levelToMoveLeft;  // reached level needed; below 1 never
    int32_t levelToMoveRight; // reached level needed; below 1 never
    float lastDisplacementSpeed;
    float iPhoneFactor;
    float iPadFactor;
    float moveToCenterCameraTime; // stored only
    float maxDisplacementDistanceToReset;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_HudElement>> elementsToNotTouchWhileMoving;
    bool hasArrivedToCenterOnce;
    float returnToExploreModeSpeed; // stored only
    float defaultTransitionTime;
    float maxTransitionTimeToReturnToCenter;
    bool centerCameraAtReset;

    ~QZ_HudMenuBackgroundController() override;
    void ScriptConstructor();
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void Reset() override;
    void Update() override;
    void Show() override;
    void Hide() override;
    void ApplyHudElementEffects() override;
    virtual void UpdateBackgroundStuff();

    float GetDeviceFactor();
    void SetElementsTouchable(bool touchable);
    void MoveToCenter(bool force, TransitionInfo transitionInfo, float transitionTime);
    void MoveToLeft(bool force, float transitionTime);
    void MoveToRight(bool force, float transitionTime);
    void SetAlphaToOne();
    void SetLastBackgroundsZ(float z);
    void SetInvisible();
    void MakeLastBackgroundsVisible();
    void SetAlphas();
    float GetCurrentDisplacementSpeed();
    float CalculateTransitionTimeToReturnToCenter();
    float CalculateLeftAndRightTransitionTime() const { return defaultTransitionTime; }
    BackgroundMoveDirection GetBackgroundMoveDirection() const { return backgroundMoveDirection; }

protected:
    float CameraX();
    int32_t ReachedLevel();
    void MoveCameraTo(float x, bool force, TransitionInfo info, float transitionTime);
    void ShowTree(QZ_MenuBackground& tree);
};

// Moves the camera to a neighbouring world, or back to the centre, on a tap
// or when the keyboard focus arrives on it in its own direction.
class QZ_HudChangeSelectLevelWorld : public QZ_HudMenuButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudChangeSelectLevelWorld, QZ_HudMenuButton)
public:
    ScriptRuntime::Ref<QZ_HudMenuBackgroundController> menuBackgroundController;
    BackgroundMoveDirection moveDirection;
    bool force;
    int32_t levelNumber; // stored only
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;

    ~QZ_HudChangeSelectLevelWorld() override;
    void Initialize() override;
    void OnTryToMoveFocus() override;
    void SetSelected(bool selected) override;
    void ApplyHudElementEffects() override;

private:
    void ClickWhenFocusArrivedInOwnDirection();
};

// A screen-sized layer over the menus with a fixed tint alpha.
class QZ_HudPaintings : public QZ_HudElementTextured
{
    ORVEX_SCRIPT_OBJECT(QZ_HudPaintings, QZ_HudElementTextured)
public:
    ScriptRuntime::Ref<QZ_ScreenManager> screenManager;
    float alphaValue;

    ~QZ_HudPaintings() override;
    void ScriptConstructor();
    void Initialize() override;
    void SetScale() override;
};
