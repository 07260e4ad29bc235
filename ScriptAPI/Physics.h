/*
 * Declares the script-side 3D physics types. Ray casts are static calls on Physics that report
 * through RaycastHit, either one record filled by reference with a bool result or an array of
 * records. Collision and ControllerColliderHit carry data stored beforehand, and their accessors
 * just return it. Bodies are reached through colliders: a collider gives its attached body, and a
 * hit gets its body from its collider.
 */
#pragma once

// OrvexEngine.Physics and what scripts touch of 3D physics: ray casts and
// their hit records, a rigid body's velocity, a collider's body and trigger
// flag, a terrain collider's data, and the records of the collision and
// controller messages.

#include "ScriptAPI/Component.h"
#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/MathTypes.h"

namespace OrvexEngine
{
class Collider;

class Rigidbody final : public Component
{
    ORVEX_SCRIPT_OBJECT(Rigidbody, Component)
public:
    // The by-value parameter gives the reference-taking call a variable of its own to bind to, so
    // the caller's vector is out of its reach.
    void set_velocity(Vector3 value) { INTERNAL_set_velocity(value); }
    void INTERNAL_set_velocity(Vector3& value);
};

// Left open for derivation, unlike Rigidbody, because TerrainCollider extends it.
class Collider : public Component
{
    ORVEX_SCRIPT_OBJECT(Collider, Component)
public:
    // The body the collider's shape belongs to, or null.
    Ref<Rigidbody> get_attachedRigidbody() const;
    void set_isTrigger(bool value);
};

class TerrainCollider final : public Collider
{
    ORVEX_SCRIPT_OBJECT(TerrainCollider, Collider)
public:
    void set_terrainData(Ref<Object> value);
};

// Holds the collider but no body, so get_rigidbody is worked out when called, while the inline
// getters return what the cast stored. m_FaceID and m_UV have no getter here.
struct RaycastHit
{
    ORVEX_SCRIPT_VALUE(RaycastHit)
public:
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_FaceID;
    float m_Distance;
    Vector2 m_UV;
    Ref<Collider> m_Collider;

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    Ref<Collider> get_collider() const { return m_Collider; }
    // The collider's body while the collider is alive.
    Ref<Rigidbody> get_rigidbody() const;
};

class Physics final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Physics, ScriptRuntime::Object)
public:
    // Both overloads take the record by reference, and the bool tells whether there was a hit. No
    // argument has a default, so callers state the distance and layer mask each time.
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float distance, int32_t layerMask);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance, int32_t layerMask);
    static bool Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance,
                                 int32_t layerMask);
    // Non-const references cannot bind to temporaries, so origin and direction must be named
    // variables here; the by-value overloads' parameters can serve as such.
    static bool INTERNAL_CALL_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hitInfo, float distance,
                                               int32_t layerMask);
    static ScriptRuntime::ArrayRef<RaycastHit> RaycastAll(Ray ray, float distance, int32_t layerMask);
    static ScriptRuntime::ArrayRef<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float distance,
                                                          int32_t layermask);
    static ScriptRuntime::ArrayRef<RaycastHit> INTERNAL_CALL_RaycastAll(Vector3& origin, Vector3& direction,
                                                                        float distance, int32_t layermask);
};

// One contact of a collision, naming the collider on either side; Collision holds these in an
// array.
struct ContactPoint
{
    ORVEX_SCRIPT_VALUE(ContactPoint)
public:
    Vector3 m_Point;
    Vector3 m_Normal;
    Ref<Collider> m_ThisCollider;
    Ref<Collider> m_OtherCollider;

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    Ref<Collider> get_thisCollider() const { return m_ThisCollider; }
    Ref<Collider> get_otherCollider() const { return m_OtherCollider; }
};

// What a receiver of a collision message learns of the other party.
class Collision final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Collision, ScriptRuntime::Object)
public:
    Vector3 m_RelativeVelocity;
    // Stored beside the collider rather than derived from it, so the getter returns the body
    // recorded in the message, unlike RaycastHit::get_rigidbody.
    Ref<Rigidbody> m_Rigidbody;
    Ref<Collider> m_Collider;
    ScriptRuntime::ArrayRef<ContactPoint> m_Contacts;

    Vector3 get_relativeVelocity() const { return m_RelativeVelocity; }
    Ref<Rigidbody> get_rigidbody() const { return m_Rigidbody; }
    Ref<Collider> get_collider() const { return m_Collider; }
    ScriptRuntime::ArrayRef<ContactPoint> get_contacts() const { return m_Contacts; }
};

// Stores the move as a direction and a separate length, and has no body field; a body has to be
// sought through m_Collider. m_Push has no getter here.
class ControllerColliderHit final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(ControllerColliderHit, ScriptRuntime::Object)
public:
    Ref<Collider> m_Controller;
    Ref<Collider> m_Collider;
    Vector3 m_Point;
    Vector3 m_Normal;
    Vector3 m_MoveDirection;
    float m_MoveLength;
    int32_t m_Push;

    Ref<Collider> get_controller() const { return m_Controller; }
    Ref<Collider> get_collider() const { return m_Collider; }
    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    Vector3 get_moveDirection() const { return m_MoveDirection; }
    float get_moveLength() const { return m_MoveLength; }
};
} // namespace OrvexEngine
