/*
 * Runs the particle as a repeating cycle driven by UpdateState: wait, enable at node 0, travel
 * node by node, fade, return to the start. The enabling and disabling flags select the phase, and
 * travel happens when neither is set. One countdown, currentTimeToFadeParticles, times both the
 * wait and the fade. Initialize must run first, since it builds the lists that the phases index in
 * parallel. Show and Hide gate the cycle, and the colour checkers are started and stopped apart
 * from it.
 */
#include "Game/Presentation/QZ_TutorialParticles.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Terrain/QZ_Creator.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/RotationTypes.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_TutorialParticles::~QZ_TutorialParticles() = default;

void QZ_TutorialParticles::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    terrainColor = TerrainColor::Blue;
    timeToFadeParticles = 1.5f;
    spd = 250;
}

// Leaves at most one creator in the particles list. Without a live prefab, a node and a live world
// manager the list stays empty, and the phases then have nothing to move or fade.
void QZ_TutorialParticles::Initialize()
{
    QZ_Logic::Initialize();
    particles = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Creator>>>();
    currentDirection = ScriptRuntime::New<ScriptRuntime::List<Vector3>>();
    currentNode = ScriptRuntime::New<ScriptRuntime::List<int32_t>>();
    const int32_t nodeCount = GetNumberOfNodes();
    if (!Game::Alive(prefabSpawner) || nodeCount == 0 || !Game::Alive(gameWorldManager))
        OrvexEngine::Debug::Log(Game::Text(Game::Utf8(get_name()) +
                                           ": no guiding particle (it needs a particle prefab and a path of nodes)"));
    else
    {
        Ref<OrvexEngine::GameObject> instance = gameWorldManager->CreateGameObject(
            prefabSpawner, get_transform()->get_position(), OrvexEngine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
        instance->get_transform()->set_position(GetNode(0));
        Ref<QZ_Creator> creator = instance->GetComponent<QZ_Creator>();
        if (!Game::Alive(creator))
            OrvexEngine::Debug::Log(Game::Text(Game::Utf8(get_name()) + ": the particle prefab paints nothing"));
        else
        {
            particles->Add(creator);
            creator->initPos = GetNode(0);
        }
        // Kept inactive until EnableNextParticle, so nothing shows during the first wait.
        instance->set_active(false);
        // These entries are added even if no creator was found; that does no harm, as the movement
        // and fade loops run by ParticleCount. With a single node, GetNode(1) falls back to this
        // object's own position.
        currentNode->Add(0);
        currentDirection->Add(CalculateNewDir(instance->get_transform()->get_position(), GetNode(1)));
    }
    currentTimeToFadeParticles = timeToFadeParticles;
    enabling = true;
    colorCheckers = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_ColorChecker>>>();
    Ref<OrvexEngine::Transform> t = get_transform();
    for (int32_t i = 0; i < t->GetChildCount(); i++)
        if (Ref<QZ_ColorChecker> checker = t->GetChild(i)->GetComponent<QZ_ColorChecker>())
        {
            // The checkers take the colour once, here, while the creator takes it again at each
            // run.
            checker->colorToCheck = terrainColor;
            colorCheckers->Add(checker);
        }
}

// Hide does nothing when already hidden, so the nodes are set back here as well. This is also
// where the checkers stop: Hide alone leaves them checking.
void QZ_TutorialParticles::Reset()
{
    Hide();
    SetFirstNode();
    StopCheckingColorCheckers();
    QZ_Logic::Reset();
}

int32_t QZ_TutorialParticles::ParticleCount() const
{
    return particles ? particles->Count() : 0;
}

void QZ_TutorialParticles::DeleteParticlePaintings()
{
    if (ParticleCount() > 0 && Game::Alive((*particles)[0]))
        (*particles)[0]->DeletePaintings();
}

// EnableParticles seldom starts the particle at once, because the countdown left by Initialize or
// Hide must run out first. It stands still while hidden, as UpdateState returns early.
void QZ_TutorialParticles::Show()
{
    if (!isHided)
        return;
    DeleteParticlePaintings();
    StartCheckingColorCheckers();
    isHided = false;
    EnableParticles();
}

void QZ_TutorialParticles::Hide()
{
    if (isHided)
        return;
    DeleteParticlePaintings();
    // A zero countdown makes FadeParticles act in this very call. With one creator that single
    // call deactivates it and rewinds the whole cycle, even in the middle of the path.
    currentTimeToFadeParticles = 0.0f;
    FadeParticles();
    isHided = true;
}

void QZ_TutorialParticles::StartCheckingColorCheckers()
{
    for (int32_t i = 0; colorCheckers && i < colorCheckers->Count(); i++)
        if (Game::Alive((*colorCheckers)[i]))
            (*colorCheckers)[i]->StartChecking();
}

void QZ_TutorialParticles::StopCheckingColorCheckers()
{
    for (int32_t i = 0; colorCheckers && i < colorCheckers->Count(); i++)
        if (Game::Alive((*colorCheckers)[i]))
            (*colorCheckers)[i]->StopChecking();
}

// One live checker with the wrong colour is enough for false. Dead checkers are skipped, and with
// no checkers the answer is true.
bool QZ_TutorialParticles::IsPaintedOfRightColor()
{
    for (int32_t i = 0; colorCheckers && i < colorCheckers->Count(); i++)
        if (Game::Alive((*colorCheckers)[i]) && !(*colorCheckers)[i]->IsPaintedOfRightColor())
            return false;
    return true;
}

int32_t QZ_TutorialParticles::GetNumberOfNodes()
{
    return nodes ? nodes->Count() : 0;
}

// An index out of range or a dead node gives this object's own position, so callers may ask for
// node 1 of a one-node path.
Vector3 QZ_TutorialParticles::GetNode(int32_t node)
{
    if (node < 0 || node >= GetNumberOfNodes() || !Game::Alive((*nodes)[node]))
        return get_transform()->get_position();
    return (*nodes)[node]->get_transform()->get_position();
}

Vector3 QZ_TutorialParticles::GetCenterNodesPosition()
{
    const int32_t n = GetNumberOfNodes();
    if (n == 0)
        return get_transform()->get_position();
    Vector3 sum(0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < n; i++)
        sum = sum + GetNode(i);
    return sum * (1.0f / float(n));
}

Vector3 QZ_TutorialParticles::GetCurrentCreator()
{
    const int32_t n = ParticleCount();
    if (n == 0)
        return get_transform()->get_position();
    // While fading, the last enabled creator is chosen: with 1 enabled of 1, min(1, 1) - 1 gives
    // index 0.
    int32_t i = 0;
    if (disabling && particlesEnabled > 0)
        i = std::min(particlesEnabled, n) - 1;
    return Game::Alive((*particles)[i]) ? (*particles)[i]->get_transform()->get_position()
                                        : get_transform()->get_position();
}

void QZ_TutorialParticles::SetFirstNode()
{
    for (int32_t i = 0; currentNode && i < currentNode->Count(); i++)
        (*currentNode)[i] = 0;
}

// A unit vector in the x-y plane: from (0, 0) to (30, 40) the length is 50 and the result (0.6,
// 0.8, 0). As z is always 0, a particle keeps the depth of its starting node.
Vector3 QZ_TutorialParticles::CalculateNewDir(Vector3 partPos, Vector3 node)
{
    const float dx = node.x - partPos.x, dy = node.y - partPos.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Two nodes on one spot give no direction, not a NaN one.
    if (length == 0.0f)
        return Vector3(0.0f, 0.0f, 0.0f);
    return Vector3(dx / length, dy / length, 0.0f);
}

// The sign of a dot product, not a distance, so a long step cannot jump past a node unnoticed.
// Travelling along (1, 0), a particle at x = 12 has reached a node at x = 10, since (10 - 12) * 1
// = -2; at x = 7 the result is 3 and it goes on.
bool QZ_TutorialParticles::ReachedNode(Vector3 part, Vector3 node, Vector3 dir)
{
    return (node.x - part.x) * dir.x + (node.y - part.y) * dir.y <= 0.0f;
}

// The order lets a phase hand over within one frame: a particle just enabled moves at once, and
// one that has just arrived starts its fade countdown at once.
QZ_Logic::LogicState QZ_TutorialParticles::UpdateState()
{
    if (isHided)
        return currentState;
    if (enabling)
        EnableParticles();
    if (ParticleCount() > 0 && !enabling && !disabling)
        MoveAllParticles();
    if (disabling)
        FadeParticles();
    return currentState;
}

void QZ_TutorialParticles::EnableParticles()
{
    const int32_t n = ParticleCount();
    if (currentTimeToFadeParticles <= 0.0f && particlesEnabled < n)
    {
        Ref<QZ_Creator> p = (*particles)[particlesEnabled];
        if (Game::Alive(p))
        {
            p->DeletePaintings();
            // Undoes the end of the last run; startDisabling in particular is still set from
            // StartMakingDisappearParticles.
            p->SetColorToAllMaterials(p->initialAlpha);
            p->decreasedAmount = 0.0f;
            p->startDisabling = false;
            p->tc = terrainColor;
        }
        currentTimeToFadeParticles = timeToFadeParticles;
        EnableNextParticle();
    }
    // With no particles this holds at once, so enabling ends and UpdateState has nothing left to
    // do.
    if (particlesEnabled >= n)
    {
        enabling = false;
        particlesFaded = 0;
    }
    currentTimeToFadeParticles -= OrvexEngine::Time::get_deltaTime();
}

void QZ_TutorialParticles::EnableNextParticle()
{
    Ref<QZ_Creator> p = (*particles)[particlesEnabled];
    if (Game::Alive(p))
    {
        p->get_transform()->set_position(GetNode((*currentNode)[particlesEnabled]));
        p->get_gameObject()->set_active(true);
    }
    particlesEnabled++;
}

void QZ_TutorialParticles::MoveAllParticles()
{
    // At 250 units per second and a frame of 0.02 s the step is 5 units.
    const float step = OrvexEngine::Time::get_deltaTime() * float(spd);
    const int32_t n = ParticleCount();
    for (int32_t i = 0; i < n; i++)
    {
        Ref<QZ_Creator> p = (*particles)[i];
        if (Game::Alive(p) && p->get_gameObject()->get_active())
        {
            Ref<OrvexEngine::Transform> t = p->get_transform();
            t->set_position(t->get_position() + (*currentDirection)[i] * step);
        }
    }
    for (int32_t i = 0; i < n; i++)
    {
        Ref<QZ_Creator> p = (*particles)[i];
        if (!Game::Alive(p) || !p->get_gameObject()->get_active())
            continue;
        const Vector3 position = p->get_transform()->get_position();
        // A run starts on node 0 already heading for node 1, so its first step counts node 0 as
        // reached. At most one node is passed per frame, and the new direction is taken from the
        // actual position, so overshoot does not add up.
        if (!ReachedNode(position, GetNode((*currentNode)[i]), (*currentDirection)[i]))
            continue;
        (*currentNode)[i]++;
        if ((*currentNode)[i] >= GetNumberOfNodes())
            StartMakingDisappearParticles();
        else
            (*currentDirection)[i] = CalculateNewDir(position, GetNode((*currentNode)[i]));
    }
}

// The object stays active here; FadeParticles deactivates it when the countdown ends. Travel does
// not run the countdown, so nearly all of timeToFadeParticles set at enabling is still left for
// the fade.
void QZ_TutorialParticles::StartMakingDisappearParticles()
{
    if (ParticleCount() > 0 && Game::Alive((*particles)[0]))
        (*particles)[0]->startDisabling = true;
    disabling = true;
}

void QZ_TutorialParticles::FadeParticles()
{
    const int32_t n = ParticleCount();
    if (currentTimeToFadeParticles <= 0.0f)
    {
        // The restarted countdown becomes the wait before the next run, so 1.5 s of fading is
        // followed by about 1.5 s with nothing shown.
        currentTimeToFadeParticles = timeToFadeParticles;
        if (particlesFaded < n)
            FadeNextParticle();
    }
    if (particlesFaded >= n)
    {
        disabling = false;
        enabling = true;
        SetFirstNode();
        // EnableNextParticle uses this count as its index, so it must be back at 0 before enabling
        // goes on.
        particlesEnabled = 0;
        // Each run heads from node 0 to node 1, not along the last leg's direction.
        for (int32_t i = 0; i < n; i++)
        {
            if (Game::Alive((*particles)[i]))
                (*particles)[i]->get_transform()->set_position(GetNode(0));
            (*currentDirection)[i] = CalculateNewDir(GetNode(0), GetNode(1));
        }
    }
    currentTimeToFadeParticles -= OrvexEngine::Time::get_deltaTime();
}

void QZ_TutorialParticles::FadeNextParticle()
{
    // A faded particle is out of sight until its next run.
    Ref<QZ_Creator> p = (*particles)[particlesFaded];
    if (Game::Alive(p))
        p->get_gameObject()->set_active(false);
    particlesFaded++;
}

ORVEX_SCRIPT_CLASS(QZ_TutorialParticles, GameRegistration::kModule, "", "QZ_TutorialParticles")
{
    using namespace GameRegistration;
    using T = QZ_TutorialParticles;
    // The kLevelData fields are inputs that this class does not write after ScriptConstructor; the
    // kRuntime ones are its working state.
    c.Constructor(&T::ScriptConstructor);
    c.Field("nodes", &T::nodes, kLevelData);
    c.Field("currentNode", &T::currentNode, kRuntime);
    c.Field("colorCheckers", &T::colorCheckers, kRuntime);
    c.Field("particlesFaded", &T::particlesFaded, kRuntime);
    c.Field("particlesEnabled", &T::particlesEnabled, kRuntime);
    c.Field("currentDirection", &T::currentDirection, kRuntime);
    c.Field("prefabSpawner", &T::prefabSpawner, kLevelData);
    c.Field("particles", &T::particles, kRuntime);
    c.Field("disabling", &T::disabling, kRuntime);
    c.Field("enabling", &T::enabling, kRuntime);
    c.Field("terrainColor", &T::terrainColor, kLevelData);
    c.Field("timeToFadeParticles", &T::timeToFadeParticles, kLevelData);
    c.Field("currentTimeToFadeParticles", &T::currentTimeToFadeParticles, kRuntime);
    c.Field("isHided", &T::isHided, kRuntime);
    c.Field("spd", &T::spd, kLevelData);
    c.Method<&T::Show>("Show");
    c.Method<&T::Hide>("Hide");
    c.Method<&T::IsPaintedOfRightColor>("IsPaintedOfRightColor");
    c.Method<&T::GetCenterNodesPosition>("GetCenterNodesPosition");
    c.Method<&T::GetNumberOfNodes>("GetNumberOfNodes");
    c.Method<&T::GetCurrentCreator>("GetCurrentCreator");
}
