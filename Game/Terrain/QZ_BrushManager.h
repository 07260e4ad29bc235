#pragma once

// The brush manager as the game core uses it until the painting subsystem
// lands: the particle prefabs it lends the pools, the default colour, the
// cursor visibility, the paint supply the palette shows, and the level steps,
// which only record themselves.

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
    float maxPainting; // level data: must be positive
    float remainingPainting;
    bool hasTouchedPaintableLastFrame;
    bool hasPaintedOnMagenta;
    bool removingPaintings;
    bool particlesShown; // the painting particles and sounds are on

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
    // The palette is on the HUD and paint is left or the eraser is selected.
    bool CanPaint() const;
    float GetRemainingPaintingPercentage() const { return remainingPainting / maxPainting; }
    bool HasTouchedPaintableLastFrame() const { return hasTouchedPaintableLastFrame; }
    bool IsRemovingPaintings() const { return removingPaintings; }
    void SetHasPaintedOnMagenta(bool value) { hasPaintedOnMagenta = value; }
    void HideParticlesEffect();
    void UpdateBornAura();
    void SetBornWhenNoPalette();
};
