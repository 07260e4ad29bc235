#pragma once

// The asset that gives colliders their friction and bounce. Each loaded
// material owns one material of the kit's main scene and knows its index,
// which colliders put into their shapes; the manager's default material is
// also copied into the scene's material 0, the one shapes without a material
// use. Main thread.

#include "Host/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/Math/Vector3.h"

class PhysicMaterial : public NamedObject
{
    REGISTER_DERIVED_CLASS(PhysicMaterial, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    PhysicMaterial(MemLabelId label, ObjectCreationMode mode);
    ~PhysicMaterial() override;

    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    bool PrepareForDestroy() override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The kit material's index; 0 (the default material) without one.
    int GetMaterialIndex() const { return m_MaterialIndex >= 0 ? m_MaterialIndex : 0; }
    PhysicsKit::Material* GetKitMaterial() const { return m_Material; }
    // The description the fields give the kit.
    PhysicsKit::MaterialDesc MakeDesc() const;
    // Loads this material's kit description into the scene's material 0.
    void CopyToDefaultMaterial();
    // For a scene that is replaced: the kit material's description, then the
    // kit material goes (the asset keeps no kit material or index).
    PhysicsKit::MaterialDesc ReleaseKitMaterial();
    // A kit material of the new scene from a saved description; false (and
    // index 0) when the kit refuses it.
    bool RecreateKitMaterial(const PhysicsKit::MaterialDesc& desc);

    Vector3f frictionDirection2;
    int frictionCombine = 0;
    int bounceCombine = 0;
    float dynamicFriction = 0.4f;
    float staticFriction = 0.4f;
    float bounciness = 0.0f;
    float dynamicFriction2 = 0.0f;
    float staticFriction2 = 0.0f;

private:
    void ApplyAnisotropy();

    int m_MaterialIndex = -1;
    PhysicsKit::Material* m_Material = nullptr;
};

template <class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(dynamicFriction, "dynamicFriction", 0x800);
    transfer.Transfer(staticFriction, "staticFriction", 0x800);
    transfer.Transfer(bounciness, "bounciness", 0x800);
    transfer.Transfer(frictionCombine, "frictionCombine");
    transfer.Transfer(bounceCombine, "bounceCombine");
    transfer.Transfer(frictionDirection2, "frictionDirection2");
    transfer.Transfer(dynamicFriction2, "dynamicFriction2");
    transfer.Transfer(staticFriction2, "staticFriction2");
}
