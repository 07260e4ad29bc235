#include "Game/World/QZ_IphoneDebugPanel.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Widgets/QZ_HudElement.h"
#include "Game/World/QZ_AnimationAndStateDebugger.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;

QZ_IphoneDebugPanel::~QZ_IphoneDebugPanel() = default;

void QZ_IphoneDebugPanel::ScriptConstructor()
{
    numSamples = 20;
}

void QZ_IphoneDebugPanel::Initialize()
{
    QZ_Manager::Initialize();
    timeStart = OrvexEngine::Time::get_time();
    set_useGUILayout(false);
    fpsMin = std::numeric_limits<double>::infinity();
    hudManager = Game::FindObject<QZ_HudControl>();
    physicsManager = Game::FindObject<QZ_PhysicsManager>();
    hudManager->AddHudElement(Game::Text(LevelFlowTexts::kDebugPanelHudElement));
    SetVisible(false);
}

void QZ_IphoneDebugPanel::SetVisible(bool visible)
{
    isVisible = visible;
    GetComponent<OrvexEngine::GUIText>()->set_enabled(visible);
    Ref<QZ_HudElement> element = hudManager->GetHudElement(Game::Text(LevelFlowTexts::kDebugPanelHudElement));
    if (!element)
        return; // taken off the HUD by the screen that left
    if (visible)
        element->Show();
    else
        element->Hide();
}

void QZ_IphoneDebugPanel::ToggleOnKey()
{
    Ref<QZ_GameWorldManager> world = Game::FindObject<QZ_GameWorldManager>();
    if (!Game::Alive(world) || !world->debugging || !OrvexEngine::Input::GetKeyDown(kToggleKey))
        return;
    SetVisible(!isVisible);
    ShowAnimationDebuggers(isVisible);
}

void QZ_IphoneDebugPanel::ShowAnimationDebuggers(bool shown)
{
    for (const Ref<QZ_AnimationAndStateDebugger>& debugger : Game::FindObjects<QZ_AnimationAndStateDebugger>())
    {
        if (debugger->get_enabled() != shown)
            debugger->set_enabled(shown);
        if (Game::Alive(debugger->textMeshComponent) &&
            debugger->textMeshComponent->get_gameObject()->get_activeSelf() != shown)
            debugger->textMeshComponent->get_gameObject()->SetActive(shown);
    }
}

void QZ_IphoneDebugPanel::Reset()
{
    // A level loaded while the panel is up shows its animation debuggers too;
    // without the panel they stay off.
    ShowAnimationDebuggers(isVisible);
    Ref<QZ_HudElement> element = hudManager->GetHudElement(Game::Text(LevelFlowTexts::kDebugPanelHudElement));
    if (!element)
        return; // off the HUD while hidden
    if (Ref<OrvexEngine::Renderer> renderer = element->GetComponent<OrvexEngine::Renderer>())
        renderer->set_enabled(false);
    element->ForceHide();
}

Ref<ScriptRuntime::String> QZ_IphoneDebugPanel::GetText() const
{
    return GetComponent<OrvexEngine::GUIText>()->get_text();
}

void QZ_IphoneDebugPanel::Append(const std::string& text)
{
    Ref<OrvexEngine::GUIText> label = GetComponent<OrvexEngine::GUIText>();
    label->set_text(Game::Text(Game::Utf8(label->get_text()) + text));
}

void QZ_IphoneDebugPanel::Clear()
{
    GetComponent<OrvexEngine::GUIText>()->set_text(Game::Text(""));
}

void QZ_IphoneDebugPanel::PrintSeparator()
{
    Append(LevelFlowTexts::kDebugPanelSeparator);
}

void QZ_IphoneDebugPanel::Update()
{
    // A panel placed in the world starts itself once the world manager runs
    // (the HUD it puts its button on is up by then), and only in the world's
    // debug build: elsewhere it stays out of the way, its button off the HUD.
    if (!canStartUpdating)
    {
        Ref<QZ_GameWorldManager> world = Game::FindObject<QZ_GameWorldManager>();
        if (!Game::Alive(world) || !world->CanStartUpdating() || !world->debugging)
            return;
        Initialize();
        StartUpdating();
    }
    ToggleOnKey();
    if (!canStartUpdating || !isVisible)
        return;
    // A level loaded while the panel shows brings its own debuggers, off.
    ShowAnimationDebuggers(true);
    Clear();
    UpdateFPSLabel();
    PrintSeparator();
    UpdateTerrainsInfo();
    PrintSeparator();
    UpdateInputInfo();
}

void QZ_IphoneDebugPanel::UpdateFPSLabel()
{
    // A sample size below 1 never samples (the frame count has no multiple of 0), and time
    // standing still between samples shows 0 fps: nothing is divided by zero.
    const double now = OrvexEngine::Time::get_time();
    if (numSamples >= 1 && OrvexEngine::Time::get_frameCount() % numSamples == 0)
    {
        const double elapsed = now - timeStart;
        fps = elapsed > 0.0 ? double(numSamples) / elapsed : 0.0;
        fpsMin = std::min(fpsMin, fps);
        timeStart = now;
    }
    std::ostringstream text;
    text << fps << " fps\n"
         << "min " << fpsMin << " fps";
    Append(text.str());
}

void QZ_IphoneDebugPanel::UpdateTerrainsInfo()
{
    Append(Game::Utf8(physicsManager->GetTerrainInfo()));
}

void QZ_IphoneDebugPanel::UpdateInputInfo()
{
    const int32_t touches = OrvexEngine::Input::get_touchCount();
    std::ostringstream text;
    text << "touches: " << touches << "\n";
    for (int32_t i = 0; i < touches; i++)
    {
        const OrvexEngine::Touch touch = OrvexEngine::Input::GetTouch(i);
        text << touch.get_fingerId() << ": " << touch.get_position().x << ", " << touch.get_position().y << "\n";
    }
    Append(text.str());
}

ORVEX_SCRIPT_CLASS(QZ_IphoneDebugPanel, GameRegistration::kModule, "", "QZ_IphoneDebugPanel")
{
    using namespace GameRegistration;
    using T = QZ_IphoneDebugPanel;
    c.Constructor(&T::ScriptConstructor);
    c.Field("numSamples", &T::numSamples, kLevelData);
    c.Field("fps", &T::fps, kRuntime);
    c.Field("fpsMin", &T::fpsMin, kRuntime);
    c.Field("isVisible", &T::isVisible, kRuntime);
    c.Method<&T::SetVisible>("SetVisible");
    c.Method<&T::Update>("Update");
}
