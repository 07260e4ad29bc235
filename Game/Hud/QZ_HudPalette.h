#pragma once

// The paint palette: folded, a small picture in a corner with the paint
// counter and the empty-colour bar on it; tapped, it slides out, the unfolded
// picture slides in and one ball per colour the player owns pops up; tapping
// a ball selects its colour and folds the palette again. A fast-access ball
// switches between the eraser and the last colour in one touch. It folds by
// itself some seconds after the player starts moving, or as soon as the
// player paints.

#include "Game/Base/QZ_PaletteControl.h"
#include "Game/Base/TerrainColor.h"
#include "Game/Hud/QZ_HudHideByMoving.h"

class QZ_HudColor;
class QZ_HudColorBar;
class QZ_HudColorBarCounter;
class QZ_HudPaletteFastAccess;
class QZ_PhysicsManager;
class QZ_GameWorldManager;
class QZ_BrushManager;
class QZ_AudioManager;
namespace OrvexEngine
{
class Material;
}

class QZ_HudPalette : public QZ_HudHideByMoving, public QZ_PaletteControl
{
    ORVEX_SCRIPT_OBJECT(QZ_HudPalette, QZ_HudHideByMoving)
public:
    PaletteState state;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_HudColor>>> colors; // balls on the HUD
    ScriptRuntime::Ref<QZ_HudColorBarCounter> colorBar;
    ScriptRuntime::Ref<QZ_HudColorBar> colorEmpty;
    ScriptRuntime::Ref<QZ_HudElementTextured> noMorePaintingsTexture;
    ScriptRuntime::Ref<QZ_HudPaletteFastAccess> fastAccess;
    ScriptRuntime::Ref<QZ_PhysicsManager> physicsManager;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    TerrainColor choosenColor;
    TerrainColor lastColor;                           // the last one other than Black
    TerrainColor lastColorBlackIncluded;              // the previous one
    ScriptRuntime::Ref<OrvexEngine::Material> Atlas1; // the unfolded picture's
    ScriptRuntime::Ref<OrvexEngine::Material> Atlas2; // the folded pictures'
    ScriptRuntime::Ref<OrvexEngine::Mesh> paletteFolded;
    ScriptRuntime::Ref<OrvexEngine::Mesh> paletteFoldedFoil;
    ScriptRuntime::Ref<OrvexEngine::Mesh> paletteTexture;
    ScriptRuntime::Ref<OrvexEngine::Mesh> redEmptyTexture;
    ScriptRuntime::Ref<OrvexEngine::Mesh> blueEmptyTexture;
    ScriptRuntime::Ref<OrvexEngine::Mesh> greenEmptyTexture;
    ScriptRuntime::Ref<OrvexEngine::Mesh> brownEmptyTexture;
    ScriptRuntime::Ref<OrvexEngine::Mesh> yellowEmptyTexture;
    float autocloseTime;
    float elapsedAutoCloseTime;
    bool hasTouchedSomethingAfterChoosingColor;
    float hidePaletteToPaintElapsedTime;
    float paletteFoldedElapsedTime;
    float paletteUnfoldedElapsedTime;
    float showGrowSpeed;
    float clickGrowSpeed;
    float clickScale;
    float normalScale;
    float minScale;
    float scaleFactorForFastAccess;
    OrvexEngine::Vector3 currentRotationDisplacement;
    OrvexEngine::Vector3 initialRotationDisplacement;
    OrvexEngine::Vector3 maxRotationDisplacement;
    float additionalPaletteVerticalDisplacement;
    float maxBallRandomWaitTime;
    bool openPalette;
    bool activatedFastAccess;
    bool autoFoldPalette;
    bool disactivateAutoFoldPalette;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;
    ScriptRuntime::Ref<ScriptRuntime::List<TerrainColor>> currentColors;

    ~QZ_HudPalette() override;
    void ScriptConstructor();
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void Reset() override;
    void SetRotation() override;
    void Show() override;
    void Hide() override;
    bool IsAnimationDone() const override { return QZ_HudHideByMoving::IsAnimationDone(); }
    void ForceHide() override;
    void UpdateDisplacement() override;
    void ApplyHudElementEffects() override;

    // ---- Set-up and colours ---------------------------------------------------------------
    void SetInitialTexture();
    void ResetAddedPaletteColors() override;
    void GetNewColor(TerrainColor color);
    void AddColorToHud(ScriptRuntime::Ref<ScriptRuntime::String> name);
    bool HasBrushColor(TerrainColor color) const;
    bool HasAnyColourAdded() const { return colors && colors->Count() > 0; }
    TerrainColor GetCurrentColor() const override { return choosenColor; }
    TerrainColor GetLastColor() const override { return lastColor; }
    TerrainColor GetLastColorBlackIncluded() const { return lastColorBlackIncluded; }
    // One of Black, Blue, Red, Yellow, Green and Brown; another is refused with a message.
    void SetColor(TerrainColor color);
    void SetTextureEmpty(ScriptRuntime::Ref<OrvexEngine::Mesh> textureMesh);

    // ---- Opening and folding ---------------------------------------------------------------
    void ForceOpenPalette();
    void SetShowFoldedPaletteState(bool playFx);
    void SetHideColorsState();
    void AutoFoldPalette() override { autoFoldPalette = true; }
    void SetEnableAutoFoldPalette(bool enable) override { disactivateAutoFoldPalette = !enable; }
    PaletteState GetPaletteState() const override { return state; }
    bool GetIsFolded() const { return state == PaletteState::Idle; }
    bool GetIsUnFolded() const { return state == PaletteState::ChoosingColor; }
    bool AllColorsHaveFinishedChangingScale() const;
    float GetCurrentGrowSpeed() const;
    void CheckIfHasTouchedSomethingAfterColor();
    void ActivateFastAccess(TerrainColor color) override;

    // ---- Display -----------------------------------------------------------------------------
    void SetTexturePalette(ScriptRuntime::Ref<OrvexEngine::Mesh> textureMesh);
    void SetRemainingPainting(float percRemainingPainting) override;
    void ShowNoMorePaintingsLeft(bool activated, bool force);
    void SetAutoScaling(float autoScalingFactor, float autoScalingSpeed);
    void DisableAutoScaling();

private:
    void PlaySound(const char* name);
    void ChooseColor();
    void FoldAgain();
    void DisableBalls();
    void EnableBars();
    // Gives the bars the palette's slide; the other half of Show, Hide and ForceHide.
    void CopySlideToBars();
};
