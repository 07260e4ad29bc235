/*
 * Keeps a tree of transforms, each holding a local position, rotation and scale, and derives world
 * poses and matrices by walking parent links up to the root. Each link is stored twice, as
 * m_Father in the child and as an entry in the parent's m_Children, so hierarchy edits and repairs
 * work on both sides. Setters write local values and then send a change mask down the subtree,
 * which clears cached matrices and tells listening components; deferred setters collect the mask
 * until SendPendingChanges. Matrix queries refill the caches from the nearest valid ancestor
 * downward. The walks end only if the links form no loop, so loading and consistency checks cut
 * loops before the other steps run.
 */
#include "Runtime/Core/Transform/Transform.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"

IMPLEMENT_CLASS(Transform)

namespace
{
// Largest difference at which two scale components count as equal, or a uniform scale counts as 1.
const float kScaleKindEpsilon = 1e-4f;
// Deferred setters compare squared distances, so this value is squared where it is used: a change
// shorter than 1e-5 is dropped.
const float kDeferredEpsilon = 1e-5f;
// Inverse operations treat smaller scale components as zero instead of dividing.
const float kInverseScaleEpsilon = 1e-5f;
const int kMaxPathNesting = 2000;
// Entries of the cache walk: the transform and 30 ancestors.
const int kCacheChainCapacity = 31;

// One counter for the whole process: nested path lookups (through "..", root
// paths and recursion) share the limit.
int gPathLookupNesting = 0;

// Counts one lookup level for as long as it lives, so every return path gives the level back. The
// constructor counts before TooDeep is asked: level 2000 still runs and level 2001 is refused.
struct PathNestingGuard
{
    PathNestingGuard() { ++gPathLookupNesting; }
    ~PathNestingGuard() { --gPathLookupNesting; }
    bool TooDeep() const { return gPathLookupNesting > kMaxPathNesting; }
};

// The test is on the absolute value, so mirrored scales are divided as well: 6 over a scale of -2
// gives -3, while 6 over a scale of 0 gives 0 rather than infinity.
float InverseScaleComponent(float v, float scale)
{
    return std::fabs(scale) > kInverseScaleEpsilon ? v * (1.0f / scale) : 0.0f;
}

Vector3f InverseScaleSafe(const Vector3f& v, const Vector3f& scale)
{
    return Vector3f(InverseScaleComponent(v.x, scale.x), InverseScaleComponent(v.y, scale.y),
                    InverseScaleComponent(v.z, scale.z));
}

// Replaces NaN and infinities with 0. The flag is raised but not lowered, so one flag can gather
// the result of several components.
float SanitizeFloat(float v, bool& repaired)
{
    if (IsFinite(v))
        return v;
    repaired = true;
    return 0.0f;
}

// A transform without a GameObject has nobody to tell, and the message is dropped.
void SendToOwner(Transform& t, const EngineMessage& message)
{
    GameObject* go = t.GetGameObjectPtr();
    if (go != nullptr)
    {
        MessageArgument none;
        go->SendMessageToComponents(message, none);
    }
}

void LogHierarchyChangeDuringActivation(const Transform& t)
{
    ErrorStringObject("Cannot change GameObject hierarchy while activating or deactivating the parent.",
                      t.GetInstanceID());
}

// Null counts as not activating, which lets SetParent pass an old or new parent that is absent.
bool IsActivating(const Transform* t)
{
    if (t == nullptr)
        return false;
    GameObject* go = t->GetGameObjectPtr();
    return go != nullptr && go->IsActivating();
}

// Unlike IsActivating, this dereferences its argument, so callers check for null first.
bool IsDestroying(const Transform* t)
{
    GameObject* go = t->GetGameObjectPtr();
    return go != nullptr && go->IsDestroying();
}
} // namespace

// ---- Class glue and lifecycle ------------------------------------------------

Transform::Transform(MemLabelId label, ObjectCreationMode mode)
    : Super(label, mode),
      m_LocalRotation(0.0f, 0.0f, 0.0f, 1.0f),
      m_LocalScale(0.0f, 0.0f, 0.0f),
      m_LocalPosition(0.0f, 0.0f, 0.0f),
      m_CachedTransformType(0),
      m_HasCachedTransformMatrix(0),
      m_PendingChangeMask(kTRSChanged),
      m_HasChangeReceivers(0),
      m_InternalTransformType(0),
      m_KeptReceiverIndex(0),
      m_Children(kMemDynamicArray)
{
}

Transform::~Transform() = default;

// The scale kind must follow the new scale, because the matrix code picks its formulas by kind and
// not by looking at the scale. Listeners are told only when there is an owner.
void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    UpdateScaleKind();
    m_HasCachedTransformMatrix = 0;
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kTRSChanged);
}

// Loops have to be cut before anything else here, since both InvalidateCachedMatrices and
// SendTransformChanged recurse through the children and would not return from a loop. Outside a
// load from disk, the scale kind is also derived again and the whole subtree is told of the
// change.
void Transform::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    BreakHierarchyLoops();
    InvalidateCachedMatrices();
    if ((mode & kDidLoadFromDisk) == 0)
    {
        UpdateScaleKind();
        SendTransformChanged(kTRSChanged | kAwakeOrLayoutChanged);
    }
}

// Only damaged data links transforms in a loop (a transform its own child or
// ancestor); every walk over the hierarchy would go round forever, so the links
// that close a loop are dropped before anything walks it.
void Transform::BreakHierarchyLoops()
{
    // A transform with neither parent nor children closes no loop; most new
    // transforms are such, and the walks below would allocate for nothing.
    if (m_Children.empty() && GetParent() == nullptr)
        return;
    // Up the parents until this transform comes back or the chain ends. A loop
    // further up is caught by a marker that moves to the walker at each power
    // of two steps (Brent's method): no set of the transforms passed.
    const Transform* marker = this;
    // The marker moves after 1, 3, 7, 15 parents and so on, with the stride doubling each time.
    // Once the stride is at least the loop's length and the marker lies on the loop, the walker
    // must meet it again within one stride.
    size_t steps = 0;
    size_t stride = 1;
    for (Transform* parent = GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        if (parent == this)
        {
            // This transform is on the loop, so its parent link is cut and it becomes a root. The
            // former parent has to lose its entry too, or the downward links would still close the
            // loop. When the transform is its own parent, the entry sits in its own child list and
            // the walk below removes it.
            Transform* father = GetParent();
            m_Father = TransformLink();
            if (father != nullptr && father != this)
            {
                TransformList& siblings = father->m_Children;
                // Every entry with this ID is removed, duplicates included. The index stays put
                // after an erase because the next entry has moved into the same place.
                for (size_t i = 0; i < siblings.size();)
                {
                    if (siblings[i].GetInstanceID() == GetInstanceID())
                        siblings.erase(siblings.begin() + i);
                    else
                        ++i;
                }
            }
            break;
        }
        if (parent == marker)
            break; // a loop further up; its own members break it when they wake
        if (++steps == stride)
        {
            marker = parent;
            steps = 0;
            stride *= 2;
        }
    }

    // Depth-first over the children, dropping links back to a transform on the
    // current path. The path is looked along while it is short, as in any real
    // hierarchy; once it has been long, a set of it is kept instead.
    struct Visit
    {
        // One level of the explicit stack: a transform and the index of the child to look at next.
        // A stack on the heap keeps a very deep hierarchy from exhausting the call stack.
        Transform* transform;
        size_t next;
    };
    constexpr size_t kLookAlongPathLimit = 32;
    std::vector<Visit> path;
    path.reserve(16);
    path.push_back({this, 0});
    std::unordered_set<const Transform*> onPath;
    bool deep = false;
    // Asks whether a transform is an ancestor in the current descent, not whether it was seen
    // before. A child reachable along two branches is therefore kept, as that alone closes no
    // loop.
    const auto isOnPath = [&](const Transform* transform)
    {
        if (deep)
            return onPath.count(transform) != 0;
        for (const Visit& visit : path)
            if (visit.transform == transform)
                return true;
        return false;
    };
    while (!path.empty())
    {
        Transform* current = path.back().transform;
        TransformList& children = current->m_Children;
        size_t index = path.back().next;
        if (index >= children.size())
        {
            // A finished transform leaves the set together with the path; otherwise a later branch
            // that reaches it would be taken for a loop.
            if (deep)
                onPath.erase(current);
            path.pop_back();
            continue;
        }
        Transform* child = children[index].Resolve();
        // The link leads back to a transform on the path, so it is erased without advancing: the
        // following child now has this index and is looked at next.
        if (child != nullptr && isOnPath(child))
        {
            children.erase(children.begin() + index);
            continue;
        }
        // The index is stored before the push, since push_back may reallocate the path and the
        // entry to update would no longer be at the back.
        path.back().next = index + 1;
        if (child != nullptr)
        {
            path.push_back({child, 0});
            if (deep)
                onPath.insert(child);
            else if (path.size() > kLookAlongPathLimit)
            {
                // The 33rd level switches to the set, which has to start with the whole path
                // because the earlier levels were not recorded in it. From here on pushes and pops
                // keep the two in step.
                deep = true;
                for (const Visit& visit : path)
                    onPath.insert(visit.transform);
            }
        }
    }
}

// Repairs values first and links second: numbers become finite, the rotation gets unit length, a
// loop through this transform is cut, and then parent and child lists are made to agree. It works
// in place and sends no change messages.
void Transform::CheckConsistency()
{
    Super::CheckConsistency();

    bool repairedRotation = false, repairedScale = false, repairedPosition = false;
    for (int i = 0; i < 4; ++i)
        m_LocalRotation[i] = SanitizeFloat(m_LocalRotation[i], repairedRotation);
    for (int i = 0; i < 3; ++i)
    {
        m_LocalPosition[i] = SanitizeFloat(m_LocalPosition[i], repairedPosition);
        m_LocalScale[i] = SanitizeFloat(m_LocalScale[i], repairedScale);
    }
    // Runs after the components are finite, since a single NaN would spread through the length to
    // all four of them.
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    // Keep the scale kind true to the repaired scale.
    if (repairedScale)
        UpdateScaleKind();

    Transform* parent = GetParent();
    // A file can make a transform its own ancestor: every walk up or down the
    // hierarchy would then go round for ever. The chain is followed at two
    // speeds; when it comes back to this transform, it becomes a root.
    for (Transform *slow = parent, *fast = parent != nullptr ? parent->GetParent() : nullptr; slow != nullptr;)
    {
        // The slow walker visits each parent in turn, so it comes back here exactly when this
        // transform is on the loop. The old parent's entry is erased as well as m_Father, and
        // parent is set to null so that the step after the loop doesn't add the entry again.
        if (slow == this)
        {
            ErrorStringObject("CheckConsistency: Transform is its own ancestor; it is made a root", GetInstanceID());
            const iterator entry = parent->FindChildEntry(this);
            if (entry != parent->end())
                parent->m_Children.erase(entry);
            m_Father = TransformLink();
            parent = nullptr;
            break;
        }
        slow = slow->GetParent();
        for (int i = 0; i < 2 && fast != nullptr; ++i)
            fast = fast->GetParent();
        // A loop above that this transform is not on: the transforms on it mend it.
        if (fast != nullptr && fast == slow && slow != this)
        {
            bool onLoop = false;
            for (Transform* t = slow->GetParent(); t != slow && !onLoop; t = t->GetParent())
                onLoop = t == this;
            if (!onLoop)
                break;
        }
    }
    // The parent link is taken as the truth: a parent that doesn't list this transform gets an
    // entry at the end of its children.
    if (parent != nullptr && parent->FindChildEntry(this) == parent->end())
        parent->m_Children.push_back(TransformLink(this));

    // Drops children that can't be resolved, name a different parent or appear twice. The index
    // advances only past an entry that is kept, because an erase pulls the next one into its
    // place. For children A, B, A the first A stays, the later one is erased and B is checked
    // next.
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i].Resolve();
        if (child == nullptr)
        {
            m_Children.erase(m_Children.begin() + i);
            ErrorStringObject("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            continue;
        }
        if (child->GetParent() != this)
        {
            m_Children.erase(m_Children.begin() + i);
            ErrorStringObject("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            continue;
        }
        bool removedDuplicate = false;
        for (size_t j = i + 1; j < m_Children.size();)
        {
            if (m_Children[j].GetInstanceID() == child->GetInstanceID())
            {
                m_Children.erase(m_Children.begin() + j);
                removedDuplicate = true;
            }
            else
            {
                ++j;
            }
        }
        if (removedDuplicate)
            ErrorStringObject(
                "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from "
                "parent",
                child->GetInstanceID());
        ++i;
    }
}

// Returns bit 8 as soon as one component of the owner has a callback for the transform change
// message. SetGameObjectMessageMask tests the same bit, so the two have to be changed together.
uint32_t Transform::GetMessageInterestMask()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return 0;
    const MessageHandlerTable& table = GetMessageHandlerTable();
    int messageID = kOnTransformChanged.GetMessageID();
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        if (table.HasMessageCallback(go->GetComponentClassIDAtIndex(i), messageID))
            return 8;
    }
    return 0;
}

// Stores whether anybody listens, which lets SendTransformChanged skip the owner for most changes.
// If the flag is out of date, listeners miss their messages.
void Transform::SetGameObjectMessageMask(uint32_t mask)
{
    m_HasChangeReceivers = (mask & 8) != 0 ? 1 : 0;
}

// Writes the values as given: the rotation isn't normalized, caches stay as they are and nobody is
// notified. Those steps are left to the caller.
void Transform::SetLocalValuesInternal(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    m_LocalPosition = position;
    m_LocalRotation = rotation;
    m_LocalScale = scale;
    UpdateScaleKind();
}

// Checks the rules that CheckConsistency restores, without changing anything: each child resolves
// and names this transform as its parent, no child is listed twice, and the parent lists this
// transform. The duplicate test compares all pairs, so its cost grows with the square of the child
// count.
bool Transform::Validate() const
{
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i].Resolve();
        if (child == nullptr || child->GetParent() != this)
            return false;
        for (size_t j = i + 1; j < m_Children.size(); ++j)
        {
            if (m_Children[j].GetInstanceID() == m_Children[i].GetInstanceID())
                return false;
        }
    }
    Transform* parent = GetParent();
    if (parent != nullptr &&
        const_cast<Transform*>(parent)->FindChildEntry(const_cast<Transform*>(this)) == parent->m_Children.end())
        return false;
    return true;
}

// ---- Hierarchy edits ---------------------------------------------------------

bool Transform::SetParent(Transform* newParent, int options)
{
    if (IsDestroying(this))
        return false;
    if (newParent != nullptr && IsDestroying(newParent))
        return false;

    Transform* oldParent = GetParent();
    if (IsActivating(oldParent) || IsActivating(newParent))
    {
        LogHierarchyChangeDuringActivation(*this);
        return false;
    }
    // Hanging a transform below itself or one of its descendants would close a loop, and the walks
    // up and down would then have no end.
    if (newParent != nullptr && newParent->IsSelfOrDescendantOf(this))
        return false;

    bool notify = (options & kDisableTransformChanged) == 0;
    if (notify)
        SendBeforeParentChangedToHierarchy();

    // The world state has to be taken while the old parent is still linked, as it is computed
    // through the parent chain. It is read after the notice above, so it includes anything a
    // handler moved.
    Vector3f worldPosition;
    Quaternionf worldRotation;
    GetPositionAndRotation(worldPosition, worldRotation);
    Matrix3x3f worldRotationAndScale = GetWorldRotationAndScale();
    const bool isRect = GetClassID() == ClassID(RectTransform);
    Vector3f rectWorldPosition;
    float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (isRect)
        GetModule<IRectTransformReparent>().RecordWorldState(*this, rectWorldPosition, rect);

    // A message handler may have moved things: take the parent as it is now.
    TransformLink oldParentLink = m_Father;
    oldParent = GetParent();
    if (oldParent != nullptr)
        oldParent->RemoveChildEntry(this);
    if (newParent != nullptr)
        newParent->m_Children.push_back(TransformLink(this));
    // From here both sides of the link agree again. The world setters below depend on it, because
    // they convert through GetParent.
    m_Father = newParent;

    if (notify)
    {
        int mask;
        if (options & kWorldPositionStays)
        {
            // Rotation is restored before scale, since SetLocalScaleFromWorldMatrix measures what
            // the new parent and the new local rotation already contribute. Neither call notifies;
            // the single message below covers both.
            SetPositionAndRotationWithoutNotification(worldPosition, worldRotation);
            SetLocalScaleFromWorldMatrix(worldRotationAndScale);
            if (isRect)
                GetModule<IRectTransformReparent>().RestoreWorldState(*this, rectWorldPosition, rect);
            mask = kParentChanged;
        }
        else
        {
            // With the local values kept, the new parent moves the transform in the world, so
            // position, rotation and scale are all reported as changed.
            mask = kTRSChanged | kParentChanged;
        }
        SendTransformChanged(mask);
        // The old parent is resolved again from its link, because handlers have run since it was
        // unlinked and may have destroyed it.
        if (Transform* previous = oldParentLink.Resolve())
            SendChildrenChangedTo(previous);
        if (newParent != nullptr)
            SendChildrenChangedTo(newParent);
    }

    // Handlers may have refilled caches in the meantime, and with notifications off this is the
    // one step here that clears the subtree's old matrices.
    InvalidateCachedMatrices();
    return true;
}

void Transform::SendChildrenChangedTo(Transform* parent)
{
    SendToOwner(*parent, kOnTransformChildrenChanged);
}

// Tells this transform first and then its descendants, since a new parent changes the ancestors of
// all of them. The index is compared with the current size on each turn, so a handler may change
// the list.
void Transform::SendBeforeParentChangedToHierarchy()
{
    SendToOwner(*this, kOnBeforeTransformParentChanged);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i].Resolve())
            child->SendBeforeParentChangedToHierarchy();
    }
}

// Does nothing for a root, an only child or a transform that is already first. The entry is erased
// before the new one is inserted, so that the iterator isn't used after the insertion has shifted
// the list.
void Transform::MoveToFirstSibling()
{
    Transform* parent = GetParent();
    if (parent == nullptr || parent->m_Children.size() < 2)
        return;
    if (parent->m_Children[0].GetInstanceID() == GetInstanceID())
        return;
    iterator it = parent->FindChildEntry(this);
    if (it == parent->end())
        return;
    parent->m_Children.erase(it);
    parent->m_Children.insert(parent->m_Children.begin(), TransformLink(this));
    SendTransformChanged(kSiblingOrderChanged);
}

void Transform::RemoveFromParent(bool notify)
{
    Transform* parent = GetParent();
    if (parent == nullptr)
        return;
    bool tell = notify && GetGameObjectPtr() != nullptr;
    if (tell)
        SendBeforeParentChangedToHierarchy();

    // Tests the last entry first, which saves the search through a long list when children are
    // taken off from the end.
    TransformList& siblings = parent->m_Children;
    if (!siblings.empty() && siblings.back().GetInstanceID() == GetInstanceID())
        siblings.pop_back();
    else
        parent->RemoveChildEntry(this);

    if (tell)
    {
        SendTransformChanged(kParentChanged);
        SendChildrenChangedTo(parent);
    }
}

void Transform::RemoveChildEntry(Transform* child)
{
    iterator it = FindChildEntry(child);
    if (it != end())
        m_Children.erase(it);
}

// The cheap ID comparison filters the entries, and only a matching one is resolved to confirm the
// object. Null and unlisted children both give end(), so callers must compare before they erase.
Transform::iterator Transform::FindChildEntry(Transform* child)
{
    if (child == nullptr)
        return end();
    int id = child->GetInstanceID();
    for (iterator it = begin(); it != end(); ++it)
    {
        if (it->GetInstanceID() == id && it->Resolve() == child)
            return it;
    }
    return end();
}

// A root has depth 0 and its direct child depth 1.
int Transform::GetParentDepth() const
{
    int depth = 0;
    for (Transform* t = GetParent(); t != nullptr; t = t->GetParent())
        ++depth;
    return depth;
}

// Walks up from this transform instead of searching down from the other, so the cost is the depth
// and not the size of the subtree. A transform counts as its own descendant here, and null as
// other gives false.
bool Transform::IsSelfOrDescendantOf(const Transform* other) const
{
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
    {
        if (t == other)
            return true;
    }
    return false;
}

// Delivers to the owner before the children, in list order. A transform without an owner is
// skipped, but its children still receive the message.
void Transform::BroadcastMessageToHierarchy(const EngineMessage& message, MessageArgument& data)
{
    if (GameObject* go = GetGameObjectPtr())
        go->SendMessageToComponents(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i].Resolve())
            child->BroadcastMessageToHierarchy(message, data);
    }
}

// ---- Local and deferred setters ----------------------------------------------

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

// The rotation is normalized on entry, because world queries multiply rotations along the chain
// and a length other than 1 would act as an extra scale.
void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeSafe(rotation);
    SendTransformChanged(kRotationChanged);
}

// Takes degrees; the conversion to a quaternion works in radians.
void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    SetLocalRotation(EulerToQuaternion(degrees * kDeg2Rad));
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    UpdateScaleKind();
    SendTransformChanged(kTRSChanged);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    m_LocalRotation = NormalizeSafe(rotation);
    m_LocalPosition = position;
    m_LocalScale = scale;
    UpdateScaleKind();
    SendTransformChanged(kTRSChanged);
}

// Changes the value now but leaves the message to SendPendingChanges, so several edits in one step
// cost one notification. Tiny differences are ignored and the stored value stays as it was.
void Transform::SetLocalPositionDeferred(const Vector3f& position)
{
    if (SqrMagnitude(position - m_LocalPosition) >= kDeferredEpsilon * kDeferredEpsilon)
    {
        m_LocalPosition = position;
        AddPendingChangeMask(kPositionChanged);
    }
}

void Transform::SetLocalRotationDeferred(const Quaternionf& rotation)
{
    // q and -q are the same rotation.
    const float eps2 = kDeferredEpsilon * kDeferredEpsilon;
    // Both differences must be large for the rotation to count as new. Comparing (0,0,0,1) with
    // (0,0,0,-1) gives a squared difference of 4 but a squared sum of 0, so nothing is recorded.
    if (SqrMagnitude(rotation - m_LocalRotation) >= eps2 && SqrMagnitude(rotation + m_LocalRotation) >= eps2)
    {
        m_LocalRotation = rotation;
        int mask = kRotationChanged;
        // Under a mirror a rotation changes how the scale lands.
        if (m_CachedTransformType & kOddNegativeScaleTransform)
            mask |= kScaleChanged;
        AddPendingChangeMask(mask);
    }
}

void Transform::SetLocalScaleDeferred(const Vector3f& scale)
{
    if (SqrMagnitude(scale - m_LocalScale) >= kDeferredEpsilon * kDeferredEpsilon)
    {
        m_LocalScale = scale;
        AddPendingChangeMask(kScaleChanged);
        UpdateScaleKind();
    }
}

// Looks for the topmost transforms with a pending mask. SendTransformChanged already visits the
// whole subtree and merges the pending masks it meets, so the descent stops there; going on would
// send those messages twice.
void Transform::SendPendingChanges()
{
    if (m_PendingChangeMask != 0)
    {
        SendTransformChanged(m_PendingChangeMask);
        return;
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i].Resolve())
            child->SendPendingChanges();
    }
}

// ---- Notification --------------------------------------------------------------

// Inline: every move of an object with a renderer comes through here.
inline void Transform::SendChangeToKeptReceiver(GameObject& go, MessageArgument& argument)
{
    if (m_KeptReceiver == nullptr)
        return;
    // The stamps are copied before the handler runs, since a nested change could overwrite the
    // members and hide that the set of receivers is different now.
    const uint32_t version = m_KeptReceiversVersion;
    const uint32_t generation = m_KeptReceiversGeneration;
    const int messageID = kOnTransformChanged.GetMessageID();
    // Copied first: the handler may move this transform again and keep anew.
    const size_t index = m_KeptReceiverIndex;
    m_KeptReceiverHandler(m_KeptReceiver, messageID, argument);
    // After a handler that changed who receives, or destroyed anything, the
    // walk goes on after the receiver's index, as it would have (one branch).
    if (((GetMessageReceiversVersion() ^ version) | (GetObjectDestroyGeneration() ^ generation)) != 0)
        go.SendMessageToComponentsFrom(messageID, argument, index + 1);
}

// Passes the mask on exactly as given and leaves this transform's own mask, cache and listeners
// alone.
void Transform::SendChangeToChildren(int mask)
{
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i].Resolve())
            child->SendTransformChanged(mask);
    }
}

// Merges the deferred mask with the new one, clears the cached matrix, tells the owner and repeats
// this for each child. Parents are handled before their children, so a child's handler that asks
// for a world matrix finds no outdated cache above it.
void Transform::SendTransformChanged(int mask)
{
    int pending = m_PendingChangeMask;
    int combined = mask | pending;
    // For a child, any change above may move it in the world, so position is added along with the
    // ancestor mark. If the child has a pending rotation of its own, that bit joins its mask and
    // the ancestor mark is removed from what its own listeners see, though its children get the
    // mark again.
    int childMask = combined | kChangedThroughAncestor | kPositionChanged;
    int ownMask = pending != 0 ? (combined & ~kChangedThroughAncestor) : combined;

    // Cleared before any handler runs: a deferred edit made inside a handler then starts a new
    // mask instead of being wiped, and a matrix read there is computed from the current values.
    m_PendingChangeMask = 0;
    m_HasCachedTransformMatrix = 0;

    if (m_HasChangeReceivers || (ownMask & kParentChanged))
    {
        GameObject* go;
        if (m_HasChangeReceivers && KeptReceiverHolds())
        {
            go = m_KeptOwner;
            MessageArgument argument = MessageArgument::Int(ownMask);
            SendChangeToKeptReceiver(*go, argument);
        }
        else
        {
            go = GetGameObjectPtr();
            if (go != nullptr && m_HasChangeReceivers)
            {
                MessageArgument argument = MessageArgument::Int(ownMask);
                SendChangeToComponents(*go, argument);
            }
        }
        // Activation is worked out again before the message, so parent change handlers see the
        // active state that belongs to the new place. The parent bit is part of the mask handed to
        // children, so this happens throughout the subtree.
        if (go != nullptr && (ownMask & (kParentChanged | kSiblingOrderChanged)))
        {
            go->ReevaluateActivation();
            MessageArgument none;
            go->SendMessageToComponents(kOnTransformParentChanged, none);
        }
    }

    // Indexed walk: a handler may add or remove children meanwhile.
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i].Resolve())
            child->SendTransformChanged(childMask);
    }
}

// Looks for a single component that handles the change and remembers it, so that later moves can
// call it directly. If the lookup fails, the message takes the ordinary route through all
// components.
void Transform::SendChangeToComponents(GameObject& go, MessageArgument& argument)
{
    const uint32_t version = GetMessageReceiversVersion();
    const uint32_t generation = GetObjectDestroyGeneration();
    Component* component;
    MessageHandlerFunction handler;
    size_t index;
    // The index is kept in one byte, so a receiver beyond position 255 can't be remembered.
    if (!go.FindSoleReceiver(kOnTransformChanged.GetMessageID(), component, handler, index) || index > 0xFF)
    {
        m_KeptReceiversVersion = 0;
        go.SendMessageToComponents(kOnTransformChanged, argument);
        return;
    }
    m_KeptReceiver = component;
    m_KeptReceiverHandler = handler;
    m_KeptReceiverIndex = static_cast<uint8_t>(index);
    m_KeptReceiversVersion = version;
    m_KeptReceiversGeneration = generation;
    m_KeptOwner = &go;
    m_KeptOwnerID = GetGameObjectInstanceID();
    SendChangeToKeptReceiver(go, argument);
}

// Sorts the local scale into none, uniform or non-uniform, plus a mirror bit when an odd number of
// axes is negative. It must run after each write to m_LocalScale. For example, (2,2,2) is uniform,
// (2,2,3) is non-uniform, and (-1,-1,1) is non-uniform without the mirror bit, because the two
// signs cancel.
void Transform::UpdateScaleKind()
{
    const Vector3f& s = m_LocalScale;
    uint8_t kind;
    if (std::fabs(s.x - s.y) < kScaleKindEpsilon && std::fabs(s.y - s.z) < kScaleKindEpsilon)
    {
        if (std::fabs(s.x - 1.0f) < kScaleKindEpsilon)
            kind = kNoScaleTransform;
        else if (s.x < 0.0f)
            kind = kNonUniformScaleTransform | kOddNegativeScaleTransform;
        else
            kind = kUniformScaleTransform;
    }
    else
    {
        kind = kNonUniformScaleTransform;
        if (s.x * s.y * s.z < 0.0f)
            kind |= kOddNegativeScaleTransform;
    }
    m_InternalTransformType = kind;
}

// Clears the whole subtree, since a cached world matrix contains every ancestor. It doesn't stop
// at a transform that is already clear, as one below it may still hold a matrix.
void Transform::InvalidateCachedMatrices()
{
    m_HasCachedTransformMatrix = 0;
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i].Resolve())
            child->InvalidateCachedMatrices();
    }
}

// ---- Path lookup -------------------------------------------------------------------

Transform* Transform::FindDescendantByPath(std::string_view path)
{
    PathNestingGuard guard;
    if (guard.TooDeep())
        return nullptr;
    if (path.empty())
        return this;

    // Only ".." alone or followed by a slash means the parent; a name such as "..x" is looked up
    // as a child. Dropping three characters turns "../a" into "a", and "../" into the empty path,
    // which is the parent itself.
    if (path.size() >= 2 && path[0] == '.' && path[1] == '.' && (path.size() == 2 || path[2] == '/'))
    {
        Transform* parent = GetParent();
        if (path.size() == 2 || parent == nullptr)
            return parent;
        return parent->FindDescendantByPath(path.substr(3));
    }
    if (path[0] == '/')
        return FindTransformByRootPath(path);

    size_t slash = path.find('/');
    std::string_view component = path.substr(0, slash);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i].Resolve();
        if (child == nullptr)
            continue;
        std::string_view name(child->GetName());
        if (name != component)
            continue;
        if (slash == std::string_view::npos)
            return child;
        // Siblings may share a name. If the rest of the path isn't found below one of them, the
        // search goes on with the next instead of giving up.
        if (Transform* found = child->FindDescendantByPath(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

namespace
{
// The path is not empty.
Transform* FindInActiveList(Orvex::GameObjectListNode* head, std::string_view path, bool needsRoot)
{
    // Tries the objects of a circular list until the walk is back at the head, which is itself not
    // an entry.
    const char first = path[0];
    for (Orvex::GameObjectListNode* node = head->next; node != nullptr && node != head; node = node->next)
    {
        GameObject* go = node->owner;
        if (go == nullptr)
            continue;
        // Is the name a prefix of the path? Most names part at their first
        // letter; an empty name is a prefix of any path. The rest is read side
        // by side, with no length taken of each.
        const char* name = go->GetName();
        if (name[0] != first && name[0] != '\0')
            continue;
        // Afterwards matched is the length of the name if the name is a prefix of the path. For
        // the path "Arm/Hand" and the name "Arm" it is 3, the rest is "/Hand", and without its
        // slash "Hand" is looked up below that transform.
        size_t matched = 0;
        while (name[matched] != '\0' && matched < path.size() && name[matched] == path[matched])
            ++matched;
        if (name[matched] != '\0')
            continue;
        std::string_view rest = path.substr(matched);
        if (!rest.empty() && rest[0] == '/')
            rest.remove_prefix(1);

        Transform* transform = go->GetTransformPtr();
        if (transform == nullptr)
            continue;
        if (needsRoot && transform->GetParent() != nullptr)
            continue;
        if (rest.empty())
        {
            // An inactive match isn't the answer, but the search continues, because another object
            // of the same name may be active.
            if (go->IsActive())
                return transform;
            continue;
        }
        Transform* found = transform->FindDescendantByPath(rest);
        if (found != nullptr)
        {
            GameObject* foundGO = found->GetGameObjectPtr();
            if (foundGO != nullptr && foundGO->IsActive())
                return found;
        }
    }
    return nullptr;
}
} // namespace

// A leading slash limits the first name to objects without a parent; without it any active object
// may start the path. Tagged objects are searched before untagged ones, so they win when both
// match. An empty path or a lone slash gives null.
Transform* FindTransformByRootPath(std::string_view path)
{
    bool needsRoot = false;
    if (!path.empty() && path[0] == '/')
    {
        needsRoot = true;
        path.remove_prefix(1);
    }
    if (path.empty())
        return nullptr;
    ActiveGameObjectLists lists = GetActiveGameObjectLists();
    if (lists.tagged != nullptr)
    {
        if (Transform* found = FindInActiveList(lists.tagged, path, needsRoot))
            return found;
    }
    if (lists.untagged != nullptr)
        return FindInActiveList(lists.untagged, path, needsRoot);
    return nullptr;
}

// ---- World queries and world setters ---------------------------------------------

Vector3f Transform::GetPosition() const
{
    Vector3f p = m_LocalPosition;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
    return p;
}

// Each ancestor's rotation goes on the left, since it acts after the one below. Scale is left out,
// so mirroring along the chain isn't reflected in the result.
Quaternionf Transform::GetRotation() const
{
    Quaternionf q = m_LocalRotation;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        q = a->m_LocalRotation * q;
    return q;
}

// Gives what GetPosition and GetRotation give, but climbs the chain once.
void Transform::GetPositionAndRotation(Vector3f& outPosition, Quaternionf& outRotation) const
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
        q = a->m_LocalRotation * q;
    }
    outPosition = p;
    outRotation = q;
}

TransformType Transform::GetPositionRotationAndType(Vector3f& outPosition, Quaternionf& outRotation) const
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    uint8_t bits = m_InternalTransformType & (kUniformScaleTransform | kNonUniformScaleTransform);
    uint8_t mirror = m_InternalTransformType & kOddNegativeScaleTransform;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
        q = a->m_LocalRotation * q;
        // Scale bits add up along the chain, while the mirror bit is toggled: two mirrored levels
        // give 1 ^ 1 = 0, an ordinary orientation. At the end non-uniform replaces uniform, so at
        // most one of those two bits is set.
        bits |= a->m_InternalTransformType & (kUniformScaleTransform | kNonUniformScaleTransform);
        mirror ^= a->m_InternalTransformType & kOddNegativeScaleTransform;
    }
    if (bits & kNonUniformScaleTransform)
        bits &= ~kUniformScaleTransform;
    outPosition = p;
    outRotation = q;
    return TransformType(bits | mirror);
}

// Multiplies full 3x3 matrices instead of separate scales, because a non-uniform scale above a
// rotated child produces shear, which three factors can't hold.
Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f rs = QuaternionToMatrix3x3(m_LocalRotation);
    rs.Scale(m_LocalScale);
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        Matrix3x3f parent = QuaternionToMatrix3x3(a->m_LocalRotation);
        parent.Scale(a->m_LocalScale);
        rs = parent * rs;
    }
    return rs;
}

// Removes the world rotation from the left, leaving scale and any shear. Without shear the result
// is diagonal.
Matrix3x3f Transform::GetWorldScale() const
{
    Matrix3x3f inverseRotation = QuaternionToMatrix3x3(Conjugate(GetRotation()));
    return inverseRotation * GetWorldRotationAndScale();
}

// Reads the diagonal alone, so shear is lost; this is where the loss in the name comes from.
Vector3f Transform::GetLossyScale() const
{
    Matrix3x3f m = GetWorldScale();
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    for (const Transform* a = this; a != nullptr; a = a->GetParent())
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
    return p;
}

// Undoes one level in the reverse order of TransformPoint: move back, rotate back, then divide by
// the scale. An axis with a scale near zero gives 0.
Vector3f Transform::InverseTransformPointWithoutParent(const Vector3f& point) const
{
    Vector3f p = RotateVectorByQuat(Conjugate(m_LocalRotation), point - m_LocalPosition);
    if (m_InternalTransformType != kNoScaleTransform)
        p = InverseScaleSafe(p, m_LocalScale);
    return p;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    // Root first: collect the chain, then undo it from the top down.
    const Transform* stackChain[32];
    int count = 0;
    const Transform* t = this;
    for (; t != nullptr && count < 32; t = t->GetParent())
        stackChain[count++] = t;
    Vector3f p = t != nullptr ? t->InverseTransformPoint(point) : point;
    while (count > 0)
        p = stackChain[--count]->InverseTransformPointWithoutParent(p);
    return p;
}

// Rotates only: position and scale have no effect, so the length is kept as long as the rotations
// are of unit length.
Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

// Gives the world position at which localPoint would land on the target. With the transform at x =
// 5, the point at x = 6 and the target at x = 10, the result is 10 - 6 + 5 = 9.
Vector3f Transform::ComputeMoveLocalPointTo(const Vector3f& worldTarget, const Vector3f& localPoint) const
{
    return worldTarget - TransformPoint(localPoint) + GetPosition();
}

// Converts into the parent's space, where the local position lives; for a root the two are the
// same. The caller has to send the change, or cached matrices and listeners stay behind.
void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    Transform* parent = GetParent();
    m_LocalPosition = parent != nullptr ? parent->InverseTransformPoint(position) : position;
}

void Transform::SetPositionUnderParent(const Vector3f& position)
{
    SetPositionWithoutNotification(position);
    SendTransformChanged(kPositionChanged);
}

// Takes the parent's world rotation off the left side. The result isn't normalized here, which is
// the difference between SetRotation and SetRotationRaw.
void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    Transform* parent = GetParent();
    m_LocalRotation = parent != nullptr ? Conjugate(parent->GetRotation()) * rotation : rotation;
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetRotationWithoutNotification(rotation);
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetRotationRaw(const Quaternionf& rotation)
{
    SetRotationWithoutNotification(rotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    Transform* parent = GetParent();
    if (parent != nullptr)
    {
        m_LocalPosition = parent->InverseTransformPoint(position);
        m_LocalRotation = NormalizeSafe(Conjugate(parent->GetRotation()) * rotation);
    }
    else
    {
        m_LocalPosition = position;
        m_LocalRotation = NormalizeSafe(rotation);
    }
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationWithoutNotification(position, rotation);
    SendTransformChanged(kPositionAndRotationChanged);
}

// Finds the local scale that comes nearest to a wanted world matrix. The scale is first set to 1,
// so the matrix read back holds just the parents and the local rotation; its inverse times the
// target leaves the scale. With a parent scale of 2 and a target of 6, the result is 3. Shear is
// dropped by taking the diagonal.
void Transform::SetLocalScaleFromWorldMatrix(const Matrix3x3f& worldRotationAndScale)
{
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    Matrix3x3f inverse = GetWorldRotationAndScale();
    // A singular matrix inverts to zero, which gives a zero local scale.
    inverse.Invert();
    Matrix3x3f local = inverse * worldRotationAndScale;
    m_LocalScale = Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    UpdateScaleKind();
}

void Transform::MoveLocalPointTo(const Vector3f& worldTarget, const Vector3f& localPoint)
{
    SetPosition(ComputeMoveLocalPointTo(worldTarget, localPoint));
}

// The angle is in radians. The axis is turned into local space, which is why the delta is
// multiplied on the right of the local rotation.
void Transform::RotateAroundWorldAxis(const Vector3f& worldAxis, float angle)
{
    Vector3f axis = InverseTransformDirection(worldAxis);
    float sqrLength = SqrMagnitude(axis);
    // Written as a negated comparison so that a NaN axis returns as well. The limit applies to the
    // squared length, so an axis shorter than about 0.003 does nothing.
    if (!(sqrLength > kInverseScaleEpsilon))
        return;
    axis = axis / std::sqrt(sqrLength);
    float halfAngle = angle * 0.5f;
    float s = std::sin(halfAngle);
    Quaternionf delta(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
    m_LocalRotation = NormalizeSafe(m_LocalRotation * delta);
    SendTransformChanged(kRotationChanged);
}

// ---- Matrices and the matrix cache --------------------------------------------------

TransformType CombineTransformType(TransformType type, const Transform* t)
{
    uint8_t bits = uint8_t(type);
    if (bits & kOddNegativeScaleTransform)
    {
        uint8_t parity = 0;
        for (const Transform* a = t; a != nullptr; a = a->GetParent())
            parity ^= uint8_t(a->GetScaleKind()) & kOddNegativeScaleTransform;
        bits = uint8_t((bits & ~kOddNegativeScaleTransform) | parity);
    }
    if (bits & kNonUniformScaleTransform)
        bits &= ~kUniformScaleTransform;
    return TransformType(bits);
}

void Transform::GetLocalMatrix(Matrix4x4f& out) const
{
    // NoScale means within 1e-4 of 1: the matrix then takes the scale as exactly 1.
    if (m_InternalTransformType == kNoScaleTransform)
        out.SetTR(m_LocalPosition, m_LocalRotation);
    else
        out.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
}

// Returns the cached matrix if there is one. Otherwise it climbs to the nearest cached ancestor
// and multiplies back down, filling the cache of each transform on the list, so siblings asked
// later can start from their parent. The caches hold only until the next change message or
// invalidation.
TransformType Transform::CalculateLocalToWorldMatrix(Matrix4x4f& out)
{
    if (m_HasCachedTransformMatrix)
    {
        out = m_CachedTransformMatrix;
        return TransformType(m_CachedTransformType);
    }

    Transform* chain[kCacheChainCapacity];
    int count = 0;
    chain[count++] = this;
    Transform* top = nullptr;
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        if (a->m_HasCachedTransformMatrix)
        {
            top = a;
            break;
        }
        // With 40 uncached transforms in a chain, the list takes this one and 30 ancestors; the
        // next one up is computed by the deep version and then serves as the cached top.
        if (count == kCacheChainCapacity)
        {
            // Too deep for the list: the part above it is composed without
            // filling the caches in between.
            Matrix4x4f unused;
            a->CalculateLocalToWorldMatrixDeep(unused);
            top = a;
            break;
        }
        chain[count++] = a;
    }

    Transform* previous = top;
    uint8_t running = 0;
    Matrix4x4f local;
    // Goes from the topmost entry down, because each product needs the finished matrix of the one
    // above. The type bits are gathered on the way, and CombineTransformType corrects the mirror
    // bit for each transform.
    for (int i = count - 1; i >= 0; --i)
    {
        Transform* x = chain[i];
        x->GetLocalMatrix(local);
        running |= x->m_InternalTransformType;
        if (previous == nullptr)
        {
            x->m_CachedTransformMatrix = local;
        }
        else
        {
            MultiplyMatrices4x4(previous->m_CachedTransformMatrix, local, x->m_CachedTransformMatrix);
            running |= previous->m_CachedTransformType;
        }
        x->m_CachedTransformType = CombineTransformType(TransformType(running), x);
        x->m_HasCachedTransformMatrix = 1;
        previous = x;
    }

    out = m_CachedTransformMatrix;
    return TransformType(m_CachedTransformType);
}

// Composes upward with one running matrix and no list, so depth has no limit. The price is that
// only this transform's cache is filled. A cached ancestor already contains everything above it,
// so the climb ends there.
TransformType Transform::CalculateLocalToWorldMatrixDeep(Matrix4x4f& out)
{
    if (m_HasCachedTransformMatrix)
    {
        out = m_CachedTransformMatrix;
        return TransformType(m_CachedTransformType);
    }
    GetLocalMatrix(out);
    uint8_t type = m_InternalTransformType;
    Matrix4x4f local;
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        if (a->m_HasCachedTransformMatrix)
        {
            MultiplyMatrices4x4(a->m_CachedTransformMatrix, out, out);
            type |= a->m_CachedTransformType;
            break;
        }
        a->GetLocalMatrix(local);
        MultiplyMatrices4x4(local, out, out);
        type |= a->m_InternalTransformType;
    }
    m_CachedTransformMatrix = out;
    m_CachedTransformType = CombineTransformType(TransformType(type), this);
    m_HasCachedTransformMatrix = 1;
    return TransformType(m_CachedTransformType);
}

Matrix4x4f Transform::GetLocalToWorldMatrix()
{
    Matrix4x4f m;
    CalculateLocalToWorldMatrix(m);
    return m;
}

// Builds the inverse level by level: inverse scale times inverse move and rotation, with the
// parent's inverse on the right because it is applied first to a world point. Inverting each level
// separately lets a zero scale become 0 instead of making the whole matrix impossible to invert.
Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f parentWorldToLocal;
    if (Transform* parent = GetParent())
        parentWorldToLocal = parent->GetWorldToLocalMatrix();
    Matrix4x4f m;
    m.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_InternalTransformType != kNoScaleTransform)
    {
        Matrix4x4f inverseScale;
        inverseScale.SetScale(InverseScaleSafe(Vector3f(1.0f, 1.0f, 1.0f), m_LocalScale));
        MultiplyMatrices4x4(inverseScale, m, m);
    }
    MultiplyMatrices4x4(m, parentWorldToLocal, m);
    return m;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    Matrix4x4f m;
    m.SetTR(p, q);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    Matrix4x4f m;
    m.SetTRInverse(p, q);
    return m;
}

// Isolates the scale part of the world matrix by multiplying with the inverse of the scale-free
// pose. A chain without scale gets the identity directly.
TransformType Transform::GetWorldScaleMatrix(Matrix4x4f& out)
{
    Matrix4x4f localToWorld;
    TransformType type = CalculateLocalToWorldMatrix(localToWorld);
    if ((type & (kUniformScaleTransform | kNonUniformScaleTransform)) == 0)
    {
        out.SetIdentity();
        return type;
    }
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    Matrix4x4f inverseTR;
    inverseTR.SetTRInverse(p, q);
    MultiplyMatrices4x4(inverseTR, localToWorld, out);
    // The two translations cancel apart from rounding, so the column is set to exactly 0.
    out.Get(0, 3) = 0.0f;
    out.Get(1, 3) = 0.0f;
    out.Get(2, 3) = 0.0f;
    return type;
}

// Splits the world matrix by kind. For a non-uniform chain, outMatrix has no scale, outScaleMatrix
// carries it and the uniform factor is 1. Otherwise outMatrix includes the scale, outScaleMatrix
// is the identity and the factor is the product of the x scales: 2 under 3 gives 6. The cache is
// left untouched.
TransformType Transform::CalculateMatrixSplitScale(Matrix4x4f& outMatrix, Matrix4x4f& outScaleMatrix,
                                                   float& outUniformScale) const
{
    // A root's non-uniform scale is its own local scale: nothing to compose
    // or invert.
    if (GetParent() == nullptr && (m_InternalTransformType & kNonUniformScaleTransform) != 0)
    {
        outMatrix.SetTR(m_LocalPosition, m_LocalRotation);
        outScaleMatrix.SetScale(m_LocalScale);
        outUniformScale = 1.0f;
        return TransformType(m_InternalTransformType & (kNonUniformScaleTransform | kOddNegativeScaleTransform));
    }
    GetLocalMatrix(outMatrix);
    float uniformScale = m_LocalScale.x;
    uint8_t bits = m_InternalTransformType & (kUniformScaleTransform | kNonUniformScaleTransform);
    uint8_t mirror = m_InternalTransformType & kOddNegativeScaleTransform;
    Matrix4x4f local;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        a->GetLocalMatrix(local);
        MultiplyMatrices4x4(local, outMatrix, outMatrix);
        uniformScale *= a->m_LocalScale.x;
        bits |= a->m_InternalTransformType & (kUniformScaleTransform | kNonUniformScaleTransform);
        mirror ^= a->m_InternalTransformType & kOddNegativeScaleTransform;
    }
    if (bits & kNonUniformScaleTransform)
        bits &= ~kUniformScaleTransform;
    TransformType type = TransformType(bits | mirror);

    if (type & kNonUniformScaleTransform)
    {
        Vector3f p;
        Quaternionf q;
        GetPositionAndRotation(p, q);
        Matrix4x4f inverseTR;
        inverseTR.SetTRInverse(p, q);
        MultiplyMatrices4x4(inverseTR, outMatrix, outScaleMatrix);
        outScaleMatrix.Get(0, 3) = 0.0f;
        outScaleMatrix.Get(1, 3) = 0.0f;
        outScaleMatrix.Get(2, 3) = 0.0f;
        outMatrix.SetTR(p, q);
        uniformScale = 1.0f;
    }
    else
    {
        outScaleMatrix.SetIdentity();
    }
    outUniformScale = uniformScale;
    return type;
}

// Gives the full matrix and, for non-uniform types, its two parts. The other two outputs are
// written only in that case, so callers must look at the returned type before using them.
TransformType Transform::CalculateLocalToWorldMatrixAndSplitScale(Matrix4x4f& out, Matrix4x4f& outWithoutScale,
                                                                  Matrix4x4f& outScaleMatrix)
{
    if (!m_HasCachedTransformMatrix && GetParent() == nullptr &&
        (m_InternalTransformType & kNonUniformScaleTransform) != 0)
    {
        // T R S is T R with its axes scaled: the same products GetLocalMatrix forms.
        outWithoutScale.SetTR(m_LocalPosition, m_LocalRotation);
        m_CachedTransformMatrix = outWithoutScale;
        // Each group of three elements is one axis of the rotation, so scaling it applies the
        // scale before the rotation. The fourth group, the position, isn't scaled. The result goes
        // into the cache just as CalculateLocalToWorldMatrix would store it.
        for (int r = 0; r < 3; ++r)
        {
            m_CachedTransformMatrix.m_Data[r] *= m_LocalScale.x;
            m_CachedTransformMatrix.m_Data[4 + r] *= m_LocalScale.y;
            m_CachedTransformMatrix.m_Data[8 + r] *= m_LocalScale.z;
        }
        m_CachedTransformType = CombineTransformType(TransformType(m_InternalTransformType), this);
        m_HasCachedTransformMatrix = 1;
        outScaleMatrix.SetScale(m_LocalScale);
        out = m_CachedTransformMatrix;
        return TransformType(m_CachedTransformType);
    }
    const TransformType type = CalculateLocalToWorldMatrix(out);
    if (IsNonUniformScaleTransform(type))
    {
        float uniformScale = 1.0f;
        CalculateMatrixSplitScale(outWithoutScale, outScaleMatrix, uniformScale);
    }
    return type;
}

IMPLEMENT_OBJECT_SERIALIZE(Transform)
