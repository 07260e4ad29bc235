/*
 * Holds a level screen whose rectangles, camera limits and camera centre are derived from its
 * transform, its relative size and the sizes kept by the screen manager and the configuration.
 * CalculateScreenLimits refreshes these derived values together, and the getters and
 * CalculateCamPos only read them, so a new position or resolution shows after it has run again.
 * Initialize has to come first, because it finds the managers used by these calculations.
 */
#pragma once

// One of the fixed screens a level is made of: its position and relative size
// give its rectangle and the limits of the camera on it.

#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_Manager.h"
#include "Game/Base/QZ_Quad.h"
#include "Game/Base/QZ_ScreenArea.h"
#include "ScriptAPI/ColorTypes.h"

class QZ_ScreenManager;
class QZ_GameWorldManager;

enum class ScreenResCorrectionMode : int32_t
{
    Above = 0,
    Center = 1,
    Below = 2,
};
enum class ScreenCenterDisplacement : int32_t
{
    None = 0,
    StartScreen = 1,
    EndScreen = 2,
};
ORVEX_SCRIPT_ENUM(ScreenResCorrectionMode, "Assembly-CSharp.dll", "", "ScreenResCorrectionMode")
ORVEX_SCRIPT_ENUM(ScreenCenterDisplacement, "Assembly-CSharp.dll", "", "ScreenCenterDisplacement")

class QZ_Screen : public QZ_ScreenArea
{
    ORVEX_SCRIPT_OBJECT(QZ_Screen, QZ_ScreenArea)
public:
    ScreenResCorrectionMode screenResCorrectionMode;
    ScreenCenterDisplacement screenCenterDisplacement;
    // Links run both ways: the manager adds each of two overlapping screens to the other's list.
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Screen>>> screenConnections;
    ScriptRuntime::Ref<QZ_ScreenManager> screenManager;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    float relativeWidth;  // in view widths
    float relativeHeight; // in view heights
    OrvexEngine::Color debugLinesColorIphone;
    OrvexEngine::Vector3 originalPosition;
    QZ_Quad quad;
    QZ_Quad quadWithAddedSides;
    float maxCameraY;
    float minCameraY;
    float maxCameraX;
    float minCameraX;
    // Computed before the rectangles and the camera centre, which build on it.
    OrvexEngine::Vector2 centerCorrection;
    int32_t id; // position in the level's screens, by rectangle centre x
    // A fixed point for the screen; CalculateCamPos gives the one that follows the player.
    OrvexEngine::Vector2 cameraCenter;

    ~QZ_Screen() override;
    void ScriptConstructor();
    void Initialize();
    void CalculateScreenLimits();
    // Ids and connections stay as they are; only the derived sizes and limits change.
    void UpdateResolution() { CalculateScreenLimits(); }
    float CalculateScreenCenterDisplacementX();
    OrvexEngine::Vector2 CalculateCenterCorrection(float absoluteWidth, float absoluteHeight);
    OrvexEngine::Vector2 CalculateCameraCenter(OrvexEngine::Vector2 correction);
    void AddConnection(ScriptRuntime::Ref<QZ_Screen> screen);
    OrvexEngine::Vector2 GetCameraCenter() const override { return cameraCenter; }
    const QZ_Quad& GetQuad() const override { return quad; }
    const QZ_Quad& GetQuadWithAddedSides() const override { return quadWithAddedSides; }
    int32_t GetId() const override { return id; }
    float GetRelativeWidth() const override { return relativeWidth; }
    ScriptRuntime::Ref<QZ_Screen> CalculateCurrentScreen(
        ScriptRuntime::Ref<OrvexEngine::Transform> gameObjectTransform);
    // Tests this rectangle alone, so where screens overlap it can be true for more than one,
    // whatever the manager's currentScreen is.
    bool IsCurrentScreen(OrvexEngine::Vector3 position) const { return quad.IsPointInsideQuad(position); }
    OrvexEngine::Vector3 CalculateCamPos() override;
    void Update() {}
};
