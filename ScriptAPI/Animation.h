#pragma once

// The script side of animation: the legacy Animation component with its
// states and their enumerator, animation events, animation curves and clips,
// and of the state-machine side the Animator's name hashing and the info
// value types. Most members forward to internal calls; StringToHash, the info
// types' tests and the enumerator are computed here.
//
//   Ref<Animation> door = GetComponent<Animation>();
//   door->Play(String::FromUtf8("Open"));
//   door->get_Item(String::FromUtf8("Open"))->set_speed(-1);   // animation["Open"].speed = -1
//
// A script AnimationState whose native state is gone raises "GetRef" on use;
// an AnimationEvent without a record raises "Animation Event is out of scope".

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/MessageSender.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Object.h"
#include "ScriptAPI/RotationTypes.h"
#include "ScriptAPI/TrackedReference.h"

namespace OrvexEngine
{
enum class PlayMode : int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};

class Motion : public Object
{
    ORVEX_SCRIPT_OBJECT(Motion, Object)
};

class AnimationClip final : public Motion
{
    ORVEX_SCRIPT_OBJECT(AnimationClip, Motion)
};

class AnimationClip;

// A controller asset (an AnimatorController, or an override controller over one).
class RuntimeAnimatorController : public Object
{
    ORVEX_SCRIPT_OBJECT(RuntimeAnimatorController, Object)
public:
    // The clips its states play, in the controller's order; an override
    // controller lists its replacements in place of the clips they replace.
    ScriptRuntime::ArrayRef<Ref<AnimationClip>> get_animationClips();
};

// A native state of an Animation, kept alive by it; m_Ptr is the record.
class AnimationState final : public TrackedReference
{
    ORVEX_SCRIPT_OBJECT(AnimationState, TrackedReference)
public:
    void set_time(float value);
    void set_speed(float value);
};

class Animation final : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(Animation, Behaviour)
public:
    class Enumerator : public ScriptRuntime::Object
    {
        ORVEX_SCRIPT_OBJECT(Enumerator, ScriptRuntime::Object)
    public:
        static Ref<Enumerator> Create(Ref<Animation> outer);
        // States added or removed meanwhile are seen by the next step.
        bool MoveNext();
        Ref<ScriptRuntime::Object> get_Current();
        void Reset() { m_CurrentIndex = -1; }

        Ref<Animation> m_Outer;
        int32_t m_CurrentIndex;
    };

    bool get_isPlaying() const;
    // Always true; an unknown name is logged.
    bool Play(Ref<ScriptRuntime::String> animation, PlayMode mode);
    bool Play(Ref<ScriptRuntime::String> animation) { return Play(animation, PlayMode::StopSameLayer); }
    // this[name]: the state of exactly that name, or null.
    Ref<AnimationState> get_Item(Ref<ScriptRuntime::String> name) { return GetState(name); }
    Ref<AnimationState> GetState(Ref<ScriptRuntime::String> name);
    int32_t GetStateCount();
    // Outside 0 .. count - 1: OrvexException "Animation State out of bounds!".
    Ref<AnimationState> GetStateAtIndex(int32_t index);
    Ref<Enumerator> GetEnumerator();
};

// A record of one event. Made by a script it owns its native record; lent by
// the engine during an event call it does not, and loses it afterwards.
class AnimationEvent final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(AnimationEvent, ScriptRuntime::Object)
public:
    ~AnimationEvent() override;
    // The script constructor: a new empty record, owned.
    void Construct();
    static Ref<AnimationEvent> New();
    void Create();
    void Destroy();

    Ref<ScriptRuntime::String> get_data() const;
    void set_data(Ref<ScriptRuntime::String> value);
    Ref<ScriptRuntime::String> get_stringParameter() const;
    void set_stringParameter(Ref<ScriptRuntime::String> value);
    float get_floatParameter() const;
    void set_floatParameter(float value);
    int32_t get_intParameter() const;
    void set_intParameter(int32_t value);
    Ref<OrvexEngine::Object> get_objectReferenceParameter() const;
    void set_objectReferenceParameter(Ref<OrvexEngine::Object> value);
    Ref<ScriptRuntime::String> get_functionName() const;
    void set_functionName(Ref<ScriptRuntime::String> value);
    float get_time() const;
    void set_time(float value);
    SendMessageOptions get_messageOptions() const;
    void set_messageOptions(SendMessageOptions value);
    // The state firing the event, null outside an event call.
    Ref<AnimationState> get_animationState() const;

    void* m_Ptr;
    int32_t m_OwnsData;
};

struct Keyframe
{
    ORVEX_SCRIPT_VALUE(Keyframe)
public:
    float m_Time;
    float m_Value;
    float m_InTangent;
    float m_OutTangent;
    void Construct(float time, float value)
    {
        m_Time = time;
        m_Value = value;
        m_InTangent = 0.0f;
        m_OutTangent = 0.0f;
    }
};
static_assert(sizeof(Keyframe) == 16, "keys are copied as the engine stores them");

// A keyframed float curve owned by the script object (m_Ptr).
class AnimationCurve final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(AnimationCurve, ScriptRuntime::Object)
public:
    ~AnimationCurve() override;
    // AnimationCurve(params Keyframe[] keys): keys copied and sorted by time.
    void Construct(ScriptRuntime::ArrayRef<Keyframe> keys) { Init(keys); }
    void ConstructEmpty() { Init(ScriptRuntime::ArrayRef<Keyframe>()); }
    static Ref<AnimationCurve> New(ScriptRuntime::ArrayRef<Keyframe> keys);
    void Init(ScriptRuntime::ArrayRef<Keyframe> keys);
    void Cleanup();

    void* m_Ptr;
};

struct AnimationInfo
{
    ORVEX_SCRIPT_VALUE(AnimationInfo)
public:
    // Null when the instance id is 0.
    Ref<AnimationClip> get_clip() const;
    float get_weight() const { return m_Weight; }

    int32_t m_ClipInstanceID;
    float m_Weight;
};

struct AnimatorStateInfo
{
    ORVEX_SCRIPT_VALUE(AnimatorStateInfo)
public:
    bool IsName(Ref<ScriptRuntime::String> name) const;
    int32_t get_nameHash() const { return m_Path; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    float get_length() const { return m_Length; }
    int32_t get_tagHash() const { return m_Tag; }
    bool IsTag(Ref<ScriptRuntime::String> tag) const;
    bool get_loop() const { return m_Loop != 0; }

    int32_t m_Name;
    int32_t m_Path;
    float m_NormalizedTime;
    float m_Length;
    int32_t m_Tag;
    int32_t m_Loop;
};

struct AnimatorTransitionInfo
{
    ORVEX_SCRIPT_VALUE(AnimatorTransitionInfo)
public:
    bool IsName(Ref<ScriptRuntime::String> name) const;
    bool IsUserName(Ref<ScriptRuntime::String> name) const;
    int32_t get_nameHash() const { return m_Name; }
    int32_t get_userNameHash() const { return m_UserName; }
    float get_normalizedTime() const { return m_NormalizedTime; }

    int32_t m_Name;
    int32_t m_UserName;
    float m_NormalizedTime;
};

struct HumanLimit
{
    ORVEX_SCRIPT_VALUE(HumanLimit)
public:
    Vector3 m_Min;
    Vector3 m_Max;
    Vector3 m_Center;
    float m_AxisLength;
    int32_t m_UseDefaultValues;
};

// A bone of an avatar's skeleton in its rest pose.
struct SkeletonBone
{
    ORVEX_SCRIPT_VALUE(SkeletonBone)
public:
    Ref<ScriptRuntime::String> name;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    int32_t transformModified;
};

struct HumanBone
{
    ORVEX_SCRIPT_VALUE(HumanBone)
public:
    Ref<ScriptRuntime::String> get_boneName() const { return m_BoneName; }
    void set_boneName(Ref<ScriptRuntime::String> value) { m_BoneName = value; }
    Ref<ScriptRuntime::String> get_humanName() const { return m_HumanName; }
    void set_humanName(Ref<ScriptRuntime::String> value) { m_HumanName = value; }

    Ref<ScriptRuntime::String> m_BoneName;
    Ref<ScriptRuntime::String> m_HumanName;
    HumanLimit limit;
};

// The bones a humanoid avatar maps, in the avatar's order.
enum class HumanBodyBones : int32_t
{
    Hips = 0,
    LeftUpperLeg,
    RightUpperLeg,
    LeftLowerLeg,
    RightLowerLeg,
    LeftFoot,
    RightFoot,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    RightShoulder,
    LeftUpperArm,
    RightUpperArm,
    LeftLowerArm,
    RightLowerArm,
    LeftHand,
    RightHand,
    LeftToes,
    RightToes,
    LeftEye,
    RightEye,
    Jaw,
    LastBone,
};

class Transform;

// The state-machine component: name hashes, the triggers by name and the controller.
class Animator final : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(Animator, Behaviour)
public:
    // The standard CRC-32 of the name's UTF-8 bytes as a signed value; 0 for null or empty.
    static int32_t StringToHash(Ref<ScriptRuntime::String> name);
    // A failed write is logged by name; an animator without a controller stays silent.
    void SetTrigger(Ref<ScriptRuntime::String> name);
    void ResetTrigger(Ref<ScriptRuntime::String> name);
    // Null when none is set or it does not resolve.
    Ref<RuntimeAnimatorController> get_runtimeAnimatorController();
    // The layer's current state (all zero without a controller, or for a layer
    // past the last).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layerIndex);
    bool IsInTransition(int32_t layerIndex);
    // Whether the avatar describes a humanoid.
    bool get_isHuman();
    // The transform playing a human bone of a humanoid avatar; null otherwise.
    Ref<Transform> GetBoneTransform(HumanBodyBones humanBoneId);
};
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::PlayMode, "OrvexEngine.dll", "OrvexEngine", "PlayMode")
ORVEX_SCRIPT_ENUM(OrvexEngine::HumanBodyBones, "OrvexEngine.dll", "OrvexEngine", "HumanBodyBones")
