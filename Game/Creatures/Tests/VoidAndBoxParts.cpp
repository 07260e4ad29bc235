/*
 * Assembles a Void or a box inside a CreatureScene and hands back the parts a test needs to step
 * or inspect. Both builders create the objects and size their bodies, set the initial state, and
 * only then initialise and reset, so the logic starts with its parts in place. MakeVoid also
 * changes the level's shared camera and screen list, so a second call on the same level replaces
 * the centres and the Void the camera refers to.
 */
#include "Game/Creatures/Tests/VoidAndBoxParts.h"

#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Transform.h"

namespace CreatureTesting
{
std::vector<Ref<QZ_Logic>> VoidParts::Logic() const
{
    return {Ref<QZ_Logic>(voidSprite.Get()), Ref<QZ_Logic>(kill.Get()), Ref<QZ_Logic>(wall.Get())};
}

// The centres go into the list in the given order and are not sorted here, so the caller must pass
// them by ascending x.
VoidParts MakeVoid(CreatureScene& level, const std::vector<Vector3>& centres, bool withSprite)
{
    GameTesting::GameWorld& world = level.scene.world;
    world.camera->cameraZ = -20.0f;
    world.camera->ForceCameraPos(Vector3(0.0f, 0.0f, 0.0f));
    world.camera->cameraMode = QZ_GameCamera::CameraMode::CameraVoid;
    world.screens->screenCentersSortedByX->Clear();
    for (const Vector3& c : centres)
        world.screens->screenCentersSortedByX->Add(c);

    VoidParts v;
    Ref<OrvexEngine::GameObject> root = world.Make("Void");
    if (withSprite)
        level.AddKitSprite(root, {{"Void", 4, 10.0f, true}}, kVoidSpriteWidth, 320.0f);
    Ref<OrvexEngine::GameObject> killObject = world.Make("KillTrigger", root);
    v.trigger = killObject->AddComponent<QZ_PhysicsTrigger>();
    PhysicsTesting::PrepareBody(*v.trigger, Vector3(0.0f, 0.0f, 0.0f), 40.0f, 400.0f);
    v.kill = killObject->AddComponent<QZ_LogicVoidKillTrigger>();
    v.voidSprite = root->AddComponent<QZ_LogicVoidSprite>();
    v.voidSprite->initialState = QZ_Logic::LogicState::Idle;
    world.camera->voidSprite1 = v.voidSprite;

    Ref<OrvexEngine::GameObject> wallObject = world.Make("VoidWall");
    v.wallBody = wallObject->AddComponent<QZ_PhysicsSolidMovable>();
    PhysicsTesting::PrepareBody(*v.wallBody, Vector3(0.0f, 0.0f, 0.0f), 30.0f, 400.0f);
    v.wall = wallObject->AddComponent<QZ_LogicVoidWall>();
    world.camera->voidWall = v.wall;

    // Without the sprite the root has no such component to initialise. The Void's own logic is
    // still set up, so its behaviour without a sprite can be tested.
    if (withSprite)
        root->GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>()->Initialize();
    for (const Ref<QZ_Logic>& l : v.Logic())
    {
        l->Initialize();
        l->Reset();
    }
    // Comes after the camera has been given the Void and the wall and both have been reset.
    world.camera->LateReset();
    return v;
}

Ref<QZ_Logic> MakeBoxOfClass(CreatureScene& level, const std::string& name, Vector3 at, QZ_Logic::LogicState initial,
                             bool metal)
{
    GameTesting::GameWorld& world = level.scene.world;
    Ref<OrvexEngine::GameObject> root = world.Make(name);
    root->get_transform()->set_position(at);
    Ref<QZ_PhysicsMovable> body = world.Make("Body", root)->AddComponent<QZ_PhysicsMovable>();
    body->isPushable = true;
    PhysicsTesting::PrepareBody(*body, at, 20.0f, 20.0f);
    body->maxVelocityDefault = Vector3(60.0f, 2000.0f, 0.0f);
    Ref<OrvexEngine::GameObject> spriteObject = world.Make("Sprite", root);
    spriteObject->get_transform()->set_position(at);
    level
        .AddPackedKitSprite(spriteObject,
                            {{"Idle", 1, 16.0f, false}, {"Squeezed", 4, 16.0f, false}, {"Break", 8, 16.0f, false}},
                            20.0f, 20.0f)
        ->Initialize();
    // Both branches are converted to Ref<QZ_Logic>, because the conditional needs one common type
    // and the two box classes give different ones.
    Ref<QZ_Logic> box = metal ? Ref<QZ_Logic>(root->AddComponent<QZ_LogicMetalBox>().Get())
                              : Ref<QZ_Logic>(root->AddComponent<QZ_LogicBox>().Get());
    box->initialState = initial;
    box->Initialize();
    // Sent to the root object instead of calling Reset on the box alone.
    QZ_GameWorldManager::SendMessageReset(root);
    return box;
}

Ref<QZ_PhysicsMovable> BoxBody(const Ref<QZ_Logic>& box)
{
    return box->get_gameObject()->GetComponentInChildren<QZ_PhysicsMovable>();
}
} // namespace CreatureTesting
