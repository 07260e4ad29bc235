#pragma once

// The settings screens' on/off switches: a button with text that swaps
// between an on and an off set of looks at each press (acting on the press,
// not the release), can be greyed out and then ignores touches, and asks its
// subclass what to show when reset and what to do when switched. The
// subclasses bind it to the world's full-screen, HD-texture, v-sync and
// painted-background settings, and the automatic-quality switch can grey out
// the three manual quality switches.

#include "Game/Hud/QZ_HudButtonWithText.h"

class QZ_GameWorldManager;
class QZ_MenuManager;

class QZ_HudOnOffToggle : public QZ_HudButtonWithText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudOnOffToggle, QZ_HudButtonWithText)
public:
    bool isOn;
    bool isDisabled;
    ScriptRuntime::Ref<OrvexEngine::Mesh> touchedMeshOn;
    ScriptRuntime::Ref<OrvexEngine::Mesh> normalMeshOn;
    ScriptRuntime::Ref<OrvexEngine::Mesh> selectedMeshOn;
    ScriptRuntime::Ref<OrvexEngine::Mesh> touchedMeshOff;
    ScriptRuntime::Ref<OrvexEngine::Mesh> normalMeshOff;
    ScriptRuntime::Ref<OrvexEngine::Mesh> selectedMeshOff;
    ScriptRuntime::Ref<OrvexEngine::Mesh> disabledMesh;
    OrvexEngine::Color textColorDisabled;

    ~QZ_HudOnOffToggle() override;
    void ScriptConstructor();
    void Reset() override;
    void ApplyHudElementEffects() override;
    void SetTouched(bool touched) override;
    void SetSelected(bool selected) override;

    // ---- Added hooks, in slot order ----------------------------------------------------------
    virtual bool ResetIsDisabled();
    virtual bool ResetIsOn();
    virtual void SetOn();
    virtual void SetOff();

    void SetOnMeshes();
    void SetOffMeshes();
    void SetDisabledMeshes();
    // The touched look while touched, else the selected one while selected, else the normal one.
    void UpdateMeshes();
    bool IsOn() const { return isOn; }
    bool IsDisabled() const { return isDisabled; }
    void EnableToggle();
    void DisableToggle();

protected:
    // The HUD element of a quality-screen back button: the main menu's in a
    // menu state, the pause menu's otherwise.
    static ScriptRuntime::Ref<ScriptRuntime::String> QualityBackName(const ScriptRuntime::Ref<QZ_MenuManager>& menu);
    ScriptRuntime::Ref<QZ_HudElement> HudElementNamed(const ScriptRuntime::Ref<ScriptRuntime::String>& name);

private:
    void CopyLooks(const ScriptRuntime::Ref<OrvexEngine::Mesh>& touched,
                   const ScriptRuntime::Ref<OrvexEngine::Mesh>& normal,
                   const ScriptRuntime::Ref<OrvexEngine::Mesh>& selected);
};

// A switch of the quality screen: it finds the world and menu managers, its
// neighbour to the right is the screen's back button, and, when bound to one
// of the world's settings (Setting), it shows that setting when reset and
// sets it when switched. Not a script class of its own: each switch below
// registers as a QZ_HudOnOffToggle.
class QZ_HudQualitySwitch : public QZ_HudOnOffToggle
{
public:
    // How a bound switch reads and sets its world setting.
    struct WorldSetting
    {
        bool (QZ_GameWorldManager::*isActive)() const;
        void (QZ_GameWorldManager::*activate)();
        void (QZ_GameWorldManager::*deactivate)();
    };

    ScriptRuntime::Ref<QZ_GameWorldManager> mGameWorldManager;
    ScriptRuntime::Ref<QZ_MenuManager> mMenuManager;

    void Initialize() override;
    void OnAddedToHudManager() override;
    bool ResetIsDisabled() override { return false; }
    bool ResetIsOn() override;
    void SetOn() override;
    void SetOff() override;
    ScriptRuntime::Ref<ScriptRuntime::String> GetBackToSettingsName();

protected:
    // The bound setting; null for a switch that changes only its look.
    virtual const WorldSetting* Setting() const { return nullptr; }
};

// Full-screen display on or off.
class QZ_Fullscreen : public QZ_HudQualitySwitch
{
    ORVEX_SCRIPT_OBJECT(QZ_Fullscreen, QZ_HudOnOffToggle)
public:
    ~QZ_Fullscreen() override;

protected:
    const WorldSetting* Setting() const override;
};

// High-definition textures on or off.
class QZ_HDSettings : public QZ_HudQualitySwitch
{
    ORVEX_SCRIPT_OBJECT(QZ_HDSettings, QZ_HudOnOffToggle)
public:
    ~QZ_HDSettings() override;

protected:
    const WorldSetting* Setting() const override;
};

// V-sync on or off; the back button and this switch are each other's
// navigation neighbours.
class QZ_VSyncSettings : public QZ_HudQualitySwitch
{
    ORVEX_SCRIPT_OBJECT(QZ_VSyncSettings, QZ_HudOnOffToggle)
public:
    ~QZ_VSyncSettings() override;
    void OnAddedToHudManager() override;

protected:
    const WorldSetting* Setting() const override;
};

// The painted backgrounds rendered to a texture, or drawn directly.
class QZ_HudRenderToTexturePaintings : public QZ_HudQualitySwitch
{
    ORVEX_SCRIPT_OBJECT(QZ_HudRenderToTexturePaintings, QZ_HudOnOffToggle)
public:
    ~QZ_HudRenderToTexturePaintings() override;

protected:
    const WorldSetting* Setting() const override;
};

// Automatic quality: switching it changes only its look; content may have it
// grey out the three manual switches, and navigation then skips them.
class QZ_AutoQualitySettings : public QZ_HudQualitySwitch
{
    ORVEX_SCRIPT_OBJECT(QZ_AutoQualitySettings, QZ_HudOnOffToggle)
public:
    ScriptRuntime::Ref<QZ_VSyncSettings> vsyncSettings;
    ScriptRuntime::Ref<QZ_HDSettings> hdSettings;
    ScriptRuntime::Ref<QZ_HudRenderToTexturePaintings> rttSettings;
    ScriptRuntime::Ref<QZ_HudElement> backToSettingsMainMenu;

    ~QZ_AutoQualitySettings() override;
    void Initialize() override;
    void OnAddedToHudManager() override;
    void EnableElements();
    void DisableElements();
    void UpdateEnabledElements() {}
};
