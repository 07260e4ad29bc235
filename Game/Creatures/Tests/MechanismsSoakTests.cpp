#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/Creatures/QZ_ColorChecker.h"
#include "Game/Creatures/QZ_EnergyMobilePlatform.h"
#include "Game/Creatures/QZ_LogicLavaWave.h"
#include "Game/Creatures/QZ_LogicTimerManager.h"
#include "Game/Creatures/QZ_Magnet.h"
#include "Game/Creatures/QZ_Piston.h"
#include "Game/Creatures/QZ_ZidoRuze.h"
#include "Game/Creatures/Tests/MechanismScene.h"
#include "Game/Creatures/Tests/SoakHash.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Transform.h"

using namespace MechanismTesting;
using State = QZ_Logic::LogicState;

namespace MechanismsSoakDetail
{
using CreatureTesting::SoakHash;

// A level with every mechanism the field can hold, run for a number of frames;
// the hash of every logic's state and every object's position at the end.
uint64_t RunSoakLevel(int frames, std::vector<std::string>& unexpected)
{
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(7));
    MechanismScene m(2);
    TerrainTesting::TerrainScene& s = m.scene;
    s.world.world->numberOfToughUpdateFrames = 5;
    std::vector<Ref<QZ_Logic>> logic;
    std::vector<Ref<QZ_PhysicsSolidMovable>> bodies;
    auto add = [&](const Ref<QZ_Logic>& l)
    {
        l->Initialize();
        l->Reset();
        logic.push_back(l);
    };
    // Power: a generator at pixel 8 for a magnet's receiver, another for the lift's.
    m.Place(0, Vector2(8, 6), Vector2(30, 6));
    m.Place(1, Vector2(8, 6), Vector2(50, 6));
    m.generators[1]->widthQuadGenerator = m.generators[1]->heightQuadGenerator = 8;
    Ref<OrvexEngine::GameObject> magnetObject = s.world.Make("magnet");
    s.world.Make("MagnetWaves", magnetObject)->AddComponent<QZ_GraphicsSprite>();
    PhysicsTesting::PrepareBody(*magnetObject->AddComponent<QZ_PhysicsTrigger>(), Vector3(30, 12, 0), 20, 10);
    m.receivers[0]->get_transform()->set_parent(magnetObject->get_transform());
    add(magnetObject->AddComponent<QZ_Magnet>());
    Ref<QZ_PhysicsMovable> box = s.world.MakeWith<QZ_PhysicsMovable>("box");
    PhysicsTesting::PrepareBody(*box, Vector3(26, 12, 0), 2, 2);

    Ref<OrvexEngine::GameObject> liftObject = s.world.Make("lift");
    liftObject->get_transform()->set_position(Vector3(50.5f, 6.5f, 0.0f));
    Ref<QZ_PhysicsSolidMovable> liftBody = liftObject->AddComponent<QZ_PhysicsSolidMovable>();
    PhysicsTesting::PrepareBody(*liftBody, Vector3(50.5f, 6.5f, 0.0f), 6, 2);
    bodies.push_back(liftBody);
    m.receivers[1]->get_transform()->set_parent(liftObject->get_transform());
    Ref<QZ_EnergyMobilePlatform> lift = liftObject->AddComponent<QZ_EnergyMobilePlatform>();
    lift->maxHeightDisplacement = 6.0f;
    add(lift);

    // A piston and spikes on a timer.
    Ref<OrvexEngine::GameObject> pistonObject = s.world.Make("piston");
    pistonObject->get_transform()->set_position(Vector3(12, 14, 0));
    Ref<QZ_PhysicsSolidMovable> pistonBody = pistonObject->AddComponent<QZ_PhysicsSolidMovable>();
    pistonBody->quad = QZ_Quad(Vector3(0, 0, 0), 4, 4);
    bodies.push_back(pistonBody);
    Ref<QZ_Piston> piston = pistonObject->AddComponent<QZ_Piston>();
    piston->distance = 4.0f;
    Ref<QZ_Spikes> spikes = s.world.MakeWith<QZ_Spikes>("spikes");
    spikes->movingSpikes = true;
    spikes->trig = spikes->get_gameObject()->AddComponent<QZ_PhysicsTrigger>();
    Ref<QZ_LogicTimerManager> timer = s.world.MakeWith<QZ_LogicTimerManager>("timer");
    timer->cycleTime = 3.0f;
    timer->spikes = ScriptRuntime::ArrayRef<Ref<QZ_Spikes>>::New(1);
    timer->spikes[0] = spikes;
    timer->piston = ScriptRuntime::ArrayRef<Ref<QZ_Piston>>::New(1);
    timer->piston[0] = piston;
    add(timer);
    add(piston);
    add(spikes);
    bodies.push_back(spikes->trig);

    // Lava over the right end, a checker watching blue, a coconut rain.
    Ref<OrvexEngine::GameObject> lavaObject = s.world.Make("lava");
    Ref<QZ_PhysicsTrigger> lavaBody = lavaObject->AddComponent<QZ_PhysicsTrigger>();
    PhysicsTesting::PrepareBody(*lavaBody, Vector3(60, 8, 0), 8, 4);
    bodies.push_back(lavaBody);
    Ref<QZ_LogicLavaWave> lava = lavaObject->AddComponent<QZ_LogicLavaWave>();
    lava->moveDistance = 4.0f;
    lava->moveSpeed = 8.0f;
    add(lava);
    Ref<QZ_ColorChecker> checker = s.world.MakeWith<QZ_ColorChecker>("checker");
    checker->get_transform()->set_position(Vector3(40, 4, 0));
    checker->width = checker->height = 8.0f;
    checker->colorToCheck = TerrainColor::Blue;
    add(checker);
    checker->LateReset();
    checker->StartChecking();
    Ref<OrvexEngine::GameObject> prefab = s.world.Make("coconut");
    prefab->AddComponent<QZ_PhysicsMovable>()->maxVelocityDefault = Vector3(400, 2000, 0);
    prefab->AddComponent<QZ_Coconut>()->initialState = State::Disactivated;
    Ref<OrvexEngine::GameObject> rainObject = s.world.Make("rain");
    PhysicsTesting::PrepareBody(*rainObject->AddComponent<QZ_Physics>(), Vector3(20, 14, 0), 2, 2);
    Ref<QZ_ZidoRuze> rain = rainObject->AddComponent<QZ_ZidoRuze>();
    rain->coconutPrefab = Ref<OrvexEngine::Object>(prefab);
    rain->preCreatedCoconuts = 2;
    add(rain);

    m.Paint(2, 5, 60, 5);
    for (int frame = 1; frame <= frames; frame++)
    {
        for (const Ref<QZ_PhysicsSolidMovable>& b : bodies)
            b->Move();
        // The paint comes and goes: a cut every 7 s, mended 3 s later; blue now and then.
        if (frame % 210 == 0)
            m.Erase(20, 5);
        if (frame % 210 == 90)
            m.Paint(16, 5, 24, 5);
        if (frame % 300 == 150)
            s.Stamp(m.field, 40, 4, TerrainColor::Blue);
        if (frame % 300 == 0)
            m.Erase(40, 4);
        SendGameMessage(magnetObject, GameMessage::PhysicsTriggerStay, box);
        s.world.world->SetPlayedZidoruzeShotThisFrame(false);
        std::vector<Ref<QZ_Logic>> step = logic;
        for (int32_t i = 0; i < rain->launchedCocos->Count(); i++)
            step.push_back((*rain->launchedCocos)[i]);
        m.Frame(step);
        timer->LateUpdate();
    }
    for (const std::string& line : s.world.TakeTrace())
        if (line.find("unexpected") != std::string::npos)
            unexpected.push_back(line);
    SoakHash hash;
    for (const Ref<QZ_Logic>& l : logic)
    {
        hash.Add(int32_t(l->GetCurrentState()));
        hash.Add(l->get_transform()->get_position());
    }
    for (const Ref<QZ_PhysicsSolidMovable>& b : bodies)
        hash.Add(b->nextPosition);
    hash.Add(box->GetAccelerationModifier(ScriptRuntime::As<QZ_Magnet>(logic[0])->accelerationModifierId));
    hash.Add(lift->currentHeightDisplacement);
    hash.Add(rain->launchedCocos->Count());
    hash.Add(int32_t(m.receivers[0]->IsConnected()) + 2 * int32_t(m.receivers[1]->IsConnected()));
    return hash.h;
}
} // namespace MechanismsSoakDetail
using namespace MechanismsSoakDetail;

TEST(CreatureMechanismsSoak, TenThousandFramesTwiceGiveTheSamePinnedState)
{
    std::vector<std::string> unexpected;
    uint64_t first = 0;
    ASSERT_NO_THROW(first = RunSoakLevel(10000, unexpected));
    uint64_t second = 0;
    ASSERT_NO_THROW(second = RunSoakLevel(10000, unexpected));
    EXPECT_TRUE(unexpected.empty()) << unexpected.front();
    EXPECT_EQ(first, second) << "the same level and inputs run the same";
    EXPECT_EQ(0xd773316a282d2535ull, first) << std::hex << first;
}
