#pragma once

// A material (class 185) whose textures are generated from a procedural
// package through the kit. It keeps the package reference, the textures it
// fills, its inputs, a loading behaviour that decides when generation
// happens and a flag word shared with the processing system and packing.
// Generation is asked of the processing system, which must exist while any
// procedural material does. Main thread, except the loading-thread awake.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/ProceduralMaterials/SubstanceInput.h"
#include "Runtime/Serialize/ObjectSerialize.h"
#include "Runtime/Shaders/Material.h"

class ProceduralTexture;
class SubstanceArchive;
struct SubstanceHandle;

enum ProceduralMaterialFlags : uint32_t
{
    kProceduralClearedOnRead = 0x1,
    kProceduralAnimated = 0x4,
    kProceduralInstanceTextures = 0x8,
    kProceduralFixedSizeAndSeed = 0x20,
    kProceduralGeneratedWhileIdle = 0x40,
    kProceduralKeepLinkedData = 0x80,
    kProceduralBroken = 0x800,
    kProceduralReadable = 0x1000,
    kProceduralRemoved = 0x4000,
    kProceduralChangedSinceLoad = 0x10000,
};

// Linked data shared by the materials packed together.
struct SubstanceLinkedData
{
    void* data = nullptr;
    size_t size = 0;
    SubstanceHandle* handle = nullptr;
    int32_t userCount = 0;
    // Set when the data is the package's cached copy (not freed with the record).
    bool fromPackage = false;
};

struct Hash128Bytes
{
    uint8_t bytes[16] = {};

    static const char* GetTypeString() { return "Hash128"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {
            "bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
            "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }
};

class ProceduralMaterial : public Orvex::Material
{
    REGISTER_DERIVED_CLASS(ProceduralMaterial, Orvex::Material)
    DECLARE_OBJECT_SERIALIZE()
public:
    ProceduralMaterial(MemLabelId label, ObjectCreationMode mode);
    ~ProceduralMaterial() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeOnLoadingThread() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static ProceduralMaterial* Create(AwakeFromLoadMode mode, MemLabelId label);
    static ProceduralMaterial* Clone(ProceduralMaterial& source);

    void ResolveReferences(bool onLoadingThread);
    void ResolveAlphaSourceUIDs();
    void RebuildTextures();
    void InstanceTextures();
    void ReleaseLinkedData();
    bool HasKitHandle() const { return m_LinkedData != nullptr && m_LinkedData->handle != nullptr; }
    static void ReloadAll(bool unload, bool upload);

    // Inputs.
    SubstanceInput* FindInput(const std::string& name);
    static void ApplyInputValue(ProceduralMaterial& material, const std::string& name,
                                const SubstanceInputValue& value);
    static void SetInputByName(ProceduralMaterial& material, const std::string& name, const float value[4]);
    static void UpdateAnimation(ProceduralMaterial& material, float time);

    bool IsBroken() const { return (m_Flags & kProceduralBroken) != 0; }
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    void AddFlags(uint32_t flags) { m_Flags |= flags; }
    void ClearFlags(uint32_t flags) { m_Flags &= ~flags; }
    int GetLoadingID() const { return m_LoadingID; }
    int GetLoadingBehavior() const { return m_LoadingBehavior; }
    SubstanceArchive* GetPackage() const { return m_Package; }
    SubstanceLinkedData* GetLinkedData() const { return m_LinkedData; }
    void SetLinkedData(SubstanceLinkedData* data) { m_LinkedData = data; }
    const std::vector<ProceduralTexture*>& GetTexturePointers() const { return m_TexturePointers; }
    std::vector<SubstanceInput>& GetInputs() { return m_Inputs; }
    // The records of the image inputs, in input order, with their resolved textures.
    size_t GetImageInputCount() const { return m_ImageInputs.size(); }
    Texture2D* GetImageInputTexture(size_t i) const { return m_ImageInputs[i].texture; }

    PPtr<SubstanceArchive> m_SubstancePackage;
    std::string m_PrototypeName;
    int32_t m_Width = 9;
    int32_t m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    std::vector<SubstanceInput> m_Inputs;
    Hash128Bytes m_Hash;
    int32_t m_AnimationUpdateRate = 42;
    float m_LastAnimationTime = 0.0f;
    int32_t m_LoadingBehavior = 1;

private:
    struct ImageInputRecord
    {
        Texture2D* texture = nullptr;
        std::vector<uint8_t> workerImage;
        uint8_t record[32] = {};
        std::vector<uint8_t> pixels;
    };
    void FillPrototypeName()
    {
        if (m_PrototypeName.empty())
            m_PrototypeName = GetName();
    }

    SubstanceArchive* m_Package = nullptr;
    SubstanceLinkedData* m_LinkedData = nullptr;
    std::vector<ProceduralTexture*> m_TexturePointers;
    std::vector<ImageInputRecord> m_ImageInputs;
    uint32_t m_Flags = 0;
    int32_t m_LoadingID = 0;
};

template <class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    transfer.Align();
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Transfer(m_Flags, "m_Flags");
    // The changed-since-load flag is written as it stands and then forgotten.
    if (transfer.IsReading())
        m_Flags &= ~uint32_t(kProceduralClearedOnRead | kProceduralChangedSinceLoad);
    else
        m_Flags &= ~uint32_t(kProceduralChangedSinceLoad);
    transfer.Transfer(m_LoadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Inputs, "m_Inputs");
    transfer.Transfer(m_PrototypeName, "m_PrototypeName");
    transfer.Align();
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_Hash, "m_Hash");
    FillPrototypeName();
}
