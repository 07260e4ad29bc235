#pragma once

// The scene node: an ordered component list (a transform always first), a
// layer, a tag, a name and an own active flag. Activity in the hierarchy is
// derived from the own flags up the transform parents and cached until the next
// activation pass. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/BaseClasses/RefCountedName.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class LoadedObjectAwakeQueue;
class LoadedNameTable;

namespace Orvex
{
class GameObject;

// Link of a game object in one of the two active lists (circular, with sentinel
// heads; a sentinel has no owner). Unlinked when both links are null.
struct GameObjectListNode
{
    GameObjectListNode* prev = nullptr;
    GameObjectListNode* next = nullptr;
    GameObject* owner = nullptr;

    bool IsInList() const { return next != nullptr; }
    void RemoveFromList();
    // Appends this node at the end of the list of the given sentinel.
    void AppendTo(GameObjectListNode& head);
};

struct ActiveGameObjectLists
{
    GameObjectListNode* tagged;   // active, tag != 0
    GameObjectListNode* untagged; // active, tag 0
};
// Always valid; walk with for (n = head->next; n != head; n = n->next) n->owner.
ActiveGameObjectLists GetActiveGameObjectLists();

// Storage of component lists. Most game objects hold a handful of components:
// lists of up to 512 bytes come from the small-object pool, longer ones from
// the heap. Any thread.
void* AllocateComponentListStorage(size_t bytes);
void FreeComponentListStorage(void* block, size_t bytes);

template <class T>
struct ComponentListAllocator
{
    typedef T value_type;

    ComponentListAllocator() = default;
    template <class U>
    ComponentListAllocator(const ComponentListAllocator<U>&)
    {
    }
    T* allocate(size_t count)
    {
        static_assert(alignof(T) <= 16, "pool blocks are 16-aligned");
        return static_cast<T*>(AllocateComponentListStorage(count * sizeof(T)));
    }
    void deallocate(T* block, size_t count) { FreeComponentListStorage(block, count * sizeof(T)); }
    template <class U>
    bool operator==(const ComponentListAllocator<U>&) const
    {
        return true;
    }
};

// How many activation changes are walking their hierarchies right now.
extern int gActivationChangesInProgress;

class GameObject : public EditorExtension
{
    REGISTER_DERIVED_CLASS(GameObject, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct ComponentPair
    {
        int classID;
        PPtr<Component> component;

        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(classID, "first");
            transfer.Transfer(component, "second");
        }
    };
    typedef std::vector<ComponentPair, ComponentListAllocator<ComponentPair>> Container;

    GameObject(MemLabelId label, ObjectCreationMode mode);
    ~GameObject() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Final: the look-ups by name call it inline, with no virtual dispatch.
    const char* GetName() const final { return m_ShortName[0] != '\0' ? m_ShortName : m_Name.GetText(); }
    void SetName(const char* name) override;
    // SetName for a name read from a file, which ends at its first NUL as a C
    // string would: a short name goes into the object, a longer one is shared
    // with equal names of the read when there is a table.
    void SetReadName(std::string_view name, LoadedNameTable* names);
    void SetHideFlags(int flags) override;

    // Component list. Reading a reference resolves it (it may load the component).
    void AddComponentInternal(Component* component);
    void AddComponentNoAwake(Component* component);
    void RemoveComponentAtIndex(int index);
    int GetComponentCount() const { return int(m_Component.size()); }
    Component* GetComponentPtrAtIndex(int index) const { return m_Component[index].component.Resolve(); }
    Component& GetComponentAtIndex(int index) const { return *GetComponentPtrAtIndex(index); }
    int GetComponentClassIDAtIndex(int index) const { return m_Component[index].classID; }
    int GetComponentIndex(const Component* component) const;
    const Container& GetComponentContainer() const { return m_Component; }
    // Loaders fill the list in unresolved form.
    Container& GetComponentContainerInternal()
    {
        ChangeMessageReceiversVersion();
        return m_Component;
    }

    Transform* GetTransformPtr() const;
    Transform& GetTransform() const { return *GetTransformPtr(); }
    Component* QueryComponentExactClass(int classID) const;
    Component* QueryComponentDerivedFrom(int classID) const;
    int CountDerivedComponents(int classID) const;
    Component* FindConflictingComponent(int classID) const;
    template <class T>
    T* QueryComponent() const
    {
        return static_cast<T*>(QueryComponentDerivedFrom(T::GetClassIDStatic()));
    }

    // Activation.
    bool IsActive() const;
    bool IsSelfActive() const { return m_IsActive; }
    void Activate();
    void Deactivate(DeactivateOperation operation);
    // Deactivate for a caller that has just looked up the transform
    // (GetTransformPtr) and run nothing since.
    void DeactivateWithTransform(DeactivateOperation operation, Transform* transform);
    void SetActive(bool active);
    void SetActiveRecursively(bool active);
    void ReevaluateActivation();
    void ActivateAwakeRecursively(DeactivateOperation operation);
    // True while an activation change walks a hierarchy: until it ends, a
    // component may still be in update lists though its game object is inactive.
    static bool IsChangingActivation() { return gActivationChangesInProgress != 0; }
    void ActivateAwakeRecursivelyInternal(DeactivateOperation operation, LoadedObjectAwakeQueue& queue);
    void ActivateAwakeRecursivelyInternal(DeactivateOperation operation, LoadedObjectAwakeQueue& queue,
                                          Transform* transform);
    bool IsActivating() const { return m_IsActivating; }
    bool IsDestroying() const { return m_IsDestroying; }
    void WillDestroyGameObject();

    uint32_t GetLayer() const { return m_Layer; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    void SetLayer(int layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);
    void SetIsStatic(bool) {}

    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    void UpdateMessageMask();
    void UpdateActiveListNode();
    void EnsureUniqueTransform(bool preferNewKind, bool fixAssets);

    // Delivery to the components whose class handles the message.
    void SendMessageToComponents(const EngineMessage& message, MessageArgument& argument);
    // Its walk from the list's index start on.
    void SendMessageToComponentsFrom(int messageID, MessageArgument& argument, size_t start);
    // The one component whose handler the message would call, with the
    // handler and its index; false when that takes more than this list's
    // flags and kept references (none resolved yet, or two receivers).
    // Nothing found is true with a null component.
    bool FindSoleReceiver(int messageID, Component*& component, MessageHandlerFunction& handler, size_t& index) const;
    bool WillHandleMessage(const EngineMessage& message);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void ActivateAwakeRecursively(DeactivateOperation operation, Transform* transform, bool transformKnown);
    // IsActive's computation, with the transform already looked up.
    bool ComputeIsActive(Transform* transform) const;
    void EraseComponentAt(size_t index)
    {
        m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(index));
        ChangeMessageReceiversVersion();
    }

    Container m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    mutable uint8_t m_IsActiveCached; // 0 inactive, 1 active, 255 not computed
    bool m_IsDestroying;
    bool m_IsActivating;
    uint32_t m_SupportedMessages;
    RefCountedName m_Name;
    GameObjectListNode m_ActiveGONode;
    // Most names are short and most objects keep theirs: a name of up to
    // kShortNameCapacity - 1 bytes lives here instead of in a heap block, and
    // m_Name then holds the empty name. Empty when m_Name holds the name.
    static constexpr size_t kShortNameCapacity = 16;
    char m_ShortName[kShortNameCapacity];
};

template <class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    if ((transfer.GetFlags() & kIgnoreObjectLinks) == 0)
    {
        ChangeMessageReceiversVersion();
        transfer.Transfer(m_Component, "m_Component", 0x10041);
    }
    transfer.Transfer(m_Layer, "m_Layer");
    // A binary read takes the text straight from the source (shared with equal
    // names of the load when it has a table): no copy of the old name, and a
    // short one is not copied twice.
    if constexpr (requires { transfer.GetNameTable(); })
    {
        std::string spill;
        std::string_view text;
        transfer.TransferStringView(text, spill);
        SetReadName(text, transfer.GetNameTable());
    }
    else
    {
        std::string name(GetName());
        transfer.Transfer(name, "m_Name");
        if (transfer.IsReading())
            SetName(name.c_str());
    }
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
}

} // namespace Orvex

using Orvex::ActiveGameObjectLists;
using Orvex::AllocateComponentListStorage;
using Orvex::FreeComponentListStorage;
using Orvex::GameObject;
using Orvex::GameObjectListNode;
using Orvex::GetActiveGameObjectLists;
