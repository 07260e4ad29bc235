/*
 * Drives the process-wide Box2D world held in gState and carries poses between it and the
 * transforms. FixedUpdate saves the previous poses, steps the world and has WriteBackBody copy the
 * new ones out; AfterFixedUpdates then lets SmoothBody place bodies between or beyond those poses
 * by the host's clocks. m_ListsChanged, raised by AddBody and RemoveBody, makes the next step
 * rebuild the interpolation list. InitializePhysics2D must run before the manager or the world is
 * used, and CleanupPhysics2D takes both down.
 */
#include "Runtime/Physics2D/Physics2DManager.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <cmath>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Internal/CollisionListener2D.h"
#include "Runtime/Physics2D/Internal/IslandSleep2D.h"
#include "Runtime/Physics2D/Physics2DHost.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Physics2DScriptObjects.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace Physics2DManagerCpp
{
// The module state: one world for the process.
struct ModuleState
{
    Physics2DManager* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
};
ModuleState gState;

// The rotation by t radians about z.
Quaternionf RotationZ(float t)
{
    // A quaternion holds half the angle: t = pi/2 gives (0, 0, 0.707, 0.707).
    return Quaternionf(0.0f, 0.0f, std::sin(0.5f * t), std::cos(0.5f * t));
}

uint64_t PairKey(int a, int b)
{
    // Ordering the ids makes the key symmetric: (7, 3) and (3, 7) both become (3 << 32) | 7. The
    // casts through uint32_t stop a negative id from spreading its sign bits into the other half.
    if (a > b)
        std::swap(a, b);
    return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
}
} // namespace Physics2DManagerCpp

using Physics2DManagerCpp::gState;

Physics2DManager::Physics2DManager()
{
    // Filled just once, so a collider class registered after this point is missing from
    // SetTransformMessagesEnabled's loop.
    Object::FindAllDerivedClasses(ClassID(Collider2D), m_ColliderClassIDs, true);
}

Physics2DManager::~Physics2DManager() = default;

void Physics2DManager::SetTransformMessagesEnabled(bool enabled)
{
    MessageHandlerTable& table = GetMessageHandlerTable();
    for (int classID : m_ColliderClassIDs)
        table.SetMessageCallbackBit(classID, kOnTransformChanged.messageID, enabled);
    m_TransformMessagesOn = enabled;
}

bool Physics2DManager::IsIgnoredCollision(const Object* a, const Object* b) const
{
    if (a == nullptr || b == nullptr || a == b || m_IgnoredPairs.empty())
        return false;
    return m_IgnoredPairs.count(Physics2DManagerCpp::PairKey(a->GetInstanceID(), b->GetInstanceID())) != 0;
}

void Physics2DManager::SetIgnoredCollision(const Object& a, const Object& b, bool ignore)
{
    if (&a == &b)
        return;
    const uint64_t key = Physics2DManagerCpp::PairKey(a.GetInstanceID(), b.GetInstanceID());
    if (ignore)
        m_IgnoredPairs.insert(key);
    else
        m_IgnoredPairs.erase(key);
}

void Physics2DManager::RemoveIgnoredCollisions(const Object& collider)
{
    const uint32_t id = uint32_t(collider.GetInstanceID());
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end();)
    {
        if (uint32_t(*it >> 32) == id || uint32_t(*it) == id)
            it = m_IgnoredPairs.erase(it);
        else
            ++it;
    }
}

void Physics2DManager::AddBody(Rigidbody2D& body)
{
    const Transform* transform = body.GetTransformPtr();
    const int depth = transform != nullptr ? transform->GetParentDepth() : 0;
    // PushFront unlinks the node first, so calling this again after the hierarchy changed moves
    // the body to its new bucket. A body without a transform goes to bucket 0.
    m_Buckets[DepthBucketFor(depth)].PushFront(body.m_BucketNode);
    m_ListsChanged = true;
}

void Physics2DManager::RemoveBody(Rigidbody2D& body)
{
    Physics2DList<Rigidbody2D>::Remove(body.m_BucketNode);
    Physics2DList<Rigidbody2D>::Remove(body.m_InterpolationNode);
    m_ListsChanged = true;
}

int Physics2DManager::CountBodiesInBucket(int bucket)
{
    int n = 0;
    m_Buckets[bucket].ForEach([&n](Rigidbody2D&) { n++; });
    return n;
}

int Physics2DManager::CountInterpolatedBodies()
{
    int n = 0;
    m_InterpolatedBodies.ForEach([&n](Rigidbody2D&) { n++; });
    return n;
}

void Physics2DManager::FixedUpdate()
{
    m_FixedStepCount++;
    b2World* world = gState.world;
    if (world == nullptr)
        return;
    // Must run before the step: CurrentPose still holds the last step's result here, and
    // WriteBackBody will overwrite it. The flag tells SmoothBody whether there is an earlier pose
    // to work with.
    m_InterpolatedBodies.ForEach(
        [](Rigidbody2D& body)
        {
            if (!body.IsBodyActive())
                return;
            const bool smoothed = body.GetInterpolation() != Rigidbody2D::kInterpolateNone;
            if (smoothed)
                body.PreviousPose() = body.CurrentPose();
            body.SetHasPreviousPose(smoothed);
        });

    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const int velocityIterations = settings != nullptr ? settings->m_VelocityIterations : 8;
    const int positionIterations = settings != nullptr ? settings->m_PositionIterations : 3;
    const float step = GetModule<IPhysics2DHost>().GetFixedDeltaTime();
    world->Step(step, velocityIterations, positionIterations);
    UpdateIslandSleep2D(*world, step, GetPhysics2DTunables());

    SetTransformMessagesEnabled(false);
    // WriteBackBody refills the list while m_ListsChanged is still set, so the flag must not be
    // lowered until the buckets are done.
    if (m_ListsChanged)
        m_InterpolatedBodies.Clear();
    // Bucket 0 comes first, so a parent is placed before its children and its move does not carry
    // away a child pose already written. Transforms 63 or more levels deep share the last bucket,
    // where depth no longer decides the order.
    for (Physics2DList<Rigidbody2D>& bucket : m_Buckets)
        bucket.ForEach([this](Rigidbody2D& body) { WriteBackBody(body); });
    m_ListsChanged = false;
    SetTransformMessagesEnabled(true);

    // Objects destroyed from the callbacks go later, not under the listener's feet.
    const int disallow = GetDisallowImmediateDestroy();
    SetDisallowImmediateDestroy(1);
    GetCollisionListener2D().SendCollisionMessages();
    SetDisallowImmediateDestroy(disallow);
}

void Physics2DManager::WriteBackBody(Rigidbody2D& body)
{
    if (!body.IsBodyActive())
        return;
    body.EndAngularDrive();
    // Comes before the sleeping test: the list was cleared, and a sleeping body left out would not
    // be smoothed after waking until the lists change again.
    if (m_ListsChanged && body.GetInterpolation() != Rigidbody2D::kInterpolateNone)
        m_InterpolatedBodies.PushFront(body.m_InterpolationNode);
    if (body.IsSleeping())
        return;
    b2Body* b = body.GetBody();
    if (!std::isfinite(b->GetPosition().x) || !std::isfinite(b->GetPosition().y) || !std::isfinite(b->GetAngle()))
        body.ResetNonFiniteBody();
    // Read afresh, since ResetNonFiniteBody may have changed them.
    const b2Vec2 position = b->GetPosition();
    const float angle = b->GetAngle();
    Transform& transform = body.GetTransform();
    Vector3f p;
    Quaternionf q;
    transform.GetPositionAndRotation(p, q);
    // Keeps the tilt: only the twist about z follows the body.
    Rigidbody2D::Pose pose;
    pose.position = Vector3f(position.x, position.y, p.z);
    // The difference of the two z angles is applied on the left, about the world's z axis: with
    // the body at 90 degrees and the transform at 30, it turns by 60 more (the code works in
    // radians).
    pose.rotation = Physics2DManagerCpp::RotationZ(angle - ZAngleOfRotation(q)) * q;
    body.SetWriting(true);
    transform.SetPositionAndRotation(pose.position, pose.rotation);
    // SmoothBody later changes WrittenPose but not CurrentPose, which stays the simulated pose
    // that the next step saves as the previous one.
    body.CurrentPose() = pose;
    body.WrittenPose() = pose;
    body.SetWriting(false);
}

void Physics2DManager::AfterFixedUpdates()
{
    if (m_InterpolatedBodies.IsEmpty())
        return;
    SetTransformMessagesEnabled(false);
    MessageHandlerTable& table = GetMessageHandlerTable();
    table.SetMessageCallbackBit(ClassID(Rigidbody2D), kOnTransformChanged.messageID, false);
    IPhysics2DHost& host = GetModule<IPhysics2DHost>();
    const float elapsed = float(host.GetCurTime()) - float(host.GetFixedTime());
    // With a step of 0.02 s, 0.005 s after the last one gives 0.25. The cap keeps interpolation
    // from running past the current pose; extrapolation uses elapsed, which has no cap.
    float ratio = elapsed / host.GetFixedDeltaTime();
    if (ratio > 1.0f)
        ratio = 1.0f;
    m_InterpolatedBodies.ForEach([this, elapsed, ratio](Rigidbody2D& body) { SmoothBody(body, elapsed, ratio); });
    table.SetMessageCallbackBit(ClassID(Rigidbody2D), kOnTransformChanged.messageID, true);
    SetTransformMessagesEnabled(true);
}

void Physics2DManager::SmoothBody(Rigidbody2D& body, float elapsed, float ratio)
{
    if (!body.IsBodyActive() || body.GetInterpolation() == Rigidbody2D::kInterpolateNone || !body.HasPreviousPose() ||
        body.IsSleeping())
        return;
    const Rigidbody2D::Pose& current = body.CurrentPose();
    Rigidbody2D::Pose result;
    if (body.GetInterpolation() == Rigidbody2D::kInterpolate)
    {
        const Rigidbody2D::Pose& previous = body.PreviousPose();
        // At 0.25 the result is a quarter of the way from the previous pose to the current one, so
        // the shown pose trails the simulated one.
        const float s = ratio < 0.0f ? 0.0f : ratio;
        result.position = current.position * s + previous.position * (1.0f - s);
        result.rotation = QuaternionSlerp(previous.rotation, current.rotation, s);
    }
    else
    {
        // Carries the simulated pose on at constant velocity: 4 units per second over 0.005 s move
        // it by 0.02. Depth is left alone.
        const Vector2f v = body.GetVelocity();
        result.position =
            Vector3f(current.position.x + elapsed * v.x, current.position.y + elapsed * v.y, current.position.z);
        const float turn = body.GetBody()->GetAngularVelocity() * elapsed;
        result.rotation = Physics2DManagerCpp::RotationZ(turn) * current.rotation;
    }
    body.SetWriting(true);
    body.GetTransform().SetPositionAndRotation(result.position, result.rotation);
    body.WrittenPose() = result;
    body.SetWriting(false);
}

void CreateWorld2D(float gravityX, float gravityY)
{
    gState.world = new b2World(b2Vec2(gravityX, gravityY));
    gState.world->SetContactListener(&GetCollisionListener2D());
    gState.world->SetContactFilter(&GetContactFilter2D());
    // Sleeping by the settings' tunables (UpdateIslandSleep2D), not Box2D's built-in ones.
    gState.world->SetAllowSleeping(false);
    ResetIslandSleep2D();
    b2BodyDef ground;
    ground.type = b2_staticBody;
    gState.groundBody = gState.world->CreateBody(&ground);
}

void DestroyWorld2D()
{
    if (gState.world == nullptr)
        return;
    gState.world->DestroyBody(gState.groundBody);
    delete gState.world;
    gState.world = nullptr;
    gState.groundBody = nullptr;
}

void RecreateWorld2DIfEmpty()
{
    b2World* world = gState.world;
    if (world == nullptr || world->GetBodyCount() > 1 || world->GetJointCount() != 0)
        return;
    b2Body* ground = gState.groundBody;
    // A fixture on the ground body does not raise the body count, so it is looked for here; it
    // would be lost with the world.
    if (ground->GetFixtureList() != nullptr || ground->GetJointList() != nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const Vector2f gravity = settings != nullptr ? settings->m_Gravity : Vector2f(0.0f, -9.81f);
    DestroyWorld2D();
    CreateWorld2D(gravity.x, gravity.y);
}

void InitializePhysics2D()
{
    if (gState.manager != nullptr)
        return;
    gState.manager = new Physics2DManager();
    SetIPhysics2D(gState.manager);
    RegisterPhysics2DQueries(true);
    RegisterPhysics2DCollisionScripting(true);
    // Starts with default gravity; the settings' value arrives when RecreateWorld2DIfEmpty builds
    // the next world.
    CreateWorld2D(0.0f, -9.81f);
}

void CleanupPhysics2D()
{
    DestroyWorld2D();
    RegisterPhysics2DQueries(false);
    RegisterPhysics2DCollisionScripting(false);
    // Leaves the slot alone if another implementation was set meanwhile, and runs before the
    // delete so that the slot does not keep a dangling pointer.
    if (GetIPhysics2D() == gState.manager)
        SetIPhysics2D(nullptr);
    delete gState.manager;
    gState.manager = nullptr;
}

// Null before InitializePhysics2D and after DestroyWorld2D. RecreateWorld2DIfEmpty may swap the
// world, so a pointer must not be kept across it.
b2World* GetWorld2D()
{
    return gState.world;
}

b2Body* GetGroundBody2D()
{
    return gState.groundBody;
}

Physics2DManager* GetPhysics2DManager()
{
    return gState.manager;
}
