#pragma once

// The player character as the main menu shows it: visible only in the main
// menu state, posed by the selected profile's progress, with two magenta
// decorations beside it.

#include "Game/Base/QZ_Logic.h"

class QZ_GraphicsSpriteWithMultipleAtlas;
class QZ_ProfileProgress;
class QZ_MenuFlow;
class QZ_TextManager;

class QZ_LogicBornMainMenu : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicBornMainMenu, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    ScriptRuntime::Ref<QZ_ProfileProgress> profileManager;
    ScriptRuntime::Ref<QZ_MenuFlow> menuManager;
    ScriptRuntime::Ref<QZ_TextManager> textManager;
    ScriptRuntime::Ref<OrvexEngine::GameObject> magenta1;
    ScriptRuntime::Ref<OrvexEngine::GameObject> magenta2;

    ~QZ_LogicBornMainMenu() override;
    void Initialize() override;
    void Pause() override;
    void Unpause() override;
    void Hide();
    virtual void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation, bool isLookingRight,
                              bool reverseAnimation);
    virtual void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation, bool isLookingRight);
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    virtual void ChangeBaseState(LogicState state);

private:
    void ShowDecorations(bool visible);
};
