#pragma once

// A rectangle of paint the level lays itself: painted through the physics
// painting, point by point over frames within the level's shared budget,
// whenever it starts painting (its Painting state, a checkpoint's end, an
// unread terrain's repaint), and stamped straight into a read terrain's
// reader. A permanent one (no brush of its colour) flashes and sheds
// sparkles while the player tries to paint over it or a checkpoint wipes.

#include "Game/Base/QZ_Logic.h"
#include "Game/Base/QZ_Quad.h"

class QZ_BrushManager;
class QZ_LogicAutoPaintManager;
class QZ_PhysicsManager;
class QZ_Terrain;
class QZ_TerrainPainter;

class QZ_LogicAutoPaint : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicAutoPaint, QZ_Logic)
public:
    template <class T>
    using Ref = ScriptRuntime::Ref<T>;

    Ref<QZ_PhysicsManager> physicsManager;
    Ref<QZ_BrushManager> brushManager;
    Ref<ScriptRuntime::List<Ref<QZ_Terrain>>> terrains;
    TerrainColor col; // level data
    float quadWidth;  // level data
    float quadHeight; // level data
    Ref<QZ_TerrainPainter> terrainPainter;
    QZ_Quad quad;
    bool isFlashing;
    bool isFlashingDueToCheckPoint;
    float currentFlashing;
    bool flashingUp;
    float spawnTime;
    float spawnTimeTot;
    bool markedForRepaint;
    bool isPainting;
    bool forceRepaintNextPaint;
    bool doRecentVertexAnimationNextPaint;
    Ref<QZ_TerrainPainter> terrainPaintedToUseNextPaint;
    float currentX;
    float currentY;
    QZ_LogicAutoPaintManager* autoPaintManager = nullptr;
    bool mustForceRepaint; // level data
    // False when the brush width leaves no step to walk the rectangle with.
    bool canPaint;

    ~QZ_LogicAutoPaint() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void UpdateLogic() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

    void SetAutopaintManager(QZ_LogicAutoPaintManager* manager) { autoPaintManager = manager; }
    void ForceFlashing(float amount);
    void SetFlash(bool flashing) { isFlashing = flashing; }
    void SetFlashCheckpoint(bool flashing) { isFlashingDueToCheckPoint = flashing; }
    // Starts a painting; false when no terrain of the rectangle is there (or read).
    bool PaintAutoPaint(bool doRecentVertexAnimation, bool readTerrainPainting, bool forceRepaintInOneFrame);
    bool IsOnTerrain(const Ref<QZ_Terrain>& terrain) const;
    void RepaintPhysics(const Ref<QZ_Terrain>& terrain, QZ_Quad& totalRemovedPaintQuad);
    void UpdateFlashing();
    void SpawnOneParticle();

private:
    void PaintThisFrame();
};
