/*
 * Turns a GameMessage into the receiving operation's name and sends it to a game object or up its
 * hierarchy. Both send functions pick a kept name record by enum value and pass it on with the
 * optional value. The same name table feeds GameMessageName and the records, so the two can't
 * disagree.
 */
#include "Game/Base/GameMessages.h"

#include <array>

#include "ScriptAPI/GameObject.h"

namespace
{
// Indexed by enum value, so the order must match GameMessage: KillIt is 8 and finds entry 8.
// Leaving out the last name would still compile and give a null pointer there.
constexpr std::array<const char*, size_t(GameMessage::Count)> kGameMessageNames = {
    "Initialize",
    "PreReset",
    "Reset",
    "LateReset",
    "SaveState",
    "Pause",
    "Unpause",
    "EndLevel",
    "KillIt",
    "PhysicsTriggerEnter",
    "PhysicsTriggerStay",
    "PhysicsTriggerExit",
    "Burning",
    "ApplyObjectEffect",
    "ApplyBlackEffect",
    "ApplyBlueEffect",
    "ApplyRedEffect",
    "ApplyGreenEffect",
    "ApplyBrownEffect",
    "ApplyWhiteEffect",
    "ApplyYellowEffect",
};
} // namespace

const char* GameMessageName(GameMessage message)
{
    return kGameMessageNames[size_t(message)];
}

namespace
{
// A level's start and end send thousands: each name's record is kept once,
// so a send goes straight to the receivers' methods.
const KeptMessageName& KeptName(GameMessage message)
{
    // The first send, whichever message it carries, keeps all the names; later sends only index
    // this array.
    static const auto names = []
    {
        std::array<const KeptMessageName*, size_t(GameMessage::Count)> made;
        for (size_t i = 0; i < made.size(); i++)
            made[i] = &OrvexEngine::GameObject::KeepMessageName(kGameMessageNames[i]);
        return made;
    }();
    return *names[size_t(message)];
}
} // namespace

void SendGameMessage(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go, GameMessage message,
                     const ScriptRuntime::Ref<ScriptRuntime::Object>& value)
{
    go->SendMessageNamed(KeptName(message), value);
}

void SendGameMessageUpwards(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go, GameMessage message,
                            const ScriptRuntime::Ref<ScriptRuntime::Object>& value)
{
    go->SendMessageUpwardsNamed(KeptName(message), value);
}
