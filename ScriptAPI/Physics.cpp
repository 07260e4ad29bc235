/*
 * Registers the physics script classes and carries their calls to the native engine and back. A
 * script-facing method such as Physics::Raycast goes through an InternalCallSlot to a free
 * function in PhysicsApiCpp, which converts vectors, finds the native object and calls it; results
 * return through FromNativeHit and ScriptObjectOf. In the other direction, ScriptPhysicsObjects
 * builds the script objects for collision and controller messages and is put into a module slot
 * during static initialization. Script and native types often share a name, so a leading :: marks
 * the native one: RaycastHit is the script struct, ::RaycastHit the engine's.
 */
#include "ScriptAPI/Physics.h"

#include <cmath>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsScriptObjects.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/TerrainCollider.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::Rigidbody, "OrvexEngine.dll", "OrvexEngine", "Rigidbody")
{
    using OrvexEngine::Rigidbody;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&Rigidbody::set_velocity>("set_velocity");
    c.Method<&Rigidbody::INTERNAL_set_velocity>("INTERNAL_set_velocity", SR::MethodAttr::Private);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Collider, "OrvexEngine.dll", "OrvexEngine", "Collider")
{
    using OrvexEngine::Collider;
    c.Method<&Collider::get_attachedRigidbody>("get_attachedRigidbody");
    c.Method<&Collider::set_isTrigger>("set_isTrigger");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::TerrainCollider, "OrvexEngine.dll", "OrvexEngine", "TerrainCollider")
{
    using OrvexEngine::TerrainCollider;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&TerrainCollider::set_terrainData>("set_terrainData");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::RaycastHit, "OrvexEngine.dll", "OrvexEngine", "RaycastHit")
{
    using OrvexEngine::RaycastHit;
    constexpr uint32_t kPrivate = SR::FieldAttr::Private;
    c.Field("m_Point", &RaycastHit::m_Point, kPrivate);
    c.Field("m_Normal", &RaycastHit::m_Normal, kPrivate);
    // m_FaceID and m_UV are registered without a getter, yet FromNativeHit fills them like the
    // others.
    c.Field("m_FaceID", &RaycastHit::m_FaceID, kPrivate);
    c.Field("m_Distance", &RaycastHit::m_Distance, kPrivate);
    c.Field("m_UV", &RaycastHit::m_UV, kPrivate);
    c.Field("m_Collider", &RaycastHit::m_Collider, kPrivate);
    c.Method<&RaycastHit::get_point>("get_point");
    c.Method<&RaycastHit::get_normal>("get_normal");
    c.Method<&RaycastHit::get_distance>("get_distance");
    c.Method<&RaycastHit::get_collider>("get_collider");
    // Has no field behind it: the body is looked up from m_Collider on each call.
    c.Method<&RaycastHit::get_rigidbody>("get_rigidbody");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Physics, "OrvexEngine.dll", "OrvexEngine", "Physics")
{
    using OrvexEngine::Physics;
    using OrvexEngine::Ray;
    using OrvexEngine::RaycastHit;
    using OrvexEngine::Vector3;
    using Hits = SR::ArrayRef<RaycastHit>;
    c.Attributes(SR::ClassAttr::Sealed);
    // Raycast is overloaded, so its plain address would be ambiguous; the cast picks one. Both go
    // under the same script name and differ only in their parameters. A changed signature must be
    // changed in the cast as well, or this stops compiling.
    c.Method<static_cast<bool (*)(Ray, RaycastHit&, float, int32_t)>(&Physics::Raycast)>("Raycast");
    c.Method<static_cast<bool (*)(Vector3, Vector3, RaycastHit&, float, int32_t)>(&Physics::Raycast)>("Raycast");
    c.Method<&Physics::Internal_Raycast>("Internal_Raycast", SR::MethodAttr::Private);
    c.Method<&Physics::INTERNAL_CALL_Internal_Raycast>("INTERNAL_CALL_Internal_Raycast", SR::MethodAttr::Private);
    // The cast has to name the exact return type too, which is what the Hits alias is for.
    c.Method<static_cast<Hits (*)(Ray, float, int32_t)>(&Physics::RaycastAll)>("RaycastAll");
    c.Method<static_cast<Hits (*)(Vector3, Vector3, float, int32_t)>(&Physics::RaycastAll)>("RaycastAll");
    c.Method<&Physics::INTERNAL_CALL_RaycastAll>("INTERNAL_CALL_RaycastAll", SR::MethodAttr::Private);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::ContactPoint, "OrvexEngine.dll", "OrvexEngine", "ContactPoint")
{
    using OrvexEngine::ContactPoint;
    constexpr uint32_t kPrivate = SR::FieldAttr::Private;
    c.Field("m_Point", &ContactPoint::m_Point, kPrivate);
    c.Field("m_Normal", &ContactPoint::m_Normal, kPrivate);
    c.Field("m_ThisCollider", &ContactPoint::m_ThisCollider, kPrivate);
    c.Field("m_OtherCollider", &ContactPoint::m_OtherCollider, kPrivate);
    c.Method<&ContactPoint::get_point>("get_point");
    c.Method<&ContactPoint::get_normal>("get_normal");
    c.Method<&ContactPoint::get_thisCollider>("get_thisCollider");
    c.Method<&ContactPoint::get_otherCollider>("get_otherCollider");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Collision, "OrvexEngine.dll", "OrvexEngine", "Collision")
{
    using OrvexEngine::Collision;
    // The registered access is private, whatever the constant is called; the getters below read
    // these fields.
    constexpr uint32_t kInternal = SR::FieldAttr::Private;
    c.Field("m_RelativeVelocity", &Collision::m_RelativeVelocity, kInternal);
    c.Field("m_Rigidbody", &Collision::m_Rigidbody, kInternal);
    c.Field("m_Collider", &Collision::m_Collider, kInternal);
    c.Field("m_Contacts", &Collision::m_Contacts, kInternal);
    c.Method<&Collision::get_relativeVelocity>("get_relativeVelocity");
    c.Method<&Collision::get_rigidbody>("get_rigidbody");
    c.Method<&Collision::get_collider>("get_collider");
    c.Method<&Collision::get_contacts>("get_contacts");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::ControllerColliderHit, "OrvexEngine.dll", "OrvexEngine", "ControllerColliderHit")
{
    using OrvexEngine::ControllerColliderHit;
    constexpr uint32_t kInternal = SR::FieldAttr::Private;
    c.Field("m_Controller", &ControllerColliderHit::m_Controller, kInternal);
    c.Field("m_Collider", &ControllerColliderHit::m_Collider, kInternal);
    c.Field("m_Point", &ControllerColliderHit::m_Point, kInternal);
    c.Field("m_Normal", &ControllerColliderHit::m_Normal, kInternal);
    c.Field("m_MoveDirection", &ControllerColliderHit::m_MoveDirection, kInternal);
    c.Field("m_MoveLength", &ControllerColliderHit::m_MoveLength, kInternal);
    // The one field of this class without a registered getter.
    c.Field("m_Push", &ControllerColliderHit::m_Push, kInternal);
    c.Method<&ControllerColliderHit::get_controller>("get_controller");
    c.Method<&ControllerColliderHit::get_collider>("get_collider");
    c.Method<&ControllerColliderHit::get_point>("get_point");
    c.Method<&ControllerColliderHit::get_normal>("get_normal");
    c.Method<&ControllerColliderHit::get_moveDirection>("get_moveDirection");
    c.Method<&ControllerColliderHit::get_moveLength>("get_moveLength");
}

namespace OrvexEngine
{
namespace PhysicsApiCpp
{
// The script and native vectors are separate types, so this and its counterpart below copy them
// component by component at the border between the two sides.
Vector3f ToNativeVector(const Vector3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

Vector3 FromNativeVector(const Vector3f& v)
{
    return Vector3(v.x, v.y, v.z);
}

template <class T>
Ref<T> ScriptObjectOf(::Object* native)
{
    // The lookup returns the existing script wrapper of a native object or makes one, and As then
    // narrows it to the class the caller wants.
    return SR::As<T>(Ref<SR::Object>(GetOrCreateScriptingWrapper(native)));
}

RaycastHit FromNativeHit(const ::RaycastHit& hit)
{
    // The braces value-initialize the struct, so no member starts out indeterminate before the
    // copies below.
    RaycastHit out{};
    out.m_Point = FromNativeVector(hit.m_Point);
    out.m_Normal = FromNativeVector(hit.m_Normal);
    out.m_FaceID = hit.m_FaceID;
    out.m_Distance = hit.m_Distance;
    out.m_UV = Vector2(hit.m_UV.x, hit.m_UV.y);
    out.m_Collider = ScriptObjectOf<Collider>(hit.m_Collider);
    return out;
}

// A ray's direction of unit length, or false for one too short to have any.
bool UnitDirection(const Vector3* direction, Vector3f& out)
{
    const Vector3f d = ToNativeVector(*direction);
    const float length = Magnitude(d);
    // Written as a negated "greater than" so that a NaN length is refused as well; "length <=
    // 1e-5f" would let it through to the division. On false, out is left untouched, so callers
    // must test the result first.
    if (!(length > 1e-5f))
        return false;
    // For example (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    out = d / length;
    return true;
}

bool Physics_INTERNAL_CALL_Internal_Raycast(const Vector3* origin, const Vector3* direction, RaycastHit* hitInfo,
                                            float distance, int32_t layerMask)
{
    // Cleared before any early return, so a miss cannot leave the collider of an earlier cast in a
    // reused struct. The other members keep their old values on a miss, so callers must go by the
    // returned bool. The pointers are used without a null test; the wrapper below passes addresses
    // of references.
    hitInfo->m_Collider = nullptr;
    Vector3f unit;
    if (!UnitDirection(direction, unit))
        return false;
    ::PhysicsManager* manager = GetPhysicsManagerPtr();
    // Without a physics manager the cast counts as a miss, not an error.
    if (manager == nullptr)
        return false;
    ::RaycastHit hit;
    // The native call takes the layer mask before the distance, the reverse of the script order.
    // An int and a float convert to each other silently, so a swap here could compile unnoticed.
    if (!manager->Raycast(::Ray{ToNativeVector(*origin), unit}, hit, layerMask, distance))
        return false;
    *hitInfo = FromNativeHit(hit);
    return true;
}

SR::ArrayRef<RaycastHit> Physics_INTERNAL_CALL_RaycastAll(const Vector3* origin, const Vector3* direction,
                                                          float distance, int32_t layerMask)
{
    Vector3f unit;
    ::PhysicsManager* manager = GetPhysicsManagerPtr();
    // Failure gives an empty array and not null, so script code can loop over the result without a
    // check.
    if (!UnitDirection(direction, unit) || manager == nullptr)
        return SR::ArrayRef<RaycastHit>::New(0);
    // Mask before distance here too, unlike this function's own parameters.
    const std::vector<::RaycastHit>& hits =
        manager->RaycastAll(::Ray{ToNativeVector(*origin), unit}, layerMask, distance);
    // Sized once from the hit count, then filled in the order the manager returned; nothing is
    // sorted here.
    SR::ArrayRef<RaycastHit> result = SR::ArrayRef<RaycastHit>::New(hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
        result[i] = FromNativeHit(hits[i]);
    return result;
}

::Rigidbody& NativeRigidbody(const Rigidbody* self)
{
    // The result is dereferenced at once, which relies on the lookup raising an error and not
    // returning null when self has no native object of this class. The const_cast only fits the
    // lookup's parameter and lets const getters use this helper.
    return *static_cast<::Rigidbody*>(GetNativeObjectOfClassOrThrow(const_cast<Rigidbody*>(self), ClassID(Rigidbody)));
}

::Collider& NativeCollider(const Collider* self)
{
    return *static_cast<::Collider*>(GetNativeObjectOfClassOrThrow(const_cast<Collider*>(self), ClassID(Collider)));
}

void Rigidbody_INTERNAL_set_velocity(Rigidbody* self, const Vector3* value)
{
    NativeRigidbody(self).SetVelocity(ToNativeVector(*value));
}

Ref<Rigidbody> Collider_get_attachedRigidbody(const Collider* self)
{
    // The body comes back as its script wrapper, so the caller never handles the native pointer.
    return ScriptObjectOf<Rigidbody>(NativeCollider(self).GetAttachedRigidbody());
}

void Collider_set_isTrigger(Collider* self, bool value)
{
    NativeCollider(self).SetIsTrigger(value);
}

void TerrainCollider_set_terrainData(TerrainCollider* self, Object* value)
{
    auto& collider = *static_cast<::TerrainCollider*>(GetNativeObjectOfClassOrThrow(self, ClassID(TerrainCollider)));
    // Null is accepted and stored as a null PPtr, which clears the terrain data. The collider
    // itself must have a native object, or the line above raises first.
    collider.SetTerrainData(PPtr<::Object>(value != nullptr ? value->GetNativeObject() : nullptr));
}

// Publishes each free function under its script name. The slots below repeat these names with the
// parameter types added, so a renamed call has to be changed in both places.
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Physics::INTERNAL_CALL_Internal_Raycast",
                           Physics_INTERNAL_CALL_Internal_Raycast);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Physics::INTERNAL_CALL_RaycastAll", Physics_INTERNAL_CALL_RaycastAll);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Rigidbody::INTERNAL_set_velocity", Rigidbody_INTERNAL_set_velocity);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Collider::get_attachedRigidbody", Collider_get_attachedRigidbody);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Collider::set_isTrigger", Collider_set_isTrigger);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.TerrainCollider::set_terrainData", TerrainCollider_set_terrainData);

// The decltype ties the slot's pointer type to the function above, so a changed parameter shows up
// when compiling the wrapper. The parameter list in the text is not checked by the compiler and
// must be edited by hand.
InternalCallSlot<decltype(&Physics_INTERNAL_CALL_Internal_Raycast)> gInternalRaycast(
    "OrvexEngine.Physics::INTERNAL_CALL_Internal_Raycast(OrvexEngine.Vector3&,OrvexEngine.Vector3&,"
    "OrvexEngine.RaycastHit&,System.Single,System.Int32)");
InternalCallSlot<decltype(&Physics_INTERNAL_CALL_RaycastAll)> gRaycastAll(
    "OrvexEngine.Physics::INTERNAL_CALL_RaycastAll(OrvexEngine.Vector3&,OrvexEngine.Vector3&,"
    "System.Single,System.Int32)");
InternalCallSlot<decltype(&Rigidbody_INTERNAL_set_velocity)> gSetVelocity(
    "OrvexEngine.Rigidbody::INTERNAL_set_velocity(OrvexEngine.Vector3&)");
InternalCallSlot<decltype(&Collider_get_attachedRigidbody)> gAttachedRigidbody(
    "OrvexEngine.Collider::get_attachedRigidbody()");
InternalCallSlot<decltype(&Collider_set_isTrigger)> gSetIsTrigger(
    "OrvexEngine.Collider::set_isTrigger(System.Boolean)");
InternalCallSlot<decltype(&TerrainCollider_set_terrainData)> gPhysicsSetTerrainData(
    "OrvexEngine.TerrainCollider::set_terrainData(OrvexEngine.Object)");

// The script objects of the collision and controller messages.
class ScriptPhysicsObjects final : public IPhysicsScriptObjects
{
public:
    ScriptingObjectRef NewCollision(const CollisionScriptData& data) override
    {
        // Message data holds native pointers and vectors; each is turned into its script form
        // here, so the finished object refers to script objects only.
        Ref<Collision> collision = SR::New<Collision>();
        collision->m_RelativeVelocity = FromNativeVector(data.relativeVelocity);
        collision->m_Rigidbody = ScriptObjectOf<Rigidbody>(data.rigidbody);
        collision->m_Collider = ScriptObjectOf<Collider>(data.collider);
        // With no contacts this is an array of length 0 and not null, and the loop does not run.
        collision->m_Contacts = SR::ArrayRef<ContactPoint>::New(data.contacts.size());
        for (size_t i = 0; i < data.contacts.size(); ++i)
        {
            // A reference into the array, because the elements are structs: filling a local copy
            // would leave the array unchanged.
            ContactPoint& point = collision->m_Contacts[i];
            point.m_Point = FromNativeVector(data.contacts[i].point);
            point.m_Normal = FromNativeVector(data.contacts[i].normal);
            point.m_ThisCollider = ScriptObjectOf<Collider>(data.contacts[i].thisCollider);
            point.m_OtherCollider = ScriptObjectOf<Collider>(data.contacts[i].otherCollider);
        }
        return collision;
    }
    ScriptingObjectRef NewControllerColliderHit(const ControllerHitScriptData& data) override
    {
        Ref<ControllerColliderHit> hit = SR::New<ControllerColliderHit>();
        hit->m_Controller = ScriptObjectOf<Collider>(data.controller);
        hit->m_Collider = ScriptObjectOf<Collider>(data.collider);
        hit->m_Point = FromNativeVector(data.point);
        hit->m_Normal = FromNativeVector(data.normal);
        hit->m_MoveDirection = FromNativeVector(data.moveDirection);
        hit->m_MoveLength = data.moveLength;
        // Set to a constant; nothing in the incoming data feeds it.
        hit->m_Push = 0;
        return hit;
    }
};

// Must stay above the registration below. Objects in one source file are initialized in order of
// definition, so this one is constructed before its address is handed out, and its static storage
// keeps the address valid while the program runs.
ScriptPhysicsObjects gScriptPhysicsObjects;
// The script API's classes exist from the start: so does their maker.
const bool gScriptPhysicsObjectsRegistered = []
{
    // The bool exists only to have this lambda run during static initialization.
    GetModuleSlot<IPhysicsScriptObjects>().Set(&gScriptPhysicsObjects);
    return true;
}();
} // namespace PhysicsApiCpp

using namespace PhysicsApiCpp;

void Rigidbody::INTERNAL_set_velocity(Vector3& value)
{
    // The slot holds a plain function pointer, so the object is passed explicitly as the first
    // argument.
    gSetVelocity.Get()(this, &value);
}

Ref<Rigidbody> Collider::get_attachedRigidbody() const
{
    return gAttachedRigidbody.Get()(this);
}

void Collider::set_isTrigger(bool value)
{
    gSetIsTrigger.Get()(this, value);
}

void TerrainCollider::set_terrainData(Ref<Object> value)
{
    gPhysicsSetTerrainData.Get()(this, value.Get());
}

Ref<Rigidbody> RaycastHit::get_rigidbody() const
{
    // Tests the collider before using it, because get_attachedRigidbody raises for one without a
    // native object. After a missed cast m_Collider is null, so this returns null.
    return Object::op_Implicit(m_Collider) ? m_Collider->get_attachedRigidbody() : nullptr;
}

bool Physics::Raycast(Ray ray, RaycastHit& hitInfo, float distance, int32_t layerMask)
{
    // Splits the ray into origin and direction; the direction may have any length, as it is
    // normalized further down.
    return Internal_Raycast(ray.m_Origin, ray.m_Direction, hitInfo, distance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance, int32_t layerMask)
{
    return Internal_Raycast(origin, direction, hitInfo, distance, layerMask);
}

bool Physics::Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance,
                               int32_t layerMask)
{
    // The by-value parameters are named locals, so they can bind to the non-const references of
    // the next call. They live until it returns, while hitInfo still refers to the caller's struct
    // and receives the result there.
    return INTERNAL_CALL_Internal_Raycast(origin, direction, hitInfo, distance, layerMask);
}

bool Physics::INTERNAL_CALL_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hitInfo, float distance,
                                             int32_t layerMask)
{
    return gInternalRaycast.Get()(&origin, &direction, &hitInfo, distance, layerMask);
}

SR::ArrayRef<RaycastHit> Physics::RaycastAll(Ray ray, float distance, int32_t layerMask)
{
    return RaycastAll(ray.m_Origin, ray.m_Direction, distance, layerMask);
}

SR::ArrayRef<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float distance, int32_t layermask)
{
    // As with the single cast, origin and direction are local copies whose addresses stay valid
    // for the length of the call.
    return INTERNAL_CALL_RaycastAll(origin, direction, distance, layermask);
}

SR::ArrayRef<RaycastHit> Physics::INTERNAL_CALL_RaycastAll(Vector3& origin, Vector3& direction, float distance,
                                                           int32_t layermask)
{
    return gRaycastAll.Get()(&origin, &direction, distance, layermask);
}
} // namespace OrvexEngine
