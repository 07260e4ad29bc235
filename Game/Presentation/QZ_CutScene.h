#pragma once

// The base of every cut scene: it takes control from the player when it
// starts (the player enters its trigger, the level has no enabled player at
// reset, or the game is in another state than playing), records skip
// requests, and gives control back at its end. The steps are the derived
// classes' own.

#include <set>
#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/QZ_Logic.h"

class QZ_HudItem;
class QZ_InputManager;
class QZ_MenuFlow;
class QZ_Physics;

class QZ_CutScene : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_CutScene, QZ_Logic)
public:
    bool startCutScene;
    ScriptRuntime::Ref<QZ_InputManager> inputManager;
    ScriptRuntime::Ref<QZ_MenuFlow> menuManager;
    bool skip; // a skip was asked for

    ~QZ_CutScene() override;
    void Initialize() override;
    void Reset() override;
    void UpdateLogic() override;
    virtual void StartCutScene();
    virtual void EndCutScene();
    // Asks for the cut scene to be skipped.
    virtual void Skip();

    bool CutSceneStarted() const { return startCutScene; }
    bool IsBorn(ScriptRuntime::Ref<QZ_Physics> p);
    void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics> col);

    // True when the scene object is there; a missing one is logged once per
    // name, so a scene without it goes on at its step times.
    bool There(bool present, const char* what);
    template <class T>
    bool There(const ScriptRuntime::Ref<T>& object, const char* what)
    {
        return There(Game::Alive(object), what);
    }

protected:
    // A step's way on: to `next` once it ends; until then the scene stays in
    // its step and the step's clock (`elapsed`) runs on by the frame's time.
    LogicState StepOn(bool ends, LogicState next, float& elapsed);
    // A skip button is seen and pressed only on the HUD; once there it stays
    // pressable though the scene takes the player's control away.
    void ShowSkipButton(const ScriptRuntime::Ref<QZ_HudItem>& button, bool shown);
    // Gives a button on the HUD back the control that DisableControl took.
    void KeepSkipButtonPressable(const ScriptRuntime::Ref<QZ_HudItem>& button);

private:
    std::set<std::string> m_ReportedMissing;
};
