/*
 * Keeps a game object's component list, activation state, name and message routing consistent with
 * one another. Setting the active flag starts a pass that recomputes the cached state from the
 * object down through its transform children, deactivates components at once and queues those to
 * awaken until the pass is over. Active objects are linked into one of two global lists, tagged or
 * untagged. Messages go to components by the class id stored beside each reference, so most
 * queries need not resolve anything before they find a match. CheckConsistency repairs the list
 * after loading, ending with a single transform at index 0.
 */
#include "Runtime/Core/BaseClasses/GameObject.h"

#include <cstring>
#include <new>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/Internal/ObjectStoragePool.h"
#include "Runtime/Core/BaseClasses/Internal/ScopedSpare.h"
#include "Runtime/Core/BaseClasses/Internal/TransformAccess.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/LoadedNameTable.h"

namespace Orvex
{
namespace
{
// A repair changes what the component list answers without destroying
// anything: answers kept until the next destroy (a script component's
// transform, the lazy references) are dropped as a destroy would drop them.
void ForgetAnswersAboutComponents()
{
    ObjectDestruction::gGeneration.fetch_add(1, std::memory_order_acq_rel);
}
GameObjectListNode gTaggedHead;
GameObjectListNode gUntaggedHead;

// The lists are circular: an empty head points to itself. Null links mark a head that has not been
// used yet, so calling this again on a filled list changes nothing.
void InitListHead(GameObjectListNode& head)
{
    if (head.next == nullptr)
        head.next = head.prev = &head;
}

void EmptyList(GameObjectListNode& head)
{
    InitListHead(head);
    while (head.next != &head)
        head.next->RemoveFromList();
}

bool IsTransformClass(int classID)
{
    return classID == ClassID(Transform) || classID == ClassID(RectTransform);
}

void ClearAwakeQueue(LoadedObjectAwakeQueue& queue)
{
    if (queue.GetCount() != 0)
        queue.Clear();
}
// Every created and destroyed game object passes through an activation, and
// most passes queue nothing: the queues are kept between passes.
typedef ScopedSpare<LoadedObjectAwakeQueue, ClearAwakeQueue> ScopedAwakeQueue;

} // namespace

void GameObjectListNode::RemoveFromList()
{
    // A null next means "in no list", so removing twice is harmless.
    if (next == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
}

void GameObjectListNode::AppendTo(GameObjectListNode& head)
{
    InitListHead(head);
    // Leaving the old list first makes this a move as well as an insert. It has to precede the
    // reads of head.prev, since this node may itself be the last one in the same list.
    RemoveFromList();
    prev = head.prev;
    next = &head;
    // The old tail is reached through head.prev, so it must be linked before head.prev is
    // overwritten. With head and A in the list, A.next becomes this node and then head.prev does.
    head.prev->next = this;
    head.prev = this;
}

// Size class 0 means that no pool class fits, and the request goes to the general heap. A pool
// that cannot supply a block throws, as operator new does, so callers never see null.
void* AllocateComponentListStorage(size_t bytes)
{
    if (const int sizeClass = ObjectStoragePool::SmallestClassForSize(bytes))
    {
        if (void* block = ObjectStoragePool::Allocate(sizeClass))
            return block;
        throw std::bad_alloc();
    }
    return ::operator new(bytes);
}

// The byte count must be the one used at allocation: it alone decides whether the block goes back
// to a pool, and to which, or to the general heap.
void FreeComponentListStorage(void* block, size_t bytes)
{
    // The same size picks the same class as at allocation.
    if (const int sizeClass = ObjectStoragePool::SmallestClassForSize(bytes))
        ObjectStoragePool::Free(block, sizeClass);
    else
        ::operator delete(block);
}

// Initialises both heads first, so a caller can walk the lists before any object has been
// appended.
ActiveGameObjectLists GetActiveGameObjectLists()
{
    InitListHead(gTaggedHead);
    InitListHead(gUntaggedHead);
    return ActiveGameObjectLists{&gTaggedHead, &gUntaggedHead};
}

IMPLEMENT_CLASS(GameObject)

// The short name fills what the smallest object block had spare; a game object
// that outgrew it would take a block twice the size.
static_assert(sizeof(GameObject) <= ObjectStoragePool::kClassBlockSize[1]);

// The cached state starts at 255, "not evaluated yet", which is distinct from 0 (inactive) and 1
// (active). The first activation pass over such an object counts as a change whatever the result.
GameObject::GameObject(MemLabelId label, ObjectCreationMode mode)
    : EditorExtension(label, mode),
      m_Layer(0),
      m_Tag(0),
      m_IsActive(false),
      m_IsActiveCached(255),
      m_IsDestroying(false),
      m_IsActivating(false),
      m_SupportedMessages(0),
      m_ShortName{}
{
    // The back pointer leads from a list node to its game object.
    m_ActiveGONode.owner = this;
}

GameObject::~GameObject()
{
    // Unlinking must happen before the memory goes, or the neighbouring nodes would keep pointing
    // into it.
    m_ActiveGONode.RemoveFromList();
    m_Name.Release();
}

void GameObject::InitializeClass()
{
    GetActiveGameObjectLists();
}

// Objects still alive at this point end up with null links, so their destructors later find
// nothing to unlink.
void GameObject::CleanupClass()
{
    EmptyList(gTaggedHead);
    EmptyList(gUntaggedHead);
    ScopedAwakeQueue::FreeSpares();
    DestroyMessageHandlerTable();
}

void GameObject::AwakeAfterLoad(AwakeFromLoadMode /*mode*/)
{
    UpdateMessageMask();
    UpdateActiveListNode();
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    // Two stores share the name: non-empty text that fits with its terminator goes into the inline
    // buffer, while empty or longer text goes to m_Name. The store not in use is left empty.
    const size_t length = std::strlen(name);
    if (length == 0 || length >= kShortNameCapacity)
    {
        // Assign reads the text before it lets go of the old name, so the
        // caller may pass GetName() itself.
        m_Name.Assign(name, GetMemoryLabel());
        m_ShortName[0] = '\0';
        return;
    }
    // memmove: the text may be this object's own short name.
    std::memmove(m_ShortName, name, length + 1);
    const char* held = m_Name.GetText();
    // Runs after the copy above, because the text passed in may lie inside the name that m_Name
    // lets go of here. An m_Name that is already empty is left alone.
    if (held == nullptr || held[0] != '\0')
        m_Name.Assign("", GetMemoryLabel());
}

void GameObject::SetReadName(std::string_view name, LoadedNameTable* names)
{
    // Text read from data may carry embedded zeros: the five bytes of "Box" followed by two zeros
    // are cut to length 3. An empty view skips memchr, as its pointer may be null.
    if (const void* nul = name.empty() ? nullptr : std::memchr(name.data(), 0, name.size()))
        name = name.substr(0, size_t(static_cast<const char*>(nul) - name.data()));
    if (name.empty() || name.size() >= kShortNameCapacity)
    {
        // Without a table the name is assigned directly. With one, the assignment goes through the
        // table, and is skipped when the held text already equals the name.
        if (names == nullptr)
            m_Name.Assign(std::string(name).c_str(), GetMemoryLabel());
        else if (const char* held = m_Name.GetText(); held == nullptr || std::string_view(held) != name)
            names->Assign(m_Name, name, GetMemoryLabel());
        m_ShortName[0] = '\0';
        return;
    }
    // A plain memcpy: unlike in SetName, the view must not overlap this object's own short name.
    // The terminator is written separately because a view need not have one.
    std::memcpy(m_ShortName, name.data(), name.size());
    m_ShortName[name.size()] = '\0';
    const char* held = m_Name.GetText();
    if (held == nullptr || held[0] != '\0')
        m_Name.Assign("", GetMemoryLabel());
}

void GameObject::SetHideFlags(int flags)
{
    Object::SetHideFlags(flags);
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        Component* c = m_Component[i].component.Resolve();
        // The qualified call runs the base version even if the component class overrides
        // SetHideFlags.
        if (c != nullptr)
            c->Object::SetHideFlags(flags);
    }
}

// ---------------------------------------------------------------------------
// Component list

void GameObject::AddComponentInternal(Component* component)
{
    // The list entry and the owner link are both set before the component awakes, so code run by
    // AwakeAfterLoad can already reach its game object and find itself in the list.
    m_Component.push_back(ComponentPair{component->GetClassID(), PPtr<Component>(component)});
    ChangeMessageReceiversVersion();
    component->Object::SetHideFlags(GetHideFlags());
    component->SetGameObjectInternal(this);
    component->AwakeAfterLoad(IsActive() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);
    MessageArgument argument = MessageArgument::Pointer(ClassID(Component), component);
    SendMessageToComponents(kOnDidAddComponent, argument);
    // Comes last, so that the mask takes in the new component's interests.
    UpdateMessageMask();
}

// The bare attachment: hide flags, awake, the added-component message and the message mask are not
// touched here. AwakeAfterLoad of the game object computes the mask.
void GameObject::AddComponentNoAwake(Component* component)
{
    m_Component.push_back(ComponentPair{component->GetClassID(), PPtr<Component>(component)});
    ChangeMessageReceiversVersion();
    component->SetGameObjectInternal(this);
}

void GameObject::RemoveComponentAtIndex(int index)
{
    // Resolved before the erase, since the entry holds the reference. The index must be in range.
    // The component itself is detached, not destroyed.
    Component* component = m_Component[index].component.Resolve();
    EraseComponentAt(size_t(index));
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    UpdateMessageMask();
}

int GameObject::GetComponentIndex(const Component* component) const
{
    if (component == nullptr)
        return -1;
    // Comparing instance IDs avoids resolving the entries, so the search loads nothing.
    int id = component->GetInstanceID();
    for (size_t i = 0; i < m_Component.size(); i++)
        if (m_Component[i].component.GetInstanceID() == id)
            return int(i);
    return -1;
}

// Goes by the stored class id and stops at the first transform entry, even if its reference
// resolves to null. After EnsureUniqueTransform has run its full course that is entry 0, so the
// loop ends at once.
Transform* GameObject::GetTransformPtr() const
{
    for (size_t i = 0; i < m_Component.size(); i++)
        if (IsTransformClass(m_Component[i].classID))
            return ComponentToTransform(m_Component[i].component.Resolve());
    return nullptr;
}

Component* GameObject::QueryComponentExactClass(int classID) const
{
    for (size_t i = 0; i < m_Component.size(); i++)
        if (m_Component[i].classID == classID)
            return m_Component[i].component.Resolve();
    return nullptr;
}

// The first entry whose class matches decides the answer: if its reference no longer resolves the
// result is null, and later matches are not tried.
Component* GameObject::QueryComponentDerivedFrom(int classID) const
{
    for (size_t i = 0; i < m_Component.size(); i++)
        if (Object::IsDerivedFromClassID(m_Component[i].classID, classID))
            return m_Component[i].component.Resolve();
    return nullptr;
}

// Counts list entries by stored class id without resolving them, so an entry whose object is gone
// still counts.
int GameObject::CountDerivedComponents(int classID) const
{
    int count = 0;
    for (size_t i = 0; i < m_Component.size(); i++)
        count += Object::IsDerivedFromClassID(m_Component[i].classID, classID);
    return count;
}

// Returns the first component in list order that derives from a class in the conflict set. Null
// can also mean that the matching entry did not resolve.
Component* GameObject::FindConflictingComponent(int classID) const
{
    const std::set<int>& conflicts = FindConflictingComponentsForClass(classID);
    if (conflicts.empty())
        return nullptr;
    for (size_t i = 0; i < m_Component.size(); i++)
        for (int conflicting : conflicts)
            if (Object::IsDerivedFromClassID(m_Component[i].classID, conflicting))
                return m_Component[i].component.Resolve();
    return nullptr;
}

// ---------------------------------------------------------------------------
// Activation

bool GameObject::IsActive() const
{
    // Only the first query after construction computes the state; later ones trust the cache,
    // which activation passes keep up to date.
    if (m_IsActiveCached != 255)
        return m_IsActiveCached != 0;
    return ComputeIsActive(GetTransformPtr());
}

// The transform passed in must be this object's own, or null if it has none. The result is stored
// as well as returned.
bool GameObject::ComputeIsActive(Transform* transform) const
{
    // An object of a loaded file (a prefab asset) is never active.
    m_IsActiveCached = (m_IsActive && !IsPersistent()) ? 1 : 0;
    // The parent matters only if this object's own flag holds. With the flag set and an inactive
    // parent, the cache goes from 1 back to 0. Asking the parent may in turn evaluate its
    // ancestors, up to the first one with a cached state.
    Transform* parent = transform != nullptr ? GetTransformParent(*transform) : nullptr;
    if (parent != nullptr && m_IsActiveCached == 1)
    {
        GameObject* parentGO = GetTransformGameObject(*parent);
        m_IsActiveCached = parentGO != nullptr && parentGO->IsActive() ? 1 : 0;
    }
    return m_IsActiveCached != 0;
}

// A counter rather than a flag, because code run during one pass may start another on a different
// object. It is above zero until the outermost pass has finished, including its queued awakes.
int gActivationChangesInProgress = 0;

void GameObject::ActivateAwakeRecursively(DeactivateOperation operation)
{
    ActivateAwakeRecursively(operation, nullptr, false);
}

// transformKnown tells "looked up, and there is none" from "not looked up": a null transform alone
// could mean either.
void GameObject::ActivateAwakeRecursively(DeactivateOperation operation, Transform* transform, bool transformKnown)
{
    // A scope object, so the count goes down on each way out, exceptions included. Declared before
    // the queue, it is destroyed after it.
    struct ChangeScope
    {
        ChangeScope() { gActivationChangesInProgress++; }
        ~ChangeScope() { gActivationChangesInProgress--; }
    } changing;
    ScopedAwakeQueue scoped;
    LoadedObjectAwakeQueue& queue = scoped.Get();
    if (transformKnown)
        ActivateAwakeRecursivelyInternal(operation, queue, transform);
    else
        ActivateAwakeRecursivelyInternal(operation, queue);
    // Queued order (children first, components in list order) is the awake
    // order; only script behaviours are reordered, by execution order.
    // A deactivation queues nothing; nor does activating an empty object.
    if (queue.GetCount() != 0)
        queue.AwakeAllInExecutionOrder(kActivateAwakeFromLoad);
}

void GameObject::ActivateAwakeRecursivelyInternal(DeactivateOperation operation, LoadedObjectAwakeQueue& queue)
{
    // The refusal below looks nothing up.
    ActivateAwakeRecursivelyInternal(operation, queue, m_IsActivating ? nullptr : GetTransformPtr());
}

void GameObject::ActivateAwakeRecursivelyInternal(DeactivateOperation operation, LoadedObjectAwakeQueue& queue,
                                                  Transform* transform)
{
    // Refuses re-entry for this object, for instance from a component's Deactivate that toggles
    // its own game object. The flag is cleared before the queued awakes run, so an awaking
    // component may change the activation again.
    if (m_IsActivating)
    {
        ErrorStringObject("GameObject is already being activated or deactivated.", GetInstanceID());
        return;
    }
    m_IsActivating = true;

    bool state;
    bool changed;
    // Nothing has run since the transform was looked up: it is still the one.
    if (m_IsActiveCached == 255)
    {
        // With no earlier state to compare, the components are told even when the object turns out
        // inactive.
        state = ComputeIsActive(transform);
        changed = true;
    }
    else
    {
        bool wasActive = m_IsActiveCached != 0;
        // The cache is overwritten here, before the children are visited: each child asks its
        // parent's IsActive and must see the new state. For a parent going from 1 to 0, a child
        // whose own flag is set also computes 0 and counts as changed.
        state = ComputeIsActive(transform);
        changed = wasActive != state;
    }

    // Children before this object's own components.
    if (transform != nullptr)
    {
        // The child count is read again at each step, because callbacks run by a child may alter
        // the hierarchy. Children are visited even if this object's own state did not change.
        for (int i = 0; i < GetTransformChildCount(*transform); i++)
        {
            Transform* child = GetTransformChild(*transform, i);
            GameObject* childGO = child != nullptr ? GetTransformGameObject(*child) : nullptr;
            if (childGO != nullptr)
                childGO->ActivateAwakeRecursivelyInternal(operation, queue);
        }
    }

    // An object whose state stays the same leaves its components alone. For example, one with its
    // own flag off stays at 0 when its parent is activated.
    if (changed)
    {
        for (size_t i = 0; i < m_Component.size(); i++)
        {
            Component* component = m_Component[i].component.Resolve();
            if (component == nullptr)
                continue;
            if (state)
            {
                // The owner link is set again before queueing, so the component has it when its
                // awake runs after the pass.
                component->SetGameObjectInternal(this);
                queue.Add(*component);
            }
            else
            {
                // Runs immediately, in the middle of the pass, unlike an awake. The component list
                // is indexed afresh on each step, so it may grow or shrink meanwhile.
                component->Deactivate(operation);
            }
        }
        if (state)
            UpdateActiveListNode();
        else
            m_ActiveGONode.RemoveFromList();
    }
    m_IsActivating = false;
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    // Under an inactive parent only the flag changes: the pass computes 0 again and awakens
    // nothing. The object then becomes active when its parent does.
    m_IsActive = true;
    ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::Deactivate(DeactivateOperation operation)
{
    if (!IsActive())
    {
        // Already inactive, perhaps only through its parent. Clearing the flag keeps the object
        // inactive when the parent is activated later, and no component needs to be told.
        m_IsActive = false;
        return;
    }
    m_IsActive = false;
    ActivateAwakeRecursively(operation);
}

// For a caller that has already looked up the transform, which spares a second search. Null states
// that the object has none, and then no children are visited.
void GameObject::DeactivateWithTransform(DeactivateOperation operation, Transform* transform)
{
    // Evaluated before the flag is cleared, since an uncached state computed afterwards would come
    // out inactive and the pass would be skipped.
    const bool active = m_IsActiveCached != 255 ? m_IsActiveCached != 0 : ComputeIsActive(transform);
    m_IsActive = false;
    if (active)
        ActivateAwakeRecursively(operation, transform, true);
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kNormalDeactivate);
}

// Writes flags only; no state is computed and no callback runs. The setter is passed in because
// this free function cannot reach the private flag, while a lambda made inside a member function
// can.
static void SetSelfActiveFlagsRecursively(GameObject& go, bool value, void (*set)(GameObject&, bool))
{
    Transform* transform = go.GetTransformPtr();
    if (transform != nullptr)
    {
        for (int i = 0; i < GetTransformChildCount(*transform); i++)
        {
            Transform* child = GetTransformChild(*transform, i);
            GameObject* childGO = child != nullptr ? GetTransformGameObject(*child) : nullptr;
            if (childGO != nullptr)
                SetSelfActiveFlagsRecursively(*childGO, value, set);
        }
    }
    set(go, value);
}

void GameObject::SetActiveRecursively(bool active)
{
    SetSelfActiveFlagsRecursively(*this, active, [](GameObject& go, bool value) { go.m_IsActive = value; });
    // One pass after all flags are set, so each object goes straight to its final state instead of
    // being switched once per level.
    ActivateAwakeRecursively(kNormalDeactivate);
}

// Picks up a change in the parent chain while the object's own flag stays as it is. An object not
// evaluated yet is left out: its first query will compute the state anyway.
void GameObject::ReevaluateActivation()
{
    if (m_IsActiveCached != 255)
        ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::WillDestroyGameObject()
{
    // Set before the components are told, so that a mask update from here on yields 0 and stops.
    m_IsDestroying = true;
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        Component* component = m_Component[i].component.Resolve();
        if (component != nullptr)
            component->WillDestroy();
    }
}

// ---------------------------------------------------------------------------
// Layer, tag, masks, lists

void GameObject::SetLayer(int layer)
{
    // Layers 0 to 31 are accepted. For -1 or 32 the error is logged, the old layer stays and no
    // message is sent.
    if (layer < 0 || layer >= 32)
    {
        ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_Layer = uint32_t(layer);
    MessageArgument none;
    SendMessageToComponents(kOnLayersChanged, none);
}

// Tag 0 means untagged. Going from 0 to 5 moves an active object from the untagged list to the end
// of the tagged one; an inactive object is in neither list and only stores the tag.
void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // An active object moves to the list of its new tag kind.
    if (m_ActiveGONode.IsInList())
        UpdateActiveListNode();
}

// The mask is the union of the components' interests: 0b001 and 0b100 give 0b101. A second loop is
// needed to hand it out, as the union is known only after each component has been asked.
void GameObject::UpdateMessageMask()
{
    uint32_t oldMask = m_SupportedMessages;
    m_SupportedMessages = 0;
    // During destruction the mask stays 0 and the components are not notified.
    if (m_IsDestroying)
        return;
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        Component* component = m_Component[i].component.Resolve();
        if (component != nullptr)
            m_SupportedMessages |= component->GetMessageInterestMask();
    }
    if (m_SupportedMessages == oldMask)
        return;
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        Component* component = m_Component[i].component.Resolve();
        if (component != nullptr)
            component->SetGameObjectMessageMask(m_SupportedMessages);
    }
}

void GameObject::UpdateActiveListNode()
{
    // Always unlinks first, so an object found inactive ends up in no list.
    m_ActiveGONode.RemoveFromList();
    if (!IsActive())
        return;
    ActiveGameObjectLists lists = GetActiveGameObjectLists();
    m_ActiveGONode.AppendTo(m_Tag != 0 ? *lists.tagged : *lists.untagged);
}

// ---------------------------------------------------------------------------
// Messages

void GameObject::SendMessageToComponents(const EngineMessage& message, MessageArgument& argument)
{
    SendMessageToComponentsFrom(message.GetMessageID(), argument, 0);
}

// start is an index into the component list, which lets a caller resume after entries it has
// already dealt with. A start at or past the end sends nothing.
void GameObject::SendMessageToComponentsFrom(int messageID, MessageArgument& argument, size_t start)
{
    const MessageHandlerTable& table = GetMessageHandlerTable();
    // Transform changes send this for every moved object and its children: the
    // message's row and the list are taken once, and again after a receiver
    // was resolved or ran (either may rebuild the table; a handler may append
    // components).
    // A pointer walk: most components skip the message, and for them the step
    // is the bit test alone.
    MessageHandlerTable::MessageRow row = table.GetMessageRow(messageID);
    if (start >= m_Component.size())
        return;
    const ComponentPair* pair = m_Component.data() + start;
    const ComponentPair* end = m_Component.data() + m_Component.size();
    for (; pair < end; ++pair)
    {
        // Copied out of the entry, because resolving or handling may reallocate the list and leave
        // pair dangling.
        const int classID = pair->classID;
        if (!row.Has(classID))
            continue;
        // The position is kept as an index for the same reason: it outlives a reallocation.
        const size_t index = static_cast<size_t>(pair - m_Component.data());
        Component* component = pair->component.Resolve();
        if (component != nullptr)
            table.HandleMessage(component, classID, messageID, argument);
        // The handler may have removed components: the walk goes on after
        // the same index, as long as the list reaches it.
        row = table.GetMessageRow(messageID);
        if (index >= m_Component.size())
            break;
        // Both pointers are rebuilt from the list as it is now. If the handler at index 1 of three
        // components appends a fourth, the walk goes on at 2 and reaches 3 too.
        pair = m_Component.data() + index;
        end = m_Component.data() + m_Component.size();
    }
}

// True with a component means exactly one receiver; true with null means none. False means that
// the question cannot be settled here, through two receivers or an unresolved reference, and the
// outputs are then not to be used.
bool GameObject::FindSoleReceiver(int messageID, Component*& component, MessageHandlerFunction& handler,
                                  size_t& index) const
{
    const MessageHandlerTable& table = GetMessageHandlerTable();
    const MessageHandlerTable::MessageRow row = table.GetMessageRow(messageID);
    component = nullptr;
    handler = nullptr;
    index = 0;
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        const ComponentPair& pair = m_Component[i];
        if (!row.Has(pair.classID) || pair.component.IsNull())
            continue;
        // Only references resolved already: resolving may load, and the walk
        // does that between its handlers' calls, not before them.
        Component* resolved = pair.component.GetIfResolved();
        // An unresolved entry might be a receiver, so the answer is given up instead of guessed.
        if (resolved == nullptr)
            return false;
        MessageHandlerFunction found = table.GetHandler(pair.classID, messageID);
        if (found == nullptr)
            continue;
        if (component != nullptr)
            return false;
        component = resolved;
        handler = found;
        index = i;
    }
    return true;
}

bool GameObject::WillHandleMessage(const EngineMessage& message)
{
    const MessageHandlerTable& table = GetMessageHandlerTable();
    const int messageID = message.GetMessageID();
    for (size_t i = 0; i < m_Component.size(); i++)
    {
        int classID = m_Component[i].classID;
        // The cheap test by class comes first; only classes with a callback are resolved and asked
        // whether this particular component handles the message.
        if (!table.HasMessageCallback(classID, messageID))
            continue;
        Component* component = m_Component[i].component.Resolve();
        if (component != nullptr && table.WillHandleMessage(component, classID, messageID))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Repairs after loading

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    // Each repair names the game object (the data at fault is its own); the
    // text is made only when there is one.
    const auto where = [this] { return " (the game object '" + std::string(GetName()) + "')"; };
    // First pass: drops entries whose object is not available, before anything is resolved. After
    // an erase the next entry has moved into slot i, so i stays put.
    for (size_t i = 0; i < m_Component.size();)
    {
        if (!IsObjectAvailable(m_Component[i].component.GetInstanceID()))
        {
            ErrorStringObject(FormatString("Component %s could not be loaded when loading game object. Cleaning up!",
                                           Object::ClassIDToString(m_Component[i].classID).c_str()) +
                                  where(),
                              GetInstanceID());
            EraseComponentAt(size_t(i));
            ForgetAnswersAboutComponents();
            continue;
        }
        i++;
    }

    // Resolves the whole list up front, as resolving may load objects; the checks below then start
    // with that work done.
    for (size_t i = 0; i < m_Component.size(); i++)
        m_Component[i].component.Resolve();

    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component.Resolve();
        if (component == nullptr)
        {
            ErrorStringObject("Failed to load component (" + Object::ClassIDToString(m_Component[i].classID) +
                                  ")! Removing it!" + where(),
                              GetInstanceID());
            EraseComponentAt(size_t(i));
            ForgetAnswersAboutComponents();
            continue;
        }
        // A component listed twice would get every callback twice and be
        // destroyed twice with the game object.
        bool repeated = false;
        // Only entries before i are compared, so the first listing survives and later ones go.
        for (size_t earlier = 0; earlier < i && !repeated; earlier++)
            repeated = m_Component[earlier].component.GetInstanceID() == component->GetInstanceID();
        if (repeated)
        {
            ErrorStringObject(std::string("Component (") + component->GetClassName() +
                                  ") is listed more than once on the game object. Removing the repeat!" + where(),
                              GetInstanceID());
            EraseComponentAt(size_t(i));
            ForgetAnswersAboutComponents();
            continue;
        }
        // The queries trust the class id stored in the list.
        if (m_Component[i].classID != component->GetClassID())
        {
            ErrorStringObject(FormatString("Component (%s) is listed with the wrong class id %d. Fixing!",
                                           component->GetClassName(), m_Component[i].classID) +
                                  where(),
                              GetInstanceID());
            m_Component[i].classID = component->GetClassID();
            ForgetAnswersAboutComponents();
        }
        // Three cases follow: owned by this object, which is fine; without owner, which is
        // adopted; owned by another game object, which loses its entry here.
        GameObject* owner = component->GetGameObjectPtr();
        if (owner == this)
        {
            i++;
            continue;
        }
        if (owner == nullptr)
        {
            component->SetGameObjectInternal(this);
            ErrorStringObject(std::string("Component (") + component->GetClassName() +
                                  ") has a broken GameObject reference. Fixing!" + where(),
                              GetInstanceID());
            i++;
            continue;
        }
        ErrorStringObject(std::string("Failed to load component (") + component->GetClassName() + ")! Removing it!" +
                              where(),
                          GetInstanceID());
        // The component is not destroyed and its owner link is not altered; it is only flagged and
        // taken off this list.
        component->Object::SetHideFlags(kHideAndDontSave);
        EraseComponentAt(size_t(i));
        ForgetAnswersAboutComponents();
    }

    EnsureUniqueTransform(false, false);
}

// Folds surplus transforms into one, adds one if there is none, and puts it at index 0. With
// preferNewKind the later transform wins when the kinds differ; otherwise a RectTransform wins
// over a plain Transform.
void GameObject::EnsureUniqueTransform(bool preferNewKind, bool fixAssets)
{
    int keptIndex = -1;
    bool kindChanged = false;
    for (size_t i = 0; i < m_Component.size();)
    {
        if (!IsTransformClass(m_Component[i].classID))
        {
            i++;
            continue;
        }
        if (keptIndex == -1)
        {
            keptIndex = int(i);
            i++;
            continue;
        }
        // A persistent object with surplus transforms is left exactly as it is unless fixAssets is
        // set, including the position of its entries.
        if (IsPersistent() && !fixAssets)
            return;

        Transform* kept = ComponentToTransform(m_Component[keptIndex].component.Resolve());
        Transform* later = ComponentToTransform(m_Component[i].component.Resolve());
        const bool sameKind = m_Component[i].classID == m_Component[keptIndex].classID;
        // A reference that no longer resolves is dropped.
        if (later == nullptr)
        {
            EraseComponentAt(size_t(i));
            continue;
        }
        if (kept == nullptr)
        {
            EraseComponentAt(size_t(keptIndex));
            // With kept at 0 and the later one at 2, the erase moves the later one to 1, which is
            // i - 1. i itself now names the entry that followed it.
            keptIndex = int(i) - 1;
            continue;
        }
        // Once a difference in kind has been settled, further transforms of either kind are merged
        // into the kept one.
        if (sameKind || kindChanged)
        {
            MergeTransformInto(*later, *kept, false);
            // Taken off the list before the object is deleted, so the list never refers to a
            // destroyed transform.
            EraseComponentAt(size_t(i));
            DeleteObjectNow(TransformToComponent(later));
            continue;
        }
        kindChanged = true;
        // The kept RectTransform stays and absorbs the later plain one. In the remaining cases the
        // later transform takes over and the kept one is merged into it.
        if (m_Component[keptIndex].classID == ClassID(RectTransform) && !preferNewKind)
        {
            MergeTransformInto(*later, *kept, true);
            EraseComponentAt(size_t(i));
            DeleteObjectNow(TransformToComponent(later));
            continue;
        }
        MergeTransformInto(*kept, *later, true);
        EraseComponentAt(size_t(keptIndex));
        DeleteObjectNow(TransformToComponent(kept));
        // The later one moved up by one and becomes the kept one.
        keptIndex = int(i) - 1;
    }

    if (keptIndex == -1)
    {
        ErrorStringObject("Transform component could not be found on game object. Adding one!", GetInstanceID());
        CreateAndAttachComponent(*this, ClassID(Transform), nullptr);
        // Looks the new transform up again rather than assuming where it was put. If none was
        // added, keptIndex is still -1 and there is nothing to move.
        for (size_t i = 0; i < m_Component.size(); i++)
            if (IsTransformClass(m_Component[i].classID))
                keptIndex = int(i);
        if (keptIndex == -1)
            return;
    }
    if (keptIndex != 0)
    {
        // A swap, not a shift: with the transform at index 2, [A, B, T] becomes [T, B, A]. The
        // version change is announced because the order of receivers is now different.
        std::swap(m_Component[0], m_Component[keptIndex]);
        ChangeMessageReceiversVersion();
    }
}

IMPLEMENT_OBJECT_SERIALIZE(GameObject)

} // namespace Orvex
