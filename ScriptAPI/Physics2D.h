#pragma once

// OrvexEngine.Physics2D and what scripts touch of 2D physics: 2D ray casts,
// their hit record, a 2D collider's body. The queries themselves are the 2D
// physics module's (IPhysics2DQueries); until it is there nothing is hit.

#include "ScriptAPI/Component.h"
#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/MonoBehaviour.h"

namespace OrvexEngine
{
class Rigidbody2D final : public Component
{
    ORVEX_SCRIPT_OBJECT(Rigidbody2D, Component)
};

class Collider2D : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(Collider2D, Behaviour)
public:
    Ref<Rigidbody2D> get_attachedRigidbody() const;
};

// All zeros with a null collider: nothing was hit.
struct RaycastHit2D
{
    ORVEX_SCRIPT_VALUE(RaycastHit2D)
public:
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance;
    float m_Fraction;
    Ref<Collider2D> m_Collider;

    Vector2 get_point() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
    float get_fraction() const { return m_Fraction; }
    Ref<Collider2D> get_collider() const { return m_Collider; }
    Ref<Rigidbody2D> get_rigidbody() const;
    // The body's transform, else the collider's, else null.
    Ref<Component> get_transform() const;
};

class Physics2D final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Physics2D, ScriptRuntime::Object)
public:
    static void Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                 float maxDepth, RaycastHit2D& raycastHit);
    static void INTERNAL_CALL_Internal_Raycast(Vector2& origin, Vector2& direction, float distance, int32_t layerMask,
                                               float minDepth, float maxDepth, RaycastHit2D& raycastHit);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
    static ScriptRuntime::ArrayRef<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                            int32_t layerMask);
    static ScriptRuntime::ArrayRef<RaycastHit2D> INTERNAL_CALL_RaycastAll(Vector2& origin, Vector2& direction,
                                                                          float distance, int32_t layerMask,
                                                                          float minDepth, float maxDepth);
    static int32_t GetRayIntersectionNonAlloc(Ray ray, ScriptRuntime::ArrayRef<RaycastHit2D> results, float distance,
                                              int32_t layerMask);
    static int32_t INTERNAL_CALL_GetRayIntersectionNonAlloc(Ray& ray, ScriptRuntime::ArrayRef<RaycastHit2D> results,
                                                            float distance, int32_t layerMask);

    // Created empty when the class is first used; nothing else uses it.
    static inline Ref<ScriptRuntime::List<Ref<Rigidbody2D>>> m_LastDisabledRigidbody2D;
    static void EnsureStaticState();
};
} // namespace OrvexEngine
