/*
 * Drives a controller's state machines and turns their values into transforms, properties and root
 * motion. CreateRuntime builds the per-animator memory on demand, and ClearRuntime drops it when
 * an asset changes or the object is deactivated. UpdateAvatars is the main path: its first pass
 * advances state machines in jobs, then fires events and moves the root; its second computes poses
 * of visible animators, runs IK layer by layer and writes the result. Scripts run between the job
 * groups, so animators are held as ids and looked up again. Catch-up evaluations queue their
 * messages for FlushDeferredMessages.
 */
#include "Runtime/Animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorBindingHooks.h"
#include "Runtime/Animation/AnimatorManager.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Messages/RootMotionData.h"
#include "Runtime/Animation/KinetraAnimation.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/ClipBindings.h"
#include "Runtime/Kinetra/Crc32.h"
#include "Runtime/Serialize/FieldNameConversion.h"

IMPLEMENT_CLASS(Animator)
IMPLEMENT_OBJECT_SERIALIZE(Animator)

namespace AnimatorDetail
{
AnimatorBindingsFactory gBindingsFactory = nullptr;
// Takes precedence over GetJobScheduler() when set; null falls back to it.
JobScheduler* gScheduler = nullptr;

// Single bits tested in GetSupportedMessages: 64 is 1 << 6 and 128 is 1 << 7. The first one also
// decides whether built-in root motion is replaced by the message.
constexpr uint32_t kOnAnimatorMoveMessageBit = 64;
constexpr uint32_t kOnAnimatorIKMessageBit = 128;

kinetra::float4 ToFloat4(const Vector3f& v)
{
    return {v.x, v.y, v.z, 0.0f};
}

kinetra::float4 ToFloat4(const Quaternionf& q)
{
    return {q.x, q.y, q.z, q.w};
}

Quaternionf ToQuaternion(const kinetra::float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// The avatar follows its transform: position and rotation, scale kept.
void StoreAvatarX(kinetra::AvatarMemory& memory, const Transform& transform)
{
    memory.m_AvatarX.t = ToFloat4(transform.GetPosition());
    memory.m_AvatarX.q = ToFloat4(transform.GetRotation());
}

// Gives a unit quaternion for callers that rotate with it or hand it to a Transform: (0, 0, 0, 2)
// becomes (0, 0, 0, 1).
kinetra::float4 NormalizedRotation(const kinetra::float4& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negated comparison so that a NaN length also ends up as the identity rotation,
    // not only a zero one.
    if (!(length > 0.0f))
        return {0, 0, 0, 1};
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// Null for id 0, for an object that is gone and for an id that belongs to another class, so
// callers need a single null test.
Animator* AnimatorFromID(int id)
{
    Object* object = id != 0 ? FindObjectByInstanceID(id) : nullptr;
    return object != nullptr && object->IsDerivedFrom(ClassID(Animator)) ? static_cast<Animator*>(object) : nullptr;
}

// Wraps a member function in a plain function with a void pointer argument, the form SubmitJob
// takes.
template <void (Animator::*Step)()>
void* RunAnimatorJob(void* animator)
{
    (static_cast<Animator*>(animator)->*Step)();
    return nullptr;
}

// One job per animator, waited for before the caller goes on; inline without workers.
template <void (Animator::*Step)()>
void RunJobGroup(const std::vector<Animator*>& animators)
{
    if (animators.empty())
        return;
    // A group is opened only with workers and at least two animators. A single animator, or a
    // scheduler without workers, gives -1 and takes the inline path below.
    JobScheduler* scheduler = gScheduler != nullptr ? gScheduler : GetJobScheduler();
    const int group = scheduler != nullptr && scheduler->GetWorkerCount() > 0 && animators.size() > 1
                          ? scheduler->BeginGroup(int(animators.size()))
                          : -1;
    // Also covers a BeginGroup that returns a negative number: the work is then done on the
    // calling thread, not lost.
    if (group < 0)
    {
        for (Animator* animator : animators)
            (animator->*Step)();
        return;
    }
    for (Animator* animator : animators)
        scheduler->SubmitJob(group, &RunAnimatorJob<Step>, animator, nullptr);
    // Later steps read what this step wrote, and scripts may run after the return, so no job may
    // still be working on an animator by then.
    scheduler->WaitForGroup(group);
}

// The animators of the ids that still exist and still have a controller memory.
void ResolveEvaluating(const std::vector<int>& ids, std::vector<Animator*>& out)
{
    // The output is rebuilt from nothing, so one vector can serve several job groups in a row.
    out.clear();
    for (int id : ids)
        if (Animator* animator = AnimatorFromID(id); animator != nullptr && animator->GetControllerMemory() != nullptr)
            out.push_back(animator);
}

// Scripts called by the passes may not free what the passes hold; they use Destroy instead.
class ImmediateDestroyDeferral
{
public:
    // Remembers the earlier setting and puts it back, so nested scopes work: the inner one
    // restores 1, and only the outermost restores the original value.
    ImmediateDestroyDeferral()
        : m_Previous(GetDisallowImmediateDestroy())
    {
        SetDisallowImmediateDestroy(1);
    }
    ~ImmediateDestroyDeferral() { SetDisallowImmediateDestroy(m_Previous); }
    ImmediateDestroyDeferral(const ImmediateDestroyDeferral&) = delete;
    ImmediateDestroyDeferral& operator=(const ImmediateDestroyDeferral&) = delete;

private:
    int m_Previous;
};

// What a catch-up evaluation held back: per animator id, the IK layers to
// tell and whether its transform changes are still to be announced.
struct DeferredMessages
{
    // An id and not a pointer, because the animator may be destroyed between the catch-up and the
    // flush.
    int id;
    std::vector<int> ikLayers;
    bool transformChanges;
    bool properties;
};
// Filled while gDeferDepth is above zero and emptied by FlushDeferredMessages. The job steps do
// not touch it, so it has no lock.
std::vector<DeferredMessages> gDeferred;
// A depth and not a flag, so that a catch-up started inside another one does not end the deferral
// of the outer one.
int gDeferDepth = 0;

// Finds or creates the one entry of an animator, so repeated catch-ups before a flush merge their
// transform and property announcements. The returned reference is valid only until the next new
// entry, since the vector may reallocate.
DeferredMessages& DeferredFor(int id)
{
    for (DeferredMessages& entry : gDeferred)
        if (entry.id == id)
            return entry;
    gDeferred.push_back(DeferredMessages{id, {}, false, false});
    return gDeferred.back();
}

// Only drops the runtime. m_RuntimeTried becomes false with it, so the next IsValid or
// GetAvatarConstant builds from the changed asset.
void OnAssetModified(Object* receiver, int, MessageArgument&)
{
    static_cast<Animator*>(receiver)->ClearRuntime();
}

// A new renderer can change what the animator's visibility depends on, so the whole renderer list
// is collected again; other components are ignored.
void OnComponentAdded(Object* receiver, int, MessageArgument& argument)
{
    Object* added = argument.GetPointerAs<Object>();
    if (added != nullptr && added->IsDerivedFrom(ClassID(Renderer)))
        static_cast<Animator*>(receiver)->InitializeCulling();
}
// Nodes of the skeleton below `node` found under `transform` by path; pathHash
// is the transform's path below the candidate (ignored at the candidate itself).
int MatchSkeletonBelow(const kinetra::Skeleton& skeleton, const Transform& transform, int32_t node, uint32_t pathHash,
                       bool atCandidate)
{
    const kinetra::Node* nodes = skeleton.m_Node.Get();
    const uint32_t* ids = skeleton.m_ID.Get();
    const int children = transform.GetChildrenCount();
    int matched = 0;
    int siblingsMatched = 0;
    // Nodes are stored flat, so the children of `node` are found by scanning the whole array for
    // its index as parent.
    for (uint32_t j = 0; j < skeleton.m_Count && children > 0; ++j)
    {
        if (nodes[j].m_ParentId != node)
            continue;
        for (int k = 0; k < children; ++k)
        {
            // The search starts at the child whose index equals the number already matched and
            // wraps round. When skeleton and transforms list their children in the same order, the
            // first try hits.
            const Transform* child = transform.GetChild((siblingsMatched + k) % children);
            if (child == nullptr)
                continue;
            const char* name = child->GetName();
            // The path hash is extended piece by piece: below the candidate "Hips" is hashed
            // alone, and its child "Spine" continues that value with "/" and "Spine", which gives
            // the hash of "Hips/Spine". The candidate's own name takes no part.
            uint32_t hash = atCandidate ? 0 : kinetra::CRC32Update(pathHash, "/", 1);
            hash = kinetra::CRC32Update(hash, name, std::strlen(name));
            if (hash != ids[j])
                continue;
            // Only a matched child is descended into, so a missing node also costs the candidate
            // the nodes below it.
            matched += 1 + MatchSkeletonBelow(skeleton, *child, int32_t(j), hash, false);
            ++siblingsMatched;
            break;
        }
    }
    return matched;
}

// Score for animators without a transform hierarchy: only direct children are compared, by the
// hash of their plain name and not of their path.
int MatchNamesOfChildren(const Transform& candidate, const uint32_t* nameIDs, uint32_t count)
{
    int matched = 0;
    for (int c = 0; c < candidate.GetChildrenCount(); ++c)
    {
        const Transform* child = candidate.GetChild(c);
        if (child == nullptr)
            continue;
        const uint32_t hash = kinetra::CRC32(child->GetName());
        for (uint32_t i = 0; i < count; ++i)
            matched += nameIDs[i] == hash ? 1 : 0;
    }
    return matched;
}
} // namespace AnimatorDetail

Animator::Animator(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      m_AvatarUser(this),
      m_ControllerUser(this)
{
}

// Callbacks go first, because the renderers hold a pointer to this object. ReleaseRuntime is used
// in place of ClearRuntime, so no release event is raised from the destructor.
Animator::~Animator()
{
    ClearCullingCallbacks();
    ReleaseRuntime();
}

void Animator::InitializeClass()
{
    // A change of controller, motion or avatar ends in the same handler, since the runtime holds
    // pointers into all of these assets and is not patched in place.
    for (const EngineMessage* message : {&kOnDidModifyAnimatorController, &kOnDidModifyMotion, &kOnDidModifyAvatar})
        RegisterMessageHandler(ClassID(Animator), *message, AnimatorDetail::OnAssetModified, 0);
    RegisterMessageHandler(ClassID(Animator), kOnDidAddComponent, AnimatorDetail::OnComponentAdded, 0);
    AnimatorManager::Create();
    InstallKinetraAnimation();
    RegisterAvatarFieldNameConversions();
    // Serialized data that carries the first field name is read into the field of the second name.
    RegisterFieldNameConversion("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterFieldNameConversion("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterFieldNameConversion("StateConstant", "m_ID", "m_PathID");
    kinetra::GetCRC32Table();
    kinetra::InitializeMuscleCurveTable();
}

// Undoes InitializeClass in reverse: the animation hooks are removed while the manager still
// exists.
void Animator::CleanupClass()
{
    RemoveKinetraAnimation();
    AnimatorManager::Destroy();
}

// May be called repeatedly; the callbacks are registered only the first time.
void RegisterAnimatorClass()
{
    if (!ClassCallbacksRegistered(ClassID(Animator)))
        RegisterClassCallbacks(ClassID(Animator), &Animator::RegisterClass, &Animator::InitializeClass, nullptr,
                               &Animator::CleanupClass);
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kCullAlwaysAnimate;
    m_UpdateMode = kUpdateNormal;
    m_ApplyRootMotion = true;
    m_HasTransformHierarchy = true;
}

// ---- Assets

Avatar* Animator::GetAvatar() const
{
    // Instance id 0 means that nothing is referenced, so the pointer is not resolved at all.
    // Callers still test the result for null.
    return m_Avatar.GetInstanceID() != 0 ? static_cast<Avatar*>(m_Avatar) : nullptr;
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller.GetInstanceID() != 0 ? static_cast<RuntimeAnimatorController*>(m_Controller) : nullptr;
}

// The memory is sized and bound for the old avatar, so it is dropped here and built again on the
// next IsValid.
void Animator::SetAvatar(Avatar* avatar)
{
    m_Avatar = avatar;
    ClearRuntime();
}

// Manager membership depends on having a controller, so it is updated after the new one is stored:
// setting none takes the animator out, setting the first one can add it.
void Animator::SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController> controller)
{
    m_Controller = controller;
    ClearRuntime();
    UpdateManagerMembership();
}

bool Animator::IsHuman() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr && avatar->IsHuman();
}

// May build the runtime. Without an avatar asset the result is the animator's own default
// constant, which lives only until the next ClearRuntime.
const kinetra::AvatarConstant* Animator::GetAvatarConstant()
{
    if (!m_RuntimeTried)
        CreateRuntime();
    return m_AvatarConstant;
}

const kinetra::SkeletonPose* Animator::GetGlobalSkeletonPose() const
{
    // An animator without transform hierarchy keeps its evaluated pose global, once written.
    if (m_AvatarMemory == nullptr || m_AvatarOutput == nullptr || !m_AvatarMemory->m_SkeletonPoseOutputReady)
        return nullptr;
    return m_AvatarOutput->m_SkeletonPose;
}

// Scores each transform at or below this one by how much of the avatar skeleton is found beneath
// it, and returns the best. Without a skeleton, or when nothing matches, the animator's own
// transform is the answer.
Transform* Animator::GetAvatarRoot()
{
    Transform* own = GetGameObjectPtr() != nullptr ? GetTransformPtr() : nullptr;
    const Avatar* avatar = GetAvatar();
    const kinetra::AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    const kinetra::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (own == nullptr || skeleton == nullptr || skeleton->m_Count == 0)
        return own;
    // Names are compared only as far as both arrays reach.
    const uint32_t nameCount = std::min(skeleton->m_Count, constant->m_SkeletonNameIDCount);

    // Depth first, a node before its children.
    std::vector<Transform*> candidates;
    // Children are pushed last to first, so they are popped in their natural order and every
    // subtree lies in one unbroken run of `candidates`.
    std::vector<Transform*> pending{own};
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        candidates.push_back(transform);
        for (int i = transform->GetChildrenCount() - 1; i >= 0; --i)
            if (Transform* child = transform->GetChild(i))
                pending.push_back(child);
    }
    Transform* best = nullptr;
    int bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        // Ends the search once the remaining candidates are too few to win. With 10 candidates and
        // a best score of 4 it stops at index 6, as a hierarchy match there finds at most the 3
        // transforms after it.
        if (bestScore >= int(candidates.size() - i))
            break;
        const int score = m_HasTransformHierarchy
                              ? AnimatorDetail::MatchSkeletonBelow(*skeleton, *candidates[i], 0, 0, true)
                              : AnimatorDetail::MatchNamesOfChildren(*candidates[i],
                                                                     constant->m_SkeletonNameIDArray.Get(), nameCount);
        // Strictly greater, so on a tie the candidate met first in depth-first order stays, which
        // prefers a parent over its descendants.
        if (score > bestScore)
        {
            best = candidates[i];
            bestScore = score;
        }
    }
    return best != nullptr ? best : own;
}

// ---- Runtime

void Animator::CreateRuntime()
{
    // An inactive object returns before m_RuntimeTried is set, so the build is attempted again at
    // the next request once it is active.
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    // Must come before the flag is set, because ReleaseRuntime resets m_RuntimeTried to false.
    ClearRuntime();
    // Set before the steps that can fail. A failed build is therefore not repeated every frame; it
    // waits until ClearRuntime signals a change.
    m_RuntimeTried = true;
    ++m_RuntimeBuildCount;

    Avatar* avatar = GetAvatar();
    if (avatar != nullptr)
    {
        // This constant belongs to the avatar asset. The user entry is added even if GetAsset gave
        // null, so the link to the avatar exists in that case too.
        m_AvatarConstant = avatar->GetAsset();
        avatar->GetUsers().AddUser(m_AvatarUser);
    }
    if (m_AvatarConstant == nullptr)
    {
        // Without a usable avatar a constant with no skeleton or human is built, so the evaluation
        // below can rely on a non-null one. Only this one is owned and destroyed by the animator.
        m_AvatarConstant = kinetra::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1,
                                                         kinetra::xform::Identity(), m_Allocator);
        m_OwnsAvatarConstant = m_AvatarConstant != nullptr;
    }
    if (m_AvatarConstant == nullptr)
        return;
    m_AvatarMemory = kinetra::CreateAvatarMemory(m_AvatarConstant, m_Allocator);
    m_AvatarInput = kinetra::CreateAvatarInput(m_AvatarConstant, m_Allocator);
    m_AvatarWorkspace = kinetra::CreateAvatarWorkspace(m_AvatarConstant, m_Allocator);
    m_AvatarOutput = kinetra::CreateAvatarOutput(m_AvatarConstant, m_HasTransformHierarchy, m_Allocator);
    if (m_AvatarMemory == nullptr || m_AvatarInput == nullptr || m_AvatarWorkspace == nullptr ||
        m_AvatarOutput == nullptr)
        return;
    // Starts the avatar at the object's present place, so the first root motion step is measured
    // from there and not from the origin.
    if (Transform* transform = GetTransformPtr())
        AnimatorDetail::StoreAvatarX(*m_AvatarMemory, *transform);

    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    if (controller == nullptr)
        return;
    // Registered before the null tests that follow, so a controller that cannot be used yet is
    // still linked to this animator.
    controller->GetUsers().AddUser(m_ControllerUser);
    m_ControllerConstant = controller->GetAsset();
    m_AnimationSetBindings = controller->GetAnimationSetBindings();
    const kinetra::AnimationSet* set =
        m_AnimationSetBindings != nullptr ? m_AnimationSetBindings->animationSet : nullptr;
    // Without a compiled controller and its clip set the animator stays invalid, silently.
    if (m_ControllerConstant == nullptr || set == nullptr)
        return;

    // A changed clip list tells the users, which builds the runtime again.
    m_ClipList = controller->GetAnimationClips();
    // The factory is optional. Without it m_Bindings stays null, and the value layout comes
    // straight from the clip set.
    if (AnimatorBindingsFactory factory = GetAnimatorBindingsFactory())
        m_Bindings = factory(*this, set);
    const kinetra::ValueArrayConstant* values =
        m_Bindings != nullptr ? m_Bindings->GetValuesConstant() : set->m_DynamicFullValuesConstant;

    // Kept in a local until the very end, because GetControllerMemory() being non-null is how the
    // rest of the code recognises a complete runtime.
    kinetra::ControllerMemory* controllerMemory =
        kinetra::CreateControllerMemory(m_ControllerConstant, m_AvatarConstant, set, values, m_Allocator);
    kinetra::ControllerWorkspace* controllerWorkspace =
        kinetra::CreateControllerWorkspace(m_ControllerConstant, m_AvatarConstant, set, values, m_Allocator);
    m_AvatarOutput->m_DynamicValues = kinetra::CreateValueArray(values, m_Allocator);
    m_DefaultValues = kinetra::CreateValueArray(values, m_Allocator);
    m_AnimationSetMemory = kinetra::CreateAnimationSetMemory(set, false, m_Allocator);
    const uint32_t layers = m_ControllerConstant->m_LayerCount;
    // One entry per layer. If the allocation fails the count stays 0, so it never promises entries
    // that are not there.
    m_AvatarInput->m_GotoStateInfos = kinetra::memory::NewArray<kinetra::GotoStateInfo>(m_Allocator, layers, 8);
    m_AvatarInput->m_GotoStateCount = m_AvatarInput->m_GotoStateInfos != nullptr ? layers : 0;
    // Attached before the check below, so on failure the next ReleaseRuntime finds and destroys
    // it.
    m_AvatarWorkspace->m_ControllerWorkspace = controllerWorkspace;
    if (controllerMemory == nullptr || controllerWorkspace == nullptr || m_AvatarOutput->m_DynamicValues == nullptr ||
        m_DefaultValues == nullptr || m_AnimationSetMemory == nullptr)
    {
        // The controller memory is not attached to anything yet, so ReleaseRuntime could not reach
        // it and it has to be freed here.
        kinetra::DestroyControllerMemory(controllerMemory, m_Allocator);
        return;
    }
    // Reads the values found on the bound objects into m_DefaultValues, which the evaluation
    // context refers to below.
    if (m_Bindings != nullptr)
        m_Bindings->ReadDefaultValues(*m_DefaultValues);

    // The context only borrows pointers to what was built above. ReleaseRuntime resets it together
    // with those objects.
    m_Context = kinetra::EvaluationContext();
    m_Context.m_ValuesConstant = values;
    m_Context.m_DefaultValues = m_DefaultValues;
    m_Context.m_Avatar = m_AvatarConstant;
    m_Context.m_Controller = m_ControllerConstant;
    m_Context.m_AnimationSet = set;
    if (m_Bindings != nullptr)
    {
        m_Context.m_ClipCurveMaps = m_Bindings->GetClipCurveMaps();
        m_Context.m_SkeletonBindings = m_Bindings->GetSkeletonBindings();
    }
    // Last: its presence is what makes the animator valid.
    m_AvatarMemory->m_ControllerMemory = controllerMemory;
}

// Listeners of the release event are told first, while the runtime can still be read.
void Animator::ClearRuntime()
{
    InvokeEvent(kRuntimeReleasedEvent);
    ReleaseRuntime();
}

// Frees the runtime from the inside out and leaves every pointer null, so it can run on a partly
// built runtime and be called again.
void Animator::ReleaseRuntime()
{
    if (m_AvatarMemory != nullptr)
    {
        // The controller memory hangs on the avatar memory, and the controller workspace likewise
        // on the avatar workspace. Both must go before their holders, or the only pointer to them
        // is lost.
        kinetra::DestroyControllerMemory(m_AvatarMemory->m_ControllerMemory, m_Allocator);
        m_AvatarMemory->m_ControllerMemory = nullptr;
    }
    if (m_AvatarWorkspace != nullptr)
    {
        kinetra::DestroyControllerWorkspace(m_AvatarWorkspace->m_ControllerWorkspace, m_Allocator);
        m_AvatarWorkspace->m_ControllerWorkspace = nullptr;
    }
    kinetra::DestroyAnimationSetMemory(m_AnimationSetMemory, m_Allocator);
    m_AnimationSetMemory = nullptr;
    kinetra::DestroyValueArray(m_DefaultValues, m_Allocator);
    m_DefaultValues = nullptr;
    delete m_Bindings;
    m_Bindings = nullptr;
    m_ClipList.clear();
    // Cleared because it still points at the values, bindings and constants that are being
    // released.
    m_Context = kinetra::EvaluationContext();
    kinetra::DestroyAvatarOutput(m_AvatarOutput, m_Allocator);
    kinetra::DestroyAvatarWorkspace(m_AvatarWorkspace, m_Allocator);
    kinetra::DestroyAvatarInput(m_AvatarInput, m_Allocator);
    kinetra::DestroyAvatarMemory(m_AvatarMemory, m_Allocator);
    m_AvatarOutput = nullptr;
    m_AvatarWorkspace = nullptr;
    m_AvatarInput = nullptr;
    m_AvatarMemory = nullptr;
    // Destroyed after the memory, input, workspace and output that were created from it. A
    // constant that came from the avatar asset is only forgotten, not destroyed.
    if (m_OwnsAvatarConstant)
        kinetra::DestroyAvatarConstant(m_AvatarConstant, m_Allocator);
    m_OwnsAvatarConstant = false;
    m_AvatarConstant = nullptr;
    m_ControllerConstant = nullptr;
    m_AnimationSetBindings = nullptr;
    m_ControllerUser.Clear();
    m_AvatarUser.Clear();
    // A change: the next pass builds again, and a bone-mapping failure may be reported again.
    m_RuntimeTried = false;
    m_BoneMappingErrorLogged = false;
}

// Not a plain query: the first call after a change builds the runtime. A later call after a failed
// build just returns false.
bool Animator::IsValid()
{
    if (!m_RuntimeTried)
        CreateRuntime();
    return m_AvatarMemory != nullptr && m_AvatarMemory->m_ControllerMemory != nullptr;
}

kinetra::ControllerMemory* Animator::GetControllerMemory() const
{
    return m_AvatarMemory != nullptr ? m_AvatarMemory->m_ControllerMemory : nullptr;
}

kinetra::ControllerWorkspace* Animator::GetControllerWorkspace() const
{
    return m_AvatarWorkspace != nullptr ? m_AvatarWorkspace->m_ControllerWorkspace : nullptr;
}

// Returns -1 without a runtime, for a negative layer, for a layer past the end, and for a layer
// whose state machine has no memory. Being const, it does not build the runtime.
int Animator::GetCurrentStateIndex(int layer) const
{
    const kinetra::ControllerMemory* memory = GetControllerMemory();
    if (memory == nullptr || m_ControllerConstant == nullptr || layer < 0)
        return -1;
    const kinetra::LayerConstant* constant =
        kinetra::ConstantAt(m_ControllerConstant->m_LayerArray, m_ControllerConstant->m_LayerCount, uint32_t(layer));
    // Layers refer to state machines by index, so layer and machine numbers need not agree.
    if (constant == nullptr || constant->m_StateMachineIndex >= memory->m_StateMachineCount ||
        memory->m_StateMachineMemory[constant->m_StateMachineIndex] == nullptr)
        return -1;
    return int(memory->m_StateMachineMemory[constant->m_StateMachineIndex]->m_CurrentStateIndex);
}

// Looks up the constant data of the layer's current state. When it returns null because of a bad
// layer or missing machine, the two outputs keep the caller's values.
const kinetra::StateConstant* Animator::GetCurrentState(int layer, float* normalizedTime, float* duration) const
{
    const int index = GetCurrentStateIndex(layer);
    if (index < 0)
        return nullptr;
    // A valid index from GetCurrentStateIndex has already proved that the runtime, the layer and
    // its state machine memory exist, so `constant` is used without another test.
    const kinetra::LayerConstant* constant =
        kinetra::ConstantAt(m_ControllerConstant->m_LayerArray, m_ControllerConstant->m_LayerCount, uint32_t(layer));
    const kinetra::StateMachineConstant* machine =
        kinetra::ConstantAt(m_ControllerConstant->m_StateMachineArray, m_ControllerConstant->m_StateMachineCount,
                            constant->m_StateMachineIndex);
    if (machine == nullptr)
        return nullptr;
    const kinetra::StateMachineMemory* memory =
        GetControllerMemory()->m_StateMachineMemory[constant->m_StateMachineIndex];
    // The time comes from the state machine memory as last evaluated; nothing is advanced here.
    if (normalizedTime != nullptr)
        *normalizedTime = memory->m_CurrentStatePreviousTime;
    if (duration != nullptr)
        *duration = memory->m_CurrentStateDuration;
    return kinetra::ConstantAt(machine->m_StateConstantArray, machine->m_StateConstantCount, uint32_t(index));
}

// Accepts 0 up to kLastHumanBone - 1. Returns null for a non-human avatar, an unmapped bone or an
// animator without bindings.
Transform* Animator::GetBoneTransform(int humanBone)
{
    if (humanBone < 0 || humanBone >= kinetra::kLastHumanBone || !IsValid() || m_Bindings == nullptr)
        return nullptr;
    const kinetra::AvatarConstant* avatar = GetAvatarConstant();
    if (avatar == nullptr || !kinetra::AvatarHasHuman(*avatar))
        return nullptr;
    // Human bone -> human skeleton node -> avatar skeleton node -> its bound transform.
    const int32_t humanNode = avatar->m_Human.Get()->m_HumanBoneIndex[humanBone];
    // A negative node means that the avatar does not have this bone, which is an ordinary case for
    // optional ones.
    if (humanNode < 0 || uint32_t(humanNode) >= avatar->m_HumanSkeletonIndexCount)
        return nullptr;
    return m_Bindings->GetSkeletonNodeTransform(avatar->m_HumanSkeletonIndexArray.Get()[humanNode]);
}

bool Animator::IsInTransition(int layer) const
{
    const kinetra::ControllerMemory* memory = GetControllerMemory();
    // This test guards every dereference below, the `memory` pointer included.
    if (GetCurrentStateIndex(layer) < 0)
        return false;
    const kinetra::LayerConstant* constant =
        kinetra::ConstantAt(m_ControllerConstant->m_LayerArray, m_ControllerConstant->m_LayerCount, uint32_t(layer));
    return memory->m_StateMachineMemory[constant->m_StateMachineIndex]->m_InTransition;
}

// ---- Parameters

int Animator::SetBoolOrTrigger(uint32_t id, bool value)
{
    // Parameters live in the controller memory; without one the write is lost silently.
    kinetra::ControllerMemory* memory = IsValid() ? GetControllerMemory() : nullptr;
    // With null arguments nothing can be stored; the call still supplies the status code that is
    // returned.
    if (memory == nullptr || m_ControllerConstant == nullptr)
        return WriteBoolOrTriggerParameter(nullptr, nullptr, nullptr, id, value);
    const kinetra::AnimationSet* set = m_Context.m_AnimationSet;
    const kinetra::ValueArrayConstant* parameters = m_ControllerConstant->m_Values.Get();
    // The curve indices are parallel to the parameters, so they are passed on only when both
    // counts agree. With 4 parameters and 3 indices null is passed instead.
    const int32_t* curveIndices =
        set != nullptr && parameters != nullptr && set->m_ParameterCount == parameters->m_Count
            ? set->m_ParameterCurveIndices
            : nullptr;
    return WriteBoolOrTriggerParameter(m_ControllerConstant->m_Values.Get(), memory->m_Values, curveIndices, id, value);
}

// The name is reduced to its hash for the lookup, and is needed again only to report a failure in
// readable form.
void Animator::SetTrigger(const std::string& name)
{
    const int status = SetTriggerByID(AnimatorStringToHash(name.c_str()));
    if (status != kParameterWritten)
        ReportAnimatorParameterError(status, name, GetInstanceID());
}

void Animator::ResetTrigger(const std::string& name)
{
    const int status = ResetTriggerByID(AnimatorStringToHash(name.c_str()));
    if (status != kParameterWritten)
        ReportAnimatorParameterError(status, name, GetInstanceID());
}

// Returns true once per runtime, so a mapping failure is not reported every frame. ReleaseRuntime
// rearms it.
bool Animator::TakeBoneMappingErrorReport()
{
    if (m_BoneMappingErrorLogged)
        return false;
    m_BoneMappingErrorLogged = true;
    return true;
}

// ---- Life cycle and manager

int Animator::WantedList() const
{
    // Gives 0 for the frame list, 1 for the physics list and -1 for any other update mode.
    if (m_UpdateMode == kUpdateNormal || m_UpdateMode == kUpdateUnscaledTime)
        return 0;
    return m_UpdateMode == kUpdateAnimatePhysics ? 1 : -1;
}

// Order matters: the old list entry is dropped first, then runtime and culling are set up, and
// finally membership is decided for the loaded settings.
void Animator::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    const int wanted = WantedList();
    // The loaded update mode may differ from the list the animator is in. An animator in the frame
    // list whose mode is now kUpdateAnimatePhysics is taken out here, which lets
    // UpdateManagerMembership add it again.
    const bool inWanted = (wanted == 0 && m_FrameListIndex != -1) || (wanted == 1 && m_PhysicsListIndex != -1);
    if (!inWanted && (m_FrameListIndex != -1 || m_PhysicsListIndex != -1))
        RemoveFromUpdateManager();
    CreateRuntime();
    InitializeCulling();
    UpdateManagerMembership();
}

void Animator::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // The runtime cannot come back while the object is inactive, because CreateRuntime returns
    // early in that state.
    ClearRuntime();
    ClearCullingCallbacks();
}

void Animator::AddToUpdateManager()
{
    // The manager may be missing, for example after CleanupClass; the request then has no effect.
    if (AnimatorManager* manager = AnimatorManager::Get())
        manager->AddAnimator(*this);
}

void Animator::RemoveFromUpdateManager()
{
    if (AnimatorManager* manager = AnimatorManager::Get())
        manager->RemoveAnimator(*this);
}

void Animator::UpdateManagerMembership()
{
    // An index of -1 means that the animator is not in that list.
    const bool inList = m_FrameListIndex != -1 || m_PhysicsListIndex != -1;
    // Acting only on a difference between the present and the wanted state makes this cheap to
    // call after any change and keeps an animator from being added twice.
    const bool wanted = HasController() && IsAddedToManager();
    if (inList && !wanted)
        RemoveFromUpdateManager();
    else if (!inList && wanted)
        AddToUpdateManager();
}

// Runtimes that already exist keep the bindings they were built with; the factory is asked only in
// CreateRuntime.
void SetAnimatorBindingsFactory(AnimatorBindingsFactory factory)
{
    AnimatorDetail::gBindingsFactory = factory;
}

AnimatorBindingsFactory GetAnimatorBindingsFactory()
{
    return AnimatorDetail::gBindingsFactory;
}

// Null restores the default from GetJobScheduler().
void Animator::SetJobScheduler(JobScheduler* scheduler)
{
    AnimatorDetail::gScheduler = scheduler;
}

// Runs the passes for a batch. Jobs do the computing, while everything that can call scripts
// happens on the calling thread between the groups. Animators may be destroyed, deactivated or
// lose their runtime at those points, hence the repeated lookups.
void Animator::UpdateAvatars(Animator* const* animators, int count, float deltaTime, float unscaledDeltaTime,
                             bool firstPass, bool secondPass)
{
    using namespace AnimatorDetail;
    // Ids, not pointers: scripts run between the groups.
    std::vector<int> ids;
    // A negative count would turn into a huge size_t, so it is clamped to 0.
    ids.reserve(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        if (animators[i] != nullptr)
            ids.push_back(animators[i]->GetInstanceID());
    // Covers the whole call, so a pointer looked up from an id is not freed by a script while a
    // loop body still uses it.
    ImmediateDestroyDeferral deferral;
    std::vector<Animator*> list;

    if (firstPass)
    {
        // Culled animators advance too.
        std::vector<int> valid;
        // IsValid may build a runtime, which happens here on the calling thread and before any job
        // starts.
        for (int id : ids)
            if (Animator* animator = AnimatorFromID(id); animator != nullptr && animator->IsValid())
            {
                valid.push_back(id);
                animator->m_AvatarInput->m_DeltaTime =
                    animator->m_UpdateMode == kUpdateUnscaledTime ? unscaledDeltaTime : deltaTime;
            }
        // Resolved again after the loop, because building one runtime raises an event that may
        // affect animators checked earlier.
        ResolveEvaluating(valid, list);
        RunJobGroup<&Animator::UpdateAvatarJob>(list);
        // All events are fired before any root moves, so an event handler sees every animator of
        // the batch at its place before this step's motion.
        for (int id : valid)
            if (Animator* animator = AnimatorFromID(id); animator != nullptr && animator->GetControllerMemory())
                animator->FireAnimationEvents();
        // Looks each one up again, since an event handler may have removed the animator or its
        // runtime.
        for (int id : valid)
            if (Animator* animator = AnimatorFromID(id); animator != nullptr && animator->GetControllerMemory())
                animator->ApplyRootMotion();
    }

    if (!secondPass)
        return;
    std::vector<int> idsA;
    std::vector<int> idsB;
    uint32_t maxLayers = 0;
    for (int id : ids)
    {
        Animator* animator = AnimatorFromID(id);
        // Invisible animators stop here: their states, events and root motion advanced above, but
        // no pose is computed or written.
        if (animator == nullptr || !animator->IsValid() || !animator->IsVisible())
            continue;
        idsA.push_back(id);
        // Marks that a write is owed. PrepareWriteJob clears it, so the same job can be run over a
        // list again without writing twice.
        animator->GetControllerWorkspace()->m_WritePending = true;
        const uint32_t layers = animator->m_ControllerConstant->m_LayerCount;
        // The IK loop below runs as often as the animator with the most layers needs.
        maxLayers = layers > maxLayers ? layers : maxLayers;
        // Both the asset and the constant must be human, as the IK steps work on the human
        // skeleton.
        if (animator->IsHuman() && kinetra::AvatarHasHuman(*animator->m_AvatarConstant))
        {
            idsB.push_back(id);
            animator->GetControllerWorkspace()->m_IKPending = true;
        }
    }
    // Solves and writes the human poses once before the first IK message, so that a script called
    // for layer 0 finds this frame's transforms.
    ResolveEvaluating(idsB, list);
    RunJobGroup<&Animator::EvaluateHumanSkeletonJob>(list);
    RunJobGroup<&Animator::EvaluateIKJob>(list);
    RunJobGroup<&Animator::PrepareWriteJob>(list);
    // One round per layer: scripts set their goals for that layer, then IK is solved and written
    // before the next layer's message. With animators of 1 and 3 layers there are three rounds,
    // and the first animator sits out the last two.
    for (uint32_t layer = 0; layer < maxLayers && !idsB.empty(); ++layer)
    {
        for (int id : idsB)
        {
            Animator* animator = AnimatorFromID(id);
            kinetra::ControllerWorkspace* workspace =
                animator != nullptr ? animator->GetControllerWorkspace() : nullptr;
            if (workspace == nullptr || animator->GetControllerMemory() == nullptr)
                continue;
            const kinetra::ControllerConstant& controller = *animator->m_ControllerConstant;
            const kinetra::LayerConstant* constant =
                kinetra::ConstantAt(controller.m_LayerArray, controller.m_LayerCount, layer);
            // Layers past the end of this animator's own controller count as having no IK pass.
            const bool ik = layer < controller.m_LayerCount && constant != nullptr && constant->m_IKPass;
            if (ik)
                animator->SendOnAnimatorIK(int(layer));
            // The script may have released the runtime.
            if (kinetra::ControllerWorkspace* still = animator->GetControllerWorkspace())
                still->m_IKPending = still->m_WritePending = ik;
        }
        // Only animators whose flags were just set to true do work in these two jobs; the rest
        // return at once.
        ResolveEvaluating(idsB, list);
        RunJobGroup<&Animator::EvaluateIKJob>(list);
        RunJobGroup<&Animator::PrepareWriteJob>(list);
    }
    // Human animators have had their flag cleared or consumed by now, so this writes the remaining
    // ones, those without a human avatar.
    ResolveEvaluating(idsA, list);
    RunJobGroup<&Animator::PrepareWriteJob>(list);

    for (int id : idsA)
    {
        Animator* animator = AnimatorFromID(id);
        GameObject* go = animator != nullptr ? animator->GetGameObjectPtr() : nullptr;
        // A script called for IK may have deactivated the object or released the runtime.
        if (go == nullptr || !go->IsActive() || animator->GetControllerMemory() == nullptr)
            continue;
        AnimatorBindings* bindings = animator->m_Bindings;
        if (gDeferDepth > 0)
        {
            // A catch-up during culling: the transforms hold their new values,
            // the announcements wait for the flush.
            DeferredMessages& deferred = DeferredFor(id);
            deferred.transformChanges = animator->m_HasTransformHierarchy;
            deferred.properties = true;
        }
        else if (animator->m_HasTransformHierarchy)
        {
            // The jobs above wrote the transforms; the announcement is made here because its
            // receivers must run on the calling thread.
            if (bindings != nullptr && bindings->BindsAnyTransform())
                if (Transform* transform = animator->GetTransformPtr())
                    transform->SendPendingChanges();
        }
        // Without a hierarchy the bones live only in the global pose, and the transforms that are
        // exposed are filled from it once it is ready.
        if (!animator->m_HasTransformHierarchy && bindings != nullptr && animator->m_AvatarMemory != nullptr &&
            animator->m_AvatarMemory->m_SkeletonPoseOutputReady && animator->m_AvatarOutput->m_SkeletonPose != nullptr)
            bindings->WriteExposedTransforms(*animator->m_AvatarOutput->m_SkeletonPose);
        // Held back during a catch-up; FlushDeferredMessages writes them then.
        if (gDeferDepth == 0 && bindings != nullptr)
            bindings->WriteProperties(*animator->m_AvatarOutput->m_DynamicValues);
        // A step of zero time does not end the first evaluation, so a catch-up from SetVisible
        // leaves the flag set for the next real step. The memory is tested again because the
        // writes above may have led to a release.
        if (deltaTime != 0.0f && animator->m_AvatarMemory != nullptr)
            animator->m_AvatarMemory->m_FirstEval = false;
    }
}

// Delivers what catch-up evaluations queued, in the usual order: transform changes, then
// properties, then IK messages.
void Animator::FlushDeferredMessages()
{
    using namespace AnimatorDetail;
    // Called from within a catch-up it would deliver the very messages that are to be held back.
    if (gDeferDepth > 0)
        return;
    std::vector<DeferredMessages> pending;
    // The queue is taken over as a whole. Handlers may make another animator visible and queue new
    // entries, which then wait for the next flush and do not disturb this loop.
    pending.swap(gDeferred);
    ImmediateDestroyDeferral deferral;
    for (const DeferredMessages& entry : pending)
    {
        Animator* animator = AnimatorFromID(entry.id);
        if (animator == nullptr || animator->GetControllerMemory() == nullptr)
            continue;
        if (entry.transformChanges && animator->m_Bindings != nullptr && animator->m_Bindings->BindsAnyTransform())
            if (Transform* transform = animator->GetTransformPtr())
                transform->SendPendingChanges();
        // Writes the values as they are at the time of the flush, which may be newer than those of
        // the catch-up.
        if (entry.properties && animator->m_Bindings != nullptr)
            animator->m_Bindings->WriteProperties(*animator->m_AvatarOutput->m_DynamicValues);
        // Each message may release the runtime, so it is tested before every layer.
        for (int layer : entry.ikLayers)
            if (animator->GetControllerMemory() != nullptr)
                animator->SendOnAnimatorIK(layer);
    }
}

// First-pass job: advances the state machines, blends the layers into the output values and
// derives this step's root movement. It may run on a worker, so it sends no messages.
void Animator::UpdateAvatarJob()
{
    // Reset before any early return, so an animator without root motion does not repeat the
    // movement of an earlier step.
    m_DeltaPosition = Vector3f(0, 0, 0);
    m_DeltaRotation = Quaternionf(0, 0, 0, 1);
    if (GetControllerMemory() == nullptr || GetControllerWorkspace() == nullptr)
        return;
    // Shared with other jobs: read through a const view (the mutable pointers refresh their caches).
    const kinetra::AvatarConstant& avatar = *m_AvatarConstant;
    kinetra::EvaluateControllerStateMachines(m_Context, *m_AvatarInput, *m_AvatarMemory, *m_AvatarWorkspace);
    kinetra::EvaluateLayers(m_Context, *m_AvatarInput, *m_AvatarOutput, *m_AvatarMemory, *m_AvatarWorkspace,
                            m_AnimationSetMemory);
    const bool human = kinetra::AvatarHasHuman(avatar);
    const bool generic = avatar.m_RootMotionBoneIndex != -1;
    const kinetra::MotionOutput* motion = m_AvatarOutput->m_MotionOutput;
    // Root motion needs a human avatar or a root motion bone; without either, both deltas stay at
    // no movement.
    if ((!human && !generic) || motion == nullptr)
        return;
    const kinetra::xform& avatarX = m_AvatarMemory->m_AvatarX;
    // The motion is in the avatar's own space and gets scaled to the world. With avatar scale 2,
    // human scale 0.5 and a step of (0, 0, 1) the result is again (0, 0, 1).
    kinetra::float4 step = avatarX.s * motion->m_DX.t;
    if (human)
        step = avatar.m_Human.Get()->m_Scale * step;
    // Turns the step into world directions: facing 180 degrees about Y, (0, 0, 1) becomes (0, 0,
    // -1). It uses the avatar's rotation as it is before EvaluateAvatarEnd is handed the same
    // memory.
    const kinetra::float4 moved = kinetra::QuatRotate(AnimatorDetail::NormalizedRotation(avatarX.q), step);
    m_DeltaPosition = Vector3f(moved.x, moved.y, moved.z);
    m_DeltaRotation = AnimatorDetail::ToQuaternion(AnimatorDetail::NormalizedRotation(motion->m_DX.q));
    kinetra::EvaluateAvatarEnd(avatar, *m_AvatarInput, *m_AvatarOutput, *m_AvatarMemory, *m_AvatarWorkspace);
}

// Runs once per second pass, before the first IK job, which works on the same output and
// workspace.
void Animator::EvaluateHumanSkeletonJob()
{
    if (GetControllerMemory() == nullptr)
        return;
    // Shared with other jobs: read through a const view (the mutable pointers refresh their caches).
    const kinetra::AvatarConstant& avatar = *m_AvatarConstant;
    kinetra::EvaluateHumanSkeletonPose(avatar, *m_AvatarInput, *m_AvatarOutput, *m_AvatarMemory, *m_AvatarWorkspace,
                                       m_ControllerConstant);
}

// Solves IK and then retargets the result, so the skeleton pose reflects the goals. It leaves
// m_IKPending as it is; the layer loop in UpdateAvatars sets it anew each round.
void Animator::EvaluateIKJob()
{
    kinetra::ControllerWorkspace* workspace = GetControllerWorkspace();
    if (GetControllerMemory() == nullptr || workspace == nullptr || !workspace->m_IKPending)
        return;
    // Shared with other jobs: read through a const view (the mutable pointers refresh their caches).
    const kinetra::AvatarConstant& avatar = *m_AvatarConstant;
    kinetra::EvaluateAvatarIK(avatar, *m_AvatarInput, *m_AvatarOutput, *m_AvatarMemory, *m_AvatarWorkspace,
                              m_ControllerConstant);
    kinetra::EvaluateAvatarRetarget(avatar, *m_AvatarInput, *m_AvatarOutput, *m_AvatarMemory, *m_AvatarWorkspace,
                                    m_ControllerConstant);
}

// Writes the evaluated result, either straight to the bound transforms or, without a hierarchy,
// into a global skeleton pose. It does not announce the changes; UpdateAvatars does so after the
// jobs.
void Animator::PrepareWriteJob()
{
    kinetra::ControllerWorkspace* workspace = GetControllerWorkspace();
    if (GetControllerMemory() == nullptr || workspace == nullptr || !workspace->m_WritePending)
        return;
    // Shared with other jobs: read through a const view (the mutable pointers refresh their caches).
    const kinetra::AvatarConstant& avatar = *m_AvatarConstant;
    // Consumed even if one of the returns below leaves nothing written, so the write is not tried
    // again in this pass.
    workspace->m_WritePending = false;
    const bool human = kinetra::AvatarHasHuman(avatar);
    if (m_HasTransformHierarchy)
    {
        if (m_Bindings == nullptr)
            return;
        // The human skeleton goes first and the generic transform values follow, so a transform
        // covered by both ends up with the generic value.
        if (human && m_AvatarOutput->m_SkeletonPose != nullptr)
            m_Bindings->WriteSkeletonPose(*m_AvatarOutput->m_SkeletonPose);
        m_Bindings->WriteTransforms(*m_AvatarOutput->m_DynamicValues);
        return;
    }
    const kinetra::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    kinetra::SkeletonPose* pose = m_AvatarOutput->m_SkeletonPose;
    const kinetra::SkeletonPose* rest = avatar.m_AvatarSkeletonPose.Get();
    if (skeleton == nullptr || skeleton->m_Count == 0 || pose == nullptr || rest == nullptr)
        return;
    // Unbound parts come from the default pose (the rest pose when there is none).
    const kinetra::SkeletonPose* defaults = avatar.m_DefaultPose.Get();
    if (defaults == nullptr || defaults->m_Count != pose->m_Count)
        defaults = rest;
    // For a human avatar this tells which nodes the human skeleton drives: an entry other than -1
    // keeps the retargeted pose. With {0, -1, 5} node 1 is filled from values or defaults and node
    // 2 is left alone. The array is used only if it covers the whole pose.
    const int32_t* skip = human && avatar.m_HumanSkeletonReverseIndexCount >= pose->m_Count
                              ? avatar.m_HumanSkeletonReverseIndexArray.Get()
                              : nullptr;
    if (m_Context.m_SkeletonBindings != nullptr)
        kinetra::ValuesToSkeletonPose(*skeleton, *pose, *m_AvatarOutput->m_DynamicValues, *defaults,
                                      m_Context.m_SkeletonBindings, skip, 1);
    else
        for (uint32_t i = 1; i < pose->m_Count && i < defaults->m_Count; ++i)
            if (skip == nullptr || skip[i] == -1)
                pose->m_X.Get()[i] = defaults->m_X.Get()[i];
    // Node 0 is the root and was left out above. A non-human pose gets the avatar's world
    // placement there, which makes the global pose below a world pose.
    if (!human)
        pose->m_X.Get()[0] = m_AvatarMemory->m_AvatarX;
    // Input and output are the same pose, so after this line the local values are gone and the
    // nodes are global.
    kinetra::SkeletonPoseComputeGlobal(*skeleton, *pose, *pose);
    // From here on GetGlobalSkeletonPose returns the pose and exposed transforms can be written
    // from it.
    m_AvatarMemory->m_SkeletonPoseOutputReady = true;
}

// Goes through the clips evaluated in the last step and fires the events that lie between their
// previous and present time.
void Animator::FireAnimationEvents()
{
    const RuntimeAnimatorController::AnimationClipList& clips = m_ClipList;
    const int id = GetInstanceID();
    for (uint32_t i = 0;; ++i)
    {
        // An event may release the runtime, or deactivate the object.
        kinetra::ControllerWorkspace* workspace = GetControllerWorkspace();
        if (GetControllerMemory() == nullptr || workspace == nullptr || i >= workspace->m_EvaluatedLeafCount)
            return;
        // A copy, because an event handler may release the workspace that holds the array.
        const kinetra::EvaluatedLeaf record = workspace->m_EvaluatedLeaves[i];
        if (record.m_ClipIndex < 0 || size_t(record.m_ClipIndex) >= clips.size())
            continue;
        // A clip slot may be empty; such a leaf, and one whose clip has no events, is skipped.
        AnimationClip* clip = clips[size_t(record.m_ClipIndex)].IsNull() ? nullptr : clips[size_t(record.m_ClipIndex)];
        if (clip == nullptr || !clip->HasAnimationEvents())
            continue;
        // The times are swapped for reverse playback. With m_PreviousTime 0.8 and m_Time 0.6 the
        // clip receives 0.6 and 0.8.
        if (record.m_Reverse)
            clip->FireAnimationEvents(record.m_Time, record.m_PreviousTime, *this);
        else
            clip->FireAnimationEvents(record.m_PreviousTime, record.m_Time, *this);
        // The lookup works on the saved id, so this object's members are not touched again if the
        // handler got it destroyed.
        if (AnimatorDetail::AnimatorFromID(id) != this)
            return;
    }
}

// Chooses one of three ways to move the object: a script with OnAnimatorMove takes over entirely,
// else built-in root motion is applied, else animated root values are written as they are.
void Animator::ApplyRootMotion()
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? GetTransformPtr() : nullptr;
    if (transform == nullptr || m_AvatarMemory == nullptr)
        return;
    const bool human = m_AvatarConstant != nullptr && kinetra::AvatarHasHuman(*m_AvatarConstant);
    const bool rootMotionSource =
        human || (m_AvatarConstant != nullptr && m_AvatarConstant->m_RootMotionBoneIndex != -1);
    // Tested before m_ApplyRootMotion, so a script that receives the message is called even when
    // that option is off.
    if ((go->GetSupportedMessages() & AnimatorDetail::kOnAnimatorMoveMessageBit) != 0)
    {
        MessageArgument none;
        go->SendMessageToComponents(kOnAnimatorMove, none);
    }
    else if (m_ApplyRootMotion && rootMotionSource)
        ApplyBuiltinRootMotion();
    else if (m_Bindings != nullptr && m_Bindings->BindsRootTransform() && m_AvatarOutput != nullptr)
        m_Bindings->WriteRootTransform(*m_AvatarOutput->m_DynamicValues, *transform);
    // The avatar follows wherever the transform ended up, scripts and physics included.
    if (m_AvatarMemory != nullptr && GetGameObjectPtr() != nullptr)
        if (Transform* now = GetTransformPtr())
            AnimatorDetail::StoreAvatarX(*m_AvatarMemory, *now);
}

// Offers the movement to the other components first and moves the transform itself only if none of
// them took it.
void Animator::ApplyBuiltinRootMotion()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    RootMotionData data;
    // A relative step for receivers that move by a delta, while the rotation below is the absolute
    // target.
    data.deltaPosition = m_DeltaPosition;
    data.targetRotation =
        m_AvatarMemory != nullptr
            ? AnimatorDetail::ToQuaternion(AnimatorDetail::NormalizedRotation(m_AvatarMemory->m_AvatarX.q))
            : Quaternionf(0, 0, 0, 1);
    data.gravityWeight = m_AvatarOutput != nullptr && m_AvatarOutput->m_MotionOutput != nullptr
                             ? m_AvatarOutput->m_MotionOutput->m_GravityWeight
                             : 0.0f;
    data.didApply = false;
    MessageArgument argument = MessageArgument::Pointer(ParamRootMotion, &data);
    // A receiver that moves the object itself sets didApply. It may also change targetRotation,
    // which is used below if it does not.
    go->SendMessageToComponents(kOnAnimatorMoveBuiltin, argument);
    // The receivers may have released the runtime or detached the component, so both are tested
    // again.
    if (data.didApply || m_AvatarMemory == nullptr || GetGameObjectPtr() == nullptr)
        return;
    // Position comes from the avatar memory as an absolute place and not as the old position plus
    // m_DeltaPosition.
    const kinetra::float4& t = m_AvatarMemory->m_AvatarX.t;
    GetTransform().SetPositionAndRotation(Vector3f(t.x, t.y, t.z), data.targetRotation);
}

// Objects without a receiver leave before the deferral, so they add no queue entry here.
void Animator::SendOnAnimatorIK(int layerIndex)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || (go->GetSupportedMessages() & AnimatorDetail::kOnAnimatorIKMessageBit) == 0)
        return;
    if (AnimatorDetail::gDeferDepth > 0)
    {
        // In a catch-up only the layer number is kept, in call order. IK for that layer is still
        // solved at once, without waiting for the script.
        AnimatorDetail::DeferredFor(GetInstanceID()).ikLayers.push_back(layerIndex);
        return;
    }
    MessageArgument argument = MessageArgument::Int(layerIndex);
    go->SendMessageToComponents(kOnAnimatorIK, argument);
}

// ---- Culling

void Animator::OnRendererEvent(void* userData, Object* renderer, int kind)
{
    // Static trampoline for the renderer's event list; userData is the animator that was passed to
    // AddEvent.
    static_cast<Animator*>(userData)->RendererVisibilityChanged(*static_cast<Renderer*>(renderer), kind);
}

// Every renderer in m_Renderers has this callback registered, so list and registrations must be
// cleared together.
void Animator::ClearCullingCallbacks()
{
    for (Renderer* renderer : m_Renderers)
        renderer->RemoveEvent(&Animator::OnRendererEvent, this);
    m_Renderers.clear();
}

void Animator::InitializeCulling()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    // Removes the old registrations first; collecting again on top of them would register the same
    // renderer twice.
    ClearCullingCallbacks();
    if (m_CullingMode != kCullBasedOnRenderers)
    {
        // Other culling modes do not watch renderers, so the animator counts as visible from here
        // on.
        m_Visible = true;
        return;
    }
    // A node, then its children in order.
    std::vector<Transform*> pending{GetTransformPtr()};
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (transform == nullptr)
            continue;
        if (GameObject* owner = transform->GetGameObjectPtr())
            if (Renderer* renderer = owner->QueryComponent<Renderer>())
            {
                m_Renderers.push_back(renderer);
                renderer->AddEvent(&Animator::OnRendererEvent, this);
            }
        // Pushed in reverse so that the stack hands them out first to last. Null children are
        // dropped when popped.
        for (int i = transform->GetChildrenCount() - 1; i >= 0; --i)
            pending.push_back(transform->GetChild(i));
    }
    // Culled by renderers: visible while any of them is.
    m_Visible =
        std::any_of(m_Renderers.begin(), m_Renderers.end(), [](const Renderer* r) { return r->IsVisibleInScene(); });
}

// Keeps m_Visible in step with the renderers after InitializeCulling has set the starting value.
void Animator::RendererVisibilityChanged(Renderer& renderer, int kind)
{
    if (kind == kBecameVisibleEvent)
    {
        // One visible renderer is enough, so the others need not be asked.
        SetVisible(true);
        return;
    }
    if (kind == kWillDestroyEvent)
    {
        // The dying renderer must leave the list before it is asked for visibility below or has
        // its callback removed later. Order does not matter, so the last entry fills its slot.
        auto found = std::find(m_Renderers.begin(), m_Renderers.end(), &renderer);
        if (found != m_Renderers.end())
        {
            *found = m_Renderers.back();
            m_Renderers.pop_back();
        }
    }
    else if (kind != kBecameInvisibleEvent)
        return;
    // One renderer going out of view hides the animator only if no other is still visible. An
    // empty list counts as hidden.
    const bool anyVisible =
        std::any_of(m_Renderers.begin(), m_Renderers.end(), [](const Renderer* r) { return r->IsVisibleInScene(); });
    SetVisible(anyVisible);
}

// On the change from hidden to visible the pose is stale, since the second pass skipped it, and is
// brought up to date at once.
void Animator::SetVisible(bool visible)
{
    // Compared before m_Visible is overwritten. An animator in neither manager list only stores
    // the flag.
    const bool becameVisible = visible && !m_Visible;
    m_Visible = visible;
    if (!becameVisible || (m_FrameListIndex == -1 && m_PhysicsListIndex == -1))
        return;
    // The catch-up evaluation of a culled animator needs its runtime. It runs
    // while the renderers are being culled, so its script messages and
    // transform announcements wait for the next flush.
    if (IsValid())
    {
        // Marks the evaluation as a fresh start, and withdraws the old global pose until
        // PrepareWriteJob has produced a new one.
        m_AvatarMemory->m_FirstEval = true;
        m_AvatarMemory->m_SkeletonPoseOutputReady = false;
        Animator* self = this;
        ++AnimatorDetail::gDeferDepth;
        // Only the second pass with zero time: the pose is computed for the current state, but
        // nothing advances, no events fire and the root does not move.
        UpdateAvatars(&self, 1, 0.0f, 0.0f, false, true);
        --AnimatorDetail::gDeferDepth;
    }
}
