// The world manager's nine particle pools: a request reuses the oldest free
// particle of its kind or makes a new one; pools are filled once, at the first
// level of the run, and never emptied.

#include "Game/Base/GameLookup.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/SpriteKit/PackedSprite.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Quaternion;
using OrvexEngine::TextAnchor;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ParticleType = QZ_LogicParticle::ParticleType;

// Returns the address of the member list for a type, so callers work on the manager's own pool.
// The types are named by hand in four places: here, in MakeParticle's prefab switch, in the fill
// counts of InitializeLevelParticles and in the list of FinishAllParticles. A new type needs an
// entry in each.
const QZ_GameWorldManager::ParticleList* QZ_GameWorldManager::PoolOf(ParticleType type) const
{
    switch (type)
    {
    case ParticleType::Ice:
        return &iceParticles;
    case ParticleType::Bounce:
        return &bounceParticles;
    case ParticleType::Paint:
        return &paintParticles;
    case ParticleType::Sticked:
        return &stickedParticles;
    case ParticleType::Fire:
        return &fireParticles;
    case ParticleType::Spark:
        return &sparkParticles;
    case ParticleType::StickedFloor:
        return &stickedFloorParticles;
    case ParticleType::JumpStart:
        return &jumpParticles;
    case ParticleType::Cursor:
        return &cursorParticles;
    }
    return nullptr;
}

// Does not force creation, so the result may be a recycled particle that an earlier caller still
// holds a reference to.
Ref<QZ_ParticleItem> QZ_GameWorldManager::InitParticle(ParticleType type, TextAnchor anchor, Vector3 position,
                                                       Quaternion rotation, float scale)
{
    return MakeParticle(type, anchor, position, rotation, scale, Game::Text(""), false);
}

// With forceCreate set, only type, position and rotation take effect: anchor, scale and animation
// are not applied and the particle is not started.
Ref<QZ_ParticleItem> QZ_GameWorldManager::InitParticle(ParticleType type, TextAnchor anchor, Vector3 position,
                                                       Quaternion rotation, float scale, Ref<String> particleAnimation,
                                                       bool forceCreate)
{
    return MakeParticle(type, anchor, position, rotation, scale, particleAnimation, forceCreate);
}

// Common path of both InitParticle overloads and of the pool filling. It picks the list and the
// prefab for the type, then either looks for a free particle or, when forced, adds a new one.
// Either way the particle belongs to the pool afterwards.
Ref<QZ_LogicParticle> QZ_GameWorldManager::MakeParticle(ParticleType type, TextAnchor anchor, Vector3 position,
                                                        Quaternion rotation, float scale, Ref<String> particleAnimation,
                                                        bool forceCreate)
{
    const ParticleList* pool = PoolOf(type);
    Ref<OrvexEngine::Object> prefab;
    switch (type)
    {
    case ParticleType::Ice:
        prefab = iceParticlePrefab;
        break;
    case ParticleType::Bounce:
        prefab = bounceParticlePrefab;
        break;
    case ParticleType::Paint:
        // This prefab and the StickedFloor one belong to the brush manager, so brushManager must
        // be set before either type is requested.
        prefab = brushManager->paintParticle;
        break;
    case ParticleType::Sticked:
        prefab = stickedStartParticlePrefab;
        break;
    case ParticleType::Fire:
        prefab = fireParticlePrefab;
        break;
    case ParticleType::Spark:
        prefab = sparkParticlePrefab;
        break;
    case ParticleType::StickedFloor:
        prefab = brushManager->stickedFloorParticle;
        break;
    case ParticleType::JumpStart:
        prefab = jumpParticlePrefab;
        break;
    case ParticleType::Cursor:
        prefab = cursorParticlePrefab;
        break;
    }
    // A type without a pool is logged by its number and yields null, which InitParticle passes on
    // to its caller.
    if (pool == nullptr)
    {
        OrvexEngine::Debug::Log(Game::Text("InitParticle: no particle of type " + std::to_string(int32_t(type))));
        return nullptr;
    }
    Ref<QZ_LogicParticle> particle = forceCreate
                                         ? CreateNewParticle(*pool, prefab, position, rotation)
                                         : FindEmptyParticleSlotOrCreateNewParticle(*pool, prefab, anchor, position,
                                                                                    rotation, scale, particleAnimation);
    // The pool is used across levels, so its objects must survive a level load; otherwise the list
    // would be left with destroyed entries and later requests would have to build new ones. The
    // marking is repeated for recycled particles.
    OrvexEngine::Object::DontDestroyOnLoad(Ref<OrvexEngine::Object>(particle->get_gameObject()));
    particle->MakePersistent();
    return particle;
}

// Searches from index 0: with entries 0 and 1 active and entries 2 and 5 free, the object of entry
// 2 is returned. Destroyed particles stay in the list, so the Alive test has to come before
// IsActive is called. Null means that no live entry is free, which includes an empty list.
Ref<OrvexEngine::GameObject> QZ_GameWorldManager::FindEmptySlot(const ParticleList& list)
{
    for (int32_t i = 0; i < list->Count(); i++)
    {
        const Ref<QZ_LogicParticle>& particle = (*list)[i];
        if (Game::Alive(particle) && !particle->IsActive())
            return particle->get_gameObject();
    }
    return nullptr;
}

// Adds to the pool without starting, scaling or anchoring the particle. The prefab must carry a
// QZ_LogicParticle component, because the pool stores that component and not the game object.
Ref<QZ_LogicParticle> QZ_GameWorldManager::CreateNewParticle(const ParticleList& list, Ref<OrvexEngine::Object> prefab,
                                                             Vector3 position, Quaternion rotation)
{
    Ref<OrvexEngine::GameObject> made = CreateGameObject(prefab, position, rotation, true);
    Ref<QZ_LogicParticle> particle = made->GetComponent<QZ_LogicParticle>();
    list->Add(particle);
    return particle;
}

Ref<QZ_LogicParticle> QZ_GameWorldManager::FindEmptyParticleSlotOrCreateNewParticle(const ParticleList& list,
                                                                                    Ref<OrvexEngine::Object> prefab,
                                                                                    TextAnchor anchor, Vector3 position,
                                                                                    Quaternion rotation, float scale,
                                                                                    Ref<String> animation)
{
    Ref<OrvexEngine::GameObject> free = FindEmptySlot(list);
    if (!free)
    {
        // The pool grows by one here and keeps the newcomer, so the pre-created counts are
        // starting sizes and not limits.
        Ref<OrvexEngine::GameObject> made = CreateGameObject(prefab, position, rotation, true);
        Ref<QZ_LogicParticle> particle = made->GetComponent<QZ_LogicParticle>();
        list->Add(particle);
        SetParticleParameters(made, particle, anchor, scale, animation);
        return particle;
    }
    // A recycled object is moved to the requested place first, because SetParticleParameters
    // shifts it by the anchor relative to where it then stands.
    RecycleGameObject(free, position, rotation);
    Ref<QZ_LogicParticle> particle = free->GetComponent<QZ_LogicParticle>();
    particle->get_transform()->set_rotation(rotation);
    SetParticleParameters(free, particle, anchor, scale, animation);
    return particle;
}

// The order of the steps matters: animation name, start, size, then position, since the anchor
// shift is computed from the final size.
void QZ_GameWorldManager::SetParticleParameters(const Ref<OrvexEngine::GameObject>& particleObj,
                                                const Ref<QZ_LogicParticle>& particle, TextAnchor anchor, float scale,
                                                const Ref<String>& animation)
{
    if (!Game::Alive(particle))
        return;
    // A null or zero-length name keeps the animation the particle already has. A new name is
    // stored before StartParticle, so the start runs with it in place.
    if (animation && animation->GetLength() > 0)
        particle->particleAnimation = animation;
    particle->StartParticle();
    // Clamps the requested scale to the particle's own range. With minScale 0.5 and maxScale 2, a
    // request of 3 becomes 2 and one of 0.2 becomes 0.5. A maxScale of zero or less means no upper
    // limit.
    float s = scale;
    if (particle->maxScale > 0.0f && particle->maxScale < scale)
        s = particle->maxScale;
    else if (scale < particle->minScale)
        s = particle->minScale;
    Ref<PackedSprite> sprite = particleObj->GetComponent<PackedSprite>();
    // The ratio is taken before the height changes, so the shape is kept: a 40 by 20 sprite has
    // aspect 2, and with s = 1.5 it becomes 60 by 30. A zero height gives aspect 0 and so a zero
    // width, instead of a division by zero.
    const float aspect = sprite->height != 0.0f ? sprite->width / sprite->height : 0.0f;
    sprite->height = s * sprite->height;
    sprite->width = aspect * sprite->height;
    const float w = sprite->width;
    const float h = sprite->height;
    Ref<OrvexEngine::Transform> transform = particleObj->get_transform();
    Vector3 p = transform->get_position();
    // Shifts the particle by half its final size toward the side the anchor names. A 60 by 30
    // sprite requested at (100, 50) moves to (70, 65) for UpperLeft and to (130, 50) for
    // MiddleRight. The default case, which takes in the middle centre, leaves it in place, and z
    // is never changed.
    switch (anchor)
    {
    case TextAnchor::UpperLeft:
        p = Vector3(p.x - w / 2.0f, p.y + h / 2.0f, p.z);
        break;
    case TextAnchor::UpperCenter:
        p = Vector3(p.x, p.y + h / 2.0f, p.z);
        break;
    case TextAnchor::UpperRight:
        p = Vector3(p.x + w / 2.0f, p.y + h / 2.0f, p.z);
        break;
    case TextAnchor::MiddleLeft:
        p = Vector3(p.x - w / 2.0f, p.y, p.z);
        break;
    case TextAnchor::MiddleRight:
        p = Vector3(p.x + w / 2.0f, p.y, p.z);
        break;
    case TextAnchor::LowerLeft:
        p = Vector3(p.x - w / 2.0f, p.y - h / 2.0f, p.z);
        break;
    case TextAnchor::LowerCenter:
        p = Vector3(p.x, p.y - h / 2.0f, p.z);
        break;
    case TextAnchor::LowerRight:
        p = Vector3(p.x + w / 2.0f, p.y - h / 2.0f, p.z);
        break;
    default:
        break;
    }
    transform->set_position(p);
}

// Adds maxParticles entries on top of whatever the pool holds; the present size is not looked at,
// and a count of zero or less adds nothing. The new particles are appended to created, which
// collects them over several calls.
void QZ_GameWorldManager::CreateParticlesUntilMax(ParticleType type, int32_t maxParticles,
                                                  std::vector<Ref<QZ_LogicParticle>>& created,
                                                  Ref<String> additionalParameter)
{
    // Creation is forced so that each pass adds an entry; a search could hand back a free particle
    // and leave the pool short.
    for (int32_t i = 0; i < maxParticles; i++)
        created.push_back(MakeParticle(type, TextAnchor::MiddleLeft, Vector3(0.0f, 0.0f, 0.0f),
                                       Quaternion::get_identity(), 0.0f,
                                       additionalParameter ? additionalParameter : Game::Text(""), true));
}

// Takes the material from the brush manager's paint prefab, not from a live particle. The result
// is null when the prefab is no game object or has no renderer, so users of
// worldPaintParticleMaterial must allow for that.
void QZ_GameWorldManager::CalculateWorldPaintParticleMaterial()
{
    Ref<OrvexEngine::GameObject> prefab =
        ScriptRuntime::As<OrvexEngine::GameObject>(Ref<ScriptRuntime::Object>(brushManager->paintParticle.Get()));
    Ref<OrvexEngine::Renderer> renderer = prefab ? prefab->GetComponent<OrvexEngine::Renderer>() : nullptr;
    worldPaintParticleMaterial = renderer ? renderer->get_sharedMaterial() : nullptr;
}

// Runs for each level, but only the first run fills the pools; later runs refresh the material and
// reset the paint particles.
void QZ_GameWorldManager::InitializeLevelParticles()
{
    CalculateWorldPaintParticleMaterial();
    // Effects are muted while particles are created, finished and reset. The last line switches
    // them on whatever the value was before, so an earlier mute does not outlast this call.
    audioManager->isPlayFxEnabled = false;
    if (!hasCreatedPersistentParticles)
    {
        hasCreatedPersistentParticles = true;
        std::vector<Ref<QZ_LogicParticle>> created;
        const std::pair<ParticleType, int32_t> counts[] = {
            {ParticleType::Ice, preCreatedIceParticles},
            {ParticleType::StickedFloor, preCreatedStickedFloorParticles},
            {ParticleType::Bounce, preCreatedBounceParticles},
            {ParticleType::Paint, preCreatedPaintParticles},
            {ParticleType::Sticked, preCreatedStickedParticles},
            {ParticleType::Fire, preCreatedFireParticles},
            {ParticleType::Spark, preCreatedSparkParticles},
            {ParticleType::JumpStart, preCreatedJumpParticles},
            {ParticleType::Cursor, preCreatedCursorParticles},
        };
        for (const auto& [type, count] : counts)
            CreateParticlesUntilMax(type, count, created);
        // Finishing waits until all the pools are filled, and touches only the particles made in
        // this run.
        for (const Ref<QZ_LogicParticle>& particle : created)
            particle->FinishParticle();
    }
    // Covers the whole paint pool, including particles added on demand during earlier levels.
    for (int32_t i = 0; i < paintParticles->Count(); i++)
        if (Game::Alive((*paintParticles)[i]))
            (*paintParticles)[i]->InitializeLevel();
    audioManager->isPlayFxEnabled = true;
}

// Calls FinishParticle on each live entry without asking whether it is active, so that method must
// cope with a particle that is already finished. Nothing is removed from the pools.
void QZ_GameWorldManager::FinishAllParticles()
{
    for (const ParticleList* pool :
         {&iceParticles, &stickedFloorParticles, &bounceParticles, &paintParticles, &stickedParticles, &fireParticles,
          &sparkParticles, &jumpParticles, &cursorParticles})
        for (int32_t i = 0; i < (*pool)->Count(); i++)
            if (Game::Alive((**pool)[i]))
                (**pool)[i]->FinishParticle();
}

void QZ_GameWorldManager::FinishAllCursorParticles()
{
    for (int32_t i = 0; i < cursorParticles->Count(); i++)
        if (Game::Alive((*cursorParticles)[i]))
            (*cursorParticles)[i]->FinishParticle();
}

// Counts by logic state, not by the IsActive test that FindEmptySlot uses: each live paint
// particle in a state other than Disactivated counts.
int32_t QZ_GameWorldManager::GetNumberOfPaintParticles()
{
    int32_t count = 0;
    for (int32_t i = 0; i < paintParticles->Count(); i++)
        if (Game::Alive((*paintParticles)[i]) &&
            (*paintParticles)[i]->GetCurrentState() != QZ_Logic::LogicState::Disactivated)
            count++;
    return count;
}
