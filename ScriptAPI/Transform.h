#pragma once

// OrvexEngine.Transform: position, rotation and scale of a game object, its
// place in the hierarchy, child lookup and point and direction conversions.
// Everything but the Euler-angle rotations is done by the engine's transform.

#include <cstdint>

#include "ScriptAPI/Component.h"
#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/RotationTypes.h"

class Transform;

namespace OrvexEngine
{
enum class Space : int32_t
{
    World = 0,
    Self = 1,
};

class Transform : public Component
{
    ORVEX_SCRIPT_OBJECT(Transform, Component)
public:
    // Enumerates the children; the count is read again at every step, so
    // children added meanwhile are seen.
    class Enumerator : public ScriptRuntime::Object
    {
        ORVEX_SCRIPT_OBJECT(Enumerator, ScriptRuntime::Object)
    public:
        static Ref<Enumerator> Create(Ref<Transform> outer);
        bool MoveNext();
        Ref<ScriptRuntime::Object> get_Current();
        void Reset() { currentIndex = -1; }

        Ref<Transform> outer;
        int32_t currentIndex;
    };

    Vector3 get_position() const;
    void set_position(Vector3 value);
    Vector3 get_localPosition() const;
    void set_localPosition(Vector3 value);
    Quaternion get_rotation() const;
    void set_rotation(Quaternion value);
    Quaternion get_localRotation() const;
    // A quaternion shorter than 1e-5 stores the identity.
    void set_localRotation(Quaternion value);
    Vector3 get_localScale() const;
    void set_localScale(Vector3 value);
    Vector3 get_forward() const;
    Matrix4x4 get_worldToLocalMatrix() const;
    Matrix4x4 get_localToWorldMatrix() const;

    Ref<Transform> get_parent() const { return get_parentInternal(); }
    void set_parent(Ref<Transform> value);
    Ref<Transform> get_parentInternal() const;
    void set_parentInternal(Ref<Transform> value);
    void SetParent(Ref<Transform> parent) { SetParent(parent, true); }
    // A parent that is this transform or below it is refused; nothing changes.
    void SetParent(Ref<Transform> parent, bool worldPositionStays);

    int32_t get_childCount() const;
    int32_t GetChildCount() const;
    Ref<Transform> GetChild(int32_t index) const;
    // A "/"-separated path below this transform.
    Ref<Transform> Find(Ref<ScriptRuntime::String> name) const;
    Ref<Transform> FindChild(Ref<ScriptRuntime::String> name) const;
    void SetAsFirstSibling();

    // Degrees.
    void Rotate(Vector3 eulerAngles) { Rotate(eulerAngles, Space::Self); }
    void Rotate(Vector3 eulerAngles, Space relativeTo);
    void Rotate(Vector3 axis, float angle) { Rotate(axis, angle, Space::Self); }
    void Rotate(Vector3 axis, float angle, Space relativeTo);
    // Radians, about a world-space axis through the transform's own origin.
    void RotateAround(Vector3 axis, float angle);
    void RotateAroundInternal(Vector3 axis, float angle);

    Vector3 TransformDirection(Vector3 direction) const;
    Vector3 TransformPoint(Vector3 position) const;
    Vector3 InverseTransformPoint(Vector3 position) const;

    Ref<Enumerator> GetEnumerator();

    // The by-reference forms the properties wrap: each shares its property's binding.
    void INTERNAL_get_position(Vector3& value) const;
    void INTERNAL_set_position(Vector3& value);
    void INTERNAL_get_localPosition(Vector3& value) const;
    void INTERNAL_set_localPosition(Vector3& value);
    void INTERNAL_get_rotation(Quaternion& value) const;
    void INTERNAL_set_rotation(Quaternion& value);
    void INTERNAL_get_localRotation(Quaternion& value) const;
    void INTERNAL_set_localRotation(Quaternion& value);
    void INTERNAL_get_localScale(Vector3& value) const;
    void INTERNAL_set_localScale(Vector3& value);
    void INTERNAL_get_worldToLocalMatrix(Matrix4x4& value) const;
    void INTERNAL_get_localToWorldMatrix(Matrix4x4& value) const;

    // The native transform; a null-reference exception when it is gone.
    ::Transform& GetNativeTransform() const;
};
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::Space, "OrvexEngine.dll", "OrvexEngine", "Space")
