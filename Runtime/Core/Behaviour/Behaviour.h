#pragma once

// A component that can be switched on and off. It is "added" (has joined the
// update lists its class needs) exactly while it is enabled and its game object
// is active in the hierarchy; subclasses say what joining means through
// AddToUpdateManager and RemoveFromUpdateManager, and must have left their
// lists before their storage goes.

#include <cstdint>

#include "Runtime/Core/BaseClasses/Component.h"
// Component's inline owner access needs the complete GameObject.
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class Behaviour : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Behaviour, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    Behaviour(MemLabelId label, ObjectCreationMode mode);
    ~Behaviour() override;

    // Class callbacks: create and destroy the four update managers.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;

    // The pass operations; nothing in the base.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}

    // Stores the value and brings the list membership in line with it; no
    // effect when the value is unchanged.
    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled != 0; }

    virtual void AddToUpdateManager() = 0;
    virtual void RemoveFromUpdateManager() = 0;

    // Joins or leaves (at most one call) so that the behaviour is added exactly
    // when `active` and enabled. The flag changes before the call, so a call
    // that re-enters the behaviour sees the new state.
    void UpdateManagerState(bool active);
    bool IsAddedToManager() const { return m_AddedToUpdateLists; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
        transfer.Align();
    }

private:
    uint8_t m_Enabled;
    bool m_AddedToUpdateLists;
};

// The class's callbacks for the native class list.
void RegisterBehaviourClassCallbacks();
