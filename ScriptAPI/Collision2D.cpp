/*
 * Exposes the 2D collision types to scripts and builds them from native collision data. The maker
 * object puts its address in a module slot during static initialisation, and code holding only the
 * IPhysics2DScriptObjects interface calls it there. Each call allocates one Collision2D, wraps the
 * native objects and fills a contact array of matching length.
 */
#include "ScriptAPI/Collision2D.h"

#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Physics2D/Physics2DScriptObjects.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::ContactPoint2D, "OrvexEngine.dll", "OrvexEngine", "ContactPoint2D")
{
    using OrvexEngine::ContactPoint2D;
    constexpr uint32_t kPrivate = SR::FieldAttr::Private;
    c.Field("m_Point", &ContactPoint2D::m_Point, kPrivate);
    c.Field("m_Normal", &ContactPoint2D::m_Normal, kPrivate);
    c.Field("m_OtherCollider", &ContactPoint2D::m_OtherCollider, kPrivate);
    c.Field("m_Collider", &ContactPoint2D::m_Collider, kPrivate);
    c.Method<&ContactPoint2D::get_point>("get_point");
    c.Method<&ContactPoint2D::get_normal>("get_normal");
    c.Method<&ContactPoint2D::get_otherCollider>("get_otherCollider");
    c.Method<&ContactPoint2D::get_collider>("get_collider");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Collision2D, "OrvexEngine.dll", "OrvexEngine", "Collision2D")
{
    using OrvexEngine::Collision2D;
    constexpr uint32_t kPrivate = SR::FieldAttr::Private;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Field("m_Rigidbody", &Collision2D::m_Rigidbody, kPrivate);
    c.Field("m_Collider", &Collision2D::m_Collider, kPrivate);
    c.Field("m_Contacts", &Collision2D::m_Contacts, kPrivate);
    c.Field("m_RelativeVelocity", &Collision2D::m_RelativeVelocity, kPrivate);
    c.Method<&Collision2D::get_rigidbody>("get_rigidbody");
    c.Method<&Collision2D::get_collider>("get_collider");
    c.Method<&Collision2D::get_contacts>("get_contacts");
    c.Method<&Collision2D::get_relativeVelocity>("get_relativeVelocity");
}

namespace OrvexEngine
{
namespace Collision2DApiCpp
{
// The void pointer must have been stored as an ::Object address: a cast from void* adjusts
// nothing, so a pointer to another base would be misread.
template <class T>
Ref<T> ScriptObjectOfNative2D(void* native)
{
    return SR::As<T>(Ref<SR::Object>(GetOrCreateScriptingWrapper(static_cast<::Object*>(native))));
}

class ScriptPhysics2DObjects final : public IPhysics2DScriptObjects
{
public:
    // Copies sides as given and swaps nothing, so the caller must fill data from the receiver's
    // point of view, normals and relative velocity included.
    ScriptingObjectRef NewCollision2D(const Collision2DScriptData& data) override
    {
        Ref<Collision2D> collision = SR::New<Collision2D>();
        collision->m_Rigidbody = ScriptObjectOfNative2D<Rigidbody2D>(data.rigidbody);
        collision->m_Collider = ScriptObjectOfNative2D<Collider2D>(data.collider);
        collision->m_RelativeVelocity = Vector2(data.relativeVelocity.x, data.relativeVelocity.y);
        // Sized before the loop, which fills by index. With no contacts the loop is skipped and
        // the array has length 0.
        collision->m_Contacts = SR::ArrayRef<ContactPoint2D>::New(data.contacts.size());
        for (size_t i = 0; i < data.contacts.size(); ++i)
        {
            // Must be a reference: ContactPoint2D is a value, and writes to a copy would never
            // reach the array.
            ContactPoint2D& point = collision->m_Contacts[i];
            point.m_Point = Vector2(data.contacts[i].point.x, data.contacts[i].point.y);
            point.m_Normal = Vector2(data.contacts[i].normal.x, data.contacts[i].normal.y);
            point.m_OtherCollider = ScriptObjectOfNative2D<Collider2D>(data.contacts[i].otherCollider);
            point.m_Collider = ScriptObjectOfNative2D<Collider2D>(data.contacts[i].collider);
        }
        return collision;
    }
};

// The slot keeps this object's address, so it needs static lifetime.
ScriptPhysics2DObjects gScriptPhysics2DObjects;
// The script API's classes exist from the start: so does their maker.
const bool gScriptPhysics2DObjectsRegistered = []
{
    // The bool exists only so that its initialiser runs this call.
    GetModuleSlot<IPhysics2DScriptObjects>().Set(&gScriptPhysics2DObjects);
    return true;
}();
} // namespace Collision2DApiCpp
} // namespace OrvexEngine
