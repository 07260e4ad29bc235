/*
 * Builds, plays, queues and advances the states of an animation component and decides when that
 * component gets updates. Playback requests end in CrossFade, which enables one state and stops or
 * fades the others, or in a queued clone that ProcessQueue starts later. A pass over an update
 * list calls UpdateAnimation, which advances states, deletes flagged ones, starts due clones and
 * then samples. The states live in one owning list that the queue only points into, so the two
 * must change together. InitializeClass has to run before a component can be listed.
 */
#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationClock.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Animation/Internal/AnimationConstants.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Serialize/FieldNameConversion.h"

IMPLEMENT_CLASS(Animation)
IMPLEMENT_OBJECT_SERIALIZE(Animation)

namespace
{
using AnimationInternal::kInfinity;
using AnimationInternal::kNoFadeLength;
// Compared with the integer value of the operation in Deactivate, where it makes the component
// keep its states, queue and bindings.
constexpr int kDeactivateForLevelLoad = 1;
using AnimationInternal::kRendererClassID;
// Owned by InitializeClass and CleanupClass. Outside that span it is null, and AddToUpdateManager
// then leaves the component unlisted.
AnimationUpdateLists* gUpdateLists = nullptr;

void OnClipChanged(AnimationClip* clip, AnimationClipStateList& states)
{
    // The states must be told before the list is cleared, since afterwards there would be none
    // left to visit. They get false when the clip is null.
    states.ForEach([clip](AnimationState& state) { state.ClipChanged(clip != nullptr); });
    if (clip == nullptr)
        states.Clear();
}

void LogStateNotAttached(const AnimationState& state, int instanceID)
{
    ErrorStringObject(FormatString("The animation state %s could not be played because it is not attached to the "
                                   "animation component!\nYou have to provide an animation state that is attached to "
                                   "the same animation component.",
                                   state.GetName().c_str()),
                      instanceID);
}

// Inserts the node just before the anchor. The anchor is the head of a circular list, so that
// place is the tail and update order is the order of joining: with A and B listed, a new C gives
// A, B, C. The node must be unlinked beforehand, because its old neighbours are not repaired here.
void LinkAfter(Animation::UpdateListNode& anchor, Animation::UpdateListNode& node)
{
    node.prev = anchor.prev;
    node.next = &anchor;
    anchor.prev->next = &node;
    anchor.prev = &node;
}
} // namespace

// ---------------------------------------------------------------------------
// Update lists

AnimationUpdateLists::AnimationUpdateLists()
{
    // An empty list is a head that points at itself, so linking and unlinking need no null checks
    // for neighbours. The heads have no owner, and walks must stop when they reach one.
    m_Frame.prev = m_Frame.next = &m_Frame;
    m_Fixed.prev = m_Fixed.next = &m_Fixed;
}

AnimationUpdateLists::~AnimationUpdateLists()
{
    // The nodes are members of the components, which may outlive the lists. Unlinking them resets
    // their pointers, so a component destroyed later does not write into a freed head.
    for (Animation::UpdateListNode* list : {&m_Frame, &m_Fixed})
        while (list->next != list)
            Unlink(*list->next);
}

void AnimationUpdateLists::Append(Animation::UpdateListNode& node, bool fixed)
{
    // A node has one pair of links and so can be in one list at most. Unlinking first makes this a
    // move, and a node already in the list goes to its tail.
    Unlink(node);
    LinkAfter(fixed ? m_Fixed : m_Frame, node);
}

void AnimationUpdateLists::Unlink(Animation::UpdateListNode& node)
{
    // A null next pointer is the mark of an unlisted node, which makes repeated calls harmless.
    if (!node.IsLinked())
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    // IsLinked reads next, so leaving the old pointers here would make the next Unlink patch
    // neighbours that no longer belong to this node.
    node.prev = node.next = nullptr;
}

void AnimationUpdateLists::Update()
{
    Update(IsAnimationInFixedStep(), GetAnimationTime());
}

void AnimationUpdateLists::Update(bool fixed, double time)
{
    Animation::UpdateListNode& list = fixed ? m_Fixed : m_Frame;
    if (list.next == &list)
        return;
    // The nodes move to a private list and back one by one, so a component
    // that leaves the list during the pass is skipped and one that joins waits.
    Animation::UpdateListNode pending;
    // Splices the whole chain onto the local head in constant time. The first and last nodes must
    // point to the new head before the old one is reset to empty.
    pending.next = list.next;
    pending.prev = list.prev;
    pending.next->prev = &pending;
    pending.prev->next = &pending;
    list.prev = list.next = &list;
    while (pending.next != &pending)
    {
        Animation::UpdateListNode& node = *pending.next;
        // The node is back in its real list before its component runs, so the update may unlink or
        // relist it. The node is not touched after the call. With A, B, C listed, if A's update
        // removes B, B leaves the pending chain and C runs next; if A adds D, D lands behind A and
        // waits for the next pass.
        Unlink(node);
        LinkAfter(list, node);
        node.owner->UpdateAnimation(time);
    }
}

int AnimationUpdateLists::GetCount(bool fixed) const
{
    // Counts by walking, so the cost grows with the list. During a pass, components still waiting
    // on the private chain are not counted.
    const Animation::UpdateListNode& list = fixed ? m_Fixed : m_Frame;
    int count = 0;
    for (const Animation::UpdateListNode* node = list.next; node != &list; node = node->next)
        ++count;
    return count;
}

bool AnimationUpdateLists::Contains(const Animation& animation, bool fixed) const
{
    const Animation::UpdateListNode& list = fixed ? m_Fixed : m_Frame;
    for (const Animation::UpdateListNode* node = list.next; node != &list; node = node->next)
        if (node->owner == &animation)
            return true;
    return false;
}

AnimationUpdateLists* GetAnimationUpdateLists()
{
    return gUpdateLists;
}

// ---------------------------------------------------------------------------
// Class life

namespace
{
AnimationStateNetworkProvider gNetworkProvider;
}

void Animation::InitializeClass()
{
    AnimationClip::SetAnimationClipChangedCallback(&OnClipChanged);
    SetIAnimationStateNetworkProvider(&gNetworkProvider);
    // The check keeps an existing object, and with it the components already linked to it, if this
    // runs twice.
    if (gUpdateLists == nullptr)
        gUpdateLists = new AnimationUpdateLists();
    RegisterFieldNameConversion("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterFieldNameConversion("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    AnimationClip::SetAnimationClipChangedCallback(nullptr);
    // Another provider may have been installed since, and that one is left in place.
    if (GetIAnimationStateNetworkProvider() == &gNetworkProvider)
        SetIAnimationStateNetworkProvider(nullptr);
    delete gUpdateLists;
    gUpdateLists = nullptr;
}

void RegisterAnimationClass()
{
    // The check makes repeated calls register the class once.
    if (!ClassCallbacksRegistered(ClassID(Animation)))
        RegisterClassCallbacks(ClassID(Animation), &Animation::RegisterClass, &Animation::InitializeClass, nullptr,
                               &Animation::CleanupClass);
}

Animation::Animation(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
    m_UpdateNode.owner = this;
}

// Renderers hold this object's address as callback data and the lists hold its node, so both ties
// must be cut before the memory goes.
Animation::~Animation()
{
    ClearCullingRenderers();
    DeleteStates();
    DropBoundCurves();
    AnimationUpdateLists::Unlink(m_UpdateNode);
}

// The component owns the states through m_States. Queue entries point to the same objects, so they
// are dropped rather than deleted, and the active count is zeroed so that no cached pointer is
// used.
void Animation::DeleteStates()
{
    for (AnimationState* state : m_States)
        delete state;
    m_States.clear();
    m_Queue.clear();
    m_ActiveStateCount = 0;
}

// Empties the bindings without asking for new ones. A caller that goes on living must also set
// kDirtyBindings, as SetClips and Deactivate do.
void Animation::DropBoundCurves()
{
    m_BoundCurves.clear();
    m_AnimatedRoots.clear();
    m_TransformCurveFlags = 0;
    m_ActiveStateCount = 0;
}

void Animation::SetClips(const std::vector<PPtr<AnimationClip>>& clips)
{
    m_Animations = clips;
    DeleteStates();
    DropBoundCurves();
    m_DirtyFlags |= kDirtyBindings;
    // With the states gone this call takes the component off its list. It is listed again when
    // BuildAnimationStates has made new ones.
    AddToUpdateManager();
}

void Animation::SetAnimatePhysics(bool physics)
{
    m_AnimatePhysics = physics;
    // The flag only selects a list at append time, so a listed component must be appended again to
    // change lists. An unlisted one picks up the flag when it next joins.
    if (m_UpdateNode.IsLinked())
        AddToUpdateManager();
}

void Animation::SetCullingType(int type)
{
    m_CullingType = type;
    ClearCullingRenderers();
    // The rebuild ends in ApplyVisible, which renews the list membership itself, so only the other
    // branch does it here. Without states the renderers are not gathered yet; BuildAnimationStates
    // does that later.
    if (m_CullingType == kCullingBasedOnRenderers && !m_States.empty())
        RebuildCullingRenderers();
    else
        AddToUpdateManager();
}

// ---------------------------------------------------------------------------
// Life cycle

void Animation::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    ClearCullingRenderers();
    if (m_CullingType == kCullingBasedOnRenderers && !m_States.empty())
        RebuildCullingRenderers();
    GameObject* owner = GetGameObjectPtr();
    if (m_PlayAutomatically &&
        (mode & (kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad)) != 0 &&
        owner != nullptr && owner->IsActive())
        PlayDefault(kStopAll);
}

void Animation::AddToUpdateManager()
{
    // Leaving first means the call also removes a component that no longer meets the conditions,
    // and moves one that does to the tail. Visibility counts only when the culling type is not
    // kCullingAlwaysAnimate.
    AnimationUpdateLists::Unlink(m_UpdateNode);
    GameObject* owner = GetGameObjectPtr();
    if (!GetEnabled() || (m_CullingType != kCullingAlwaysAnimate && !m_Visible) || owner == nullptr ||
        !owner->IsActive() || m_States.empty() || gUpdateLists == nullptr)
        return;
    gUpdateLists->Append(m_UpdateNode, m_AnimatePhysics);
}

void Animation::RemoveFromUpdateManager()
{
    AnimationUpdateLists::Unlink(m_UpdateNode);
}

void Animation::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (int(operation) == kDeactivateForLevelLoad)
        return;
    for (AnimationState* state : m_States)
        state->Stop();
    // Clones that waited in the queue stay in the list, disabled.
    m_Queue.clear();
    // Dropped bindings are flagged for rebuilding only if there were some.
    if (!m_BoundCurves.empty())
    {
        DropBoundCurves();
        m_DirtyFlags |= kDirtyBindings;
    }
}

// ---------------------------------------------------------------------------
// States

void Animation::BuildAnimationStates()
{
    // Existing states make this a cheap no-op, which is why the lookups can call it each time. If
    // every clip is skipped, the list stays empty and the next call walks the clips again.
    if (!m_States.empty() || m_Animations.empty())
        return;
    DeleteStates();
    m_States.reserve(m_Animations.size());
    const double now = GetAnimationTime();
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference.Resolve();
        if (clip == nullptr)
            continue;
        if (clip->GetAnimationType() != AnimationClip::kLegacy)
        {
            LogMessage(FormatString("The AnimationClip '%s' used by the Animation component '%s' must be marked as "
                                    "Legacy.",
                                    clip->GetName(), GetName()),
                       0, "", __LINE__, kScriptingWarning, clip->GetInstanceID());
            continue;
        }
        AnimationState* state = new AnimationState();
        m_States.push_back(state);
        // A clip's own wrap mode wins, and 0 falls back to the component's. With a clip mode of 0
        // and a component mode of 2, the state gets 2. The choice is made once here, so
        // SetWrapMode does not reach states already built.
        state->Init(clip->GetName(), clip, clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, now);
    }
    if (m_CullingType == kCullingBasedOnRenderers)
        RebuildCullingRenderers();
    m_DirtyFlags |= kDirtyBindings;
    AddToUpdateManager();
}

// Compares addresses, not names or clips, so a state of another component with the same clip is
// rejected.
bool Animation::HasState(const AnimationState& state) const
{
    return std::find(m_States.begin(), m_States.end(), &state) != m_States.end();
}

// Returns the first match in the current list order. Queued clones are in the same list, under
// their suffixed names.
AnimationState* Animation::GetState(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::FindStateByClip(const AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

int Animation::GetStateCount()
{
    BuildAnimationStates();
    return int(m_States.size());
}

AnimationState* Animation::GetStateAtIndex(int index)
{
    BuildAnimationStates();
    // Out-of-range and negative indices give null. Clones take up indices too, so an index is not
    // a lasting handle for a state.
    return index >= 0 && index < int(m_States.size()) ? m_States[size_t(index)] : nullptr;
}

bool Animation::IsPlaying() const
{
    for (const AnimationState* state : m_States)
        if (state->GetEnabled())
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Playing, fading and the queue

bool Animation::Play(const std::string& name, int mode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ErrorStringObject(FormatString("The animation state %s could not be played because it couldn't be found!\n"
                                       "Please attach an animation clip with the name '%s' or call this function only "
                                       "for existing animations.",
                                       name.c_str(), name.c_str()),
                          GetInstanceID());
        return true;
    }
    return Play(*state, mode);
}

bool Animation::Play(AnimationState& state, int mode)
{
    // Queueing uses a fade length of 0, so the clone starts when the remaining time of its layer
    // reaches 0.
    if (mode == kQueueBehind)
        Queue(state, false, kStopSameLayer, 0.0f);
    else
        CrossFade(state, 0.0f, mode, true);
    return true;
}

bool Animation::PlayDefault(int mode)
{
    AnimationClip* clip = m_Animation.Resolve();
    if (clip == nullptr)
        return false;
    // The default clip is set separately from the clip list, so it may have no state. The lookup
    // builds the states if needed.
    if (AnimationState* state = FindStateByClip(clip))
        return Play(*state, mode);
    LogMessage("Default clip could not be found in attached animations list.", 0, "", __LINE__, kLog, GetInstanceID());
    return false;
}

void Animation::CrossFade(AnimationState& target, float fadeLength, int mode, bool clearQueue)
{
    if (!HasState(target))
    {
        LogStateNotAttached(target, GetInstanceID());
        return;
    }
    // Tested as a bit, so modes 0 and 1 both confine the effect to the target's layer, while 4
    // reaches every layer.
    const bool allLayers = (mode & kStopAll) != 0;
    const int layer = target.GetLayer();
    for (AnimationState* state : m_States)
    {
        if (!allLayers && state->GetLayer() != layer)
            continue;
        // The target is enabled in the same pass that silences the others. Its own time is not
        // reset here, so a state that is already playing carries on from where it is.
        if (state == &target)
        {
            state->SetEnabled(true);
            if (fadeLength > kNoFadeLength)
                state->FadeTo(1.0f, fadeLength, false);
            else
                state->SetWeightImmediate(1.0f, false);
            state->SetEndFadeLength(fadeLength);
        }
        else if (fadeLength > kNoFadeLength)
            state->FadeTo(0.0f, fadeLength, true);
        else
        {
            state->Stop();
            state->SetWeightImmediate(0.0f, false);
        }
    }
    if (clearQueue)
        for (size_t i = 0; i < m_Queue.size();)
        {
            AnimationState* clone = m_Queue[i].state;
            if (allLayers || clone->GetLayer() == layer)
            {
                clone->Stop();
                // The clone is still in m_States, so it is only flagged here and UpdateAnimation
                // deletes it. The queue entry goes at once, so ProcessQueue cannot start it in the
                // meantime.
                clone->SetFlag(AnimationState::kQueuedClone | AnimationState::kDestroyAtNextUpdate, true);
                m_Queue.erase(m_Queue.begin() + long(i));
            }
            else
                ++i;
        }
}

AnimationState* Animation::CloneState(AnimationState& source)
{
    BuildAnimationStates();
    if (!HasState(source))
        return nullptr;
    AnimationState* clone = new AnimationState();
    clone->Init(source.GetName() + " - Queued Clone", source.GetClip(), source.GetWrapMode(), GetAnimationTime());
    clone->SetLayer(source.GetLayer());
    clone->ShareCurves(source);
    // The clone's dirty flags are taken and discarded, whereas UpdateAnimation merges them into
    // m_DirtyFlags. Only a new sort is requested for the clone.
    clone->TakeOwnerDirty();
    m_States.push_back(clone);
    m_DirtyFlags |= kDirtySort;
    return clone;
}

AnimationState* Animation::Queue(AnimationState& state, bool playNow, int mode, float fadeLength)
{
    AnimationState* clone = CloneState(state);
    if (clone == nullptr)
    {
        LogStateNotAttached(state, GetInstanceID());
        return nullptr;
    }
    clone->SetFlag(AnimationState::kQueuedClone, true);
    if (playNow)
        CrossFade(*clone, fadeLength, mode, true);
    else
        m_Queue.push_back(QueuedAnimation{mode, fadeLength, clone});
    return clone;
}

// Gives the longest time left, in clip time, among the enabled states considered. Ends of 2.0 and
// 3.0 at times 1.5 and 2.8 leave 0.5 and 0.2, so the result is 0.5. No enabled state, or one past
// its end, counts as 0.
float Animation::QueueRemainingTime(int layer, bool allLayers) const
{
    float remaining = 0.0f;
    for (const AnimationState* state : m_States)
    {
        if (!state->GetEnabled() || (!allLayers && state->GetLayer() != layer))
            continue;
        const int wrap = state->GetWrapMode();
        // Other wrap modes are treated as having no end, so an entry with a finite fade length
        // waits until such a state is stopped.
        if (wrap != kWrapDefault && wrap != kWrapOnce)
            return kInfinity;
        remaining = std::max(remaining, float(double(state->GetClipRange().second) - state->GetTime()));
    }
    return remaining;
}

bool Animation::ProcessQueue()
{
    bool started = false;
    // A real remaining time is never below 0, so -1 marks a value not computed yet. Entries that
    // wait on the same layers then share one scan of the states.
    float allRemaining = -1.0f;
    float layerRemaining = -1.0f;
    int remainingLayer = 0;
    for (size_t i = 0; i < m_Queue.size();)
    {
        const QueuedAnimation entry = m_Queue[i];
        float remaining;
        if ((entry.mode & kStopAll) != 0)
        {
            if (allRemaining < 0.0f)
                allRemaining = QueueRemainingTime(0, true);
            remaining = allRemaining;
        }
        else
        {
            const int layer = entry.state->GetLayer();
            if (layerRemaining < 0.0f || remainingLayer != layer)
            {
                layerRemaining = QueueRemainingTime(layer, false);
                remainingLayer = layer;
            }
            remaining = layerRemaining;
        }
        // An entry starts early enough for its fade to fit into what is left. With 0.2 remaining,
        // a fade of 0.3 starts now and a fade of 0.1 waits.
        if (entry.fadeLength >= remaining)
        {
            CrossFade(*entry.state, entry.fadeLength, entry.mode, false);
            m_Queue.erase(m_Queue.begin() + long(i));
            started = true;
            // The started clone is now enabled and others are stopped or fading, so the cached
            // times are stale. The next entry of the layer is measured against the new clone,
            // which keeps queued clips in sequence.
            allRemaining = layerRemaining = -1.0f;
        }
        else
            ++i;
    }
    return started;
}

// ---------------------------------------------------------------------------
// The update

void Animation::UpdateAnimation(double time)
{
    bool sample = false;
    std::vector<AnimationState*> stopped;
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        if (state->GetEnabled() && state->UpdateAnimationTime(time, *this) &&
            !state->HasFlag(AnimationState::kDestroyAtNextUpdate))
            stopped.push_back(state);
        if (state->Contributes())
            sample = true;
        m_DirtyFlags |= state->TakeOwnerDirty();
        // Deletion waits for this point, and each place that may hold the pointer is purged first.
        // The index stays put because the erase moves the next state into it.
        if (state->HasFlag(AnimationState::kDestroyAtNextUpdate))
        {
            stopped.erase(std::remove(stopped.begin(), stopped.end(), state), stopped.end());
            m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                         [state](const QueuedAnimation& q) { return q.state == state; }),
                          m_Queue.end());
            delete state;
            m_States.erase(m_States.begin() + long(i));
            m_DirtyFlags |= kDirtySort;
            // The cached active states may include the one just deleted, so the count is zeroed to
            // keep the stale pointer from being used.
            m_ActiveStateCount = 0;
            continue;
        }
        ++i;
    }
    // Runs after all states have advanced, so remaining times belong to this update, and before
    // sampling, so a clone that starts shows in the same pose.
    if (ProcessQueue())
        sample = true;
    // A state that stopped in this update is applied once more where it stopped.
    for (AnimationState* state : stopped)
        state->BeginFinalSample();
    if (!stopped.empty())
        sample = true;
    if (sample)
        SampleAnimation();
    // Closes the final sample only for states still in the list after sampling.
    for (AnimationState* state : stopped)
        if (HasState(*state))
            state->EndFinalSample();
}

// ---------------------------------------------------------------------------
// Culling by renderers

void Animation::ClearCullingRenderers()
{
    // Callback and user data must be the same pair that was registered, or the renderer would keep
    // calling this object.
    for (Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEvent(&Animation::OnRendererEvent, this);
    m_CullingRenderers.clear();
}

void Animation::RebuildCullingRenderers()
{
    ClearCullingRenderers();
    if (Transform* root = GetTransformPtr())
    {
        // Depth first in child order: the first renderer of each game object.
        std::vector<Transform*> stack{root};
        while (!stack.empty())
        {
            Transform* transform = stack.back();
            stack.pop_back();
            if (GameObject* go = transform->GetGameObjectPtr())
                if (Renderer* renderer = static_cast<Renderer*>(go->QueryComponentDerivedFrom(kRendererClassID)))
                {
                    m_CullingRenderers.push_back(renderer);
                    renderer->AddEvent(&Animation::OnRendererEvent, this);
                }
            // Children are pushed last to first because the stack hands back the latest entry:
            // with children 0, 1, 2 the next one taken is 0.
            for (int i = transform->GetChildrenCount() - 1; i >= 0; --i)
                if (Transform* child = transform->GetChild(i))
                    stack.push_back(child);
        }
    }
    RecomputeVisible();
}

void Animation::RecomputeVisible()
{
    // Starts from false, so a component with no renderers below it counts as out of view and is
    // not listed under this culling type.
    bool visible = false;
    for (Renderer* renderer : m_CullingRenderers)
        visible |= renderer->IsVisibleInScene();
    ApplyVisible(visible);
}

void Animation::ApplyVisible(bool visible)
{
    m_Visible = visible;
    // Read before AddToUpdateManager, which unlinks and may relink the node. Later it could not
    // tell a component that just came into view from one already listed, which would then get an
    // extra update.
    const bool wasLinked = m_UpdateNode.IsLinked();
    AddToUpdateManager();
    // Back in view: show the current pose in this frame already.
    if (m_UpdateNode.IsLinked() && !wasLinked)
        UpdateAnimation(GetAnimationTime());
}

void Animation::OnRendererEvent(void* userData, Object* object, int eventKind)
{
    Animation& animation = *static_cast<Animation*>(userData);
    // One visible renderer is enough, but losing one proves nothing about the rest, so that case
    // asks all of them again.
    if (eventKind == kBecameVisibleEvent)
        animation.ApplyVisible(true);
    else if (eventKind == kBecameInvisibleEvent)
        animation.RecomputeVisible();
    else if (eventKind == kWillDestroyEvent)
    {
        // The dying renderer must leave the list before visibility is recomputed, which calls into
        // each entry. The last entry fills the gap, so the list does not keep its depth-first
        // order.
        std::vector<Renderer*>& list = animation.m_CullingRenderers;
        auto found = std::find(list.begin(), list.end(), dynamic_pptr_cast<Renderer>(object));
        if (found != list.end())
        {
            *found = list.back();
            list.pop_back();
        }
        animation.RecomputeVisible();
    }
}
