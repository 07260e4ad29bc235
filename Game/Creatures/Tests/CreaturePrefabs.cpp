/*
 * Builds the creatures' object trees in code and returns references to the parts that tests drive
 * or inspect. Each builder makes the root first, then its body, sprite and children, and runs the
 * creature's own Initialize only when the children it finds by name exist. Fields that configure a
 * creature are set before that call, and the reset messages to the root come last. The walking
 * creature leaves these final steps to CreatureScene::Start, while the others do them here. The
 * animation lists hold names, frame counts and rates, which the scene turns into kit animations.
 */
#include "Game/Creatures/Tests/CreaturePrefabs.h"

#include "Game/Creatures/MechanismTexts.h"
#include "Game/Creatures/QZ_LogicDudeved.h"
#include "Game/Creatures/QZ_LogicRudozovoz.h"
#include "Game/Creatures/QZ_LogicVadizudada.h"
#include "Game/Creatures/QZ_LogicVedededez.h"
#include "Game/Creatures/QZ_LogicZevirerer.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "Game/LevelObjects/QZ_ProbeShot.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsFlying.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Transform.h"

namespace CreatureTesting
{
RudozovozPrefab MakeRudozovoz(CreatureScene& level, const std::string& name, Vector3 at, Direction mounting,
                              int fireParticles)
{
    GameTesting::GameWorld& world = level.scene.world;
    RudozovozPrefab made;
    Ref<OrvexEngine::GameObject> root = world.Make(name);
    root->get_transform()->set_position(at);
    PhysicsTesting::PrepareBody(*root->AddComponent<QZ_PhysicsSolidMovable>(), at, 40.0f, 20.0f);
    level
        .AddKitSprite(root, {{"Idle", 8, 10.0f, true}, {"Attack", 6, 20.0f, false}, {"Die", 6, 20.0f, false}}, 40.0f,
                      20.0f)
        ->Initialize();
    Ref<OrvexEngine::GameObject> wind = world.Make("Wind", root);
    // The offset of 60 is half the body's height of 20 plus half the zone's height of 100, so the
    // zone's lower edge meets the body's top edge.
    const Vector3 windAt(at.x, at.y + 60.0f, at.z);
    wind->get_transform()->set_position(windAt);
    made.wind = wind->AddComponent<QZ_PhysicsTrigger>();
    PhysicsTesting::PrepareBody(*made.wind, windAt, 40.0f, 100.0f);
    wind->AddComponent<QZ_LogicRudozovozSuckingTrigger>()->Initialize();
    // The name comes from the same constant that MakeDudeved uses for its checker, and the child
    // has to exist before the creature is initialised below.
    made.checker = world.MakeWith<QZ_ColorChecker>(MechanismTexts::kFireCheckerChild, root);
    made.checker->width = 30.0f;
    made.checker->height = 10.0f;
    made.creature = root->AddComponent<QZ_LogicRudozovoz>();
    // The mounting and the particle count are set before Initialize and the reset, so both calls
    // already run with the values asked for.
    made.creature->pushDirection = mounting;
    made.creature->numberOfFireParticles = fireParticles;
    made.creature->Initialize();
    QZ_GameWorldManager::SendMessageReset(root);
    return made;
}

namespace
{
// Makes the template that a Dudeved copies its Zevirerers from. Unlike the creatures in the scene,
// the template gets no Initialize and no reset here.
Ref<OrvexEngine::Object> CreaturePrefabsZevirerer(CreatureScene& level)
{
    Ref<OrvexEngine::GameObject> prefab = level.scene.world.Make("Zevirerer");
    // The level's bottom-left corner is at the origin, so this keeps the template, which is a real
    // object in the world, far outside the terrain.
    prefab->get_transform()->set_position(Vector3(-1000.0f, -1000.0f, 0.0f));
    Ref<QZ_PhysicsFlyingCharacter> body = prefab->AddComponent<QZ_PhysicsFlyingCharacter>();
    body->physicsWidth = body->physicsHeight = 10.0f;
    body->spawnParticles = false;
    body->maxVelocityDefault = Vector3(2000.0f, 2000.0f, 0.0f);
    // Released inside their Dudeved and each other, as the layers of the game's prefabs allow.
    body->collisionLayer = CollisionLayer::Zevirerer;
    body->doNotCollisionWith->Add(CollisionLayer::Dudeved);
    body->doNotCollisionWith->Add(CollisionLayer::Zevirerer);
    // A packed sprite holds all four animations in one component, where AddKitSprite would add a
    // child object for each of them.
    level.AddPackedKitSprite(prefab,
                             {{"Idle", 4, 10.0f, true},
                              {"DiveStart", 3, 20.0f, false},
                              {"DiveLoop", 2, 10.0f, true},
                              {"Crash", 5, 20.0f, false}},
                             10.0f, 10.0f);
    prefab->AddComponent<QZ_RandomMove>();
    prefab->AddComponent<QZ_LogicZevirerer>();
    return Ref<OrvexEngine::Object>(prefab);
}
} // namespace

DudevedPrefab MakeDudeved(CreatureScene& level, const std::string& name, Vector3 at, int32_t most, int32_t perSpawn)
{
    GameTesting::GameWorld& world = level.scene.world;
    DudevedPrefab made;
    Ref<OrvexEngine::GameObject> root = world.Make(name);
    root->get_transform()->set_position(at);
    made.body = root->AddComponent<QZ_PhysicsSolidMovable>();
    // This is the layer the Zevirerer template excludes from its collisions, so a change here has
    // to be made there too.
    made.body->collisionLayer = CollisionLayer::Dudeved;
    PhysicsTesting::PrepareBody(*made.body, at, 40.0f, 30.0f);
    level
        .AddKitSprite(root,
                      {{"Idle", 4, 10.0f, true},
                       {"Spawn", 6, 20.0f, false},
                       {"Attack", 4, 20.0f, false},
                       {"Die", 6, 20.0f, false}},
                      40.0f, 30.0f)
        ->Initialize();
    made.checker = world.MakeWith<QZ_ColorChecker>(MechanismTexts::kFireCheckerChild, root);
    made.dudeved = root->AddComponent<QZ_LogicDudeved>();
    // Each Dudeved gets a template of its own, so changing one creature's template in a test
    // leaves the others alone. It is assigned with the two limits before Initialize.
    made.dudeved->zevirererPrefab = CreaturePrefabsZevirerer(level);
    made.dudeved->zevirererMax = most;
    made.dudeved->zevirerersCreatedPerSpawnMax = perSpawn;
    made.dudeved->Initialize();
    QZ_GameWorldManager::SendMessageReset(root);
    return made;
}

// The list is built on the first call and shared by all later ones, so the returned reference
// stays valid for the rest of the run. The longest entry, Attack, has 20 frames at 20 a second and
// lasts one second, or 30 scene frames; no entry may pass the atlas's 24 cells.
const std::vector<AnimationSpec>& VadizudadaAnimations()
{
    static const std::vector<AnimationSpec> animations = {{"Idle", 4, 10.0f, true},    {"Walk", 8, 16.0f, true},
                                                          {"Die", 6, 20.0f, false},    {"Attack", 20, 20.0f, false},
                                                          {"Wake", 4, 10.0f, false},   {"Turn", 4, 20.0f, false},
                                                          {"Skid", 6, 20.0f, false},   {"Inhale", 6, 10.0f, false},
                                                          {"Exhale", 6, 10.0f, false}, {"SleepStart", 4, 10.0f, false}};
    return animations;
}

VadizudadaPrefab MakeVadizudada(CreatureScene& level, const std::string& name, Vector3 at,
                                const std::vector<float>& route, bool isStatic, bool sleeper, int probeBodies)
{
    GameTesting::GameWorld& world = level.scene.world;
    VadizudadaPrefab made;
    // MakeWalker only assembles the root, body, sprite and patrol and initialises none of them,
    // which leaves room to add the remaining children before Start.
    made.creature = level.MakeWalker<QZ_LogicVadizudada>(name, at, VadizudadaAnimations(), route);
    Ref<OrvexEngine::GameObject> root = made.creature->get_gameObject();
    made.body = root->GetComponentInChildren<QZ_PhysicsCharacter>();
    made.body->isLookingRight = true;
    // The trigger hangs on the body's object, not on the root, so it travels with the body as the
    // creature walks.
    Ref<OrvexEngine::GameObject> wake = world.Make("AwakeTrigger", made.body->get_gameObject());
    PhysicsTesting::PrepareBody(*wake->AddComponent<QZ_PhysicsTrigger>(), at, 60.0f, 60.0f);
    made.wakeTrigger = wake->AddComponent<QZ_LogicSleepingTrigger>();
    made.wakeTrigger->Initialize();
    made.wakeTrigger->Reset();
    made.probe = world.MakeWith<QZ_ProbeShot>("Probe", root);
    // The bodies are added and initialised before the probe's own Initialize, so the probe finds
    // them complete. A count of zero leaves a probe without bodies.
    for (int i = 0; i < probeBodies; i++)
    {
        Ref<QZ_PhysicsMovable> bullet =
            world.MakeWith<QZ_PhysicsMovable>("Bullet" + std::to_string(i), made.probe->get_gameObject());
        bullet->physicsWidth = bullet->physicsHeight = 4.0f;
        bullet->collisionLayer = CollisionLayer::ProbeShot;
        bullet->Initialize();
    }
    made.probe->Initialize();
    Ref<OrvexEngine::GameObject> beam = world.Make("Beam", root);
    LevelFlowTesting::GiveRenderer(beam);
    made.shoot = beam->AddComponent<QZ_LogicVadizudadaShoot>();
    made.shoot->Initialize();
    made.creature->staticVadizudada = isStatic;
    made.creature->sleeperVadizudada = sleeper;
    // Start initialises just the body, the sprite and the logic it is given, which is why the wake
    // trigger, the probe and the beam were initialised above.
    level.Start(Ref<QZ_Logic>(made.creature.Get()));
    return made;
}

// Head and arms share this list and differ in size alone, so an animation added for one appears on
// the others as well. Like the Vadizudada's list, it is built once and returned by reference.
const std::vector<AnimationSpec>& VedededezAnimations()
{
    static const std::vector<AnimationSpec> animations = {
        {"Idle", 4, 10.0f, true},       {"Wake", 4, 10.0f, false},        {"Inhale", 6, 10.0f, false},
        {"Exhale", 6, 10.0f, false},    {"Stunt", 4, 10.0f, true},        {"Attack", 20, 20.0f, false},
        {"AttackEnd", 4, 20.0f, false}, {"Alert", 4, 10.0f, true},        {"Rest", 4, 10.0f, true},
        {"Lift", 4, 20.0f, false},      {"IdleToAlert", 3, 20.0f, false}, {"AlertToIdle", 3, 20.0f, false}};
    return animations;
}

// Gives the parts in the order they should be updated, the head first, then the eye and the two
// arms. CreatureScene::Frame keeps the order of the list it gets, so reordering this one changes
// what each part sees of the others within a frame.
std::vector<Ref<QZ_Logic>> VedededezPrefab::Logic() const
{
    return {Ref<QZ_Logic>(head.Get()), Ref<QZ_Logic>(eye.Get()), Ref<QZ_Logic>(arms[0].Get()),
            Ref<QZ_Logic>(arms[1].Get())};
}

VedededezPrefab MakeVedededez(CreatureScene& level, const std::string& name, Vector3 at, float armsY, bool sleeping)
{
    GameTesting::GameWorld& world = level.scene.world;
    VedededezPrefab made;
    Ref<OrvexEngine::GameObject> root = world.Make(name);
    root->get_transform()->set_position(at);
    PhysicsTesting::PrepareBody(*root->AddComponent<QZ_PhysicsTrigger>(), at, 60.0f, 60.0f);
    level.AddKitSprite(root, VedededezAnimations(), 60.0f, 60.0f)->Initialize();
    Ref<OrvexEngine::GameObject> eyeObject = world.Make("Eye", root);
    eyeObject->get_transform()->set_position(at);
    LevelFlowTesting::GiveRenderer(eyeObject);
    made.eye = eyeObject->AddComponent<QZ_LogicVedededezEye>();
    int t = 0;
    // The order of the names fixes the index of each trigger: 0 is alert, 1 is awake and 2 is
    // sleep. Callers pick triggers by these indexes.
    for (const char* trigger : {"AlertTrigger", "AwakeTrigger", "SleepTrigger"})
    {
        made.triggers[size_t(t)] = world.MakeWith<QZ_LogicTrigger>(trigger, root);
        made.triggers[size_t(t)]->Initialize();
        made.triggers[size_t(t++)]->Reset();
    }
    // Counts from 1 because the object names do, as in Arm1Holder and Arm1; the array index is
    // therefore one less.
    for (int i = 1; i <= 2; i++)
    {
        Ref<OrvexEngine::GameObject> holder = world.Make("Arm" + std::to_string(i) + "Holder", root);
        Ref<OrvexEngine::GameObject> armObject = world.Make("Arm" + std::to_string(i), holder);
        // The first arm goes to the left and the second to the right: a head at x 440 has its arms
        // at 360 and 520. Their height is given separately because the head may float well above
        // them.
        const Vector3 armAt(at.x + (i == 1 ? -80.0f : 80.0f), armsY, 0.0f);
        PhysicsTesting::PrepareBody(*armObject->AddComponent<QZ_PhysicsTrigger>(), armAt, 40.0f, 40.0f);
        level.AddKitSprite(armObject, VedededezAnimations(), 40.0f, 40.0f)->Initialize();
        Ref<QZ_LogicVedededezArm> arm = armObject->AddComponent<QZ_LogicVedededezArm>();
        arm->isRightArm = i == 2;
        arm->Initialize();
        made.arms[size_t(i - 1)] = arm;
    }
    // The eye follows once both arms are initialised, and the head comes last, when its eye,
    // triggers and arms are all ready.
    made.eye->Initialize();
    made.head = root->AddComponent<QZ_LogicVedededezHead>();
    made.head->isSleepingVedededez = sleeping;
    made.head->Initialize();
    QZ_GameWorldManager::SendMessageReset(root);
    return made;
}
} // namespace CreatureTesting
