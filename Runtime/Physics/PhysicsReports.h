#pragma once

// What the kit reports during a step, recorded by three callback objects and
// delivered to scripts after it (PhysicsManager::ProcessReports): trigger
// overlaps, touching pairs with their contacts, and broken joints. No script
// code runs inside the kit's step.

#include <cstdint>
#include <vector>

#include "Host/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/Vector3.h"

class Collider;
class Rigidbody;
class PhysicsManager;

struct TriggerRecord
{
    int status;        // PhysicsKit::TriggerStatus
    Collider* trigger; // the trigger shape's collider
    Collider* other;
};

struct CollisionContact
{
    Collider* colliderA; // null when the kit marked the shape deleted
    Collider* colliderB;
    Vector3f point;
    Vector3f normal;
};

// The parameter of the collision messages.
struct Collision
{
    uint32_t events = 0; // PhysicsKit::ContactPairFlags of the pair
    uint8_t side = 0;    // the receiver: 0 body A, 1 body B
    Rigidbody* rigidbodyA = nullptr;
    Rigidbody* rigidbodyB = nullptr;
    // The colliders of the shapes that touched (of the actor's first shape
    // when the kit reported no contact, as at the end of a touch).
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    Vector3f sumNormalForce;
    Vector3f sumFrictionForce;
    Vector3f relativeVelocity; // A's minus B's; a static actor counts as at rest
    std::vector<CollisionContact> contacts;
};

struct JointBreakRecord
{
    float impulse;
    int jointInstanceID; // 0 when the kit joint had no component
};

class TriggerMessage final : public PhysicsKit::UserTriggerReport
{
public:
    explicit TriggerMessage(std::vector<TriggerRecord>& records)
        : m_Records(records)
    {
    }
    void onTrigger(PhysicsKit::Shape& triggerShape, PhysicsKit::Shape& otherShape, int status) override;

private:
    std::vector<TriggerRecord>& m_Records;
};

class ContactMessage final : public PhysicsKit::UserContactReport
{
public:
    explicit ContactMessage(std::vector<Collision>& records)
        : m_Records(records)
    {
    }
    void onContactNotify(PhysicsKit::ContactPair& pair, uint32_t events) override;

private:
    std::vector<Collision>& m_Records;
};

class BrokenJointMessage final : public PhysicsKit::UserNotify
{
public:
    explicit BrokenJointMessage(std::vector<JointBreakRecord>& records)
        : m_Records(records)
    {
    }
    bool onJointBreak(float breakingImpulse, PhysicsKit::Joint& brokenJoint) override;
    void onWake(PhysicsKit::Actor**, uint32_t) override {}
    void onSleep(PhysicsKit::Actor**, uint32_t) override {}

private:
    std::vector<JointBreakRecord>& m_Records;
};

// A kit joint broke: the joint component its user data names forgets it (the
// kit releases it). The component's instance id, 0 without one.
int ForgetBrokenKitJoint(void* jointUserData);

// Installs one callback of each kind on the main scene, bound to the
// manager's record vectors (removing any installed before).
void SetupReportCallbacks(PhysicsManager& manager);
void RemoveReportCallbacks();
// The manager whose records the installed callbacks fill; null when none are.
const PhysicsManager* GetReportCallbacksOwner();
