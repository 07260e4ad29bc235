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
class QZ_GameCamera;
class QZ_ScreenManager;
class QZ_Screen;
class QZ_LogicBackgorund;

class QZ_LogicBackgorundManager
{
public:
    QZ_LogicBackgorundManager();
    ~QZ_LogicBackgorundManager();
    void Initialize(const ScriptRuntime::Ref<QZ_BrushManager>& brushManager,
                    const ScriptRuntime::Ref<QZ_GameWorld>& gameWorldManager,
                    const ScriptRuntime::Ref<QZ_PhysicsManager>& physicsManager,
                    const ScriptRuntime::Ref<QZ_GameCamera>& gameCamera,
                    const ScriptRuntime::Ref<QZ_ScreenManager>& screenManager);
    void InitializeLevel();
    void Reset();
    bool CheckBackgorunds(TerrainColor paintingColor, const QZ_Quad& paintQuad);
    void RemovePossiblePaintings(const ScriptRuntime::Ref<QZ_Screen>& newScreen);
    void UpdateBackgorunds();
    bool HasActivatedBackGorundsLastFrame() const { return hasActivatedBackGorundLastFrame; }

    std::vector<ScriptRuntime::Ref<QZ_LogicBackgorund>> levelBackgorunds;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<QZ_PhysicsManager> physicsManager;
    ScriptRuntime::Ref<QZ_GameCamera> gameCamera;
    ScriptRuntime::Ref<QZ_ScreenManager> screenManager;
    bool hasActivatedBackGorund = false;
    bool hasActivatedBackGorundLastFrame = false;

private:
    bool Absorbs(const QZ_LogicBackgorund& bg, const QZ_Screen* current, const QZ_Quad& paintQuad) const;
};
