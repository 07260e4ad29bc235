#pragma once

// The level's auto-paints, split into permanent ones (a colour the player has
// no brush for: the brush is refused over them, the eraser marks them for
// repaint) and the others. It answers the painting check, repaints them into
// a terrain, counts the points all of them paint this frame against one
// shared budget, and carries a checkpoint's flash. A plain helper the world
// manager owns and forwards to.

#include <vector>

#include "Host/ScriptRuntime/ScriptRuntime.h"

#include "Game/Base/QZ_Quad.h"
#include "Game/Base/TerrainColor.h"

class QZ_BrushManager;
class QZ_CameraControl;
class QZ_GameWorld;
class QZ_LogicAutoPaint;
class QZ_ScreenMap;
class QZ_Terrain;

class QZ_LogicAutoPaintManager
{
public:
    template <class T>
    using Ref = ScriptRuntime::Ref<T>;

    QZ_LogicAutoPaintManager();
    ~QZ_LogicAutoPaintManager();
    void Initialize(const Ref<QZ_BrushManager>& brushManager, const Ref<QZ_CameraControl>& gameCamera,
                    const Ref<QZ_GameWorld>& gameWorldManager, const Ref<QZ_ScreenMap>& screenManager);
    void InitializeLevel();
    void Reset();
    void ResetNumRepaintsThisFrame() { numRepaintsThisFrame = 0; }
    void AddRepaintsThisFrame(int32_t n) { numRepaintsThisFrame += n; }
    int32_t GetNumRepaintsThisFrame() const { return numRepaintsThisFrame; }
    // False when a permanent auto-paint lies under the quad and the colour is not the eraser;
    // the first one there flashes and gives its colour.
    bool CheckAutoPaints(TerrainColor paintingColor, const QZ_Quad& paintQuad, TerrainColor& spritePaintingColor);
    void StartCheckPointEffect();
    void UpdateCheckPointEffect();
    void EndCheckPointEffect();
    bool CheckIfCanFlash(const Ref<QZ_LogicAutoPaint>& autoPaint);
    void RepaintMarkedAutoPaints(const Ref<QZ_Terrain>& terrain, QZ_Quad& totalRemovedPaintQuad);
    void RepaintAutoPaintsOfTerrain(const Ref<QZ_Terrain>& terrain, QZ_Quad& totalRemovedPaintQuad);
    bool HasPermanentAutoPaints(const Ref<QZ_Terrain>& terrain);
    void SetAllAutoPaintsFlashing(bool flashing);

    // Destroyed auto-paints are skipped, never used.
    std::vector<Ref<QZ_LogicAutoPaint>> levelPermanentAutoPaints;
    std::vector<Ref<QZ_LogicAutoPaint>> levelNotPermanentAutoPaints;
    Ref<QZ_BrushManager> brushManager;
    Ref<QZ_CameraControl> gameCamera;
    Ref<QZ_GameWorld> gameWorldManager;
    Ref<QZ_ScreenMap> screenManager;
    int32_t numRepaintsThisFrame = 0;

private:
    void FlashForCheckPoint();
};
