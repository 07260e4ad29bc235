#pragma once

// The brush manager as the game core uses it until the painting subsystem
// lands: the particle prefabs it lends the pools, the default colour, the
// cursor visibility, and the level steps, which only record themselves.

#include "Game/Core/QZ_Manager.h"
#include "Game/Terrain/TerrainColor.h"

class QZ_BrushManager : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_BrushManager, QZ_Manager)
public:
    ScriptRuntime::Ref<OrvexEngine::Object> paintParticle;        // prefab of the Paint pool
    ScriptRuntime::Ref<OrvexEngine::Object> stickedFloorParticle; // prefab of the StickedFloor pool
    int32_t brushWidth;
    int32_t brushHeight;
    TerrainColor defaultBrushColor;
    bool mMouseVisible;
    TerrainColor selectedBrushColor;

    ~QZ_BrushManager() override;
    void ScriptConstructor();
    void Initialize() override;

    void ChangeMouseVisible(bool aVisible);
    void InitializeLevel(int32_t levelNumber);
    void ReleaseBrushTextures();
    void Reset();
    void UpdateMouse();
    TerrainColor GetSelectedBrushTerrainColor() const { return selectedBrushColor; }
    void SetSelectedBrushColor(TerrainColor color);
    bool HasBrushColor(TerrainColor color) const;
    void ResetAddedPaletteColors();
};
