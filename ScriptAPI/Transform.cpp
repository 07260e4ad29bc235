#include "ScriptAPI/Transform.h"

#include "ScriptAPI/GameObject.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::Transform, "OrvexEngine.dll", "OrvexEngine", "Transform")
{
    using OrvexEngine::Space;
    using OrvexEngine::Transform;
    using OrvexEngine::Vector3;
    using Self = ScriptRuntime::Ref<Transform>;
    c.Method("get_position", &Transform::get_position);
    c.Method("set_position", &Transform::set_position);
    c.Method("get_localPosition", &Transform::get_localPosition);
    c.Method("set_localPosition", &Transform::set_localPosition);
    c.Method("get_rotation", &Transform::get_rotation);
    c.Method("set_rotation", &Transform::set_rotation);
    c.Method("get_localRotation", &Transform::get_localRotation);
    c.Method("set_localRotation", &Transform::set_localRotation);
    c.Method("get_localScale", &Transform::get_localScale);
    c.Method("set_localScale", &Transform::set_localScale);
    c.Method("get_forward", &Transform::get_forward);
    c.Method("get_worldToLocalMatrix", &Transform::get_worldToLocalMatrix);
    c.Method("get_localToWorldMatrix", &Transform::get_localToWorldMatrix);
    c.Method("get_parent", &Transform::get_parent);
    c.Method("set_parent", &Transform::set_parent);
    c.Method("get_parentInternal", &Transform::get_parentInternal, SR::MethodAttr::Private);
    c.Method("set_parentInternal", &Transform::set_parentInternal, SR::MethodAttr::Private);
    c.Method("SetParent", static_cast<void (Transform::*)(Self)>(&Transform::SetParent));
    c.Method("SetParent", static_cast<void (Transform::*)(Self, bool)>(&Transform::SetParent));
    c.Method("get_childCount", &Transform::get_childCount);
    c.Method("GetChildCount", &Transform::GetChildCount);
    c.Method("GetChild", &Transform::GetChild);
    c.Method("Find", &Transform::Find);
    c.Method("FindChild", &Transform::FindChild);
    c.Method("SetAsFirstSibling", &Transform::SetAsFirstSibling);
    c.Method("Rotate", static_cast<void (Transform::*)(Vector3)>(&Transform::Rotate));
    c.Method("Rotate", static_cast<void (Transform::*)(Vector3, Space)>(&Transform::Rotate));
    c.Method("Rotate", static_cast<void (Transform::*)(Vector3, float)>(&Transform::Rotate));
    c.Method("Rotate", static_cast<void (Transform::*)(Vector3, float, Space)>(&Transform::Rotate));
    c.Method("RotateAround", &Transform::RotateAround);
    c.Method("RotateAroundInternal", &Transform::RotateAroundInternal);
    c.Method("TransformDirection", &Transform::TransformDirection);
    c.Method("TransformPoint", &Transform::TransformPoint);
    c.Method("InverseTransformPoint", &Transform::InverseTransformPoint);
    c.Method("GetEnumerator", &Transform::GetEnumerator);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Transform::Enumerator, "OrvexEngine.dll", "OrvexEngine", "Transform/Enumerator")
{
    using E = OrvexEngine::Transform::Enumerator;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Implements<SR::IEnumeratorInterface>();
    c.Field("outer", &E::outer, SR::FieldAttr::Private);
    c.Field("currentIndex", &E::currentIndex, SR::FieldAttr::Private);
    c.Method("MoveNext", &E::MoveNext);
    c.Method("get_Current", &E::get_Current);
    c.Method("Reset", &E::Reset);
}

namespace OrvexEngine
{
namespace
{
Vector3f ToNative(Vector3 v)
{
    return Vector3f(v.x, v.y, v.z);
}
Vector3 FromNative(const Vector3f& v)
{
    return Vector3{v.x, v.y, v.z};
}
Quaternionf ToNative(Quaternion q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
Quaternion FromNative(const Quaternionf& q)
{
    return Quaternion(q.x, q.y, q.z, q.w);
}

Matrix4x4 FromNative(const Matrix4x4f& m)
{
    Matrix4x4 out;
    std::memcpy(out.Data(), m.GetPtr(), sizeof out);
    return out;
}

Ref<Transform> ScriptTransformOf(::Transform* transform)
{
    return SR::As<Transform>(Ref<SR::Object>(GetOrCreateScriptingWrapper(transform)));
}

// The native transform behind a script transform argument; null for null or dead.
::Transform* NativeTransformOf(const Ref<Transform>& transform)
{
    if (!transform)
        return nullptr;
    ::Object* native = transform->GetNativeObject();
    return native != nullptr && native->IsDerivedFrom(ClassID(Transform)) ? static_cast<::Transform*>(native) : nullptr;
}
} // namespace

// The transform properties of Component and GameObject live here, beside the
// class they hand out.
Ref<Transform> Component::InternalGetTransform() const
{
    ::Component& native = static_cast<::Component&>(GetNativeObjectChecked());
    ::GameObject* go = native.GetGameObjectPtr();
    if (go == nullptr)
        RaiseOrvexException("The component is not attached to any game object!");
    return ScriptTransformOf(go->GetTransformPtr());
}

Ref<Transform> Component::get_transform() const
{
    return InternalGetTransform();
}

Ref<Transform> GameObject::get_transform() const
{
    ::GameObject& native = static_cast<::GameObject&>(GetNativeObjectChecked());
    return ScriptTransformOf(native.GetTransformPtr());
}

::Transform& Transform::GetNativeTransform() const
{
    ::Object& native = GetNativeObjectChecked();
    if (!native.IsDerivedFrom(ClassID(Transform)))
        SR::RaiseNullReferenceException();
    return static_cast<::Transform&>(native);
}

Vector3 Transform::get_position() const
{
    return FromNative(GetNativeTransform().GetPosition());
}

void Transform::set_position(Vector3 value)
{
    GetNativeTransform().SetPosition(ToNative(value));
}

Vector3 Transform::get_localPosition() const
{
    return FromNative(GetNativeTransform().GetLocalPosition());
}

void Transform::set_localPosition(Vector3 value)
{
    GetNativeTransform().SetLocalPosition(ToNative(value));
}

Quaternion Transform::get_rotation() const
{
    return FromNative(GetNativeTransform().GetRotation());
}

void Transform::set_rotation(Quaternion value)
{
    GetNativeTransform().SetRotation(ToNative(value));
}

Quaternion Transform::get_localRotation() const
{
    return FromNative(GetNativeTransform().GetLocalRotation());
}

void Transform::set_localRotation(Quaternion value)
{
    GetNativeTransform().SetLocalRotation(ToNative(value));
}

Vector3 Transform::get_localScale() const
{
    return FromNative(GetNativeTransform().GetLocalScale());
}

void Transform::set_localScale(Vector3 value)
{
    GetNativeTransform().SetLocalScale(ToNative(value));
}

Vector3 Transform::get_forward() const
{
    return get_rotation() * Vector3{0.0f, 0.0f, 1.0f};
}

Matrix4x4 Transform::get_worldToLocalMatrix() const
{
    return FromNative(GetNativeTransform().GetWorldToLocalMatrix());
}

Matrix4x4 Transform::get_localToWorldMatrix() const
{
    return FromNative(GetNativeTransform().GetLocalToWorldMatrix());
}

void Transform::set_parent(Ref<Transform> value)
{
    if (GetNativeTransform().GetClassID() == ClassID(RectTransform))
        WarningStringObject("Setting the parent of a RectTransform through the parent property keeps its world "
                            "position and scale; use SetParent(parent, false) to keep its layout.",
                            GetInstanceID());
    set_parentInternal(value);
}

Ref<Transform> Transform::get_parentInternal() const
{
    return ScriptTransformOf(GetNativeTransform().GetParent());
}

void Transform::set_parentInternal(Ref<Transform> value)
{
    GetNativeTransform().SetParent(NativeTransformOf(value), kWorldPositionStays);
}

void Transform::SetParent(Ref<Transform> parent, bool worldPositionStays)
{
    GetNativeTransform().SetParent(NativeTransformOf(parent),
                                   worldPositionStays ? kWorldPositionStays : kLocalPositionStays);
}

int32_t Transform::get_childCount() const
{
    return GetNativeTransform().GetChildrenCount();
}

Ref<Transform> Transform::GetChild(int32_t index) const
{
    ::Transform& native = GetNativeTransform();
    if (index < 0 || index >= native.GetChildrenCount())
        RaiseOrvexException("Transform child out of bounds");
    return ScriptTransformOf(native.GetChild(index));
}

Ref<Transform> Transform::Find(Ref<SR::String> name) const
{
    ::Transform& native = GetNativeTransform();
    const std::string path = SR::ToUtf8(ScriptingCheckNotNull(name.Get()));
    return ScriptTransformOf(native.FindDescendantByPath(path));
}

void Transform::SetAsFirstSibling()
{
    GetNativeTransform().MoveToFirstSibling();
}

void Transform::Rotate(Vector3 eulerAngles, Space relativeTo)
{
    const Quaternion q = Quaternion::Euler(eulerAngles);
    if (relativeTo == Space::Self)
    {
        set_localRotation(get_localRotation() * q);
        return;
    }
    // The world-space turn expressed in the transform's own frame.
    const Quaternion r = get_rotation();
    set_rotation(r * (Quaternion::Inverse(r) * q * r));
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo)
{
    if (relativeTo == Space::Self)
        axis = InternalGetTransform()->TransformDirection(axis);
    RotateAroundInternal(axis, angle * 0.017453292f);
}

void Transform::RotateAround(Vector3 axis, float angle)
{
    GetNativeTransform().RotateAroundWorldAxis(ToNative(axis), angle);
}

void Transform::RotateAroundInternal(Vector3 axis, float angle)
{
    GetNativeTransform().RotateAroundWorldAxis(ToNative(axis), angle);
}

Vector3 Transform::TransformDirection(Vector3 direction) const
{
    return FromNative(GetNativeTransform().TransformDirection(ToNative(direction)));
}

Vector3 Transform::TransformPoint(Vector3 position) const
{
    return FromNative(GetNativeTransform().TransformPoint(ToNative(position)));
}

Vector3 Transform::InverseTransformPoint(Vector3 position) const
{
    return FromNative(GetNativeTransform().InverseTransformPoint(ToNative(position)));
}

Ref<Transform::Enumerator> Transform::GetEnumerator()
{
    return Enumerator::Create(Ref<Transform>(this));
}

// ---- Enumerator ---------------------------------------------------------------------

Ref<Transform::Enumerator> Transform::Enumerator::Create(Ref<Transform> outer)
{
    Ref<Enumerator> enumerator = SR::New<Enumerator>();
    enumerator->outer = std::move(outer);
    enumerator->currentIndex = -1;
    return enumerator;
}

bool Transform::Enumerator::MoveNext()
{
    ++currentIndex;
    return currentIndex < SR::CheckNotNull(outer.Get())->get_childCount();
}

Ref<SR::Object> Transform::Enumerator::get_Current()
{
    return SR::CheckNotNull(outer.Get())->GetChild(currentIndex);
}
} // namespace OrvexEngine
