#include "Runtime/ProceduralMaterials/ProceduralPacking.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "Host/ProceduralKit/ProceduralKit.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"
#include "Runtime/ProceduralMaterials/ProceduralTexture.h"
#include "Runtime/ProceduralMaterials/SubstanceArchive.h"
#include "Runtime/ProceduralMaterials/SubstanceSystem.h"

namespace ProceduralPackingCpp
{
// The material whose package is being pushed; read by the collision callback.
ProceduralMaterial* g_CurrentPackingMaterial = nullptr;
Mutex g_PackingLock;

void MarkBroken(const std::vector<ProceduralMaterial*>& materials)
{
    for (ProceduralMaterial* m : materials)
        m->AddFlags(kProceduralBroken);
}

bool IsFixedInput(const ProceduralMaterial& material, const SubstanceInput& input)
{
    return (material.GetFlags() & kProceduralFixedSizeAndSeed) != 0 &&
           (input.name == "$outputsize" || input.name == "$randomseed");
}

void* CopyAligned(const void* data, size_t size)
{
    void* copy = ::operator new(size == 0 ? 1 : size, std::align_val_t(32), std::nothrow);
    if (copy != nullptr && size != 0)
        std::memcpy(copy, data, size);
    return copy;
}

void FreeAligned(void* data)
{
    ::operator delete(data, std::align_val_t(32));
}

int32_t TruncateToInt(float v)
{
    if (!(v > -2147483520.0f && v < 2147483520.0f))
        return 0;
    return int32_t(v);
}

// Reads the inputs' identifiers from a link of the package alone.
bool ReadInputIdentifiers(ProceduralMaterial& material, const void* data, size_t size)
{
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    bool ok = substanceLinkerContextInit(&context, kSubstanceLinkerVersion, 19) == kSubstanceOK &&
              substanceLinkerHandleInit(&linker, context) == kSubstanceOK &&
              substanceLinkerHandlePushAssemblyMemory(linker, data, size) == kSubstanceOK;
    const void* linked = nullptr;
    size_t linkedSize = 0;
    if (ok)
    {
        // No selection: the link takes every output.
        ok = ok && substanceLinkerHandleLink(linker, &linked, &linkedSize) == kSubstanceOK;
    }
    if (ok)
    {
        SubstanceHandle* handle = nullptr;
        SubstanceSystem* system = GetSubstanceSystem();
        if (substanceHandleInit(&handle, system ? system->GetKitContext() : nullptr, linked, linkedSize, nullptr) ==
            kSubstanceOK)
        {
            for (SubstanceInput& input : material.m_Inputs)
            {
                SubstanceInputDesc desc;
                if (substanceHandleGetInputDesc(handle, input.internalIndex, &desc) == kSubstanceOK)
                    input.internalIdentifier = desc.identifier;
            }
            substanceHandleRelease(handle);
        }
    }
    if (linker != nullptr)
        substanceLinkerHandleRelease(linker);
    if (context != nullptr)
        substanceLinkerContextRelease(context);
    return ok;
}
} // namespace ProceduralPackingCpp

Mutex& GetSubstancePackingLock()
{
    return ProceduralPackingCpp::g_PackingLock;
}

uint32_t LinkerFormatCode(int textureFormat)
{
    return (textureFormat == kTexFormatPVRTC_RGB4 || textureFormat == kTexFormatPVRTC_RGBA4) ? kSubstanceFormatPVRTC4
                                                                                             : kSubstanceFormatRGBA8;
}

SubstanceChannelsShuffle BuildChannelShuffle(const ProceduralTexture& texture)
{
    const uint32_t id = texture.GetLinkedOutputID();
    SubstanceChannelsShuffle s{};
    switch (texture.GetUsageMode())
    {
    case 3:
        s.valuesUsed = 1;
        for (int c = 0; c < 3; ++c)
            s.channels[c] = SubstanceChannelSource{id, 1, 1.0f, 0.0f};
        s.channels[3] = SubstanceChannelSource{id, 0, 0.0f, 1.0f};
        break;
    case 4:
        s.valuesUsed = 1;
        s.channels[0] = SubstanceChannelSource{id, 0, 0.0f, 1.0f};
        s.channels[1] = SubstanceChannelSource{id, 1, 1.0f, 0.0f};
        s.channels[2] = SubstanceChannelSource{id, 2, 0.0f, 1.0f};
        s.channels[3] = SubstanceChannelSource{id, 3, 0.0f, 1.0f};
        break;
    default:
    {
        uint32_t alphaID = id;
        if (texture.m_AlphaSource != 0 && texture.GetLinkedAlphaSourceID() != 0)
            alphaID = texture.GetLinkedAlphaSourceID();
        for (int c = 0; c < 3; ++c)
            s.channels[c] = SubstanceChannelSource{id, c, 0.0f, 0.0f};
        s.channels[3] = SubstanceChannelSource{alphaID, texture.m_AlphaSourceIsGrayscale ? 0 : 3, 0.0f, 0.0f};
        s.valuesUsed = 0;
        break;
    }
    }
    return s;
}

int ShuffleOutputs(SubstanceLinkerHandle* handle, const std::vector<ProceduralTexture*>& textures,
                   std::vector<SubstanceInput>& inputs)
{
    for (ProceduralTexture* texture : textures)
    {
        if (texture == nullptr)
            continue;
        texture->m_SelectionID = texture->GetLinkedOutputID();
        const SubstanceChannelsShuffle shuffle = BuildChannelShuffle(*texture);
        uint32_t newID = 0;
        if (int code = substanceLinkerHandleCreateOutputShuffled(
                handle, &newID, LinkerFormatCode(texture->GetResolvedFormat()), texture->m_Mipmaps,
                kSubstanceShuffleConstant, &shuffle))
            return code;
        texture->SetLinkedOutputID(newID);
        if (texture->m_AlphaSource != 0)
            for (SubstanceInput& input : inputs)
                if (input.alteredTexturesUID.count(texture->GetPackageAlphaSourceID()))
                    input.alteredTexturesUID.insert(texture->GetPackageOutputID());
    }
    return 0;
}

void SubstanceLinkerUIDCollisionCallback(void*, uint32_t kind, uint32_t previousId, uint32_t newId)
{
    ProceduralMaterial* material = ProceduralPackingCpp::g_CurrentPackingMaterial;
    if (material == nullptr)
        return;
    if (kind == kSubstanceCollisionOutput)
    {
        for (ProceduralTexture* texture : material->GetTexturePointers())
        {
            if (texture == nullptr)
                continue;
            if (texture->GetPackageOutputID() == previousId)
                texture->SetLinkedOutputID(newId);
            if (texture->GetPackageAlphaSourceID() == previousId)
                texture->SetLinkedAlphaSourceID(newId);
        }
    }
    else if (kind == kSubstanceCollisionInput)
    {
        for (SubstanceInput& input : material->m_Inputs)
            if (input.internalIdentifier == previousId)
            {
                input.linkedIdentifier = newId;
                break;
            }
    }
}

void FreeSubstanceLinkedData(SubstanceLinkedData* record)
{
    if (record == nullptr)
        return;
    if (record->handle != nullptr)
        substanceHandleRelease(record->handle);
    if (!record->fromPackage && record->data != nullptr)
        ProceduralPackingCpp::FreeAligned(record->data);
    delete record;
}

void PackSubstances(const std::vector<ProceduralMaterial*>& materials)
{
    using namespace ProceduralPackingCpp;
    if (materials.empty())
        return;
    Mutex::AutoLock packing(g_PackingLock);
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    if (substanceLinkerContextInit(&context, kSubstanceLinkerVersion, 19) != kSubstanceOK ||
        substanceLinkerContextSetCallback(context, kSubstanceCallbackCollision, &SubstanceLinkerUIDCollisionCallback) !=
            kSubstanceOK ||
        substanceLinkerHandleInit(&linker, context) != kSubstanceOK)
    {
        ErrorString("Failed to initialize substance linker");
        MarkBroken(materials);
        if (context != nullptr)
            substanceLinkerContextRelease(context);
        return;
    }
    auto releaseLinker = [&]
    {
        if (linker != nullptr)
            substanceLinkerHandleRelease(linker);
        if (context != nullptr)
            substanceLinkerContextRelease(context);
        linker = nullptr;
        context = nullptr;
    };
    auto clearPushed = [&]
    {
        for (ProceduralMaterial* m : materials)
            if (SubstanceArchive* package = m->GetPackage())
            {
                package->m_Pushed = false;
                package->m_PushedNames.clear();
            }
    };

    std::vector<ProceduralMaterial*> packed;
    for (ProceduralMaterial* material : materials)
    {
        if (material->IsBroken())
            continue;
        SubstanceArchive* package = material->GetPackage();
        const int instanceID = material->GetInstanceID();
        if (package == nullptr)
        {
            material->AddFlags(kProceduralBroken);
            continue;
        }
        const uint8_t* data = package->GetBufferData();
        const size_t size = package->GetBufferSize();
        g_CurrentPackingMaterial = material;
        for (ProceduralTexture* texture : material->GetTexturePointers())
            if (texture != nullptr)
                texture->SetLinkedOutputID(texture->GetPackageOutputID());
        if (!material->m_Inputs.empty() && material->m_Inputs[0].internalIdentifier == 0 &&
            !ReadInputIdentifiers(*material, data, size))
        {
            ErrorStringObject("Failed to initialize substance linker", instanceID);
            material->AddFlags(kProceduralBroken);
            continue;
        }
        for (SubstanceInput& input : material->m_Inputs)
            input.linkedIdentifier = input.internalIdentifier;
        for (ProceduralTexture* texture : material->GetTexturePointers())
            if (texture != nullptr)
                texture->SetLinkedAlphaSourceID(texture->GetPackageAlphaSourceID());
        // The first material of a package pushes it; another prototype of
        // the same package pushes a copy whose identifiers the callback renews.
        const bool pushedName = package->m_PushedNames.count(material->m_PrototypeName) != 0;
        if (!(package->m_Pushed && !pushedName))
        {
            if (substanceLinkerHandlePushAssemblyMemory(linker, data, size) != kSubstanceOK)
            {
                ErrorStringObject("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", instanceID);
                material->AddFlags(kProceduralBroken);
                continue;
            }
            package->m_Pushed = true;
        }
        package->m_PushedNames.insert(material->m_PrototypeName);
        if (int code = ShuffleOutputs(linker, material->GetTexturePointers(), material->m_Inputs))
        {
            ErrorStringObject(("Failed to pack substance (ShuffleOutputs, " + std::to_string(code) + ")").c_str(),
                              instanceID);
            material->AddFlags(kProceduralBroken);
            continue;
        }
        if ((material->GetFlags() & kProceduralFixedSizeAndSeed) != 0)
            for (const SubstanceInput& input : material->m_Inputs)
            {
                if (input.name != "$outputsize" && input.name != "$randomseed")
                    continue;
                const int32_t values[4] = {TruncateToInt(input.value.scalar[0]), TruncateToInt(input.value.scalar[1]),
                                           TruncateToInt(input.value.scalar[2]), TruncateToInt(input.value.scalar[3])};
                if (substanceLinkerHandleSetConstantInput(linker, input.linkedIdentifier, values) != kSubstanceOK)
                    break;
            }
        packed.push_back(material);
    }
    g_CurrentPackingMaterial = nullptr;

    if (!packed.empty())
    {
        if (substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectNone, 0) != kSubstanceOK)
        {
            ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
            MarkBroken(packed);
            clearPushed();
            releaseLinker();
            return;
        }
        for (size_t i = packed.size(); i-- > 0;)
            for (ProceduralTexture* texture : packed[i]->GetTexturePointers())
            {
                if (texture == nullptr)
                    continue;
                if (int code = substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectOne, texture->m_SelectionID))
                {
                    ErrorStringObject(
                        ("Failed to pack substance (Substance_Linker_Select_Select, " + std::to_string(code) + ")")
                            .c_str(),
                        packed[i]->GetInstanceID());
                    packed[i]->AddFlags(kProceduralBroken);
                    packed.erase(packed.begin() + std::ptrdiff_t(i));
                    break;
                }
            }
    }
    if (packed.empty())
    {
        clearPushed();
        releaseLinker();
        return;
    }
    auto* record = new (std::nothrow) SubstanceLinkedData();
    if (record == nullptr)
    {
        ErrorString("Could not allocate memory for Substance data (PackSubstances)");
        MarkBroken(packed);
        clearPushed();
        releaseLinker();
        return;
    }
    ProceduralMaterial* first = packed.front();
    SubstanceArchive* firstPackage = first->GetPackage();
    const bool keep = packed.size() == 1 && (first->GetFlags() & kProceduralKeepLinkedData) != 0;
    size_t linkedSize = 0;
    auto failAll = [&](const char* message, bool withID)
    {
        if (withID)
            ErrorStringObject(message, first->GetInstanceID());
        else
            ErrorString(message);
        MarkBroken(packed);
        clearPushed();
        releaseLinker();
        FreeSubstanceLinkedData(record);
    };
    if (keep && firstPackage->HasLinkedData(first->m_PrototypeName))
    {
        const std::vector<uint8_t>* cached = firstPackage->GetLinkedData(first->m_PrototypeName);
        record->data = const_cast<uint8_t*>(cached->data());
        record->size = cached->size();
        record->fromPackage = true;
    }
    else
    {
        const void* linked = nullptr;
        if (substanceLinkerHandleLink(linker, &linked, &linkedSize) != kSubstanceOK)
        {
            failAll("Failed to pack substances (substanceLinkerHandleLink)", true);
            return;
        }
        if (keep && firstPackage->SaveLinkedData(first->m_PrototypeName, linked, linkedSize))
        {
            const std::vector<uint8_t>* cached = firstPackage->GetLinkedData(first->m_PrototypeName);
            record->data = const_cast<uint8_t*>(cached->data());
            record->fromPackage = true;
        }
        else
        {
            if (keep)
                WarningString(("Failed to save SBSBIN data for material " + std::string(first->GetName())).c_str());
            record->data = CopyAligned(linked, linkedSize);
            if (record->data == nullptr)
            {
                failAll("Could not allocate memory for Substance linked data", false);
                return;
            }
        }
        record->size = linkedSize;
    }
    clearPushed();
    releaseLinker();

    SubstanceSystem* system = GetSubstanceSystem();
    // Cached data taken without a link passes its size as zero, as the link
    // returned none; the kit reads the cached copy's own length instead.
    const size_t initSize = linkedSize != 0 ? linkedSize : record->size;
    if (substanceHandleInit(&record->handle, system ? system->GetKitContext() : nullptr, record->data, initSize,
                            nullptr) != kSubstanceOK)
    {
        record->handle = nullptr;
        ErrorStringObject("Failed to pack substances (substanceHandleInit)", first->GetInstanceID());
        MarkBroken(packed);
        FreeSubstanceLinkedData(record);
        return;
    }
    for (ProceduralMaterial* material : packed)
    {
        bool ok = true;
        for (SubstanceInput& input : material->m_Inputs)
        {
            input.internalIndex = 0xFFFFFFFFu;
            SubstanceInputDesc desc;
            for (uint32_t index = 0; substanceHandleGetInputDesc(record->handle, index, &desc) == kSubstanceOK; ++index)
                if (desc.identifier == input.linkedIdentifier)
                {
                    input.internalIndex = index;
                    break;
                }
            if (input.internalIndex == 0xFFFFFFFFu && !IsFixedInput(*material, input))
                ok = false;
        }
        if (!ok)
        {
            ErrorStringObject("Failed to pack substances (SubstanceInputDesc)", material->GetInstanceID());
            material->AddFlags(kProceduralBroken);
            continue;
        }
        ++record->userCount;
        material->SetLinkedData(record);
    }
    if (record->userCount == 0)
        FreeSubstanceLinkedData(record);
}
