/*
 * Builds a one-terrain level with physics, assembles creatures in it and steps them a frame at a
 * time. The constructor adds the terrain, starts the level, sets up physics and makes the atlas
 * that all later sprites take their frames from. FillWalker completes the objects made by
 * MakeWalker, but a creature is ready only after Start has initialised its parts and sent the
 * reset. From then on each call of Frame advances clock, sprites, physics and the given logic, and
 * a test may record the states it sees in a StateTrace to compare them by name.
 */
#include "Game/Creatures/Tests/CreatureScene.h"

#include "Game/Base/GameLookup.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Transform.h"

namespace CreatureTesting
{
std::vector<std::string> GroundArt(int w, int h, int groundRows, const std::function<bool(int)>& open,
                                   const std::function<bool(int)>& wall, int wallRows)
{
    std::vector<std::string> rows;
    // Runs from the highest row down because the art lists its top row first, while y counts up
    // from the bottom. With 8 ground rows, y 0 to 7 are filled, which are the last 8 strings.
    for (int y = h - 1; y >= 0; y--)
    {
        std::string row(size_t(w), '.');
        for (int x = 0; x < w; x++)
        {
            // An empty function would throw if called, so both tests check for one first. A wall
            // also stands in an open column, since `open` removes ground and nothing else.
            const bool isWall = wall && wall(x) && y < wallRows;
            const bool isGround = !(open && open(x)) && y < groundRows;
            if (isWall || isGround)
                row[size_t(x)] = '#';
        }
        rows.push_back(row);
    }
    return rows;
}

CreatureScene::CreatureScene(const std::vector<std::string>& art, float unitsPerPixel)
    : scene(
          [](TerrainTesting::TerrainScene& s)
          {
              // Small stamps, so that paint lies where a test puts it.
              s.world.brush->brushWidth = 16;
              s.world.brush->brushHeight = 16;
          })
{
    // The width is taken from the first row, so the art must not be empty and its rows must be
    // equally long. Art of 128 x 32 at 4 units per pixel gives 512 x 128 units centred on (256,
    // 64), which puts the corner at the origin.
    const float w = float(art.front().size()) * unitsPerPixel, h = float(art.size()) * unitsPerPixel;
    ground = scene.AddTerrain("Ground", art, Vector3(w / 2.0f, h / 2.0f, 0.0f), Vector2(w, h));
    scene.StartLevel();
    parts = PhysicsTesting::SetUpPhysics(scene.world);
    // One cell for each possible frame: the 24 here is the limit on the frame count of an
    // AnimationSpec.
    atlas = kit.MakeAtlas(std::vector<OrvexEngine::Color>(24, OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)));
}

// The pools' particles are roots the world did not make: they go with the scene.
CreatureScene::~CreatureScene()
{
    // This runs before the members are destroyed, so the world and its pools still exist.
    // Particles returns a separate list, and destroying its entries does not disturb the loop.
    for (QZ_LogicParticle::ParticleType type :
         {QZ_LogicParticle::ParticleType::Paint, QZ_LogicParticle::ParticleType::Fire})
        for (const Ref<QZ_LogicParticle>& p : Particles(type))
            OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(p->get_gameObject()));
}

void CreatureScene::FillWalker(const Ref<OrvexEngine::GameObject>& root, const Ref<QZ_PhysicsCharacter>& character,
                               Vector3 at, const std::vector<AnimationSpec>& animations,
                               const std::vector<float>& route, float w, float h)
{
    GameTesting::GameWorld& world = scene.world;
    // The root is placed before its children, because moving a parent afterwards would carry them
    // along.
    root->get_transform()->set_position(at);
    character->get_transform()->set_position(at);
    character->physicsWidth = w;
    character->physicsHeight = h;
    character->spawnParticles = false;
    character->skipFrames = 0;
    character->maxVelocityDefault = Vector3(120.0f, 2000.0f, 0.0f);
    // Enough to walk at half speed against the test world's black friction of 2000.
    character->moveAcceleration = 6000.0f;

    Ref<OrvexEngine::GameObject> spriteObject = world.Make("Sprite", root);
    spriteObject->get_transform()->set_position(at);
    AddKitSprite(spriteObject, animations, w, h);

    // With an empty route the root gets no patrol component at all, rather than a patrol with no
    // nodes.
    if (!route.empty())
    {
        Ref<QZ_Patrol> patrol = root->AddComponent<QZ_Patrol>();
        patrol->Nodes = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Node>>>();
        for (size_t i = 0; i < route.size(); i++)
        {
            Ref<OrvexEngine::GameObject> node = world.Make("Node" + std::to_string(i), root);
            node->get_transform()->set_position(Vector3(route[i], at.y, 0.0f));
            patrol->Nodes->Add(node->AddComponent<QZ_Node>());
        }
    }
}

// Gives every animation its own child packed sprite and has the super sprite refer to it by name.
// The returned component is not yet initialised; callers do that themselves or leave it to Start.
Ref<QZ_GraphicsSpriteWithMultipleAtlas> CreatureScene::AddKitSprite(const Ref<OrvexEngine::GameObject>& on,
                                                                    const std::vector<AnimationSpec>& animations,
                                                                    float w, float h)
{
    Ref<SuperSprite> super = on->AddComponent<SuperSprite>();
    super->animations = ScriptRuntime::ArrayRef<Ref<SuperSpriteAnim>>::New(animations.size());
    for (size_t i = 0; i < animations.size(); i++)
    {
        const AnimationSpec& a = animations[i];
        // Takes the first cells of the atlas, so animations share cells and differ in name, count,
        // rate and looping. A count above 24 would run past the end of the cells.
        std::vector<Ref<OrvexEngine::Sprite>> frames(atlas.cells.begin(), atlas.cells.begin() + a.frames);
        Ref<PackedSprite> holder = kit.MakePackedSprite(
            a.name, atlas, {SpriteKitTesting::SpriteKitScene::MakeAnimation(a.name, frames, a.fps, a.loops ? -1 : 0)},
            w, h, on);
        super->animations[i] = SpriteKitTesting::SpriteKitScene::MakeSuperAnim(a.name, holder, a.name);
    }
    return on->AddComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
}

Ref<QZ_GraphicsSprite> CreatureScene::AddPackedKitSprite(const Ref<OrvexEngine::GameObject>& on,
                                                         const std::vector<AnimationSpec>& animations, float w, float h)
{
    Ref<PackedSprite> packed = on->AddComponent<PackedSprite>();
    packed->width = w;
    packed->height = h;
    packed->animations = ScriptRuntime::ArrayRef<Ref<UVAnimation>>::New(animations.size());
    for (size_t i = 0; i < animations.size(); i++)
    {
        const AnimationSpec& a = animations[i];
        std::vector<Ref<OrvexEngine::Sprite>> frames(atlas.cells.begin(), atlas.cells.begin() + a.frames);
        packed->animations[i] =
            SpriteKitTesting::SpriteKitScene::MakeAnimation(a.name, frames, a.fps, a.loops ? -1 : 0);
    }
    return on->AddComponent<QZ_GraphicsSprite>();
}

void CreatureScene::AddFireParticleTemplate()
{
    Ref<OrvexEngine::GameObject> prefab = scene.world.Make("fire particle");
    prefab->AddComponent<QZ_LogicParticleFire>()->particleAnimation = Game::Text("Fire");
    AddPackedKitSprite(prefab, {{"FireStart", 4, 20.0f, false}, {"Fire", 4, 10.0f, true}, {"FireEnd", 4, 20.0f, false}},
                       10.0f, 20.0f);
    // The object becomes the manager's template as it stands, with no Initialize. A second call
    // would put a new template in its place.
    scene.world.world->fireParticlePrefab = Ref<OrvexEngine::Object>(prefab);
}

void CreatureScene::AddPaintParticleTemplate(const std::string& animation)
{
    GameTesting::GameWorld& world = scene.world;
    Ref<OrvexEngine::GameObject> prefab = world.Make("paint particle");
    world.Add<QZ_LogicParticlePaint>(prefab);
    world.Add<QZ_GraphicsSprite>(prefab);
    Ref<PackedSprite> packed = world.Add<PackedSprite>(prefab);
    packed->animations = ScriptRuntime::ArrayRef<Ref<UVAnimation>>::New(1);
    // Uses all 24 cells at 10 a second, so one pass takes 2.4 seconds.
    packed->animations[0] = SpriteKitTesting::SpriteKitScene::MakeAnimation(animation, atlas.cells, 10.0f);
    world.brush->paintParticle = Ref<OrvexEngine::Object>(prefab);
}

std::vector<Ref<QZ_LogicParticle>> CreatureScene::PaintParticles() const
{
    return Particles(QZ_LogicParticle::ParticleType::Paint);
}

// The pool pointer and the list behind it can each be null, and both cases give an empty result.
// Entries whose object has been destroyed are left out, so the result may be shorter than the
// pool.
std::vector<Ref<QZ_LogicParticle>> CreatureScene::Particles(QZ_LogicParticle::ParticleType type) const
{
    std::vector<Ref<QZ_LogicParticle>> live;
    const QZ_GameWorldManager::ParticleList* pool = scene.world.world->PoolOf(type);
    if (pool && *pool)
        for (int32_t i = 0; i < (*pool)->Count(); i++)
            if (Game::Alive((**pool)[i]))
                live.push_back((**pool)[i]);
    return live;
}

// A creature may lack a body or a sprite, and that step is then skipped. Both come before the
// logic so that its Initialize meets finished parts, and the reset follows once everything is
// initialised.
void CreatureScene::Start(const Ref<QZ_Logic>& logic)
{
    Ref<OrvexEngine::GameObject> root = logic->get_gameObject();
    if (Ref<QZ_PhysicsCharacter> body = root->GetComponentInChildren<QZ_PhysicsCharacter>())
        body->Initialize();
    if (Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite =
            root->GetComponentInChildren<QZ_GraphicsSpriteWithMultipleAtlas>())
        sprite->Initialize();
    logic->Initialize();
    QZ_GameWorldManager::SendMessageReset(root);
}

void CreatureScene::PlacePlayer(Vector3 at)
{
    parts.bornBody->SetPositionWithoutDetectingCollisions(at);
}

// The clock moves first so that everything after it sees the new time. Logic runs last and so acts
// on this frame's animation and positions, in the order of the list.
void CreatureScene::Frame(const std::vector<Ref<QZ_Logic>>& logic)
{
    scene.clock.Frame(kFrameTime);
    SpriteAnimationPump::StepAll(kFrameTime);
    scene.world.physics->UpdatePhysics();
    for (const Ref<QZ_Logic>& l : logic)
        l->UpdateLogic();
}

// Drops a state only when it equals the one just before it: Idle, Idle, Walk, Idle is kept as
// Idle, Walk, Idle. A state entered and left between two calls is not seen.
void StateTrace::Record(QZ_Logic::LogicState state)
{
    if (states.empty() || states.back() != state)
        states.push_back(state);
}

std::vector<std::string> StateTrace::Names() const
{
    std::vector<std::string> names;
    for (QZ_Logic::LogicState s : states)
        names.push_back(LogicStateName(s));
    return names;
}

// The sequence must appear without gaps: a trace of Idle, Walk, Turn contains Walk, Turn but not
// Idle, Turn. An empty sequence is found in any trace, even an empty one. Adding the sizes in the
// loop's condition avoids an unsigned subtraction that would wrap for a sequence longer than the
// trace.
bool StateTrace::Contains(const std::vector<std::string>& sequenceInOrder) const
{
    const std::vector<std::string> names = Names();
    for (size_t start = 0; start + sequenceInOrder.size() <= names.size(); start++)
    {
        bool all = true;
        for (size_t i = 0; i < sequenceInOrder.size() && all; i++)
            all = names[start + i] == sequenceInOrder[i];
        if (all)
            return true;
    }
    return false;
}

std::string StateTrace::Describe() const
{
    std::string text;
    for (const std::string& n : Names())
        text += (text.empty() ? "" : " > ") + n;
    return text;
}
} // namespace CreatureTesting
