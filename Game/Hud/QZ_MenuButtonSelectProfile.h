#pragma once

// The main menu's profile button: shows the selected profile's name, scaled
// down to fit a width, and goes to its configured state when tapped. With no
// usable profile it is invisible, untouchable and shows no text.

#include "Game/Base/GameState.h"
#include "Game/Hud/QZ_HudButtonWithText.h"

class QZ_HudButtonDeleteProfile;
class QZ_MenuManager;
class QZ_ProfileManager;

class QZ_MenuButtonSelectProfile : public QZ_HudButtonWithText
{
    ORVEX_SCRIPT_OBJECT(QZ_MenuButtonSelectProfile, QZ_HudButtonWithText)
public:
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    GameState gameStateWhenPressed;
    bool emptyProfile;
    ScriptRuntime::Ref<QZ_ProfileManager> profileManager;
    ScriptRuntime::Ref<QZ_HudButtonDeleteProfile> deleteProfileButton;
    ScriptRuntime::Ref<OrvexEngine::Renderer> blueColorMesh;
    ScriptRuntime::Ref<OrvexEngine::Renderer> brownColorMesh;
    ScriptRuntime::Ref<OrvexEngine::Renderer> greenColorMesh;
    ScriptRuntime::Ref<OrvexEngine::Renderer> yellowColorMesh;
    ScriptRuntime::Ref<OrvexEngine::Renderer> redColorMesh;
    ScriptRuntime::Ref<OrvexEngine::Renderer> blackColorMesh;
    float maxXSize; // world units
    OrvexEngine::Vector3 initialTextScale;

    ~QZ_MenuButtonSelectProfile() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void ApplyHudElementEffects() override;
    void Sync(ScriptRuntime::Ref<QZ_HudElement> hudElementToSyncFrom) override;

    void HideProfileAchievements();
    void UpdateProfileAchievements();
    void SetProfileName();

private:
    ScriptRuntime::Ref<OrvexEngine::Renderer>* Marks(int i);
};
