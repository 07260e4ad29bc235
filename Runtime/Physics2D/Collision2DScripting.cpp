/*
 * Turns a recorded 2D contact into the data scripts receive, seen from the collider that gets the
 * message. The scripting layer reaches it through a module slot: ConvertCollision2DToScript fills
 * the plain data with MakeCollision2DScriptData and passes it on to the module that creates the
 * script object.
 */
#include <box2d/b2_collision.h>

#include "Runtime/Mono/IPhysics2DCollisions.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Internal/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DScriptObjects.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

Collision2DScriptData MakeCollision2DScriptData(const void* contactRecord)
{
    const ContactRecord2D& record = *static_cast<const ContactRecord2D*>(contactRecord);
    Collision2DScriptData data;
    // The receiver on side A sees side B as the other one, with the normal and
    // the relative velocity turned round.
    const bool sideA = record.sideA;
    const float sign = sideA ? -1.0f : 1.0f;
    data.rigidbody = sideA ? record.rigidbodyB : record.rigidbodyA;
    data.collider = sideA ? record.colliderB : record.colliderA;
    Collider2D* own = sideA ? record.colliderA : record.colliderB;
    const b2Vec2 normal = sign * record.manifold.normal;
    // Bounded by the manifold's array size as well as the recorded count; with no points the
    // contact list stays empty.
    for (int i = 0; i < record.pointCount && i < b2_maxManifoldPoints; i++)
    {
        Collision2DScriptData::Contact contact;
        contact.point = Vector2f(record.manifold.points[i].x, record.manifold.points[i].y);
        contact.normal = Vector2f(normal.x, normal.y);
        contact.otherCollider = data.collider;
        contact.collider = own;
        data.contacts.push_back(contact);
    }
    data.relativeVelocity = Vector2f(sign * record.relativeVelocity.x, sign * record.relativeVelocity.y);
    return data;
}

namespace Collision2DScriptingCpp
{
class Physics2DCollisions final : public IPhysics2DCollisions
{
public:
    ScriptingObjectRef ConvertCollision2DToScript(void* record) override
    {
        // MakeCollision2DScriptData dereferences its argument at once, so a null record has to end
        // here, as an empty reference.
        if (record == nullptr)
            return ScriptingObjectRef();
        return GetModule<IPhysics2DScriptObjects>().NewCollision2D(MakeCollision2DScriptData(record));
    }
};

Physics2DCollisions gCollisions;
} // namespace Collision2DScriptingCpp

// Unregistering clears the slot only while it still holds this object, so an implementation that
// has since been put there stays in place.
void RegisterPhysics2DCollisionScripting(bool registered)
{
    ModuleSlot<IPhysics2DCollisions>& slot = GetModuleSlot<IPhysics2DCollisions>();
    if (registered)
        slot.Set(&Collision2DScriptingCpp::gCollisions);
    else if (slot.GetRegistered() == &Collision2DScriptingCpp::gCollisions)
        slot.Set(nullptr);
}
