/*
 * Declares the auto-paint helper's interface: set-up with four managers, resets, a check of a
 * paint, a checkpoint effect and repaint passes over a terrain. It is a plain class, not a script
 * object.
 */
#pragma once

// The auto-paint manager as the world manager uses it until auto-paint
// lands: a plain helper that lets every paint through and repaints nothing.

#include "Host/ScriptRuntime/ScriptRuntime.h"

#include "Game/Physics/QZ_Quad.h"
#include "Game/Terrain/TerrainColor.h"

// Forward declarations are enough because these types appear here only inside Ref parameters.
class QZ_BrushManager;
class QZ_GameCamera;
class QZ_GameWorldManager;
class QZ_ScreenManager;
class QZ_Terrain;

class QZ_LogicAutoPaintManager
{
public:
    void Initialize(const ScriptRuntime::Ref<QZ_BrushManager>& brushManager,
                    const ScriptRuntime::Ref<QZ_GameCamera>& gameCamera,
                    const ScriptRuntime::Ref<QZ_GameWorldManager>& gameWorldManager,
                    const ScriptRuntime::Ref<QZ_ScreenManager>& screenManager);
    void InitializeLevel();
    void Reset();
    void ResetNumRepaintsThisFrame();
    // spritePaintingColor is a non-const reference, so the check can hand back a colour beside its
    // bool.
    bool CheckAutoPaints(TerrainColor paintingColor, const QZ_Quad& paintQuad, TerrainColor& spritePaintingColor);
    void StartCheckPointEffect();
    void UpdateCheckPointEffect();
    void EndCheckPointEffect();
    void RepaintMarkedAutoPaints(const ScriptRuntime::Ref<QZ_Terrain>& terrain, QZ_Quad& totalRemovedPaintQuad);
    void RepaintAutoPaintsOfTerrain(const ScriptRuntime::Ref<QZ_Terrain>& terrain, QZ_Quad& totalRemovedPaintQuad);
    bool HasPermanentAutoPaints(const ScriptRuntime::Ref<QZ_Terrain>& terrain);
    void SetAllAutoPaintsFlashing(bool flashing);

    // The initialisers give a new helper zero repaints and no flashing even before Initialize.
    int numRepaintsThisFrame = 0;
    bool allFlashing = false;
};
