#pragma once

// A textured HUD button: a normal, a touched and a selected mesh swapped on
// one mesh filter (each swap measures the mesh again and rebuilds the click
// quad), and a press sound played once per press.

#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Widgets/QZ_HudElementTextured.h"

class QZ_HudButton : public QZ_HudElementTextured
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButton, QZ_HudElementTextured)
public:
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;
    ScriptRuntime::Ref<OrvexEngine::Mesh> touchedMesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> normalMesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> selectedMesh;
    ScriptRuntime::Ref<ScriptRuntime::String> soundOnPressed;
    bool isTouched;
    bool isSelected;
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> meshFilter;

    ~QZ_HudButton() override;
    void ScriptConstructor();
    void Initialize() override;
    void OnFocus() override;
    void OnUnfocus() override;
    void Reset() override;
    void DoLeftIntroAction() override;
    void DoRightIntroAction() override;
    void ApplyHudElementEffects() override;

    virtual void SetInitialMeshAndDimensions();
    virtual void SetTouched(bool touched);
    virtual void SetSelected(bool selected);
    virtual void PlaySound();

protected:
    // Puts the mesh in the filter; when it exists, measures it and rebuilds the quad.
    void ShowMesh(const ScriptRuntime::Ref<OrvexEngine::Mesh>& mesh);
};
