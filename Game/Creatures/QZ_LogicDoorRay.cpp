/*
 * Drives the ray through the size of one collider: its height or width records how far the door
 * has grown, and the light and the cap are placed again from it after each step. Initialize sets
 * out and turns the parts and measures the full length, and Reset puts the collider at that
 * length. The trigger callbacks clear hasArrivedToLimit, and the per-update callbacks then shrink
 * or grow the collider until the flag is set again, so a door at rest costs no resizing. Killing
 * belongs to the closing side alone and depends on the growing direction.
 */
#include "Game/Creatures/QZ_LogicDoorRay.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Physics/QZ_Collision.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace DoorRayDetail
{
// Touching the body is not enough to die: the other object must itself be connected to something
// static on the same side. With side Roof, a body resting on the ray lives until it also meets the
// ceiling.
void KillSqueezedOnSide(const Ref<QZ_Physics>& body, Direction side, QZ_Logic::Dying wayToDie)
{
    if (!Game::Alive(body) || !body->collisionInfo)
        return;
    const auto& touching = body->collisionInfo->GetCollisionDirection(side)->collisionsWithObjects;
    for (int32_t i = 0; i < touching->Count(); i++)
    {
        const Ref<QZ_Physics> other = (*touching)[i].otherObject;
        // Only filled in because IsConnectedToStatic asks for it; the colour plays no part in the
        // decision.
        TerrainColor color = TerrainColor::White;
        if (Game::Alive(other) && other->IsConnectedToStatic(side, color))
            SendGameMessageUpwards(other->get_gameObject(), GameMessage::KillIt, ScriptRuntime::Box(wayToDie));
    }
}

// The shift is added to the position after the turn and is not turned with the part, so the table
// in RotateByOrientation gives its shifts in unrotated axes.
void TurnAndShift(const Ref<OrvexEngine::GameObject>& go, float angle, Vector3 shift)
{
    if (!Game::Alive(go))
        return;
    Ref<OrvexEngine::Transform> t = go->get_transform();
    if (angle != 0.0f)
        t->Rotate(Vector3(0.0f, 0.0f, angle));
    t->set_position(t->get_position() + shift);
}
} // namespace DoorRayDetail

using namespace DoorRayDetail;

QZ_LogicDoorRay::~QZ_LogicDoorRay() = default;

void QZ_LogicDoorRay::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    heightGrowSpeed = 5.0f;
    heightUngrowSpeed = 30.0f;
    growingDir = Direction::Roof;
    baseDoorZ = -7.1f;
    buttonZ = -6.9f;
    physDifferenceBetweenTapaAndPhys = 5.0f;
}

// The parts are looked up by name under the parent, so without a parent nothing moves, and a part
// that is not found is skipped. Only z changes. With baseDoorZ -7.1 and no canal displacement, the
// canal lands at -7.15, the light at -7.125 and the cap at -7.075.
void QZ_LogicDoorRay::SetZ()
{
    Ref<OrvexEngine::Transform> parent = get_transform()->get_parent();
    if (!parent)
        return;
    const struct
    {
        const char* name;
        float z;
    } placed[] = {{MechanismTexts::kDoorRayBase, baseDoorZ},
                  {MechanismTexts::kDoorRayCanal, baseDoorZ - 0.05f + canalsDisplacementZ},
                  {MechanismTexts::kDoorRayLight, baseDoorZ - 0.025f},
                  {MechanismTexts::kDoorRayCap, baseDoorZ + 0.025f},
                  {MechanismTexts::kDoorRayButton, buttonZ}};
    for (const auto& p : placed)
        if (Ref<OrvexEngine::Transform> sibling = parent->Find(Game::Text(p.name)))
        {
            const Vector3 at = sibling->get_position();
            sibling->set_position(Vector3(at.x, at.y, p.z));
        }
}

void QZ_LogicDoorRay::RotateByOrientation()
{
    struct Turn
    {
        float angle;
        Vector3 shift;
    };
    struct Row
    {
        Turn base, light, cap, canal;
    };
    // The row is picked by the numeric value of growingDir, so the rows must stay in the order of
    // the Direction values.
    static const Row kRows[] = {
        {{180.0f, {0, 10, 0}}, {180.0f, {0, 9, 0}}, {180.0f, {0, 0, 0}}, {180.0f, {0, 10, 0}}},  // Floor
        {{0.0f, {0, -10, 0}}, {0.0f, {0, -10, 0}}, {0.0f, {0, 0, 0}}, {0.0f, {0, -10, 0}}},      // Roof
        {{-90.0f, {10, 0, 0}}, {90.0f, {10, -3, 0}}, {-90.0f, {0, 0, 0}}, {-90.0f, {10, 0, 0}}}, // Left
        {{90.0f, {-10, 0, 0}}, {90.0f, {-10, -3, 0}}, {90.0f, {0, 0, 0}}, {90.0f, {-10, 0, 0}}}, // Right
    };
    const Row& row = kRows[size_t(growingDir)];
    TurnAndShift(dBase, row.base.angle, row.base.shift);
    TurnAndShift(dLight, row.light.angle, row.light.shift);
    TurnAndShift(dTapaDoor, row.cap.angle, row.cap.shift);
    TurnAndShift(dMetallicCanal, row.canal.angle, row.canal.shift);
    // The cap has been given a quarter turn for Left and Right, while its body keeps width and
    // height as separate numbers, so these are swapped to match. A second call would swap them
    // back and turn the parts again.
    if (!Vertical() && Game::Alive(tapaPhys))
        std::swap(tapaPhys->physicsWidth, tapaPhys->physicsHeight);
}

void QZ_LogicDoorRay::Initialize()
{
    SetZ();
    phys = GetComponent<QZ_Physics>();
    tapaPhys = GetComponentInChildren<QZ_PhysicsSolidMovable>();
    // Needs tapaPhys from the line above, since it may swap the size of that body.
    RotateByOrientation();
    if (Game::Alive(dLight))
        childFilter = dLight->GetComponentInChildren<OrvexEngine::MeshFilter>();
    // Overwrites any value from the level data, so a fully opened ray returns to length zero.
    initialGrowth = 0.0f;
    // With a stop node the level's maxGrowth is replaced by a measured one; without it the level
    // value stays and the object is not moved.
    if (Game::Alive(nodeStop))
    {
        Ref<OrvexEngine::Transform> t = get_transform();
        Vector3 p = t->get_position();
        switch (growingDir)
        {
        case Direction::Floor:
            p.y += 5.0f;
            break;
        case Direction::Roof:
            p.y -= 5.0f;
            break;
        case Direction::Left:
            p.x += 5.0f;
            break;
        case Direction::Right:
            p.x -= 5.0f;
            break;
        }
        t->set_position(p);
        // Saved after the move, so that the shifted place becomes the one the body treats as
        // initial.
        phys->SaveNewInitialTransform();
        const Vector3 node = nodeStop->get_transform()->get_position();
        // Measured from the shifted position and only along the growing axis. For Roof, a door at
        // y 100 moves to 95, and a node at y 175 gives a full length of 80.
        maxGrowth = Vertical() ? std::fabs(node.y - p.y) : std::fabs(node.x - p.x);
    }
    QZ_Logic::Initialize();
}

float QZ_LogicDoorRay::Length() const
{
    return Vertical() ? phys->GetHeight() : phys->GetWidth();
}

// The growing direction goes along with the new size, so the collider knows which way to extend.
void QZ_LogicDoorRay::SetLength(float length)
{
    if (Vertical())
        phys->ChangeColliderHeight(length, growingDir, false);
    else
        phys->ChangeColliderWidth(length, growingDir, false);
}

void QZ_LogicDoorRay::SetLightShown(bool shown)
{
    if (!Game::Alive(dLight))
        return;
    if (Ref<OrvexEngine::Renderer> r = dLight->GetComponentInChildren<OrvexEngine::Renderer>())
        r->set_enabled(shown);
}

void QZ_LogicDoorRay::Reset()
{
    // Cleared before the base reset, because OnDisactivated returns early for a one-use door that
    // still counts as used.
    usedDoor = false;
    ReturnToInitialGrowth();
    // Replaces the initial length just set: after a reset the door stands closed at full length.
    SetLength(maxGrowth);
    // Mutes the open and close sounds for any activation change made during the base reset.
    dontPlaySound = true;
    QZ_LogicActivableByTriggers::Reset();
    dontPlaySound = false;
}

// The cap's body stays on only for Roof, the one direction in which KillCollidingStuckObjects
// tests it.
void QZ_LogicDoorRay::LateReset()
{
    if (growingDir != Direction::Roof && Game::Alive(tapaPhys))
        tapaPhys->Disable();
}

void QZ_LogicDoorRay::ReturnToInitialGrowth()
{
    phys->Reset();
    SetLength(initialGrowth);
}

void QZ_LogicDoorRay::OnActivated()
{
    if (!(oneUseDoor && usedDoor))
    {
        if (!dontPlaySound && Game::Alive(gameWorldManager))
            gameWorldManager->PlayFx(Game::Text(MechanismTexts::kDoorRayOpenSound), GetFxGameObject());
        hasArrivedToLimit = false;
    }
    // Set after the test above, so the first activation still opens the door and later ones do
    // nothing.
    if (oneUseDoor)
        usedDoor = true;
}

void QZ_LogicDoorRay::OnDisactivated()
{
    if (oneUseDoor && usedDoor)
        return;
    if (!dontPlaySound && Game::Alive(gameWorldManager))
        gameWorldManager->PlayFx(Game::Text(MechanismTexts::kDoorRayCloseSound), GetFxGameObject());
    hasArrivedToLimit = false;
    // UngrowIsComplete hid the light and disabled the body, so both must be back before the ray
    // grows again.
    SetLightShown(true);
    phys->Enable();
}

void QZ_LogicDoorRay::OnUpdateActivated()
{
    if (!hasArrivedToLimit)
        Ungrow(OrvexEngine::Time::get_deltaTime());
}

void QZ_LogicDoorRay::OnUpdateDisactivated()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    // A spent one-use door goes on shrinking even if its triggers are released halfway, and
    // returns before the growing and killing below.
    if (oneUseDoor && usedDoor)
    {
        if (!hasArrivedToLimit)
            Ungrow(dt);
        return;
    }
    if (!hasArrivedToLimit)
        GrowIfPossible(dt);
    // Also runs once the ray has its full length, so a body squeezed later still dies.
    if (!disableKill)
        KillCollidingStuckObjects();
}

void QZ_LogicDoorRay::GrowIfPossible(float time)
{
    float length = Length() + heightGrowSpeed * time;
    if (length >= maxGrowth)
    {
        length = maxGrowth;
        hasArrivedToLimit = true;
    }
    SetLength(length);
    UpdateGraphics();
}

// The last step may pass zero: 0.4 minus 30 times 1/60 gives -0.1, which ends the shrinking.
// UngrowIsComplete then restores the initial length, so the graphics are updated from that and not
// from a negative one.
void QZ_LogicDoorRay::Ungrow(float time)
{
    SetLength(Length() - heightUngrowSpeed * time);
    if (Length() <= 0.0f)
        UngrowIsComplete();
    UpdateGraphics();
}

void QZ_LogicDoorRay::UngrowIsComplete()
{
    SetLightShown(false);
    ReturnToInitialGrowth();
    hasArrivedToLimit = true;
    // Comes after the body's reset, so that the reset cannot leave an opened door solid.
    phys->Disable();
}

void QZ_LogicDoorRay::UpdateGraphics()
{
    const float l = Length();
    if (Game::Alive(dLight) && childFilter && childFilter->get_sharedMesh())
    {
        const ScriptRuntime::ArrayRef<Vector3> v = childFilter->get_sharedMesh()->get_vertices();
        if (v && v.Length() >= 2)
        {
            // The first two vertices give the mesh's own height, and l / m stretches it to the
            // ray's length. A mesh 10 high and a ray of 40 give a scale of 4, and the light's
            // centre then sits at half the length, 20 for Roof.
            const float m = v[0].y - v[1].y;
            Ref<OrvexEngine::Transform> t = dLight->get_transform();
            const Vector3 s = t->get_localScale();
            const Vector3 p = t->get_localPosition();
            t->set_localScale(Vector3(Vertical() ? 0.75f : 0.9f, l / m, s.z));
            switch (growingDir)
            {
            case Direction::Floor:
                t->set_localPosition(Vector3(p.x, -0.5f * l, p.z));
                break;
            case Direction::Roof:
                t->set_localPosition(Vector3(p.x, 0.5f * l, p.z));
                break;
            case Direction::Left:
                t->set_localPosition(Vector3(-0.5f * l, 0.0f, p.z));
                break;
            case Direction::Right:
                t->set_localPosition(Vector3(0.5f * l, 0.0f, p.z));
                break;
            }
        }
    }
    if (!Game::Alive(dTapaDoor))
        return;
    Ref<OrvexEngine::Transform> cap = dTapaDoor->get_transform();
    const Vector3 c = cap->get_localPosition();
    const float d = physDifferenceBetweenTapaAndPhys;
    // No shift for a direction outside the four.
    Vector3 bodyShift(0.0f, 0.0f, 0.0f);
    switch (growingDir)
    {
    case Direction::Floor:
        cap->set_localPosition(Vector3(c.x, 10.0f - l, c.z));
        bodyShift = Vector3(0.0f, d, 0.0f);
        break;
    case Direction::Roof:
        cap->set_localPosition(Vector3(c.x, l - 10.0f, c.z));
        bodyShift = Vector3(0.0f, -d, 0.0f);
        break;
    case Direction::Left:
        cap->set_localPosition(Vector3(l - 10.0f, 0.0f, c.z));
        bodyShift = Vector3(-d, 0.0f, 0.0f);
        break;
    case Direction::Right:
        cap->set_localPosition(Vector3(10.0f - l, 0.0f, c.z));
        bodyShift = Vector3(d, 0.0f, 0.0f);
        break;
    }
    // Reads the cap's position after it has been moved above; the body is kept at a fixed distance
    // from the cap, along the growing axis.
    if (Game::Alive(tapaPhys))
        tapaPhys->MoveToPosition(cap->get_position() + bodyShift);
}

// Roof smashes what the cap or the ray presses upwards, Left and Right kill with the normal death
// and test only the ray, and Floor kills nothing.
void QZ_LogicDoorRay::KillCollidingStuckObjects()
{
    switch (growingDir)
    {
    case Direction::Roof:
        if (Game::Alive(tapaPhys))
            KillSqueezedOnSide(tapaPhys, Direction::Roof, Dying::Smashed);
        KillSqueezedOnSide(phys, Direction::Roof, Dying::Smashed);
        break;
    case Direction::Left:
    case Direction::Right:
        KillSqueezedOnSide(phys, growingDir, Dying::Normal);
        break;
    case Direction::Floor:
        break;
    }
}

ORVEX_SCRIPT_CLASS(QZ_LogicDoorRay, GameRegistration::kModule, "", "QZ_LogicDoorRay")
{
    using namespace GameRegistration;
    using D = QZ_LogicDoorRay;
    c.Constructor(&D::ScriptConstructor);
    c.Field("maxGrowth", &D::maxGrowth, kLevelData);
    c.Field("phys", &D::phys, kRuntime);
    c.Field("heightGrowSpeed", &D::heightGrowSpeed, kLevelData);
    c.Field("heightUngrowSpeed", &D::heightUngrowSpeed, kLevelData);
    c.Field("initialGrowth", &D::initialGrowth, kLevelData);
    c.Field("dLight", &D::dLight, kLevelData);
    c.Field("childFilter", &D::childFilter, kRuntime);
    c.Field("growingDir", &D::growingDir, kLevelData);
    c.Field("dBase", &D::dBase, kLevelData);
    c.Field("dTapaDoor", &D::dTapaDoor, kLevelData);
    c.Field("dMetallicCanal", &D::dMetallicCanal, kLevelData);
    c.Field("tapaPhys", &D::tapaPhys, kRuntime);
    c.Field("hasArrivedToLimit", &D::hasArrivedToLimit, kRuntime);
    c.Field("nodeStop", &D::nodeStop, kLevelData);
    c.Field("dontPlaySound", &D::dontPlaySound, kRuntime);
    c.Field("oneUseDoor", &D::oneUseDoor, kLevelData);
    c.Field("usedDoor", &D::usedDoor, kRuntime);
    c.Field("baseDoorZ", &D::baseDoorZ, kLevelData);
    c.Field("buttonZ", &D::buttonZ, kLevelData);
    c.Field("physDifferenceBetweenTapaAndPhys", &D::physDifferenceBetweenTapaAndPhys, kLevelData);
    c.Field("disableKill", &D::disableKill, kLevelData);
    c.Field("canalsDisplacementZ", &D::canalsDisplacementZ, kLevelData);
    c.Method<&D::LateReset>("LateReset");
}
