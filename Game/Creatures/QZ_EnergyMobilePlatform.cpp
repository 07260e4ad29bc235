/*
 * Drives a lift and its signal light as two small state machines. The lift waits in Idle and
 * travels in Activated; the single value currentHeightDisplacement holds its height above initY,
 * and both the solid body and the pole are placed from it. The light follows its flag `on`, which
 * the lift writes from the receiver's power, and flickers between two meshes in either state.
 * Initialize records the starting positions and scale that Reset and the placing methods build on,
 * so it has to come first.
 */
#include "Game/Creatures/QZ_EnergyMobilePlatform.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Creatures/QZ_EnergyPoint.h"
#include "Game/Physics/QZ_Collision.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_Light::~QZ_Light() = default;
QZ_EnergyMobilePlatform::~QZ_EnergyMobilePlatform() = default;

// ---- QZ_Light ---------------------------------------------------------------------------------

void QZ_Light::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    timeBetweenChanges = 0.5f;
    pass1 = true;
}

void QZ_Light::Initialize()
{
    meshFilter = GetComponent<OrvexEngine::MeshFilter>();
    QZ_Logic::Initialize();
}

void QZ_Light::Reset()
{
    // Lights start out of step with one another.
    currentTime = float(OrvexEngine::Random::Range(0, 50)) * 0.01f;
    on = false;
    QZ_Logic::Reset();
}

void QZ_Light::Show(const Ref<OrvexEngine::Mesh>& mesh)
{
    if (meshFilter)
        meshFilter->set_mesh(mesh);
}

void QZ_Light::Flicker(const Ref<OrvexEngine::Mesh>& first, const Ref<OrvexEngine::Mesh>& second)
{
    // Counts down to zero and then swaps the mesh, at most once per call. With pass1 true the
    // second mesh comes next, because ChangeState has just shown the first. With 0.5 s between
    // changes, a full cycle of both meshes takes about 1 s.
    currentTime -= OrvexEngine::Time::get_deltaTime();
    if (currentTime > 0.0f)
        return;
    currentTime = timeBetweenChanges;
    Show(pass1 ? second : first);
    pass1 = !pass1;
}

QZ_Logic::LogicState QZ_Light::UpdateState()
{
    if (currentState == LogicState::Disactivated)
    {
        // The flag is only a request: the owner sets it, and the light takes it up at its next
        // update, which changes state instead of flickering.
        if (on)
            return LogicState::Activated;
        Flicker(lightOff1, lightOff2);
    }
    else if (currentState == LogicState::Activated)
    {
        if (!on)
            return LogicState::Disactivated;
        Flicker(lightOn1, lightOn2);
    }
    return currentState;
}

void QZ_Light::ChangeState(LogicState state)
{
    if (state == LogicState::Disactivated)
        Show(lightOff1);
    else if (state == LogicState::Activated)
        Show(lightOn1);
    QZ_Logic::ChangeState(state);
}

// ---- QZ_EnergyMobilePlatform -------------------------------------------------------------------

void QZ_EnergyMobilePlatform::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    maxHeightDisplacement = 100.0f;
    // Units per second: with the default height of 100 a full travel takes 10 s, plus the wait at
    // the end.
    displacementSpeed = 10.0f;
    waitTime = 1.0f;
    scaleYMargin = 0.56f;
}

void QZ_EnergyMobilePlatform::SetZ()
{
    Ref<OrvexEngine::Transform> t = get_transform();
    Ref<OrvexEngine::Transform> reference = t->Find(Game::Text(MechanismTexts::kPlatformDepthReference));
    if (!reference)
        return;
    const float z1 = reference->get_position().z;
    const float z = t->get_position().z;
    // Depths are taken from the platform and its reference child: with z = 0 and z1 = -1 the front
    // goes to -0.95, the back to 0.1 and the top to -0.06. The front is also raised by 2.5 from
    // where it stands, so a second call would raise it again; Initialize calls this once.
    const struct
    {
        const char* name;
        float dy;
        float z;
    } placed[] = {{MechanismTexts::kPlatformFront, 2.5f, z1 + 0.05f},
                  {MechanismTexts::kPlatformBack, 0.0f, z + 0.1f},
                  {MechanismTexts::kPlatformTop, 0.0f, z - 0.06f}};
    for (const auto& p : placed)
        if (Ref<OrvexEngine::Transform> child = t->Find(Game::Text(p.name)))
        {
            const Vector3 at = child->get_position();
            child->set_position(Vector3(at.x, at.y + p.dy, p.z));
        }
}

void QZ_EnergyMobilePlatform::Initialize()
{
    SetZ();
    QZ_Logic::Initialize();
    if (Game::Alive(pole))
    {
        childFilter = pole->GetComponentInChildren<OrvexEngine::MeshFilter>();
        // Reset puts the pole back to these values, so they must be recorded before UpdateGraphics
        // first stretches it.
        poleInitialPos = pole->get_transform()->get_position();
        poleInitialScale = pole->get_transform()->get_localScale();
    }
    energyReciever = GetComponentInChildren<QZ_EnergyReciever>();
    physicsMovable = GetComponentInChildren<QZ_PhysicsSolidMovable>();
    initY = get_transform()->get_position().y;
    if (Game::Alive(energyReciever))
        initRecieverY = energyReciever->get_transform()->get_position().y;
    updateOnlyIfInsidePhysicsRadium = true;
}

void QZ_EnergyMobilePlatform::Reset()
{
    // ChangeState plays the stop sound on entering Idle; the flag keeps a reset silent if the base
    // class changes state during the call.
    disableSounds = true;
    QZ_Logic::Reset();
    disableSounds = false;
    if (Game::Alive(pole))
    {
        // The pole is restored before UpdateGraphics, which works from its current scale and
        // position. Done afterwards, this would wipe out the stretch for the starting height.
        pole->get_transform()->set_localScale(poleInitialScale);
        pole->get_transform()->set_position(poleInitialPos);
    }
    // A lift that starts at the top has to go down first, so its direction is the opposite of
    // startAtTop.
    currentHeightDisplacement = startAtTop ? maxHeightDisplacement : initialHeightDisplacement;
    goingUp = !startAtTop;
    firstFrameAfterReset = true;
    UpdateGraphics();
    UpdatePlatform();
}

bool QZ_EnergyMobilePlatform::IsPowered() const
{
    return Game::Alive(energyReciever) && energyReciever->IsConnected();
}

void QZ_EnergyMobilePlatform::UpdatePlatform()
{
    // The height is measured from initY and not from the last position, so errors do not add up:
    // initY 40 with a displacement of 25 gives 65.
    if (Game::Alive(physicsMovable))
        physicsMovable->MoveToPosition(Vector3(get_transform()->get_position().x, initY + currentHeightDisplacement,
                                               physicsMovable->get_transform()->get_position().z));
    // The receiver keeps its place on the terrain, so its painted path stays valid.
    if (Game::Alive(energyReciever))
    {
        Ref<OrvexEngine::Transform> r = energyReciever->get_transform();
        const Vector3 at = r->get_position();
        r->set_position(Vector3(at.x, initRecieverY, at.z));
    }
}

void QZ_EnergyMobilePlatform::UpdateGraphics()
{
    if (!Game::Alive(pole) || !childFilter || !childFilter->get_sharedMesh())
        return;
    const ScriptRuntime::ArrayRef<Vector3> vertices = childFilter->get_sharedMesh()->get_vertices();
    if (!vertices || vertices.Length() < 2)
        return;
    // The pole mesh's height, read from its first two vertices. They must lie at different
    // heights, upper one first, because h is a divisor below.
    const float h = vertices[0].y - vertices[1].y;
    const float s = get_transform()->get_localScale().y;
    Ref<OrvexEngine::Transform> t = pole->get_transform();
    const Vector3 scale = t->get_localScale();
    const float y0 = scale.y;
    // The scale that makes the pole as long as the displacement plus a margin, with the platform's
    // own scale divided out. With h = 50, s = 1, margin 0.56 and displacement 25 it is 0.56 + 0.5
    // = 1.06. Coming from 0.56, the pole grows by 25, so its centre moves up by 12.5.
    const float y1 = (scaleYMargin + currentHeightDisplacement / h) / s;
    t->set_localScale(Vector3(1.5f, y1, scale.z));
    const Vector3 at = t->get_position();
    // Its lower end stays put while it grows or shrinks.
    t->set_position(Vector3(at.x, at.y + (h * y1 - h * y0) * 0.5f * s, at.z));
}

QZ_Logic::LogicState QZ_EnergyMobilePlatform::UpdateState()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    const bool powered = IsPowered();
    if (currentState == LogicState::Idle)
    {
        if (firstFrameAfterReset)
        {
            firstFrameAfterReset = false;
            UpdatePlatform();
        }
        // The wait also runs without power and stops at waitTime, so a lift that has stood long
        // enough leaves as soon as power arrives.
        currentWaitTime = std::min(currentWaitTime + dt, waitTime);
        if (!powered)
        {
            if (Game::Alive(lightP))
                lightP->on = false;
            return currentState;
        }
        return currentWaitTime >= waitTime ? LogicState::Activated : currentState;
    }
    if (currentState != LogicState::Activated)
        return currentState;
    // Height and direction are kept, so after a power cut the lift goes on the way it was heading,
    // once the wait in Idle is over.
    if (!powered)
        return LogicState::Idle;
    // Landing exactly on an end also ends the travel: a lift that only turned on
    // passing it would stay there moving forever.
    if (goingUp && currentHeightDisplacement < maxHeightDisplacement)
    {
        // The height is clamped before the turn: at 99.9 with speed 10 and a 0.02 s frame it
        // reaches 100.1, is set to 100, and the lift goes Idle with its direction reversed.
        currentHeightDisplacement += dt * displacementSpeed;
        if (currentHeightDisplacement >= maxHeightDisplacement)
        {
            currentHeightDisplacement = maxHeightDisplacement;
            goingUp = false;
            return LogicState::Idle;
        }
    }
    else if (!goingUp && currentHeightDisplacement > 0.0f)
    {
        // The way down ends at 0, not at initialHeightDisplacement, which only sets where the lift
        // starts after a reset.
        currentHeightDisplacement -= dt * displacementSpeed;
        if (currentHeightDisplacement <= 0.0f)
        {
            currentHeightDisplacement = 0.0f;
            goingUp = true;
            return LogicState::Idle;
        }
    }
    UpdatePlatform();
    UpdateGraphics();
    if (goingUp)
        KillCollidingStuckObjects();
    return currentState;
}

void QZ_EnergyMobilePlatform::ChangeState(LogicState state)
{
    if (state == LogicState::Idle)
    {
        if (Game::Alive(gameWorldManager))
        {
            gameWorldManager->StopFx(Game::Text(MechanismTexts::kPlatformMovingSound), GetFxGameObject());
            if (!disableSounds)
                gameWorldManager->PlayFx(Game::Text(MechanismTexts::kPlatformStopSound), GetFxGameObject());
        }
        // Each entry into Idle starts the full wait again, whether the lift reached an end or lost
        // power.
        currentWaitTime = 0.0f;
        // Reaching an end with power keeps the light on; stopping for lack of power turns it off.
        if (Game::Alive(lightP))
            lightP->on = IsPowered();
    }
    else if (state == LogicState::Activated)
    {
        if (Game::Alive(gameWorldManager))
            gameWorldManager->PlayFx(Game::Text(MechanismTexts::kPlatformMovingSound), GetFxGameObject());
        if (Game::Alive(lightP))
            lightP->on = true;
    }
    QZ_Logic::ChangeState(state);
}

void QZ_EnergyMobilePlatform::KillCollidingStuckObjects()
{
    if (!Game::Alive(physicsMovable) || !physicsMovable->collisionInfo)
        return;
    const auto& above = physicsMovable->collisionInfo->Roof->collisionsWithObjects;
    for (int32_t i = 0; i < above->Count(); i++)
    {
        const Ref<QZ_Physics> body = (*above)[i].otherObject;
        // Needed only as an argument; the colour is not used afterwards. What decides is that the
        // body touches the platform's top and is itself held from above by something static, so
        // one riding freely is spared.
        TerrainColor color = TerrainColor::White;
        if (Game::Alive(body) && body->IsConnectedToStatic(Direction::Roof, color))
            SendGameMessageUpwards(body->get_gameObject(), GameMessage::KillIt, ScriptRuntime::Box(Dying::Smashed));
    }
}

// ---- Registration -----------------------------------------------------------------------------

ORVEX_SCRIPT_CLASS(QZ_Light, GameRegistration::kModule, "", "QZ_Light")
{
    using namespace GameRegistration;
    using L = QZ_Light;
    c.Constructor(&L::ScriptConstructor);
    c.Field("lightOn1", &L::lightOn1, kLevelData);
    c.Field("lightOn2", &L::lightOn2, kLevelData);
    c.Field("lightOff1", &L::lightOff1, kLevelData);
    c.Field("lightOff2", &L::lightOff2, kLevelData);
    c.Field("timeBetweenChanges", &L::timeBetweenChanges, kLevelData);
    c.Field("currentTime", &L::currentTime, kRuntime);
    // Registered as level data, unlike the timer, so a level can choose which mesh of the pair a
    // light shows first.
    c.Field("pass1", &L::pass1, kLevelData);
    c.Field("on", &L::on, kRuntime);
    c.Field("meshFilter", &L::meshFilter, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_EnergyMobilePlatform, GameRegistration::kModule, "", "QZ_EnergyMobilePlatform")
{
    using namespace GameRegistration;
    using P = QZ_EnergyMobilePlatform;
    c.Constructor(&P::ScriptConstructor);
    c.Field("energyReciever", &P::energyReciever, kRuntime);
    c.Field("physicsMovable", &P::physicsMovable, kRuntime);
    c.Field("lightP", &P::lightP, kLevelData);
    c.Field("childFilter", &P::childFilter, kRuntime);
    c.Field("initY", &P::initY, kRuntime);
    c.Field("initRecieverY", &P::initRecieverY, kRuntime);
    c.Field("maxHeightDisplacement", &P::maxHeightDisplacement, kLevelData);
    c.Field("currentHeightDisplacement", &P::currentHeightDisplacement, kRuntime);
    c.Field("initialHeightDisplacement", &P::initialHeightDisplacement, kLevelData);
    c.Field("displacementSpeed", &P::displacementSpeed, kLevelData);
    c.Field("goingUp", &P::goingUp, kRuntime);
    c.Field("startAtTop", &P::startAtTop, kLevelData);
    c.Field("pole", &P::pole, kLevelData);
    c.Field("poleInitialPos", &P::poleInitialPos, kRuntime);
    c.Field("poleInitialScale", &P::poleInitialScale, kRuntime);
    c.Field("firstFrameAfterReset", &P::firstFrameAfterReset, kRuntime);
    c.Field("waitTime", &P::waitTime, kLevelData);
    c.Field("currentWaitTime", &P::currentWaitTime, kRuntime);
    c.Field("disableSounds", &P::disableSounds, kRuntime);
    c.Field("scaleYMargin", &P::scaleYMargin, kLevelData);
}
