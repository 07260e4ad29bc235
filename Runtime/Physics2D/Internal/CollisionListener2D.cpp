#include "Runtime/Physics2D/Internal/CollisionListener2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace CollisionListener2DCpp
{
Collider2D* ColliderOf(const b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

bool IsLiveAndEnabled(const Collider2D* collider)
{
    const GameObject* go = collider != nullptr ? collider->GetGameObjectPtr() : nullptr;
    return go != nullptr && go->IsActive() && collider->GetEnabled();
}

// The Box2D body a side moves with: its rigid body's, else the ground body.
const b2Body* BodyOf(const b2Fixture* fixture)
{
    const Collider2D* collider = ColliderOf(fixture);
    const Rigidbody2D* rigidbody = collider != nullptr ? collider->GetAttachedRigidbody() : nullptr;
    if (rigidbody != nullptr && rigidbody->GetBody() != nullptr)
        return rigidbody->GetBody();
    return GetGroundBody2D() != nullptr ? GetGroundBody2D() : fixture->GetBody();
}

b2Vec2 PointVelocity(const b2Body& body, const b2Vec2& p)
{
    const b2Vec2 r = p - body.GetWorldCenter();
    const float w = body.GetAngularVelocity();
    return body.GetLinearVelocity() + b2Vec2(-w * r.y, w * r.x);
}

bool TouchesRecord(const ContactRecord2D& record, const Collider2D& collider)
{
    return record.colliderA == &collider || record.colliderB == &collider;
}

CollisionListener2D gListener;
ContactFilter2D gFilter;
} // namespace CollisionListener2DCpp

using CollisionListener2DCpp::ColliderOf;

CollisionListener2D& GetCollisionListener2D()
{
    return CollisionListener2DCpp::gListener;
}

ContactFilter2D& GetContactFilter2D()
{
    return CollisionListener2DCpp::gFilter;
}

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    const bool dynamicA = fixtureA->GetBody()->GetType() == b2_dynamicBody;
    const bool dynamicB = fixtureB->GetBody()->GetType() == b2_dynamicBody;
    if (!dynamicA && !dynamicB && !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;
    const Collider2D* a = ColliderOf(fixtureA);
    const Collider2D* b = ColliderOf(fixtureB);
    if (a == nullptr || b == nullptr || !a->GetEnabled() || !b->GetEnabled())
        return false;
    const GameObject* goA = a->GetGameObjectPtr();
    const GameObject* goB = b->GetGameObjectPtr();
    if (goA == nullptr || goB == nullptr)
        return false;
    if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
        if (settings->GetIgnoreLayerCollision(int(goA->GetLayer()), int(goB->GetLayer())))
            return false;
    const Physics2DManager* manager = GetPhysics2DManager();
    return manager == nullptr || !manager->IsIgnoredCollision(a, b);
}

uint64_t CollisionListener2D::Key(const Collider2D& a, const Collider2D& b)
{
    uint32_t x = uint32_t(a.GetInstanceID());
    uint32_t y = uint32_t(b.GetInstanceID());
    if (int32_t(x) > int32_t(y))
        std::swap(x, y);
    return (uint64_t(x) << 32) | y;
}

ContactRecord2D* CollisionListener2D::Find(b2Contact* contact)
{
    const Collider2D* a = ColliderOf(contact->GetFixtureA());
    const Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return nullptr;
    auto it = m_Records.find(Key(*a, *b));
    return it != m_Records.end() ? &it->second : nullptr;
}

const ContactRecord2D* CollisionListener2D::FindRecord(const Collider2D& a, const Collider2D& b) const
{
    auto it = m_Records.find(Key(a, b));
    return it != m_Records.end() ? &it->second : nullptr;
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    ContactRecord2D& record = m_Records[Key(*a, *b)];
    if (record.state == ContactRecord2D::kEnter || record.state == ContactRecord2D::kStay)
    {
        record.contactCount++;
        return;
    }
    const bool resumes = record.state == ContactRecord2D::kRebuilding;
    if (!resumes)
        record.reported = false;
    record.contactCount = 1;
    record.rigidbodyA = a->GetAttachedRigidbody();
    record.rigidbodyB = b->GetAttachedRigidbody();
    record.colliderA = a;
    record.colliderB = b;
    record.sideA = false;
    record.state = resumes ? ContactRecord2D::kStay : ContactRecord2D::kEnter;
    record.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    record.pointCount = 0;
    record.relativeVelocity.SetZero();
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    const Collider2D* a = ColliderOf(contact->GetFixtureA());
    const Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    auto it = m_Records.find(Key(*a, *b));
    if (it == m_Records.end())
        return;
    ContactRecord2D& record = it->second;
    if (--record.contactCount > 0)
        return;
    using CollisionListener2DCpp::IsLiveAndEnabled;
    if (IsLiveAndEnabled(record.colliderA) && IsLiveAndEnabled(record.colliderB))
    {
        if (record.state == ContactRecord2D::kNone || record.state == ContactRecord2D::kRebuilding)
            return;
        if (record.reported)
            record.state = ContactRecord2D::kExit;
        else
            m_Records.erase(it);
    }
    else
        record.state = ContactRecord2D::kNone;
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    ContactRecord2D* record = Find(contact);
    if (record == nullptr || (record->state != ContactRecord2D::kEnter && record->state != ContactRecord2D::kStay &&
                              record->state != ContactRecord2D::kRebuilding))
        return;
    const b2Fixture* fixtureA = contact->GetFixtureA();
    const b2Fixture* fixtureB = contact->GetFixtureB();
    const b2Manifold* manifold = contact->GetManifold();
    record->pointCount = manifold->pointCount;
    record->manifold.Initialize(manifold, fixtureA->GetBody()->GetTransform(), fixtureA->GetShape()->m_radius,
                                fixtureB->GetBody()->GetTransform(), fixtureB->GetShape()->m_radius);
    const b2Vec2 p = record->manifold.points[0];
    using CollisionListener2DCpp::BodyOf;
    using CollisionListener2DCpp::PointVelocity;
    record->relativeVelocity = PointVelocity(*BodyOf(fixtureB), p) - PointVelocity(*BodyOf(fixtureA), p);
}

void CollisionListener2D::SendCollisionMessages()
{
    for (auto it = m_Records.begin(); it != m_Records.end();)
    {
        ContactRecord2D& record = it->second;
        switch (record.state)
        {
        case ContactRecord2D::kNone:
            it = m_Records.erase(it);
            continue;
        case ContactRecord2D::kRebuilding:
            record.state = ContactRecord2D::kExit;
            [[fallthrough]];
        case ContactRecord2D::kExit:
            m_Queue.push_back(record);
            it = m_Records.erase(it);
            continue;
        default:
        {
            record.reported = true;
            const bool bothAsleep = record.rigidbodyA != nullptr && record.rigidbodyB != nullptr &&
                                    record.rigidbodyA->IsSleeping() && record.rigidbodyB->IsSleeping();
            if (record.state == ContactRecord2D::kEnter || !bothAsleep)
                m_Queue.push_back(record);
            record.state = ContactRecord2D::kStay;
            ++it;
        }
        }
    }
    // By index: callbacks may mark queued records.
    for (size_t i = 0; i < m_Queue.size(); i++)
        Deliver(m_Queue[i]);
    std::vector<ContactRecord2D>().swap(m_Queue);
}

void CollisionListener2D::Deliver(ContactRecord2D& record)
{
    const EngineMessage* message;
    const int state = record.state;
    if (record.trigger)
        message = state == ContactRecord2D::kEnter  ? &kOnTriggerEnter2D
                  : state == ContactRecord2D::kExit ? &kOnTriggerExit2D
                                                    : &kOnTriggerStay2D;
    else
        message = state == ContactRecord2D::kEnter  ? &kOnCollisionEnter2D
                  : state == ContactRecord2D::kExit ? &kOnCollisionExit2D
                                                    : &kOnCollisionStay2D;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const bool changeStops = settings != nullptr && settings->m_ChangeStopsCallbacks;
    // Rigid body A, collider A, rigid body B, collider B.
    Component* recipients[4] = {record.rigidbodyA, record.colliderA, record.rigidbodyB, record.colliderB};
    if (record.rigidbodyA != nullptr && record.colliderA != nullptr &&
        record.rigidbodyA->GetGameObjectPtr() == record.colliderA->GetGameObjectPtr())
        recipients[1] = nullptr;
    if (record.rigidbodyB != nullptr && record.colliderB != nullptr &&
        record.rigidbodyB->GetGameObjectPtr() == record.colliderB->GetGameObjectPtr())
        recipients[3] = nullptr;
    for (int slot = 0; slot < 4; slot++)
    {
        if (changeStops && slot > 0 &&
            (record.state == ContactRecord2D::kNone || record.state == ContactRecord2D::kRebuilding))
            return;
        Component* recipient = recipients[slot];
        if (recipient == nullptr)
            continue;
        record.sideA = slot < 2;
        MessageArgument argument;
        if (record.trigger)
            argument = MessageArgument::Pointer(ClassID(Collider2D), slot < 2 ? record.colliderB : record.colliderA);
        else
            argument = MessageArgument::Pointer(ParamCollision2D, &record);
        recipient->SendMessageToGameObject(*message, argument);
    }
}

void CollisionListener2D::MarkColliderContacts(const Collider2D& collider, int state)
{
    using CollisionListener2DCpp::TouchesRecord;
    for (auto& entry : m_Records)
        if (TouchesRecord(entry.second, collider) && entry.second.state != ContactRecord2D::kNone)
            entry.second.state = state;
    for (ContactRecord2D& queued : m_Queue)
        if (TouchesRecord(queued, collider))
            queued.state = ContactRecord2D::kNone;
}

void CollisionListener2D::RemoveColliderContacts(const Collider2D& collider)
{
    using CollisionListener2DCpp::TouchesRecord;
    for (auto it = m_Records.begin(); it != m_Records.end();)
        it = TouchesRecord(it->second, collider) ? m_Records.erase(it) : std::next(it);
    for (ContactRecord2D& queued : m_Queue)
        if (TouchesRecord(queued, collider))
            queued.state = ContactRecord2D::kNone;
}

void CollisionListener2D::RemoveRigidbodyContacts(const Rigidbody2D& body)
{
    auto touches = [&body](const ContactRecord2D& r) { return r.rigidbodyA == &body || r.rigidbodyB == &body; };
    for (auto it = m_Records.begin(); it != m_Records.end();)
        it = touches(it->second) ? m_Records.erase(it) : std::next(it);
    for (ContactRecord2D& queued : m_Queue)
        if (touches(queued))
            queued.state = ContactRecord2D::kNone;
}
