/*
 * Puts a collider's shape onto a Box2D body as fixtures and renews them as the component is
 * switched on, off or moved. RecreateFixtures is the hub: it destroys the old fixtures and calls
 * the subclass's CreateFixtures. FindBodyAndShapeMatrix supplies the body and the matrix for that,
 * and CreateFixturesFromDef turns shapes into fixtures. Box2D frees fixtures along with their
 * body, so DestroyFixtures has to run while that body still exists.
 */
#include "Runtime/Physics2D/Collider2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <cfloat>
#include <cmath>

#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Internal/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

IMPLEMENT_ABSTRACT_CLASS(Collider2D)
IMPLEMENT_OBJECT_SERIALIZE(Collider2D)

namespace Collider2DCpp
{
void OnTransformChangedHandler(Object* receiver, int, MessageArgument& argument)
{
    static_cast<Collider2D*>(receiver)->OnTransformChanged(argument.GetInt());
}

void OnLayersChangedHandler(Object* receiver, int, MessageArgument&)
{
    static_cast<Collider2D*>(receiver)->OnLayersChanged();
}

// The rotation that undoes a world rotation's z twist.
Matrix4x4f UntwistMatrix(const Quaternionf& q)
{
    // This is half the twist angle, as a quaternion stores it. For 90 degrees about z, z and w are
    // both 0.707, a is 45 degrees, and the result turns by -90 degrees.
    const float a = std::atan2(q.z, q.w);
    return QuaternionToMatrix4x4(Quaternionf(0.0f, 0.0f, -std::sin(a), std::cos(a)));
}

// Accepts a body only from an active object, only if it is not the excluded one, and only once its
// Box2D body exists; otherwise the search in FindBodyAndShapeMatrix moves on up the hierarchy.
Rigidbody2D* BodyCandidate(GameObject* go, const Rigidbody2D* excluded)
{
    if (go == nullptr || !go->IsActive())
        return nullptr;
    Rigidbody2D* body = static_cast<Rigidbody2D*>(go->QueryComponentExactClass(ClassID(Rigidbody2D)));
    return body != nullptr && body != excluded && body->GetBody() != nullptr ? body : nullptr;
}

// After Box2D recomputed a body's mass from densities, the body's own rule holds.
void ReapplyMassRule(b2Body* body)
{
    // A body without an owner in its user data has no mass rule to restore and is left alone.
    if (Rigidbody2D* owner = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer))
        owner->ApplyMassRule();
}
} // namespace Collider2DCpp

Vector2f MapShapePoint2D(const Matrix4x4f& m, const Vector2f& p)
{
    // The matrix is column-major, with the translation in elements 12 and 13. A scale of 2 with a
    // translation of (5, 0) takes (1, 1) to (7, 2).
    return Vector2f(m[12] + p.x * m[0] + p.y * m[4], m[13] + p.x * m[1] + p.y * m[5]);
}

Collider2D::Collider2D(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

Collider2D::~Collider2D() = default;

void Collider2D::InitializeClass()
{
    RegisterMessageHandler(ClassID(Collider2D), kOnTransformChanged, Collider2DCpp::OnTransformChangedHandler,
                           ParamInt);
    RegisterMessageHandler(ClassID(Collider2D), kOnLayersChanged, Collider2DCpp::OnLayersChangedHandler, 0);
}

void Collider2D::Reset()
{
    Super::Reset();
    m_Material = PPtr<PhysicsMaterial2D>();
    m_IsTrigger = false;
}

bool Collider2D::IsGameObjectActive() const
{
    const GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive();
}

void Collider2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Only mode 16 marks the contacts as rebuilding. Load modes not listed here leave the fixtures
    // as they are.
    if (IsGameObjectActive() && (mode == kDefaultAwakeFromLoad || mode == kInstantiateOrCreateFromCodeAwakeFromLoad ||
                                 mode == AwakeFromLoadMode(16)))
        RecreateFixtures(mode == AwakeFromLoadMode(16), nullptr);
}

void Collider2D::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // DestroyFixtures still marks this collider's contacts in the listener, so their records are
    // removed after it.
    DestroyFixtures(false);
    GetCollisionListener2D().RemoveColliderContacts(*this);
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveIgnoredCollisions(*this);
}

void Collider2D::AddToUpdateManager()
{
    // AwakeAfterLoad may have built the fixtures already; without this test they would be created
    // twice.
    if (m_Fixtures.empty())
        CreateFixtures(nullptr);
}

void Collider2D::RemoveFromUpdateManager()
{
    DestroyFixtures(false);
}

void Collider2D::RecreateFixtures(bool rebuilding, const Rigidbody2D* excluded)
{
    if (!IsGameObjectActive())
    {
        DestroyFixtures(false);
        return;
    }
    // A disabled collider gets no new fixtures, so its contacts must not be marked as rebuilding.
    DestroyFixtures(rebuilding && GetEnabled());
    if (GetEnabled())
        CreateFixtures(excluded);
}

void Collider2D::DestroyFixtures(bool rebuilding)
{
    if (m_Fixtures.empty())
        return;
    GetCollisionListener2D().MarkColliderContacts(*this,
                                                  rebuilding ? ContactRecord2D::kRebuilding : ContactRecord2D::kNone);
    // The body is read before the loop because the fixtures are gone afterwards. One body is
    // enough, since CreateFixturesFromDef puts its fixtures on a single body.
    b2Body* body = m_Fixtures.front()->GetBody();
    for (b2Fixture* fixture : m_Fixtures)
        fixture->GetBody()->DestroyFixture(fixture);
    std::vector<b2Fixture*>().swap(m_Fixtures);
    Collider2DCpp::ReapplyMassRule(body);
}

void Collider2D::OnTransformChanged(int mask)
{
    const Physics2DManager* manager = GetPhysics2DManager();
    if (!IsAddedToManager() || (manager != nullptr && !manager->GetTransformMessagesEnabled()))
        return;
    if ((mask & kParentChanged) != 0)
    {
        // A new parent alone forces a rebuild only if it leads to a different rigid body.
        // Otherwise the move bits below decide, and the return keeps one message from rebuilding
        // twice.
        if (GetAttachedRigidbody() != FindRigidbody2D(GetGameObjectPtr(), nullptr))
        {
            RecreateFixtures(true, nullptr);
            return;
        }
    }
    if ((mask & (kScaleChanged | kPositionChanged | kRotationChanged)) != 0)
        RecreateFixtures(true, nullptr);
}

void Collider2D::OnLayersChanged()
{
    // Refilter makes Box2D check its existing contacts against the collision filter again, so a
    // layer change needs no new fixtures.
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
}

Rigidbody2D* Collider2D::GetAttachedRigidbody() const
{
    if (m_Fixtures.empty())
        return nullptr;
    b2Body* body = m_Fixtures.front()->GetBody();
    if (body == GetGroundBody2D())
        return nullptr;
    return reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
}

bool Collider2D::OverlapPoint(const Vector2f& worldPoint) const
{
    if (!IsGameObjectActive())
        return false;
    for (const b2Fixture* fixture : m_Fixtures)
        if (fixture->TestPoint(b2Vec2(worldPoint.x, worldPoint.y)))
            return true;
    return false;
}

b2Body* Collider2D::FindBodyAndShapeMatrix(const Rigidbody2D* excluded, Matrix4x4f& outMatrix) const
{
    using namespace Collider2DCpp;
    Transform& transform = GetTransform();
    Matrix4x4f m = transform.GetLocalToWorldMatrix();
    // With a body on the same object, position and z rotation belong to the body, so they are
    // taken out of the matrix while the scale stays. An object at (3, 4), turned 90 degrees about
    // z and scaled by 2, leaves a plain scale of 2.
    if (Rigidbody2D* own = BodyCandidate(GetGameObjectPtr(), excluded))
    {
        Vector3f p;
        Quaternionf q;
        transform.GetPositionAndRotation(p, q);
        m[12] = m[13] = m[14] = 0.0f;
        outMatrix = UntwistMatrix(q) * m;
        return own->GetBody();
    }
    for (Transform* parent = transform.GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        Rigidbody2D* body = BodyCandidate(parent->GetGameObjectPtr(), excluded);
        if (body == nullptr)
            continue;
        Vector3f p;
        Quaternionf q;
        parent->GetPositionAndRotation(p, q);
        Matrix4x4f t = UntwistMatrix(q);
        // Builds the inverse of the body's pose, so that t maps x to the unrotated (x - p). For a
        // parent at (10, 0) turned by 90 degrees, rp is (0, -10), and a child at (10, 2) lands at
        // (2, 0). The point is mapped before the translation is written, as t must be a pure
        // rotation here.
        const Vector3f rp = t.MultiplyPoint3(p);
        t[12] = -rp.x;
        t[13] = -rp.y;
        t[14] = -rp.z;
        outMatrix = t * m;
        return body->GetBody();
    }
    outMatrix = m;
    return GetGroundBody2D();
}

void Collider2D::CreateFixturesFromDef(b2FixtureDef& def, b2Body* body, const std::vector<const b2Shape*>* shapes)
{
    if (body == nullptr || !IsGameObjectActive() || !GetEnabled())
        return;
    // The collider's own material comes first, then the project default, then the fixed values
    // below.
    const PhysicsMaterial2D* material = m_Material.Resolve();
    if (material == nullptr)
        if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
            material = settings->m_DefaultMaterial.Resolve();
    def.friction = material != nullptr ? material->friction : 0.4f;
    def.restitution = material != nullptr ? material->bounciness : 0.0f;
    def.restitutionThreshold = GetPhysics2DTunables().velocityThreshold;
    // The body's mass rule (Rigidbody2D::ApplyMassRule) gives the mass: a
    // density would have Box2D work out its own at every fixture change, and
    // its single-precision inertia of a small shape far from the body's
    // origin comes out as nothing, which its assertion ends the process on.
    def.density = 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    def.isSensor = m_IsTrigger;
    if (shapes != nullptr)
    {
        m_Fixtures.reserve(shapes->size());
        for (const b2Shape* shape : *shapes)
        {
            // Each fixture gets its own copy, so the caller's definition keeps its shape pointer.
            // Box2D clones the shape, so the listed shapes need to live only until this call
            // returns.
            b2FixtureDef copy = def;
            copy.shape = shape;
            m_Fixtures.push_back(body->CreateFixture(&copy));
        }
    }
    else
        m_Fixtures.push_back(body->CreateFixture(&def));
    Collider2DCpp::ReapplyMassRule(body);
}

// Judges the convex hull of the points, not their order: clockwise input passes, and a point
// inside the hull is simply dropped. The count limit also keeps the fixed arrays below within
// bounds.
bool IsValidConvexPolygon(const Vector2f* points, int count)
{
    if (count < 3 || count > b2_maxPolygonVertices)
        return false;
    Vector2f kept[b2_maxPolygonVertices];
    int k = 0;
    for (int i = 0; i < count; i++)
    {
        bool unique = true;
        for (int j = 0; j < k && unique; j++)
        {
            const float dx = points[i].x - kept[j].x, dy = points[i].y - kept[j].y;
            // Points closer than 0.05 merge into the first one kept: a gap of 0.04 gives 0.0016
            // and is dropped, 0.06 gives 0.0036 and stays.
            unique = dx * dx + dy * dy >= 0.0025f;
        }
        if (unique)
            kept[k++] = points[i];
    }
    if (k < 3)
        return false;
    // The rightmost point, the lowest one on a tie, is sure to be a hull corner, so the wrap can
    // start and end there.
    int i0 = 0;
    for (int i = 1; i < k; i++)
        if (kept[i].x > kept[i0].x || (kept[i].x == kept[i0].x && kept[i].y < kept[i0].y))
            i0 = i;
    int hull[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;)
    {
        // Ends a wrap that does not return to its start, before it writes past the array.
        if (m == b2_maxPolygonVertices)
            return false;
        hull[m++] = ih;
        int ie = 0;
        for (int j = 1; j < k; j++)
        {
            if (ie == ih)
            {
                ie = j;
                continue;
            }
            const float rx = kept[ie].x - kept[ih].x, ry = kept[ie].y - kept[ih].y;
            const float vx = kept[j].x - kept[ih].x, vy = kept[j].y - kept[ih].y;
            const float c = rx * vy - ry * vx;
            // A negative cross product means that j lies to the right of the current edge, so j
            // replaces its end and the hull runs counter-clockwise. On a straight line the farther
            // point wins, which drops the points in between.
            if (c < 0.0f || (c == 0.0f && vx * vx + vy * vy > rx * rx + ry * ry))
                ie = j;
        }
        ih = ie;
        if (ie == i0)
            break;
    }
    if (m < 3)
        return false;
    float area = 0.0f;
    for (int i = 0; i < m; i++)
    {
        const Vector2f& a = kept[hull[i]];
        const Vector2f& b = kept[hull[(i + 1) % m]];
        const float ex = b.x - a.x, ey = b.y - a.y;
        // Written as a negated comparison so that a NaN length fails too.
        if (!(ex * ex + ey * ey > FLT_EPSILON * FLT_EPSILON))
            return false;
        area += 0.5f * (a.x * b.y - a.y * b.x);
    }
    return std::isfinite(area) && area > FLT_EPSILON;
}
