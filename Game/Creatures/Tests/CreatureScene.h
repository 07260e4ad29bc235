#pragma once

// A level for the creature tests: one terrain drawn as art (a few world
// units per pixel, its bottom-left corner at the origin) read in full, the physics
// tunables and the still player of the physics tests, and creature prefabs
// built in code: a logic root with a body child, a sprite child whose kit
// animations have 1 x 1 frames with real counts and rates, and a patrol
// route. Frames run at 1/30 s: the sprite kit, the physics frame, then the
// logic of the creatures, as the game frame orders them.

#include <string>
#include <vector>

#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"

namespace CreatureTesting
{
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

// One kit animation of a creature's sprite (at most 24 frames).
struct AnimationSpec
{
    std::string name;
    int frames;
    float fps;
    bool loops;
};

// Art rows top first, w x h pixels: ground `groundRows` high everywhere
// except where `open` says a column has none, and walls `wallRows` high
// where `wall` says so.
std::vector<std::string> GroundArt(int w, int h, int groundRows, const std::function<bool(int)>& open = nullptr,
                                   const std::function<bool(int)>& wall = nullptr, int wallRows = 0);

class CreatureScene
{
public:
    explicit CreatureScene(const std::vector<std::string>& art, float unitsPerPixel = 4.0f);
    ~CreatureScene();

    // The prefab's parts, placed: the logic root (at the body's position), a
    // "Body" child of w x h, a "Sprite" child with the animations and a
    // patrol over the route's x values (at the body's height; none for an
    // empty route).
    template <class T, class Body = QZ_PhysicsCharacter>
    Ref<T> MakeWalker(const std::string& name, Vector3 at, const std::vector<AnimationSpec>& animations,
                      const std::vector<float>& route, float w = 20.0f, float h = 20.0f)
    {
        Ref<OrvexEngine::GameObject> root = scene.world.Make(name);
        Ref<OrvexEngine::GameObject> body = scene.world.Make("Body", root);
        Ref<QZ_PhysicsCharacter> character = body->AddComponent<Body>();
        FillWalker(root, character, at, animations, route, w, h);
        return root->AddComponent<T>();
    }
    void FillWalker(const Ref<OrvexEngine::GameObject>& root, const Ref<QZ_PhysicsCharacter>& body, Vector3 at,
                    const std::vector<AnimationSpec>& animations, const std::vector<float>& route, float w, float h);
    // A multiple-atlas sprite on the object over a super sprite whose kit
    // animations (1 x 1 frames) live on child packed sprites.
    Ref<QZ_GraphicsSpriteWithMultipleAtlas> AddKitSprite(const Ref<OrvexEngine::GameObject>& on,
                                                         const std::vector<AnimationSpec>& animations, float w,
                                                         float h);
    // A one-atlas sprite on the object over a packed sprite of the animations.
    Ref<QZ_GraphicsSprite> AddPackedKitSprite(const Ref<OrvexEngine::GameObject>& on,
                                              const std::vector<AnimationSpec>& animations, float w, float h);
    // The world manager's fire particle: a template whose animations are the fire's.
    void AddFireParticleTemplate();
    // The brush manager's paint particle: a template whose animation has the name.
    void AddPaintParticleTemplate(const std::string& animation);
    // Live particles of the paint pool.
    std::vector<Ref<QZ_LogicParticle>> PaintParticles() const;
    // Live particles of a pool.
    std::vector<Ref<QZ_LogicParticle>> Particles(QZ_LogicParticle::ParticleType type) const;
    // Initialize of every part, then the level's reset messages to the root.
    void Start(const Ref<QZ_Logic>& logic);
    // The player's body moved to a position (it stays there).
    void PlacePlayer(Vector3 at);
    // One frame; the logic objects given update in order.
    void Frame(const std::vector<Ref<QZ_Logic>>& logic);

    static constexpr float kFrameTime = 1.0f / 30.0f;

    TerrainTesting::TerrainScene scene;
    SpriteKitTesting::SpriteKitScene kit;
    SpriteKitTesting::TestAtlas atlas;
    Ref<QZ_Terrain> ground;
    PhysicsTesting::PhysicsParts parts;
};

// Consecutive states, each once, as a creature passed through them.
class StateTrace
{
public:
    void Record(QZ_Logic::LogicState state);
    std::vector<std::string> Names() const;
    bool Contains(const std::vector<std::string>& sequenceInOrder) const;
    std::string Describe() const;

    std::vector<QZ_Logic::LogicState> states;
};
} // namespace CreatureTesting
