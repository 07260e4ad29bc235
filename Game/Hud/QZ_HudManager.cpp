#include "Game/Hud/QZ_HudManager.h"

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/Hud/QZ_HudElement.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

QZ_HudManager::~QZ_HudManager() = default;

void QZ_HudManager::Initialize()
{
    QZ_Manager::Initialize();
    hudElements = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_HudElement>>>();
    GameTrace::Record("hud.Initialize");
}

Ref<QZ_HudElement> QZ_HudManager::GetHudElement(Ref<String> name)
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(name);
    if (!Game::Alive(go))
        return nullptr;
    return go->GetComponent<QZ_HudElement>();
}

bool QZ_HudManager::IsOnHud(Ref<String> name)
{
    Ref<QZ_HudElement> element = GetHudElement(name);
    return element && element->isAddedToHudManager;
}

void QZ_HudManager::AddHudElement(Ref<String> name)
{
    Ref<QZ_HudElement> element = GetHudElement(name);
    if (!element || element->isAddedToHudManager)
        return;
    if (!element->isInitialized)
        element->Initialize();
    element->isAddedToHudManager = true;
    element->Show();
    hudElements->Add(element);
    GameTrace::Record("hud.AddHudElement ", Game::Utf8(name));
}

void QZ_HudManager::RemoveHudElement(Ref<String> name)
{
    Ref<QZ_HudElement> element = GetHudElement(name);
    if (!element || !element->isAddedToHudManager)
        return;
    element->isAddedToHudManager = false;
    element->Hide();
    for (int32_t i = 0; i < hudElements->Count(); i++)
        if ((*hudElements)[i] == element)
        {
            hudElements->RemoveAt(i);
            break;
        }
    GameTrace::Record("hud.RemoveHudElement ", Game::Utf8(name));
}

void QZ_HudManager::InitializeLevel()
{
    for (const Ref<QZ_HudElement>& element : Game::FindObjects<QZ_HudElement>())
        if (!element->isInitialized)
            element->Initialize();
    GameTrace::Record("hud.InitializeLevel");
}

void QZ_HudManager::UpdateResolution()
{
    GameTrace::Record("hud.UpdateResolution");
}

void QZ_HudManager::SetFocus(Ref<String>) {}

ORVEX_SCRIPT_CLASS(QZ_HudManager, GameRegistration::kModule, "", "QZ_HudManager")
{
    using namespace GameRegistration;
    c.Field("hudElements", &QZ_HudManager::hudElements, kRuntime);
    c.Field("hudMode", &QZ_HudManager::hudMode, kRuntime);
    c.Method<&QZ_HudManager::AddHudElement>("AddHudElement");
    c.Method<&QZ_HudManager::RemoveHudElement>("RemoveHudElement");
    c.Method<&QZ_HudManager::GetHudElement>("GetHudElement");
    c.Method<&QZ_HudManager::InitializeLevel>("InitializeLevel");
    c.Method<&QZ_HudManager::UpdateResolution>("UpdateResolution");
    c.Method<static_cast<void (QZ_HudManager::*)(Ref<String>)>(&QZ_HudManager::SetFocus)>("SetFocus");
    c.Method<&QZ_HudManager::GetHudMode>("GetHudMode");
}
