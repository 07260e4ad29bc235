/*
 * Shared groundwork for cut scenes: it takes control away when a scene starts, gives it back at
 * the end, and offers helpers for timed steps and a skip button. A start can come from Reset, from
 * UpdateLogic or from a trigger, and startCutScene lets only the first through until the next
 * Reset. Initialize looks up the managers that the later calls use.
 */
#include "Game/Presentation/QZ_CutScene.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_HudItem.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_Physics.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;

QZ_CutScene::~QZ_CutScene() = default;

void QZ_CutScene::Initialize()
{
    QZ_Logic::Initialize();
    inputManager = Game::FindObject<QZ_InputManager>();
    menuManager = Game::FindObject<QZ_MenuFlow>();
    skip = false;
}

void QZ_CutScene::Reset()
{
    QZ_Logic::Reset();
    // Must be cleared before the start below, because StartCutScene returns at once while it is
    // set.
    startCutScene = false;
    if (Game::Alive(gameWorldManager) && !gameWorldManager->IsBornEnabled())
        StartCutScene();
}

QZ_Logic::LogicState QZ_CutScene::StepOn(bool ends, LogicState next, float& elapsed)
{
    if (ends)
        return next;
    elapsed += OrvexEngine::Time::get_deltaTime();
    return currentState;
}

void QZ_CutScene::ShowSkipButton(const Ref<QZ_HudItem>& button, bool shown)
{
    if (!Game::Alive(button))
        return;
    Ref<QZ_HudControl> hudManager = Game::FindObject<QZ_HudControl>();
    if (!There(hudManager, "the HUD manager"))
        return;
    // The HUD knows the button by its object's name, so adding and removing must use the same one.
    const Ref<ScriptRuntime::String> name = button->get_gameObject()->get_name();
    if (!shown)
    {
        hudManager->RemoveHudElement(name);
        return;
    }
    hudManager->AddHudElement(name);
    button->SetCanControl(true);
}

void QZ_CutScene::KeepSkipButtonPressable(const Ref<QZ_HudItem>& button)
{
    if (Game::Alive(button) && button->IsAddedToHudManager())
        button->SetCanControl(true);
}

void QZ_CutScene::UpdateLogic()
{
    QZ_Logic::UpdateLogic();
    // Runs on every update; once the scene has started, the repeated calls do nothing.
    if (There(menuManager, "the menu manager") && menuManager->GetGameState() != GameState::Playing)
        StartCutScene();
}

void QZ_CutScene::StartCutScene()
{
    if (startCutScene)
        return;
    if (There(inputManager, "the input manager"))
        inputManager->DisableControl();
    // Set even when the input manager is missing, so the scene still counts as started.
    startCutScene = true;
}

// startCutScene stays set, so a later trigger does not start the scene again before a Reset.
void QZ_CutScene::EndCutScene()
{
    if (There(inputManager, "the input manager"))
        inputManager->EnableControl();
}

void QZ_CutScene::Skip()
{
    // Only raises the flag; it neither ends the scene nor returns control.
    skip = true;
}

bool QZ_CutScene::IsBorn(Ref<QZ_Physics> p)
{
    if (!Game::Alive(p) || !Game::Alive(gameWorldManager))
        return false;
    Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
    if (!Game::Alive(born) || !Game::Alive(born->GetBornPhysics()))
        return false;
    // Compares the owning objects, so any physics component on the born's object matches.
    return p->get_gameObject()->GetInstanceID() == born->GetBornPhysics()->get_gameObject()->GetInstanceID();
}

void QZ_CutScene::PhysicsTriggerEnter(Ref<QZ_Physics> col)
{
    if (IsBorn(col))
        StartCutScene();
}

bool QZ_CutScene::There(bool present, const char* what)
{
    // insert reports true only for a new entry, so a part missing on every update is logged once.
    if (!present && m_ReportedMissing.insert(what).second)
        OrvexEngine::Debug::LogError(Game::Text("Cut scene '" + Game::Utf8(get_gameObject()->get_name()) +
                                                "': " + what + " is missing; its steps go on without it."));
    return present;
}

ORVEX_SCRIPT_CLASS(QZ_CutScene, GameRegistration::kModule, "", "QZ_CutScene")
{
    using namespace GameRegistration;
    using S = QZ_CutScene;
    c.Field("startCutScene", &S::startCutScene, kRuntime);
    c.Field("inputManager", &S::inputManager, kRuntime);
    c.Field("menuManager", &S::menuManager, kRuntime);
    c.Field("skip", &S::skip, kRuntime);
    c.Method<&S::StartCutScene>("StartCutScene", kVirtual);
    c.Method<&S::EndCutScene>("EndCutScene", kVirtual);
    c.Method<&S::Skip>("Skip", kVirtual);
    c.Method<&S::CutSceneStarted>("CutSceneStarted");
    c.Method<&S::IsBorn>("IsBorn");
    c.Method<&S::PhysicsTriggerEnter>("PhysicsTriggerEnter");
}
