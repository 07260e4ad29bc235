#pragma once

// The profile page's buttons. A slot button shows its profile's name, a bar
// of the furthest world reached and marks of the colours gained; picking a
// filled slot selects it, an empty one starts naming it. The delete switch
// turns the page into a delete page (empty slots then take no touch, a filled
// or damaged one asks for confirmation); the confirmation deletes. Two more
// buttons leave the naming screens. The name box and the profile display of
// the other screens are slot buttons too.

#include "Game/Hud/QZ_HudButtonWithText.h"
#include "Game/Widgets/QZ_HudText.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Renderer.h"

class QZ_HudButtonDeleteProfile;
class QZ_MenuManager;
class QZ_ProfileManager;

class QZ_HudButtonProfile : public QZ_HudButtonWithText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonProfile, QZ_HudButtonWithText)
public:
    bool emptyProfile;
    bool corruptedProfile;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    ScriptRuntime::Ref<QZ_ProfileManager> profileManager;
    ScriptRuntime::Ref<QZ_HudButtonDeleteProfile> deleteProfileButton;
    int32_t profileSlotNumber;
    ScriptRuntime::Ref<OrvexEngine::Renderer> blueColorMesh;
    ScriptRuntime::Ref<OrvexEngine::Renderer> brownColorMesh;
    ScriptRuntime::Ref<OrvexEngine::Renderer> greenColorMesh;
    ScriptRuntime::Ref<OrvexEngine::Renderer> yellowColorMesh;
    ScriptRuntime::Ref<OrvexEngine::Renderer> redColorMesh;
    ScriptRuntime::Ref<OrvexEngine::Renderer> blackColorMesh;
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> profileBar;
    // The glow behind the plate of the player now chosen (a child, optional).
    ScriptRuntime::Ref<OrvexEngine::Renderer> currentPlayerMark;
    ScriptRuntime::Ref<OrvexEngine::Material> MaterialWorlds1;
    ScriptRuntime::Ref<OrvexEngine::Material> MaterialWorlds2;
    ScriptRuntime::Ref<OrvexEngine::Mesh> emptyMesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> emptyMeshTouched;
    ScriptRuntime::Ref<OrvexEngine::Mesh> world1Mesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> world2Mesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> world3Mesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> world4Mesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> world5Mesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> world1MeshTouched;
    ScriptRuntime::Ref<OrvexEngine::Mesh> world2MeshTouched;
    ScriptRuntime::Ref<OrvexEngine::Mesh> world3MeshTouched;
    ScriptRuntime::Ref<OrvexEngine::Mesh> world4MeshTouched;
    ScriptRuntime::Ref<OrvexEngine::Mesh> world5MeshTouched;
    ScriptRuntime::Ref<OrvexEngine::Mesh> gameClearedMesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> gameClearedMeshTouched;
    ScriptRuntime::Ref<OrvexEngine::Mesh> deleteMesh;
    bool wasDeleteModeActivated;

    ~QZ_HudButtonProfile() override;
    void Initialize() override;
    void Reset() override;
    void OnRemovedFromHudManager() override;
    void SetTouched(bool touched) override;
    void SetSelected(bool selected) override;
    void ApplyHudElementEffects() override;

    void UpdateProfileAchievements();
    void HideProfileAchievements();
    void ChangeMesh(bool aTouched);
    void CheckEmptyProfileDeleteModeStuff();

private:
    bool DeleteMode() const;
    void SetFrame(bool on);
    ScriptRuntime::Ref<OrvexEngine::Renderer>* Marks(int i);
};

class QZ_HudButtonDeleteProfile : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonDeleteProfile, QZ_HudButton)
public:
    bool deleteModeActivated;
    ScriptRuntime::Ref<QZ_HudText> selectProfileTitle;
    ScriptRuntime::Ref<OrvexEngine::Mesh> selectedMeshB; // the selected look in delete mode

    ~QZ_HudButtonDeleteProfile() override;
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void SetTouched(bool touched) override;
    void SetSelected(bool selected) override;
    void ApplyHudElementEffects() override;

    void SetDeleteModeActivated(bool activated);
    bool IsDeleteModeActivated() const { return deleteModeActivated; }
};

class QZ_HudButtonDeleteProfileConfirmation : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonDeleteProfileConfirmation, QZ_HudText)
public:
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    ScriptRuntime::Ref<QZ_ProfileManager> profileManager;

    ~QZ_HudButtonDeleteProfileConfirmation() override;
    void Initialize() override;
    void ApplyHudElementEffects() override;
};

class QZ_HudButtonProfileToPlayGame : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonProfileToPlayGame, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_ProfileManager> profileManager;
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;

    ~QZ_HudButtonProfileToPlayGame() override;
    void Initialize() override;
    void ApplyHudElementEffects() override;
};

class QZ_HudButtonProfileBackMainMenu : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonProfileBackMainMenu, QZ_HudButton)
public:
    ~QZ_HudButtonProfileBackMainMenu() override;
    void ApplyHudElementEffects() override;
};
