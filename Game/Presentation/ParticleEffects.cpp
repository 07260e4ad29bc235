/*
 * Runs three particle effects whose objects are created in Initialize and then reused. Ambient
 * motes drift and pulse through five shared materials, and a group is moved to new places once it
 * has faded out. The spawner sends particles along a chain of nodes, switching them on one by one,
 * and off one by one after one of them reaches the end. Smoke puffs rise from an emitter and start
 * again at a set height; their owner must call UpdateByParent, while the other two effects move in
 * UpdateState. Per-particle data sits in parallel lists, where one index means the same particle
 * throughout.
 */
#include "Game/Presentation/ParticleEffects.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_Profiler.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Presentation/SceneryTexts.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace ParticleEffectsCpp
{
// Particles of all three effects are created with this half turn about the vertical axis.
OrvexEngine::Quaternion ParticleRotation()
{
    return OrvexEngine::Quaternion::Euler(0.0f, 180.0f, 0.0f);
}
} // namespace ParticleEffectsCpp

// ---- QZ_ParticleAmbient ------------------------------------------------------------------------

QZ_ParticleAmbient::~QZ_ParticleAmbient() = default;

// grows starts false, so the groups begin by fading out from maxAlpha.
void QZ_ParticleAmbient::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    rotX = ScriptRuntime::New<ScriptRuntime::List<float>>();
    rotY = ScriptRuntime::New<ScriptRuntime::List<float>>();
    whatMaterial = ScriptRuntime::New<ScriptRuntime::List<int32_t>>();
    disabling = false;
    enabling = false;
    width = height = 0.0f;
    numOfParticles = 20;
    lastBornX = 0.0f;
    for (bool& g : grows)
        g = false;
    maxAlpha = 1.0f;
}

float QZ_ParticleAmbient::BornX() const
{
    if (!Game::Alive(born) || !Game::Alive(born->GetBornPhysics()))
        return 0.0f;
    return born->GetBornPhysics()->get_transform()->get_position().x;
}

// Only x and y are random. z is that of the quad's centre, and the callers put in their own.
Vector3 QZ_ParticleAmbient::RandomPointOfArea() const
{
    return Vector3(OrvexEngine::Random::Range(quad.leftBound, quad.rightBound),
                   OrvexEngine::Random::Range(quad.bottomBound, quad.topBound), quad.center.z);
}

// The object stands at the lower left corner of the area: at (10, 5) with width 40 and height 20
// the centre is (30, 15). Each mote adds one entry to every list, in the same order, because later
// code reads them all by a common index.
void QZ_ParticleAmbient::Initialize()
{
    QZ_Logic::Initialize();
    const Vector3 at = get_transform()->get_position();
    quad = QZ_Quad(Vector3(at.x + 0.5f * width, at.y + 0.5f * height, at.z), width, height);
    particles = ScriptRuntime::New<ScriptRuntime::List<Ref<OrvexEngine::GameObject>>>();
    currentDirection = ScriptRuntime::New<ScriptRuntime::List<Vector3>>();
    OrvexEngine::Color tint = gameWorldManager->GetWorldAssetColor();
    tint.a = maxAlpha;
    Ref<OrvexEngine::Renderer> own = GetComponent<OrvexEngine::Renderer>();
    const Ref<OrvexEngine::Material> source = own ? own->get_material() : nullptr;
    // Five shared copies: pulsing costs five colour writes, not one per mote.
    for (Ref<OrvexEngine::Material>& m : materials)
    {
        m = source ? OrvexEngine::Material::New(source) : nullptr;
        if (m)
            m->SetColor(Game::Text(GameTexts::kColorProperty), tint);
    }
    born = Game::FindObject<QZ_LogicBorn>();
    lastBornX = BornX();
    // With no motes the materials exist, but UpdateState does not pulse them.
    if (numOfParticles < 1)
    {
        enabling = true;
        return;
    }
    for (int32_t i = 0; i < numOfParticles; i++)
    {
        const Vector3 p = RandomPointOfArea();
        // The lower half lies in front of the play plane.
        const float z =
            p.y >= quad.center.y ? OrvexEngine::Random::Range(-6.0f, 9.5f) : OrvexEngine::Random::Range(-9.5f, -7.0f);
        Ref<OrvexEngine::GameObject> mote = gameWorldManager->CreateGameObject(
            Ref<OrvexEngine::Object>(prefabParticles), Vector3(p.x, p.y, z), ParticleEffectsCpp::ParticleRotation());
        Ref<OrvexEngine::Transform> t = mote->get_transform();
        if (particleParent)
            t->set_parent(particleParent);
        const Vector3 s = t->get_localScale();
        // The nearest motes grow with nearness: z -9.5 gives 0.475 of the prefab's width and
        // height, z -8 gives 0.4. The others take a random share from 0.1 to 0.5.
        if (z < -7.0f)
            t->set_localScale(Vector3(-0.05f * z * s.x, -0.05f * z * s.y, s.z));
        else
        {
            const float f = OrvexEngine::Random::Range(0.1f, 0.5f);
            t->set_localScale(Vector3(f * s.x, f * s.y, s.z));
        }
        AssignMaterial(mote);
        rotX->Add(OrvexEngine::Random::Range(-1.0f, 1.0f));
        rotY->Add(OrvexEngine::Random::Range(-1.0f, 1.0f));
        particles->Add(mote);
        currentDirection->Add(CalculateNewDir(t->get_position(), z));
    }
    enabling = true;
}

// Groups are numbered from 1, so k - 1 is the index into materials. The number is added even if
// the mote has no renderer or material; otherwise whatMaterial would fall out of step with
// particles.
void QZ_ParticleAmbient::AssignMaterial(Ref<OrvexEngine::GameObject> go)
{
    const int32_t k = OrvexEngine::Random::Range(1, kGroups + 1);
    if (Ref<OrvexEngine::Renderer> r = go->GetComponent<OrvexEngine::Renderer>())
        if (materials[k - 1])
            r->set_sharedMaterial(materials[k - 1]);
    whatMaterial->Add(k);
}

// The result is a velocity, not a unit vector, and MoveAllParticles doubles it. At z 8 it lies
// between (1.2, 3.5) and (4.2, 4.5), at z -9 between (-5.6, -5) and (-2.6, -4).
Vector3 QZ_ParticleAmbient::CalculateNewDir(Vector3 partPos, float floatZ)
{
    (void)partPos;
    // Deep motes drift right and up faster; near ones drift left and down.
    return Vector3(0.4f * floatZ + OrvexEngine::Random::Range(-2.0f, 1.0f),
                   0.5f * floatZ + OrvexEngine::Random::Range(-0.5f, 0.5f), 0.0f);
}

void QZ_ParticleAmbient::Reset()
{
    // The motes stay where they are.
    QZ_Logic::Reset();
}

// disabling stops the drift and the pulse together, as both run from MoveAllParticles.
QZ_Logic::LogicState QZ_ParticleAmbient::UpdateState()
{
    if (particles && particles->Count() > 0 && !disabling)
        MoveAllParticles();
    return currentState;
}

// Nothing here holds a mote inside the area. It is brought back when its group has faded out and
// ResetAllParticlesOfMaterial moves it.
void QZ_ParticleAmbient::MoveAllParticles()
{
    const float step = 2.0f * OrvexEngine::Time::get_deltaTime();
    for (int32_t i = 0; i < particles->Count(); i++)
    {
        Ref<OrvexEngine::Transform> t = (*particles)[i]->get_transform();
        t->set_position(t->get_position() + (*currentDirection)[i] * step);
    }
    lastBornX = BornX();
    ChangeMaterialsAlpha();
}

// Growing at 0.5 per second takes 2 s for a maxAlpha of 1. The fade speed is drawn anew for each
// group on each call: at a middle value of 0.05, group 1 loses 0.1 per second and group 5 loses
// 0.3, so the groups fall out of step with one another.
void QZ_ParticleAmbient::ChangeMaterialsAlpha()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    const Ref<ScriptRuntime::String> property = Game::Text(GameTexts::kColorProperty);
    for (int32_t k = 1; k <= kGroups; k++)
    {
        const Ref<OrvexEngine::Material>& m = materials[k - 1];
        if (!m)
            continue;
        OrvexEngine::Color c = m->GetColor(property);
        if (grows[k - 1])
        {
            c.a += 0.5f * dt;
            if (c.a > maxAlpha)
            {
                c.a = maxAlpha;
                grows[k - 1] = false;
            }
        }
        else
        {
            // Group 1 fades slowest, group 5 fastest.
            c.a -= OrvexEngine::Random::Range(0.001f, 0.1f) * dt * float(k + 1);
            if (c.a < 0.0f)
            {
                // Done when the alpha has run out, so the jump to new places is not seen.
                ResetAllParticlesOfMaterial(k);
                grows[k - 1] = true;
            }
        }
        m->SetColor(property, c);
    }
}

// mat is a group number from 1 to kGroups, not an index. z is kept because the mote's size and
// drift were worked out from it.
void QZ_ParticleAmbient::ResetAllParticlesOfMaterial(int32_t mat)
{
    for (int32_t i = 0; i < particles->Count(); i++)
    {
        if ((*whatMaterial)[i] != mat)
            continue;
        Ref<OrvexEngine::Transform> t = (*particles)[i]->get_transform();
        const Vector3 p = RandomPointOfArea();
        t->set_position(Vector3(p.x, p.y, t->get_position().z));
    }
}

// An index out of range, or a call before Initialize, does nothing. The mote keeps its size and
// drift.
void QZ_ParticleAmbient::RespawnParticle(int32_t f)
{
    if (!particles || f < 0 || f >= particles->Count())
        return;
    const Vector3 p = RandomPointOfArea();
    (*particles)[f]->get_transform()->set_position(Vector3(p.x, p.y, OrvexEngine::Random::Range(-10.0f, 10.0f)));
}

// ---- QZ_ParticleSpawner ------------------------------------------------------------------------

QZ_ParticleSpawner::~QZ_ParticleSpawner() = default;

void QZ_ParticleSpawner::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    particlesFaded = 0;
    particlesEnabled = 0;
    disabling = false;
    enabling = false;
    timeToFadeParticles = 0.5f;
    currentTimeToFadeParticles = 0.0f;
}

// n must be a valid index into nodes. A node that is no longer alive counts as the world origin.
Vector3 QZ_ParticleSpawner::NodePosition(int32_t n) const
{
    const Ref<QZ_Node> node = (*nodes)[n];
    return Game::Alive(node) ? node->get_transform()->get_position() : Vector3(0.0f, 0.0f, 0.0f);
}

// Creates the particles switched off at the spawner and aims them at the first node, so nodes must
// hold at least one entry. The countdown starts full: the first particle appears after
// timeToFadeParticles, 0.5 s by default.
void QZ_ParticleSpawner::Initialize()
{
    QZ_Logic::Initialize();
    particles = ScriptRuntime::New<ScriptRuntime::List<Ref<OrvexEngine::GameObject>>>();
    currentDirection = ScriptRuntime::New<ScriptRuntime::List<Vector3>>();
    currentNode = ScriptRuntime::New<ScriptRuntime::List<int32_t>>();
    const Vector3 at = get_transform()->get_position();
    for (int32_t i = 0; i < kParticles; i++)
    {
        Ref<OrvexEngine::GameObject> p = gameWorldManager->CreateGameObject(Ref<OrvexEngine::Object>(prefabParticles),
                                                                            at, ParticleEffectsCpp::ParticleRotation());
        particles->Add(p);
        p->set_active(false);
        currentNode->Add(0);
        // A path needs its first node.
        currentDirection->Add(CalculateNewDir(at, NodePosition(0)));
    }
    currentTimeToFadeParticles = timeToFadeParticles;
    enabling = true;
}

// Before Initialize there is no list yet, and the call does nothing.
void QZ_ParticleSpawner::SetFirstNode()
{
    if (!currentNode)
        return;
    for (int32_t i = 0; i < currentNode->Count(); i++)
        (*currentNode)[i] = 0;
}

void QZ_ParticleSpawner::Reset()
{
    SetFirstNode();
    QZ_Logic::Reset();
}

// Gives a unit direction in x and y; z does not change on the way. From (0, 0) to (30, 40) the
// length is 50 and the result (0.6, 0.8), flown in one second at the 50 units per second of
// MoveAllParticles.
Vector3 QZ_ParticleSpawner::CalculateNewDir(Vector3 partPos, Vector3 node)
{
    OrvexEngine::Debug::Log(Game::Text(SceneryTexts::kSpawnerDirectionLine));
    const float dx = node.x - partPos.x, dy = node.y - partPos.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Standing on the node already: no direction, and the particle counts as arrived.
    if (length == 0.0f)
        return Vector3(0.0f, 0.0f, 0.0f);
    return Vector3(dx / length, dy / length, 0.0f);
}

// Once disabling is set the particles stop, and are switched off where they stand. Switching on
// and fading share one countdown.
QZ_Logic::LogicState QZ_ParticleSpawner::UpdateState()
{
    if (enabling)
        EnableParticles();
    if (particles && particles->Count() > 0 && Game::Alive((*particles)[0]) && !disabling)
        MoveAllParticles();
    if (disabling)
        FadeParticles();
    return currentState;
}

// The wait is refilled first and then loses this frame's time, so particles appear about
// timeToFadeParticles apart.
void QZ_ParticleSpawner::EnableParticles()
{
    if (currentTimeToFadeParticles <= 0.0f)
    {
        currentTimeToFadeParticles = timeToFadeParticles;
        EnableNextParticle();
    }
    currentTimeToFadeParticles -= OrvexEngine::Time::get_deltaTime();
}

// After the last particle, enabling goes off and particlesFaded returns to 0, ready for the fade.
void QZ_ParticleSpawner::EnableNextParticle()
{
    if (particlesEnabled < particles->Count())
        (*particles)[particlesEnabled]->set_active(true);
    particlesEnabled++;
    if (particlesEnabled >= particles->Count())
    {
        enabling = false;
        particlesFaded = 0;
    }
}

// Moves all the active particles, then tests for arrivals. The first one to pass the last node
// sets disabling for the whole group, so those behind it stop as well.
void QZ_ParticleSpawner::MoveAllParticles()
{
    const float step = OrvexEngine::Time::get_deltaTime() * 50.0f;
    for (int32_t i = 0; i < particles->Count(); i++)
    {
        const Ref<OrvexEngine::GameObject>& p = (*particles)[i];
        if (p->get_activeSelf())
            p->get_transform()->set_position(p->get_transform()->get_position() + (*currentDirection)[i] * step);
    }
    const int32_t count = nodes ? nodes->Count() : 0;
    for (int32_t i = 0; i < particles->Count(); i++)
    {
        const Ref<OrvexEngine::GameObject>& p = (*particles)[i];
        if (!p->get_activeSelf() || count == 0)
            continue;
        const Vector3 at = p->get_transform()->get_position();
        int32_t& n = (*currentNode)[i];
        // n equal to count marks a particle that has finished. This test must come first, as
        // NodePosition would otherwise read past the end of the list.
        if (n >= count || !ReachedNode(at, NodePosition(n), (*currentDirection)[i]))
            continue;
        // n refers to the list entry, so this is stored. The next direction is taken from where
        // the particle really is, which corrects for any overshoot of the node.
        n++;
        if (n >= count)
            disabling = true;
        else
            (*currentDirection)[i] = CalculateNewDir(at, NodePosition(n));
    }
}

// The sign of the dot product tells whether the node is still ahead, so a step that jumps over it
// counts too. With dir (0.6, 0.8) and node (30, 40): at (27, 36) ahead is 1.8 + 3.2 = 5, not
// reached; at (33, 44) it is -5, reached.
bool QZ_ParticleSpawner::ReachedNode(Vector3 part, Vector3 node, Vector3 dir)
{
    // Reached or passed along the way it flies: any direction, vertical too;
    // no direction at all means it stands on the node.
    const float ahead = (node.x - part.x) * dir.x + (node.y - part.y) * dir.y;
    const bool reached = ahead <= 0.0f;
    if (reached)
        OrvexEngine::Debug::Log(Game::Text(SceneryTexts::kSpawnerReachedLine));
    return reached;
}

void QZ_ParticleSpawner::FadeParticles()
{
    if (currentTimeToFadeParticles <= 0.0f)
    {
        currentTimeToFadeParticles = timeToFadeParticles;
        FadeNextParticle();
    }
    currentTimeToFadeParticles -= OrvexEngine::Time::get_deltaTime();
}

// Switches particles off in the order they were switched on. After the last one they all go back
// to the spawner, still off, and enabling is set again, so the effect repeats.
void QZ_ParticleSpawner::FadeNextParticle()
{
    if (particlesFaded < particles->Count())
        (*particles)[particlesFaded]->set_active(false);
    particlesFaded++;
    if (particlesFaded < particles->Count())
        return;
    disabling = false;
    enabling = true;
    SetFirstNode();
    particlesEnabled = 0;
    const Vector3 at = get_transform()->get_position();
    for (int32_t i = 0; i < particles->Count(); i++)
        (*particles)[i]->get_transform()->set_position(at);
}

// ---- QZ_ParticleSmoke --------------------------------------------------------------------------

QZ_ParticleSmoke::~QZ_ParticleSmoke() = default;

void QZ_ParticleSmoke::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    numberOfParticles = 0;
    heightKill = 50;
    dev = 1.5f;
    wasTooFarLastFrame = false;
    maxUpdateDistance = 1000.0f;
}

// A negative count is taken as 0. The puffs' renderers start off; MoveAllParticles turns them on
// when the emitter comes into range.
void QZ_ParticleSmoke::Initialize()
{
    QZ_Logic::Initialize();
    profiler = Game::FindObject<QZ_Profiler>();
    const int32_t n = numberOfParticles > 0 ? numberOfParticles : 0;
    particles = ScriptRuntime::ArrayRef<Ref<OrvexEngine::GameObject>>::New(n);
    currentDirection = ScriptRuntime::ArrayRef<Vector3>::New(n);
    currentDisplacement = ScriptRuntime::ArrayRef<Vector3>::New(n);
    const Vector3 s = get_transform()->get_localScale();
    const Vector3 puffScale(32.0f * s.x, 32.0f * s.y, 1.0f);
    const Vector3 at = get_transform()->get_position();
    for (int32_t i = 0; i < n; i++)
    {
        Ref<OrvexEngine::GameObject> p = gameWorldManager->CreateGameObject(Ref<OrvexEngine::Object>(prefabParticles),
                                                                            at, ParticleEffectsCpp::ParticleRotation());
        if (particleParent)
            p->get_transform()->set_parent(particleParent);
        particles[i] = p;
        currentDirection[i] = CalculateDir();
        currentDisplacement[i] = Vector3(0.0f, 0.0f, 0.0f);
        p->get_transform()->set_localScale(puffScale);
        if (Ref<OrvexEngine::Renderer> r = p->GetComponent<OrvexEngine::Renderer>())
            r->set_enabled(false);
    }
}

// MoveAllParticles doubles this, so a puff climbs 10 to 20 units per second and covers the default
// heightKill of 50 in 2.5 to 5 s.
Vector3 QZ_ParticleSmoke::CalculateDir()
{
    return Vector3(OrvexEngine::Random::Range(-dev, dev), OrvexEngine::Random::Range(5.0f, 10.0f), 0.0f);
}

// Marks the emitter as having been out of range, so the next update in range scatters the puffs
// and shows them.
void QZ_ParticleSmoke::Reset()
{
    QZ_Logic::Reset();
    wasTooFarLastFrame = true;
    CalculateRandomInitPos(false);
}

void QZ_ParticleSmoke::ShowPuffs(bool shown)
{
    if (!particles)
        return;
    for (size_t i = 0; i < particles.Length(); i++)
        if (Game::Alive(particles[i]))
            if (Ref<OrvexEngine::Renderer> r = particles[i]->GetComponent<OrvexEngine::Renderer>())
                r->set_enabled(shown);
}

// Spreads the puffs over the whole height, so the smoke appears as a full column instead of
// starting from the emitter.
void QZ_ParticleSmoke::CalculateRandomInitPos(bool rendererEnabled)
{
    if (!currentDisplacement)
        return;
    for (size_t i = 0; i < currentDisplacement.Length(); i++)
        currentDisplacement[i] =
            Vector3(OrvexEngine::Random::Range(-dev, dev), float(OrvexEngine::Random::Range(0, heightKill)), 0.0f);
    ShowPuffs(rendererEnabled);
}

QZ_Logic::LogicState QZ_ParticleSmoke::UpdateState()
{
    // Its owner moves it.
    return currentState;
}

// The puffs move only through this call; without it from the owner they stand still.
void QZ_ParticleSmoke::UpdateByParent()
{
    MoveAllParticles(OrvexEngine::Time::get_deltaTime());
}

// wasTooFarLastFrame makes each crossing of the range a single event: going out hides the puffs
// once, coming back scatters and shows them and leaves movement to the next call. time sets the
// size of the step, while the long-frame test reads the engine's own frame time.
void QZ_ParticleSmoke::MoveAllParticles(float time)
{
    // A long frame is skipped, not caught up.
    if (!isInitialized || OrvexEngine::Time::get_deltaTime() > 0.1f)
        return;
    const Vector3 at = get_transform()->get_position();
    // Only the distance in x counts. Without a live world manager it is 0, so the smoke is treated
    // as near.
    const float d = Game::Alive(gameWorldManager) ? std::fabs(at.x - gameWorldManager->GetBornPosition().x) : 0.0f;
    if (d > maxUpdateDistance)
    {
        if (!wasTooFarLastFrame && particles && particles.Length() > 0)
            ShowPuffs(false);
        wasTooFarLastFrame = true;
        return;
    }
    if (wasTooFarLastFrame)
    {
        wasTooFarLastFrame = false;
        CalculateRandomInitPos(true);
        return;
    }
    for (size_t i = 0; i < particles.Length(); i++)
    {
        // Offsets are relative to the emitter, so the puffs follow when it moves.
        Vector3& off = currentDisplacement[i];
        off.x += 2.0f * time * currentDirection[i].x;
        off.y += 2.0f * time * currentDirection[i].y;
        off.z = 0.0f;
        // The puff starts again at the emitter and keeps its direction. From y 49.5, with
        // direction y 8 and a step of 0.05 s, it rises 0.8 to 50.3, past 50, and returns to 0.
        if (off.y > float(heightKill))
            off = Vector3(0.0f, 0.0f, 0.0f);
        if (Game::Alive(particles[i]))
            particles[i]->get_transform()->set_position(at + off);
    }
}

// ---- Registration ------------------------------------------------------------------------------

ORVEX_SCRIPT_CLASS(QZ_ParticleAmbient, GameRegistration::kModule, "", "QZ_ParticleAmbient")
{
    using namespace GameRegistration;
    using A = QZ_ParticleAmbient;
    c.Constructor(&A::ScriptConstructor);
    c.Field("currentDirection", &A::currentDirection, kRuntime);
    c.Field("prefabParticles", &A::prefabParticles, kLevelData);
    c.Field("particles", &A::particles, kRuntime);
    c.Field("rotX", &A::rotX, kLevelData);
    c.Field("rotY", &A::rotY, kLevelData);
    c.Field("whatMaterial", &A::whatMaterial, kLevelData);
    c.Field("disabling", &A::disabling, kLevelData);
    c.Field("enabling", &A::enabling, kRuntime);
    c.Field("born", &A::born, kRuntime);
    c.Field("width", &A::width, kLevelData);
    c.Field("height", &A::height, kLevelData);
    c.Field("numOfParticles", &A::numOfParticles, kLevelData);
    c.Field("lastBornX", &A::lastBornX, kRuntime);
    c.Field("particleParent", &A::particleParent, kLevelData);
    c.Field("maxAlpha", &A::maxAlpha, kLevelData);
    // Takes a group number counted from 1.
    c.Method<&A::ResetAllParticlesOfMaterial>("ResetAllParticlesOfMaterial");
    c.Method<&A::RespawnParticle>("RespawnParticle");
    c.Method<&A::StartMakingDisappearParticles>("StartMakingDisappearParticles");
}

ORVEX_SCRIPT_CLASS(QZ_ParticleSpawner, GameRegistration::kModule, "", "QZ_ParticleSpawner")
{
    using namespace GameRegistration;
    using S = QZ_ParticleSpawner;
    c.Constructor(&S::ScriptConstructor);
    // In the order they are flown; Initialize aims at the first.
    c.Field("nodes", &S::nodes, kLevelData);
    c.Field("currentNode", &S::currentNode, kRuntime);
    c.Field("particlesFaded", &S::particlesFaded, kRuntime);
    c.Field("particlesEnabled", &S::particlesEnabled, kRuntime);
    c.Field("currentDirection", &S::currentDirection, kRuntime);
    c.Field("prefabParticles", &S::prefabParticles, kLevelData);
    c.Field("particles", &S::particles, kRuntime);
    c.Field("disabling", &S::disabling, kRuntime);
    c.Field("enabling", &S::enabling, kRuntime);
    c.Field("timeToFadeParticles", &S::timeToFadeParticles, kLevelData);
    c.Field("currentTimeToFadeParticles", &S::currentTimeToFadeParticles, kRuntime);
    c.Method<&S::SetFirstNode>("SetFirstNode");
    c.Method<&S::StartMakingDisappearParticles>("StartMakingDisappearParticles");
}

ORVEX_SCRIPT_CLASS(QZ_ParticleSmoke, GameRegistration::kModule, "", "QZ_ParticleSmoke")
{
    using namespace GameRegistration;
    using S = QZ_ParticleSmoke;
    c.Constructor(&S::ScriptConstructor);
    c.Field("currentDirection", &S::currentDirection, kRuntime);
    c.Field("currentDisplacement", &S::currentDisplacement, kRuntime);
    c.Field("prefabParticles", &S::prefabParticles, kLevelData);
    c.Field("particles", &S::particles, kRuntime);
    c.Field("numberOfParticles", &S::numberOfParticles, kLevelData);
    c.Field("parent", &S::parent, kLevelData);
    c.Field("heightKill", &S::heightKill, kLevelData);
    c.Field("dev", &S::dev, kLevelData);
    c.Field("wasTooFarLastFrame", &S::wasTooFarLastFrame, kRuntime);
    c.Field("particleParent", &S::particleParent, kLevelData);
    c.Field("profiler", &S::profiler, kRuntime);
    c.Field("maxUpdateDistance", &S::maxUpdateDistance, kLevelData);
    // Registered for the owner to call, as UpdateState only returns the state.
    c.Method<&S::UpdateByParent>("UpdateByParent");
}
