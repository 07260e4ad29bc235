#pragma once

// The level's paint-absorbing backgrounds, as the painting code asks them:
// whether a paint quad is absorbed (and so refused for the terrain), and the
// clearing of a screen's absorbed colours when the camera arrives on it.

#include <vector>

#include "Host/ScriptRuntime/ScriptRuntime.h"

#include "Game/Base/QZ_Quad.h"
#include "Game/Base/TerrainColor.h"

class QZ_BrushManager;
class QZ_GameWorld;
class QZ_PhysicsManager;
class QZ_CameraControl;
class QZ_ScreenMap;
class QZ_ScreenArea;
class QZ_LogicBackgorund;

class QZ_LogicBackgorundManager
{
public:
    QZ_LogicBackgorundManager();
    ~QZ_LogicBackgorundManager();
    void Initialize(const ScriptRuntime::Ref<QZ_BrushManager>& brushManager,
                    const ScriptRuntime::Ref<QZ_GameWorld>& gameWorldManager,
                    const ScriptRuntime::Ref<QZ_PhysicsManager>& physicsManager,
                    const ScriptRuntime::Ref<QZ_CameraControl>& gameCamera,
                    const ScriptRuntime::Ref<QZ_ScreenMap>& screenManager);
    void InitializeLevel();
    void Reset();
    bool CheckBackgorunds(TerrainColor paintingColor, const QZ_Quad& paintQuad);
    void RemovePossiblePaintings(const ScriptRuntime::Ref<QZ_ScreenArea>& newScreen);
    void UpdateBackgorunds();
    bool HasActivatedBackGorundsLastFrame() const { return hasActivatedBackGorundLastFrame; }

    std::vector<ScriptRuntime::Ref<QZ_LogicBackgorund>> levelBackgorunds;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<QZ_PhysicsManager> physicsManager;
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;
    ScriptRuntime::Ref<QZ_ScreenMap> screenManager;
    bool hasActivatedBackGorund = false;
    bool hasActivatedBackGorundLastFrame = false;

private:
    bool Absorbs(const QZ_LogicBackgorund& bg, const QZ_ScreenArea* current, const QZ_Quad& paintQuad) const;
};
