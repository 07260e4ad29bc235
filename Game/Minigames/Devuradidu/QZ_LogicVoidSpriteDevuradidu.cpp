/*
 * Watches the runner found once in Initialize and lets the Void eat the screen only while that
 * runner's state is Die. Reset keeps the reference, so the lookup isn't repeated between runs.
 */
#include "Game/Minigames/Devuradidu/QZ_LogicVoidSpriteDevuradidu.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Minigames/Devuradidu/QZ_DevuradiduActors.h"
#include "ScriptAPI/Debug.h"

QZ_LogicVoidSpriteDevuradidu::~QZ_LogicVoidSpriteDevuradidu() = default;

void QZ_LogicVoidSpriteDevuradidu::Initialize()
{
    QZ_LogicVoidSprite::Initialize();
    devuradidu = Game::FindObject<QZ_LogicPlayerDevuradidu>();
    // A missing runner is no error here, because ChangeToVoidEatScreenState tests it before
    // reading its state.
    if (!devuradidu)
        OrvexEngine::Debug::LogWarning(Game::Text("Devuradidu: the Void finds no runner; it never eats the screen"));
}

void QZ_LogicVoidSpriteDevuradidu::Reset()
{
    QZ_LogicVoidSprite::Reset();
    ResetToInitialState();
}

bool QZ_LogicVoidSpriteDevuradidu::ChangeToVoidEatScreenState()
{
    return Game::Alive(devuradidu) && devuradidu->GetCurrentState() == LogicState::Die;
}

ORVEX_SCRIPT_CLASS(QZ_LogicVoidSpriteDevuradidu, GameRegistration::kModule, "", "QZ_LogicVoidSpriteDevuradidu")
{
    c.Field("devuradidu", &QZ_LogicVoidSpriteDevuradidu::devuradidu, GameRegistration::kRuntime);
}
