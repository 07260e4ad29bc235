#pragma once

// The paint-absorbing backgrounds' manager as the game core uses it until the
// level mechanisms land: a plain helper of the world manager; no background
// refuses paint and none erases any.

#include "Host/ScriptRuntime/ScriptRuntime.h"

#include "Game/Physics/QZ_Quad.h"
#include "Game/Terrain/TerrainColor.h"

class QZ_BrushManager;
class QZ_GameWorldManager;
class QZ_PhysicsManager;
class QZ_GameCamera;
class QZ_ScreenManager;
class QZ_Screen;

class QZ_LogicBackgorundManager
{
public:
    void Initialize(const ScriptRuntime::Ref<QZ_BrushManager>& brushManager,
                    const ScriptRuntime::Ref<QZ_GameWorldManager>& gameWorldManager,
                    const ScriptRuntime::Ref<QZ_PhysicsManager>& physicsManager,
                    const ScriptRuntime::Ref<QZ_GameCamera>& gameCamera,
                    const ScriptRuntime::Ref<QZ_ScreenManager>& screenManager);
    void InitializeLevel();
    void Reset();
    bool CheckBackgorunds(TerrainColor paintingColor, const QZ_Quad& paintQuad);
    void RemovePossiblePaintings(const ScriptRuntime::Ref<QZ_Screen>& newScreen);
    void UpdateBackgorunds();
    bool hasActivatedBackGorundLastFrame = false;
};
