/*
 * Buffers what the kit reports and later turns it into messages to game objects. The callbacks
 * append records to vectors that belong to the physics manager, and ProcessReports empties those
 * vectors: triggers first, then collisions, then broken joints. The callback objects hold
 * references into the manager, so RemoveReportCallbacks has to run before that manager goes away.
 * Trigger and collision records carry raw pointers, while joint records carry instance ids that
 * are looked up again at delivery.
 */
#include "Runtime/Physics/PhysicsReports.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

namespace PhysicsReportsCpp
{
constexpr int kColliderParameter = 56;

// User data is a void pointer, so the cast holds only if a Collider pointer was stored there. Null
// comes back for a null shape as well as for one without user data.
Collider* ColliderOf(PhysicsKit::Shape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}

Collider* FirstColliderOf(PhysicsKit::Actor* actor)
{
    return actor != nullptr && actor->getNbShapes() > 0 ? ColliderOf(actor->getShapes()[0]) : nullptr;
}

Vector3f DynamicVelocity(PhysicsKit::Actor* actor)
{
    return actor != nullptr && actor->isDynamic() ? FromKit(actor->getLinearVelocity()) : Vector3f::zero;
}

// Restores the immediate-destruction flag at the end of a scope.
class DestroyDeferral
{
public:
    // The old value is read in the initialiser, before the body overwrites it, so scopes can nest:
    // ProcessReports sets 1, a joint's removal sets 0 inside it, and leaving the inner scope
    // brings back 1.
    explicit DestroyDeferral(int value)
        : m_Previous(GetDisallowImmediateDestroy())
    {
        SetDisallowImmediateDestroy(value);
    }
    ~DestroyDeferral() { SetDisallowImmediateDestroy(m_Previous); }
    DestroyDeferral(const DestroyDeferral&) = delete;
    DestroyDeferral& operator=(const DestroyDeferral&) = delete;

private:
    int m_Previous;
};

void SendTo(Component& receiver, const EngineMessage& message, Collider* parameter)
{
    MessageArgument argument = MessageArgument::Pointer(kColliderParameter, parameter);
    receiver.SendMessageToGameObject(message, argument);
}

// A collider attached to a body is represented by that body, whose game object may be a different
// one.
Component& BodyOrCollider(Collider& collider)
{
    if (Rigidbody* body = collider.GetAttachedRigidbody())
        return *body;
    return collider;
}

// Owns the three callback objects: SetupReportCallbacks allocates them and RemoveReportCallbacks
// deletes them. All the pointers are null while nothing is installed.
struct InstalledReports
{
    TriggerMessage* trigger = nullptr;
    ContactMessage* contact = nullptr;
    BrokenJointMessage* joints = nullptr;
    // Whose record lists the three write into.
    const PhysicsManager* owner = nullptr;
};
InstalledReports gInstalled;
} // namespace PhysicsReportsCpp

using namespace PhysicsReportsCpp;

// Either collider may be null here; ProcessReports drops such records.
void TriggerMessage::onTrigger(PhysicsKit::Shape& triggerShape, PhysicsKit::Shape& otherShape, int status)
{
    m_Records.push_back(TriggerRecord{status, ColliderOf(&triggerShape), ColliderOf(&otherShape)});
}

// Flattens the kit's nested pair, patch and point data into one record, with one contact per
// point. Points of the same patch share its normal.
void ContactMessage::onContactNotify(PhysicsKit::ContactPair& pair, uint32_t events)
{
    Collision record;
    record.events = events;
    record.side = 0;
    // Rigidbody::Create stores the body itself as the actor's user data, hence this cast. A null
    // here makes the collider the receiver later.
    record.rigidbodyA = pair.actors[0] != nullptr ? static_cast<Rigidbody*>(pair.actors[0]->userData) : nullptr;
    record.rigidbodyB = pair.actors[1] != nullptr ? static_cast<Rigidbody*>(pair.actors[1]->userData) : nullptr;
    record.sumNormalForce = FromKit(pair.sumNormalForce);
    record.sumFrictionForce = FromKit(pair.sumFrictionForce);
    record.relativeVelocity = DynamicVelocity(pair.actors[0]) - DynamicVelocity(pair.actors[1]);
    for (const PhysicsKit::ContactShapePair& shapes : pair.stream)
    {
        // User data is not read from a shape the kit marked deleted.
        Collider* a = shapes.deleted[0] ? nullptr : ColliderOf(shapes.shapes[0]);
        Collider* b = shapes.deleted[1] ? nullptr : ColliderOf(shapes.shapes[1]);
        // The colliders that touched, not merely the actors' first shapes.
        if (record.colliderA == nullptr && record.colliderB == nullptr)
        {
            // The first shape pair with a collider names the record; later pairs add contacts
            // only.
            record.colliderA = a;
            record.colliderB = b;
        }
        for (const PhysicsKit::ContactPatch& patch : shapes.patches)
            for (const PhysicsKit::Vec3& point : patch.points)
                record.contacts.push_back(CollisionContact{a, b, FromKit(point), FromKit(patch.normal)});
    }
    // Each side falls back on its own: if just the second shape was deleted, A keeps its touching
    // collider and B takes the first shape of its actor.
    if (record.colliderA == nullptr)
        record.colliderA = FirstColliderOf(pair.actors[0]);
    if (record.colliderB == nullptr)
        record.colliderB = FirstColliderOf(pair.actors[1]);
    m_Records.push_back(std::move(record));
}

// Stores the id rather than a pointer, since the component may be gone by the time the record is
// delivered.
bool BrokenJointMessage::onJointBreak(float breakingImpulse, PhysicsKit::Joint& brokenJoint)
{
    m_Records.push_back(JointBreakRecord{breakingImpulse, ForgetBrokenKitJoint(brokenJoint.userData)});
    return true;
}

// The component drops its kit joint before the id is returned, so it keeps no pointer to what the
// kit releases. An object that is not a Joint still yields its id.
int ForgetBrokenKitJoint(void* jointUserData)
{
    auto* object = static_cast<Object*>(jointUserData);
    if (object == nullptr)
        return 0;
    if (Joint* joint = dynamic_pptr_cast<Joint>(object))
        joint->ForgetBrokenKitJoint();
    return object->GetInstanceID();
}

// Old callbacks go first even when there is no scene, so a failed setup leaves nothing installed.
void SetupReportCallbacks(PhysicsManager& manager)
{
    RemoveReportCallbacks();
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    gInstalled.trigger = new TriggerMessage(manager.GetTriggerRecords());
    gInstalled.contact = new ContactMessage(manager.GetCollisionRecords());
    gInstalled.joints = new BrokenJointMessage(manager.GetJointBreakRecords());
    gInstalled.owner = &manager;
    scene->setUserTriggerReport(gInstalled.trigger);
    scene->setUserContactReport(gInstalled.contact);
    scene->setUserNotify(gInstalled.joints);
}

const PhysicsManager* GetReportCallbacksOwner()
{
    return gInstalled.owner;
}

void RemoveReportCallbacks()
{
    // The scene must let go of the callbacks before they are deleted, or it would call freed
    // objects. Calling this with nothing installed is harmless, as deleting null does nothing.
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
    {
        scene->setUserTriggerReport(nullptr);
        scene->setUserContactReport(nullptr);
        scene->setUserNotify(nullptr);
    }
    delete gInstalled.trigger;
    delete gInstalled.contact;
    delete gInstalled.joints;
    gInstalled = InstalledReports();
}

void PhysicsManager::ProcessReports()
{
    // Message handlers may destroy objects that later records still point to, so immediate
    // destruction stays disallowed during delivery.
    DestroyDeferral deferral(1);

    std::vector<TriggerRecord> triggers;
    // Swapping leaves the member vector empty, so anything recorded while handlers run waits for
    // the next call and cannot invalidate this loop.
    triggers.swap(m_Triggers);
    for (const TriggerRecord& record : triggers)
    {
        if (record.trigger == nullptr || record.other == nullptr)
            continue;
        // Any status other than enter or leave is sent as stay.
        const EngineMessage& message = record.status == PhysicsKit::kTriggerStatusEnter   ? kOnTriggerEnter
                                       : record.status == PhysicsKit::kTriggerStatusLeave ? kOnTriggerExit
                                                                                          : kOnTriggerStay;
        Collider& trigger = *record.trigger;
        Collider& other = *record.other;
        Component& ro = BodyOrCollider(other);
        Component& rt = BodyOrCollider(trigger);
        SendTo(trigger, message, &other);
        SendTo(ro, message, &trigger);
        // When a body sits on a parent object, the collider's own object has not been told yet; it
        // hears of the overlap only if it is a trigger too. On a shared object the test prevents a
        // second message.
        if (ro.GetGameObjectPtr() != other.GetGameObjectPtr() && other.GetIsTrigger())
            SendTo(other, message, &trigger);
        if (rt.GetGameObjectPtr() != trigger.GetGameObjectPtr())
            SendTo(rt, message, &other);
    }

    std::vector<Collision> collisions;
    collisions.swap(m_Collisions);
    const struct
    {
        uint32_t event;
        const EngineMessage* message;
    } kEvents[] = {{PhysicsKit::kNotifyOnStartTouch, &kOnCollisionEnter},
                   {PhysicsKit::kNotifyOnEndTouch, &kOnCollisionExit},
                   {PhysicsKit::kNotifyOnTouch, &kOnCollisionStay}};
    // Events go out in table order: a pair flagged with both start and touch sends enter to A and
    // B, then stay to A and B.
    for (Collision& record : collisions)
        for (const auto& event : kEvents)
        {
            if ((record.events & event.event) == 0)
                continue;
            for (uint8_t side = 0; side < 2; ++side)
            {
                Rigidbody* body = side == 0 ? record.rigidbodyA : record.rigidbodyB;
                Collider* collider = side == 0 ? record.colliderA : record.colliderB;
                Component* receiver = body != nullptr ? static_cast<Component*>(body) : collider;
                if (receiver == nullptr)
                    continue;
                // Both receivers get the same record and tell their side by this field, so it is
                // valid only during the call.
                record.side = side;
                MessageArgument argument = MessageArgument::Pointer(ParamCollision, &record);
                receiver->SendMessageToGameObject(*event.message, argument);
            }
        }

    std::vector<JointBreakRecord> breaks;
    breaks.swap(m_JointBreaks);
    for (const JointBreakRecord& record : breaks)
    {
        Object* joint = DereferenceInstanceID(record.jointInstanceID);
        auto* component = dynamic_pptr_cast<Component>(joint);
        // An inactive joint gets no message but is still destroyed below.
        if (component != nullptr && component->GetGameObjectPtr() != nullptr && component->IsActive())
        {
            MessageArgument argument = MessageArgument::Float(record.impulse);
            component->GetGameObject().SendMessageToComponents(kOnJointBreak, argument);
        }
        // Looked up again, because a handler may have destroyed the joint in the meantime.
        component = dynamic_pptr_cast<Component>(DereferenceInstanceID(record.jointInstanceID));
        if (component != nullptr && component->GetGameObjectPtr() != nullptr)
        {
            // Lifts the deferral for this one destruction.
            DestroyDeferral immediate(0);
            DestroyObjectWithChecks(component);
        }
    }
}
