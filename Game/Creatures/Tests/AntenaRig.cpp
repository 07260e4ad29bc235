/*
 * Sets up the objects an energy antenna works with and hands them to a frame in a fixed order. The
 * constructor makes the ray prefab first, then both sides, and adds the antenna component last,
 * because its Initialize and Reset run at once and work on the children and prefab made by then.
 * AddToFrame later moves the enabled rays and queues the antenna's logic ahead of theirs.
 */
#include "Game/Creatures/Tests/AntenaRig.h"

#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "ScriptAPI/Transform.h"

namespace MechanismTesting
{
AntenaRig::AntenaRig(MechanismScene& m, SpriteKitTesting::SpriteKitScene& kit, float y, float x1, float x2,
                     float raySpeed, bool initialiseHeads)
{
    m.scene.world.physics->maxElapsedTimeOutOfTerrain = 1.0f;
    rayPrefab = m.scene.world.Make("ray");
    PhysicsTesting::PrepareBody(*rayPrefab->AddComponent<QZ_PhysicsTrigger>(), Vector3(0.0f, y, 0.0f), 2.0f, 2.0f);
    LevelFlowTesting::GiveRenderer(rayPrefab);
    m.scene.world.Add<QZ_GraphicsSprite>(rayPrefab);
    Ref<QZ_EnergyAntenaRay> ray = rayPrefab->AddComponent<QZ_EnergyAntenaRay>();
    // Speed and starting state go on the prefab before the antenna initialises, so that the rays
    // made from it start idle and at the test's speed.
    ray->initialState = QZ_Logic::LogicState::Disactivated;
    ray->moveSpeed = raySpeed;

    Ref<OrvexEngine::GameObject> go = m.scene.world.Make("antena");
    // The parent goes to the midpoint before its children exist, (10 + 50) / 2 = 30 for heads at
    // 10 and 50, so placing it cannot shift them.
    go->get_transform()->set_position(Vector3(0.5f * (x1 + x2), y, 0.0f));
    Side(m, kit, go, MechanismTexts::kAntenaReciever1, MechanismTexts::kAntenaGenerator1, MechanismTexts::kAntenaHead1,
         x1, y, initialiseHeads);
    Side(m, kit, go, MechanismTexts::kAntenaReciever2, MechanismTexts::kAntenaGenerator2, MechanismTexts::kAntenaHead2,
         x2, y, initialiseHeads);
    antena = go->AddComponent<QZ_EnergyAntena>();
    antena->energyAntenaRayPrefab = Ref<OrvexEngine::Object>(rayPrefab);
    antena->Initialize();
    antena->Reset();
}

void AntenaRig::Side(MechanismScene& m, SpriteKitTesting::SpriteKitScene& kit, const Ref<OrvexEngine::GameObject>& go,
                     const char* reciever, const char* generator, const char* head, float x, float y,
                     bool initialiseHead)
{
    Ref<OrvexEngine::GameObject> r = m.scene.world.Make(reciever, go);
    r->AddComponent<QZ_EnergyReciever>();
    m.scene.world.MakeWith<QZ_EnergyGenerator>(generator, r);
    Ref<OrvexEngine::GameObject> h = m.scene.world.Make(head, r);
    h->get_transform()->set_position(Vector3(x, y, 0.0f));
    h->AddComponent<QZ_Node>();
    // Both animations share the same single yellow cell, so the tests can tell them apart only by
    // name.
    const SpriteKitTesting::TestAtlas atlas = kit.MakeAtlas({OrvexEngine::Color(1.0f, 1.0f, 0.0f, 1.0f)});
    kit.AddPackedSprite(
        h, atlas,
        {SpriteKitTesting::SpriteKitScene::MakeAnimation(MechanismTexts::kEnergyIdleAnimation, atlas.cells, 10.0f, -1),
         SpriteKitTesting::SpriteKitScene::MakeAnimation(MechanismTexts::kAntenaActiveAnimation, atlas.cells, 10.0f,
                                                         -1)});
    Ref<QZ_GraphicsSprite> sprite = m.scene.world.Add<QZ_GraphicsSprite>(h);
    if (initialiseHead)
        sprite->Initialize();
}

void AntenaRig::AddToFrame(std::vector<Ref<QZ_Logic>>& logic) const
{
    logic.push_back(antena);
    // The list is filled before any logic runs, so a ray the antenna makes during this frame is
    // first queued in the next one.
    for (int32_t i = 0; i < antena->antenaRays->Count(); i++)
    {
        Ref<QZ_EnergyAntenaRay> ray = (*antena->antenaRays)[i];
        if (ray->physicsComponent->IsEnabled())
            ray->physicsComponent->Move();
        logic.push_back(ray);
    }
}
} // namespace MechanismTesting
