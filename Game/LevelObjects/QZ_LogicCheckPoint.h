#pragma once

// A checkpoint: touched by the player it becomes the level's current one,
// flashes, wipes the player's paint around its respawn node (spread over
// frames, with an adaptive quota of removing quads drawn per frame), repaints
// the auto-paints and settles into its activated look. The starting
// checkpoint is invisible and only marks where the level begins.

#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_Quad.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "ScriptAPI/ColorTypes.h"

class QZ_PhysicsManager;
class QZ_BrushManager;
class QZ_GraphicsSprite;
class QZ_TerrainPainter;
enum class RemovePaintingsMode : int32_t;
namespace OrvexEngine
{
class Transform;
}

class QZ_LogicCheckPoint : public QZ_LogicBornTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicCheckPoint, QZ_LogicBornTrigger)
public:
    template <class T>
    using Ref = ScriptRuntime::Ref<T>;

    Ref<QZ_PhysicsManager> physicsManager;
    Ref<QZ_BrushManager> brushManager;
    Ref<OrvexEngine::Transform> respawnNode;
    Ref<OrvexEngine::GameObject> checkPointInsider;
    Ref<OrvexEngine::GameObject> checkPointStars;
    Ref<OrvexEngine::GameObject> checkPointFugunas;
    float maxFugunasScale;
    float removingPaintingsFugunasScaleMin;
    float removingPaintingsFugunasScaleMax;
    float minFugunasScale;
    float fugunassGrowSpeedWhenFlash;
    float fugunassGrowSpeedWhenRemoving;
    float currentFugunasGrowSpeed;
    float targetFugunasScale;
    float removingEffectDistance;
    float startingRemovingEffectDistance;
    float currentRemovingEffectDistance;
    float removingEffectQuadGrowthSpeed;
    float removingEffectIncrWhenPaintingsNotFound;
    float insiderGrowSpeed;
    OrvexEngine::Vector3 targetInsiderScale;
    OrvexEngine::Vector3 initialInsiderScale;
    bool startingCheckPoint; // level data
    float idleInsiderSpeed;
    float activatedInsiderSpeed;
    float changeColorSpeed;
    float colorPerc;
    OrvexEngine::Color currentColor;
    OrvexEngine::Color targetColor;
    Ref<QZ_GraphicsSprite> sprite;
    Ref<QZ_TerrainPainter> terrainPainter;
    bool modifiedRemovingQuads;
    int32_t maxNumberOfRemovingQuadsAddedPerFrame;
    int32_t currentNumberOfRemovingQuadsAddedPerFrame;
    int32_t removingQuadsAddedThisFrame;
    bool forceRespawnWithTeleport;    // level data
    bool startLookingRightAfterReset; // level data
    float physicsExtraMarginPerc;
    BornType bornTypeWhenSaved;
    CameraMode cameraModeWhenSaved;
    float fugunasZ;
    bool activateAutoMove; // level data
    MoveDirection autoMoveDirection;
    bool nextLandIsCrash; // level data
    QZ_Quad screenQuad;
    QZ_Quad removingAllPaintingsQuadPhysics;
    QZ_Quad removeQuad;
    int32_t framesSinceStartCheckpointRestoring;

    ~QZ_LogicCheckPoint() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void AddRemovingQuad(OrvexEngine::Vector2 position, TerrainColor removingQuadColor) override;

    void SetBornTypeWhenSaved(BornType type) { bornTypeWhenSaved = type; }
    BornType GetBornTypeWhenSaved() const { return bornTypeWhenSaved; }
    void SetCameraModeWhenSaved(CameraMode mode) { cameraModeWhenSaved = mode; }
    CameraMode GetCameraModeWhenSaved() const { return cameraModeWhenSaved; }
    OrvexEngine::Vector3 GetRespawnPosition();
    void RespawnBorn();
    bool CanPaintQuadWhenRemovingAllPaintings(const QZ_Quad& paintQuad);

    void ForceToTargetColor();
    void SetFrameColor(OrvexEngine::Color c);
    void SetColor(TerrainColor color);
    void SetDisactivatedColor();
    void SetActivatedColor();
    void SetCheckPointInsiderSpeed(float speed);
    void SetInsiderScale(OrvexEngine::Vector3 scale) { targetInsiderScale = scale; }
    void SetFugunasScale(float scale) { targetFugunasScale = scale; }
    void SetFugunasSpeed(float speed) { currentFugunasGrowSpeed = speed; }
    void ForceFugunasScale();
    void ForceInsiderScale();

    // The steps of the sequence; each returns whether it is done.
    bool UpdateFugunasScale();
    bool UpdateInsiderScale();
    bool UpdateRemoveAllPainting();
    bool UpdateRestoring();
    bool UpdateCheckPointColor();
    // The square of the given side about the respawn node, clipped to the
    // checkpoint's screen while the camera is in its normal mode.
    QZ_Quad WipeSquare(float side);
    bool RemovePaints(RemovePaintingsMode mode, float side);

private:
    void StartFlash();
    void StartRemoveAllPainting();
    void StartRestoring();
    bool UpdateInsiderScaleAxis(int axis);
};
