/*
 * Links a procedural material to its package, image inputs and output textures, and hands
 * generation to the substance system. Awakening resolves the stored references into plain
 * pointers, which the alpha source lookup and the reload then use. Changing an input stores the
 * value and raises flags; textures are regenerated only when a rebuild queues the material. A
 * clone starts with its source's textures and gets its own copies at its first rebuild.
 */
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ProceduralMaterials/ProceduralPacking.h"
#include "Runtime/ProceduralMaterials/ProceduralTexture.h"
#include "Runtime/ProceduralMaterials/SubstanceArchive.h"
#include "Runtime/ProceduralMaterials/SubstanceSystem.h"

IMPLEMENT_CLASS(ProceduralMaterial)
IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

namespace ProceduralMaterialCpp
{
// Resolves a reference: on the loading thread only an object already made
// and of the class counts; the main thread dereferences, which loads an
// object of the same file not read yet.
template <class T>
T* Resolve(PPtr<T>& reference, bool onLoadingThread)
{
    if (reference.GetInstanceID() == 0)
        return nullptr;
    Object* object = onLoadingThread ? FindObjectByInstanceID(reference.GetInstanceID())
                                     : DereferenceInstanceID(reference.GetInstanceID());
    // The loading thread wants the exact class, while the main thread leaves the test to the cast
    // below, which also accepts derived classes.
    if (object == nullptr || (onLoadingThread && object->GetClassID() != T::kClassIDStatic))
    {
        // The caller's stored reference is cleared too, so a later pass sees id 0 and returns null
        // without another look-up.
        reference = PPtr<T>();
        return nullptr;
    }
    return dynamic_cast<T*>(object);
}
} // namespace ProceduralMaterialCpp

ProceduralMaterial::ProceduralMaterial(MemLabelId label, ObjectCreationMode mode)
    : Material(label, mode)
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        m_LoadingID = system->GetCurrentLoadingID();
}

ProceduralMaterial::~ProceduralMaterial()
{
    // The system drops the material while its linked data and textures are still in place;
    // releasing them comes after.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->RemoveMaterial(*this);
    ReleaseLinkedData();
    // Textures that outlive the material must not reach it through their owner.
    for (PPtr<ProceduralTexture>& reference : m_Textures)
        if (auto* texture = dynamic_cast<ProceduralTexture*>(FindObjectByInstanceID(reference.GetInstanceID())))
            texture->ForgetOwner(this);
}

ProceduralMaterial* ProceduralMaterial::Create(AwakeFromLoadMode mode, MemLabelId label)
{
    auto* material =
        static_cast<ProceduralMaterial*>(Object::CreateObjectOfClass(kClassIDStatic, 0, label, kCreateObjectDefault));
    material->Reset();
    material->AwakeAfterLoad(mode);
    return material;
}

void ProceduralMaterial::AwakeOnLoadingThread()
{
    ResolveReferences(true);
    // Needs the texture pointers that ResolveReferences has just filled.
    ResolveAlphaSourceUIDs();
    if (m_LoadingBehavior == 1 || m_LoadingBehavior == 4)
        GetSubstanceSystem()->QueueForLoad(*this);
}

void ProceduralMaterial::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Material::AwakeAfterLoad(mode);
    // With bit 0x2 set, resolving and queueing are skipped here and only the base awake and the
    // animation registration run.
    if ((mode & 0x2) == 0)
    {
        ResolveReferences(false);
        ResolveAlphaSourceUIDs();
        // Queues more behaviors than the loading thread does: 2 and 3 as well as 1 and 4.
        if (m_LoadingBehavior != 0 && m_LoadingBehavior != 5)
            GetSubstanceSystem()->QueueGeneration(*this);
    }
    GetSubstanceSystem()->RegisterAnimated(*this);
}

void ProceduralMaterial::ResolveReferences(bool onLoadingThread)
{
    using ProceduralMaterialCpp::Resolve;
    // Without textures the material is marked broken and the package and image inputs are not
    // looked at.
    if (m_Textures.empty())
    {
        m_Flags |= kProceduralBroken;
        return;
    }
    m_Package = Resolve(m_SubstancePackage, onLoadingThread);
    if (m_Package == nullptr && m_LoadingBehavior != 3)
        m_Flags |= kProceduralBroken;
    // Counts image inputs only, so their list has no gaps: for inputs float, image, float, image
    // the images take slots 0 and 1. A repeated pass reuses the slots.
    size_t imageInput = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.internalType != kSubstanceInternalTypeImage)
            continue;
        if (m_ImageInputs.size() <= imageInput)
            m_ImageInputs.emplace_back();
        m_ImageInputs[imageInput++].texture = Resolve(input.value.texture, onLoadingThread);
    }
    // Starts as all nulls because the loop stops at the first failure. If the second of three
    // textures is missing, the list ends as first, null, null, so users of it must test each
    // pointer.
    m_TexturePointers.assign(m_Textures.size(), nullptr);
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = Resolve(m_Textures[i], onLoadingThread);
        if (texture == nullptr)
        {
            m_Flags |= kProceduralBroken;
            return;
        }
        m_TexturePointers[i] = texture;
        texture->SetOwnerIfUnset(this);
    }
}

// Gives each texture that names an alpha source type the output id of the first texture of that
// type. Ids already set are kept, so running it again doesn't change them.
void ProceduralMaterial::ResolveAlphaSourceUIDs()
{
    for (ProceduralTexture* texture : m_TexturePointers)
    {
        if (texture == nullptr || texture->m_AlphaSource == 0 || texture->GetPackageAlphaSourceID() != 0)
            continue;
        for (ProceduralTexture* source : m_TexturePointers)
            if (source != nullptr && source->m_Type == texture->m_AlphaSource)
            {
                texture->SetPackageAlphaSourceID(source->GetPackageOutputID());
                break;
            }
    }
}

void ProceduralMaterial::RebuildTextures()
{
    if ((m_Flags & kProceduralInstanceTextures) != 0)
        InstanceTextures();
    else if (IsPlayMode() && m_LoadingBehavior == 3)
        return;
    else
        GetSubstanceSystem()->QueueGeneration(*this);
}

void ProceduralMaterial::InstanceTextures()
{
    // Cleared before the early return, so the copying is tried once and later rebuilds take the
    // other branches of RebuildTextures.
    m_Flags &= ~uint32_t(kProceduralInstanceTextures);
    if (IsPlayMode() && m_LoadingBehavior == 3)
        return;
    for (PPtr<ProceduralTexture>& reference : m_Textures)
    {
        auto* texture = dynamic_cast<ProceduralTexture*>(FindObjectByInstanceID(reference.GetInstanceID()));
        // A texture that is no longer loaded leaves an empty reference, which makes
        // ResolveReferences below mark the material broken.
        reference = texture ? PPtr<ProceduralTexture>(ProceduralTexture::CloneForMaterial(*texture, this))
                            : PPtr<ProceduralTexture>();
    }
    for (SubstanceInput& input : m_Inputs)
        input.flags |= kSubstanceInputResend;
    // Must follow the replacement above, or the pointers would still lead to the textures shared
    // with the source.
    ResolveReferences(false);
    if (m_LoadingBehavior == 0 || m_LoadingBehavior == 5)
        m_Flags |= kProceduralGeneratedWhileIdle;
    GetSubstanceSystem()->QueueForLoad(*this);
}

void ProceduralMaterial::ReleaseLinkedData()
{
    if (m_LinkedData != nullptr)
    {
        // The last user frees the data, the others only count down: 3 users become 2. The pointer
        // is cleared either way, so a second call can't release twice.
        if (m_LinkedData->userCount <= 1)
            FreeSubstanceLinkedData(m_LinkedData);
        else
            --m_LinkedData->userCount;
        m_LinkedData = nullptr;
    }
    for (SubstanceInput& input : m_Inputs)
        input.flags |= kSubstanceInputResend;
}

ProceduralMaterial* ProceduralMaterial::Clone(ProceduralMaterial& source)
{
    ProceduralMaterial* clone = Create(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    clone->m_SubstancePackage = source.m_SubstancePackage;
    clone->m_PrototypeName = source.m_PrototypeName;
    clone->m_Width = source.m_Width;
    clone->m_Height = source.m_Height;
    clone->m_GenerateMipmaps = source.m_GenerateMipmaps;
    clone->m_Textures = source.m_Textures;
    clone->m_AnimationUpdateRate = source.m_AnimationUpdateRate;
    clone->m_Inputs = source.m_Inputs;
    clone->m_LoadingBehavior = source.m_LoadingBehavior;
    // Replaces the whole flag word, including whatever Create set on the still unfilled clone,
    // such as broken for having no textures. The clone is then due for its own textures and
    // doesn't take over the fixed size and seed flag.
    clone->m_Flags = (source.m_Flags & ~uint32_t(kProceduralInstanceTextures | kProceduralFixedSizeAndSeed |
                                                 kProceduralKeepLinkedData)) |
                     kProceduralInstanceTextures | kProceduralKeepLinkedData;
    clone->ResolveReferences(false);
    return clone;
}

void ProceduralMaterial::ReloadAll(bool unload, bool upload)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClass(kClassIDStatic, &objects, true);
    // Ids are kept instead of pointers, so a material destroyed during the wait or an earlier
    // rebuild is skipped when looked up again.
    std::vector<int> ids;
    for (Object* object : objects)
        ids.push_back(object->GetInstanceID());
    SubstanceSystem* system = GetSubstanceSystem();
    if (ids.empty() || system == nullptr)
        return;
    system->WaitForCurrentLoad(nullptr);
    for (int id : ids)
    {
        auto* material = dynamic_cast<ProceduralMaterial*>(FindObjectByInstanceID(id));
        if (material == nullptr)
            continue;
        bool regenerate = false;
        for (ProceduralTexture* texture : material->m_TexturePointers)
        {
            if (texture == nullptr)
                continue;
            if (texture->GetUploadState() == kProceduralUploadBaked ||
                texture->GetUploadState() == kProceduralUploadGenerated)
            {
                texture->InvalidateUploadedParameters();
                regenerate = regenerate || upload;
            }
            // With unload alone, every texture leaves the device. Once upload is asked for, only
            // behavior 3 textures are unloaded and uploaded directly; baked or generated ones of
            // other materials come back through RebuildTextures.
            if (material->m_LoadingBehavior == 3 || (unload && !upload))
            {
                if (unload)
                    texture->UnloadFromGfxDevice(false);
                if (upload)
                    texture->UploadToGfxDevice();
            }
        }
        if (regenerate)
            material->RebuildTextures();
    }
    system->WaitForCurrentLoad(nullptr);
}

// Returns the first match as a pointer into the input vector, valid only until that vector is
// resized or replaced.
SubstanceInput* ProceduralMaterial::FindInput(const std::string& name)
{
    for (SubstanceInput& input : m_Inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

void ProceduralMaterial::ApplyInputValue(ProceduralMaterial& material, const std::string& name,
                                         const SubstanceInputValue& value)
{
    Mutex::AutoLock lock(GetProceduralInputLock());
    SubstanceInput* input = material.FindInput(name);
    if (input == nullptr)
        return;
    if (input->type == kSubstanceInputTypeTexture)
    {
        // Texture inputs count as altered even when the id is the same; the scalar branch compares
        // first.
        input->value.texture.SetInstanceID(value.textureID);
        input->flags |= kSubstanceInputAltered;
    }
    else
    {
        const SubstanceInputValue checked = CheckSubstanceInputValue(*input, value);
        const int n = SubstanceInputComponentCount(input->internalType);
        // Compares the checked value, and only the components in use: two components mean 8 bytes.
        // The test is bytewise, so 0.0 and -0.0 count as different.
        if (std::memcmp(input->value.scalar, checked.scalar, size_t(n) * 4) != 0)
        {
            std::memcpy(input->value.scalar, checked.scalar, size_t(n) * 4);
            input->flags |= kSubstanceInputAltered;
        }
    }
    if ((input->flags & kSubstanceInputAltered) != 0 &&
        (material.m_LoadingBehavior == 4 || material.m_LoadingBehavior == 5))
        material.m_Flags |= kProceduralChangedSinceLoad;
    // The first change of output size or seed ends the fixed state and links the material anew;
    // with the flag gone, later changes only store the value.
    if ((material.m_Flags & kProceduralFixedSizeAndSeed) != 0 && (name == "$outputsize" || name == "$randomseed"))
    {
        // The value is stored first, so the new link sees it.
        material.m_Flags &= ~uint32_t(kProceduralFixedSizeAndSeed);
        material.ReleaseLinkedData();
        PackSubstances({&material});
    }
}

void ProceduralMaterial::SetInputByName(ProceduralMaterial& material, const std::string& name, const float value[4])
{
    Mutex::AutoLock lock(GetProceduralInputLock());
    if (material.FindInput(name) == nullptr)
        return;
    SubstanceInputValue v;
    // Reads four floats whatever the input's type, so callers must pass a full array.
    std::copy(value, value + 4, v.scalar);
    GetSubstanceSystem()->SetInputValue(material, name, v);
}

void ProceduralMaterial::UpdateAnimation(ProceduralMaterial& material, float time)
{
    if (material.m_AnimationUpdateRate < 1)
        return;
    const float last = material.m_LastAnimationTime;
    // The rate is in milliseconds: at 40 and a last time of 2.0, 2.03 does nothing and 2.05
    // updates. A time that went backwards updates at once instead of waiting to pass the old one.
    if (time < last || time > last + float(material.m_AnimationUpdateRate) / 1000.0f)
    {
        // Stores the actual time, not the last time plus the interval, so a long frame gives one
        // update and no catching up.
        material.m_LastAnimationTime = time;
        const float value[4] = {time, 0.0f, 0.0f, 0.0f};
        SetInputByName(material, "$time", value);
        material.RebuildTextures();
    }
}
