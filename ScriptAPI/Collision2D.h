#pragma once

// What a receiver of a 2D collision message learns: the other side's body and
// collider, the contact points and the relative velocity. Made by the 2D
// physics module through the script API's maker, one object per receiver.

#include "ScriptAPI/Physics2D.h"

namespace OrvexEngine
{
struct ContactPoint2D
{
    ORVEX_SCRIPT_VALUE(ContactPoint2D)
public:
    Vector2 m_Point;
    // From the other collider towards the receiver's own.
    Vector2 m_Normal;
    Ref<Collider2D> m_OtherCollider;
    Ref<Collider2D> m_Collider;

    Vector2 get_point() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
    Ref<Collider2D> get_otherCollider() const { return m_OtherCollider; }
    Ref<Collider2D> get_collider() const { return m_Collider; }
};

class Collision2D final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Collision2D, ScriptRuntime::Object)
public:
    Ref<Rigidbody2D> m_Rigidbody;
    Ref<Collider2D> m_Collider;
    ScriptRuntime::ArrayRef<ContactPoint2D> m_Contacts;
    // The receiver's body's velocity at the contact minus the other's.
    Vector2 m_RelativeVelocity;

    Ref<Rigidbody2D> get_rigidbody() const { return m_Rigidbody; }
    Ref<Collider2D> get_collider() const { return m_Collider; }
    ScriptRuntime::ArrayRef<ContactPoint2D> get_contacts() const { return m_Contacts; }
    Vector2 get_relativeVelocity() const { return m_RelativeVelocity; }
};
} // namespace OrvexEngine
