/*
 * Runs drifting fog puffs and story clouds, two kinds of emitter with the objects they spawn. An
 * emitter's update counts time, takes a hidden object from its pool or creates one, and gives it a
 * position and a life time; the object then moves and breathes in its own update until it is
 * hidden and can be reused. Puffs fade in step with their emitter, which owns the alpha clock and
 * tells each puff when to go on, while clouds change state by themselves. Initialize must run
 * before any update, because it creates the pool list and records the base scale. The last part
 * registers fields and methods with the script runtime.
 */
#include "Game/Presentation/AmbientScenery.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMath.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Presentation/SceneryTexts.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace AmbientSceneryCpp
{
// An owner without a renderer is left as it is.
void ShowRendererOf(OrvexEngine::Component& owner, bool shown)
{
    if (Ref<OrvexEngine::Renderer> r = owner.GetComponent<OrvexEngine::Renderer>())
        r->set_enabled(shown);
}

// Puffs and clouds share their tunables' defaults.
template <class T>
void ConstructBreathing(T& o)
{
    o.rotating = true;
    // Rotation is switched on but its speed is 0, so an object turns only once a speed is set.
    o.rotationSpeed = 0.0f;
    o.rotatingLeft = true;
    o.currentRotation = 0.0f;
    o.scaling = true;
    o.scalingSpeed = 1.0f;
    o.relativeScaling = 0.05f;
    o.minRelativeScalingAmountPerFrame = 0.05f;
    o.currentScaling = 0.0f;
    o.scalingUp = false;
    // Zero until Initialize reads the real scale. Breathe multiplies by this value, so running it
    // earlier would shrink the object to nothing.
    o.initialScale = Vector3(0.0f, 0.0f, 0.0f);
    o.lifeTimeLeft = 0.0f;
}

// The breathing moves fastest in the middle of its phase and half as fast at its ends.
template <class T>
void Breathe(T& o)
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    Ref<OrvexEngine::Transform> t = o.get_transform();
    if (o.scaling)
    {
        // The scale is always computed from initialScale, never from the current scale, so errors
        // do not pile up. With a base of 2, a phase of 0.5 and relativeScaling 0.05 it is 2 *
        // 1.025 = 2.05. The phase advances afterwards, so this frame shows the old one.
        t->set_localScale(o.initialScale * (1.0f + o.currentScaling * o.relativeScaling));
        BouncePhase(o.currentScaling, o.scalingUp,
                    BreathingStep(dt * o.scalingSpeed, o.currentScaling, o.minRelativeScalingAmountPerFrame));
    }
    if (o.rotating)
    {
        // This is the turn of one frame, not the angle reached: 0.02 s at 90 degrees per second
        // gives 1.8, negative when turning the other way.
        o.currentRotation = dt * o.rotationSpeed * (o.rotatingLeft ? 1.0f : -1.0f);
        // RandomStartRotation turns objects by 180 degrees about y, which flips their own z axis.
        // Turning about the world's axis keeps the direction independent of that.
        t->Rotate(Vector3(0.0f, 0.0f, 1.0f), o.currentRotation, OrvexEngine::Space::World);
    }
}

// Starts the phase again from 0, growing. The closing Breathe puts the object back to its base
// scale at once if scaling is on, instead of leaving the size of its last life until the next
// update.
template <class T>
void ResetBreathing(T& o)
{
    o.currentScaling = 0.0f;
    o.currentRotation = 0.0f;
    o.scalingUp = true;
    Breathe(o);
}

// Replaces the whole rotation, so turns from an earlier life are dropped. An object that does not
// rotate keeps the rotation it has.
template <class T>
void RandomStartRotation(T& o)
{
    if (o.rotating)
        o.get_transform()->set_rotation(
            OrvexEngine::Quaternion::Euler(0.0f, 180.0f, OrvexEngine::Random::get_value() * 360.0f));
}

// Index = whole part of r × count, the last one when r × count rounds up to count.
int32_t RandomIndex(int32_t count)
{
    // With a count of 3, a draw of 0.5 gives 1 and a draw of 1 gives 3, which is brought back to
    // 2. The count must not be 0, as the result would be -1; ReuseOrCreate rejects an empty prefab
    // list before asking for an index.
    int32_t i = int32_t(OrvexEngine::Random::get_value() * float(count));
    return i == count ? count - 1 : i;
}

// Picks a point evenly within a rectangle around the centre: a draw of 0.75 with a width of 100
// lies 25 to the right. The depth is not random but the centre's plus zDisplacement.
Vector3 RectanglePoint(Vector3 centre, float width, float height, float zDisplacement)
{
    // Two separate statements fix which draw is used for x; inside one argument list C++ would
    // leave the order open.
    const float r1 = OrvexEngine::Random::get_value();
    const float r2 = OrvexEngine::Random::get_value();
    return Vector3(centre.x + (r1 - 0.5f) * width, centre.y + (r2 - 0.5f) * height, centre.z + zDisplacement);
}

// Null when the prefab is gone, has no renderer or has no material; InitMaterials skips such
// prefabs.
Ref<OrvexEngine::Material> SharedMaterialOf(const Ref<OrvexEngine::GameObject>& prefab)
{
    if (!Game::Alive(prefab))
        return nullptr;
    Ref<OrvexEngine::Renderer> r = prefab->GetComponent<OrvexEngine::Renderer>();
    return r ? r->get_sharedMaterial() : nullptr;
}

// The pool of an emitter: the first hidden object is reset and reused, else a
// new one is made from a random prefab at the emitter while fewer than the most exist.
template <class T, class S>
Ref<T> ReuseOrCreate(S& emitter)
{
    for (int32_t i = 0; i < emitter.spawnedFogs->Count(); i++)
    {
        const Ref<T>& item = (*emitter.spawnedFogs)[i];
        // Disactivated is the one state that marks an object as free. Objects are not taken off
        // the list, so the pool grows up to maxFogsAtOnce and is then only reused.
        if (item->GetCurrentState() == QZ_Logic::LogicState::Disactivated)
        {
            item->Reset();
            return item;
        }
    }
    // The order matters: the prefab array is tested for null before its length is read, and an
    // empty one is turned away before a random index is drawn.
    if (emitter.spawnedFogs->Count() >= emitter.maxFogsAtOnce || !emitter.movingFoggyPrefabs ||
        emitter.movingFoggyPrefabs.Length() == 0 || !Game::Alive(emitter.gameWorldManager))
        return nullptr;
    Ref<OrvexEngine::Transform> own = emitter.get_transform();
    Ref<OrvexEngine::GameObject> go = emitter.gameWorldManager->CreateGameObject(
        Ref<OrvexEngine::Object>(emitter.movingFoggyPrefabs[emitter.GetRandomMovingFoggyPrefabPosition()]),
        own->get_position(), own->get_rotation());
    Ref<T> item = go->template GetComponent<T>();
    if (!item)
        return nullptr;
    emitter.spawnedFogs->Add(item);
    // The spawner is set on new objects only; reused ones still have theirs. A cloud also takes
    // over the emitter's moving flag here.
    item->SetSpawner(Ref<S>(&emitter));
    return item;
}
} // namespace AmbientSceneryCpp
using namespace AmbientSceneryCpp;

// ---- QZ_MovingFoggy ----------------------------------------------------------------------------

QZ_MovingFoggy::~QZ_MovingFoggy() = default;

void QZ_MovingFoggy::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    ConstructBreathing(*this);
    fadeIn = fadeOut = startMoving = disactivate = false;
}

void QZ_MovingFoggy::UpdateEffects()
{
    Breathe(*this);
}

// Keeps the scale the object was created with as the base for breathing, so it has to run before
// the first Reset, which already breathes once.
void QZ_MovingFoggy::Initialize()
{
    QZ_Logic::Initialize();
    initialScale = get_transform()->get_localScale();
}

void QZ_MovingFoggy::Reset()
{
    QZ_Logic::Reset();
    ResetBreathing(*this);
    fadeIn = fadeOut = startMoving = disactivate = false;
}

// Counts down as it checks, so it must be called once per frame. A puff calls it in Moving alone;
// waiting and fading do not use up its life.
bool QZ_MovingFoggy::CheckLifeTime()
{
    lifeTimeLeft -= OrvexEngine::Time::get_deltaTime();
    return lifeTimeLeft > 0.0f;
}

// The emitter gives both direction and speed, so all its puffs react at once when either changes.
// Without a living emitter the puff stays where it is.
void QZ_MovingFoggy::UpdatePosition()
{
    if (!Game::Alive(spawner))
        return;
    Ref<OrvexEngine::Transform> t = get_transform();
    const Vector3 p = t->get_position();
    t->set_position(p + spawner->GetMoveDirection(p) * (OrvexEngine::Time::get_deltaTime() * spawner->moveSpeed));
}

// Idle, FadeIn, Moving, WaitingToFadeOut, FadeOut and Disactivated follow each other in this
// order. Leaving Moving depends on the life time, every other step on a flag that the emitter's
// UpdateStates raises. A disactivated puff falls to the default and stays there until the pool
// resets it.
QZ_Logic::LogicState QZ_MovingFoggy::UpdateState()
{
    switch (currentState)
    {
    case LogicState::Idle:
        return fadeIn ? LogicState::FadeIn : currentState;
    case LogicState::FadeIn:
        UpdateEffects();
        return startMoving ? LogicState::Moving : currentState;
    case LogicState::Moving:
        UpdatePosition();
        UpdateEffects();
        // The puff does not fade as soon as its life ends. It waits, still visible, for the
        // emitter's next alpha cycle, so that its fade begins at the start of one.
        return CheckLifeTime() ? currentState : LogicState::WaitingToFadeOut;
    case LogicState::WaitingToFadeOut:
        UpdateEffects();
        return fadeOut ? LogicState::FadeOut : currentState;
    case LogicState::FadeOut:
        UpdateEffects();
        return disactivate ? LogicState::Disactivated : currentState;
    default:
        return currentState;
    }
}

// Does the work of entering a state, then hands over to the base class. A request flag is cleared
// once its state is entered; startMoving is cleared by Reset instead.
void QZ_MovingFoggy::ChangeState(LogicState state)
{
    switch (state)
    {
    case LogicState::Idle:
        // A puff stays hidden in Idle until its emitter lets it fade in.
        ShowRendererOf(*this, false);
        RandomStartRotation(*this);
        break;
    case LogicState::FadeIn:
        ShowRendererOf(*this, true);
        fadeIn = false;
        break;
    case LogicState::FadeOut:
        fadeOut = false;
        break;
    case LogicState::Disactivated:
        disactivate = false;
        ShowRendererOf(*this, false);
        break;
    default:
        break;
    }
    QZ_Logic::ChangeState(state);
}

// ---- MovingFoggyMaterial -----------------------------------------------------------------------

MovingFoggyMaterial::MovingFoggyMaterial(const Ref<OrvexEngine::Material>& source)
    : fadeIn(OrvexEngine::Material::New(source)),
      fadeOut(OrvexEngine::Material::New(source)),
      moving(OrvexEngine::Material::New(source))
{
}

// ---- QZ_MovingFoggySpawner ---------------------------------------------------------------------

QZ_MovingFoggySpawner::~QZ_MovingFoggySpawner() = default;

// With these defaults the pool of 10 is full after about 3 seconds, at one puff per 0.3 s, while a
// puff lives at least 5. Spawning then pauses until one has faded out.
void QZ_MovingFoggySpawner::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    moveSpeed = 0.1f;
    spawnRangeHeight = 100.0f;
    spawnRangeWidth = 100.0f;
    timeBetweenSpawns = 0.3f;
    currentTimeSinceLastSpawn = 0.0f;
    expanding = false;
    foggyObjectsLifeTime = 5.0f;
    maxFogsAtOnce = 10;
    alphaCycleTime = 1.5f;
    currentAlphaCycleTime = 0.0f;
    zDisplacement = 0.0f;
}

void QZ_MovingFoggySpawner::Initialize()
{
    QZ_Logic::Initialize();
    spawnedFogs = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_MovingFoggy>>>();
    // A child node is optional: without one, NodePosition uses the emitter's own position.
    movingToNode = GetComponentInChildren<QZ_Node>();
    InitMaterials();
}

// Makes one set of three copies for each different material among the prefabs, so prefabs that
// share a material share its copies. Fading changes the copies and leaves the prefabs' own
// material alone.
void QZ_MovingFoggySpawner::InitMaterials()
{
    if (!movingFoggyPrefabs)
        return;
    for (size_t i = 0; i < movingFoggyPrefabs.Length(); i++)
    {
        const Ref<OrvexEngine::Material> m = SharedMaterialOf(movingFoggyPrefabs[i]);
        if (!m)
            continue;
        bool known = false;
        for (const auto& entry : fogMaterials)
            known = known || entry.first == m;
        if (known)
            continue;
        fogMaterials.emplace_back(m, MovingFoggyMaterial(m));
        // The pairs in fogMaterials are not a registered field, but this list is; it holds the
        // same copies where the script runtime can see them.
        if (!fogMaterialCopies)
            fogMaterialCopies = ScriptRuntime::New<ScriptRuntime::List<Ref<OrvexEngine::Material>>>();
        const MovingFoggyMaterial& copies = fogMaterials.back().second;
        for (const Ref<OrvexEngine::Material>& copy : {copies.GetFadeIn(), copies.GetFadeOut(), copies.GetMoving()})
            fogMaterialCopies->Add(copy);
    }
}

// Restarts the clocks and the depth offset. Puffs already in the pool are not touched here.
void QZ_MovingFoggySpawner::Reset()
{
    QZ_Logic::Reset();
    currentTimeSinceLastSpawn = 0.0f;
    currentAlphaCycleTime = 0.0f;
    zDisplacement = 0.0f;
}

QZ_Logic::LogicState QZ_MovingFoggySpawner::UpdateState()
{
    currentTimeSinceLastSpawn += OrvexEngine::Time::get_deltaTime();
    if (currentTimeSinceLastSpawn > timeBetweenSpawns)
    {
        // The surplus is dropped, so at most one puff appears per frame and the real gap is a
        // little longer: at 0.04 s per frame the limit of 0.3 is passed at 0.32.
        currentTimeSinceLastSpawn = 0.0f;
        SpawnMovingFoggy();
    }
    UpdateMaterials();
    return currentState;
}

// Needs at least one prefab; ReuseOrCreate makes sure of that before calling.
int32_t QZ_MovingFoggySpawner::GetRandomMovingFoggyPrefabPosition()
{
    return RandomIndex(movingFoggyPrefabs.Length());
}

Ref<QZ_MovingFoggy> QZ_MovingFoggySpawner::FindEmptyAntenaRaySlotOrCreateNewOne()
{
    return ReuseOrCreate<QZ_MovingFoggy>(*this);
}

void QZ_MovingFoggySpawner::SpawnMovingFoggy()
{
    // Null when the pool is full with no puff free, or when nothing can be created. The depth
    // offset then stays as it was.
    Ref<QZ_MovingFoggy> fog = FindEmptyAntenaRaySlotOrCreateNewOne();
    if (!fog)
        return;
    // Each new puff lies a little nearer the camera than the one before.
    zDisplacement -= 0.00001f;
    // After about 100,000 puffs the offset passes -1. It starts again at 0 and all puffs are moved
    // back by 1, so those already there keep their order and the new one still does not lie behind
    // them.
    if (zDisplacement < -1.0f)
    {
        zDisplacement = 0.0f;
        for (int32_t i = 0; i < spawnedFogs->Count(); i++)
        {
            Ref<OrvexEngine::Transform> t = (*spawnedFogs)[i]->get_transform();
            t->set_position(t->get_position() + Vector3(0.0f, 0.0f, 1.0f));
        }
    }
    // Set after the shift above, which also moved this puff, so its final place has the new
    // offset.
    fog->get_transform()->set_position(CalculateSpawnPosition());
    fog->SetLifeTime(foggyObjectsLifeTime);
}

Vector3 QZ_MovingFoggySpawner::RandomPointAround(Vector3 centre)
{
    return RectanglePoint(centre, spawnRangeWidth, spawnRangeHeight, zDisplacement);
}

// Virtual: QZ_SpawnerMagentaEffect replaces it to accept only certain places on the terrain.
Vector3 QZ_MovingFoggySpawner::CalculateSpawnPosition()
{
    return RandomPointAround(get_transform()->get_position());
}

Vector3 QZ_MovingFoggySpawner::NodePosition()
{
    return Game::Alive(movingToNode) ? movingToNode->get_transform()->get_position() : get_transform()->get_position();
}

// Gives a direction of length 1 in the plane, away from the node when expanding and towards it
// otherwise. For a puff at (3, 4) and a node at (0, 0) the length is 5, so the result is (0.6,
// 0.8) or (-0.6, -0.8). The z part is 0, which keeps each puff at its depth. Exactly at the node
// the direction is zero, not a division by zero.
Vector3 QZ_MovingFoggySpawner::GetMoveDirection(Vector3 currentPosition)
{
    const Vector3 node = NodePosition();
    Vector3 v(currentPosition.x - node.x, currentPosition.y - node.y, 0.0f);
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    v = length > 0.0f ? v * (1.0f / length) : Vector3(0.0f, 0.0f, 0.0f);
    return expanding ? v : v * -1.0f;
}

// Runs the clock that all puffs of this emitter share. Alpha is set before the time advances, and
// states change only when a cycle ends, so a fade starts near alpha 0 and ends near 1.
void QZ_MovingFoggySpawner::UpdateMaterials()
{
    // A zero cycle is over at once rather than a division by zero.
    UpdateMaterialsAlpha(alphaCycleTime > 0.0f ? currentAlphaCycleTime / alphaCycleTime : 1.0f);
    currentAlphaCycleTime += OrvexEngine::Time::get_deltaTime();
    if (currentAlphaCycleTime > alphaCycleTime)
    {
        // The surplus is carried over so that cycles keep their length: 1.52 in a cycle of 1.5
        // leaves 0.02.
        currentAlphaCycleTime = alphaCycleTime > 0.0f ? currentAlphaCycleTime - alphaCycleTime : 0.0f;
        UpdateStates();
    }
}

// Moves each puff on by at most one state per cycle, so a fade takes one full cycle. Moving has no
// case here because it ends by the puff's own life time.
void QZ_MovingFoggySpawner::UpdateStates()
{
    for (int32_t i = 0; i < spawnedFogs->Count(); i++)
    {
        const Ref<QZ_MovingFoggy>& fog = (*spawnedFogs)[i];
        switch (fog->GetCurrentState())
        {
        case LogicState::Idle:
            fog->FadeIn();
            break;
        case LogicState::FadeIn:
            fog->StartMoving();
            break;
        case LogicState::WaitingToFadeOut:
            fog->FadeOut();
            break;
        case LogicState::FadeOut:
            fog->Disactivate();
            break;
        default:
            break;
        }
    }
}

// The two copies run against each other: at 0.25 the fade-in copy has alpha 0.25 and the fade-out
// copy 0.75. The moving copy is left alone.
void QZ_MovingFoggySpawner::UpdateMaterialsAlpha(float perc)
{
    for (const auto& entry : fogMaterials)
    {
        SetMaterialAlpha(entry.second.GetFadeIn(), perc);
        SetMaterialAlpha(entry.second.GetFadeOut(), 1.0f - perc);
    }
}

// Sets the colour to white with the given alpha, so any tint the material had in this property is
// replaced.
void QZ_MovingFoggySpawner::SetMaterialAlpha(Ref<OrvexEngine::Material> mat, float alpha)
{
    mat->SetColor(Game::Text(GameTexts::kColorProperty), OrvexEngine::Color(1.0f, 1.0f, 1.0f, alpha));
}

// ---- QZ_SpawnerWithTextureTransition -----------------------------------------------------------

QZ_SpawnerWithTextureTransition::~QZ_SpawnerWithTextureTransition() = default;

void QZ_SpawnerWithTextureTransition::ScriptConstructor()
{
    QZ_MovingFoggySpawner::ScriptConstructor();
    currentBlending = 0.0f;
    blendingUp = false;
    blendingSpeed = 1.0f;
    minRelativeBlendingAmountPerFrame = 0.02f;
}

// Blending starts again at 0 and rises, although the constructor leaves the direction downwards.
void QZ_SpawnerWithTextureTransition::Reset()
{
    QZ_MovingFoggySpawner::Reset();
    currentBlending = 0.0f;
    blendingUp = true;
}

void QZ_SpawnerWithTextureTransition::UpdateMaterials()
{
    // The base call has to stay: it runs the alpha clock and moves the puffs through their states.
    QZ_MovingFoggySpawner::UpdateMaterials();
    // The blend moves at an even rate, without the slowing at the ends that Breathe gets from
    // BreathingStep.
    BouncePhase(currentBlending, blendingUp, OrvexEngine::Time::get_deltaTime() * blendingSpeed);
    UpdateMaterialsBlending(currentBlending);
}

// All three copies get the same value, so the blend does not jump when a puff's material goes from
// one to another.
void QZ_SpawnerWithTextureTransition::UpdateMaterialsBlending(float perc)
{
    const Ref<ScriptRuntime::String> property = Game::Text(SceneryTexts::kFogTextureBlend);
    for (const auto& entry : fogMaterials)
        for (const Ref<OrvexEngine::Material>& m :
             {entry.second.GetFadeIn(), entry.second.GetFadeOut(), entry.second.GetMoving()})
            m->SetFloat(property, perc);
}

// ---- QZ_SpawnerMagentaEffect -------------------------------------------------------------------

QZ_SpawnerMagentaEffect::~QZ_SpawnerMagentaEffect() = default;

void QZ_SpawnerMagentaEffect::ScriptConstructor()
{
    QZ_MovingFoggySpawner::ScriptConstructor();
    maxFindIterations = 40.0f;
}

// The terrain is looked up once, at the place where the emitter stands now, and kept. Without a
// physics manager there is no terrain, and puffs then appear at the node.
void QZ_SpawnerMagentaEffect::Initialize()
{
    QZ_MovingFoggySpawner::Initialize();
    physicsManager = Game::FindObject<QZ_PhysicsManager>();
    OrvexEngine::Vector2 pixel;
    terrain = Game::Alive(physicsManager)
                  ? physicsManager->CalculateCurrentTerrain(get_transform()->get_position(), nullptr, pixel)
                  : nullptr;
}

// Draws random points until one lies on this terrain at a pixel of the colour
// NonTraspasableNonPaintable. If no try succeeds, or there is no terrain, the node's position is
// returned, without the depth offset.
Vector3 QZ_SpawnerMagentaEffect::CalculateSpawnPosition()
{
    Vector3 candidate = QZ_MovingFoggySpawner::CalculateSpawnPosition();
    if (Game::Alive(terrain) && Game::Alive(physicsManager))
    {
        // The limit is a float, so a fraction rounds up: 40 gives 40 tries and 2.5 gives three. At
        // 0 or below there is no try.
        for (int32_t i = 0; float(i) < maxFindIterations; i++)
        {
            OrvexEngine::Vector2 pixel;
            // A candidate off this terrain has no pixel of it to read.
            if (physicsManager->CalculateCurrentTerrain(candidate, terrain, pixel) == terrain &&
                terrain->GetColor(int32_t(pixel.x), int32_t(pixel.y)) == TerrainColor::NonTraspasableNonPaintable)
                return candidate;
            candidate = GetNextSearchPosition(candidate);
        }
    }
    return NodePosition();
}

// Each try is a fresh draw around the emitter and does not depend on the point before it.
Vector3 QZ_SpawnerMagentaEffect::GetNextSearchPosition(Vector3 currentPosition)
{
    (void)currentPosition;
    return RandomPointAround(get_transform()->get_position());
}

// ---- QZ_StoryTellingCloud ----------------------------------------------------------------------

QZ_StoryTellingCloud::~QZ_StoryTellingCloud() = default;

void QZ_StoryTellingCloud::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    ConstructBreathing(*this);
    disactivate = false;
    isMoving = false;
    // A cloud has its own speed, which the emitter sets at each spawn; puffs read their emitter's
    // speed instead.
    moveSpeed = 0.0f;
}

void QZ_StoryTellingCloud::UpdateEffects()
{
    Breathe(*this);
}

// Records the scale as created. The emitter replaces it with a random size when it spawns the
// cloud.
void QZ_StoryTellingCloud::Initialize()
{
    QZ_Logic::Initialize();
    initialScale = get_transform()->get_localScale();
}

void QZ_StoryTellingCloud::Reset()
{
    QZ_Logic::Reset();
    ResetBreathing(*this);
    disactivate = false;
    // Without an emitter a reset cloud counts as moving, though UpdatePosition then leaves it in
    // place.
    isMoving = Game::Alive(spawner) ? spawner->GetCloudsMoving() : true;
}

void QZ_StoryTellingCloud::SetSpawner(Ref<QZ_StoryTellingCloudSpawner> s)
{
    spawner = s;
    isMoving = Game::Alive(s) && s->GetCloudsMoving();
}

// The life time also runs down while the cloud is halted, but cannot end it then. A cloud with 1 s
// left that is halted for 2 s is past its end and disappears at the first check after it may move
// again.
bool QZ_StoryTellingCloud::CheckLifeTime()
{
    lifeTimeLeft -= OrvexEngine::Time::get_deltaTime();
    return lifeTimeLeft > 0.0f || !isMoving;
}

void QZ_StoryTellingCloud::UpdatePosition()
{
    if (!Game::Alive(spawner))
        return;
    Ref<OrvexEngine::Transform> t = get_transform();
    // The direction is the emitter's and shared, the speed is the cloud's own.
    t->set_position(t->get_position() + spawner->GetMoveDirection() * (OrvexEngine::Time::get_deltaTime() * moveSpeed));
}

// Hides the cloud at once, while the state follows at the cloud's next update. Only then can the
// pool reuse it.
void QZ_StoryTellingCloud::Disactivate()
{
    disactivate = true;
    ShowRendererOf(*this, false);
}

// Idle and Moving share one path, as a halted cloud keeps breathing. The end of life is tested
// before the switch between the two, so an expired cloud goes straight to Disactivated without
// entering Moving first.
QZ_Logic::LogicState QZ_StoryTellingCloud::UpdateState()
{
    switch (currentState)
    {
    case LogicState::Idle:
    case LogicState::Moving:
    {
        const bool moving = currentState == LogicState::Moving;
        if (moving)
            UpdatePosition();
        UpdateEffects();
        if (!CheckLifeTime() || disactivate)
            return LogicState::Disactivated;
        // SetMoving changes only what is wanted; here the state catches up with it.
        if (moving != isMoving)
            return isMoving ? LogicState::Moving : LogicState::Idle;
        return currentState;
    }
    default:
        return currentState;
    }
}

void QZ_StoryTellingCloud::ChangeState(LogicState state)
{
    switch (state)
    {
    case LogicState::Idle:
        ShowRendererOf(*this, true);
        // Each entry to Idle draws a new angle, also when a moving cloud is halted.
        RandomStartRotation(*this);
        break;
    case LogicState::Moving:
        ShowRendererOf(*this, true);
        break;
    case LogicState::Disactivated:
        ShowRendererOf(*this, false);
        break;
    default:
        break;
    }
    QZ_Logic::ChangeState(state);
}

// ---- QZ_StoryTellingCloudSpawner ---------------------------------------------------------------

QZ_StoryTellingCloudSpawner::~QZ_StoryTellingCloudSpawner() = default;

// cloudsMoving and isSpawning stay false until Reset, so the clouds made in Initialize start out
// halted.
void QZ_StoryTellingCloudSpawner::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    moveDirection = Vector3(0.0f, 1.0f, 0.0f);
    moveSpeed = 0.1f;
    spawnRangeHeight = 100.0f;
    spawnRangeWidth = 100.0f;
    timeBetweenSpawns = 0.3f;
    timeForNextSpawn = 0.0f;
    currentTimeSinceLastSpawn = 0.0f;
    expanding = false;
    foggyObjectsLifeTime = 5.0f;
    maxFogsAtOnce = 10;
    zDisplacement = 0.0f;
    cloudsMoving = false;
    spawnTimeRandomizePerc = 0.2f;
    baseSize = 0.5f;
    sizeRandomizePerc = 0.3f;
    speedRandomizePerc = 0.5f;
    zSpace = 0.5f;
    bornZFactor = -0.4f;
    isSpawning = false;
}

void QZ_StoryTellingCloudSpawner::Initialize()
{
    QZ_Logic::Initialize();
    spawnedFogs = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_StoryTellingCloud>>>();
    Ref<OrvexEngine::Transform> t = get_transform();
    Vector3 p = t->get_position();
    // Takes the depth of the born position, or 0 without a world manager. This comes before the
    // first spawns because they are placed relative to the emitter.
    p.z = Game::Alive(gameWorldManager) ? gameWorldManager->GetBornPosition().z : 0.0f;
    t->set_position(p);
    // The emitter starts with its full set of clouds.
    for (int32_t i = 0; i < maxFogsAtOnce; i++)
        SpawnMovingFoggy();
}

// Varies the gap by half the percentage either way: 0.3 with 0.2 gives 0.27 to 0.33.
float QZ_StoryTellingCloudSpawner::DrawTimeForNextSpawn()
{
    return timeBetweenSpawns + timeBetweenSpawns * spawnTimeRandomizePerc * (OrvexEngine::Random::get_value() - 0.5f);
}

void QZ_StoryTellingCloudSpawner::Reset()
{
    QZ_Logic::Reset();
    isSpawning = true;
    timeForNextSpawn = DrawTimeForNextSpawn();
    currentTimeSinceLastSpawn = 0.0f;
    zDisplacement = 0.0f;
    cloudsMoving = true;
}

// Hides the clouds that Initialize made and frees them for the pool, so they come back one by one
// through the timed spawns.
void QZ_StoryTellingCloudSpawner::LateReset()
{
    DisactivateAllClouds();
}

QZ_Logic::LogicState QZ_StoryTellingCloudSpawner::UpdateState()
{
    // The timer stands still while clouds are halted or spawning is off, and goes on from the same
    // value afterwards.
    if (cloudsMoving && isSpawning)
    {
        currentTimeSinceLastSpawn += OrvexEngine::Time::get_deltaTime();
        if (currentTimeSinceLastSpawn > timeForNextSpawn)
        {
            timeForNextSpawn = DrawTimeForNextSpawn();
            currentTimeSinceLastSpawn = 0.0f;
            SpawnMovingFoggy();
        }
    }
    return currentState;
}

int32_t QZ_StoryTellingCloudSpawner::GetRandomMovingFoggyPrefabPosition()
{
    return RandomIndex(movingFoggyPrefabs.Length());
}

Ref<QZ_StoryTellingCloud> QZ_StoryTellingCloudSpawner::FindEmptySlotOrCreateNewOne()
{
    return ReuseOrCreate<QZ_StoryTellingCloud>(*this);
}

// Draws a speed and derives depth and life time from it, so that faster clouds lie nearer and live
// shorter. A cloud from the pool is given all its values anew.
void QZ_StoryTellingCloudSpawner::SpawnMovingFoggy()
{
    Ref<QZ_StoryTellingCloud> cloud = FindEmptySlotOrCreateNewOne();
    if (!cloud)
        return;
    const float ms = moveSpeed;
    const float sp = speedRandomizePerc;
    // The speed varies by half the percentage either way: 0.1 with 0.5 gives 0.075 to 0.125.
    const float a = ms + ms * sp * (0.5f - OrvexEngine::Random::get_value());
    // The share of the highest possible speed, here 0.6 to 1. A speed of 0 gives 0 and avoids
    // dividing by it.
    const float d = ms != 0.0f ? a / (ms + ms * sp * 0.5f) : 0.0f;
    // The fastest clouds are born in front of the player's depth, the rest behind it.
    const float e = (0.5f - d) * zSpace;
    // With the defaults the limit of -0.4 is passed when d is above 0.9. The fastest cloud, d = 1,
    // gets -0.25 - 1 = -1.25 and the slowest, d = 0.6, gets -0.05 + 1 = 0.95. It must be set
    // before the position, which reads it.
    zDisplacement = 0.5f - d < bornZFactor ? e - 1.0f : e + 1.0f;
    cloud->get_transform()->set_position(CalculateSpawnPosition());
    // Slower clouds live longer.
    cloud->SetLifeTime(foggyObjectsLifeTime + foggyObjectsLifeTime * (d != 0.0f ? 1.0f / d : 1.0f));
    // In the line above, a life time of 5 becomes 10 s for d = 1 and about 13.3 s for d = 0.6; a
    // speed of 0 also gives 10.
    cloud->SetMoveSpeed(a);
    cloud->SetMoving(cloudsMoving);
    // Sizes vary like the speeds: 0.5 with 0.3 gives 0.425 to 0.575, the same for x and y so the
    // shape is kept.
    const float s = baseSize + baseSize * sizeRandomizePerc * (0.5f - OrvexEngine::Random::get_value());
    cloud->SetInitialScale(Vector3(s, s, 1.0f));
}

Vector3 QZ_StoryTellingCloudSpawner::CalculateSpawnPosition()
{
    return RectanglePoint(get_transform()->get_position(), spawnRangeWidth, spawnRangeHeight, zDisplacement);
}

// The emitter's flag is kept for later spawns and passed to the clouds already there. It needs the
// list that Initialize creates.
void QZ_StoryTellingCloudSpawner::SetCloudsMoving(bool moving)
{
    cloudsMoving = moving;
    for (int32_t i = 0; i < spawnedFogs->Count(); i++)
        (*spawnedFogs)[i]->SetMoving(moving);
}

void QZ_StoryTellingCloudSpawner::DisactivateAllClouds()
{
    // A reset may come before Initialize has made the list. Clouds already hidden are flagged
    // again without effect, as their Reset clears the flag on reuse.
    if (!spawnedFogs)
        return;
    for (int32_t i = 0; i < spawnedFogs->Count(); i++)
        (*spawnedFogs)[i]->Disactivate();
}

// ---- Registration ------------------------------------------------------------------------------

namespace AmbientSceneryCpp
{
// Registers what puffs and clouds have in common, so both types must have members with these
// names. kLevelData goes with values set up for a level, kRuntime with state that changes while
// the game runs.
template <class T>
void RegisterBreathing(ScriptRuntime::ClassBuilder<T>& c)
{
    using namespace GameRegistration;
    c.Field("mesh", &T::mesh, kLevelData);
    c.Field("rotating", &T::rotating, kLevelData);
    c.Field("rotationSpeed", &T::rotationSpeed, kLevelData);
    c.Field("rotatingLeft", &T::rotatingLeft, kLevelData);
    c.Field("currentRotation", &T::currentRotation, kRuntime);
    c.Field("scaling", &T::scaling, kLevelData);
    c.Field("scalingSpeed", &T::scalingSpeed, kLevelData);
    c.Field("relativeScaling", &T::relativeScaling, kLevelData);
    c.Field("minRelativeScalingAmountPerFrame", &T::minRelativeScalingAmountPerFrame, kLevelData);
    c.Field("currentScaling", &T::currentScaling, kRuntime);
    c.Field("scalingUp", &T::scalingUp, kRuntime);
    c.Field("initialScale", &T::initialScale, kRuntime);
    c.Field("lifeTimeLeft", &T::lifeTimeLeft, kRuntime);
    // The word template is required because the type of c depends on T.
    c.template Method<&T::SetLifeTime>("SetLifeTime");
    c.template Method<&T::UpdateEffects>("UpdateEffects");
    c.template Method<&T::Disactivate>("Disactivate");
}

} // namespace AmbientSceneryCpp

// The fields shared with clouds come from RegisterBreathing; the request flags listed here belong
// to puffs alone.
ORVEX_SCRIPT_CLASS(QZ_MovingFoggy, GameRegistration::kModule, "", "QZ_MovingFoggy")
{
    using namespace GameRegistration;
    using F = QZ_MovingFoggy;
    c.Constructor(&F::ScriptConstructor);
    c.Field("spawner", &F::spawner, kRuntime);
    RegisterBreathing(c);
    c.Field("fadeIn", &F::fadeIn, kRuntime);
    c.Field("fadeOut", &F::fadeOut, kRuntime);
    c.Field("startMoving", &F::startMoving, kRuntime);
    c.Field("disactivate", &F::disactivate, kRuntime);
    c.Method<&F::FadeIn>("FadeIn");
    c.Method<&F::FadeOut>("FadeOut");
    c.Method<&F::StartMoving>("StartMoving");
}

ORVEX_SCRIPT_CLASS(QZ_MovingFoggySpawner, GameRegistration::kModule, "", "QZ_MovingFoggySpawner")
{
    using namespace GameRegistration;
    using S = QZ_MovingFoggySpawner;
    c.Constructor(&S::ScriptConstructor);
    // Runtime state, not level data, because Initialize finds the node among the children.
    c.Field("movingToNode", &S::movingToNode, kRuntime);
    c.Field("moveSpeed", &S::moveSpeed, kLevelData);
    c.Field("spawnRangeHeight", &S::spawnRangeHeight, kLevelData);
    c.Field("spawnRangeWidth", &S::spawnRangeWidth, kLevelData);
    c.Field("timeBetweenSpawns", &S::timeBetweenSpawns, kLevelData);
    c.Field("currentTimeSinceLastSpawn", &S::currentTimeSinceLastSpawn, kRuntime);
    c.Field("movingFoggyPrefabs", &S::movingFoggyPrefabs, kLevelData);
    c.Field("expanding", &S::expanding, kLevelData);
    c.Field("foggyObjectsLifeTime", &S::foggyObjectsLifeTime, kLevelData);
    c.Field("spawnedFogs", &S::spawnedFogs, kRuntime);
    c.Field("maxFogsAtOnce", &S::maxFogsAtOnce, kLevelData);
    c.Field("alphaCycleTime", &S::alphaCycleTime, kLevelData);
    c.Field("currentAlphaCycleTime", &S::currentAlphaCycleTime, kRuntime);
    c.Field("zDisplacement", &S::zDisplacement, kRuntime);
    c.Field("fogMaterialCopies", &S::fogMaterialCopies, kRuntime);
    // This and UpdateMaterials are registered as virtual because derived emitters in this file
    // override them.
    c.Method<&S::CalculateSpawnPosition>("CalculateSpawnPosition", kVirtual);
    c.Method<&S::UpdateMaterials>("UpdateMaterials", kVirtual);
    c.Method<&S::SpawnMovingFoggy>("SpawnMovingFoggy");
}

// Lists only what this class adds; the inherited fields are registered with the base emitter.
ORVEX_SCRIPT_CLASS(QZ_SpawnerWithTextureTransition, GameRegistration::kModule, "", "QZ_SpawnerWithTextureTransition")
{
    using namespace GameRegistration;
    using S = QZ_SpawnerWithTextureTransition;
    c.Constructor(&S::ScriptConstructor);
    c.Field("currentBlending", &S::currentBlending, kRuntime);
    c.Field("blendingUp", &S::blendingUp, kRuntime);
    c.Field("blendingSpeed", &S::blendingSpeed, kLevelData);
    c.Field("minRelativeBlendingAmountPerFrame", &S::minRelativeBlendingAmountPerFrame, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_SpawnerMagentaEffect, GameRegistration::kModule, "", "QZ_SpawnerMagentaEffect")
{
    using namespace GameRegistration;
    using S = QZ_SpawnerMagentaEffect;
    c.Constructor(&S::ScriptConstructor);
    // Both references are found again in Initialize, so they are runtime state.
    c.Field("terrain", &S::terrain, kRuntime);
    c.Field("physicsManager", &S::physicsManager, kRuntime);
    c.Field("maxFindIterations", &S::maxFindIterations, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_StoryTellingCloud, GameRegistration::kModule, "", "QZ_StoryTellingCloud")
{
    using namespace GameRegistration;
    using C = QZ_StoryTellingCloud;
    c.Constructor(&C::ScriptConstructor);
    c.Field("spawner", &C::spawner, kRuntime);
    RegisterBreathing(c);
    c.Field("disactivate", &C::disactivate, kRuntime);
    c.Field("isMoving", &C::isMoving, kRuntime);
    // Level data for puffs' emitters but runtime state here, since the emitter draws it anew for
    // each cloud.
    c.Field("moveSpeed", &C::moveSpeed, kRuntime);
    c.Method<&C::SetMoving>("SetMoving");
    c.Method<&C::SetMoveSpeed>("SetMoveSpeed");
}

ORVEX_SCRIPT_CLASS(QZ_StoryTellingCloudSpawner, GameRegistration::kModule, "", "QZ_StoryTellingCloudSpawner")
{
    using namespace GameRegistration;
    using S = QZ_StoryTellingCloudSpawner;
    c.Constructor(&S::ScriptConstructor);
    c.Field("moveDirection", &S::moveDirection, kLevelData);
    c.Field("moveSpeed", &S::moveSpeed, kLevelData);
    c.Field("spawnRangeHeight", &S::spawnRangeHeight, kLevelData);
    c.Field("spawnRangeWidth", &S::spawnRangeWidth, kLevelData);
    c.Field("timeBetweenSpawns", &S::timeBetweenSpawns, kLevelData);
    // Drawn at random after each spawn, unlike timeBetweenSpawns, which is the level's fixed
    // average.
    c.Field("timeForNextSpawn", &S::timeForNextSpawn, kRuntime);
    c.Field("currentTimeSinceLastSpawn", &S::currentTimeSinceLastSpawn, kRuntime);
    c.Field("movingFoggyPrefabs", &S::movingFoggyPrefabs, kLevelData);
    c.Field("expanding", &S::expanding, kLevelData);
    c.Field("foggyObjectsLifeTime", &S::foggyObjectsLifeTime, kLevelData);
    c.Field("spawnedFogs", &S::spawnedFogs, kRuntime);
    c.Field("maxFogsAtOnce", &S::maxFogsAtOnce, kLevelData);
    c.Field("zDisplacement", &S::zDisplacement, kRuntime);
    c.Field("cloudsMoving", &S::cloudsMoving, kRuntime);
    c.Field("spawnTimeRandomizePerc", &S::spawnTimeRandomizePerc, kLevelData);
    c.Field("baseSize", &S::baseSize, kLevelData);
    c.Field("sizeRandomizePerc", &S::sizeRandomizePerc, kLevelData);
    c.Field("speedRandomizePerc", &S::speedRandomizePerc, kLevelData);
    c.Field("zSpace", &S::zSpace, kLevelData);
    c.Field("bornZFactor", &S::bornZFactor, kLevelData);
    c.Field("isSpawning", &S::isSpawning, kRuntime);
    c.Method<&S::LateReset>("LateReset");
    c.Method<&S::CalculateSpawnPosition>("CalculateSpawnPosition", kVirtual);
    c.Method<&S::SetCloudsMoving>("SetCloudsMoving");
    c.Method<&S::SetSpawningClouds>("SetSpawningClouds");
    c.Method<&S::GetCloudsMoving>("GetCloudsMoving");
}
