#pragma once

// The 2D physics module: one Box2D world for the process and the manager that
// steps it once per fixed step, writes the simulated poses of the rigid bodies
// back into their transforms (parents first, by hierarchy depth), smooths them
// between steps and hands the step's contacts to the contact listener. Box2D
// headers stay out of this header. Main thread only.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "Runtime/Physics2D/IPhysics2D.h"

class Object;
class b2World;
class b2Body;
class Collider2D;
class Rigidbody2D;

// An intrusive list link; the owner embeds one per list it can be in.
template <class T>
struct Physics2DListNode
{
    T* owner = nullptr;
    Physics2DListNode* prev = nullptr;
    Physics2DListNode* next = nullptr;
    bool IsLinked() const { return prev != nullptr; }
};

// A circular intrusive list with a sentinel; PushFront puts the newest first.
template <class T>
class Physics2DList
{
public:
    Physics2DList() { m_Root.prev = m_Root.next = &m_Root; }
    Physics2DList(const Physics2DList&) = delete;
    Physics2DList& operator=(const Physics2DList&) = delete;
    ~Physics2DList() { Clear(); }

    void PushFront(Physics2DListNode<T>& node)
    {
        Remove(node);
        node.prev = &m_Root;
        node.next = m_Root.next;
        m_Root.next->prev = &node;
        m_Root.next = &node;
    }
    static void Remove(Physics2DListNode<T>& node)
    {
        if (!node.IsLinked())
            return;
        node.prev->next = node.next;
        node.next->prev = node.prev;
        node.prev = node.next = nullptr;
    }
    void Clear()
    {
        while (m_Root.next != &m_Root)
            Remove(*m_Root.next);
    }
    bool IsEmpty() const { return m_Root.next == &m_Root; }
    // Visits head first; the visitor may unlink the node it is given.
    template <class F>
    void ForEach(F&& visit)
    {
        for (Physics2DListNode<T>* n = m_Root.next; n != &m_Root;)
        {
            Physics2DListNode<T>* next = n->next;
            visit(*n->owner);
            n = next;
        }
    }

private:
    Physics2DListNode<T> m_Root;
};

class Physics2DManager : public IPhysics2D
{
public:
    enum
    {
        kDepthBucketCount = 64
    };

    Physics2DManager();
    ~Physics2DManager() override;

    // One fixed step: previous poses, the world step, the write-back, then the
    // collision and trigger messages.
    void FixedUpdate() override;
    // The per-frame smoothing of interpolating and extrapolating bodies.
    void AfterFixedUpdates() override;

    // Into the bucket of its transform's depth (out of any other first).
    void AddBody(Rigidbody2D& body);
    // Out of its bucket and of the interpolation list.
    void RemoveBody(Rigidbody2D& body);

    // Whether the collider classes handle "OnTransformChanged"; off while the
    // manager writes poses, so hundreds of writes rebuild no fixtures.
    void SetTransformMessagesEnabled(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesOn; }

    // Pairs that must never collide (unordered, by instance id).
    // The colliders are Collider2D objects.
    bool IsIgnoredCollision(const Object* a, const Object* b) const;
    void SetIgnoredCollision(const Object& a, const Object& b, bool ignore);
    void RemoveIgnoredCollisions(const Object& collider);

    const std::vector<int>& GetColliderClassIDs() const { return m_ColliderClassIDs; }
    bool GetListsChanged() const { return m_ListsChanged; }
    // The bucket a transform with that many ancestors uses.
    static int DepthBucketFor(int depth) { return depth < kDepthBucketCount - 1 ? depth : kDepthBucketCount - 1; }
    // Number of bodies in a bucket, and in the interpolation list (tests).
    int CountBodiesInBucket(int bucket);
    int CountInterpolatedBodies();
    // Fixed steps run since the manager was made (tests and the boot check).
    uint64_t GetFixedStepCount() const { return m_FixedStepCount; }

private:
    void WriteBackBody(Rigidbody2D& body);
    void SmoothBody(Rigidbody2D& body, float elapsed, float ratio);

    Physics2DList<Rigidbody2D> m_Buckets[kDepthBucketCount];
    Physics2DList<Rigidbody2D> m_InterpolatedBodies;
    std::vector<int> m_ColliderClassIDs;
    bool m_TransformMessagesOn = true;
    bool m_ListsChanged = true;
    uint64_t m_FixedStepCount = 0;
    // Each pair as (smaller instance id << 32) | larger.
    std::unordered_set<uint64_t> m_IgnoredPairs;
};

// The module, started by the class initialisation of Physics2DSettings.
void InitializePhysics2D();
void CleanupPhysics2D();
// Builds the world (with the shared contact listener and filter) and its ground body.
void CreateWorld2D(float gravityX, float gravityY);
void DestroyWorld2D();
// After a level's objects are gone: an empty world is replaced by a new one
// with the settings' gravity; a world that still holds something is kept.
void RecreateWorld2DIfEmpty();

b2World* GetWorld2D();
b2Body* GetGroundBody2D();
Physics2DManager* GetPhysics2DManager();
