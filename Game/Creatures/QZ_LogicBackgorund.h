#pragma once

// A screen's background in one paint colour: paint of that colour touching
// the screen goes onto the background's own paint layer instead of the
// terrain and flies into its erase point while it plays its erasing
// animation and sound.

#include "Game/Base/QZ_Logic.h"

class QZ_Node;
class QZ_GraphicsSprite;
class QZ_ScreenArea;
class QZ_TerrainPainter;
class QZ_BrushManager;
class QZ_CameraControl;
class QZ_ScreenMap;
class QZ_PhysicsManager;

class QZ_LogicBackgorund : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicBackgorund, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_Node> removePaintNode;
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    ScriptRuntime::Ref<QZ_ScreenArea> screen;
    TerrainColor color; // level data
    ScriptRuntime::Ref<QZ_TerrainPainter> terrainPainter;
    bool modifiedRemovingQuads;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;
    float zPosition;               // level data
    float removingPaintingsRadium; // level data

    ~QZ_LogicBackgorund() override;
    void ScriptConstructor();
    void Initialize() override;
    void AddRemovingQuad(OrvexEngine::Vector2 position, TerrainColor removingQuadColor) override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

    OrvexEngine::Vector3 GetErasePosition() const;
};
