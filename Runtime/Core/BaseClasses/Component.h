#pragma once

// Anything that can be attached to a game object. It knows its owner through a
// lazy reference (null while unattached). The owner accessors need the complete
// GameObject: include GameObject.h where they are used.

#include <cstdint>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class EngineMessage;
struct MessageArgument;
class Transform;

// Handed to Component::Deactivate.
enum DeactivateOperation
{
    kNormalDeactivate = 0,
    kWillDestroySingleComponentDeactivate = 2,
    kWillDestroyGameObjectDeactivate = 3,
};

namespace Orvex
{
class GameObject;

class Component : public EditorExtension
{
    REGISTER_DERIVED_CLASS(Component, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    Component(MemLabelId label, ObjectCreationMode mode);
    ~Component() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    const char* GetName() const override;
    void SetName(const char* name) override;

    // Slots added for component classes.
    virtual uint32_t GetMessageInterestMask() { return 0; }
    virtual void SetGameObjectMessageMask(uint32_t /*mask*/) {}
    virtual void WillDestroy() {}
    virtual void Deactivate(DeactivateOperation /*operation*/) {}
    // A script behaviour answers for its script; other components have none.
    // Being destroyed by its own OnDisable or OnDestroy (a second immediate
    // destroy is refused):
    virtual bool IsBeingDestroyed() const { return false; }
    // An empty clone takes the source's script before its data is read; it may
    // destroy itself when that script cannot be set up.
    virtual void CopyScriptFrom(const Component& /*source*/) {}

    // The owner, resolved (null while unattached or when it is gone).
    GameObject* GetGameObjectPtr() const { return m_GameObject.Resolve(); }
    GameObject& GetGameObject() const { return *m_GameObject.Resolve(); }
    int GetGameObjectInstanceID() const { return m_GameObject.GetInstanceID(); }
    const PPtr<GameObject>& GetGameObjectPPtr() const { return m_GameObject; }
    // Sets the owner link only; attaching goes through GameObject.
    void SetGameObjectInternal(GameObject* go);

    // Active when the owner is active in the hierarchy.
    bool IsActive() const;
    // The owner's transform (null without owner or transform).
    Transform* GetTransformPtr() const;
    Transform& GetTransform() const { return *GetTransformPtr(); }
    // First component of the owner derived from the class, or null.
    Component* QueryComponentDerivedFrom(int classID) const;
    template <class T>
    T* QueryComponent() const
    {
        return static_cast<T*>(QueryComponentDerivedFrom(T::GetClassIDStatic()));
    }

    // Delivers to the owner's components; nothing without owner.
    void SendMessageToGameObject(const EngineMessage& message, MessageArgument& argument);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if ((transfer.GetFlags() & kIgnoreObjectLinks) == 0)
            transfer.Transfer(m_GameObject, "m_GameObject", 0x10041);
    }

private:
    PPtr<GameObject> m_GameObject;
};
} // namespace Orvex

using Orvex::Component;
