/*
 * Keeps a friction and bounce asset in step with its material in the physics scene. AwakeAfterLoad
 * turns the fields into a description, creates or updates the kit material and then applies the
 * anisotropy. ReleaseKitMaterial and RecreateKitMaterial carry it over when the scene is replaced,
 * and must be called in that order.
 */
#include "Runtime/Physics/PhysicMaterial.h"

#include <algorithm>

#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialize/FieldNameConversion.h"

IMPLEMENT_CLASS(PhysicMaterial)
IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)

PhysicMaterial::PhysicMaterial(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

PhysicMaterial::~PhysicMaterial()
{
    // The pointer is nulled there, so a second call after an earlier PrepareForDestroy releases
    // nothing twice.
    PhysicMaterial::PrepareForDestroy();
}

void PhysicMaterial::InitializeClass()
{
    // Data stored under the first name is read into the field Transfer calls bounciness.
    RegisterFieldNameConversion("PhysicMaterial", "bouncyness", "bounciness");
}

bool PhysicMaterial::PrepareForDestroy()
{
    if (m_Material != nullptr && GetPhysicsScene() != nullptr)
        GetPhysicsScene()->releaseMaterial(*m_Material);
    m_Material = nullptr;
    return true;
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    dynamicFriction = 0.4f;
    staticFriction = 0.4f;
    bounciness = 0.0f;
    dynamicFriction2 = 0.0f;
    staticFriction2 = 0.0f;
    frictionCombine = 0;
    bounceCombine = 0;
    frictionDirection2 = Vector3f::zero;
}

PhysicsKit::MaterialDesc PhysicMaterial::MakeDesc() const
{
    PhysicsKit::MaterialDesc desc;
    desc.dynamicFriction = dynamicFriction;
    desc.staticFriction = staticFriction;
    // Restitution is held to 0..1: a bounciness of 1.5 reaches the kit as 1.
    desc.restitution = std::clamp(bounciness, 0.0f, 1.0f);
    desc.dynamicFrictionV = dynamicFriction2;
    desc.staticFrictionV = staticFriction2;
    desc.dirOfAnisotropy = PhysicsKit::Vec3(1.0f, 0.0f, 0.0f);
    // The description carries no flags; ApplyAnisotropy sets the anisotropic one on the kit
    // material itself, so it has to run after each load from this description.
    desc.flags = 0;
    desc.frictionCombineMode = frictionCombine;
    desc.restitutionCombineMode = bounceCombine;
    return desc;
}

void PhysicMaterial::ApplyAnisotropy()
{
    if (m_Material == nullptr)
        return;
    // Directions shorter than 0.1 count as none and switch anisotropy off, which also keeps the
    // division below away from zero. A direction of (0, 0, 2) has length 2 and is passed on as (0,
    // 0, 1).
    const float length = Magnitude(frictionDirection2);
    if (length < 0.1f)
    {
        m_Material->setDirOfAnisotropy(PhysicsKit::Vec3(0.0f, 0.0f, 0.0f));
        m_Material->setFlags(m_Material->getFlags() & ~uint32_t(PhysicsKit::kMaterialAnisotropic));
        return;
    }
    m_Material->setDirOfAnisotropy(ToKit(frictionDirection2 / length));
    m_Material->setFlags(m_Material->getFlags() | PhysicsKit::kMaterialAnisotropic);
}

void PhysicMaterial::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    const PhysicsKit::MaterialDesc desc = MakeDesc();
    if (m_Material != nullptr)
        m_Material->loadFromDesc(desc);
    else
    {
        m_Material = scene->createMaterial(desc);
        m_MaterialIndex = m_Material != nullptr ? m_Material->getMaterialIndex() : -1;
    }
    ApplyAnisotropy();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Comes after ApplyAnisotropy because the copy is taken from the kit material, not from the
    // fields.
    if (manager != nullptr && manager->GetCachedDefaultMaterial() == this)
        CopyToDefaultMaterial();
}

void PhysicMaterial::CopyToDefaultMaterial()
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr || m_Material == nullptr)
        return;
    PhysicsKit::MaterialDesc desc;
    m_Material->saveToDesc(desc);
    if (PhysicsKit::Material* defaultMaterial = scene->getMaterialFromIndex(0))
        defaultMaterial->loadFromDesc(desc);
}

PhysicsKit::MaterialDesc PhysicMaterial::ReleaseKitMaterial()
{
    PhysicsKit::MaterialDesc desc = MakeDesc();
    if (m_Material != nullptr)
    {
        m_Material->saveToDesc(desc);
        // Needs the scene that made the material, so this must run before that scene is released.
        if (GetPhysicsScene() != nullptr)
            GetPhysicsScene()->releaseMaterial(*m_Material);
    }
    m_Material = nullptr;
    m_MaterialIndex = -1;
    return desc;
}

bool PhysicMaterial::RecreateKitMaterial(const PhysicsKit::MaterialDesc& desc)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    m_Material = scene != nullptr ? scene->createMaterial(desc) : nullptr;
    m_MaterialIndex = m_Material != nullptr ? m_Material->getMaterialIndex() : 0;
    return m_Material != nullptr;
}
