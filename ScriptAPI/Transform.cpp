/*
 * Carries script calls on Transform to the native transform and back. A property such as position
 * goes through its INTERNAL_ partner, which takes a function from an InternalCallSlot and passes
 * this as a plain pointer; the native-side function resolves the native transform or throws,
 * converts between script and native math types and calls the engine. Registrations and slots name
 * the same calls in text, so the two lists have to change together. The transform getters of
 * Component and GameObject take the same route, with an answer kept for one object-destroy
 * generation. Enumerator walks the children by index on top of GetChild and get_childCount.
 */
#include "ScriptAPI/Transform.h"

#include "ScriptAPI/GameObject.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "ScriptAPI/Debug.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::Transform, "OrvexEngine.dll", "OrvexEngine", "Transform")
{
    using OrvexEngine::Space;
    using OrvexEngine::Transform;
    using OrvexEngine::Vector3;
    using TransformSelf = ScriptRuntime::Ref<Transform>;
    // The strings are the names scripts see; a renamed C++ method keeps working for scripts as
    // long as its string stays.
    c.Method<&Transform::get_position>("get_position");
    c.Method<&Transform::set_position>("set_position");
    c.Method<&Transform::get_localPosition>("get_localPosition");
    c.Method<&Transform::set_localPosition>("set_localPosition");
    c.Method<&Transform::get_rotation>("get_rotation");
    c.Method<&Transform::set_rotation>("set_rotation");
    c.Method<&Transform::get_localRotation>("get_localRotation");
    c.Method<&Transform::set_localRotation>("set_localRotation");
    c.Method<&Transform::get_localScale>("get_localScale");
    c.Method<&Transform::set_localScale>("set_localScale");
    c.Method<&Transform::get_forward>("get_forward");
    c.Method<&Transform::get_worldToLocalMatrix>("get_worldToLocalMatrix");
    c.Method<&Transform::get_localToWorldMatrix>("get_localToWorldMatrix");
    c.Method<&Transform::get_parent>("get_parent");
    c.Method<&Transform::set_parent>("set_parent");
    c.Method<&Transform::get_parentInternal>("get_parentInternal", SR::MethodAttr::Private);
    c.Method<&Transform::set_parentInternal>("set_parentInternal", SR::MethodAttr::Private);
    // SetParent is overloaded, so the cast names the exact signature to register; both overloads
    // share one script name and differ by their parameters.
    c.Method<static_cast<void (Transform::*)(TransformSelf)>(&Transform::SetParent)>("SetParent");
    c.Method<static_cast<void (Transform::*)(TransformSelf, bool)>(&Transform::SetParent)>("SetParent");
    c.Method<&Transform::get_childCount>("get_childCount");
    c.Method<&Transform::GetChildCount>("GetChildCount");
    c.Method<&Transform::GetChild>("GetChild");
    c.Method<&Transform::Find>("Find");
    c.Method<&Transform::FindChild>("FindChild");
    c.Method<&Transform::SetAsFirstSibling>("SetAsFirstSibling");
    // Four overloads of Rotate, picked by cast as for SetParent. A new overload needs its own line
    // here to be registered.
    c.Method<static_cast<void (Transform::*)(Vector3)>(&Transform::Rotate)>("Rotate");
    c.Method<static_cast<void (Transform::*)(Vector3, Space)>(&Transform::Rotate)>("Rotate");
    c.Method<static_cast<void (Transform::*)(Vector3, float)>(&Transform::Rotate)>("Rotate");
    c.Method<static_cast<void (Transform::*)(Vector3, float, Space)>(&Transform::Rotate)>("Rotate");
    c.Method<&Transform::RotateAround>("RotateAround");
    c.Method<&Transform::RotateAroundInternal>("RotateAroundInternal");
    c.Method<&Transform::TransformDirection>("TransformDirection");
    c.Method<&Transform::TransformPoint>("TransformPoint");
    c.Method<&Transform::InverseTransformPoint>("InverseTransformPoint");
    c.Method<&Transform::GetEnumerator>("GetEnumerator");
    // The INTERNAL_ accessors are marked private for scripts, which are meant to use the
    // properties built on them.
    const auto kPrivate = SR::MethodAttr::Private;
    c.Method<&Transform::INTERNAL_get_position>("INTERNAL_get_position", kPrivate);
    c.Method<&Transform::INTERNAL_set_position>("INTERNAL_set_position", kPrivate);
    c.Method<&Transform::INTERNAL_get_localPosition>("INTERNAL_get_localPosition", kPrivate);
    c.Method<&Transform::INTERNAL_set_localPosition>("INTERNAL_set_localPosition", kPrivate);
    c.Method<&Transform::INTERNAL_get_rotation>("INTERNAL_get_rotation", kPrivate);
    c.Method<&Transform::INTERNAL_set_rotation>("INTERNAL_set_rotation", kPrivate);
    c.Method<&Transform::INTERNAL_get_localRotation>("INTERNAL_get_localRotation", kPrivate);
    c.Method<&Transform::INTERNAL_set_localRotation>("INTERNAL_set_localRotation", kPrivate);
    c.Method<&Transform::INTERNAL_get_localScale>("INTERNAL_get_localScale", kPrivate);
    c.Method<&Transform::INTERNAL_set_localScale>("INTERNAL_set_localScale", kPrivate);
    c.Method<&Transform::INTERNAL_get_worldToLocalMatrix>("INTERNAL_get_worldToLocalMatrix", kPrivate);
    c.Method<&Transform::INTERNAL_get_localToWorldMatrix>("INTERNAL_get_localToWorldMatrix", kPrivate);
}

// The slash in the name marks Enumerator as nested in Transform on the script side.
ORVEX_SCRIPT_CLASS(OrvexEngine::Transform::Enumerator, "OrvexEngine.dll", "OrvexEngine", "Transform/Enumerator")
{
    using E = OrvexEngine::Transform::Enumerator;
    c.Attributes(SR::ClassAttr::Sealed);
    // Lets script code hold the enumerator through the general enumerator interface, which is why
    // get_Current returns a plain Object reference.
    c.Implements<SR::IEnumeratorInterface>();
    c.Field("outer", &E::outer, SR::FieldAttr::Private);
    c.Field("currentIndex", &E::currentIndex, SR::FieldAttr::Private);
    c.Method<&E::MoveNext>("MoveNext");
    c.Method<&E::get_Current>("get_Current");
    c.Method<&E::Reset>("Reset");
}

namespace OrvexEngine
{
namespace
{
// Script and native math types are separate, so values are copied component by component. The
// overloads let the code below use one name in each direction.
Vector3f TransformToNative(Vector3 v)
{
    return Vector3f(v.x, v.y, v.z);
}
Vector3 TransformFromNative(const Vector3f& v)
{
    return Vector3{v.x, v.y, v.z};
}
// The order is x, y, z, w on both sides, with the scalar part last; swapping an argument would
// still compile and give a wrong rotation.
Quaternionf TransformToNative(Quaternion q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
Quaternion TransformFromNative(const Quaternionf& q)
{
    return Quaternion(q.x, q.y, q.z, q.w);
}

// Copies raw bytes, sized by the script matrix. Both matrix types must therefore keep the same
// element type and order, and the native one must hold at least that many bytes.
Matrix4x4 TransformFromNative(const Matrix4x4f& m)
{
    Matrix4x4 out;
    std::memcpy(out.Data(), m.GetPtr(), sizeof out);
    return out;
}

// Gives the script wrapper of a native transform, or null when there is no wrapper or its class is
// neither Transform nor derived from it. The class check is what makes the static_cast at the end
// valid.
Ref<Transform> ScriptTransformOf(::Transform* transform)
{
    // The script's transform getters call this tens of thousands of times a level;
    // a wrapper of exactly this class (nearly all) needs no walk up the bases.
    SR::Object* wrapper = GetOrCreateScriptingWrapper(transform);
    if (wrapper == nullptr)
        return nullptr;
    const SR::Class& wanted = Transform::StaticClass();
    const SR::Class& klass = wrapper->GetClass();
    // Comparing addresses first settles the common case; the walk up the base classes runs for
    // derived wrappers, and a failed walk means null.
    if (&klass != &wanted && !klass.IsSubclassOf(wanted))
        return nullptr;
    return Ref<Transform>(static_cast<Transform*>(wrapper));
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
namespace
{
::Transform* NativeTransformOfComponent(const Component* self)
{
    // The helper takes a non-const pointer, hence the const_cast. It throws when the native
    // component can't be had, so native is a real object from here on.
    auto& native = *static_cast<::Component*>(GetNativeComponentOrThrow(const_cast<Component*>(self)));
    ::GameObject* go = native.GetGameObjectPtr();
    // A component can exist without a game object. The raise has to leave the function, because go
    // is dereferenced right after it.
    if (go == nullptr)
        RaiseOrvexException("The component is not attached to any game object!");
    return go->GetTransformPtr();
}
::Transform* NativeTransformOfGameObject(const GameObject* self)
{
    return static_cast<::GameObject*>(GetNativeGameObjectOrThrow(const_cast<GameObject*>(self)))->GetTransformPtr();
}
// The slow half of the getter, kept out of line so that the cache check stays small where it is
// inlined. The template parameter NativeTransformOf hides the function of the same name above:
// here it is the Component or GameObject variant, which takes the raw self pointer.
template <class Self, ::Transform* (*NativeTransformOf)(const Self*)>
[[gnu::noinline]] Ref<Transform> LookUpTransform(const Self* self, uint32_t generation)
{
    Ref<Transform> transform = ScriptTransformOf(NativeTransformOf(self));
    // The generation was read before the lookup: a destroy during it leaves
    // the kept answer stale from the start.
    if (transform)
        self->KeptTransform().Keep(transform.Get(), generation);
    // A null result is returned but not kept, so the next call looks it up again.
    return transform;
}
// Scripts ask for their own transform many times a frame.
template <class Self, ::Transform* (*NativeTransformOf)(const Self*)>
Ref<Transform> KeptOrLookedUpTransform(const Self* self)
{
    // Read once and used for both the check and the later Keep. Say it is 7 here and an object is
    // destroyed during the lookup, making it 8: the answer is kept under 7, and the next call,
    // asking with 8, does not accept it. Reading the generation after the lookup would hide that
    // destroy.
    const uint32_t generation = GetObjectDestroyGeneration();
    // The kept transform lives inside self, so a null self must skip it; the lookup then passes
    // self on to the native helper.
    if (self != nullptr)
        if (Transform* kept = self->KeptTransform().Get(generation))
            return Ref<Transform>(kept);
    // Reached when nothing is kept for this generation. The lookup may throw, in which case the
    // kept value is left as it was.
    return LookUpTransform<Self, NativeTransformOf>(self, generation);
}
Ref<Transform> Component_InternalGetTransform(const Component* self)
{
    return KeptOrLookedUpTransform<Component, NativeTransformOfComponent>(self);
}
Ref<Transform> GameObject_get_transform(const GameObject* self)
{
    return KeptOrLookedUpTransform<GameObject, NativeTransformOfGameObject>(self);
}
// The registered names carry no parameter list, while the slots below spell it out, here as empty
// parentheses.
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Component::InternalGetTransform", Component_InternalGetTransform);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.GameObject::get_transform", GameObject_get_transform);
// Taking the type from the native function lets the compiler check the arguments at the call
// through the slot.
InternalCallSlot<decltype(&Component_InternalGetTransform)> gComponentGetTransform(
    "OrvexEngine.Component::InternalGetTransform()");
InternalCallSlot<decltype(&GameObject_get_transform)> gGameObjectGetTransform(
    "OrvexEngine.GameObject::get_transform()");
} // namespace

Ref<Transform> Component::InternalGetTransform() const
{
    // The kept answer is checked behind the slot, in Component_InternalGetTransform, so even a
    // cache hit makes this one indirect call.
    return gComponentGetTransform.Get()(this);
}

Ref<Transform> Component::get_transform() const
{
    return InternalGetTransform();
}

Ref<Transform> GameObject::get_transform() const
{
    return gGameObjectGetTransform.Get()(this);
}

::Transform& Transform::GetNativeTransform() const
{
    // Throws instead of returning when there is no native transform, so callers can use the
    // reference without a null check.
    return *static_cast<::Transform*>(GetNativeTransformOrThrow(const_cast<Transform*>(this)));
}

// ---- Native side ----------------------------------------------------------------------

namespace
{
::Transform& TransformSelf(const Transform* self)
{
    // The check that the native-side functions below share. They call it with the self pointer
    // they are given, so a wrapper whose native transform is gone raises here before any engine
    // call is made.
    return *static_cast<::Transform*>(GetNativeTransformOrThrow(const_cast<Transform*>(self)));
}

// Getters for vectors, quaternions and matrices write through value instead of returning. When
// TransformSelf throws, nothing has been written yet.
void Transform_INTERNAL_get_position(const Transform* self, Vector3* value)
{
    *value = TransformFromNative(TransformSelf(self).GetPosition());
}
void Transform_INTERNAL_set_position(Transform* self, const Vector3* value)
{
    TransformSelf(self).SetPosition(TransformToNative(*value));
}
void Transform_INTERNAL_get_localPosition(const Transform* self, Vector3* value)
{
    *value = TransformFromNative(TransformSelf(self).GetLocalPosition());
}
void Transform_INTERNAL_set_localPosition(Transform* self, const Vector3* value)
{
    TransformSelf(self).SetLocalPosition(TransformToNative(*value));
}
void Transform_INTERNAL_get_rotation(const Transform* self, Quaternion* value)
{
    *value = TransformFromNative(TransformSelf(self).GetRotation());
}
void Transform_INTERNAL_set_rotation(Transform* self, const Quaternion* value)
{
    TransformSelf(self).SetRotation(TransformToNative(*value));
}
void Transform_INTERNAL_get_localRotation(const Transform* self, Quaternion* value)
{
    *value = TransformFromNative(TransformSelf(self).GetLocalRotation());
}
void Transform_INTERNAL_set_localRotation(Transform* self, const Quaternion* value)
{
    TransformSelf(self).SetLocalRotation(TransformToNative(*value));
}
void Transform_INTERNAL_get_localScale(const Transform* self, Vector3* value)
{
    *value = TransformFromNative(TransformSelf(self).GetLocalScale());
}
void Transform_INTERNAL_set_localScale(Transform* self, const Vector3* value)
{
    TransformSelf(self).SetLocalScale(TransformToNative(*value));
}
void Transform_INTERNAL_get_worldToLocalMatrix(const Transform* self, Matrix4x4* value)
{
    *value = TransformFromNative(TransformSelf(self).GetWorldToLocalMatrix());
}
void Transform_INTERNAL_get_localToWorldMatrix(const Transform* self, Matrix4x4* value)
{
    *value = TransformFromNative(TransformSelf(self).GetLocalToWorldMatrix());
}
Ref<Transform> Transform_get_parentInternal(const Transform* self)
{
    // Going through ScriptTransformOf means the parent comes back as its script wrapper, of
    // whatever Transform subclass that is.
    return ScriptTransformOf(TransformSelf(self).GetParent());
}
void Transform_set_parentInternal(Transform* self, Transform* parent)
{
    // A null parent and a parent whose native object is gone both become a native null here, so
    // neither raises. This path keeps the world position; the choice is open to callers of
    // SetParent alone.
    TransformSelf(self).SetParent(NativeTransformOf(Ref<Transform>(parent)), kWorldPositionStays);
}
// The flag crosses the call as an int32_t, and any nonzero value means that the world position
// stays.
void Transform_SetParent(Transform* self, Transform* parent, int32_t worldPositionStays)
{
    TransformSelf(self).SetParent(NativeTransformOf(Ref<Transform>(parent)),
                                  worldPositionStays != 0 ? kWorldPositionStays : kLocalPositionStays);
}
int32_t Transform_get_childCount(const Transform* self)
{
    return TransformSelf(self).GetChildrenCount();
}
Ref<Transform> Transform_GetChild(const Transform* self, int32_t index)
{
    ::Transform& native = TransformSelf(self);
    // Valid indexes run from 0 to the count less one: with 3 children, 0 to 2 pass, while -1 and 3
    // raise. The enumerator relies on this check when it stands outside the children.
    if (index < 0 || index >= native.GetChildrenCount())
        RaiseOrvexException("Transform child out of bounds");
    return ScriptTransformOf(native.GetChild(index));
}
Ref<Transform> Transform_Find(const Transform* self, SR::String* name)
{
    ::Transform& native = TransformSelf(self);
    // Comes after TransformSelf, so a dead transform is reported ahead of a null name. The name is
    // treated as a path and handed to the engine as UTF-8.
    const std::string path = ScriptStringArg(ScriptingCheckNotNull(name)).ToUTF8();
    return ScriptTransformOf(native.FindDescendantByPath(path));
}
void Transform_SetAsFirstSibling(Transform* self)
{
    TransformSelf(self).MoveToFirstSibling();
}
void Transform_INTERNAL_CALL_RotateAround(Transform* self, const Vector3* axis, float angle)
{
    // The axis is in world space and the angle is in radians, as Rotate converts degrees before it
    // gets here.
    TransformSelf(self).RotateAroundWorldAxis(TransformToNative(*axis), angle);
}
// Does the same native work as the call above; two functions exist because scripts know two
// internal calls by these names.
void Transform_INTERNAL_CALL_RotateAroundInternal(Transform* self, const Vector3* axis, float angle)
{
    TransformSelf(self).RotateAroundWorldAxis(TransformToNative(*axis), angle);
}
// Direction and point calls return the vector by value, unlike the INTERNAL_get_ functions with
// their out pointer. The slot takes its type from here, so the two sides stay in step.
Vector3 Transform_INTERNAL_CALL_TransformDirection(const Transform* self, const Vector3* direction)
{
    return TransformFromNative(TransformSelf(self).TransformDirection(TransformToNative(*direction)));
}
Vector3 Transform_INTERNAL_CALL_TransformPoint(const Transform* self, const Vector3* position)
{
    return TransformFromNative(TransformSelf(self).TransformPoint(TransformToNative(*position)));
}
Vector3 Transform_INTERNAL_CALL_InverseTransformPoint(const Transform* self, const Vector3* position)
{
    return TransformFromNative(TransformSelf(self).InverseTransformPoint(TransformToNative(*position)));
}

// Builds the script name and the function name from one word: GetChild registers
// Transform_GetChild as OrvexEngine.Transform::GetChild. A function that doesn't follow this
// naming can't use the macro.
#define TRANSFORM_CALL(name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Transform::" #name, Transform_##name)
TRANSFORM_CALL(INTERNAL_get_position);
TRANSFORM_CALL(INTERNAL_set_position);
TRANSFORM_CALL(INTERNAL_get_localPosition);
TRANSFORM_CALL(INTERNAL_set_localPosition);
TRANSFORM_CALL(INTERNAL_get_rotation);
TRANSFORM_CALL(INTERNAL_set_rotation);
TRANSFORM_CALL(INTERNAL_get_localRotation);
TRANSFORM_CALL(INTERNAL_set_localRotation);
TRANSFORM_CALL(INTERNAL_get_localScale);
TRANSFORM_CALL(INTERNAL_set_localScale);
TRANSFORM_CALL(INTERNAL_get_worldToLocalMatrix);
TRANSFORM_CALL(INTERNAL_get_localToWorldMatrix);
TRANSFORM_CALL(get_parentInternal);
TRANSFORM_CALL(set_parentInternal);
TRANSFORM_CALL(SetParent);
TRANSFORM_CALL(get_childCount);
// Written out because its script name differs from the function's: GetChildCount and
// get_childCount share one native function.
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Transform::GetChildCount", Transform_get_childCount);
TRANSFORM_CALL(GetChild);
TRANSFORM_CALL(Find);
TRANSFORM_CALL(SetAsFirstSibling);
TRANSFORM_CALL(INTERNAL_CALL_RotateAround);
TRANSFORM_CALL(INTERNAL_CALL_RotateAroundInternal);
TRANSFORM_CALL(INTERNAL_CALL_TransformDirection);
TRANSFORM_CALL(INTERNAL_CALL_TransformPoint);
TRANSFORM_CALL(INTERNAL_CALL_InverseTransformPoint);
#undef TRANSFORM_CALL
} // namespace

// ---- Script side: one slot per internal call ------------------------------------------

namespace
{
// Joins the class prefix and the signature text into one string by placing the literals side by
// side. The type comes from the native function, but the text is not checked by the compiler, so a
// changed parameter has to be edited in both places.
#define TRANSFORM_SLOT(var, native, text)                                                                              \
    InternalCallSlot<decltype(&Transform_##native)> var("OrvexEngine.Transform::" text)
TRANSFORM_SLOT(gTransformGetPosition, INTERNAL_get_position, "INTERNAL_get_position(OrvexEngine.Vector3&)");
TRANSFORM_SLOT(gSetPosition, INTERNAL_set_position, "INTERNAL_set_position(OrvexEngine.Vector3&)");
TRANSFORM_SLOT(gGetLocalPosition, INTERNAL_get_localPosition, "INTERNAL_get_localPosition(OrvexEngine.Vector3&)");
TRANSFORM_SLOT(gSetLocalPosition, INTERNAL_set_localPosition, "INTERNAL_set_localPosition(OrvexEngine.Vector3&)");
TRANSFORM_SLOT(gGetRotation, INTERNAL_get_rotation, "INTERNAL_get_rotation(OrvexEngine.Quaternion&)");
TRANSFORM_SLOT(gSetRotation, INTERNAL_set_rotation, "INTERNAL_set_rotation(OrvexEngine.Quaternion&)");
TRANSFORM_SLOT(gGetLocalRotation, INTERNAL_get_localRotation, "INTERNAL_get_localRotation(OrvexEngine.Quaternion&)");
TRANSFORM_SLOT(gSetLocalRotation, INTERNAL_set_localRotation, "INTERNAL_set_localRotation(OrvexEngine.Quaternion&)");
TRANSFORM_SLOT(gGetLocalScale, INTERNAL_get_localScale, "INTERNAL_get_localScale(OrvexEngine.Vector3&)");
TRANSFORM_SLOT(gSetLocalScale, INTERNAL_set_localScale, "INTERNAL_set_localScale(OrvexEngine.Vector3&)");
TRANSFORM_SLOT(gGetWorldToLocalMatrix, INTERNAL_get_worldToLocalMatrix,
               "INTERNAL_get_worldToLocalMatrix(OrvexEngine.Matrix4x4&)");
TRANSFORM_SLOT(gGetLocalToWorldMatrix, INTERNAL_get_localToWorldMatrix,
               "INTERNAL_get_localToWorldMatrix(OrvexEngine.Matrix4x4&)");
TRANSFORM_SLOT(gGetParentInternal, get_parentInternal, "get_parentInternal()");
TRANSFORM_SLOT(gSetParentInternal, set_parentInternal, "set_parentInternal(OrvexEngine.Transform)");
TRANSFORM_SLOT(gSetParent, SetParent, "SetParent(OrvexEngine.Transform,System.Boolean)");
TRANSFORM_SLOT(gGetChildCount, get_childCount, "get_childCount()");
// Same function type as the slot before it, but bound to the other script name, so each method
// goes through the internal call of its own name.
TRANSFORM_SLOT(gGetChildCountMethod, get_childCount, "GetChildCount()");
TRANSFORM_SLOT(gGetChild, GetChild, "GetChild(System.Int32)");
TRANSFORM_SLOT(gTransformFind, Find, "Find(System.String)");
TRANSFORM_SLOT(gSetAsFirstSibling, SetAsFirstSibling, "SetAsFirstSibling()");
// For the INTERNAL_CALL_ entries the signature text lists the transform as an explicit first
// parameter; the member calls above leave it out, though the C++ functions take self either way.
TRANSFORM_SLOT(gRotateAround, INTERNAL_CALL_RotateAround,
               "INTERNAL_CALL_RotateAround(OrvexEngine.Transform,OrvexEngine.Vector3&,System.Single)");
TRANSFORM_SLOT(gRotateAroundInternal, INTERNAL_CALL_RotateAroundInternal,
               "INTERNAL_CALL_RotateAroundInternal(OrvexEngine.Transform,OrvexEngine.Vector3&,System.Single)");
TRANSFORM_SLOT(gTransformDirection, INTERNAL_CALL_TransformDirection,
               "INTERNAL_CALL_TransformDirection(OrvexEngine.Transform,OrvexEngine.Vector3&)");
TRANSFORM_SLOT(gTransformPoint, INTERNAL_CALL_TransformPoint,
               "INTERNAL_CALL_TransformPoint(OrvexEngine.Transform,OrvexEngine.Vector3&)");
TRANSFORM_SLOT(gInverseTransformPoint, INTERNAL_CALL_InverseTransformPoint,
               "INTERNAL_CALL_InverseTransformPoint(OrvexEngine.Transform,OrvexEngine.Vector3&)");
#undef TRANSFORM_SLOT
} // namespace

void Transform::INTERNAL_get_position(Vector3& value) const
{
    // Passes this without checking it here; the native side does that in TransformSelf.
    gTransformGetPosition.Get()(this, &value);
}
// The reference is non-const to mirror the Vector3& of the script signature. The native function
// takes a const pointer, so the caller's value is not changed.
void Transform::INTERNAL_set_position(Vector3& value)
{
    gSetPosition.Get()(this, &value);
}
void Transform::INTERNAL_get_localPosition(Vector3& value) const
{
    gGetLocalPosition.Get()(this, &value);
}
void Transform::INTERNAL_set_localPosition(Vector3& value)
{
    gSetLocalPosition.Get()(this, &value);
}
void Transform::INTERNAL_get_rotation(Quaternion& value) const
{
    gGetRotation.Get()(this, &value);
}
void Transform::INTERNAL_set_rotation(Quaternion& value)
{
    gSetRotation.Get()(this, &value);
}
void Transform::INTERNAL_get_localRotation(Quaternion& value) const
{
    gGetLocalRotation.Get()(this, &value);
}
void Transform::INTERNAL_set_localRotation(Quaternion& value)
{
    gSetLocalRotation.Get()(this, &value);
}
void Transform::INTERNAL_get_localScale(Vector3& value) const
{
    gGetLocalScale.Get()(this, &value);
}
void Transform::INTERNAL_set_localScale(Vector3& value)
{
    gSetLocalScale.Get()(this, &value);
}
void Transform::INTERNAL_get_worldToLocalMatrix(Matrix4x4& value) const
{
    gGetWorldToLocalMatrix.Get()(this, &value);
}
void Transform::INTERNAL_get_localToWorldMatrix(Matrix4x4& value) const
{
    gGetLocalToWorldMatrix.Get()(this, &value);
}

Vector3 Transform::get_position() const
{
    // Needs a local to receive the result, since the internal call writes through a reference. It
    // starts zeroed and is returned only if the call did not throw.
    Vector3 value{};
    INTERNAL_get_position(value);
    return value;
}

void Transform::set_position(Vector3 value)
{
    // The by-value parameter is a named copy, which gives the internal call something to take the
    // address of.
    INTERNAL_set_position(value);
}

Vector3 Transform::get_localPosition() const
{
    Vector3 value{};
    INTERNAL_get_localPosition(value);
    return value;
}

void Transform::set_localPosition(Vector3 value)
{
    INTERNAL_set_localPosition(value);
}

Quaternion Transform::get_rotation() const
{
    Quaternion value{};
    INTERNAL_get_rotation(value);
    return value;
}

void Transform::set_rotation(Quaternion value)
{
    INTERNAL_set_rotation(value);
}

Quaternion Transform::get_localRotation() const
{
    Quaternion value{};
    INTERNAL_get_localRotation(value);
    return value;
}

void Transform::set_localRotation(Quaternion value)
{
    INTERNAL_set_localRotation(value);
}

Vector3 Transform::get_localScale() const
{
    Vector3 value{};
    INTERNAL_get_localScale(value);
    return value;
}

void Transform::set_localScale(Vector3 value)
{
    INTERNAL_set_localScale(value);
}

Vector3 Transform::get_forward() const
{
    // Turns the local z axis by the world rotation, so position and scale play no part. With no
    // rotation the result is (0, 0, 1); a quarter turn about y gives (1, 0, 0).
    return get_rotation() * Vector3{0.0f, 0.0f, 1.0f};
}

Matrix4x4 Transform::get_worldToLocalMatrix() const
{
    Matrix4x4 value{};
    INTERNAL_get_worldToLocalMatrix(value);
    return value;
}

Matrix4x4 Transform::get_localToWorldMatrix() const
{
    Matrix4x4 value{};
    INTERNAL_get_localToWorldMatrix(value);
    return value;
}

void Transform::set_parent(Ref<Transform> value)
{
    // Compares the exact class, not the base classes. The warning changes nothing: the parent is
    // still set below. GetNativeTransform throws first if the native transform is gone, so no
    // warning is logged for a dead object.
    if (GetNativeTransform().GetClassID() == ClassID(RectTransform))
        Debug::LogWarning(SR::String::FromUtf8("Setting the parent of a RectTransform through the parent property "
                                               "keeps its world position and scale; use SetParent(parent, false) "
                                               "to keep its layout."),
                          Ref<Object>(this));
    set_parentInternal(value);
}

Ref<Transform> Transform::get_parentInternal() const
{
    return gGetParentInternal.Get()(this);
}

void Transform::set_parentInternal(Ref<Transform> value)
{
    gSetParentInternal.Get()(this, value.Get());
}

void Transform::SetParent(Ref<Transform> parent, bool worldPositionStays)
{
    // The bool becomes 1 or 0 to match the int32_t the native function takes.
    gSetParent.Get()(this, parent.Get(), worldPositionStays ? 1 : 0);
}

int32_t Transform::get_childCount() const
{
    return gGetChildCount.Get()(this);
}

int32_t Transform::GetChildCount() const
{
    return gGetChildCountMethod.Get()(this);
}

Ref<Transform> Transform::GetChild(int32_t index) const
{
    return gGetChild.Get()(this, index);
}

Ref<Transform> Transform::Find(Ref<SR::String> name) const
{
    return gTransformFind.Get()(this, name.Get());
}

Ref<Transform> Transform::FindChild(Ref<SR::String> name) const
{
    // Uses the slot of Find, so the two methods behave alike, path handling and null name
    // included.
    return gTransformFind.Get()(this, name.Get());
}

void Transform::SetAsFirstSibling()
{
    gSetAsFirstSibling.Get()(this);
}

// Builds one quaternion from the Euler angles and applies it in the local or the world frame. A
// Space value other than Self takes the world path.
void Transform::Rotate(Vector3 eulerAngles, Space relativeTo)
{
    const Quaternion q = Quaternion::Euler(eulerAngles);
    if (relativeTo == Space::Self)
    {
        // Multiplying on the right applies q in the transform's own axes, before the existing
        // local rotation, so the parent's rotation does not enter into it.
        set_localRotation(get_localRotation() * q);
        return;
    }
    // The world-space turn expressed in the transform's own frame.
    const Quaternion r = get_rotation();
    // The inverse and r cancel, leaving q * r: the turn is applied after the current rotation,
    // about world axes. The order of the factors matters, as r * q would be the local turn
    // instead.
    set_rotation(r * (Quaternion::Inverse(r) * q * r));
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo)
{
    // RotateAroundInternal expects a world-space axis, so a local one is turned into world space
    // first; a world axis goes through as it is.
    if (relativeTo == Space::Self)
        axis = InternalGetTransform()->TransformDirection(axis);
    // The factor is pi / 180. The angle arrives in degrees and leaves in radians: 90 becomes about
    // 1.5708.
    RotateAroundInternal(axis, angle * 0.017453292f);
}

void Transform::RotateAround(Vector3 axis, float angle)
{
    // Passes the angle on unscaled, so unlike Rotate this method takes radians.
    gRotateAround.Get()(this, &axis, angle);
}

void Transform::RotateAroundInternal(Vector3 axis, float angle)
{
    gRotateAroundInternal.Get()(this, &axis, angle);
}

Vector3 Transform::TransformDirection(Vector3 direction) const
{
    // The parameter is a local copy, so its address is good for the length of the call and the
    // caller's vector is untouched.
    return gTransformDirection.Get()(this, &direction);
}

Vector3 Transform::TransformPoint(Vector3 position) const
{
    return gTransformPoint.Get()(this, &position);
}

Vector3 Transform::InverseTransformPoint(Vector3 position) const
{
    return gInverseTransformPoint.Get()(this, &position);
}

Ref<Transform::Enumerator> Transform::GetEnumerator()
{
    // Hands out a new enumerator each time, so nested loops over the same transform do not disturb
    // each other.
    return Enumerator::Create(Ref<Transform>(this));
}

// ---- Enumerator ---------------------------------------------------------------------

Ref<Transform::Enumerator> Transform::Enumerator::Create(Ref<Transform> outer)
{
    Ref<Enumerator> enumerator = SR::New<Enumerator>();
    enumerator->outer = std::move(outer);
    // Stands one before the first child, because MoveNext steps before it tests. Starting at 0
    // would skip the first child.
    enumerator->currentIndex = -1;
    return enumerator;
}

bool Transform::Enumerator::MoveNext()
{
    // With 2 children the index goes 0, 1, 2 and the results are true, true, false. The count is
    // read anew at each step, so adding or removing children during the loop changes where it
    // ends.
    ++currentIndex;
    return currentIndex < SR::CheckNotNull(outer.Get())->get_childCount();
}

Ref<SR::Object> Transform::Enumerator::get_Current()
{
    // Before the first MoveNext the index is -1, and after the last one it equals the child count;
    // in both cases GetChild raises its out-of-bounds error. The child is fetched on every call,
    // not remembered from MoveNext.
    return SR::CheckNotNull(outer.Get())->GetChild(currentIndex);
}
} // namespace OrvexEngine
