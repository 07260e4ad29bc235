#pragma once

// A menu screen's background layers as a tree: a layer is a game object with
// a renderer; its direct children that carry a background are its child
// layers, and the visibility, alpha and depth operations walk the tree. The
// rear layers (`isLastBackground`) fade and move in depth on their own, so a
// neighbouring world can show its rear behind the current screen. Also the
// world marks of the level-selection row.

#include "Game/Base/KeptFirstComponent.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Widgets/QZ_HudElementTextured.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"

class BackgroundMoving;
class QZ_GameCamera;
class QZ_HudButtonChallengeMode;

class QZ_MenuBackground : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_MenuBackground, QZ_Logic)
public:
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_MenuBackground>> menuBackgrounds;
    ScriptRuntime::Ref<QZ_GameCamera> gameCamera;
    ScriptRuntime::Ref<BackgroundMoving> backgroundMoving;
    bool showInChallenge;
    bool showInNormal;
    bool isLastBackground;
    float relativePosWhenSetZ;
    float currentAlphaPerc;
    ScriptRuntime::Ref<QZ_HudButtonChallengeMode> challengeModeButton; // optional
    ScriptRuntime::Ref<ScriptRuntime::String> colorToSet;
    bool useSharedMaterial;
    float maxAlpha;
    bool syncScaleWithScreenSize;
    OrvexEngine::Vector3 initialLocalScaleUnit;
    bool isTVModeBackground;
    bool followCamera;

    ~QZ_MenuBackground() override;
    void ScriptConstructor();
    void Initialize() override;
    // A layer shown in one mode only cross-fades with the challenge
    // background; the layer may follow the game size and the camera.
    void LateUpdate() override;

    virtual void FadeIn();
    virtual void FadeOut();
    virtual void SetVisible();
    virtual void SetInvisible();

    ScriptRuntime::Ref<OrvexEngine::Material> GetUsedMaterial();
    void PreReset() { SetInvisible(); }
    bool IsVisible();
    bool IsFading() const { return false; }
    bool CheckIfHasToShowInCurrentMode() const { return true; }
    void SetAlphaToThisBackground(float perc);
    void SetAllAlphaPerc(float perc);
    void SetLastBackgroundsAlphaPerc(float perc);
    void SetNonLastBackgroundsAlphaPerc(float perc);
    void SetLastBackgroundsZ(float z);
    void MakeLastBackgroundsVisible();

    // The first renderer, kept while it lives: the decor's colours and
    // offsets reach its material every frame.
    const ScriptRuntime::Ref<OrvexEngine::Renderer>& OwnRenderer() const;

private:
    mutable KeptFirstComponent<OrvexEngine::Renderer> ownRenderer;
    // Builds the child list when Initialize has not run yet (layers may be
    // driven by a controller whose Reset comes first).
    void EnsureChildren();
    void SetGroupAlpha(float perc, bool lastGroup);
};

// One world's mark in the level-selection row.
class QZ_HudWorldSelector : public QZ_HudElementTextured
{
    ORVEX_SCRIPT_OBJECT(QZ_HudWorldSelector, QZ_HudElementTextured)
public:
    ScriptRuntime::Ref<OrvexEngine::Mesh> selectedMesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> nonSelectedMesh;
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> m;
    int32_t world;

    ~QZ_HudWorldSelector() override;
    void Initialize() override;
    void SetSelected(bool selected);
    bool IsShownSelected() const { return shownSelected; }

private:
    bool shownSelected = false;
};
