/*
 * Connects the script classes for animation to the engine's native animation objects. The
 * registration blocks describe each class to the script runtime; after them come native functions
 * that unwrap a script object, do the work and wrap the result. Those functions are bound under
 * text names, and call slots look the same names up again, so a script-side method goes through
 * its slot to the native function. AnimationEvent and AnimationCurve hold a native record in
 * m_Ptr, which must be created before use and is freed by their destructors. Name and tag tests on
 * state and transition infos skip the slots and compare hashes.
 */
#include "ScriptAPI/Animation.h"
#include "ScriptAPI/Transform.h"

#include <algorithm>
#include <string>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Core/Animation/AnimationCurve.h"
#include "Runtime/Core/BaseClasses/AnimationBinding.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace SR = ScriptRuntime;

// Registers the type with no members, so that it exists for scripts under this name.
ORVEX_SCRIPT_CLASS(OrvexEngine::Motion, "OrvexEngine.dll", "OrvexEngine", "Motion") {}

ORVEX_SCRIPT_CLASS(OrvexEngine::RuntimeAnimatorController, "OrvexEngine.dll", "OrvexEngine",
                   "RuntimeAnimatorController")
{
    c.Method<&OrvexEngine::RuntimeAnimatorController::get_animationClips>("get_animationClips");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AnimationClip, "OrvexEngine.dll", "OrvexEngine", "AnimationClip")
{
    c.Attributes(SR::ClassAttr::Sealed);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AnimationState, "OrvexEngine.dll", "OrvexEngine", "AnimationState")
{
    using OrvexEngine::AnimationState;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&AnimationState::set_time>("set_time");
    c.Method<&AnimationState::set_speed>("set_speed");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Animation, "OrvexEngine.dll", "OrvexEngine", "Animation")
{
    using OrvexEngine::Animation;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&Animation::get_isPlaying>("get_isPlaying");
    // Play is overloaded, so the cast picks which member function is meant; without it the
    // template argument would be ambiguous. Both overloads go in under the one script name and
    // differ by their parameters.
    c.Method<static_cast<bool (Animation::*)(SR::Ref<SR::String>, OrvexEngine::PlayMode)>(&Animation::Play)>("Play");
    c.Method<static_cast<bool (Animation::*)(SR::Ref<SR::String>)>(&Animation::Play)>("Play");
    c.Method<&Animation::get_Item>("get_Item");
    c.Method<&Animation::GetState>("GetState", SR::MethodAttr::Private);
    c.Method<&Animation::GetStateCount>("GetStateCount", SR::MethodAttr::Private);
    c.Method<&Animation::GetStateAtIndex>("GetStateAtIndex", SR::MethodAttr::Private);
    c.Method<&Animation::GetEnumerator>("GetEnumerator");
}

// The slash in the script name marks a type nested inside Animation.
ORVEX_SCRIPT_CLASS(OrvexEngine::Animation::Enumerator, "OrvexEngine.dll", "OrvexEngine", "Animation/Enumerator")
{
    using E = OrvexEngine::Animation::Enumerator;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Implements<SR::IEnumeratorInterface>();
    c.Field("m_Outer", &E::m_Outer, SR::FieldAttr::Private);
    c.Field("m_CurrentIndex", &E::m_CurrentIndex, SR::FieldAttr::Private);
    c.Method<&E::MoveNext>("MoveNext");
    c.Method<&E::get_Current>("get_Current");
    c.Method<&E::Reset>("Reset");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AnimationEvent, "OrvexEngine.dll", "OrvexEngine", "AnimationEvent")
{
    using OrvexEngine::AnimationEvent;
    c.Attributes(SR::ClassAttr::Sealed);
    // m_Ptr holds the native event as an untyped pointer, and m_OwnsData tells the destructor
    // whether this object may delete it.
    c.Field("m_Ptr", &AnimationEvent::m_Ptr, SR::FieldAttr::Private);
    c.Field("m_OwnsData", &AnimationEvent::m_OwnsData, SR::FieldAttr::Private);
    c.Constructor(&AnimationEvent::Construct);
    c.Method<&AnimationEvent::Create>("Create", SR::MethodAttr::Private);
    c.Method<&AnimationEvent::Destroy>("Destroy", SR::MethodAttr::Private);
    c.Method<&AnimationEvent::get_data>("get_data");
    c.Method<&AnimationEvent::set_data>("set_data");
    c.Method<&AnimationEvent::get_stringParameter>("get_stringParameter");
    c.Method<&AnimationEvent::set_stringParameter>("set_stringParameter");
    c.Method<&AnimationEvent::get_floatParameter>("get_floatParameter");
    c.Method<&AnimationEvent::set_floatParameter>("set_floatParameter");
    c.Method<&AnimationEvent::get_intParameter>("get_intParameter");
    c.Method<&AnimationEvent::set_intParameter>("set_intParameter");
    c.Method<&AnimationEvent::get_objectReferenceParameter>("get_objectReferenceParameter");
    c.Method<&AnimationEvent::set_objectReferenceParameter>("set_objectReferenceParameter");
    c.Method<&AnimationEvent::get_functionName>("get_functionName");
    c.Method<&AnimationEvent::set_functionName>("set_functionName");
    c.Method<&AnimationEvent::get_time>("get_time");
    c.Method<&AnimationEvent::set_time>("set_time");
    c.Method<&AnimationEvent::get_messageOptions>("get_messageOptions");
    c.Method<&AnimationEvent::set_messageOptions>("set_messageOptions");
    c.Method<&AnimationEvent::get_animationState>("get_animationState");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Keyframe, "OrvexEngine.dll", "OrvexEngine", "Keyframe")
{
    using OrvexEngine::Keyframe;
    c.Field("m_Time", &Keyframe::m_Time, SR::FieldAttr::Private);
    c.Field("m_Value", &Keyframe::m_Value, SR::FieldAttr::Private);
    c.Field("m_InTangent", &Keyframe::m_InTangent, SR::FieldAttr::Private);
    c.Field("m_OutTangent", &Keyframe::m_OutTangent, SR::FieldAttr::Private);
    // The constructor with arguments is registered as a method named ".ctor", the name .NET
    // metadata gives to instance constructors.
    c.Method<&Keyframe::Construct>(".ctor");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AnimationCurve, "OrvexEngine.dll", "OrvexEngine", "AnimationCurve")
{
    using OrvexEngine::AnimationCurve;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Field("m_Ptr", &AnimationCurve::m_Ptr, SR::FieldAttr::Private);
    // Two constructors are exposed: this one without arguments, and the one below that takes keys.
    c.Constructor(&AnimationCurve::ConstructEmpty);
    c.Method<&AnimationCurve::Construct>(".ctor");
    c.Method<&AnimationCurve::Init>("Init", SR::MethodAttr::Private);
    c.Method<&AnimationCurve::Cleanup>("Cleanup", SR::MethodAttr::Private);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AnimationInfo, "OrvexEngine.dll", "OrvexEngine", "AnimationInfo")
{
    using OrvexEngine::AnimationInfo;
    // The clip is kept as an instance ID, not as a reference; get_clip turns it into a script
    // object when asked.
    c.Field("m_ClipInstanceID", &AnimationInfo::m_ClipInstanceID, SR::FieldAttr::Private);
    c.Field("m_Weight", &AnimationInfo::m_Weight, SR::FieldAttr::Private);
    c.Method<&AnimationInfo::get_clip>("get_clip");
    c.Method<&AnimationInfo::get_weight>("get_weight");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AnimatorStateInfo, "OrvexEngine.dll", "OrvexEngine", "AnimatorStateInfo")
{
    using OrvexEngine::AnimatorStateInfo;
    // m_Name, m_Path and m_Tag are hashes of text, filled from the native state's IDs and compared
    // with Animator::StringToHash.
    c.Field("m_Name", &AnimatorStateInfo::m_Name, SR::FieldAttr::Private);
    c.Field("m_Path", &AnimatorStateInfo::m_Path, SR::FieldAttr::Private);
    c.Field("m_NormalizedTime", &AnimatorStateInfo::m_NormalizedTime, SR::FieldAttr::Private);
    c.Field("m_Length", &AnimatorStateInfo::m_Length, SR::FieldAttr::Private);
    c.Field("m_Tag", &AnimatorStateInfo::m_Tag, SR::FieldAttr::Private);
    c.Field("m_Loop", &AnimatorStateInfo::m_Loop, SR::FieldAttr::Private);
    c.Method<&AnimatorStateInfo::IsName>("IsName");
    c.Method<&AnimatorStateInfo::get_nameHash>("get_nameHash");
    c.Method<&AnimatorStateInfo::get_normalizedTime>("get_normalizedTime");
    c.Method<&AnimatorStateInfo::get_length>("get_length");
    c.Method<&AnimatorStateInfo::get_tagHash>("get_tagHash");
    c.Method<&AnimatorStateInfo::IsTag>("IsTag");
    c.Method<&AnimatorStateInfo::get_loop>("get_loop");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::AnimatorTransitionInfo, "OrvexEngine.dll", "OrvexEngine", "AnimatorTransitionInfo")
{
    using OrvexEngine::AnimatorTransitionInfo;
    c.Field("m_Name", &AnimatorTransitionInfo::m_Name, SR::FieldAttr::Private);
    c.Field("m_UserName", &AnimatorTransitionInfo::m_UserName, SR::FieldAttr::Private);
    c.Field("m_NormalizedTime", &AnimatorTransitionInfo::m_NormalizedTime, SR::FieldAttr::Private);
    c.Method<&AnimatorTransitionInfo::IsName>("IsName");
    c.Method<&AnimatorTransitionInfo::IsUserName>("IsUserName");
    c.Method<&AnimatorTransitionInfo::get_nameHash>("get_nameHash");
    c.Method<&AnimatorTransitionInfo::get_userNameHash>("get_userNameHash");
    c.Method<&AnimatorTransitionInfo::get_normalizedTime>("get_normalizedTime");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::HumanLimit, "OrvexEngine.dll", "OrvexEngine", "HumanLimit")
{
    using OrvexEngine::HumanLimit;
    c.Field("m_Min", &HumanLimit::m_Min, SR::FieldAttr::Private);
    c.Field("m_Max", &HumanLimit::m_Max, SR::FieldAttr::Private);
    c.Field("m_Center", &HumanLimit::m_Center, SR::FieldAttr::Private);
    c.Field("m_AxisLength", &HumanLimit::m_AxisLength, SR::FieldAttr::Private);
    c.Field("m_UseDefaultValues", &HumanLimit::m_UseDefaultValues, SR::FieldAttr::Private);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::SkeletonBone, "OrvexEngine.dll", "OrvexEngine", "SkeletonBone")
{
    using OrvexEngine::SkeletonBone;
    c.Field("name", &SkeletonBone::name);
    c.Field("position", &SkeletonBone::position);
    c.Field("rotation", &SkeletonBone::rotation);
    c.Field("scale", &SkeletonBone::scale);
    c.Field("transformModified", &SkeletonBone::transformModified);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::HumanBone, "OrvexEngine.dll", "OrvexEngine", "HumanBone")
{
    using OrvexEngine::HumanBone;
    c.Field("m_BoneName", &HumanBone::m_BoneName, SR::FieldAttr::Private);
    c.Field("m_HumanName", &HumanBone::m_HumanName, SR::FieldAttr::Private);
    c.Field("limit", &HumanBone::limit);
    c.Method<&HumanBone::get_boneName>("get_boneName");
    c.Method<&HumanBone::set_boneName>("set_boneName");
    c.Method<&HumanBone::get_humanName>("get_humanName");
    c.Method<&HumanBone::set_humanName>("set_humanName");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Animator, "OrvexEngine.dll", "OrvexEngine", "Animator")
{
    using OrvexEngine::Animator;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&Animator::StringToHash>("StringToHash");
    c.Method<&Animator::SetTrigger>("SetTrigger");
    c.Method<&Animator::ResetTrigger>("ResetTrigger");
    c.Method<&Animator::get_runtimeAnimatorController>("get_runtimeAnimatorController");
    c.Method<&Animator::GetCurrentAnimatorStateInfo>("GetCurrentAnimatorStateInfo");
    c.Method<&Animator::IsInTransition>("IsInTransition");
    c.Method<&Animator::get_isHuman>("get_isHuman");
    c.Method<&Animator::GetBoneTransform>("GetBoneTransform");
}

namespace OrvexEngine
{
namespace
{
::Animation& NativeAnimation(const Animation* self)
{
    // The const_cast is there for the lookup, which takes a non-const pointer. The lookup raises
    // an exception when it finds no native object, so the dereference needs no null test of its
    // own.
    return *static_cast<::Animation*>(GetNativeAnimationOrThrow(const_cast<Animation*>(self)));
}

// Gives the script object tied to a native state's handle record, creating it when there is none
// yet. Every native function here that returns a state goes through it.
Ref<AnimationState> ScriptStateOf(::AnimationState* state)
{
    // No state becomes a null reference, which is how an unknown name or an event without a
    // sending state reaches the script.
    if (state == nullptr)
        return Ref<AnimationState>();
    return SR::As<AnimationState>(Ref<SR::Object>(
        GetOrCreateManagedHandleObject(state->GetScriptHandleRecord(), &AnimationState::StaticClass())));
}

::AnimationState& NativeState(const AnimationState* self)
{
    // A null script object and one whose native pointer is null raise the same exception, before
    // the cast below can be dereferenced.
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseNullReferenceExceptionFormat("GetRef");
    // The record pointer is the state's first word, its script handle.
    return *static_cast<::AnimationState*>(self->m_Ptr);
}

::AnimationEvent& NativeEvent(const AnimationEvent* self)
{
    // Destroy clears m_Ptr, so using an event after that ends in this exception and not in a read
    // of freed memory.
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseNullReferenceExceptionFormat("Animation Event is out of scope");
    return *static_cast<::AnimationEvent*>(self->m_Ptr);
}

// Turns a null script string into an empty one, so the native setters and lookups below receive a
// valid std::string either way.
std::string Utf8Of(const SR::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

// ---- Animator -------------------------------------------------------------------

::Animator& NativeAnimator(const Animator* self)
{
    // Asks for the native object by class ID, so the static_cast is made on an object of the
    // Animator class; a failed lookup raises instead of returning.
    return *static_cast<::Animator*>(
        GetNativeObjectOfClassOrThrow(const_cast<Animator*>(self), ::Animator::kClassIDStatic));
}
void Animator_SetTriggerString(Animator* self, SR::String* name)
{
    NativeAnimator(self).SetTrigger(Utf8Of(name));
}
void Animator_ResetTriggerString(Animator* self, SR::String* name)
{
    NativeAnimator(self).ResetTrigger(Utf8Of(name));
}
Ref<RuntimeAnimatorController> Animator_get_runtimeAnimatorController(Animator* self)
{
    ::RuntimeAnimatorController* controller = NativeAnimator(self).GetRuntimeAnimatorController();
    // An animator without a controller is a normal case and gives null, not an exception.
    if (controller == nullptr)
        return Ref<RuntimeAnimatorController>();
    return SR::As<RuntimeAnimatorController>(
        Ref<SR::Object>(GetScriptingWrapperForInstanceID(controller->GetInstanceID())));
}

AnimatorStateInfo Animator_GetCurrentAnimatorStateInfo(Animator* self, int32_t layerIndex)
{
    // Value-initialised because it is returned as it stands when the layer has no current state;
    // the caller then gets a blank info, not leftover stack contents.
    AnimatorStateInfo info{};
    float normalizedTime = 0.0f;
    float duration = 0.0f;
    // Returns the state's constant data and writes the two playback values through the pointers;
    // they are used only when the state is not null.
    const kinetra::StateConstant* state = NativeAnimator(self).GetCurrentState(layerIndex, &normalizedTime, &duration);
    if (state == nullptr)
        return info;
    // The casts keep the 32 bits and change just the sign: an ID of 0xFFFFFFFE becomes -2.
    // StringToHash casts its result in the same way, so equal texts still compare equal in IsName
    // and IsTag.
    info.m_Name = int32_t(state->m_NameID);
    info.m_Path = int32_t(state->m_PathID);
    info.m_Tag = int32_t(state->m_TagID);
    info.m_NormalizedTime = normalizedTime;
    info.m_Length = duration;
    // The script field is an integer, so the flag is stored as exactly 1 or 0.
    info.m_Loop = state->m_Loop ? 1 : 0;
    return info;
}
bool Animator_IsInTransition(Animator* self, int32_t layerIndex)
{
    return NativeAnimator(self).IsInTransition(layerIndex);
}
bool Animator_get_isHuman(Animator* self)
{
    return NativeAnimator(self).IsHuman();
}
Ref<Transform> Animator_GetBoneTransform(Animator* self, HumanBodyBones humanBoneId)
{
    ::Transform* bone = NativeAnimator(self).GetBoneTransform(int(humanBoneId));
    // A bone that the animator cannot supply gives null, which the caller has to test for.
    if (bone == nullptr)
        return nullptr;
    return SR::As<Transform>(Ref<SR::Object>(GetOrCreateScriptingWrapper(bone)));
}
// Returns a newly made array on each call, so a script can change it without touching the
// controller. A caller that needs the clips often should keep the result.
SR::ArrayRef<Ref<AnimationClip>> RuntimeAnimatorController_get_animationClips(RuntimeAnimatorController* self)
{
    ::RuntimeAnimatorController& controller = *static_cast<::RuntimeAnimatorController*>(
        GetNativeObjectOfClassOrThrow(self, ::RuntimeAnimatorController::kClassIDStatic));
    const ::RuntimeAnimatorController::AnimationClipList clips = controller.GetAnimationClips();
    // Sized from the native list, null entries included. With clips A, null, B the loop skips the
    // middle one and B still goes to out[2], so script indexes match native ones.
    SR::ArrayRef<Ref<AnimationClip>> out = SR::ArrayRef<Ref<AnimationClip>>::New(clips.size());
    for (size_t i = 0; i < clips.size(); ++i)
        if (::AnimationClip* clip = clips[i])
            out[i] = SR::As<AnimationClip>(Ref<SR::Object>(GetOrCreateScriptingWrapper(clip)));
    return out;
}

// ---- Animation ------------------------------------------------------------------

bool Animation_get_isPlaying(const Animation* self)
{
    return NativeAnimation(self).IsPlaying();
}
bool Animation_Play(Animation* self, SR::String* name, int32_t mode)
{
    // Name and mode go on unchecked; a null name arrives as an empty string, and the native Play
    // decides the result.
    return NativeAnimation(self).Play(Utf8Of(name), mode);
}
Ref<AnimationState> Animation_GetState(Animation* self, SR::String* name)
{
    return ScriptStateOf(NativeAnimation(self).GetState(Utf8Of(name)));
}
Ref<AnimationState> Animation_GetStateAtIndex(Animation* self, int32_t index)
{
    ::Animation& animation = NativeAnimation(self);
    // With three states the valid indexes are 0 to 2. The enumerator relies on this test too: its
    // index is -1 before the first MoveNext and equals the count after the last state.
    if (index < 0 || index >= animation.GetStateCount())
        RaiseOrvexException("Animation State out of bounds!");
    return ScriptStateOf(animation.GetStateAtIndex(index));
}
int32_t Animation_GetStateCount(Animation* self)
{
    return NativeAnimation(self).GetStateCount();
}

// ---- AnimationState ---------------------------------------------------------------

void AnimationState_set_time(AnimationState* self, float value)
{
    NativeState(self).SetTime(value);
}
void AnimationState_set_speed(AnimationState* self, float value)
{
    NativeState(self).SetSpeed(value);
}

// ---- AnimationEvent ---------------------------------------------------------------

void AnimationEvent_Create(AnimationEvent* self)
{
    // Stores the new record without looking at an old one, so it must run on an object that holds
    // none; Construct calls it once.
    self->m_Ptr = new ::AnimationEvent();
}
void AnimationEvent_Destroy(AnimationEvent* self)
{
    // Makes a second Destroy, or one on an event without a record, do nothing.
    if (self == nullptr || self->m_Ptr == nullptr)
        return;
    delete static_cast<::AnimationEvent*>(self->m_Ptr);
    // Cleared after the delete, so that the destructor does not free the record again and
    // NativeEvent raises on later use.
    self->m_Ptr = nullptr;
}
Ref<SR::String> AnimationEvent_get_data(const AnimationEvent* self)
{
    return SR::String::FromUtf8(NativeEvent(self).data);
}
void AnimationEvent_set_data(AnimationEvent* self, SR::String* value)
{
    // Copies the text into the native event, so the script string need not outlive this call. Null
    // is stored as an empty string and reads back as one.
    NativeEvent(self).data = Utf8Of(value);
}
float AnimationEvent_get_floatParameter(const AnimationEvent* self)
{
    return NativeEvent(self).floatParameter;
}
void AnimationEvent_set_floatParameter(AnimationEvent* self, float value)
{
    NativeEvent(self).floatParameter = value;
}
int32_t AnimationEvent_get_intParameter(const AnimationEvent* self)
{
    return NativeEvent(self).intParameter;
}
void AnimationEvent_set_intParameter(AnimationEvent* self, int32_t value)
{
    NativeEvent(self).intParameter = value;
}
Ref<Object> AnimationEvent_get_objectReferenceParameter(const AnimationEvent* self)
{
    const ::AnimationEvent& event = NativeEvent(self);
    // The event stores a reference by instance ID, so the script object is looked up afresh on
    // each read.
    return SR::As<Object>(
        Ref<SR::Object>(GetScriptingWrapperForInstanceID(event.objectReferenceParameter.GetInstanceID())));
}
void AnimationEvent_set_objectReferenceParameter(AnimationEvent* self, Object* value)
{
    ::AnimationEvent& event = NativeEvent(self);
    ::Object* native = value != nullptr ? GetNativeObjectOfClass(value, ClassID(Object)) : nullptr;
    // Stores the ID and not the pointer. A null value, or a script object for which no native
    // object is found, writes ID 0, which clears the reference.
    event.objectReferenceParameter = PPtr<::Object>::FromInstanceID(native != nullptr ? native->GetInstanceID() : 0);
}
Ref<SR::String> AnimationEvent_get_functionName(const AnimationEvent* self)
{
    return SR::String::FromUtf8(NativeEvent(self).functionName);
}
void AnimationEvent_set_functionName(AnimationEvent* self, SR::String* value)
{
    NativeEvent(self).functionName = Utf8Of(value);
}
float AnimationEvent_get_time(const AnimationEvent* self)
{
    return NativeEvent(self).time;
}
void AnimationEvent_set_time(AnimationEvent* self, float value)
{
    NativeEvent(self).time = value;
}
int32_t AnimationEvent_get_messageOptions(const AnimationEvent* self)
{
    // Message options cross this boundary as a plain integer; the script-side getter and setter
    // cast from and to the enum.
    return NativeEvent(self).messageOptions;
}
void AnimationEvent_set_messageOptions(AnimationEvent* self, int32_t value)
{
    NativeEvent(self).messageOptions = value;
}
Ref<AnimationState> AnimationEvent_get_animationState(const AnimationEvent* self)
{
    // stateSender may be null, and the script then gets a null state.
    return ScriptStateOf(NativeEvent(self).stateSender);
}

// ---- AnimationCurve -----------------------------------------------------------------

void AnimationCurve_Init(AnimationCurve* self, SR::Array* keys)
{
    auto* curve = new ::AnimationCurve();
    // Both ends are set to clamp before any keys arrive, so a curve without keys has the same wrap
    // settings as one with them.
    curve->SetPreInfinity(kInternalWrapClamp);
    curve->SetPostInfinity(kInternalWrapClamp);
    // A null key array is allowed and leaves the curve empty.
    if (keys != nullptr)
    {
        // Works on a copy, so sorting below does not reorder the script's own array.
        std::vector<::Keyframe> copied(keys->GetLength());
        for (size_t i = 0; i < copied.size(); ++i)
        {
            const Keyframe& key = keys->At<Keyframe>(i);
            // Script and native keyframes are separate types, so the values are passed one by one
            // in the order time, value, in tangent, out tangent.
            copied[i] = ::Keyframe(key.m_Time, key.m_Value, key.m_InTangent, key.m_OutTangent);
        }
        // Scripts may pass keys in any order. The stable sort keeps keys of equal time in the
        // order given: times 1, 0, 1 become 0, then the first 1, then the second 1.
        std::stable_sort(copied.begin(), copied.end(),
                         [](const ::Keyframe& a, const ::Keyframe& b) { return a.time < b.time; });
        curve->Assign(copied.begin(), copied.end());
    }
    // The script object gets the curve after the keys have been assigned, so it does not point to
    // a half-filled one.
    self->m_Ptr = curve;
}
void AnimationCurve_Cleanup(AnimationCurve* self)
{
    if (self == nullptr)
        return;
    // Deleting a null pointer does nothing, so no test is needed. Clearing m_Ptr afterwards lets
    // the destructor run later without a second delete.
    delete static_cast<::AnimationCurve*>(self->m_Ptr);
    self->m_Ptr = nullptr;
}

#define ANIMATION_CALL(klass, name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine." #klass "::" #name, klass##_##name)
ANIMATION_CALL(Animator, SetTriggerString);
ANIMATION_CALL(Animator, ResetTriggerString);
ANIMATION_CALL(Animator, get_runtimeAnimatorController);
ANIMATION_CALL(Animation, get_isPlaying);
ANIMATION_CALL(Animation, Play);
ANIMATION_CALL(Animation, GetState);
ANIMATION_CALL(Animation, GetStateAtIndex);
ANIMATION_CALL(Animation, GetStateCount);
ANIMATION_CALL(AnimationState, set_time);
ANIMATION_CALL(AnimationState, set_speed);
ANIMATION_CALL(AnimationEvent, Create);
ANIMATION_CALL(AnimationEvent, Destroy);
ANIMATION_CALL(AnimationEvent, get_data);
ANIMATION_CALL(AnimationEvent, set_data);
// Written out because the function's name does not match the bound name. The native event has one
// string, so stringParameter and data read and write the same field: setting either changes both.
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.AnimationEvent::get_stringParameter", AnimationEvent_get_data);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.AnimationEvent::set_stringParameter", AnimationEvent_set_data);
ANIMATION_CALL(AnimationEvent, get_floatParameter);
ANIMATION_CALL(AnimationEvent, set_floatParameter);
ANIMATION_CALL(AnimationEvent, get_intParameter);
ANIMATION_CALL(AnimationEvent, set_intParameter);
ANIMATION_CALL(AnimationEvent, get_objectReferenceParameter);
ANIMATION_CALL(AnimationEvent, set_objectReferenceParameter);
ANIMATION_CALL(AnimationEvent, get_functionName);
ANIMATION_CALL(AnimationEvent, set_functionName);
ANIMATION_CALL(AnimationEvent, get_time);
ANIMATION_CALL(AnimationEvent, set_time);
ANIMATION_CALL(AnimationEvent, get_messageOptions);
ANIMATION_CALL(AnimationEvent, set_messageOptions);
ANIMATION_CALL(AnimationEvent, get_animationState);
ANIMATION_CALL(AnimationCurve, Init);
ANIMATION_CALL(AnimationCurve, Cleanup);
ANIMATION_CALL(Animator, GetCurrentAnimatorStateInfo);
ANIMATION_CALL(Animator, IsInTransition);
ANIMATION_CALL(Animator, get_isHuman);
ANIMATION_CALL(Animator, GetBoneTransform);
ANIMATION_CALL(RuntimeAnimatorController, get_animationClips);
#undef ANIMATION_CALL

// Declares a typed slot under the bound name plus a parameter list, as in
// "OrvexEngine.Animator::SetTriggerString(System.String)". decltype takes the call's type from the
// native function, so the compiler checks the arguments. The parameter list is mere text and has
// to be kept in step by hand.
#define ANIMATION_SLOT(var, klass, name, parameters)                                                                   \
    InternalCallSlot<decltype(&klass##_##name)> var("OrvexEngine." #klass "::" #name parameters)
ANIMATION_SLOT(gSetTriggerString, Animator, SetTriggerString, "(System.String)");
ANIMATION_SLOT(gResetTriggerString, Animator, ResetTriggerString, "(System.String)");
ANIMATION_SLOT(gGetRuntimeAnimatorController, Animator, get_runtimeAnimatorController, "()");
ANIMATION_SLOT(gGetCurrentAnimatorStateInfo, Animator, GetCurrentAnimatorStateInfo, "(System.Int32)");
ANIMATION_SLOT(gAnimatorIsInTransition, Animator, IsInTransition, "(System.Int32)");
ANIMATION_SLOT(gAnimatorIsHuman, Animator, get_isHuman, "()");
ANIMATION_SLOT(gGetBoneTransform, Animator, GetBoneTransform, "(OrvexEngine.HumanBodyBones)");
ANIMATION_SLOT(gGetAnimationClips, RuntimeAnimatorController, get_animationClips, "()");
ANIMATION_SLOT(gAnimationIsPlaying, Animation, get_isPlaying, "()");
// The text names the enum type although the native function takes an int32_t; Animation::Play
// casts the mode before the call.
ANIMATION_SLOT(gAnimationPlay, Animation, Play, "(System.String,OrvexEngine.PlayMode)");
ANIMATION_SLOT(gGetState, Animation, GetState, "(System.String)");
ANIMATION_SLOT(gGetStateAtIndex, Animation, GetStateAtIndex, "(System.Int32)");
ANIMATION_SLOT(gGetStateCount, Animation, GetStateCount, "()");
ANIMATION_SLOT(gAnimationSetTime, AnimationState, set_time, "(System.Single)");
ANIMATION_SLOT(gSetSpeed, AnimationState, set_speed, "(System.Single)");
ANIMATION_SLOT(gEventCreate, AnimationEvent, Create, "()");
ANIMATION_SLOT(gEventDestroy, AnimationEvent, Destroy, "()");
ANIMATION_SLOT(gGetData, AnimationEvent, get_data, "()");
ANIMATION_SLOT(gSetData, AnimationEvent, set_data, "(System.String)");
// The string parameter's slots are also written out, since their type comes from the data
// functions while their names do not.
InternalCallSlot<decltype(&AnimationEvent_get_data)> gGetStringParameter(
    "OrvexEngine.AnimationEvent::get_stringParameter()");
InternalCallSlot<decltype(&AnimationEvent_set_data)> gSetStringParameter(
    "OrvexEngine.AnimationEvent::set_stringParameter(System.String)");
ANIMATION_SLOT(gAnimationGetFloat, AnimationEvent, get_floatParameter, "()");
ANIMATION_SLOT(gAnimationSetFloat, AnimationEvent, set_floatParameter, "(System.Single)");
ANIMATION_SLOT(gGetInt, AnimationEvent, get_intParameter, "()");
ANIMATION_SLOT(gSetInt, AnimationEvent, set_intParameter, "(System.Int32)");
ANIMATION_SLOT(gGetObject, AnimationEvent, get_objectReferenceParameter, "()");
ANIMATION_SLOT(gSetObject, AnimationEvent, set_objectReferenceParameter, "(OrvexEngine.Object)");
ANIMATION_SLOT(gGetFunctionName, AnimationEvent, get_functionName, "()");
ANIMATION_SLOT(gSetFunctionName, AnimationEvent, set_functionName, "(System.String)");
ANIMATION_SLOT(gAnimationGetTime, AnimationEvent, get_time, "()");
ANIMATION_SLOT(gSetEventTime, AnimationEvent, set_time, "(System.Single)");
ANIMATION_SLOT(gGetMessageOptions, AnimationEvent, get_messageOptions, "()");
// Another enum in the text with an integer in the native function, as with Play.
ANIMATION_SLOT(gSetMessageOptions, AnimationEvent, set_messageOptions, "(OrvexEngine.SendMessageOptions)");
ANIMATION_SLOT(gGetAnimationState, AnimationEvent, get_animationState, "()");
ANIMATION_SLOT(gCurveInit, AnimationCurve, Init, "(OrvexEngine.Keyframe[])");
ANIMATION_SLOT(gCurveCleanup, AnimationCurve, Cleanup, "()");
#undef ANIMATION_SLOT

// The info structs hash their text here, with the same function scripts can call, so their answers
// agree with hashes a script has computed itself.
int32_t HashOf(const Ref<SR::String>& text)
{
    return Animator::StringToHash(text);
}
} // namespace

// ---- Script side ----------------------------------------------------------------------

void AnimationState::set_time(float value)
{
    // Get supplies the function bound to the slot's name. The native side is a free function, so
    // the object is passed as its first argument; the methods below follow the same pattern.
    gAnimationSetTime.Get()(this, value);
}
void AnimationState::set_speed(float value)
{
    gSetSpeed.Get()(this, value);
}

bool Animation::get_isPlaying() const
{
    return gAnimationIsPlaying.Get()(this);
}
bool Animation::Play(Ref<SR::String> animation, PlayMode mode)
{
    // Passes the bare string pointer while the by-value parameter holds the reference for the
    // length of the call. A null string goes through as null and is handled by Utf8Of.
    return gAnimationPlay.Get()(this, animation.Get(), int32_t(mode));
}
Ref<AnimationState> Animation::GetState(Ref<SR::String> name)
{
    return gGetState.Get()(this, name.Get());
}
int32_t Animation::GetStateCount()
{
    return gGetStateCount.Get()(this);
}
Ref<AnimationState> Animation::GetStateAtIndex(int32_t index)
{
    return gGetStateAtIndex.Get()(this, index);
}
Ref<Animation::Enumerator> Animation::GetEnumerator()
{
    // Each call makes a new enumerator with its own index, so nested loops over one Animation do
    // not disturb each other.
    return Enumerator::Create(Ref<Animation>(this));
}

Ref<Animation::Enumerator> Animation::Enumerator::Create(Ref<Animation> outer)
{
    Ref<Enumerator> enumerator = SR::New<Enumerator>();
    // The enumerator holds a reference to its Animation, which it asks again on each step.
    enumerator->m_Outer = std::move(outer);
    // Starts before the first state, because MoveNext advances before it compares.
    enumerator->m_CurrentIndex = -1;
    return enumerator;
}
bool Animation::Enumerator::MoveNext()
{
    // The count is read on every step and not kept, so states added or removed during a loop
    // change where it ends. With two states the index goes 0, 1, 2 and the answers are true, true,
    // false.
    const int32_t count = SR::CheckNotNull(m_Outer.Get())->GetStateCount();
    ++m_CurrentIndex;
    return m_CurrentIndex < count;
}
Ref<SR::Object> Animation::Enumerator::get_Current()
{
    // Valid after a MoveNext that answered true. Before the first one, or past the end, the index
    // is out of range and GetStateAtIndex raises.
    return SR::CheckNotNull(m_Outer.Get())->GetStateAtIndex(m_CurrentIndex);
}

// Frees the native record if this object owns it. With m_OwnsData at 0 the record belongs to
// someone else and is left alone; after an explicit Destroy there is nothing left to free.
AnimationEvent::~AnimationEvent()
{
    // A finaliser must not throw: without the binding the record goes directly.
    if (m_OwnsData == 0 || m_Ptr == nullptr)
        return;
    // TryGet gives null when the binding is not there, which selects the direct call; the other
    // methods use Get.
    if (auto destroy = gEventDestroy.TryGet())
        destroy(this);
    else
        AnimationEvent_Destroy(this);
}
void AnimationEvent::Construct()
{
    // Marks the record as owned, so that the destructor frees what Create allocates on the next
    // line.
    m_OwnsData = 1;
    Create();
}
Ref<AnimationEvent> AnimationEvent::New()
{
    Ref<AnimationEvent> event = SR::New<AnimationEvent>();
    // Construct allocates the native record. Without it the getters and setters would find m_Ptr
    // empty and raise, so it runs before the event is handed out.
    event->Construct();
    return event;
}
void AnimationEvent::Create()
{
    gEventCreate.Get()(this);
}
void AnimationEvent::Destroy()
{
    gEventDestroy.Get()(this);
}
Ref<SR::String> AnimationEvent::get_data() const
{
    return gGetData.Get()(this);
}
void AnimationEvent::set_data(Ref<SR::String> value)
{
    gSetData.Get()(this, value.Get());
}
Ref<SR::String> AnimationEvent::get_stringParameter() const
{
    // Reads the same native string as get_data, through a slot of its own.
    return gGetStringParameter.Get()(this);
}
void AnimationEvent::set_stringParameter(Ref<SR::String> value)
{
    gSetStringParameter.Get()(this, value.Get());
}
float AnimationEvent::get_floatParameter() const
{
    return gAnimationGetFloat.Get()(this);
}
void AnimationEvent::set_floatParameter(float value)
{
    gAnimationSetFloat.Get()(this, value);
}
int32_t AnimationEvent::get_intParameter() const
{
    return gGetInt.Get()(this);
}
void AnimationEvent::set_intParameter(int32_t value)
{
    gSetInt.Get()(this, value);
}
Ref<Object> AnimationEvent::get_objectReferenceParameter() const
{
    return gGetObject.Get()(this);
}
void AnimationEvent::set_objectReferenceParameter(Ref<OrvexEngine::Object> value)
{
    gSetObject.Get()(this, value.Get());
}
Ref<SR::String> AnimationEvent::get_functionName() const
{
    return gGetFunctionName.Get()(this);
}
void AnimationEvent::set_functionName(Ref<SR::String> value)
{
    gSetFunctionName.Get()(this, value.Get());
}
float AnimationEvent::get_time() const
{
    return gAnimationGetTime.Get()(this);
}
void AnimationEvent::set_time(float value)
{
    gSetEventTime.Get()(this, value);
}
SendMessageOptions AnimationEvent::get_messageOptions() const
{
    // The slot returns the options as an integer, cast back here without a range check.
    return SendMessageOptions(gGetMessageOptions.Get()(this));
}
void AnimationEvent::set_messageOptions(SendMessageOptions value)
{
    gSetMessageOptions.Get()(this, int32_t(value));
}
Ref<AnimationState> AnimationEvent::get_animationState() const
{
    return gGetAnimationState.Get()(this);
}

AnimationCurve::~AnimationCurve()
{
    // A curve has no ownership flag, unlike an event: a non-null m_Ptr is taken as owned and is
    // freed. Storing a borrowed curve in it would lead to a double delete.
    if (m_Ptr == nullptr)
        return;
    // The same fallback as in the event's destructor: without the binding, the native cleanup is
    // called directly.
    if (auto cleanup = gCurveCleanup.TryGet())
        cleanup(this);
    else
        AnimationCurve_Cleanup(this);
}
Ref<AnimationCurve> AnimationCurve::New(SR::ArrayRef<Keyframe> keys)
{
    Ref<AnimationCurve> curve = SR::New<AnimationCurve>();
    // Construct takes the keys, so the curve is filled before the caller sees it.
    curve->Construct(keys);
    return curve;
}
void AnimationCurve::Init(SR::ArrayRef<Keyframe> keys)
{
    // An empty array reference is passed as null, which the native side turns into a curve without
    // keys.
    gCurveInit.Get()(this, keys.Get());
}
void AnimationCurve::Cleanup()
{
    gCurveCleanup.Get()(this);
}

Ref<AnimationClip> AnimationInfo::get_clip() const
{
    // ID 0 stands for no clip and gives null without a lookup.
    if (m_ClipInstanceID == 0)
        return Ref<AnimationClip>();
    // Calls the engine's wrapper lookup directly, with no slot between, unlike most getters here.
    return SR::As<AnimationClip>(Ref<SR::Object>(GetScriptingWrapperForInstanceID(m_ClipInstanceID)));
}

bool AnimatorStateInfo::IsName(Ref<SR::String> name) const
{
    // Hashed once and tested against both the state's own name and its path, so a script may pass
    // either form. Only hashes are compared: two texts with the same hash count as equal.
    const int32_t hash = HashOf(name);
    return hash == m_Name || hash == m_Path;
}
bool AnimatorStateInfo::IsTag(Ref<SR::String> tag) const
{
    // A state has one tag hash, so the match is on the whole tag text.
    return HashOf(tag) == m_Tag;
}
bool AnimatorTransitionInfo::IsName(Ref<SR::String> name) const
{
    // Tests one hash, unlike the state's IsName: a transition info has no separate path, and the
    // name given by the user has its own test below.
    return HashOf(name) == m_Name;
}
bool AnimatorTransitionInfo::IsUserName(Ref<SR::String> name) const
{
    return HashOf(name) == m_UserName;
}

void Animator::SetTrigger(Ref<SR::String> name)
{
    // Sends the name as text, not as a hash; a null name reaches the native animator as an empty
    // string.
    gSetTriggerString.Get()(this, name.Get());
}
void Animator::ResetTrigger(Ref<SR::String> name)
{
    gResetTriggerString.Get()(this, name.Get());
}
Ref<RuntimeAnimatorController> Animator::get_runtimeAnimatorController()
{
    return gGetRuntimeAnimatorController.Get()(this);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layerIndex)
{
    // The info comes back by value, a snapshot of this moment. It does not follow the animator, so
    // ask again to see later progress.
    return gGetCurrentAnimatorStateInfo.Get()(this, layerIndex);
}
bool Animator::IsInTransition(int32_t layerIndex)
{
    return gAnimatorIsInTransition.Get()(this, layerIndex);
}
bool Animator::get_isHuman()
{
    return gAnimatorIsHuman.Get()(this);
}
Ref<Transform> Animator::GetBoneTransform(HumanBodyBones humanBoneId)
{
    // The enum is passed as it is, since the native function takes HumanBodyBones and converts it
    // to an integer itself.
    return gGetBoneTransform.Get()(this, humanBoneId);
}
SR::ArrayRef<Ref<AnimationClip>> RuntimeAnimatorController::get_animationClips()
{
    return gGetAnimationClips.Get()(this);
}

// Hashes the name's UTF-8 bytes with CRC-32, so upper and lower case give different results. It
// needs no animator and can be called before one exists.
int32_t Animator::StringToHash(Ref<SR::String> name)
{
    // Null and, below, empty text both give 0, so a script cannot tell them apart by hash, and
    // either one matches an info field that holds 0.
    if (!name)
        return 0;
    const std::string bytes = name->ToUtf8();
    // The cast keeps the bit pattern, so hashes from 0x80000000 up appear as negative numbers.
    // Negative values are valid hashes, not errors.
    return bytes.empty() ? 0 : int32_t(ComputeCRC32(bytes));
}
} // namespace OrvexEngine
