/*
 * Turns a press into a flipped isOn flag, a new set of meshes and, for a bound switch, a call on
 * the world manager. The on, off or disabled set is copied into the button's three current looks,
 * and UpdateMeshes picks one of them. Reset asks the virtual hooks for the state and only
 * repaints, while SetOn and SetOff carry the side effects in subclasses. Initialize has to run
 * before a quality switch is reset or added to the HUD, since both use the managers it finds.
 */
#include "Game/Hud/QZ_HudOnOffToggle.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/GameObject.h"

using OrvexEngine::Color;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// ---- The switch ------------------------------------------------------------------------------

QZ_HudOnOffToggle::~QZ_HudOnOffToggle() = default;

void QZ_HudOnOffToggle::ScriptConstructor()
{
    textColorDisabled = Color(0.5f, 0.5f, 0.5f, 1.0f);
}

// Reset overwrites isDisabled with this answer, so a subclass that must stay greyed across resets
// has to return true here.
bool QZ_HudOnOffToggle::ResetIsDisabled()
{
    return false;
}

// Also the fallback for a quality switch without a bound setting, so the automatic-quality switch
// comes up on after a Reset.
bool QZ_HudOnOffToggle::ResetIsOn()
{
    return true;
}

// Nothing is redrawn here: the caller has to follow with UpdateMeshes, or the old mesh stays on
// screen.
void QZ_HudOnOffToggle::CopyLooks(const Ref<OrvexEngine::Mesh>& touched, const Ref<OrvexEngine::Mesh>& normal,
                                  const Ref<OrvexEngine::Mesh>& selected)
{
    touchedMesh = touched;
    normalMesh = normal;
    selectedMesh = selected;
}

void QZ_HudOnOffToggle::UpdateMeshes()
{
    ShowMesh(isTouched ? touchedMesh : isSelected ? selectedMesh : normalMesh);
}

void QZ_HudOnOffToggle::SetOnMeshes()
{
    CopyLooks(touchedMeshOn, normalMeshOn, selectedMeshOn);
    UpdateMeshes();
}

void QZ_HudOnOffToggle::SetOffMeshes()
{
    CopyLooks(touchedMeshOff, normalMeshOff, selectedMeshOff);
    UpdateMeshes();
}

void QZ_HudOnOffToggle::SetDisabledMeshes()
{
    // The same mesh fills all three slots, so the grey look holds whichever of isTouched and
    // isSelected is set.
    CopyLooks(disabledMesh, disabledMesh, disabledMesh);
    UpdateMeshes();
}

// isOn is already flipped when ApplyHudElementEffects calls this hook, so an override must not
// flip it again.
void QZ_HudOnOffToggle::SetOn()
{
    SetOnMeshes();
}

void QZ_HudOnOffToggle::SetOff()
{
    SetOffMeshes();
}

// Copies the looks directly instead of calling SetOn or SetOff: those are virtual, and in a
// quality switch they would write back to the world the setting that ResetIsOn has just read from
// it.
void QZ_HudOnOffToggle::Reset()
{
    QZ_HudButton::Reset();
    isOn = ResetIsOn();
    isDisabled = ResetIsDisabled();
    // Disabled is tested first, so a greyed switch shows the grey mesh whether isOn is true or
    // false.
    if (isDisabled)
        CopyLooks(disabledMesh, disabledMesh, disabledMesh);
    else if (isOn)
        CopyLooks(touchedMeshOn, normalMeshOn, selectedMeshOn);
    else
        CopyLooks(touchedMeshOff, normalMeshOff, selectedMeshOff);
    UpdateMeshes();
    // A switch greyed out since the last visit keeps the greyed text too.
    SetTextColor(isDisabled ? textColorDisabled : textColor);
}

// DisableToggle leaves isOn alone, so a switch greyed while off comes back with its off looks. The
// mesh setters are used rather than the hooks, hence no world setting changes here.
void QZ_HudOnOffToggle::EnableToggle()
{
    isDisabled = false;
    SetTextColor(textColor);
    if (isOn)
        SetOnMeshes();
    else
        SetOffMeshes();
}

void QZ_HudOnOffToggle::DisableToggle()
{
    // While this flag is set, presses, touches and selection all return at once, which keeps the
    // grey mesh and text set below from being replaced.
    isDisabled = true;
    SetDisabledMeshes();
    SetTextColor(textColorDisabled);
}

void QZ_HudOnOffToggle::ApplyHudElementEffects()
{
    if (isDisabled)
        return;
    if (isElementPressDown())
    {
        PlaySound();
        // The old value is kept because isOn flips before the hook runs: a switch that was on
        // already has isOn false inside SetOff.
        const bool wasOn = isOn;
        isOn = !isOn;
        if (wasOn)
            SetOff();
        else
            SetOn();
    }
    // Done on each pass, pressed or not, so that the touched look ends once the element is no
    // longer activated.
    SetTouched(isElementActivated());
}

void QZ_HudOnOffToggle::SetTouched(bool touched)
{
    if (isDisabled)
        return;
    QZ_HudButtonWithText::SetTouched(touched);
    // The text keeps its colour while pressed.
    SetTextColor(textColor);
}

void QZ_HudOnOffToggle::SetSelected(bool selected)
{
    if (isDisabled)
        return;
    QZ_HudButton::SetSelected(selected);
    SetTextColor(textColor);
}

Ref<String> QZ_HudOnOffToggle::QualityBackName(const Ref<QZ_MenuManager>& menu)
{
    // A missing menu manager counts as not being in a menu and gives index 1.
    const bool menuMode = Game::Alive(menu) && QZ_MenuManager::IsMenuMode(menu->GetGameState());
    return Game::Text(MenuTexts::kQualityBack[menuMode ? 0 : 1]);
}

Ref<QZ_HudElement> QZ_HudOnOffToggle::HudElementNamed(const Ref<String>& name)
{
    return Game::Alive(hudManager) ? hudManager->GetHudElement(name) : nullptr;
}

// ---- The quality screen's switches ---------------------------------------------------------

void QZ_HudQualitySwitch::Initialize()
{
    QZ_HudButtonWithText::Initialize();
    mGameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    mMenuManager = Game::FindObject<QZ_MenuManager>();
}

void QZ_HudQualitySwitch::OnAddedToHudManager()
{
    QZ_HudButtonWithText::OnAddedToHudManager();
    // Looked up at each adding because the name depends on the game state at that moment: the same
    // switch can lead to one back button from the main menu and to another from the pause menu.
    mRightHudElement = HudElementNamed(GetBackToSettingsName());
}

Ref<String> QZ_HudQualitySwitch::GetBackToSettingsName()
{
    return QualityBackName(mMenuManager);
}

// A bound switch calls the world manager through a member pointer and needs the manager found by
// Initialize; an unbound one takes the base answer, true.
bool QZ_HudQualitySwitch::ResetIsOn()
{
    const WorldSetting* setting = Setting();
    return setting ? ((*mGameWorldManager).*setting->isActive)() : QZ_HudOnOffToggle::ResetIsOn();
}

// Reset does not come through here, so showing a setting does not set it again.
void QZ_HudQualitySwitch::SetOn()
{
    QZ_HudOnOffToggle::SetOn();
    if (const WorldSetting* setting = Setting())
        ((*mGameWorldManager).*setting->activate)();
}

void QZ_HudQualitySwitch::SetOff()
{
    QZ_HudOnOffToggle::SetOff();
    if (const WorldSetting* setting = Setting())
        ((*mGameWorldManager).*setting->deactivate)();
}

QZ_Fullscreen::~QZ_Fullscreen() = default;

const QZ_HudQualitySwitch::WorldSetting* QZ_Fullscreen::Setting() const
{
    // Built once and kept until the program ends, so the returned pointer stays valid. It holds
    // member functions only; the instance is supplied at the call.
    static const WorldSetting setting{&QZ_GameWorldManager::GetFullscreen, &QZ_GameWorldManager::ActivateFullscreen,
                                      &QZ_GameWorldManager::DeactivateFullscreen};
    return &setting;
}

QZ_HDSettings::~QZ_HDSettings() = default;

const QZ_HudQualitySwitch::WorldSetting* QZ_HDSettings::Setting() const
{
    static const WorldSetting setting{&QZ_GameWorldManager::GetHDTexturesActive,
                                      &QZ_GameWorldManager::ActivateHDTextures,
                                      &QZ_GameWorldManager::DeactivateHDTextures};
    return &setting;
}

QZ_VSyncSettings::~QZ_VSyncSettings() = default;

const QZ_HudQualitySwitch::WorldSetting* QZ_VSyncSettings::Setting() const
{
    static const WorldSetting setting{&QZ_GameWorldManager::GetVSyncActive, &QZ_GameWorldManager::ActivateVSync,
                                      &QZ_GameWorldManager::DeactivateVSync};
    return &setting;
}

// Goes past the QZ_HudQualitySwitch version to the text button's, since the right neighbour is set
// here together with the one below.
void QZ_VSyncSettings::OnAddedToHudManager()
{
    QZ_HudButtonWithText::OnAddedToHudManager();
    Ref<QZ_HudElement> back = HudElementNamed(GetBackToSettingsName());
    mDownHudElement = back;
    mRightHudElement = back;
    // Without a back button both links above are null and there is nothing to link back.
    if (back)
    {
        back->mUpHudElement = Ref<QZ_HudElement>(this);
        back->mLeftHudElement = Ref<QZ_HudElement>(this);
    }
}

QZ_HudRenderToTexturePaintings::~QZ_HudRenderToTexturePaintings() = default;

const QZ_HudQualitySwitch::WorldSetting* QZ_HudRenderToTexturePaintings::Setting() const
{
    static const WorldSetting setting{&QZ_GameWorldManager::GetRenderToTexturePaintingsActive,
                                      &QZ_GameWorldManager::ActivateRenderToTexturePaintings,
                                      &QZ_GameWorldManager::DeactivateRenderToTexturePaintings};
    return &setting;
}

// ---- Automatic quality -----------------------------------------------------------------------

QZ_AutoQualitySettings::~QZ_AutoQualitySettings() = default;

void QZ_AutoQualitySettings::Initialize()
{
    QZ_HudQualitySwitch::Initialize();
    vsyncSettings = Game::FindObject<QZ_VSyncSettings>();
    hdSettings = Game::FindObject<QZ_HDSettings>();
    rttSettings = Game::FindObject<QZ_HudRenderToTexturePaintings>();
}

void QZ_AutoQualitySettings::OnAddedToHudManager()
{
    QZ_HudButtonWithText::OnAddedToHudManager();
    const Ref<String> name = GetBackToSettingsName();
    // The same name is looked up twice: the scene object is kept so that EnableElements and
    // DisableElements can rewrite its links, while the HUD's own element becomes the right
    // neighbour.
    Ref<OrvexEngine::GameObject> back = OrvexEngine::GameObject::Find(name);
    backToSettingsMainMenu = Game::Alive(back) ? back->GetComponent<QZ_HudElement>() : nullptr;
    mRightHudElement = HudElementNamed(name);
}

// Undoes DisableElements: down leads to the painted-background switch again, and up or left from
// the back button to the v-sync switch. Initialize must have found all three switches.
void QZ_AutoQualitySettings::EnableElements()
{
    vsyncSettings->EnableToggle();
    hdSettings->EnableToggle();
    rttSettings->EnableToggle();
    mDownHudElement = rttSettings;
    if (backToSettingsMainMenu)
    {
        backToSettingsMainMenu->mUpHudElement = vsyncSettings;
        backToSettingsMainMenu->mLeftHudElement = vsyncSettings;
    }
}

// Closes navigation into a short loop: down from here is the back button, and up or left from
// there returns here. Otherwise the selection could land on a greyed switch, which ignores it.
void QZ_AutoQualitySettings::DisableElements()
{
    vsyncSettings->DisableToggle();
    hdSettings->DisableToggle();
    rttSettings->DisableToggle();
    mDownHudElement = HudElementNamed(GetBackToSettingsName());
    if (backToSettingsMainMenu)
    {
        backToSettingsMainMenu->mUpHudElement = Ref<QZ_HudElement>(this);
        backToSettingsMainMenu->mLeftHudElement = Ref<QZ_HudElement>(this);
    }
}

// ---- Registration ----------------------------------------------------------------------------

ORVEX_SCRIPT_CLASS(QZ_HudOnOffToggle, GameRegistration::kModule, "", "QZ_HudOnOffToggle")
{
    using namespace GameRegistration;
    using T = QZ_HudOnOffToggle;
    c.Constructor(&T::ScriptConstructor);
    c.Field("isOn", &T::isOn, kRuntime);
    c.Field("isDisabled", &T::isDisabled, kRuntime);
    c.Field("touchedMeshOn", &T::touchedMeshOn, kLevelData);
    c.Field("normalMeshOn", &T::normalMeshOn, kLevelData);
    c.Field("selectedMeshOn", &T::selectedMeshOn, kLevelData);
    c.Field("touchedMeshOff", &T::touchedMeshOff, kLevelData);
    c.Field("normalMeshOff", &T::normalMeshOff, kLevelData);
    c.Field("selectedMeshOff", &T::selectedMeshOff, kLevelData);
    c.Field("disabledMesh", &T::disabledMesh, kLevelData);
    c.Field("textColorDisabled", &T::textColorDisabled, kLevelData);
    // The four hooks are listed in the slot order of the class declaration.
    c.Method<&T::ResetIsDisabled>("ResetIsDisabled", kVirtual);
    c.Method<&T::ResetIsOn>("ResetIsOn", kVirtual);
    c.Method<&T::SetOn>("SetOn", kVirtual);
    c.Method<&T::SetOff>("SetOff", kVirtual);
}

// Both fields live in QZ_HudQualitySwitch, which is not registered itself, so each concrete switch
// has to list them under its own class.
#define ORVEX_QUALITY_SWITCH_CLASS(Class)                                                                              \
    ORVEX_SCRIPT_CLASS(Class, GameRegistration::kModule, "", #Class)                                                   \
    {                                                                                                                  \
        using namespace GameRegistration;                                                                              \
        using T = Class;                                                                                               \
        c.Field("mGameWorldManager", &T::mGameWorldManager, kRuntime);                                                 \
        c.Field("mMenuManager", &T::mMenuManager, kRuntime);                                                           \
    }
ORVEX_QUALITY_SWITCH_CLASS(QZ_Fullscreen)
ORVEX_QUALITY_SWITCH_CLASS(QZ_HDSettings)
ORVEX_QUALITY_SWITCH_CLASS(QZ_VSyncSettings)
ORVEX_QUALITY_SWITCH_CLASS(QZ_HudRenderToTexturePaintings)
#undef ORVEX_QUALITY_SWITCH_CLASS

ORVEX_SCRIPT_CLASS(QZ_AutoQualitySettings, GameRegistration::kModule, "", "QZ_AutoQualitySettings")
{
    using namespace GameRegistration;
    using T = QZ_AutoQualitySettings;
    // Written out rather than made by the macro because this switch has four more references to
    // register.
    c.Field("mGameWorldManager", &T::mGameWorldManager, kRuntime);
    c.Field("mMenuManager", &T::mMenuManager, kRuntime);
    c.Field("vsyncSettings", &T::vsyncSettings, kRuntime);
    c.Field("hdSettings", &T::hdSettings, kRuntime);
    c.Field("rttSettings", &T::rttSettings, kRuntime);
    c.Field("backToSettingsMainMenu", &T::backToSettingsMainMenu, kRuntime);
}
