#pragma once

// The Void of void levels: a wide sprite that slides in from the left and
// then drives the game camera along the level's screen centres, so the
// player has to keep ahead of it. It eats the whole view when the player
// dies, a level change starts or the last centre is passed. A kill trigger
// goes along with it, and a wall body keeps everything inside the view's
// right edge.

#include "Game/Base/QZ_Logic.h"

class QZ_CameraControl;
class QZ_GraphicsSpriteWithMultipleAtlas;
class QZ_LogicChangeLevel;
class QZ_Physics;
class QZ_PhysicsSolidMovable;
class QZ_PhysicsTrigger;
class QZ_ScreenMap;

class QZ_LogicVoidSprite : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicVoidSprite, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    ScriptRuntime::Ref<QZ_PhysicsTrigger> physicsTrigger;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_LogicChangeLevel>> changeLevels;
    OrvexEngine::Vector3 voidMoveDirection;
    int32_t currentVoidMoveScreenCenter;
    float voidCameraSpeed; // level data
    float currentVoidCameraSpeed;
    OrvexEngine::Vector3 targetCamPos;
    float spriteSizeX;
    float currentPositionOffset;
    bool initVoid;
    float initialPositionOffset;
    float startVoidSpeed;             // level data
    float voidStartToChaseSpeed;      // level data
    float voidChangeToEatScreenSpeed; // level data
    float voidEatScreenSpeed;         // level data
    bool hasDoneVoidStart;
    float voidPhysicsXOffset; // level data
    float zPosition;          // level data
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;
    ScriptRuntime::Ref<QZ_ScreenMap> screenManager;
    ScriptRuntime::Ref<OrvexEngine::Transform> magentaBackground1;
    ScriptRuntime::Ref<OrvexEngine::Transform> magentaBackground2;
    bool isDestroyable; // level data
    OrvexEngine::Vector3 initialPosition;
    float maxUpdateTime; // level data
    bool bornSpeedModeActivated;
    bool forceEatScreen;
    bool endLevel;
    // The camera had no screen centre at or right of it: said once.
    bool hasLoggedNoCentre;
    // A prefab without its sprite or kill trigger: logged once, the Void holds still.
    bool isBroken;

    ~QZ_LogicVoidSprite() override;
    void ScriptConstructor();

    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    // The minigame's void decides on its own.
    virtual bool ChangeToVoidEatScreenState();

    // The point the camera shows this frame.
    OrvexEngine::Vector3 GetNextCameraPosition();
    void UpdateResolution();
    void ResetToPositionX(float x);
    void ResetToInitialState();
    void SetVoidScreenCenter() { currentVoidMoveScreenCenter = CalculateCurrentVoidScreenCenter(); }
    void SetChaseSpeedEqualToBornMaxWalkSpeed(bool activated) { bornSpeedModeActivated = activated; }
    void InitVoid() { initVoid = true; }
    void SetSpeed(float newSpeed) { voidCameraSpeed = newSpeed; }
    void ForceEatScreen() { forceEatScreen = true; }
    bool HasArrivedToEndScreen() const { return endLevel; }
    void UpdatePosition();
    void UpdateKillTriggerPosition();
    void SetSpriteSize();
    void SetVoidMoveDirection(OrvexEngine::Vector3 p);
    int32_t CalculateCurrentVoidScreenCenter();
    bool IsLoadingLevel();

private:
    bool InVoidMode();
    OrvexEngine::Vector3 CameraPosition();
    int32_t CentreCount();
    // Aims at the centre of the index; without one the Void holds (logged once).
    void AimAtCentre(int32_t index);
    // The camera onto the centre height of its screen; onto the centre's x too when aiming at the first.
    void AlignCameraToScreen(bool firstCentre);
    LogicState EatScreenTest(LogicState current);
};

// Kills every body inside it, and the player once it is left of its left edge.
class QZ_LogicVoidKillTrigger : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicVoidKillTrigger, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_PhysicsTrigger> physicsTrigger;

    ~QZ_LogicVoidKillTrigger() override;
    void Initialize() override;
    void UpdateLogic() override;
    void PhysicsTriggerStay(ScriptRuntime::Ref<QZ_Physics> col);
};

// A solid body on the view's right edge.
class QZ_LogicVoidWall : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicVoidWall, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_PhysicsSolidMovable> physics;
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;
    ScriptRuntime::Ref<QZ_LogicVoidSprite> voidSprite;
    bool isDestroyable; // level data
    OrvexEngine::Vector3 initialPosition;

    ~QZ_LogicVoidWall() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void UpdatePosition();
    void ResetToInitialState();
};
