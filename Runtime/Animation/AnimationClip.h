#pragma once

// The animation asset. One clip serves the legacy Animation component, which
// samples its keyframed curves by transform path and property, and the
// Animator, which plays its compiled muscle clip blob. The clip also carries
// its events (ascending time), its time range (computed once after each load)
// and the list of legacy states that play it, so they can refresh or drop the
// clip when it is reloaded or destroyed.
//
// Serialized form (type "AnimationClip", version 4), in stream order: m_Name,
// m_AnimationType, m_Compressed, m_UseHighQualityCurve (align), the rotation
// curves plain and compressed (only one of the two lists is filled), the
// position, scale, float and object-reference curves, m_SampleRate,
// m_WrapMode, m_Bounds, m_MuscleClipSize, m_MuscleClip, m_ClipBindingConstant,
// m_Events. A read checks every count against the bytes that remain and every
// stored index against its array; a damaged clip is refused as a whole.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/ChainedAllocator.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/UserList.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/BaseClasses/AnimationBinding.h"
#include "Runtime/Graphics/Mesh/CompressedRotationCurve.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/TransferFunctions/AnimationCurveTransfer.h"

class AnimationClip;
class AnimationState;
class EngineMessage;
namespace Orvex
{
class Component;
}
using Orvex::Component;

// The abstract base of everything a controller can play. Its user list links
// it with the controllers that play it, so they hear when it changes.
class Motion : public NamedObject
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Motion, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    Motion(MemLabelId label, ObjectCreationMode mode);
    ~Motion() override;

    // Links a controller's clip-link list with this motion's users, both ways.
    virtual void AddUser(UserList& controllerLinks);
    virtual bool IsAnimatorMotion() const { return false; }
    void SendMessageToUsers(const EngineMessage& message);
    UserList& GetUserList() { return m_Users; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    UserList m_Users;
};

// The legacy states that play a clip: an intrusive list whose nodes live in
// the states. A node leaves the list when it is destroyed.
class AnimationClipStateList
{
public:
    class Node
    {
    public:
        explicit Node(AnimationState* owner)
            : m_Owner(owner)
        {
        }
        ~Node() { Unlink(); }
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        void Unlink();
        bool IsLinked() const { return m_Next != nullptr; }
        AnimationState* GetOwner() const { return m_Owner; }

    private:
        friend class AnimationClipStateList;
        Node* m_Prev = nullptr;
        Node* m_Next = nullptr;
        AnimationState* m_Owner;
    };

    AnimationClipStateList();
    ~AnimationClipStateList() { Clear(); }
    AnimationClipStateList(const AnimationClipStateList&) = delete;
    AnimationClipStateList& operator=(const AnimationClipStateList&) = delete;

    // The node leaves the list it is in first.
    void PushBack(Node& node);
    void Clear();
    bool IsEmpty() const { return m_Head.m_Next == &m_Head; }
    int GetSize() const;
    // Safe against the visited node leaving the list.
    template <class Visit>
    void ForEach(Visit visit)
    {
        for (Node* node = m_Head.m_Next; node != &m_Head;)
        {
            Node* next = node->m_Next;
            visit(*node->m_Owner);
            node = next;
        }
    }

private:
    Node m_Head{nullptr};
};

// What a clip read found wrong, for a caller that wants the reason (the
// data-folder builder): it sets the record as the reader's user data.
struct AnimationClipReadReport
{
    std::string failure;
};

// Called with the clip when it was (re)loaded, with null when it is being destroyed.
typedef void (*AnimationClipChangedCallback)(AnimationClip* clip, AnimationClipStateList& states);

// Rotation animation of the transform at `path` (relative to the animated object).
struct ClipQuaternionCurve : QuaternionCurve
{
    // The binding key's hash, computed once (0: not yet).
    mutable uint32_t hash = 0;

    static const char* GetTypeString() { return "QuaternionCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

struct Vector3Curve
{
    AnimationCurveVector3 curve;
    std::string path;
    mutable uint32_t hash = 0;

    static const char* GetTypeString() { return "Vector3Curve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

// Animation of any float property: `attribute` of the component of `classID`
// (of `script` for script fields) on the transform at `path`.
struct FloatCurve
{
    AnimationCurve curve;
    std::string attribute;
    std::string path;
    int32_t classID = 0;
    PPtr<MonoScript> script;
    mutable uint32_t hash = 0;

    static const char* GetTypeString() { return "FloatCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
};

struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

// Object-reference animation (sprites, materials); each key lasts until the next.
struct PPtrCurve
{
    std::vector<PPtrKeyframe> curve;
    std::string attribute;
    std::string path;
    int32_t classID = 0;
    PPtr<MonoScript> script;

    static const char* GetTypeString() { return "PPtrCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
};

// In memory the script of a binding is an instance id; in the stream a reference.
template <>
struct SerializeTraits<GenericBinding>
{
    static const char* GetTypeString() { return "GenericBinding"; }
    static constexpr size_t kMinStreamSize = 20;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(GenericBinding& binding, TransferFunction& transfer)
    {
        transfer.Transfer(binding.path, "path");
        transfer.Transfer(binding.attribute, "attribute");
        PPtr<Object> script = PPtr<Object>::FromInstanceID(binding.script);
        transfer.Transfer(script, "script");
        binding.script = script.GetInstanceID();
        transfer.Transfer(binding.classID, "classID");
        transfer.Transfer(binding.customType, "customType");
        transfer.Transfer(binding.isPPtrCurve, "isPPtrCurve");
    }
};

struct AnimationClipBindingConstant
{
    DynamicArray<GenericBinding> genericBindings{kMemAnimation};
    // The objects that the muscle clip's object-reference curves switch between.
    DynamicArray<PPtr<Object>> pptrCurveMapping{kMemAnimation};

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
    }
};

// The bounds of the animated object; its vectors are stored as key values are.
struct AnimationClipBounds
{
    AABB aabb;

    static const char* GetTypeString() { return "AABB"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(aabb.m_Center, "m_Center", kVectorValueNodeFlag);
        transfer.Transfer(aabb.m_Extent, "m_Extent", kVectorValueNodeFlag);
    }
};

class AnimationClip : public Motion
{
    REGISTER_DERIVED_CLASS(AnimationClip, Motion)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum AnimationType
    {
        kLegacy = 1,
        kGeneric = 2,
        kHumanoid = 3,
    };
    static constexpr uint64_t kBlobBlockSize = 4096;

    typedef DynamicArray<ClipQuaternionCurve> QuaternionCurves;
    typedef DynamicArray<Vector3Curve> Vector3Curves;
    typedef DynamicArray<FloatCurve> FloatCurves;
    typedef DynamicArray<PPtrCurve> PPtrCurves;
    typedef DynamicArray<AnimationEvent> Events;

    AnimationClip(MemLabelId label, ObjectCreationMode mode);
    ~AnimationClip() override;

    // Field-name conversions of older data.
    static void InitializeClass();

    // Tells the users and the legacy states that the clip changed and drops the cached range.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // An animation type outside 1..3 becomes legacy, without muscle clip or bindings.
    void CheckConsistency() override;
    bool IsAnimatorMotion() const override { return m_AnimationType == kGeneric || m_AnimationType == kHumanoid; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // (start, stop) over every curve and event, cached until the next load; (0, 1) for an empty clip.
    std::pair<float, float> GetRange();
    bool HasAnimationEvents() const { return !m_Events.empty(); }
    // Fires the events of the played interval at the receiver's scripts (for the Animator).
    void FireAnimationEvents(float fromTime, float toTime, Component& receiver);
    // Null when there is none or its size is 0.
    kinetra::ClipMuscleConstant* GetMuscleClip() const;
    // The constant, created (with the defaults) in the clip's blob allocator when missing.
    kinetra::ClipMuscleConstant* GetOrCreateMuscleClip();

    // The one process-wide callback (null removes it).
    static void SetAnimationClipChangedCallback(AnimationClipChangedCallback callback);

    // The stream's packed rotation curves of this clip, and back; false (the
    // curve left empty) when a packed curve is damaged.
    void CompressRotationCurves(std::vector<CompressedAnimationCurve>& out) const;
    bool DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& in);

    // Editing from code; call AwakeAfterLoad afterwards so users see the change.
    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    PPtrCurves& GetPPtrCurves() { return m_PPtrCurves; }
    Events& GetEvents() { return m_Events; }
    const Events& GetEvents() const { return m_Events; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }

    int GetAnimationType() const { return m_AnimationType; }
    void SetAnimationType(int type) { m_AnimationType = type; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    bool GetUseHighQualityCurve() const { return m_UseHighQualityCurve; }
    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode) { m_WrapMode = mode; }
    const AABB& GetBounds() const { return m_Bounds.aabb; }
    void SetBounds(const AABB& bounds) { m_Bounds.aabb = bounds; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    void SetMuscleClipSize(uint32_t size) { m_MuscleClipSize = size; }
    const kinetra::memory::ChainedAllocator& GetBlobAllocator() const { return m_BlobAllocator; }
    AnimationClipStateList& GetLegacyStates() { return m_LegacyStates; }

private:
    void ReadClip(StreamedBinaryRead& reader);
    // Empties every list and drops the muscle clip: what a refused read leaves.
    void ClearContents();
    void DropMuscleClip();

    kinetra::memory::ChainedAllocator m_BlobAllocator{kBlobBlockSize};
    AnimationClipStateList m_LegacyStates;
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    QuaternionCurves m_RotationCurves{kMemAnimation};
    Vector3Curves m_PositionCurves{kMemAnimation};
    Vector3Curves m_ScaleCurves{kMemAnimation};
    FloatCurves m_FloatCurves{kMemAnimation};
    PPtrCurves m_PPtrCurves{kMemAnimation};
    Events m_Events{kMemAnimation};
    int32_t m_AnimationType = kLegacy;
    kinetra::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
    std::pair<float, float> m_CachedRange{0.0f, 0.0f};
    AnimationClipBounds m_Bounds;
};

template <class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    // Reading has a pass of its own (ReadClip): it checks what it reads.
    static_assert(!std::is_same_v<TransferFunction, StreamedBinaryRead>);
    constexpr bool kReferences = std::is_same_v<TransferFunction, ReferenceRemapper>;
    Super::Transfer(transfer);
    transfer.Transfer(m_AnimationType, "m_AnimationType");
    transfer.Transfer(m_Compressed, "m_Compressed", 16);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", 16);
    transfer.Align();

    // Curves of transforms hold no references: the reference pass skips them.
    QuaternionCurves noRotations(kMemTempAlloc);
    std::vector<CompressedAnimationCurve> compressed;
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWrite>)
        if (m_Compressed)
            CompressRotationCurves(compressed);
    if constexpr (!kReferences)
    {
        transfer.Transfer(m_Compressed && transfer.IsWriting() ? noRotations : m_RotationCurves, "m_RotationCurves", 1);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
        transfer.Transfer(m_PositionCurves, "m_PositionCurves", 1);
        transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", 1);
    }
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", 1);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", 1);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWrite>)
    {
        kinetra::BlobTransferContext blob;
        blob.allocator = &m_BlobAllocator;
        void* previous = transfer.GetUserData();
        transfer.SetUserData(&blob);
        if (kinetra::ClipMuscleConstant* constant = GetOrCreateMuscleClip())
            transfer.Transfer(*constant, "m_MuscleClip");
        else
        {
            kinetra::ClipMuscleConstant defaults;
            transfer.Transfer(defaults, "m_MuscleClip");
        }
        transfer.SetUserData(previous);
    }
    else if constexpr (!kReferences)
    {
        // Described from a default constant that lives only during the pass.
        kinetra::ClipMuscleConstant defaults;
        transfer.Transfer(defaults, "m_MuscleClip");
    }
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    transfer.Transfer(m_Events, "m_Events", 1);
}

// Registers Motion and AnimationClip with their class callbacks.
void RegisterAnimationClipClasses();
