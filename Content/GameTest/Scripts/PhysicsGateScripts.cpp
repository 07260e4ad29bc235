// The physics gate level's recorder: once the player stands in the level it
// folds the exact state of the player and of every listed body into one hash
// each frame and writes the hash into the game's trace every `recordEvery`
// frames, so that a replay pins the whole run and not only where it ends.

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/LogicStates.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/MonoBehaviour.h"

namespace PhysicsGateContent
{
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

class PhysicsGateRecorder : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(PhysicsGateRecorder, OrvexEngine::MonoBehaviour)
public:
    Ref<ScriptRuntime::List<Ref<QZ_Physics>>> bodies; // level data
    int32_t recordEvery;                              // frames
    int32_t framesRecorded;
    // FNV-1a, kept as two halves: the script fields hold no 64-bit integers.
    int32_t hashLow, hashHigh;

    void ScriptConstructor()
    {
        recordEvery = 1000;
        const uint64_t start = 14695981039346656037ull;
        hashLow = int32_t(uint32_t(start));
        hashHigh = int32_t(uint32_t(start >> 32));
    }

    void LateUpdate()
    {
        Ref<QZ_GameWorldManager> world = Game::FindObject<QZ_GameWorldManager>();
        if (!Game::Alive(world) || world->IsPaused())
            return;
        Ref<QZ_LogicBorn> born = world->GetBorn();
        if (!Game::Alive(born) || !Game::Alive(born->GetBornPhysics()))
            return;
        Ref<QZ_PhysicsCharacter> player = born->GetBornPhysics();
        uint64_t hash = (uint64_t(uint32_t(hashHigh)) << 32) | uint32_t(hashLow);
        const auto add = [&hash](const void* data, size_t size)
        {
            const auto* bytes = static_cast<const unsigned char*>(data);
            for (size_t i = 0; i < size; i++)
                hash = (hash ^ bytes[i]) * 1099511628211ull;
        };
        const auto addBody = [&add](QZ_Physics& body)
        {
            const Vector3 p = body.GetPosition();
            const float values[4] = {p.x, p.y, body.velocity.x, body.velocity.y};
            add(values, sizeof values);
            const int32_t flags[2] = {body.IsGrounded() ? 1 : 0, body.my_enabled ? 1 : 0};
            add(flags, sizeof flags);
        };
        addBody(*player);
        if (bodies)
            for (int32_t i = 0; i < bodies->Count(); i++)
                if (Game::Alive((*bodies)[i]))
                    addBody(*(*bodies)[i]);
        const int32_t state = int32_t(born->GetCurrentState());
        add(&state, sizeof state);
        hashLow = int32_t(uint32_t(hash));
        hashHigh = int32_t(uint32_t(hash >> 32));
        framesRecorded++;
        if (recordEvery > 0 && framesRecorded % recordEvery == 0)
        {
            char text[17];
            std::snprintf(text, sizeof text, "%016" PRIx64, hash);
            const Vector3 at = player->GetPosition();
            GameTrace::Record("gate.Hash ", framesRecorded, " ", text, " ", LogicStateName(born->GetCurrentState()),
                              " at ", int32_t(at.x), " ", int32_t(at.y));
        }
    }
};
} // namespace PhysicsGateContent

using PhysicsGateContent::PhysicsGateRecorder;

ORVEX_SCRIPT_CLASS(PhysicsGateRecorder, GameRegistration::kModule, "", "PhysicsGateRecorder")
{
    using namespace GameRegistration;
    c.Constructor(&PhysicsGateRecorder::ScriptConstructor);
    c.Field("bodies", &PhysicsGateRecorder::bodies, kLevelData);
    c.Field("recordEvery", &PhysicsGateRecorder::recordEvery, kLevelData);
    c.Field("framesRecorded", &PhysicsGateRecorder::framesRecorded, kRuntime);
    c.Field("hashLow", &PhysicsGateRecorder::hashLow, kRuntime);
    c.Field("hashHigh", &PhysicsGateRecorder::hashHigh, kRuntime);
    c.Method<&PhysicsGateRecorder::LateUpdate>("LateUpdate");
}
