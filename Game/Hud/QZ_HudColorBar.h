#pragma once

// The two bars on the folded palette: the empty-colour bar (the selected
// colour's empty picture) and the paint counter, which draws the selected
// colour's picture at the height of the paint left, as a mesh of its own
// built from per-colour template meshes. Both slide with the palette, can
// pulse, and spin while the eraser is selected.

#include "Game/Base/TerrainColor.h"
#include "Game/Hud/QZ_HudHideByMoving.h"
#include "Game/Hud/QZ_HudPalette.h"
#include "Game/Terrain/QZ_BrushManager.h"

class QZ_HudColorBar : public QZ_HudHideByMoving
{
    ORVEX_SCRIPT_OBJECT(QZ_HudColorBar, QZ_HudHideByMoving)
public:
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<QZ_HudPalette> hudPalette;
    float rotationSpeed;   // radians per second
    float currentRotation; // radians, in [0, 2 pi)
    float targetAutoScalingScale;
    float currentAutoScalingScale;
    bool autoScaling;
    float autoScalingFactor;
    float autoScalingSpeed;
    float scaleBeforeAutoScaling; // stored only

    ~QZ_HudColorBar() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void OnRemovedFromHudManager() override;
    void SetRotation() override;
    // The rotation advances by a step each call.
    bool PlacementMovesPerCall() const override { return true; }
    void Update() override;
    void Enable() override;
    void Disable() override;

    virtual void SetTextureMesh(ScriptRuntime::Ref<OrvexEngine::Mesh> textureMesh);

    void ResetRotation();
    void SetAutoScaling(float autoScalingFactor, float autoScalingSpeed);
    void DisableAutoScaling();
    void UpdateScale();
};

// Per colour, the geometry and the two looks' texture rectangles the counter
// builds its mesh from.
class ColorBarminInfo : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(ColorBarminInfo, ScriptRuntime::Object)
public:
    float minVertexX, minVertexY, meshHeight, meshWidth;
    float minCoordUt, minCoordVt, texCoordsHeightt, texCoordsWidtht; // touched look
    float minCoordUu, minCoordVu, texCoordsHeightu, texCoordsWidthu; // untouched look

    // False (nothing read) for a template with fewer than two texture
    // coordinates or three vertices.
    bool InitializeMeshAndInfo(ScriptRuntime::Ref<OrvexEngine::Mesh> touchedMesh,
                               ScriptRuntime::Ref<OrvexEngine::Mesh> untouchedMesh);
};

class QZ_HudColorBarCounter : public QZ_HudColorBar
{
    ORVEX_SCRIPT_OBJECT(QZ_HudColorBarCounter, QZ_HudColorBar)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<OrvexEngine::Vector3>> verticesList;
    ScriptRuntime::Ref<ScriptRuntime::List<OrvexEngine::Vector2>> uvList;
    ScriptRuntime::Ref<ScriptRuntime::List<int32_t>> triangleList;
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> m;
    ScriptRuntime::Ref<OrvexEngine::Mesh> redTextureTouched, blueTextureTouched, greenTextureTouched,
        blackTextureTouched, brownTextureTouched, yellowTextureTouched;
    ScriptRuntime::Ref<OrvexEngine::Mesh> redTextureUntouched, blueTextureUntouched, greenTextureUntouched,
        blackTextureUntouched, brownTextureUntouched, yellowTextureUntouched;
    bool isTouchedMeshActive;
    ScriptRuntime::Ref<QZ_HudElementTextured> noMorePaintingsTexture; // stored only
    float eraserPositionOffsetY;
    float defaultPositionOffsetY;
    float eraserPositionOffsetX;
    float defaultPositionOffsetX;
    ScriptRuntime::Ref<ScriptRuntime::Dictionary<TerrainColor, ScriptRuntime::Ref<ColorBarminInfo>>> colorMeshes;

    ~QZ_HudColorBarCounter() override;
    void ScriptConstructor();
    void Initialize() override;

    // Only while on the HUD.
    void SetRemainingPainting(TerrainColor color, float percRemainingPainting);
    void UpdateRemainingPainting(TerrainColor color, float minVertexX, float minVertexY, float meshHeight,
                                 float meshWidth, float minCoordU, float minCoordV, float texCoordsHeight,
                                 float texCoordsWidth, float percRemainingPainting);
    float GetRemainingPerc(TerrainColor color);
    void SetTextureCounter(TerrainColor color, bool touched, bool forceUpdate);
};
