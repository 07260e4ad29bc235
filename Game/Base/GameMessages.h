#pragma once

// The messages the game sends by name to game objects, without requiring a
// receiver. Each is named after the operation that receives it; the table in
// GameMessages.cpp is the one place the texts live.

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
class GameObject;
}

enum class GameMessage : int
{
    Initialize,
    PreReset,
    Reset,
    LateReset,
    SaveState,
    Pause,
    Unpause,
    EndLevel,
    KillIt,
    PhysicsTriggerEnter,
    PhysicsTriggerStay,
    PhysicsTriggerExit,
    Burning,
    ApplyObjectEffect,
    ApplyBlackEffect,
    ApplyBlueEffect,
    ApplyRedEffect,
    ApplyGreenEffect,
    ApplyBrownEffect,
    ApplyWhiteEffect,
    ApplyYellowEffect,
    Count
};

// The receiving operation's name.
const char* GameMessageName(GameMessage message);

// Sends the message to every behaviour of the game object (an inactive game
// object receives nothing); nobody needs to answer. A null or destroyed game
// object raises the null reference.
void SendGameMessage(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go, GameMessage message,
                     const ScriptRuntime::Ref<ScriptRuntime::Object>& value = nullptr);
// The same up the game object's hierarchy: its own behaviours, then its parent's, and so on.
void SendGameMessageUpwards(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go, GameMessage message,
                            const ScriptRuntime::Ref<ScriptRuntime::Object>& value = nullptr);
