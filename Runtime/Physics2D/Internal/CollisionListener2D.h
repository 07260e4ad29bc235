#pragma once

// The Box2D callbacks the world is given: the contact filter (enabled
// colliders, the layer matrix, ignored pairs) and the contact listener, which
// keeps one record per pair of colliders across steps and after each step
// sends the enter, stay and exit messages. Main thread; Box2D calls in only
// during the step, and then the listener only records.

#include <box2d/b2_collision.h>
#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

class Collider2D;
class Rigidbody2D;

struct ContactRecord2D
{
    enum State
    {
        kNone = 0,
        kEnter = 1,
        kExit = 2,
        kStay = 3,
        kRebuilding = 4
    };

    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    int pointCount = 0;
    int contactCount = 0;
    b2WorldManifold manifold{};
    b2Vec2 relativeVelocity{0.0f, 0.0f};
    int state = kNone;
    bool sideA = false;
    bool trigger = false;
    bool reported = false;
};

class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

class CollisionListener2D : public b2ContactListener
{
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact*, const b2ContactImpulse*) override {}

    // Delivers the step's messages; the fixed step calls it after the write-back.
    void SendCollisionMessages();
    // Records naming the collider take the state (0 removed, 4 rebuilt in place).
    void MarkColliderContacts(const Collider2D& collider, int state);
    void RemoveColliderContacts(const Collider2D& collider);
    void RemoveRigidbodyContacts(const Rigidbody2D& body);

    // The live record of a pair, or null (tests).
    const ContactRecord2D* FindRecord(const Collider2D& a, const Collider2D& b) const;
    size_t GetRecordCount() const { return m_Records.size(); }

private:
    static uint64_t Key(const Collider2D& a, const Collider2D& b);
    ContactRecord2D* Find(b2Contact* contact);
    void Deliver(ContactRecord2D& record);

    std::unordered_map<uint64_t, ContactRecord2D> m_Records;
    std::vector<ContactRecord2D> m_Queue;
};

CollisionListener2D& GetCollisionListener2D();
ContactFilter2D& GetContactFilter2D();
